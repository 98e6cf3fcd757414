/*
 * Turns library text into statements of tokens in a single forward pass over a view of the text,
 * which must outlive the reader. next() skips blanks and comments, gathers tokens until an
 * unescaped line end, and hands quoted parts to readQuoted(). The position and line counter are
 * shared by the helpers, so whoever steps over a line end must also count it. After a lexical
 * fault the rest of the line is dropped and reading can go on with the following one.
 */
#include "runtime/content/statement_reader.h"

namespace rt::content {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }
// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
// count as a control character.
bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n'; }

// Spells a byte as two hex digits so that it can be shown in a message: 0x1b has the halves 1 and
// 11 and gives \x1b.
std::string describe(char c) {
    static const char* hex = "0123456789abcdef";
    auto u = static_cast<unsigned char>(c);
    return std::string("\\x") + hex[u >> 4] + hex[u & 15];
}

}  // namespace

StatementReader::StatementReader(std::string_view text) : text_(text) {
    // A byte-order mark is allowed at the start of a file.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

// Expects pos_ on the backslash. A carriage return counts as a space, so files with CRLF line ends
// continue too.
bool StatementReader::atLineContinuation() const {
    // A backslash followed only by spaces up to the end of the line.
    std::size_t p = pos_ + 1;
    while (p < text_.size() && isSpace(text_[p])) ++p;
    return p >= text_.size() || text_[p] == '\n';
}

void StatementReader::skipToEndOfLine() {
    while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
}

// Appends to `out` and, on success, leaves pos_ just after the closing quote. On failure pos_
// stays where reading stopped, and next() skips on from there.
bool StatementReader::readQuoted(std::string& out, std::string& fault) {
    ++pos_;  // the opening quote
    while (pos_ < text_.size()) {
        char c = text_[pos_];
        if (c == '"') {
            ++pos_;
            return true;
        }
        // The line end is left unread, so that next() counts it on its following call.
        if (c == '\n') break;
        if (c == '\\') {
            if (pos_ + 1 >= text_.size()) break;
            char e = text_[pos_ + 1];
            pos_ += 2;
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                // In a CRLF file the backslash is followed by the carriage return; the line feed
                // after it belongs to the same line end and is swallowed, so the line counts once.
                case '\r':
                    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
                    ++line_;  // the string goes on at the start of the next line
                    break;
                case '\n':
                    ++line_;
                    break;
                default:
                    fault = std::string("unknown escape \"\\") + (isControl(e) ? describe(e) : std::string(1, e)) +
                            "\" in a string (known: \\\" \\\\ \\n \\t)";
                    return false;
            }
            continue;
        }
        if (isControl(c)) {
            fault = "control character " + describe(c) + " in a string";
            return false;
        }
        out += c;
        ++pos_;
    }
    fault = "the string has no closing quote";
    return false;
}

// A fault also returns true, so callers must look at `fault` before using the tokens.
bool StatementReader::next(Statement& out, std::string& fault) {
    out.tokens.clear();
    fault.clear();
    auto fail = [&](std::string message) {
        fault = std::move(message);
        // Stops in front of the line end, so the next call starts there with no tokens and merely
        // counts the line.
        skipToEndOfLine();
        return true;
    };
    while (pos_ < text_.size()) {
        char c = text_[pos_];
        if (isSpace(c)) {
            ++pos_;
            continue;
        }
        if (c == '\n') {
            ++pos_;
            ++line_;
            // Blank and comment-only lines have no tokens and are passed over instead of ending a
            // statement.
            if (!out.tokens.empty()) return true;
            continue;
        }
        if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
            skipToEndOfLine();
            continue;
        }
        if (c == '\\' && atLineContinuation()) {
            skipToEndOfLine();
            if (pos_ < text_.size()) {
                ++pos_;
                ++line_;
            }
            continue;
        }
        if (out.tokens.empty()) out.line = line_;
        if (isControl(c)) return fail("control character " + describe(c));

        Token t;
        if (c == '"') {
            t.quoted = true;
            if (!readQuoted(t.value, fault)) return fail(fault);
        } else {
            std::size_t start = pos_;
            while (pos_ < text_.size()) {
                char w = text_[pos_];
                if (isSpace(w) || w == '\n' || w == '"' || isControl(w)) break;
                // Two slashes end even an unquoted value: a=x//y reads as a=x. A value containing
                // them must be quoted; a single slash stays in the word.
                if (w == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') break;
                ++pos_;
            }
            std::string_view word = text_.substr(start, pos_ - start);
            std::size_t eq = word.find('=');
            if (eq == 0) return fail(std::string(1, '"').append(word).append("\": a value needs a name before '='"));
            if (eq != std::string_view::npos) {
                t.keyed = true;
                t.key = std::string(word.substr(0, eq));
                t.value = std::string(word.substr(eq + 1));
                // For key="a b" the word stops at the quote and is just key=, so the string that
                // follows becomes the value. A bare key= keeps an empty, unquoted value.
                if (t.value.empty() && pos_ < text_.size() && text_[pos_] == '"') {
                    t.quoted = true;
                    if (!readQuoted(t.value, fault)) return fail(fault);
                }
            } else {
                t.value = std::string(word);
            }
            // Catches ab"c" and key=ab"c". A quote right after a finished string, as in "a""b",
            // falls to the check below.
            if (pos_ < text_.size() && text_[pos_] == '"' && !t.quoted)
                return fail("a quote inside the word \"" + std::string(word) + "\"");
        }
        // A token ends at a space, the end of the line or a comment.
        if (pos_ < text_.size()) {
            char n = text_[pos_];
            bool comment = n == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/';
            if (!isSpace(n) && n != '\n' && !comment) {
                if (isControl(n)) return fail("control character " + describe(n));
                return fail("a string must be followed by a space");
            }
        }
        out.tokens.push_back(std::move(t));
    }
    // The last statement may end without a line feed.
    return !out.tokens.empty();
}

}  // namespace rt::content
