// The first plot's prolog held to EAGLE's before a PDF is made of it: the PDF is a second
// drawing of the plot, right only where the plot's operators draw as EAGLE's do. So the
// prolog must be, token for token, the start, the drawing operators, the page set-up and
// the first page in the forms of EAGLE's plots and the project's examples, only the
// numbers of the page set-up free, and they must give the PDF a page; anything else,
// however small, is departed from. The PDF draws the operators the prolog defines.
#include <algorithm>
#include <string>
#include <vector>

#include "checks/checks.h"
#include "checks/eagleforms.h"
#include "drawing/number.h"
#include "drawing/pstokens.h"
#include "sorting/prologframe.h"

namespace varnok {

namespace {

using Tokens = std::vector<std::string>;

// Far more than any of the forms holds (some 850): a prolog longer than this departs.
constexpr std::size_t kMaxTokens = 4096;

Tokens tokensof(std::string_view text) {
    Tokens tokens;
    drawing::PsTokens reader;
    reader.line(text, [&](std::string_view t) { tokens.emplace_back(t); });
    return tokens;
}

bool isnumber(const std::string& t) {
    std::size_t i = 0;
    double v = 0;
    return drawing::readnumber(t, i, v, {.minus = true, .plus = true, .exponent = true}) && i == t.size();
}

// The prolog's tokens and how far they have been matched.
struct Cursor {
    const Tokens& tokens;
    std::size_t at = 0;
    bool end() const { return at >= tokens.size(); }
    const std::string& next(std::size_t ahead = 0) const {
        static const std::string kNone;
        return at + ahead < tokens.size() ? tokens[at + ahead] : kNone;
    }
    // The form's tokens next, a "#" of it any number: true, and past them.
    bool take(const Tokens& form) {
        for (std::size_t k = 0; k < form.size(); ++k) {
            const std::string& t = next(k);
            if (t != form[k] && !(form[k] == "#" && isnumber(t))) return false;
        }
        at += form.size();
        return true;
    }
};

// A known definition of name next: "/name { body } def"; needs gets what it calls.
bool takedefinition(Cursor& c, std::string_view name, std::string& needs) {
    for (const KnownDefinition& known : kKnownDefinitions) {
        if (known.name != name) continue;
        Tokens form = tokensof(known.body);
        form.insert(form.begin(), {"/" + std::string(name), "{"});
        form.insert(form.end(), {"}", "def"});
        if (c.take(form)) {
            needs = known.needs;
            return true;
        }
    }
    return false;
}

// What a departure at the cursor is called: the name defined there, the first operator of
// a statement of numbers, the token itself; at the end, the token expected.
std::string departure(const Cursor& c, std::string_view expected) {
    if (c.end()) return std::string(expected.substr(expected.starts_with('/') ? 1 : 0));
    std::size_t k = 0;
    while (k < 8 && isnumber(c.next(k))) ++k;
    const std::string& t = isnumber(c.next(k)) || c.next(k).empty() ? c.next() : c.next(k);
    return t.size() > 1 && t[0] == '/' ? t.substr(1) : t;
}

// The drawing operators, each known and at most once, their letters into operators; what
// departs into departs.
void takeoperators(Cursor& c, std::string& operators, std::string& departs) {
    std::vector<std::string> defined, needed;
    while (!c.end() && c.next().size() > 1 && c.next()[0] == '/' && c.next(1) == "{") {
        const std::string name = c.next().substr(1);
        const auto* known = std::find(std::begin(kOperatorNames), std::end(kOperatorNames), name);
        std::string needs;
        if (known == std::end(kOperatorNames) || std::count(defined.begin(), defined.end(), name) > 0 ||
            !takedefinition(c, name, needs)) {
            departs = name;
            return;
        }
        defined.push_back(name);
        if (name.size() == 1) operators += name;
        if (!needs.empty()) needed.emplace_back(needs);
    }
    for (const std::string& name : needed) {
        if (std::count(defined.begin(), defined.end(), name) == 0) departs = name;
    }
}

// The items given, one after the other; what departs into departs.
template <std::size_t N>
bool takeitems(Cursor& c, const std::string_view (&items)[N], std::string& departs) {
    for (const std::string_view item : items) {
        if (c.take(tokensof(item))) continue;
        const bool named = item.starts_with('/');
        departs = named ? std::string(item.substr(1, item.find(' ') - 1)) : departure(c, item);
        return false;
    }
    return true;
}

// The page set-up, when it comes next, and the first page, which close the prolog as one
// of the forms does; true when the set-up came, what departs into departs.
bool takepage(Cursor& c, std::string& departs) {
    std::string none;
    const bool setup = c.next() == "/MinDrawX";
    if (setup) {
        if (!takeitems(c, kPageSetup, departs)) return setup;
        if (c.next() == "/AbortMessage" && !takedefinition(c, "AbortMessage", none)) {
            departs = "AbortMessage";
            return setup;
        }
        if (!takedefinition(c, "SelectPage", none)) {
            departs = departure(c, "SelectPage");
            return setup;
        }
        static const Tokens kPage = tokensof(kFirstPage);
        if (!c.end() && !c.take(kPage)) departs = departure(c, {});
    }
    if (departs.empty() && !c.end()) departs = departure(c, {});
    return setup;
}

// What the PDF's pages lack in a prolog of EAGLE's forms, as its frame reads the numbers:
// an EPS plot's %%BoundingBox, a PS plot's page set-up, extents that hold a drawing, a page
// of some width and height; empty when they lack nothing.
std::string pagelack(Kind kind, bool setup, const PlotFrame& frame) {
    if (kind == Kind::eps) return frame.boundingbox ? std::string() : "%%BoundingBox";
    const PageSetup& page = frame.page;
    if (!setup) return "SelectPage";
    if (!page.extents) return "MinDrawX";
    if (!page.pagewidth) return "PageWidth";
    if (!page.pageheight) return "PageHeight";
    return {};
}

}  // namespace

void EaglePrologCheck::line(std::string_view line) {
    reader_.line(line, [&](std::string_view t) {
        if (tokens_.size() <= kMaxTokens) tokens_.emplace_back(t);
    });
}

EagleForms EaglePrologCheck::verdict(Kind kind, const PlotFrame& frame) const {
    bool setup = false;
    EagleForms got = held(setup);
    if (got.departs.empty()) got.departs = pagelack(kind, setup, frame);
    return got;
}

EagleForms EaglePrologCheck::forms() const {
    bool setup = false;
    return held(setup);
}

// The prolog held to the forms; setup tells whether it gave the page set-up.
EagleForms EaglePrologCheck::held(bool& setup) const {
    EagleForms forms;
    Cursor c{tokens_};
    if (tokens_.size() > kMaxTokens) {
        c.at = kMaxTokens;
        forms.departs = departure(c, {});
    } else if (takeitems(c, kPrologStart, forms.departs)) {
        takeoperators(c, forms.operators, forms.departs);
        setup = forms.departs.empty() && takepage(c, forms.departs);
    }
    return forms;
}

}  // namespace varnok
