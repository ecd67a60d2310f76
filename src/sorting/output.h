// The sorted plot being written: the target that replaces the old output only once it is
// whole, its writer, and the sections of a page that are held back until the ones before
// them are written (the first input's three after its first, all four of the second
// input's): in a buffer each, and in an unlinked temporary file beside the output once
// they outgrow it. The sorted bytes go, in order, to the output's sink: the PostScript as
// it stands, or a writer that draws another format from them.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "os/file.h"
#include "sorting/passtable.h"
#include "sorting/sink.h"
#include "sorting/textfile.h"
#include "sorting/writequeue.h"

namespace varnok {

class SortedOutput {
public:
    SortedOutput() = default;
    ~SortedOutput();  // discards what was not committed
    SortedOutput(const SortedOutput&) = delete;
    SortedOutput& operator=(const SortedOutput&) = delete;

    // Makes the sink that takes the sorted bytes for the new file's handle.
    using SinkMaker = std::function<std::unique_ptr<Sink>(os::Handle)>;

    // Opens name ("-" for standard output). threaded: the sink takes the bytes on a
    // thread of its own (waiting, when given, called now and then while the caller waits
    // for it); else on the caller's, which costs less for a small plot. makesink, when
    // given, makes the sink of another format than PostScript.
    bool open(const char* name, bool threaded = true, std::function<void()> waiting = {}, SinkMaker makesink = {});
    TextWriter& out() { return out_; }
    // An unlinked temporary file beside the output (for a stream, in the system's temporary
    // directory), for a sink that keeps more than memory should hold; kNoHandle on failure.
    os::Handle opentemp() const { return os::opentemp(target_); }
    // Whether the prolog is copied into the output (not for a drawing-only format).
    bool takesprolog() const { return !sink_ || sink_->takesprolog(); }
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
    // Writes out the rest and the sink's end, then puts the new file in the old one's place.
    bool commit();
    // What stopped the output called name: a line its format cannot draw, or a write to
    // the output itself or to the system's temporary directory, when a held section
    // failed there (a stream's sections are held in it; a file's, beside the file), with
    // the system's code.
    WriteFailure failure(const char* name) const;
    // After a commit: the system's code of a failed flush of the output's directory, the
    // new file in place all the same (os::Target::unflushed); 0 when none failed.
    int unflushed() const { return target_.unflushed; }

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
    std::string failedplace(const char* name) const;
    int errorcode() const;

    os::Target target_;
    bool open_ = false;
    std::unique_ptr<Sink> sink_;
    int code_ = 0;  // of a failed open, append or commit
    TextWriter out_;
    std::array<Held, kHeldSections> held_;  // in pass order, from the second pass on
    std::unique_ptr<WriteQueue> queue_;
};

}  // namespace varnok
