// Reading a plot's prolog for what the print aids and the PDF need: its PostScript's
// tokens, the definition of h, the drawing's extents and the page set-up as defined outside
// any procedure, and the header's %%Title, %%BoundingBox and %%HiResBoundingBox.
#include "sorting/prologframe.h"

#include <algorithm>
#include <array>
#include <vector>

#include "drawing/number.h"
#include "drawing/pstokens.h"

namespace varnok {

namespace {

constexpr std::size_t kMaxLine = 4096;    // a longer prolog line is read up to here
constexpr std::size_t kMaxTokens = 1024;  // of h's definition

// PostScript's decimal numbers: a sign, digits with a decimal point or none, an exponent.
constexpr drawing::NumberForm kPostScript{.minus = true, .plus = true, .exponent = true};

// A token that is a number as a whole.
std::optional<double> numberof(std::string_view t) {
    std::size_t i = 0;
    double v = 0;
    if (!drawing::readnumber(t, i, v, kPostScript) || i != t.size()) return std::nullopt;
    return v;
}

bool isnumber(std::string_view t) { return numberof(t).has_value(); }

bool isspace(char c) { return std::string_view(" \t\n\v\f\r").find(c) != std::string_view::npos; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// "%%BoundingBox: llx lly urx ury" (or another head), numbers; none for "(atend)" or
// anything else.
std::optional<Box> boundingbox(std::string_view line, std::string_view head) {
    if (!line.starts_with(head)) return std::nullopt;
    const std::string_view rest = line.substr(head.size());
    std::array<double, 4> v{};
    std::size_t i = 0;
    for (double& n : v) {
        while (i < rest.size() && isspace(rest[i])) ++i;
        if (!drawing::readnumber(rest, i, n, kPostScript)) return std::nullopt;
    }
    if (v[2] <= v[0] || v[3] <= v[1]) return std::nullopt;
    return Box{v[0], v[1], v[2], v[3]};
}

// h from its tokens: "/d exch def" for each argument (the last first), then somewhere
// "x U y U d 2 div U 0 360 arc", the disc it fills.
std::optional<HoleOperator> holeoperator(const std::vector<std::string>& t) {
    std::vector<std::string> names;  // the arguments, the last first
    std::size_t i = 0;
    while (i + 2 < t.size() && t[i].size() > 1 && t[i][0] == '/' && t[i + 1] == "exch" && t[i + 2] == "def") {
        names.push_back(t[i].substr(1));
        i += 3;
    }
    const auto argument = [&](const std::string& name) {
        const auto at = std::find(names.begin(), names.end(), name);
        return at == names.end() ? -1 : static_cast<int>(names.size() - 1 - (at - names.begin()));
    };
    for (std::size_t j = i; j + 11 <= t.size(); ++j) {
        const std::string& u = t[j + 1];
        const bool shape = t[j + 3] == u && t[j + 7] == u && t[j + 5] == "2" && t[j + 6] == "div" &&
                           t[j + 8] == "0" && t[j + 9] == "360" && t[j + 10] == "arc";
        if (!shape || argument(u) >= 0 || isnumber(u) || u[0] == '/' || drawing::ispsdelimiter(u[0])) continue;
        HoleOperator h{static_cast<int>(names.size()), argument(t[j]), argument(t[j + 2]), argument(t[j + 4]), u};
        if (h.x >= 0 && h.y >= 0 && h.d >= 0) return h;
    }
    return std::nullopt;
}

// The prolog's PostScript, a line at a time.
class Scan {
public:
    explicit Scan(PlotFrame& frame) : frame_(frame) {}

    void line(std::string_view s) {
        if (!titled_ && s.starts_with("%%Title:")) {
            titled_ = true;
            frame_.title = trimmed(s.substr(8));
        }
        if (!frame_.boundingbox && !boxseen_ && s.starts_with("%%BoundingBox:")) {
            boxseen_ = true;
            frame_.boundingbox = boundingbox(s, "%%BoundingBox:");
        }
        if (!frame_.hiresbox && !hiresseen_ && s.starts_with("%%HiResBoundingBox:")) {
            hiresseen_ = true;
            frame_.hiresbox = boundingbox(s, "%%HiResBoundingBox:");
        }
        tokens_.line(s, [this](std::string_view t) { token(std::string(t)); });
    }

private:
    void token(const std::string& t) {
        if (depth_ > 0) {
            depth_ += t == "{" ? 1 : t == "}" ? -1 : 0;
            if (depth_ == 0) {
                frame_.hole = holeoperator(body_);  // the last definition is the one in force
            } else if (body_.size() < kMaxTokens) {
                body_.push_back(t);
            }
            return;
        }
        if (named_ && t == "{") {
            depth_ = 1;
            body_.clear();
            named_ = false;
            return;
        }
        named_ = t == "/h";
        if (t == "{") {
            ++level_;
        } else if (t == "}") {
            level_ -= level_ > 0 ? 1 : 0;
        } else if (level_ == 0) {
            definition(t);
        }
    }

    // "/Name n def", "/Name n inch def", "/Name n EU def", and RotateDrawing's "a b ne"
    // (as EAGLE writes it), "a b eq", true or false, from the last tokens outside braces.
    void definition(const std::string& t) {
        std::copy(last_.begin() + 1, last_.end(), last_.begin());
        last_.back() = t;
        if (t != "def") return;
        const auto& w = last_;  // w[4] is "def"
        if (w[2] == "/RotateDrawing" && (w[3] == "true" || w[3] == "false")) {
            frame_.page.rotate = w[3] == "true";
        } else if (w[0] == "/RotateDrawing" && (w[3] == "ne" || w[3] == "eq")) {
            const auto a = numberof(w[1]), b = numberof(w[2]);
            if (a && b) frame_.page.rotate = (*a != *b) == (w[3] == "ne");
        } else if (const auto v = numberof(w[3])) {
            length(w[2], *v);
        } else if (const auto n = numberof(w[2]); n && (w[3] == "inch" || w[3] == "EU")) {
            length(w[1], *n * (w[3] == "inch" ? 72 : 0.072 / 254));
        }
    }

    void length(const std::string& name, double points) {
        PageSetup& p = frame_.page;
        constexpr std::array<std::string_view, 4> kExtents = {"/MinDrawX", "/MinDrawY", "/MaxDrawX", "/MaxDrawY"};
        for (std::size_t k = 0; k < kExtents.size(); ++k) {
            if (name != kExtents[k]) continue;
            drawn_[k] = points;
            valued_ |= 1u << k;
            if (valued_ == 0xF && drawn_[2] > drawn_[0] && drawn_[3] > drawn_[1]) {
                p.extents = Box{drawn_[0], drawn_[1], drawn_[2], drawn_[3]};
            }
        }
        if (name == "/LeftMargin") p.leftmargin = points;
        if (name == "/BotMargin") p.botmargin = points;
        if (name == "/PageWidth" && points > 0) p.pagewidth = points;
        if (name == "/PageHeight" && points > 0) p.pageheight = points;
    }

    PlotFrame& frame_;
    drawing::PsTokens tokens_;
    bool titled_ = false;
    bool boxseen_ = false;
    bool hiresseen_ = false;
    int level_ = 0;                       // of braces outside h's definition
    std::array<std::string, 5> last_;     // the last tokens outside braces
    std::array<double, 4> drawn_{};       // the extents' values, in points
    unsigned valued_ = 0;                 // which of them are set
    bool named_ = false;  // the token before was /h
    int depth_ = 0;       // of braces in h's definition
    std::vector<std::string> body_;
};

}  // namespace


bool eachprologline(TextReader& in, const Layout& layout, const PrologLine& take) {
    if (!in.seek(0)) return false;
    std::string line;
    std::string_view piece;
    while (in.tell() < layout.bodyoffset && in.next(kPrologLimit, piece)) {
        const bool ends = piece.ends_with('\n');
        if (ends) piece.remove_suffix(1);
        if (line.size() < kMaxLine) line.append(piece.substr(0, kMaxLine - line.size()));
        if (ends) {
            take(line);
            line.clear();
        }
    }
    if (!line.empty()) take(line);
    return !in.failed();
}

bool readframe(TextReader& in, const Layout& layout, PlotFrame& frame, const PrologLine& also) {
    frame = {};
    Scan scan(frame);
    return eachprologline(in, layout, [&](std::string_view line) {
        scan.line(line);
        if (also) also(line);
    });
}

}  // namespace varnok
