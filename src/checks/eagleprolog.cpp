// The first plot's prolog held to EAGLE's before a PDF is made of it: the PDF is a second
// drawing of the plot, right only where the plot's operators draw as EAGLE's do. So the
// prolog must be, token for token, the start, the drawing operators, the page set-up and
// the first page in the forms of EAGLE's plots and the project's examples, only the
// numbers of the page set-up free; anything else, however small, is departed from.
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

// The drawing operators, each known and at most once; what departs into departs.
void takeoperators(Cursor& c, std::string& departs) {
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
// of the forms does; what departs into departs.
void takepage(Cursor& c, std::string& departs) {
    std::string none;
    if (c.next() == "/MinDrawX") {
        if (!takeitems(c, kPageSetup, departs)) return;
        if (c.next() == "/AbortMessage" && !takedefinition(c, "AbortMessage", none)) {
            departs = "AbortMessage";
            return;
        }
        if (!takedefinition(c, "SelectPage", none)) {
            departs = departure(c, "SelectPage");
            return;
        }
        static const Tokens kPage = tokensof(kFirstPage);
        if (!c.end() && !c.take(kPage)) departs = departure(c, {});
    }
    if (departs.empty() && !c.end()) departs = departure(c, {});
}

}  // namespace

bool eagleprolog(TextReader& in, const Layout& layout, std::string& departs) {
    departs.clear();
    Tokens tokens;
    drawing::PsTokens reader;
    const bool read = eachprologline(in, layout, [&](std::string_view line) {
        reader.line(line, [&](std::string_view t) {
            if (tokens.size() <= kMaxTokens) tokens.emplace_back(t);
        });
    });
    if (!read) return false;
    Cursor c{tokens};
    if (tokens.size() > kMaxTokens) {
        c.at = kMaxTokens;
        departs = departure(c, {});
    } else if (takeitems(c, kPrologStart, departs)) {
        takeoperators(c, departs);
        if (departs.empty()) takepage(c, departs);
    }
    return true;
}

}  // namespace varnok
