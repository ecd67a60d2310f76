// Telling EAGLE's definitions from others by their tokens.
#include "drawing/forms.h"

#include <algorithm>
#include <cstdlib>

namespace varnok::drawing {

namespace {

// Beyond this many tokens a definition is not one of EAGLE's.
constexpr std::size_t kMaxTokens = 4096;

// A definition's fingerprint: the names it binds from the stack (the last argument
// first, "/lw exch def ..."), and the drawing operators its body uses, sorted, rectfill
// taken as the path and fill it stands for. Two definitions of one fingerprint take the
// same arguments and draw the same kind of object.
struct Known {
    std::string_view name;
    std::string_view binds;
    std::string_view draws;
};

// EAGLE's operators, and the square in the form of the project's examples (EAGLE's
// plots draw none).
constexpr Known kEagle[] = {
    {"l", "lw y2 x2 y1 x1", "lineto moveto setlinewidth stroke"},
    {"a", "lc ae as lw rd y x", "arc setlinecap setlinejoin setlinewidth stroke"},
    {"b", "an y2 x2 y1 x1", "closepath fill lineto moveto rotate translate"},
    {"c", "lw rd y x", "arc setlinewidth stroke"},
    {"s", "d y x", "closepath fill lineto moveto"},
    {"o", "an dy dx y x", "closepath fill lineto moveto rotate translate"},
    {"p", "d y x", "arc fill"},
    {"h", "d y x", "arc currentgray fill setgray"},
};

// EAGLE's unit, token for token.
constexpr std::string_view kUnit = "254 div 0.072 mul";

constexpr std::string_view kDrawing[] = {"moveto",     "lineto",      "rlineto",      "curveto", "arc",
                                         "arcn",       "closepath",   "fill",         "eofill",  "stroke",
                                         "translate",  "rotate",      "scale",        "clip",    "currentgray",
                                         "setgray",    "setlinecap",  "setlinejoin",  "setlinewidth"};

template <std::size_t N>
int indexof(const std::array<std::string_view, N>& names, std::string_view name) {
    const auto at = std::find(names.begin(), names.end(), name);
    return at == names.end() ? -1 : static_cast<int>(at - names.begin());
}

}  // namespace

void PrologReader::line(std::string_view s) {
    tokens_.line(s, [this](std::string_view t) { token(t); });
}

void PrologReader::token(std::string_view t) {
    if (depth_ > 0) {
        depth_ += t == "{" ? 1 : t == "}" ? -1 : 0;
        if (depth_ == 0) {
            closed_ = true;
        } else if (body_.size() <= kMaxTokens) {
            body_.emplace_back(t);
        }
        return;
    }
    if (closed_) {
        closed_ = false;
        if (t == "def") defined(name_);
    }
    if (t == "{") {
        name_ = last_.size() > 1 && last_[0] == '/' ? last_.substr(1) : std::string();
        body_.clear();
        depth_ = 1;
        return;
    }
    last_ = t;
}

void PrologReader::defined(const std::string& name) {
    const int k = indexof(kFormNames, name);
    if (k < 0) return;
    Form form = Form::other;
    if (body_.size() > kMaxTokens) {
        forms_[static_cast<std::size_t>(k)] = form;
        return;
    }
    std::string binds, all;
    std::size_t i = 0;
    for (; i + 2 < body_.size() && body_[i].size() > 1 && body_[i][0] == '/' && body_[i + 1] == "exch" &&
           body_[i + 2] == "def";
         i += 3) {
        binds += (binds.empty() ? "" : " ") + body_[i].substr(1);
    }
    std::vector<std::string_view> draws;
    for (std::size_t j = 0; j < body_.size(); ++j) {
        const std::string& t = body_[j];
        if (!all.empty()) all += ' ';
        all += t;
        if (j < i) continue;
        if (t == "rectfill") {
            for (const std::string_view d : {"moveto", "lineto", "closepath", "fill"}) draws.push_back(d);
        } else if (std::find(std::begin(kDrawing), std::end(kDrawing), t) != std::end(kDrawing)) {
            draws.push_back(t);
        }
    }
    std::sort(draws.begin(), draws.end());
    draws.erase(std::unique(draws.begin(), draws.end()), draws.end());
    std::string drawn;
    for (const std::string_view d : draws) {
        if (!drawn.empty()) drawn += ' ';
        drawn += d;
    }
    if (name == "EU") {
        form = all == kUnit ? Form::eagle : Form::other;
    } else if (name == "SelectPage") {
        // Clipped to the printable area and moved to the page's part of the drawing.
        const bool page = binds == "Column Row" && drawn.find("clip") != std::string::npos &&
                          drawn.find("translate") != std::string::npos;
        form = page ? Form::eagle : Form::other;
    } else {
        for (const Known& known : kEagle) {
            if (known.name == name && known.binds == binds && known.draws == drawn) form = Form::eagle;
        }
    }
    forms_[static_cast<std::size_t>(k)] = form;
}

Form PrologReader::form(std::string_view name) const {
    const int k = indexof(kFormNames, name);
    return k < 0 ? Form::absent : forms_[static_cast<std::size_t>(k)];
}

}  // namespace varnok::drawing
