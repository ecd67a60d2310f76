// What is made sure of before anything is written: room on the file system, two
// PostScript inputs that hold a drawing of one board, and an output that is none of the
// inputs.
// Each check shows its own messages and returns 1 to go on, 0 to stop the run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/messages.h"
#include "drawing/pstokens.h"
#include "os/space.h"
#include "sorting/plotformat.h"
#include "sorting/prologframe.h"
#include "sorting/textfile.h"

namespace varnok {

using FreeSpaceQuery = std::function<std::optional<std::int64_t>(const std::string& directory)>;

// 1 when the free space of the file system the output goes to (os::outputdirectory) is
// strictly greater than each input's length on its own.
int checkspace(const char* inputfile1, const char* inputfile2, const char* outputfile,
               const FreeSpaceQuery& query = os::freespace);

// 1 when the file opens for reading, is a regular file and its first line begins with
// the PostScript signature.
int checkeagle(const char* inputfile);

// 1 when both plots hold a drawing (a PS prolog that ends, or an EPS drawing line); each
// reader then has its plot open and its layout tells its kind and where its body begins.
// Both are read at once; the failure said is the first input's when both fail.
int checkdrawings(const char* inputfile1, TextReader& in1, Layout& one, const char* inputfile2, TextReader& in2,
                  Layout& two);

// 1 when both plots are of one kind.
int checkkinds(const char* inputfile1, const Layout& one, const char* inputfile2, const Layout& two);

// The board a plot names in its header comments ("%%Title: ..."), blanks around it
// dropped; none when the header names none.
std::optional<std::string> boardtitle(TextReader& in, const Layout& layout);

// 1 unless both plots name their board and the names differ: two boards in one run.
int checkboards(const char* inputfile1, TextReader& in1, const Layout& one, const char* inputfile2, TextReader& in2,
                const Layout& two);

// 1 unless outputfile ("-" for standard output) is one of the inputs or standard input,
// the file or stream of standard error, or a terminal, by whatever name, or an existing
// file that is not empty and begins neither with "%!" (PostScript) nor with "%PDF-".
int checkoutput(const char* outputfile, const char* inputfile1, const char* inputfile2);

// A prolog (the first plot's, for its PDF) held to EAGLE's forms: departs empty when it
// is, token for token, in the forms of EAGLE's plots and the project's examples, only the
// numbers of the page set-up free, and those numbers give the PDF its pages; else the name
// (or token) where it departs. operators: the letters of the drawing operators it defines,
// each in one of those forms, the only ones the PDF draws.
struct EagleForms {
    std::string departs;
    std::string operators;
};

// Takes the prolog a line at a time, as readframe hands them on, so that one pass reads
// the prolog for the frame and for this check.
class EaglePrologCheck {
public:
    void line(std::string_view line);
    // The prolog taken, a plot of kind whose frame is frame, held to EAGLE's forms.
    EagleForms verdict(Kind kind, const PlotFrame& frame) const;
    // The prolog taken held to EAGLE's forms, whatever page it gives.
    EagleForms forms() const;

private:
    EagleForms held(bool& setup) const;

    drawing::PsTokens reader_;
    std::vector<std::string> tokens_;  // the prolog's, up to one past the most it may hold
};

// 1 unless drillfile ("-" for standard output) is one of the inputs, the output, standard
// input or standard error, or a terminal, by whatever name, or an existing file that is not
// empty and begins neither with "M48" nor with ";" nor with "%" (a drill file's starts).
int checkdrillfile(const char* drillfile, const char* outputfile, const char* inputfile1, const char* inputfile2);

// The message for an input that did not open as a plot.
const StopMessage& openfailure(os::Opened why);
// Says why an input did not open: for a failure of the system (too many open files, say)
// with its reason on the row below.
void sayopenfailure(const TextReader& in, os::Opened why, const char* inputfile);

}  // namespace varnok
