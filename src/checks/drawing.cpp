// An input must hold a drawing (a prolog that ends), and the output must not be an input.
#include <sys/stat.h>

#include "checks/checks.h"
#include "console/conio.h"
#include "sorting/plotformat.h"
#include "sorting/textfile.h"

namespace varnok {

int checkprolog(const char* inputfile, std::int64_t& bodyoffset) {
    TextReader in;
    if (!in.open(inputfile)) {
        sayfailure(kNotFound, inputfile);
        return 0;
    }
    if (!readprolog(in, [](std::string_view) { return true; })) {
        sayfailure(in.failed() ? kCannotRead : kNoDrawing, inputfile);
        return 0;
    }
    bodyoffset = in.tell();
    return 1;
}

static bool samefile(const struct stat& a, const char* path) {
    struct stat b {};
    return ::stat(path, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int checkoutput(const char* outputfile, const char* inputfile1, const char* inputfile2) {
    struct stat out {};
    if (::stat(outputfile, &out) != 0) return 1;
    if (!samefile(out, inputfile1) && !samefile(out, inputfile2)) return 1;
    textcolor(kRed);
    cprintf("Outputfile >%s< is an inputfile !\n\rOperation terminated !\n\r", outputfile);
    return 0;
}

}  // namespace varnok
