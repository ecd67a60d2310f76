// The sorted plot as PDF: the sort's lines taken as they come, each page's drawing written
// by a PageWriter. A page's lines are drawn in runs of 16 KiB, several at
// once on threads of their own where the run has them, each run from the state the lines
// before it leave (which lines set the state is told by their last word, and only those
// are read ahead) and inside q and Q, so that it starts where the page's aids left the
// content; the runs' content goes to the file in order.
#pragma once

#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/file.h"
#include "pdf/file.h"
#include "pdf/pagewriter.h"
#include "sorting/sink.h"
#include "sorting/textfile.h"
#include "sorting/threads.h"

namespace varnok {

// A run of lines and what became of it: its content compressed, or the start of the line
// it could not draw.
struct DrawnRun {
    std::string lines;
    std::string stream;
    bool failed = false;  // compressing failed
    std::string undrawn;
};

// The lines by which a run tells the PDF where copy K of the sheet begins ("%VARNOK-copy
// K") and where it ends: comments, which the sort never hands on from a plot.
inline constexpr std::string_view kCopyMark = "%VARNOK-copy ";
inline constexpr std::string_view kCopyEndMark = "%VARNOK-copyend";

// Takes the sorted plot's drawing (the prolog is not its: the page set-up comes from the
// plan) and writes the PDF to out. A line that is no drawing object the PDF can draw
// stops it, as a failure whose line undrawn() gives.
class PdfSink final : public Sink {
public:
    // plan must outlive the sink; threaded: runs drawn and streams compressed on threads
    // of their own.
    PdfSink(const PdfPlan& plan, os::Handle out, bool threaded);
    ~PdfSink() override;
    bool takesprolog() const override { return false; }
    bool take(const char* data, std::size_t len) override;
    bool takefile(os::Handle file, std::int64_t& size) override;
    bool flush() override;
    bool finish() override;
    int errorcode() const override { return code_; }
    std::string_view undrawn() const override { return undrawn_; }
    std::string_view format() const override { return "PDF"; }

private:
    bool takedrawn(const char*& data, const char* end);
    void keepstart(std::string_view part);
    bool line(std::string_view text);
    bool stateline(std::string_view text);
    bool copyline(std::string_view text);
    void beginpage(const PageStart& at);
    bool endpage();
    void startrun();
    bool handrun();
    bool writeruns(std::size_t keep);
    bool stop(std::string_view line);
    bool failed();

    const PdfPlan& plan_;
    std::size_t inflight_;  // workers, counted once: the count reads a system file
    TextWriter writer_;
    PdfFile pdf_;
    PageWriter page_;     // the page after its aids, with the state its lines have set
    std::optional<PageWriter> sheet_;  // the page as it was before the copy being drawn
    // Copies of one board: the first's runs written as forms, which each later copy draws
    // again, its own lines (the same) not drawn. formbox_: what the board's objects reach.
    bool forms_ = false;
    drawing::Box formbox_;
    int copy_ = -1;  // the copy being drawn, -1 for none
    bool skipping() const { return forms_ && copy_ > 0; }
    std::string run_;     // lines not yet handed to a run
    std::deque<std::future<DrawnRun>> runs_;  // being drawn, in order
    std::vector<DrawnRun> spare_;             // drawn and written, their buffers kept
    Workers workers_;                         // that draw the runs
    std::string carry_;   // the start of a line cut between two takes
    bool open_ = false;   // a page is being drawn
    bool failed_ = false;
    int code_ = 0;
    std::string undrawn_;
};

}  // namespace varnok
