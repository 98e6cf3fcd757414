#pragma once
// Splits library text into statements: one a line, words separated by spaces, `key=value`
// pairs, quoted strings with \" \\ \n \t escapes, `//` comments to the end of the line, and a
// backslash at the end of a line to continue the statement on the next one.

#include <string>
#include <string_view>
#include <vector>

namespace rt::content {

struct Token {
    std::string key;      // the part before '=', empty for a plain word or string
    std::string value;    // the word, the string's text, or the part after '='
    bool quoted = false;  // the value was written as a quoted string
    bool keyed = false;   // written as key=value
};

struct Statement {
    int line = 0;  // the line it starts on, from 1
    std::vector<Token> tokens;
};

class StatementReader {
public:
    explicit StatementReader(std::string_view text);

    // The next statement with at least one token. False at the end of the text. A statement
    // with a lexical fault comes back with `fault` set (and whatever tokens came before it).
    bool next(Statement& out, std::string& fault);
    int line() const { return line_; }

private:
    bool readQuoted(std::string& out, std::string& fault);
    bool atLineContinuation() const;
    void skipToEndOfLine();

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

}  // namespace rt::content
