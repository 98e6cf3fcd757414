/*
 * Turns a map of typed values into checksummed text and back. encode() writes the header, the body
 * by recursion, then a check line computed over all bytes before it. decode() verifies that frame
 * first and only then gives the body to Parser, a recursive-descent reader that moves one position
 * forward through the text. encodeValue() and parseValue() mirror each other, so a tag added to
 * one needs its counterpart in the other.
 */
#include "runtime/services/record_format.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace rt::record_format {
namespace {

constexpr std::string_view kHeader = "storybook-record 1\n";
// Nested maps deeper than this are refused when reading, so a crafted file cannot exhaust
// the stack.
constexpr int kMaxDepth = 64;

// For a double, to_chars gives the shortest text that reads back as the same value, whatever the
// locale: 0.75 is written as "0.75". If the conversion fails, nothing is appended.
void appendNumber(std::string& out, auto number) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, number);
    out.append(buf, ec == std::errc() ? end : buf);
}

void appendText(std::string& out, std::string_view text) {
    out += 'S';
    appendNumber(out, text.size());
    out += ':';
    out += text;
}

void encodeValue(std::string& out, const Value& value, int indent);

void encodeMap(std::string& out, const Value::Map& map, int indent) {
    out += 'M';
    // The entry count goes before the brace because the parser reads exactly that many entries and
    // then demands the closing one.
    appendNumber(out, map.size());
    out += "{\n";
    for (const auto& [key, value] : map) {
        // The indentation is for human readers only; the parser skips it. Entries sit one space
        // deeper than the map's closing brace.
        out.append(static_cast<std::size_t>(indent + 1), ' ');
        appendText(out, key);
        out += ' ';
        encodeValue(out, value, indent + 1);
        out += '\n';
    }
    out.append(static_cast<std::size_t>(indent), ' ');
    out += '}';
}

void encodeValue(std::string& out, const Value& value, int indent) {
    switch (value.type()) {
        case Value::Type::Null:
            out += 'N';
            break;
        case Value::Type::Bool:
            out += *value.toBool() ? 'T' : 'F';
            break;
        case Value::Type::Number:
            out += 'D';
            appendNumber(out, *value.toNumber());
            // Numbers carry no length, so the semicolon is what tells the parser where they end.
            out += ';';
            break;
        case Value::Type::Integer:
            out += 'I';
            appendNumber(out, *value.toInteger());
            out += ';';
            break;
        case Value::Type::Unsigned:
            out += 'U';
            appendNumber(out, *value.toUnsigned());
            out += ';';
            break;
        case Value::Type::Text:
            appendText(out, *value.text());
            break;
        case Value::Type::Map:
            encodeMap(out, *value.map(), indent);
            break;
    }
}

// Holds a view, not a copy, so the bytes must outlive the parser. Position 0 is the first byte
// after the header.
class Parser {
public:
    explicit Parser(std::string_view body) : s_(body) {}

    Result<Value::Map> parseBody() {
        skipSpace();
        if (!expect('M')) return fail("the body is not a map");
        auto map = parseMapAfterTag(1);
        if (!map) return map;
        skipSpace();
        if (pos_ != s_.size()) return fail("unexpected bytes after the body");
        return map;
    }

private:
    // Adds the header's 19 bytes, so the reported offset counts from the start of the file:
    // position 0 is shown as byte 19.
    Result<Value::Map> fail(std::string what) const {
        return Result<Value::Map>::failure(what + " (at byte " + std::to_string(pos_ + kHeader.size()) + ")");
    }

