/*
 * Hands out the tokens of one statement as typed values and reports what is wrong with them. The
 * constructor picks out the positional tokens; callers then read positions, attributes and flags,
 * and the tokens they read are marked in used_. finish() must come last, since it reports unmarked
 * tokens as mistakes. Faults go to the shared list with the statement's line and also set failed_.
 */
#include "runtime/content/statement_args.h"

#include <algorithm>

#include "runtime/content/values.h"

namespace rt::content {

StatementArgs::StatementArgs(const Statement& s, std::size_t positionals, Faults& faults, std::string_view symbol)
    : s_(s), faults_(faults), symbol_(symbol), used_(s.tokens.size(), false) {
    // Writes to token 0, so the statement must have at least one token.
    used_[0] = true;  // the keyword
    // Keyed tokens may stand between positionals. Once the wanted number is found, later bare
    // tokens are left for flag(), or for finish() to report.
    for (std::size_t i = 1; i < s.tokens.size() && positional_.size() < positionals; ++i)
        if (!s.tokens[i].keyed) positional_.push_back(i);
}

void StatementArgs::fault(std::string_view message) {
    failed_ = true;
    faults_.add(s_.line, symbol_, frame_, message);
}

const Token* StatementArgs::pos(std::size_t i, std::string_view what) {
    if (i >= positional_.size()) {
        fault(keyword() + " needs " + std::string(what));
        return nullptr;
    }
    // Marked before the value is checked, so a bad value gives one fault and is not reported again
    // by finish().
    used_[positional_[i]] = true;
    return &s_.tokens[positional_[i]];
}

std::optional<std::string> StatementArgs::posName(std::size_t i, std::string_view what) {
    const Token* t = pos(i, what);
    if (!t) return std::nullopt;
    if (!isName(t->value)) {
        fault(quoted(t->value) + " is not a valid name (letters, digits, _ - and .)");
        return std::nullopt;
    }
    return t->value;
}

std::optional<double> StatementArgs::posNumber(std::size_t i, std::string_view what) {
    const Token* t = pos(i, what);
    if (!t) return std::nullopt;
    auto v = parseNumber(t->value);
    if (!v) fault(std::string(what) + ": " + quoted(t->value) + " is not a number");
    return v;
}

std::optional<int> StatementArgs::posWhole(std::size_t i, std::string_view what) {
    const Token* t = pos(i, what);
    if (!t) return std::nullopt;
    auto v = parseWholeNumber(t->value);
    if (!v) fault(std::string(what) + ": " + quoted(t->value) + " is not a whole number up to 1000000");
    return v;
}

std::optional<Color> StatementArgs::posColor(std::size_t i, std::string_view what) {
    const Token* t = pos(i, what);
    if (!t) return std::nullopt;
    auto v = parseColor(t->value);
    if (!v) fault(std::string(what) + ": " + quoted(t->value) + " is not a colour (#rrggbb or #rrggbbaa)");
    return v;
}

bool StatementArgs::flag(std::string_view name, bool byDefault) {
    for (std::size_t i = 1; i < s_.tokens.size(); ++i) {
        const Token& t = s_.tokens[i];
        if (used_[i] || t.quoted || t.keyed || t.value != name) continue;
        // A positional value may equal the flag's name and not have been read yet; it must not be
        // taken as the flag.
        if (std::find(positional_.begin(), positional_.end(), i) != positional_.end()) continue;
        used_[i] = true;
        return true;
    }
    // The keyed form comes second, so a bare word wins; a bad value there records a fault and
    // gives the default.
    if (auto b = boolean(name)) return *b;
    return byDefault;
}

const Token* StatementArgs::attr(std::string_view key) {
    for (std::size_t i = 1; i < s_.tokens.size(); ++i) {
        // A token is handed out once, so read a key with one call: a second call would take a
        // repeated attribute and keep finish() from reporting it.
        if (s_.tokens[i].keyed && s_.tokens[i].key == key && !used_[i]) {
            used_[i] = true;
            return &s_.tokens[i];
        }
    }
    return nullptr;
}

std::optional<std::string> StatementArgs::text(std::string_view key) {
    const Token* t = attr(key);
    if (!t) return std::nullopt;
    return t->value;
}

std::optional<std::string> StatementArgs::name(std::string_view key) {
    const Token* t = attr(key);
    if (!t) return std::nullopt;
    if (!isName(t->value)) {
        fault(std::string(key) + ": " + quoted(t->value) + " is not a valid name (letters, digits, _ - and .)");
        return std::nullopt;
    }
    return t->value;
}

namespace {
// The parser's own optional is the return type, so nullopt stands both for an absent key, without
// a fault, and for a bad value, with one.
template <class Parse>
auto typed(StatementArgs& a, std::string_view key, Parse parse, std::string_view expected) -> decltype(parse("")) {
    const Token* t = a.attr(key);
    if (!t) return std::nullopt;
    auto v = parse(t->value);
    if (!v) a.fault(std::string(key) + ": " + quoted(t->value) + " is not " + std::string(expected));
    return v;
}
}  // namespace

std::optional<double> StatementArgs::number(std::string_view key) { return typed(*this, key, parseNumber, "a number"); }
std::optional<int> StatementArgs::whole(std::string_view key) {
    return typed(*this, key, parseWholeNumber, "a whole number up to 1000000");
}
std::optional<bool> StatementArgs::boolean(std::string_view key) {
    return typed(*this, key, parseBool, "yes or no (also true/false, on/off)");
}
std::optional<Color> StatementArgs::color(std::string_view key) {
    return typed(*this, key, parseColor, "a colour (#rrggbb or #rrggbbaa)");
}
std::optional<Point> StatementArgs::point(std::string_view key) { return typed(*this, key, parsePoint, "a point x,y"); }
std::optional<std::pair<int, int>> StatementArgs::frameRange(std::string_view key) {
    return typed(*this, key, parseFrameRange, "a frame or a range of frames (5 or 5-12)");
}

std::optional<std::size_t> StatementArgs::choice(std::string_view key, std::initializer_list<std::string_view> words) {
    const Token* t = attr(key);
    if (!t) return std::nullopt;
    std::size_t i = 0;
    std::string list;
    for (auto w : words) {
        // Returns the word's index: with the words "left" and "right", the value "right" gives 1.
        // The list is complete when the fault is raised, as no word has matched by then.
        if (t->value == w) return i;
        list += (i ? ", " : "") + std::string(w);
        ++i;
    }
    fault(std::string(key) + ": " + quoted(t->value) + " is not one of " + list);
    return std::nullopt;
}

void StatementArgs::finish() {
    for (std::size_t i = 1; i < s_.tokens.size(); ++i) {
        if (used_[i]) continue;
        const Token& t = s_.tokens[i];
        bool twice = false;
        // Earlier tokens count whether used or not. When a known key is repeated, attr() took the
        // first and the second is caught here; an unknown key gives "no attribute" first and
        // "given twice" for its repeat.
        for (std::size_t j = 1; j < i && t.keyed && !twice; ++j)
            twice = s_.tokens[j].keyed && s_.tokens[j].key == t.key;
        if (twice) fault(quoted(t.key) + " is given twice");
        else if (t.keyed) fault(keyword() + " has no attribute " + quoted(t.key));
        else fault(keyword() + ": unexpected " + quoted(t.value));
    }
}

}  // namespace rt::content
