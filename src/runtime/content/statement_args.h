#pragma once
// Reads the parts of one statement: the keyword, positional values in order, bare-word flags
// after them and key=value attributes in any order. Every problem becomes a fault with the
// statement's line, symbol and frame; finish() reports what was written but never read, so a
// misspelt attribute is a fault, not silently ignored.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/content/faults.h"
#include "runtime/content/statement_reader.h"
#include "runtime/display/shape.h"

namespace rt::content {

class StatementArgs {
public:
    StatementArgs(const Statement& s, std::size_t positionals, Faults& faults, std::string_view symbol);

    const std::string& keyword() const { return s_.tokens.front().value; }
    int line() const { return s_.line; }
    void setSymbol(std::string_view symbol) { symbol_ = std::string(symbol); }
    void setFrame(int frame) { frame_ = frame; }
    int frame() const { return frame_; }
    void fault(std::string_view message);
    bool failed() const { return failed_; }

    // Positional values; a missing or unreadable one is a fault (`what` names it).
    std::size_t positionalCount() const { return positional_.size(); }
    const Token* pos(std::size_t i, std::string_view what);
    std::optional<std::string> posName(std::size_t i, std::string_view what);
    std::optional<double> posNumber(std::size_t i, std::string_view what);
    std::optional<int> posWhole(std::size_t i, std::string_view what);
    std::optional<Color> posColor(std::size_t i, std::string_view what);

    // A flag written as a bare word ("tween") or as key=yes/no.
    bool flag(std::string_view name, bool byDefault = false);

    // Attributes: nothing when absent; a fault (and nothing) when unreadable.
    const Token* attr(std::string_view key);
    std::optional<std::string> text(std::string_view key);
    std::optional<std::string> name(std::string_view key);
    std::optional<double> number(std::string_view key);
    std::optional<int> whole(std::string_view key);
    std::optional<bool> boolean(std::string_view key);
    std::optional<Color> color(std::string_view key);
    std::optional<Point> point(std::string_view key);
    std::optional<std::pair<int, int>> frameRange(std::string_view key);
    // One of the given words; their index.
    std::optional<std::size_t> choice(std::string_view key, std::initializer_list<std::string_view> words);

    // Faults for every token that was not read.
    void finish();

private:
    const Statement& s_;
    Faults& faults_;
    std::string symbol_;
    int frame_ = 0;
    bool failed_ = false;
    std::vector<std::size_t> positional_;  // token indices
    std::vector<bool> used_;
};

}  // namespace rt::content
