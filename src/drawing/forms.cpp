// Telling EAGLE's definitions from others by their tokens.
#include "drawing/forms.h"

#include <algorithm>
#include <cstdlib>

namespace varnok::drawing {

namespace {

// Beyond this many tokens a definition is not one of EAGLE's.
constexpr std::size_t kMaxTokens = 4096;

struct Known {
    std::string_view name;
    std::string_view body;  // the tokens between the braces, single blanks between them
};

// EAGLE's definitions, and the square of the project's examples (EAGLE's plots draw none).
constexpr Known kEagle[] = {
    {"EU",
     "254 div 0.072 mul"},
    {"l",
     "/lw exch def /y2 exch def /x2 exch def /y1 exch def /x1 exch def newpath x1 EU y1 EU "
     "moveto x2 EU y2 EU lineto lw EU setlinewidth stroke"},
    {"h",
     "/d exch def /y exch def /x exch def d 0 gt { newpath x EU y EU d 2 div EU 0 360 arc "
     "currentgray dup 1 exch sub setgray fill setgray } if"},
    {"b",
     "/an exch def /y2 exch def /x2 exch def /y1 exch def /x1 exch def /w2 x2 x1 sub 2 div EU "
     "def /h2 y2 y1 sub 2 div EU def gsave x1 x2 add 2 div EU y1 y2 add 2 div EU translate an "
     "rotate newpath w2 h2 moveto w2 neg h2 lineto w2 neg h2 neg lineto w2 h2 neg lineto "
     "closepath fill grestore"},
    {"c",
     "/lw exch def /rd exch def /y exch def /x exch def newpath lw EU setlinewidth x EU y EU "
     "rd EU 0 360 arc stroke"},
    {"a",
     "/lc exch def /ae exch def /as exch def /lw exch def /rd exch def /y exch def /x exch def "
     "lw rd 2 mul gt { /rd rd lw 2 div add 2 div def /lw rd 2 mul def } if currentlinecap "
     "currentlinejoin lc setlinecap 0 setlinejoin newpath lw EU setlinewidth x EU y EU rd EU "
     "as ae arc stroke setlinejoin setlinecap"},
    {"p",
     "/d exch def /y exch def /x exch def newpath x EU y EU d 2 div EU 0 360 arc fill"},
    {"edge",
     "0.20710678119 mul"},
    {"o",
     "/an exch def /dy exch def /dx exch def /y exch def /x exch def gsave x EU y EU translate "
     "an dx dy lt { 90 add /dx dy /dy dx def def } if rotate newpath 0 dx 2 div sub EU 0 dy "
     "edge add EU moveto 0 dx dy sub 2 div sub dy edge sub EU 0 dy 2 div add EU lineto 0 dx dy "
     "sub 2 div add dy edge add EU 0 dy 2 div add EU lineto 0 dx 2 div add EU 0 dy edge add EU "
     "lineto 0 dx 2 div add EU 0 dy edge sub EU lineto 0 dx dy sub 2 div add dy edge add EU 0 "
     "dy 2 div sub EU lineto 0 dx dy sub 2 div sub dy edge sub EU 0 dy 2 div sub EU lineto 0 "
     "dx 2 div sub EU 0 dy edge sub EU lineto closepath fill grestore"},
    {"SelectPage",
     "/Column exch def /Row exch def /DrawX MaxDrawX MinDrawX sub def /DrawY MaxDrawY MinDrawY "
     "sub def statusdict /setpage known statusdict /mediawidth known and statusdict "
     "/medialength known and statusdict /pagemargin known and { statusdict begin /MediaW "
     "mediawidth pagemargin sub def DrawX DrawY ge { DrawX MediaW le DrawY medialength le and "
     "{ MediaW DrawY 1 setpage MediaW DrawX sub 2 div 0 translate } { DrawY MediaW le DrawX "
     "medialength le and { MediaW DrawX 0 setpage 0 MediaW DrawY sub 2 div translate } { "
     "AbortMessage } ifelse } ifelse } { DrawY MediaW le DrawX medialength le and { MediaW "
     "DrawX 0 setpage 0 MediaW DrawY sub 2 div translate } { DrawX MediaW le DrawY medialength "
     "le and { MediaW DrawY 1 setpage MediaW DrawX sub 2 div 0 translate } { AbortMessage } "
     "ifelse } ifelse } ifelse end } { /Product product length string def /i 0 def product { "
     "dup 97 lt { 32 add } if Product exch i exch put /i i 1 add def } forall Product "
     "() search dup /IsGhostscript exch def { pop pop } if pop IsGhostscript not { "
     "statusdict /setpage known { statusdict begin RotateDrawing { LeftMargin PageHeight add "
     "BotMargin DrawY add } { BotMargin DrawY add LeftMargin DrawX add } ifelse 0 setpage end "
     "} if } if newpath LeftMargin BotMargin moveto 0 PageHeight rlineto PageWidth 0 rlineto 0 "
     "PageHeight neg rlineto closepath clip LeftMargin BotMargin translate RotateDrawing { 0 "
     "PageHeight translate -90 rotate PageHeight Column mul neg PageWidth Row mul neg "
     "translate } { PageWidth Column mul neg PageHeight Row mul neg translate } ifelse } "
     "ifelse MinDrawX neg MinDrawY neg translate 1 setlinecap 1 setlinejoin"},
    {"s",
     "/d exch def /y exch def /x exch def /e d 2 div EU def gsave x EU y EU translate newpath "
     "e neg e neg moveto e e neg lineto e e lineto e neg e lineto closepath fill grestore"},
};

bool isdelimiter(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == '\0' ||
           std::string_view("{}[]()%/").find(c) != std::string_view::npos;
}

template <std::size_t N>
int indexof(const std::array<std::string_view, N>& names, std::string_view name) {
    const auto at = std::find(names.begin(), names.end(), name);
    return at == names.end() ? -1 : static_cast<int>(at - names.begin());
}

std::optional<double> number(const std::string& t) {
    if (t.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size()) return std::nullopt;
    return v;
}

}  // namespace

void PrologReader::line(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (strings_ > 0) {
            // Only the string's nesting matters here; its content is kept as one token.
            if (c == '\\') {
                i += 2;
                continue;
            }
            strings_ += c == '(' ? 1 : c == ')' ? -1 : 0;
            ++i;
            if (strings_ == 0) token("()");
            continue;
        }
        if (c == '%') return;
        if (c == '(') {
            strings_ = 1;
            ++i;
            continue;
        }
        if (c == '{' || c == '}' || c == '[' || c == ']') {
            token(s.substr(i, 1));
            ++i;
            continue;
        }
        if (isdelimiter(c) && c != '/') {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < s.size() && !isdelimiter(s[end])) ++end;
        token(s.substr(i, end - i));
        i = end;
    }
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
        const std::string& before = last_.back();
        name_ = before.size() > 1 && before[0] == '/' ? before.substr(1) : std::string();
        body_.clear();
        depth_ = 1;
        return;
    }
    std::rotate(last_.begin(), last_.begin() + 1, last_.end());
    last_.back() = t;
    if (t != "def") return;
    // "/Name N EU def", "/Name N inch def", "/Name A B ne def"
    const auto setup = [&](std::size_t back) -> int {
        const std::string& n = last_[last_.size() - 1 - back];
        return n.size() > 1 && n[0] == '/' ? indexof(kSetupNames, std::string_view(n).substr(1)) : -1;
    };
    const auto back = [&](std::size_t k) -> const std::string& { return last_[last_.size() - 1 - k]; };
    const std::string& unit = back(1);
    if (const int k = setup(4); k >= 0 && unit == "ne") {
        const auto a = number(back(3)), b = number(back(2));
        values_[static_cast<std::size_t>(k)] = a && b ? std::optional<double>(*a != *b ? 1 : 0) : std::nullopt;
    } else if (const int j = setup(3); j >= 0) {
        const auto v = number(back(2));
        const bool known = v && (unit == "EU" || unit == "inch");
        values_[static_cast<std::size_t>(j)] =
            known ? std::optional<double>(*v * (unit == "inch" ? 72 : kPointsPerUnit)) : std::nullopt;
    }
}

void PrologReader::defined(const std::string& name) {
    const int k = indexof(kFormNames, name);
    if (k < 0) return;
    std::string body;
    for (const std::string& t : body_) {
        if (!body.empty()) body += ' ';
        body += t;
    }
    Form form = Form::other;
    for (const Known& known : kEagle) {
        if (known.name == name && known.body == body && body_.size() <= kMaxTokens) form = Form::eagle;
    }
    forms_[static_cast<std::size_t>(k)] = form;
}

Form PrologReader::form(std::string_view name) const {
    const int k = indexof(kFormNames, name);
    return k < 0 ? Form::absent : forms_[static_cast<std::size_t>(k)];
}

std::optional<double> PrologReader::value(std::string_view name) const {
    const int k = indexof(kSetupNames, name);
    return k < 0 ? std::nullopt : values_[static_cast<std::size_t>(k)];
}

}  // namespace varnok::drawing
