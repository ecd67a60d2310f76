// Reading the command line in order: the first option that answers at once (help,
// version) or is bad decides; otherwise the names and the aids make the run.
#include "run/commandline.h"

#include <optional>
#include <string_view>

#include "aids/sheet.h"
#include "drawing/number.h"
#include "run/ending.h"

namespace varnok {

namespace {

constexpr double kPointsPerMm = 72 / 25.4;
constexpr std::string_view kDefaultDrill = "0.3mm";

// A decimal number of digits, any number of them, with an optional point ("0.3", ".3",
// "1."), from the start of s, without a sign; the rest goes to rest.
std::optional<double> decimal(std::string_view s, std::string_view& rest) {
    std::size_t i = 0;
    double v = 0;
    if (!drawing::readnumber(s, i, v, {})) return std::nullopt;
    rest = s.substr(i);
    return v;
}

// SIZE: a number with mm, mil or in after it, or none for millimetres; in millimetres.
std::optional<double> sizemm(std::string_view s) {
    std::string_view unit;
    const auto n = decimal(s, unit);
    if (!n) return std::nullopt;
    if (unit.empty() || unit == "mm") return *n;
    if (unit == "mil") return *n * 0.0254;
    if (unit == "in") return *n * 25.4;
    return std::nullopt;
}

// D: SIZE with a sign or none; in millimetres.
std::optional<double> signedmm(std::string_view s) {
    const bool minus = s.starts_with('-');
    if (minus || s.starts_with('+')) s.remove_prefix(1);
    const auto mm = sizemm(s);
    if (!mm) return std::nullopt;
    return minus ? -*mm : *mm;
}

// X or X,Y.
std::optional<std::pair<double, double>> factors(std::string_view s) {
    std::string_view rest;
    const auto x = decimal(s, rest);
    if (!x) return std::nullopt;
    if (rest.empty()) return std::pair{*x, *x};
    if (rest[0] != ',') return std::nullopt;
    const auto y = decimal(rest.substr(1), rest);
    if (!y || !rest.empty()) return std::nullopt;
    return std::pair{*x, *y};
}

bool inrange(double v, double low, double high) { return v >= low - 1e-9 && v <= high + 1e-9; }

struct AidOption {
    std::string_view name;
    Aid aid;
    bool value;     // takes one
    bool optional;  // which may be left out
};

constexpr std::array<AidOption, kAids> kAidOptions = {{
    {"--drill-aid", Aid::drill, true, true},
    {"--mirror", Aid::mirror, false, false},
    {"--negative", Aid::negative, false, false},
    {"--scale", Aid::scale, true, false},
    {"--spread", Aid::spread, true, false},
}};

// A length as shown: a bare number in millimetres.
std::string shownlength(std::string_view value) {
    std::string shown(value);
    if (value.find_first_not_of("+-0123456789.") == std::string_view::npos) shown += "mm";
    return shown;
}

// Sets the aid from its value; the message of a bad one, else none.
const StopMessage* readaid(CommandLine& c, Aid aid, std::string_view value) {
    PrintAids& a = c.aids;
    std::string& shown = c.values[static_cast<std::size_t>(aid)];
    if (aid == Aid::drill) {
        const auto mm = sizemm(value);
        if (!mm) return &kBadValue;
        if (!inrange(*mm, 0.05, 2)) return &kDrillRange;
        a.drill = *mm * kPointsPerMm;
        shown = shownlength(value);
    } else if (aid == Aid::spread) {
        const auto mm = signedmm(value);
        if (!mm) return &kBadValue;
        if (!inrange(*mm, -0.25, 0.25)) return &kSpreadRange;
        a.spread = *mm * kPointsPerMm;
        shown = shownlength(value);
    } else if (aid == Aid::scale) {
        const auto f = factors(value);
        if (!f) return &kBadValue;
        if (!inrange(f->first, 0.9, 1.1) || !inrange(f->second, 0.9, 1.1)) return &kScaleRange;
        a.scale = true;
        a.scalex = f->first;
        a.scaley = f->second;
        const std::size_t comma = value.find(',');
        shown = comma == std::string_view::npos ? std::string(value) + " x " + std::string(value)
                                                : std::string(value.substr(0, comma)) + " x " +
                                                      std::string(value.substr(comma + 1));
    } else {
        (aid == Aid::mirror ? a.mirror : a.negative) = true;
    }
    return nullptr;
}

// As readaid; a value it refuses that it would take with a point for its comma between
// two digits, its only one ("1,02", "0,3mm") gets the message that says so.
const StopMessage* setaid(CommandLine& c, Aid aid, std::string_view value) {
    const StopMessage* bad = readaid(c, aid, value);
    const std::size_t comma = value.find(',');
    const auto digit = [&](std::size_t at) { return at < value.size() && value[at] >= '0' && value[at] <= '9'; };
    if (bad == nullptr || comma == std::string_view::npos || value.find(',', comma + 1) != std::string_view::npos ||
        !digit(comma - 1) || !digit(comma + 1)) {
        return bad;
    }
    std::string pointed(value);
    pointed[comma] = '.';
    CommandLine trial;
    return readaid(trial, aid, pointed) == nullptr ? &kDecimalComma : bad;
}

// An argument that begins with "--" and is none of the options that answer at once; an
// option whose value is required takes the next argument for it when it has no "=" (i
// then moves on to it).
const StopMessage* aidoption(CommandLine& c, int argc, const char* const* argv, int& i) {
    const std::string_view arg = argv[i];
    const std::size_t eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    for (const AidOption& o : kAidOptions) {
        if (name != o.name) continue;
        std::string& given = c.given[static_cast<std::size_t>(o.aid)];
        if (!given.empty()) return &kGivenTwice;
        given = arg;
        if (eq == std::string_view::npos) {
            if (!o.value) return setaid(c, o.aid, {});
            if (o.optional) return setaid(c, o.aid, kDefaultDrill);
            if (i + 1 == argc) return &kNeedsValue;
            const std::string_view value = argv[++i];
            given += " ";
            given += value;
            return setaid(c, o.aid, value);
        }
        if (!o.value) return &kTakesNoValue;
        if (eq + 1 == arg.size()) return &kNeedsValue;
        return setaid(c, o.aid, arg.substr(eq + 1));
    }
    return &kUnknownOption;
}

// --pdf or --ruler, which take no value; anything else that begins so is no option.
const StopMessage* flagoption(std::string_view arg, std::string_view name, bool& flag) {
    if (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=') return &kTakesNoValue;
    if (arg != name) return &kUnknownOption;
    if (flag) return &kGivenTwice;
    flag = true;
    return nullptr;
}

// --drill-file=NAME or --drill-file NAME (i then moves on to NAME).
const StopMessage* drilloption(CommandLine& c, int argc, const char* const* argv, int& i) {
    constexpr std::string_view kName = "--drill-file";
    const std::string_view arg = argv[i];
    const std::size_t eq = arg.find('=');
    if (arg.substr(0, eq) != kName) return &kUnknownOption;
    if (c.drillfile != nullptr) return &kGivenTwice;
    if (eq == std::string_view::npos) {
        if (i + 1 == argc) return &kNeedsValue;
        c.drillfile = argv[++i];
    } else {
        if (eq + 1 == arg.size()) return &kNeedsValue;
        c.drillfile = argv[i] + eq + 1;
    }
    return nullptr;
}

// A whole number of copies or of columns or rows, up to three digits; -1 for anything else.
int copycount(std::string_view s) {
    if (s.empty() || s.size() > 3 || s.find_first_not_of("0123456789") != std::string_view::npos) return -1;
    int n = 0;
    for (const char d : s) n = n * 10 + (d - '0');
    return n;
}

// The papers by name, in points, and WxHmm (each side from 50 to 2000 mm); false for a
// bad value, range false for one out of range.
bool papersize(std::string_view value, double& width, double& height, bool& range) {
    struct Named {
        std::string_view name;
        double width, height;  // mm
    };
    static constexpr std::array<Named, 4> kPapers = {{
        {"a4", 210, 297}, {"letter", 215.9, 279.4}, {"legal", 215.9, 355.6}, {"a3", 297, 420}}};
    range = true;
    for (const Named& p : kPapers) {
        if (value != p.name) continue;
        width = p.width * kPointsPerMm;
        height = p.height * kPointsPerMm;
        return true;
    }
    std::string_view rest;
    const auto w = decimal(value, rest);
    if (!w || rest.empty() || (rest[0] != 'x' && rest[0] != 'X')) return false;
    const auto h = decimal(rest.substr(1), rest);
    if (!h || rest != "mm") return false;
    range = inrange(*w, 50, 2000) && inrange(*h, 50, 2000);
    width = *w * kPointsPerMm;
    height = *h * kPointsPerMm;
    return true;
}

// --paper's value: its size, and what the screen shows of it.
const StopMessage* setpaper(CommandLine& c, std::string_view value) {
    bool range = true;
    double width = 0, height = 0;
    if (!papersize(value, width, height, range)) return &kBadValue;
    if (!range) return &kPaperRange;
    c.aids.paperwidth = width;
    c.aids.paperheight = height;
    c.papershown = value;
    return nullptr;
}

// --copies=N or CxR (columns by rows), --gap=D, --paper=NAME or WxHmm: the value after
// "=" or in the next argument (i then moves on to it).
const StopMessage* sheetoption(CommandLine& c, int argc, const char* const* argv, int& i) {
    const std::string_view arg = argv[i];
    const std::size_t eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    const bool copies = name == "--copies";
    if (!copies && name != "--gap" && name != "--paper") return &kUnknownOption;
    std::string& given = copies ? c.copiesgiven : name == "--gap" ? c.gapgiven : c.papergiven;
    if (!given.empty()) return &kGivenTwice;
    given = arg;
    std::string_view value;
    if (eq == std::string_view::npos) {
        if (i + 1 == argc) return &kNeedsValue;
        value = argv[++i];
        given += " ";
        given += value;
    } else {
        value = arg.substr(eq + 1);
        if (value.empty()) return &kNeedsValue;
    }
    PrintAids& a = c.aids;
    if (name == "--paper") return setpaper(c, value);
    if (!copies) {
        const auto mm = sizemm(value);
        if (!mm) return &kBadValue;
        if (!inrange(*mm, 0, 50)) return &kGapRange;
        a.gap = *mm * kPointsPerMm;
        c.gapshown = value;
        if (value.find_first_not_of("0123456789.") == std::string_view::npos) c.gapshown += "mm";
        return nullptr;
    }
    const std::size_t x = value.find_first_of("xX");
    const int columns = copycount(value.substr(0, x));
    const int rows = x == std::string_view::npos ? 1 : copycount(value.substr(x + 1));
    if (columns < 0 || rows < 0) return &kBadValue;
    if (columns == 0 || rows == 0 || columns * rows > kMostCopies) return &kCopiesRange;
    a.copies = columns * rows;
    if (x != std::string_view::npos) {
        a.columns = columns;
        a.rows = rows;
    }
    return nullptr;
}

// Four names, one of them a size right after a --drill-aid without "=": the drill aid's
// size written with a space, as --scale's value may be, which the optional value cannot
// be told from a file name by. A bad command line that says how to write it.
bool drillsizeapart(CommandLine& c, const char* const* argv, int after) {
    if (after < 0 || (c.names.size() != 4 && c.names.size() != 6) || !sizemm(argv[after])) return false;
    bool named = false;
    for (const char* name : c.names) named = named || name == argv[after];
    if (!named) return false;
    c.ask = CommandLine::Ask::bad;
    c.bad = &kValueAfterEquals;
    c.badarg = "--drill-aid";
    c.badother = "--drill-aid=" + std::string(argv[after]);
    return true;
}

// The output's format of a run once the names are read: --pdf or --png as given, else the output's
// name; --dpi and --canvas only for a PNG. The message of a bad command line, else none.
// The image holds one board, not a sheet: copies, a paper and both sides are a printed
// page's.
const StopMessage* sheetonpng(CommandLine& c) {
    if (c.aids.bothsides) return &kSidesNotPng;
    for (const std::string* given : {&c.copiesgiven, &c.papergiven}) {
        if (!given->empty()) {
            c.badarg = *given;
            return &kSheetNotPng;
        }
    }
    return nullptr;
}

const StopMessage* readformat(CommandLine& c) {
    if (c.pdf && c.png.flag) return &kBothFormats;
    if (!c.png.flag && !c.pdf) {
        c.pdf = endsin(c.outputfile(), ".pdf");
        c.png.asked = endsin(c.outputfile(), ".png");
    }
    if (c.png.asked) return sheetonpng(c);
    for (const std::string* given : {&c.png.dpigiven, &c.png.canvasgiven}) {
        if (!given->empty()) {
            c.badarg = *given;
            return &kNeedsPng;
        }
    }
    return nullptr;
}

}  // namespace

CommandLine readcommandline(int argc, const char* const* argv, bool ownsconsole) {
    CommandLine c;
    if (argc > 1 && std::string_view(argv[1]) == "/?") {
        c.ask = CommandLine::Ask::help;
        return c;
    }
    bool options = true;
    int afterdrill = -1;  // the argument after a --drill-aid without "="
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!options || arg == "-" || !arg.starts_with('-')) {
            c.names.push_back(argv[i]);
            continue;
        }
        if (arg == "--") {
            options = false;
            continue;
        }
        if (arg == "-h" || arg == "--help" || arg == "--version") {
            c.ask = arg == "--version" ? CommandLine::Ask::version : CommandLine::Ask::plainhelp;
            return c;
        }
        const int at = i;
        const StopMessage* bad = nullptr;
        if (!pngoption(c.png, argc, argv, i, bad)) {
            bad = arg.starts_with("--pdf")     ? flagoption(arg, "--pdf", c.pdf)
                                 : arg.starts_with("--ruler") ? flagoption(arg, "--ruler", c.aids.ruler)
                                 : arg.starts_with("--drill-file") ? drilloption(c, argc, argv, i)
                                 : arg.starts_with("--copies") || arg.starts_with("--gap") ||
                                           arg.starts_with("--paper")
                                     ? sheetoption(c, argc, argv, i)
                                 : arg.starts_with("--")      ? aidoption(c, argc, argv, i)
                                                              : &kUnknownOption;
        }
        if (bad != nullptr) {
            c.ask = CommandLine::Ask::bad;
            c.bad = bad;
            c.badarg = i == at ? std::string(arg) : std::string(arg) + " " + argv[i];
            return c;
        }
        if (arg == "--drill-aid" && i + 1 < argc) afterdrill = i + 1;
    }
    if (drillsizeapart(c, argv, afterdrill)) return c;
    if (!c.gapgiven.empty() && c.copiesgiven.empty()) {
        c.ask = CommandLine::Ask::bad;
        c.bad = &kNeedsCopies;
        c.badarg = c.gapgiven;
        return c;
    }
    // Two plots dropped on the program's own window: its user cannot type a third name.
    if (ownsconsole && c.names.size() == 2 && std::string_view(c.names[0]) != "-") {
        c.dropped = sortedname(c.names[0], c.pdf, c.png.flag);
    }
    // No arguments at all is the help as it always was; anything else without three names
    // says so first.
    c.aids.bothsides = c.names.size() == 5;
    if (c.names.size() != 3 && !c.aids.bothsides && c.dropped.empty()) {
        c.ask = argc > 1 ? CommandLine::Ask::names : CommandLine::Ask::usage;
    }
    // Both sides are one of each board: copies of them are a sheet each.
    if (c.aids.bothsides && c.aids.sheet()) {
        c.ask = CommandLine::Ask::bad;
        c.bad = &kCopiesOneSide;
        c.badarg = c.copiesgiven;
        return c;
    }
    if (c.ask != CommandLine::Ask::run) return c;
    if (const StopMessage* bad = readformat(c); bad != nullptr) {
        c.ask = CommandLine::Ask::bad;
        c.bad = bad;
    }
    return c;
}

