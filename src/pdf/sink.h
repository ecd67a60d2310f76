// The sorted plot as PDF: the sort's lines taken as they come, each page's drawing
// objects written as the paths and paints of a PDF page, behind the print aids as their
// plan places them, the holes painted as it says (the drill aid's cap, the negative's
// black holes).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "aids/aidplan.h"
#include "os/file.h"
#include "pdf/file.h"
#include "pdf/page.h"
#include "sorting/sink.h"
#include "sorting/textfile.h"

namespace varnok {

struct PdfPlan {
    PdfSetup setup;
    drawing::AidPlan aids;
    PdfDocument document;
};

class PageWriter;

// Takes the sorted plot's drawing (the prolog is not its: the page set-up comes from the
// plan) and writes the PDF to out. A line that is no drawing object the PDF can draw
// stops it, as a failure whose line undrawn() gives.
class PdfSink final : public Sink {
public:
    // plan must outlive the sink; threaded: the PDF's streams are compressed on threads of
    // their own.
    PdfSink(const PdfPlan& plan, os::Handle out, bool threaded);
    ~PdfSink() override;
    bool takesprolog() const override { return false; }
    bool take(const char* data, std::size_t len) override;
    bool takefile(os::Handle file, std::int64_t& size) override;
    bool flush() override;
    bool finish() override;
    int errorcode() const override { return code_; }
    std::string_view undrawn() const override { return undrawn_; }

private:
    bool line(std::string_view text);
    bool failed();

    const PdfPlan& plan_;
    TextWriter writer_;
    PdfFile pdf_;
    std::unique_ptr<PageWriter> page_;
    std::string carry_;  // the start of a line cut between two takes
    bool open_ = true;   // a page is being drawn
    bool failed_ = false;
    int code_ = 0;
    std::string undrawn_;
};

}  // namespace varnok