    void skipSpace() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\t')) ++pos_;
    }
    bool expect(char c) {
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    template <class T>
    bool parseNumber(T& out, char terminator) {
        // The number must fill the whole span up to the terminator: "12x;" and an empty span are
        // both refused. On failure the position stays where it was, which the error offset in
        // parseValue() relies on.
        auto end = s_.find(terminator, pos_);
        if (end == std::string_view::npos || end == pos_) return false;
        const char* first = s_.data() + pos_;
        const char* last = s_.data() + end;
        auto [ptr, ec] = std::from_chars(first, last, out);
        if (ec != std::errc() || ptr != last) return false;
        pos_ = end + 1;
        return true;
    }

    bool parseText(std::string& out) {
        std::size_t length = 0;
        if (!parseNumber(length, ':')) return false;
        // Compared with the bytes that remain; adding a huge length to the position could wrap
        // around and pass.
        if (length > s_.size() - pos_) return false;
        out.assign(s_.substr(pos_, length));
        pos_ += length;
        return true;
    }

    Result<Value::Map> parseMapAfterTag(int depth) {
        // The body itself is depth 1, so 64 levels are read and the 65th is refused.
        if (depth > kMaxDepth) return fail("maps nested too deeply");
        std::size_t count = 0;
        if (!parseNumber(count, '{')) return fail("bad map size");
        Value::Map map;
        // No memory is reserved from the count, so an overlarge one just fails at the first
        // missing key.
        for (std::size_t i = 0; i < count; ++i) {
            skipSpace();
            std::string key;
            if (!expect('S') || !parseText(key)) return fail("bad key");
            skipSpace();
            auto value = parseValue(depth);
            if (!value) return value.status();
            // emplace leaves an existing entry alone and reports it, so a repeated key fails the
            // file instead of one value silently winning.
            if (!map.emplace(std::move(key), std::move(value).value()).second) return fail("duplicate key");
        }
        skipSpace();
        if (!expect('}')) return fail("map not closed");
        return map;
    }

    Result<Value> parseValue(int depth) {
        if (pos_ >= s_.size()) return Result<Value>::failure("value missing at the end");
        char tag = s_[pos_++];
        switch (tag) {
            case 'N':
                return Value();
            case 'T':
                return Value(true);
            case 'F':
                return Value(false);
            case 'D': {
                double d = 0;
                if (parseNumber(d, ';')) return Value(d);
                break;
            }
            case 'I': {
                std::int64_t i = 0;
                if (parseNumber(i, ';')) return Value(i);
                break;
            }
            case 'U': {
                std::uint64_t u = 0;
                if (parseNumber(u, ';')) return Value(u);
                break;
            }
            case 'S': {
                std::string text;
                if (parseText(text)) return Value(std::move(text));
                break;
            }
            case 'M': {
                auto map = parseMapAfterTag(depth + 1);
                if (!map) return map.status();
                return Value(std::move(map).value());
            }
            default:
                break;
        }
        // Steps back over the tag, so for an unknown tag or a refused number the error names the
        // byte where the value starts.
        --pos_;
        // fail() builds a map result; its status carries the same text into a Value result.
        return fail("bad value").status();
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

}  // namespace

// The standard reflected CRC-32, taken a byte at a time through a table built on the first call.
// "123456789" gives cbf43926, and empty input gives 0.
std::uint32_t crc32(std::string_view bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::string encode(const Value::Map& entries) {
    std::string out(kHeader);
    encodeMap(out, entries, 0);
    // This line break is covered by the count and checksum, and puts the check line on a line of
    // its own.
    out += '\n';
    char trailer[64];
    // Size and checksum are taken before the trailer is appended, so it does not cover itself. A
    // map holding only "a" = true takes 19 header bytes and 14 body bytes, hence "end 33 " and the
    // checksum. The longest trailer, with a 20-digit size, is 34 characters and fits the buffer.
    std::snprintf(trailer, sizeof trailer, "end %zu %08x\n", out.size(), crc32(out));
    out += trailer;
    return out;
}

// The checks run from the frame inwards, so a cut or altered file is reported as such rather than
// as a confusing syntax error from the parser.
Result<Value::Map> decode(std::string_view file) {
    if (file.empty()) return Result<Value::Map>::failure("the file is empty");
    if (!file.starts_with(kHeader))
        return Result<Value::Map>::failure("the file does not start with the record header");
    if (file.back() != '\n') return Result<Value::Map>::failure("the file is cut short (no final line)");
    // Searches from just before the final line break to find the one that ends the body. The
    // header check guarantees enough bytes for the subtraction. A file of the header alone has no
    // earlier break and is refused here.
    auto lastBreak = file.rfind('\n', file.size() - 2);
    if (lastBreak == std::string_view::npos || lastBreak + 1 < kHeader.size())
        return Result<Value::Map>::failure("the file is cut short (no check line)");
    std::string_view covered = file.substr(0, lastBreak + 1);
    std::string_view trailer = file.substr(lastBreak + 1);

    std::size_t count = 0;
    unsigned crc = 0;
    char tail = 0;
    std::string trailerText(trailer);
    // All three conversions must succeed and the character after the checksum must be the line
    // break. As the trailer holds just one, at its end, nothing can follow the checksum unnoticed.
    if (std::sscanf(trailerText.c_str(), "end %zu %8x%c", &count, &crc, &tail) != 3 || tail != '\n')
        return Result<Value::Map>::failure("the file is cut short or altered (bad check line)");
    // Tested before the checksum, so a file of the wrong length gets a message with both sizes.
    if (count != covered.size())
        return Result<Value::Map>::failure("the file is cut short or altered (" + std::to_string(covered.size()) +
                                           " bytes where " + std::to_string(count) + " were written)");
    if (crc != crc32(covered)) return Result<Value::Map>::failure("the file is altered (checksum mismatch)");
    // The checksum covers the header, but the parser starts after it. The line break left at the
    // body's end is skipped as whitespace.
    return Parser(covered.substr(kHeader.size())).parseBody();
}

}  // namespace rt::record_format