std::string sortedname(std::string_view first, bool pdf, bool png) {
    // The extension is what follows the last dot of the name itself, not of a folder's; a
    // dot that begins the name begins none.
    const std::size_t separator = first.find_last_of("/\\:");
    const std::size_t base = separator == std::string_view::npos ? 0 : separator + 1;
    const std::size_t dot = first.rfind('.');
    const bool extension = dot != std::string_view::npos && dot > base;
    const std::string_view stem = extension ? first.substr(0, dot) : first;
    const std::string_view ending = pdf ? ".pdf" : png ? ".png" : extension ? first.substr(dot) : ".ps";
    return std::string(stem) + "-sorted" + std::string(ending);
}

std::string aidsline(const CommandLine& c) {
    std::string line = "Print aids:";
    const auto add = [&](Aid aid, std::string_view name) {
        if (c.given[static_cast<std::size_t>(aid)].empty()) return;
        if (line.back() != ':') line += ",";
        line += " ";
        line += name;
        const std::string& value = c.values[static_cast<std::size_t>(aid)];
        if (!value.empty()) line += " " + value;
    };
    add(Aid::drill, "drill aid");
    add(Aid::mirror, "mirror");
    add(Aid::negative, "negative");
    add(Aid::scale, "scale");
    if (c.aids.ruler) line += line.back() == ':' ? " ruler" : ", ruler";
    add(Aid::spread, "spread");
    if (c.aids.sheet()) {
        line += line.back() == ':' ? " copies " : ", copies ";
        line += c.aids.columns > 0 ? std::to_string(c.aids.columns) + " x " + std::to_string(c.aids.rows)
                                   : std::to_string(c.aids.copies);
    }
    if (!c.gapshown.empty()) line += ", gap " + c.gapshown;
    if (!c.papershown.empty()) line += (line.back() == ':' ? " paper " : ", paper ") + c.papershown;
    return line.back() == ':' ? std::string() : line;
}

}  // namespace varnok
