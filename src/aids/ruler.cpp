// The ruler's ticks and labels as lines "x1 y1 x2 y2 w l" in whole plot units, as the
// plot's own are, the labels in a stroked figure font of its own, so that no font is
// needed.
#include "aids/ruler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

namespace varnok {

namespace {

constexpr double kMm = 10000;          // plot units
constexpr double kInch = 25.4 * kMm;
constexpr double kWidth = 0.1 * kMm;   // of every line
constexpr double kGap = 6 * kMm;       // from the board to a scale's baseline
constexpr double kSecond = 10 * kMm;   // from the millimetre scale down to the inch scale
constexpr double kGlyphW = 1.2 * kMm, kGlyphH = 2 * kMm, kAdvance = 1.8 * kMm;

// A glyph's strokes on a cell kGlyphW wide and kGlyphH high: x1 y1 x2 y2 in its units.
struct Stroke {
    double x1, y1, x2, y2;
};
constexpr double W = 1, H = 1, M = 0.5;
constexpr Stroke kA{0, H, W, H}, kB{W, H, W, M}, kC{W, M, W, 0}, kD{0, 0, W, 0}, kE{0, 0, 0, M},
    kF{0, M, 0, H}, kG{0, M, W, M};

// Vectors, not strings of strokes: a string's character type must be one that
// std::char_traits knows, and the browser build's library keeps no other whole.
std::span<const Stroke> glyph(char c) {
    static const std::array<std::vector<Stroke>, 10> kDigits = {{
        {kA, kB, kC, kD, kE, kF}, {kB, kC}, {kA, kB, kG, kE, kD}, {kA, kB, kG, kC, kD}, {kF, kG, kB, kC},
        {kA, kF, kG, kC, kD}, {kA, kF, kG, kE, kD, kC}, {kA, kB, kC}, {kA, kB, kC, kD, kE, kF, kG},
        {kA, kB, kC, kD, kF, kG},
    }};
    static const std::vector<Stroke> kM = {{0, 0, 0, M}, {0, M, W, M}, {M, M, M, 0}, {W, M, W, 0}};
    static const std::vector<Stroke> kI = {{M, 0, M, M}, {M, 0.8, M, 0.8}};
    static const std::vector<Stroke> kN = {{0, 0, 0, M}, {0, M, W, M}, {W, M, W, 0}};
    static const std::vector<Stroke> kPoint = {{M, 0, M, 0}};  // a dot, the round caps of no length
    if (c >= '0' && c <= '9') return kDigits[static_cast<std::size_t>(c - '0')];
    if (c == '.') return kPoint;
    if (c == 'm') return kM;
    if (c == 'i') return kI;
    if (c == 'n') return kN;
    return {};
}

using Strokes = std::vector<drawing::Shape>;

double whole(double v) { return static_cast<double>(std::llround(v)); }

void line(Strokes& out, double x1, double y1, double x2, double y2, double width = kWidth) {
    out.push_back({'l', {whole(x1), whole(y1), whole(x2), whole(y2), whole(width)}});
}

double textwidth(std::string_view text) { return kAdvance * static_cast<double>(text.size()) - (kAdvance - kGlyphW); }

// A label with its lower left corner at x, y.
void label(Strokes& out, std::string_view text, double x, double y) {
    for (const char c : text) {
        for (const Stroke& s : glyph(c)) {
            line(out, x + s.x1 * kGlyphW, y + s.y1 * kGlyphH, x + s.x2 * kGlyphW, y + s.y2 * kGlyphH);
        }
        x += kAdvance;
    }
}

double ticklength(int k) { return k % 10 == 0 ? 4 * kMm : k % 5 == 0 ? 2.5 * kMm : 1.5 * kMm; }

// A scale along x from x0 at baseline y, ticks up, labels above every tenth tick.
void across(Strokes& out, double x0, double y, int ticks, double step, int every, std::string_view unit) {
    const double labels = y + 4 * kMm + kMm;
    line(out, x0, y, x0 + ticks * step, y);
    for (int k = 0; k <= ticks; ++k) {
        const double x = x0 + k * step;
        line(out, x, y, x, y + ticklength(k));
        if (k % 10 != 0) continue;
        const std::string text = std::to_string(k / 10 * every);
        label(out, text, x - textwidth(text) / 2, labels);
    }
    label(out, unit, x0 + ticks * step + textwidth(std::to_string(ticks / 10 * every)) / 2 + kMm, labels);
}

// The millimetre scale up from y0 at baseline x, ticks right, labels right of them.
void up(Strokes& out, double x, double y0) {
    line(out, x, y0, x, y0 + 100 * kMm);
    for (int k = 0; k <= 100; ++k) {
        const double y = y0 + k * kMm;
        line(out, x, y, x + ticklength(k), y);
        if (k % 10 == 0) label(out, std::to_string(k), x + 5 * kMm, y - kGlyphH / 2);
    }
    label(out, "mm", x + 5 * kMm, y0 + 100 * kMm + kGlyphH);
}

// The ladder: for each width, lines of it as far apart, upright and across, the width
// labelled above them; drawn as narrow as the spread asks (toner is black), so that the
// lines and gaps of one width print alike once the spread is right. A width the spread
// leaves nothing of is left empty.
constexpr std::array<double, 5> kRungs = {0.10 * kMm, 0.15 * kMm, 0.20 * kMm, 0.25 * kMm, 0.30 * kMm};
constexpr int kRungLines = 5;
constexpr double kRungLength = 5 * kMm;  // of the lines
constexpr double kRungPitch = 14 * kMm;  // from one width's lines to the next's
constexpr double kLadderGap = 3 * kMm;   // above the inch scale's labels
constexpr double kLadderHeight = kRungLength + kMm + kGlyphH;

void rung(Strokes& out, double x, double y, double width, double spread) {
    const double drawn = width - 2 * spread;
    if (drawn > 0) {
        for (int k = 0; k < kRungLines; ++k) {
            const double at = width / 2 + 2 * width * k;
            line(out, x + at, y, x + at, y + kRungLength, drawn);  // upright
            line(out, x + 4 * kMm, y + at, x + 4 * kMm + kRungLength, y + at, drawn);  // across
        }
    }
    const std::string text = std::string("0.") + std::to_string(static_cast<int>(std::lround(width / 100)));
    label(out, text, x, y + kRungLength + kMm);
}

void ladder(Strokes& out, double x0, double y, double spread) {
    for (std::size_t k = 0; k < kRungs.size(); ++k) rung(out, x0 + kRungPitch * static_cast<double>(k), y, kRungs[k], spread);
    label(out, "mm", x0 + kRungPitch * static_cast<double>(kRungs.size()), y + kRungLength + kMm);
}

// Where the scales go, in plot units: the two across above the board (above the one up
// its right side too where they would meet), the one up beside its right edge.
struct Place {
    double x0, y0;  // where the scales start
    double across;  // the millimetre scale's baseline; the inch scale's is kSecond above
    double up;      // the upright scale's baseline
};

constexpr double kAcrossLength = 4 * kInch + 5 * kMm;  // the longer scale and its unit
constexpr double kUpHeight = 100 * kMm + 2 * kGlyphH;  // the upright scale and its unit
constexpr double kAcrossHeight = kSecond + 7 * kMm;    // both scales across and their labels
constexpr double kLadderBase = kAcrossHeight + kLadderGap;  // from the millimetre scale's baseline

Place place(const drawing::Box& board) {
    // A millimetre in from the board's corner, which may reach a little past the page's
    // printable area, so that the scales' zero ticks are printed.
    Place p{board.x0 / drawing::kPointsPerUnit + kMm, board.y0 / drawing::kPointsPerUnit + kMm, 0, board.x1 / drawing::kPointsPerUnit + kGap};
    double top = board.y1 / drawing::kPointsPerUnit;
    if (p.up < p.x0 + kAcrossLength) top = std::max(top, p.y0 + kUpHeight);
    p.across = top + kGap;
    return p;
}

}  // namespace

Strokes rulerstrokes(const drawing::Box& board, double spread) {
    const Place p = place(board);
    Strokes out;
    across(out, p.x0, p.across, 100, kMm, 10, "mm");
    across(out, p.x0, p.across + kSecond, 40, kInch / 10, 1, "in");
    up(out, p.up, p.y0);
    ladder(out, p.x0, p.across + kLadderBase, spread);
    return out;
}

drawing::Box rulerbox(const drawing::Box& board) {
    const Place p = place(board);
    const double right = std::max(p.x0 + kAcrossLength, p.up + 5 * kMm + textwidth("100")) + kWidth;
    const double top = std::max(p.across + kLadderBase + kLadderHeight, p.y0 + kUpHeight) + kWidth;
    return {board.x0, board.y0, right * drawing::kPointsPerUnit, top * drawing::kPointsPerUnit};
}

drawing::Box rulerspan(const drawing::Box& board) {
    const Strokes strokes = rulerstrokes(board, 0);
    drawing::Box b{strokes[0].v[0], strokes[0].v[1], strokes[0].v[0], strokes[0].v[1]};
    for (const drawing::Shape& s : strokes) {
        b = drawing::united(b, {std::min(s.v[0], s.v[2]), std::min(s.v[1], s.v[3]), std::max(s.v[0], s.v[2]),
                                std::max(s.v[1], s.v[3])});
    }
    const double k = drawing::kPointsPerUnit;
    return {b.x0 * k, b.y0 * k, b.x1 * k, b.y1 * k};
}

}  // namespace varnok
