// The sorted plot being written: the target that replaces the old output only once it is
// whole, its writer, and the sections of a page that are held back until the ones before
// them are written (the first input's three after its first, all four of the second
// input's): in a buffer each, and in an unlinked temporary file beside the output once
// they outgrow it. For a PDF, the sorted PostScript goes to an unlinked temporary file
// beside the output, which the commit turns into the PDF in the new file.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "os/file.h"
#include "sorting/passtable.h"
#include "sorting/pdfplot.h"
#include "sorting/textfile.h"
#include "sorting/writequeue.h"

namespace varnok {

class SortedOutput {
public:
    SortedOutput() = default;
    ~SortedOutput();  // discards what was not committed
    SortedOutput(const SortedOutput&) = delete;
    SortedOutput& operator=(const SortedOutput&) = delete;

    // Opens name ("-" for standard output). threaded: the output's writes are done by a
    // thread of their own (waiting, when given, called now and then while the caller
    // waits for it); else by the caller, which costs less for a small plot.
    bool open(const char* name, bool threaded = true, std::function<void()> waiting = {});
    // The same for a PDF drawn by plan (which must outlive the output).
    bool openpdf(const char* name, bool threaded, const PdfPlan& plan, std::function<void()> waiting = {});
    TextWriter& out() { return out_; }
    // The writers of an input's page (0 or 1): the first input's first section goes
    // straight to the output.
    std::array<TextWriter*, kSectionsPerInput> sections(int input);
    // Appends an input's held-back sections to the output, in order, and empties them.
    bool appendheld(int input);
    // Waits until what was written so far is out; false when anything failed.
    bool drain();
    // Lets the system drop the old output's cached pages, on the writing thread, while the
    // inputs are sorted: putting the new file in its place then has fewer to free. The old
    // content stays whole on disk. Nothing without a writing thread.
    void forgetold();
    // Writes out the rest (for a PDF, turns the sorted PostScript into it), then puts the
    // new file in the old one's place.
    bool commit();
    // After a commit: the system's code of a failed flush of the output's directory, the
    // new file in place all the same (os::Target::unflushed); 0 when none failed.
    int unflushed() const { return target_.unflushed; }
    // For a PDF whose commit failed: what failed, and the line it could not draw.
    PdfResult pdfresult() const { return pdfresult_; }
    const std::string& undrawn() const { return undrawn_; }
    // What could not be written, for the output called name: the output itself, or the
    // system's temporary directory when a held section failed there (a stream's sections
    // are held in it; a file's, beside the file).
    std::string failedplace(const char* name) const;
    // The system's error code of what could not be written, 0 when it gave none.
    int errorcode() const;

private:
    struct Held {
        os::Handle handle = os::kNoHandle;
        TextWriter writer{1 << 18};
    };
    // A held section that outgrows its buffer goes on in a temporary file, made then
    // (heldfiles.cpp); appendfile appends the file to the output, and the section starts
    // a new one.
    void holdinfiles();
    bool appendfile(Held& h);

    os::Target target_;
    bool open_ = false;
    const PdfPlan* pdf_ = nullptr;
    os::Handle sorted_ = os::kNoHandle;  // a PDF's sorted PostScript
    PdfResult pdfresult_ = PdfResult::ok;
    std::string undrawn_;
    int code_ = 0;  // of a failed open, append or commit
    TextWriter out_;
    std::array<Held, kHeldSections> held_;  // in pass order, from the second pass on
    std::unique_ptr<WriteQueue> queue_;
};

}  // namespace varnok
