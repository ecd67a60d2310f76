// Bad input and faults, end to end: each run shows why it stops (or succeeds), gives its
// exit status, leaves the output untouched when it stops before writing, and never
// changes an input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string_view>

#include "os/error.h"
#include "support.h"

namespace varnok {
namespace {

namespace fs = std::filesystem;
using test::dos;
using test::examplefile;
using test::pathof;
using test::ExampleDir;
using test::expectedfile;
using test::kFill;
using test::kNofill;
using test::readfile;
using test::runvarnok;
using test::TempDir;
using test::utf8;
using test::writefile;

const std::string kOut = "out.ps";
const std::string kBefore = "%!PS existing output";

// Every file in a directory with its bytes and modification time.
std::map<std::string, std::pair<std::string, std::int64_t>> snapshot(const TempDir& dir) {
    std::map<std::string, std::pair<std::string, std::int64_t>> files;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        std::error_code ec;  // a loop of links is no regular file
        if (!entry.is_regular_file(ec) || entry.is_symlink()) continue;
        if (!std::ifstream(entry.path())) continue;  // unreadable: no one can change it
        const std::int64_t mtime = entry.last_write_time().time_since_epoch().count();
        files[utf8(entry.path().filename())] = {readfile(utf8(entry.path())), mtime};
    }
    return files;
}

std::string prologof(const std::string& plot) {
    return plot.substr(0, plot.find("gsave 0 0 SelectPage\r\n") + 22);
}

// What becomes of the output: left as it was, written as the file named, or written
// elsewhere (a stream, a redirection), which the case's own check looks at.
enum class Output { untouched, written, pdf, elsewhere };

struct BadCase {
    const char* name;
    std::function<void(const TempDir&)> setup;
    std::vector<std::string> args;
    int status;
    std::string screen;  // after the banner; for outputs written, the last row before its total
    Output output;
    bool unprivileged = false;  // run as a user that permissions hold back, also under root
    test::Launch launch{};      // standard streams and environment; stdoutpath in the directory
    std::function<void(const TempDir&, const test::RunResult&)> check{};  // anything more to hold
};

// By name: GoogleTest would otherwise print the bytes of a case, padding included.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadInput : public ::testing::TestWithParam<BadCase> {};

// The last row of a run that was done: c.screen and a total.
void expectdone(const BadCase& c, const test::RunResult& run) {
    const std::size_t at = run.screen.rfind("\n" + c.screen);
    ASSERT_NE(at, std::string::npos) << run.screen;
    const std::string total = run.screen.substr(at + 1 + c.screen.size());
    EXPECT_TRUE(total.size() > 1 && total.back() == '\n' &&
                total.find_first_not_of("0123456789") == total.size() - 1)
        << run.screen;
}

TEST_P(BadInput, ClearMessageStatusAndNoDataLost) {
    const BadCase& c = GetParam();
    ExampleDir dir;
    writefile(dir / kOut, kBefore);
    if (c.unprivileged) {
        if (const char* why = test::unsupported(test::Needs::anotheruser)) GTEST_SKIP() << why;
    }
    if (c.setup) c.setup(dir);
    if (IsSkipped()) return;
    auto before = snapshot(dir);
    before.erase(kOut);
    before.erase(c.launch.stdoutpath);

    test::Launch launch = c.launch;
    launch.unprivileged = c.unprivileged;
    if (!launch.stdoutpath.empty()) launch.stdoutpath = dir / launch.stdoutpath;
    if (!launch.stdinpath.empty()) launch.stdinpath = dir / launch.stdinpath;
    const auto run = runvarnok(dir.path(), c.args, launch);
    if (c.unprivileged && run.status == test::kCannotExec) {
        GTEST_SKIP() << "the build cannot be run by an unprivileged user from where it is";
    }
    EXPECT_EQ(run.status, c.status);
    const std::string banner = readfile(expectedfile("banner.txt"));
    if (c.output == Output::untouched) {
        EXPECT_EQ(run.screen, banner + c.screen);
        EXPECT_TRUE(test::samebytes(readfile(dir / kOut), kBefore));
    } else if (c.status == 0 && !c.screen.empty()) {
        expectdone(c, run);
    } else {
        EXPECT_TRUE(run.screen.ends_with(c.screen)) << run.screen;
    }
    if (c.output == Output::written) {
        const std::string written = readfile(dir / c.args[2]);
        EXPECT_TRUE(written.starts_with(prologof(readfile(dir / c.args[0])))) << written;
        EXPECT_TRUE(written.ends_with("showpage grestore\r\n"));
    }
    if (c.output == Output::pdf) {
        const std::string written = readfile(dir / c.args.back());
        EXPECT_TRUE(written.starts_with("%PDF-1.4\n") && written.ends_with("%%EOF\n")) << written.substr(0, 200);
    }
    if (c.check) c.check(dir, run);
    auto after = snapshot(dir);
    after.erase(kOut);
    after.erase(c.launch.stdoutpath);
    if (c.output == Output::written) after.erase(c.args[2]);
    if (c.output == Output::pdf) after.erase(c.args.back());
    // By name, and each file by samebytes: an input's whole bytes are never printed.
    for (const auto& [name, file] : before) {
        const auto now = after.find(name);
        if (now == after.end()) {
            ADD_FAILURE() << "an input is gone: " << name;
            continue;
        }
        EXPECT_TRUE(test::samebytes(now->second.first, file.first)) << "an input changed: " << name;
        EXPECT_EQ(now->second.second, file.second) << "an input's time changed: " << name;
    }
    for (const auto& entry : after) EXPECT_TRUE(before.contains(entry.first)) << "a file was made: " << entry.first;
}

const std::string kSpace = "Enough diskspace\n";
const std::string kFound1 = "EAGLE - Postcript - File >board-fill.ps< found\n";
const std::string kFound2 = "EAGLE - Postcript - File >board-nofill.ps< found\n";
const std::string kStop = "Operation terminated !\n";
const std::string kDone = "Succesfully done               - Total lines transformed: ";
const std::string kChecks = kSpace + kFound1 + kFound2;
const std::string kHelp =
    test::helpscreen().substr(readfile(expectedfile("banner.txt")).size());

const std::string kHint = "VARNOK --help shows the usage.\n";

// The system's words for why an output could not be written, the row below the message:
// on Windows its message for the error code, elsewhere strerror's.
std::string because([[maybe_unused]] const char* posix, [[maybe_unused]] unsigned long win32) {
#ifdef _WIN32
    return os::errortext(static_cast<int>(win32)) + "\n";
#else
    return std::string(posix) + "\n";
#endif
}
// The reason of a fault put in by the tests' preload (POSIX only): an I/O error.
const std::string kFault = because("Input/output error", 0);

const std::string kLogged = "earlier lines of the log\r\n";

std::string sortedexample() { return readfile(expectedfile("example-sorted.ps")); }

// The log that standard output appended to: its earlier lines, then the sorted plot.
void loggedafter(const TempDir& d, const test::RunResult&) {
    EXPECT_TRUE(test::samebytes(readfile(d / "log.txt"), kLogged + sortedexample()));
}

void needsstandardnames(const TempDir&) {
    if (const char* why = test::unsupported(test::Needs::standardnames)) GTEST_SKIP() << why;
}

// "/?" as a name means the file /?, which must not exist for the run to say so.
void nohelpsignfile(const TempDir&) {
    std::error_code error;
    if (fs::exists("/?", error)) GTEST_SKIP() << "a file /? exists on this machine: it is found, not missing";
}

// A plot of the example's prolog with the given body, and a closing line.
void plot(const TempDir& d, const std::string& name, const std::string& body) {
    writefile(d / name, prologof(readfile(examplefile(kFill))) + body + "showpage grestore\r\n");
}

// A plot whose lines of one letter are more than a held section's buffer.
void heldplot(const TempDir& d, const std::string& name, char letter) {
    std::string body;
    for (int i = 0; i < 40000; ++i) body += std::string("1 2 3 4 5 ") + letter + "\r\n";
    plot(d, name, body);
}

// A plot of arcs whose section outgrows its buffer, and a temporary directory "tmp" that
// cannot be written.
void readonlytemp(const TempDir& d) {
    std::string body;
    for (int i = 0; i < 40000; ++i) body += "1 2 3 4 5 6 1 a\r\n";
    plot(d, "arcs.ps", body);
    fs::create_directory(test::pathof(d / "tmp"));
    fs::permissions(test::pathof(d / "tmp"),
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
}

// Both example plots with a second page, one track in the column 99999999999999999999.
void hugecolumn(const TempDir& d) {
    const std::string end = "showpage grestore\r\n";
    const std::string page = "gsave 0 99999999999999999999 SelectPage\r\n1 2 3 4 5 l\r\n" + end;
    for (const auto& [from, to] : {std::pair{kFill, "far1.ps"}, std::pair{kNofill, "far2.ps"}}) {
        std::string plot = readfile(d / from);
        plot.insert(plot.rfind(end) + end.size(), page);
        writefile(d / to, plot);
    }
}

// Arcs of angles far past a turn, and of sweeps of millions of turns, which draw at most
// one turn each: every aid and the PDF take them in bounded time and memory.
void hugearcs(const TempDir& d) {
    plot(d, "arcs.ps",
         "0 0 10000 100 1000000000000000 0 1 a\r\n"
         "0 0 10000 100 -99999999999999999999 0 1 a\r\n"
         "0 0 10000 100 0 100000000000 1 a\r\n"
         "0 0 10000 100 0 360000000 0 a\r\n");
}

void needs(test::Needs what) {
    if (const char* why = test::unsupported(what)) GTEST_SKIP() << why;
}

// Nothing of a new output left in the directory sub of d ("" for d itself).
void nohidden(const TempDir& d, const std::string& sub = "") {
    for (const auto& entry : fs::directory_iterator(pathof(sub.empty() ? utf8(d.path()) : d / sub))) {
        EXPECT_FALSE(utf8(entry.path().filename()).starts_with(".VARNOK-new-")) << utf8(entry.path());
    }
}

// The old output kept, nothing left beside it, and no "Succesfully done" said.
void keptold(const TempDir& d, const test::RunResult& run) {
    EXPECT_TRUE(test::samebytes(readfile(d / kOut), kBefore));
    nohidden(d);
    EXPECT_EQ(run.screen.find("Succesfully"), std::string::npos) << run.screen;
}

// The new plot in place of the old one, nothing left beside it, and no "Succesfully done".
void inplacenotdone(const TempDir& d, const test::RunResult& run) {
    EXPECT_TRUE(test::samebytes(readfile(d / kOut), sortedexample()));
    nohidden(d);
    EXPECT_EQ(run.screen.find("Succesfully"), std::string::npos) << run.screen;
}

void needsmemorylimit(const TempDir&) {
    needs(test::Needs::faults);
    needs(test::Needs::memorylimit);
}

// A sticky directory that everyone may write to, as the system's temporary one.
void shareddirectory(const TempDir& d) {
    needs(test::Needs::othersfiles);
    fs::create_directory(pathof(d / "shared"));
    fs::permissions(pathof(d / "shared"), fs::perms::all | fs::perms::sticky_bit);
}

// Root's file, and links to it (and to a file that does not exist) in the shared directory:
// planted by another user, or root's own.
void plantedlinks(const TempDir& d) {
    shareddirectory(d);
    if (::testing::Test::IsSkipped()) return;
    writefile(d / "shared/roots.ps", kBefore);
    for (const char* link : {"shared/planted.ps", "shared/dangling.ps", "shared/own.ps"}) {
        const bool dangling = std::string_view(link) == "shared/dangling.ps";
        ASSERT_TRUE(test::makesymlink(dangling ? "made.ps" : "roots.ps", d / link));
    }
    fs::create_directory(pathof(d / "shared/roots"));
    writefile(d / "shared/roots/out.ps", kBefore);
    ASSERT_TRUE(test::makesymlink("roots", d / "shared/plants"));
    for (const char* link : {"shared/planted.ps", "shared/dangling.ps", "shared/plants"}) {
        ASSERT_TRUE(test::givetoanother(d / link));
    }
}

// Root's file untouched and nothing made where a planted link points.
void linknotfollowed(const TempDir& d, const test::RunResult&) {
    EXPECT_TRUE(test::samebytes(readfile(d / "shared/roots.ps"), kBefore));
    EXPECT_FALSE(fs::exists(pathof(d / "shared/made.ps")));
    EXPECT_TRUE(test::samebytes(readfile(d / "shared/roots/out.ps"), kBefore));
    nohidden(d, "shared");
    nohidden(d, "shared/roots");
}

// An existing output in a directory the user may write to: read-only, or, in a sticky
// directory, another user's.
void readonlyoutput(const TempDir& d) {
    fs::create_directory(pathof(d / "mine"));
    fs::permissions(pathof(d / "mine"), fs::perms::all);
    writefile(d / "mine/out.ps", kBefore);
    fs::permissions(pathof(d / "mine/out.ps"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

void othersoutput(const TempDir& d) {
    shareddirectory(d);
    if (::testing::Test::IsSkipped()) return;
    writefile(d / "shared/out.ps", kBefore);
    fs::permissions(pathof(d / "shared/out.ps"), fs::perms::owner_read | fs::perms::owner_write |
                                                     fs::perms::group_read | fs::perms::group_write |
                                                     fs::perms::others_read | fs::perms::others_write);
}

void keptin(const TempDir& d, const std::string& sub) {
    EXPECT_TRUE(test::samebytes(readfile(d / (sub + "/out.ps")), kBefore));
    nohidden(d, sub);
}

// Root is held back by no permission bits (POSIX): such a case runs as another user.
#ifdef _WIN32
constexpr bool kAsUser = false;
#else
constexpr bool kAsUser = true;
#endif

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    ::testing::Values(
        BadCase{"help", {}, {"/?", kFill, kNofill, kOut}, 0, kHelp, Output::untouched},
        BadCase{"no_arguments", {}, {}, 2, kHelp, Output::untouched},
        BadCase{"two_names", {}, {kFill, kNofill}, 2, "VARNOK needs three file names, 2 given !\n" + kHelp,
                Output::untouched},
        BadCase{"four_names", {}, {kFill, kNofill, kOut, "more.ps"}, 2,
                "VARNOK needs three file names, 4 given !\n" + kHelp, Output::untouched},
        BadCase{"an_aid_alone", {}, {"--mirror"}, 2, "VARNOK needs three file names, 0 given !\n" + kHelp,
                Output::untouched},
        // A size after --drill-aid that makes four names was meant for it; any other name
        // is one too many.
        BadCase{"drill_aid_size_apart", {}, {"--drill-aid", "12mil", kFill, kNofill, kOut}, 2,
                "Option >--drill-aid< takes its value after =: write --drill-aid=12mil !\n" + kHint,
                Output::untouched},
        BadCase{"drill_aid_bare_size_apart", {}, {kFill, "--drill-aid", "0.3", kNofill, kOut}, 2,
                "Option >--drill-aid< takes its value after =: write --drill-aid=0.3 !\n" + kHint,
                Output::untouched},
        BadCase{"drill_aid_then_a_name_too_many", {}, {"--drill-aid", "more.ps", kFill, kNofill, kOut}, 2,
                "VARNOK needs three file names, 4 given !\n" + kHelp, Output::untouched},
        BadCase{"unknown_option", {}, {kFill, kNofill, "--out", kOut}, 2, "Unknown option >--out< !\n" + kHint,
                Output::untouched},
        BadCase{"unknown_short_option", {}, {"-x", kFill, kNofill, kOut}, 2, "Unknown option >-x< !\n" + kHint,
                Output::untouched},
        BadCase{"double_dash_ends_the_options", {}, {"--", "--help", kNofill, kOut}, 1,
                kSpace + "File >--help< not found !\n" + kStop, Output::untouched},
        BadCase{"help_sign_in_second_place_is_a_name", nohelpsignfile, {kFill, "/?", kOut}, 1,
                kSpace + kFound1 + "File >/?< not found !\n" + kStop, Output::untouched},
        BadCase{"first_input_missing", {}, {"none.ps", kNofill, kOut}, 1,
                kSpace + "File >none.ps< not found !\n" + kStop, Output::untouched},
        BadCase{"first_input_without_signature",
                [](const TempDir& d) { writefile(d / "text.ps", "hello\r\n"); },
                {"text.ps", kNofill, kOut}, 1,
                kSpace + "File >text.ps< found\nNo EAGLE - Postcript - File !\n" + kStop,
                Output::untouched},
        BadCase{"second_input_empty", [](const TempDir& d) { writefile(d / "empty.ps", ""); },
                {kFill, "empty.ps", kOut}, 1,
                kSpace + kFound1 + "File >empty.ps< found\nNo EAGLE - Postcript - File !\n" + kStop,
                Output::untouched},
        BadCase{"input_starting_with_ctrl_z",
                [](const TempDir& d) { writefile(d / "z.ps", "\x1a%!PS-Adobe-3.0\r\n"); },
                {"z.ps", kNofill, kOut}, 1,
                kSpace + "File >z.ps< found\nNo EAGLE - Postcript - File !\n" + kStop,
                Output::untouched},
        BadCase{"input_without_prolog_end_or_drawing_line",
                [](const TempDir& d) {
                    writefile(d / "eps.ps", dos("%!PS-Adobe-3.0 EPSF-3.0\n1 2 3 4 5 x\n1  2 l\n"));
                },
                {kFill, "eps.ps", kOut}, 1,
                kSpace + kFound1 + "EAGLE - Postcript - File >eps.ps< found\n" +
                    "No drawing found in >eps.ps< !\n" + kStop,
                Output::untouched},
        BadCase{"inputs_of_two_kinds",
                [](const TempDir& d) {
                    writefile(d / "eps.ps", dos("%!PS-Adobe-3.0 EPSF-3.0\n1 2 3 4 5 l\n"));
                },
                {kFill, "eps.ps", kOut}, 1,
                kSpace + kFound1 + "EAGLE - Postcript - File >eps.ps< found\n" +
                    "Files >board-fill.ps< and >eps.ps< differ in kind (PS, EPS) !\n" + kStop,
                Output::untouched},
        BadCase{"output_is_first_input", {}, {kFill, kNofill, kFill}, 1,
                kChecks + "Outputfile >board-fill.ps< is an inputfile !\n" + kStop, Output::untouched},
        BadCase{"output_is_second_input_by_another_path", {}, {kFill, kNofill, "./" + kNofill}, 1,
                kChecks + "Outputfile >./board-nofill.ps< is an inputfile !\n" + kStop,
                Output::untouched},
        BadCase{"output_is_an_input_by_symbolic_link",
                [](const TempDir& d) {
                    if (!test::makesymlink(kFill, d / "link.ps")) {
                        GTEST_SKIP() << "this system makes no symbolic links";
                    }
                },
                {kFill, kNofill, "link.ps"}, 1,
                kChecks + "Outputfile >link.ps< is an inputfile !\n" + kStop, Output::untouched},
        BadCase{"output_is_an_input_by_hard_link",
                [](const TempDir& d) { fs::create_hard_link(d / kNofill, d / "hard.ps"); },
                {kFill, kNofill, "hard.ps"}, 1,
                kChecks + "Outputfile >hard.ps< is an inputfile !\n" + kStop, Output::untouched},
        // An existing output of another kind, named by mistake, is kept; a PostScript, a PDF,
        // a PNG or an empty file is replaced.
        BadCase{"output_is_a_design_file",
                [](const TempDir& d) { writefile(d / "board.brd", "<?xml version=\"1.0\"?>\n<eagle>\n"); },
                {kFill, kNofill, "board.brd"}, 1,
                kChecks + "Outputfile >board.brd< is no PostScript, PDF or PNG file !\n" + kStop, Output::untouched},
        BadCase{"output_of_one_byte_not_postscript", [](const TempDir& d) { writefile(d / "x.ps", "%"); },
                {kFill, kNofill, "x.ps"}, 1,
                kChecks + "Outputfile >x.ps< is no PostScript, PDF or PNG file !\n" + kStop, Output::untouched},
        BadCase{"output_a_pdf_is_replaced", [](const TempDir& d) { writefile(d / kOut, "%PDF-1.4\n%..."); },
                {kFill, kNofill, kOut}, 0, kDone, Output::written},
        BadCase{"output_a_png_is_replaced",
                [](const TempDir& d) { writefile(d / kOut, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)); },
                {kFill, kNofill, kOut}, 0, kDone, Output::written},
        BadCase{"output_empty_is_replaced", [](const TempDir& d) { writefile(d / kOut, ""); },
                {kFill, kNofill, kOut}, 0, kDone, Output::written},
        BadCase{"output_on_a_full_disk",
                [](const TempDir&) {
                    if (const char* why = test::unsupported(test::Needs::fulldevice)) GTEST_SKIP() << why;
                },
                {kFill, kNofill, "/dev/full"}, 1,
                kChecks + "Cannot write >/dev/full< !\n" + because("No space left on device", 112) + kStop,
                Output::untouched},
        BadCase{"pdf_on_a_full_disk",
                [](const TempDir&) {
                    if (const char* why = test::unsupported(test::Needs::fulldevice)) GTEST_SKIP() << why;
                },
                {"--pdf", kFill, kNofill, "/dev/full"}, 1,
                kChecks + "Cannot write >/dev/full< !\n" + because("No space left on device", 112) + kStop,
                Output::untouched},
        // The space check measures the output's directory: none there, the output cannot be
        // written.
        BadCase{"output_in_a_missing_directory", {}, {kFill, kNofill, "nodir/out.ps"}, 1,
                "Cannot write >nodir/out.ps< !\n" + because("No such file or directory", 2) + kStop, Output::untouched},
        BadCase{"input_is_a_directory", [](const TempDir& d) { fs::create_directory(d / "dir.ps"); },
                {"dir.ps", kNofill, kOut}, 1,
                kSpace + "File >dir.ps< is not a regular file !\n" + kStop, Output::untouched},
        BadCase{"input_is_a_fifo",
                [](const TempDir& d) {
                    if (const char* why = test::unsupported(test::Needs::fifos)) GTEST_SKIP() << why;
                    test::makefifo(d / "fifo.ps");
                },
                {kFill, "fifo.ps", kOut}, 1,
                kSpace + kFound1 + "File >fifo.ps< is not a regular file !\n" + kStop,
                Output::untouched},
        BadCase{"input_is_the_null_device", {}, {test::kNullDevice, kNofill, kOut}, 1,
                kSpace + "File >" + test::kNullDevice + "< is not a regular file !\n" + kStop,
                Output::untouched},
        BadCase{"input_unreadable",
                [](const TempDir& d) {
                    writefile(d / "secret.ps", "%!PS-Adobe-3.0\r\n");
                    fs::permissions(d / "secret.ps", fs::perms::none);
                },
                {"secret.ps", kNofill, kOut}, 1, kSpace + "Cannot read >secret.ps< !\n" + kStop,
                Output::untouched, true},
        BadCase{"junk_behind_the_signature",
                [](const TempDir& d) {
                    std::string junk = "%!PS-Adobe-3.0\r\n";
                    for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 7919) % 256);
                    writefile(d / "junk.ps", junk);
                },
                {kFill, "junk.ps", kOut}, 1,
                kSpace + kFound1 + "EAGLE - Postcript - File >junk.ps< found\n" +
                    "No drawing found in >junk.ps< !\n" + kStop,
                Output::untouched},
        BadCase{"ctrl_z_in_the_prolog",
                [](const TempDir& d) {
                    std::string p = readfile(examplefile(kFill));
                    p[100] = '\x1a';
                    writefile(d / "z.ps", p);
                },
                {"z.ps", kNofill, kOut}, 1,
                kSpace + "EAGLE - Postcript - File >z.ps< found\n" + kFound2 +
                    "No drawing found in >z.ps< !\n" + kStop,
                Output::untouched},
        BadCase{"output_is_a_directory", [](const TempDir& d) { fs::create_directory(d / "outdir"); },
                {kFill, kNofill, "outdir"}, 1,
                kSpace + kFound1 + kFound2 + "Cannot write >outdir< !\n" + because("Is a directory", 5) + kStop,
                Output::untouched},
        BadCase{"output_in_a_read_only_directory",
                [](const TempDir& d) {
                    fs::create_directory(d / "ro");
                    fs::permissions(d / "ro", fs::perms::owner_read | fs::perms::owner_exec);
                },
                {kFill, kNofill, "ro/out.ps"}, 1,
                kSpace + kFound1 + kFound2 + "Cannot write >ro/out.ps< !\n" + because("Permission denied", 5) + kStop,
                Output::untouched, true},
        BadCase{"names_are_text_not_commands", {}, {"\x1b[2J%s%d\n.ps", kNofill, kOut}, 1,
                kSpace + "File >?[2J%s%d?.ps< not found !\n" + kStop, Output::untouched},
        BadCase{"binary_body_with_nul_bytes_and_lone_crs",
                [](const TempDir& d) {
                    std::string body;
                    for (int i = 0; i < 20000; ++i) body += static_cast<char>((i * 131) % 256);
                    body += std::string("1 \0 l\r\n2\r3 l\r\r\n", 15);
                    plot(d, "bin.ps", body);
                },
                {"bin.ps", kNofill, kOut}, 0, kDone, Output::written},
        BadCase{"lines_of_ten_thousand_characters",
                [](const TempDir& d) {
                    plot(d, "long.ps", std::string(10000, 'l') + "\r\n" + std::string(10000, 'h'));
                },
                {"long.ps", "long.ps", kOut}, 0, kDone, Output::written},
        BadCase{"ctrl_z_in_the_body_and_no_line_end",
                [](const TempDir& d) {
                    plot(d, "z.ps", "1 2 3 4 5 l\r\n\x1a" "6 7 8 9 10 l\r\n");
                    std::string p = readfile(examplefile(kNofill));
                    writefile(d / "noend.ps", p.substr(0, p.find("showpage")) + "1 2 3 h");
                },
                {"z.ps", "noend.ps", kOut}, 0, kDone, Output::written},
        BadCase{"same_input_twice", {}, {kFill, kFill, kOut}, 0, kDone, Output::written},
        BadCase{"names_with_blanks_and_percent",
                [](const TempDir& d) {
                    fs::copy_file(d / kFill, d / "my board 100%.ps");
                },
                {"my board 100%.ps", kNofill, "sorted 50%.ps"}, 0, kDone, Output::written},
        BadCase{"names_beyond_ascii",  // outside every ANSI code page of Windows at once
                [](const TempDir& d) {
                    fs::copy_file(pathof(d / kFill), pathof(d / "\xe6\x9d\xbf \xc3\xbc \xce\xa9.ps"));
                },
                {"\xe6\x9d\xbf \xc3\xbc \xce\xa9.ps", kNofill, "\xd0\xb6 sorted.ps"}, 0, kDone, Output::written},
        // The name of the file standard output is appended to, or of standard output
        // itself: written through it, so that what was there stays.
        BadCase{"output_is_the_file_standard_output_appends_to",
                [](const TempDir& d) { writefile(d / "log.txt", kLogged); }, {kFill, kNofill, "log.txt"}, 0,
                kDone, Output::elsewhere, false, {.stdoutpath = "log.txt"}, loggedafter},
        BadCase{"output_is_dev_stdout_appending",
                [](const TempDir& d) {
                    needsstandardnames(d);
                    writefile(d / "log.txt", kLogged);
                },
                {kFill, kNofill, "/dev/stdout"}, 0,
                kDone, Output::elsewhere, false, {.stdoutpath = "log.txt"}, loggedafter},
        BadCase{"output_is_dev_fd_1_a_pipe", needsstandardnames, {kFill, kNofill, "/dev/fd/1"}, 0, kDone,
                Output::elsewhere, false, {.capturestdout = true},
                [](const TempDir&, const test::RunResult& run) { EXPECT_TRUE(test::samebytes(run.output, sortedexample())); }},
        // A descriptor's name for a file: the space of that file's file system.
        BadCase{"output_is_dev_fd_1_a_file",
                [](const TempDir& d) {
                    needsstandardnames(d);
                    writefile(d / "log.txt", kLogged);
                },
                {kFill, kNofill, "/dev/fd/1"}, 0, kDone, Output::elsewhere, false, {.stdoutpath = "log.txt"},
                loggedafter},
        BadCase{"output_is_proc_self_fd_1_a_file",
                [](const TempDir& d) {
                    needsstandardnames(d);
                    writefile(d / "log.txt", kLogged);
                },
                {kFill, kNofill, "/proc/self/fd/1"}, 0, kDone, Output::elsewhere, false, {.stdoutpath = "log.txt"},
                loggedafter},
        BadCase{"output_is_dev_fd_2_a_file", [](const TempDir& d) { needsstandardnames(d); },
                {kFill, kNofill, "/dev/fd/2"}, 1, "", Output::elsewhere, false,
                {.stdoutpath = "log.txt", .errortooutput = true},
                [](const TempDir& d, const test::RunResult&) {
                    const std::string log = readfile(d / "log.txt");
                    EXPECT_NE(log.find(kChecks + "Outputfile >/dev/fd/2< is standard error !"), std::string::npos) << log;
                    EXPECT_EQ(log.find("%!PS"), std::string::npos) << log;
                }},
        // Closed standard descriptors: no file of the run takes their place.
        BadCase{"standard_output_closed", {}, {kFill, kNofill, "-"}, 1,
                kChecks + "Cannot write >-< !\n" + kStop, Output::untouched, false, {.closed = {1}}},
        BadCase{"dev_stdout_closed", needsstandardnames, {kFill, kNofill, "/dev/stdout"}, 1,
                kChecks + "Cannot write >/dev/stdout< !\n" + kStop, Output::untouched, false, {.closed = {1}}},
        BadCase{"output_is_a_loop_of_symbolic_links",
                [](const TempDir& d) {
                    if (!test::makesymlink("b.lnk", d / "a.lnk") || !test::makesymlink("a.lnk", d / "b.lnk")) {
                        GTEST_SKIP() << "this system makes no symbolic links";
                    }
                },
                {kFill, kNofill, "a.lnk"}, 1,
                kChecks + "Cannot write >a.lnk< !\n" + because("Too many levels of symbolic links", 1921) + kStop,
                Output::untouched,
                false, {},
                [](const TempDir& d, const test::RunResult&) {
                    EXPECT_TRUE(fs::is_symlink(test::pathof(d / "a.lnk")) && fs::is_symlink(test::pathof(d / "b.lnk")));
                }},
        BadCase{"input_whose_first_read_fails",
                [](const TempDir&) {
                    if (const char* why = test::unsupported(test::Needs::readerror)) GTEST_SKIP() << why;
                },
                {"/proc/self/mem", kNofill, kOut}, 1, kSpace + "Cannot read >/proc/self/mem< !\n" + kStop,
                Output::untouched},
        BadCase{"existing_output_in_a_read_only_directory_is_written_in_place",
                [](const TempDir& d) {
                    fs::create_directory(test::pathof(d / "ro"));
                    writefile(d / "ro/out.ps", kBefore);
                    fs::permissions(test::pathof(d / "ro/out.ps"), fs::perms::all & ~fs::perms::owner_exec &
                                                                       ~fs::perms::group_exec & ~fs::perms::others_exec);
                    fs::permissions(test::pathof(d / "ro"), fs::perms::all & ~fs::perms::owner_write &
                                                                ~fs::perms::group_write & ~fs::perms::others_write);
                },
                {kFill, kNofill, "ro/out.ps"}, 0, kDone, Output::written, true},
        BadCase{"temporary_directory_not_writable_with_standard_output", readonlytemp,
                {"arcs.ps", kNofill, "-"}, 1, "Cannot write >tmp< !\n" + because("Permission denied", 5) + kStop,
                Output::elsewhere, true,
                {.env = {{"TMPDIR", "tmp"}}}},
        BadCase{"temporary_directory_not_writable_with_a_pdf_to_standard_output", readonlytemp,
                {"--pdf", "arcs.ps", kNofill, "-"}, 1,
                "Cannot write >tmp< !\n" + because("Permission denied", 5) + kStop, Output::elsewhere, true,
                {.env = {{"TMPDIR", "tmp"}}}},
        // An output in place of an old one that is longer: nothing of the old one left.
        BadCase{"existing_longer_output_in_a_read_only_directory_is_written_in_place",
                [](const TempDir& d) {
                    fs::create_directory(test::pathof(d / "ro"));
                    writefile(d / "ro/out.ps", sortedexample() + std::string(100000, 'x'));
                    fs::permissions(test::pathof(d / "ro/out.ps"), fs::perms::owner_read | fs::perms::owner_write |
                                                                       fs::perms::others_read | fs::perms::others_write);
                    fs::permissions(test::pathof(d / "ro"), fs::perms::owner_read | fs::perms::owner_exec |
                                                                fs::perms::others_read | fs::perms::others_exec);
                },
                {kFill, kNofill, "ro/out.ps"}, 0, kDone, Output::written, true, {},
                [](const TempDir& d, const test::RunResult&) {
                    EXPECT_TRUE(test::samebytes(readfile(d / "ro/out.ps"), sortedexample()));
                }},
        // The screen goes to standard error: an output that is its file or stream, by
        // whatever name, is refused before anything is written.
        BadCase{"output_is_dev_stderr", needsstandardnames, {kFill, kNofill, "/dev/stderr"}, 1,
                kChecks + "Outputfile >/dev/stderr< is standard error !\n" + kStop, Output::untouched},
        BadCase{"output_is_the_file_standard_error_writes_to",
                [](const TempDir& d) { writefile(d / "log.txt", kLogged); }, {kFill, kNofill, "log.txt"}, 1, "",
                Output::elsewhere, false, {.stdoutpath = "log.txt", .errortooutput = true},
                [](const TempDir& d, const test::RunResult&) {
                    const std::string log = readfile(d / "log.txt");
                    EXPECT_TRUE(log.starts_with(kLogged)) << log;
                    EXPECT_NE(log.find("Outputfile >log.txt< is standard error !"), std::string::npos) << log;
                    EXPECT_EQ(log.find("%!PS"), std::string::npos) << log;
                }},
        BadCase{"standard_output_is_standard_error", {}, {kFill, kNofill, "-"}, 1, "", Output::elsewhere, false,
                {.stdoutpath = "log.txt", .errortooutput = true},
                [](const TempDir& d, const test::RunResult&) {
                    const std::string log = readfile(d / "log.txt");
                    EXPECT_NE(log.find("Outputfile >-< is standard error !"), std::string::npos) << log;
                    EXPECT_EQ(log.find("%!PS"), std::string::npos) << log;
                }},
        // Standard input is an input: refused at once as an output, never waited for.
        BadCase{"output_is_dev_stdin_a_pipe",
                [](const TempDir& d) {
                    needsstandardnames(d);
                    needs(test::Needs::fifos);
                    if (!::testing::Test::IsSkipped()) test::makefifo(d / "in.fifo");
                },
                {kFill, kNofill, "/dev/stdin"}, 1, kChecks + "Outputfile >/dev/stdin< is an inputfile !\n" + kStop,
                Output::untouched, false, {.stdinpath = "in.fifo"}},
        BadCase{"output_is_the_file_standard_input_reads", {}, {kFill, kNofill, kOut}, 1,
                kChecks + "Outputfile >out.ps< is an inputfile !\n" + kStop, Output::untouched, false,
                {.stdinpath = kOut}},
        // The null device takes the plot whichever standard stream was closed.
        BadCase{"null_device_with_standard_output_closed", {}, {kFill, kNofill, test::kNullDevice}, 0, kDone,
                Output::elsewhere, false, {.closed = {1}}},
        BadCase{"null_device_with_standard_error_closed", {}, {kFill, kNofill, test::kNullDevice}, 0, "",
                Output::elsewhere, false, {.closed = {2}}},
        // An output the user may not replace is refused before anything is sorted.
        BadCase{"read_only_output", readonlyoutput, {kFill, kNofill, "mine/out.ps"}, 1,
                kChecks + "Cannot write >mine/out.ps< !\n" + because("Permission denied", 5) + kStop,
                Output::elsewhere, kAsUser, {},
                [](const TempDir& d, const test::RunResult&) { keptin(d, "mine"); }},
        BadCase{"another_users_output_in_a_sticky_directory", othersoutput, {kFill, kNofill, "shared/out.ps"}, 1,
                kChecks + "Cannot write >shared/out.ps< !\n" + because("Operation not permitted", 5) + kStop,
                Output::elsewhere, true, {},
                [](const TempDir& d, const test::RunResult&) { keptin(d, "shared"); }},
        // A link that another user planted in a sticky directory is not followed.
        BadCase{"link_planted_in_a_sticky_directory", plantedlinks, {kFill, kNofill, "shared/planted.ps"}, 1,
                kChecks + "Cannot write >shared/planted.ps< !\n" + kStop, Output::elsewhere, false, {},
                linknotfollowed},
        BadCase{"dangling_link_planted_in_a_sticky_directory", plantedlinks, {kFill, kNofill, "shared/dangling.ps"}, 1,
                kChecks + "Cannot write >shared/dangling.ps< !\n" + kStop, Output::elsewhere, false, {},
                linknotfollowed},
        BadCase{"directory_link_planted_in_a_sticky_directory", plantedlinks,
                {kFill, kNofill, "shared/plants/out.ps"}, 1,
                kChecks + "Cannot write >shared/plants/out.ps< !\n" + kStop, Output::elsewhere, false, {},
                linknotfollowed},
        BadCase{"own_link_in_a_sticky_directory_is_followed", plantedlinks, {kFill, kNofill, "shared/own.ps"}, 0,
                kDone, Output::elsewhere, false, {},
                [](const TempDir& d, const test::RunResult&) {
                    EXPECT_TRUE(test::samebytes(readfile(d / "shared/roots.ps"), sortedexample()));
                    EXPECT_TRUE(fs::is_symlink(pathof(d / "shared/own.ps")));
                }},
        BadCase{"arcs_of_huge_angles_with_the_aids", hugearcs,
                {"--drill-aid", "--mirror", "--negative", "arcs.ps", kNofill, kOut}, 0, kDone, Output::elsewhere},
        BadCase{"arcs_of_huge_angles_as_pdf", hugearcs, {"arcs.ps", kNofill, "out.pdf"}, 0, kDone,
                Output::elsewhere, false, {},
                [](const TempDir& d, const test::RunResult&) {
                    EXPECT_LT(fs::file_size(pathof(d / "out.pdf")), 100000u);
                    fs::remove(pathof(d / "out.pdf"));
                }},
        // An angle that no number holds (infinite) draws nothing a PDF could show.
        BadCase{"arc_of_an_infinite_angle_as_pdf",
                [](const TempDir& d) { plot(d, "arcs.ps", "0 0 10000 100 " + std::string(400, '9') + " 0 1 a\r\n"); },
                {"arcs.ps", kNofill, kOut + ".pdf"}, 1, "< cannot be drawn as PDF !\n" + kStop, Output::elsewhere,
                false, {}, [](const TempDir& d, const test::RunResult&) { EXPECT_FALSE(fs::exists(pathof(d / (kOut + ".pdf")))); }},
        // Faults at the end of a run: nothing said done, the old output kept, nothing left.
        BadCase{"new_file_cannot_be_flushed_to_the_disk", [](const TempDir&) { needs(test::Needs::faults); },
                {kFill, kNofill, kOut}, 1, "Cannot write >out.ps< !\n" + kFault + kStop, Output::elsewhere, false,
                {.env = test::withfault("fdatasync")}, keptold},
        BadCase{"rename_of_the_new_file_fails", [](const TempDir&) { needs(test::Needs::faults); },
                {kFill, kNofill, kOut}, 1, "Cannot write >out.ps< !\n" + kFault + kStop, Output::elsewhere, false,
                {.env = test::withfault("rename", test::withoutunnamedfiles())}, keptold},
        BadCase{"new_file_cannot_be_closed", [](const TempDir&) { needs(test::Needs::faults); },
                {kFill, kNofill, kOut}, 1, "Cannot write >out.ps< !\n" + kFault + kStop, Output::elsewhere, false,
                {.env = test::withfault("close")}, keptold},
        BadCase{"new_hidden_file_cannot_be_closed", [](const TempDir&) { needs(test::Needs::faults); },
                {kFill, kNofill, kOut}, 1, "Cannot write >out.ps< !\n" + kFault + kStop, Output::elsewhere, false,
                {.env = test::withfault("close", test::withoutunnamedfiles())}, keptold},
        // After the rename: the plot is in place, though not assured on the disk, or ended by
        // a signal after the last screen.
        BadCase{"directory_cannot_be_flushed_after_the_rename", [](const TempDir&) { needs(test::Needs::faults); },
                {kFill, kNofill, kOut}, 3,
                "Outputfile >out.ps< is in place, but not assured on the disk !\n" + kFault,
                Output::written, false, {.env = test::withfault("fsync")}, inplacenotdone},
        BadCase{"signal_after_the_commit", [](const TempDir&) { needs(test::Needs::faults); },
                {kFill, kNofill, kOut}, 130, "", Output::written, false, {.env = test::withfault("sigint")},
                [](const TempDir& d, const test::RunResult& run) {
                    EXPECT_TRUE(test::samebytes(readfile(d / kOut), sortedexample()));
                    EXPECT_NE(run.screen.find("\n" + kDone), std::string::npos) << run.screen;
                }},
        // The system's limits: said with the system's reason, the old output kept.
        BadCase{"output_past_the_file_size_limit", [](const TempDir&) { needs(test::Needs::faults); },
                {kFill, kNofill, kOut}, 1, "Cannot write >out.ps< !\nFile too large\n" + kStop, Output::elsewhere,
                false, {.env = test::withfault("filesize=4096")}, keptold},
        BadCase{"too_few_descriptors_for_both_inputs", [](const TempDir&) { needs(test::Needs::faults); },
                {kFill, kNofill, kOut}, 1, kChecks + "Cannot read >board-nofill.ps< !\nToo many open files\n" + kStop,
                Output::elsewhere, false, {.env = test::withfault("openfiles=1")}, keptold},
        BadCase{"too_few_descriptors_for_a_pdf", [](const TempDir&) { needs(test::Needs::faults); },
                {kFill, kNofill, "out.pdf"}, 1, "Cannot write >out.pdf< !\nToo many open files\n" + kStop,
                Output::elsewhere, false, {.env = test::withfault("openfiles=3")}, keptold},
        BadCase{"too_little_memory", needsmemorylimit, {kFill, kNofill, kOut}, 1, "Not enough memory !\n" + kStop,
                Output::elsewhere, false, {.env = test::withfault("memory=1000000")}, keptold},
        BadCase{"too_little_memory_for_a_pdf", needsmemorylimit, {kFill, kNofill, "out.pdf"}, 1,
                "Not enough memory !\n" + kStop, Output::elsewhere, false, {.env = test::withfault("memory=3000000")},
                keptold},
        BadCase{"no_thread_can_be_started",
                [](const TempDir& d) {
                    needs(test::Needs::faults);
                    heldplot(d, "arcs.ps", 'a');
                },
                {"arcs.ps", kNofill, kOut}, 1, "Not enough memory !\nResource temporarily unavailable\n" + kStop,
                Output::elsewhere, false, {.env = test::withfault("threads")}, keptold},
        BadCase{"held_section_cannot_be_read_back",
                [](const TempDir& d) {
                    needs(test::Needs::faults);
                    heldplot(d, "arcs.ps", 'a');
                },
                {"arcs.ps", kNofill, kOut}, 1, "Cannot write >out.ps< !\n" + kFault + kStop, Output::elsewhere, false,
                {.env = test::withfault("heldread")}, keptold},
        // A disk that fills while the PDF is written.
        BadCase{"pdf_disk_full_on_the_way", [](const TempDir&) { needs(test::Needs::faults); },
                {"--pdf", kFill, kNofill, "out.pdf"}, 1,
                "Cannot write >out.pdf< !\n" + because("No space left on device", 112) + kStop, Output::elsewhere,
                false, {.env = [] {
                     auto env = test::withfault("room");
                     env.emplace_back("VARNOK_ROOM", "1000");
                     return env;
                 }()}},
        // Room for the example's PDF (under 2 KiB), not for it and its sorted PostScript.
        BadCase{"pdf_with_room_for_itself_alone", [](const TempDir&) { needs(test::Needs::faults); },
                {"--pdf", kFill, kNofill, "out.pdf"}, 0, kDone, Output::pdf, false,
                {.env = [] {
                     auto env = test::withfault("room");
                     env.emplace_back("VARNOK_ROOM", "4096");
                     return env;
                 }()}},
        // A tile far beyond any drawing: PostScript draws it as an empty page, and so does
        // the PDF.
        BadCase{"page_of_a_huge_column", hugecolumn, {"far1.ps", "far2.ps", kOut}, 0, kDone, Output::elsewhere},
        BadCase{"pdf_page_of_a_huge_column", hugecolumn, {"--pdf", "far1.ps", "far2.ps", "out.pdf"}, 0, kDone,
                Output::pdf},
        BadCase{"pages_differ_without_unnamed_files",
                [](const TempDir& d) { fs::copy_file(examplefile("board-fill-3pages.ps"), d / "three.ps"); },
                {"three.ps", kNofill, kOut}, 1,
                "Files >three.ps< and >board-nofill.ps< differ in pages !\n" + kStop, Output::elsewhere, false,
                {.env = test::withoutunnamedfiles()}, keptold},
        // A signal that comes while a held file is made, on the second input's thread: the
        // cleanup that runs takes that file too.
        BadCase{"signal_while_a_held_file_is_made",
                [](const TempDir& d) {
                    needs(test::Needs::faults);
                    heldplot(d, "squares.ps", 's');
                },
                {kFill, "squares.ps", kOut}, 143, "", Output::elsewhere, false,
                {.env = [] {
                     auto env = test::withoutunnamedfiles();
                     env.emplace_back("VARNOK_SIGNAL_AT_HELD_FILE", "1");
                     return env;
                 }()},
                keptold}),
    [](const auto& info) { return std::string(info.param.name); });

// A pipe as output whose reader goes away during a pass: a write failure like any other,
// for plots written by the run's own thread (that fit in a read) and by a writing thread.
TEST(BadInput, OutputReaderThatGoesAway) {
    if (const char* why = test::unsupported(test::Needs::fifos)) GTEST_SKIP() << why;
    for (const int lines : {15000, 60000}) {
        TempDir dir;
        std::string body;
        for (int i = 0; i < lines; ++i) body += "1 2 3 4 5 l\r\n";
        plot(dir, "big.ps", body);
        ASSERT_TRUE(test::makefifo(dir / "out.fifo"));
        // Takes a little of the output, then leaves.
        const test::FifoReader reader = test::startfiforeader(dir / "out.fifo", 8 * 4096);
        const auto run = runvarnok(dir.path(), {"big.ps", "big.ps", "out.fifo"});
        EXPECT_EQ(test::waitfiforeader(reader), "") << lines << "\n" << run.screen;
        EXPECT_EQ(run.status, 1) << lines;
        EXPECT_TRUE(run.screen.ends_with("Cannot write >out.fifo< !\nBroken pipe\nOperation terminated !\n"))
            << lines << "\n" << run.screen;
        EXPECT_EQ(run.screen.find("Succesfully"), std::string::npos) << lines;
    }
}

TEST(BadInput, NamesShowOnTheScreenAsGiven) {
    ExampleDir dir;
    fs::copy_file(examplefile(kFill), dir / "my board 100%.ps");
    const auto run = runvarnok(dir.path(), {"my board 100%.ps", kNofill, "sorted 50%.ps"});
    EXPECT_NE(run.screen.find("EAGLE - Postcript - File >my board 100%.ps< found\n"), std::string::npos);
    EXPECT_NE(run.screen.find("File saving as >sorted 50%.ps<   -  Definition transformed\n"),
              std::string::npos);
}

}  // namespace
}  // namespace varnok
