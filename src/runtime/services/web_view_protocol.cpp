/*
 * Turns WebMessage values into single lines of text and back, for both directions of the protocol.
 * One table of command names and word counts serves both ways: formatWebMessage finds the name by
 * kind, while parseWebMessage finds the row by name, checks the number of words against it and
 * then reads them by kind. Free text passes through escapeWebWord on the way out and
 * unescapeWebWord on the way in, so cutting a line at its spaces gives back the same words.
 * Nothing is kept between calls.
 */
#include "runtime/services/web_view_protocol.h"

#include <array>
#include <charconv>
#include <vector>

namespace rt {

namespace {

using Kind = WebMessage::Kind;

struct CommandName {
    Kind kind;
    std::string_view name;
    // The words after the command.
    std::size_t words;
};

// A new kind needs a row here and, if it has words, a case in both switches below. The count must
// match what formatWebMessage writes: the parser refuses any other number and relies on that check
// when it indexes words.
constexpr std::array<CommandName, 18> commands{{
    {Kind::Load, "load", 1},
    {Kind::Back, "back", 0},
    {Kind::Forward, "forward", 0},
    {Kind::Stop, "stop", 0},
    {Kind::Place, "place", 4},
    {Kind::Show, "show", 0},
    {Kind::Hide, "hide", 0},
    {Kind::Close, "close", 0},
    {Kind::Allow, "allow", 1},
    {Kind::Cancel, "cancel", 1},
    {Kind::Ping, "ping", 0},
    {Kind::Ready, "ready", 0},
    {Kind::Navigating, "navigating", 2},
    {Kind::Address, "address", 1},
    {Kind::Loaded, "loaded", 1},
    {Kind::Error, "error", 2},
    {Kind::History, "history", 2},
    {Kind::Pong, "pong", 0},
}};

// Each kind has a row, so the last return only gives the function a value on every path.
const CommandName& commandOf(Kind kind) {
    for (const auto& c : commands)
        if (c.kind == kind) return c;
    return commands.front();
}

// The unsigned parameter matters: bytes from 0x80 up, as in UTF-8 text, pass unescaped, where a
// signed char would make them negative and so below 0x20. '%' is escaped too, or a literal "%20"
// in an address would come back as a space.
bool mustEscape(unsigned char c) { return c == '%' || c <= 0x20 || c == 0x7f; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The whole word must be the number. from_chars stops at the first character that does not fit, so
// "12x" leaves end short and fails, as does a value too large for T. A '-' is accepted only for a
// signed T, so an id of "-1" is refused.
template <typename T>
bool parseNumber(std::string_view word, T& out) {
    if (word.empty()) return false;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size();
}

std::optional<WebMessage> fail(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return std::nullopt;
}

}  // namespace

std::string escapeWebWord(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (mustEscape(c)) {
            out += '%';
            // The high half goes first: a space is 0x20, so the digits are 2 and 0 and the result
            // is "%20".
            out += hex[c >> 4];
            out += hex[c & 0xf];
        } else {
            out += ch;
        }
    }
    return out;
}

std::optional<std::string> unescapeWebWord(std::string_view word) {
    std::string out;
    out.reserve(word.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            out += word[i];
            continue;
        }
        // Both digits must lie inside the word. In "a%4" i is 1 and i + 2 equals the size, 3, so
        // it is refused; in "%41" index 2 is still inside.
        if (i + 2 >= word.size()) return std::nullopt;
        int hi = hexValue(word[i + 1]), lo = hexValue(word[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

std::string formatWebMessage(const WebMessage& m) {
    std::string line(commandOf(m.kind).name);
    auto word = [&line](std::string_view w) {
        line += ' ';
        line += w;
    };
    switch (m.kind) {
        case Kind::Load:
        case Kind::Address:
        case Kind::Loaded:
            word(escapeWebWord(m.address));
            break;
        case Kind::Navigating:
            word(std::to_string(m.id));
            word(escapeWebWord(m.address));
            break;
        case Kind::Error:
            word(escapeWebWord(m.address));
            word(escapeWebWord(m.why));
            break;
        case Kind::Allow:
        case Kind::Cancel:
            word(std::to_string(m.id));
            break;
        case Kind::Place:
            for (int v : {m.x, m.y, m.width, m.height}) word(std::to_string(v));
            break;
        case Kind::History:
            word(m.canGoBack ? "1" : "0");
            word(m.canGoForward ? "1" : "0");
            break;
        // The remaining kinds carry no words, so the bare name is the whole line.
        default:
            break;
    }
    return line;
}

std::optional<WebMessage> parseWebMessage(std::string_view line, std::string* why) {
    std::vector<std::string_view> words;
    for (std::size_t start = 0;;) {
        std::size_t space = line.find(' ', start);
        // Every space ends a word, so "error  x" gives "error", an empty address and "x". An empty
        // line still gives one empty word, which is why words[0] can be read below.
        words.push_back(line.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    const CommandName* command = nullptr;
    for (const auto& c : commands)
        if (c.name == words[0]) command = &c;
    // The name is escaped because it comes from an unrecognised line and may hold control
    // characters that would garble the reason.
    if (!command) return fail(why, "unknown command \"" + escapeWebWord(words[0]) + "\"");
    if (words.size() - 1 != command->words)
        return fail(why, std::string(command->name) + " takes " + std::to_string(command->words) + " words");

    WebMessage m;
    m.kind = command->kind;
    auto text = [&](std::string_view w, std::string& out) {
        auto plain = unescapeWebWord(w);
        if (!plain) return false;
        out = std::move(*plain);
        return true;
    };
    bool ok = true;
    switch (m.kind) {
        case Kind::Load:
        case Kind::Address:
        case Kind::Loaded:
            ok = text(words[1], m.address);
            break;
        case Kind::Navigating:
            ok = parseNumber(words[1], m.id) && text(words[2], m.address);
            break;
        case Kind::Error:
            ok = text(words[1], m.address) && text(words[2], m.why);
            break;
        case Kind::Allow:
        case Kind::Cancel:
            ok = parseNumber(words[1], m.id);
            break;
        case Kind::Place:
            // The position may be negative, the size may not.
            ok = parseNumber(words[1], m.x) && parseNumber(words[2], m.y) && parseNumber(words[3], m.width) &&
                 parseNumber(words[4], m.height) && m.width >= 0 && m.height >= 0;
            break;
        case Kind::History:
            // Anything but "0" or "1" is refused rather than read as false.
            for (int i : {1, 2}) ok = ok && (words[i] == "0" || words[i] == "1");
            if (ok) {
                m.canGoBack = words[1] == "1";
                m.canGoForward = words[2] == "1";
            }
            break;
        default:
            break;
    }
    if (!ok) return fail(why, "a bad word in \"" + std::string(command->name) + "\"");
    return m;
}

}  // namespace rt
