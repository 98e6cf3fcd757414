/*
 * Reads markup from left to right into blocks of styled text. Reader's loop hands each '<' to
 * readTag and each '&' to decodeEntity, and reduces white space to one pending space that is
 * written only when more characters follow. Characters go into the open block in the style on top
 * of a stack: block tags open and close blocks, inline tags push and pop styles. The two are
 * independent, so a style left open in one paragraph carries on into the next. What does not parse
 * as a tag or an entity is written out as text.
 */
#include "runtime/display/html_text.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <utility>

namespace rt {

namespace {

// Bounds of the final font size in pixels; applySize also rejects numbers whose magnitude reaches
// maxSize.
constexpr double minSize = 1, maxSize = 1000;

// Tests ASCII bytes alone, so the UTF-8 bytes of a no-break space do not count as space and are
// never collapsed.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == ':';
}
// Changes ASCII letters only, whatever the locale, so the bytes of multi-byte UTF-8 characters
// pass through intact.
char lowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = lowerChar(c);
    return out;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
    // Zero, surrogates and values above the Unicode range become U+FFFD, which keeps the output
    // valid UTF-8.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // For example, the euro sign 0x20AC becomes the bytes E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes the entity at html[i] == '&' into `out`; returns its length, or 0 when it is none.
std::size_t decodeEntity(std::string_view html, std::size_t i, std::string& out) {
    std::size_t semi = html.find(';', i + 1);
    // Allows at most 11 characters between '&' and ';', so a stray '&' does not pair up with a
    // semicolon far along in the text.
    if (semi == std::string_view::npos || semi - i > 12) return 0;
    std::string_view name = html.substr(i + 1, semi - i - 1);
    if (name.size() >= 2 && name[0] == '#') {
        bool hex = name[1] == 'x' || name[1] == 'X';
        std::string_view digits = name.substr(hex ? 2 : 1);
        std::uint32_t cp = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
        // The digits must be used up: "&#x41;" gives 'A', while "&#12a;", "&#x;" and a number too
        // large for 32 bits are no entity and stay text.
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return 0;
        appendUtf8(out, cp);
        return semi - i + 1;
    }
    static const std::pair<std::string_view, std::uint32_t> named[] = {
        {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
        {"nbsp", 0xA0},    {"copy", 0xA9},    {"reg", 0xAE},     {"trade", 0x2122}, {"hellip", 0x2026},
        {"mdash", 0x2014}, {"ndash", 0x2013}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C},
        {"rdquo", 0x201D}, {"bull", 0x2022},  {"euro", 0x20AC},  {"deg", 0xB0},
    };
    // Names match by exact case, so "&AMP;" is not decoded.
    for (auto& [n, cp] : named) {
        if (n == name) {
            appendUtf8(out, cp);
            return semi - i + 1;
        }
    }
    return 0;
}

struct Tag {
    std::string name;  // lower case
    bool closing = false;
    bool selfClosing = false;                                // <br/>
    std::vector<std::pair<std::string, std::string>> attrs;  // names in lower case, values decoded

    // With duplicate attributes the first one wins. The pointer leads into attrs and is valid only
    // as long as the tag is.
    const std::string* attr(std::string_view n) const {
        for (auto& [k, v] : attrs)
            if (k == n) return &v;
        return nullptr;
    }
};

std::string decodeText(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '&') {
            // decodeEntity appends to out only when it returns a length, so after a 0 the '&' can
            // be copied as it stands.
            if (std::size_t n = decodeEntity(s, i, out)) {
                i += n;
                continue;
            }
        }
        out += s[i++];
    }
    return out;
}

// Splits what follows the tag name into name and value pairs. White space around '=' is allowed,
// and an attribute without '=' gets an empty value.
void readAttributes(std::string_view body, Tag& tag) {
    std::size_t i = 0;
    while (i < body.size()) {
        while (i < body.size() && (isSpace(body[i]) || body[i] == '/')) ++i;
        std::size_t start = i;
        while (i < body.size() && !isSpace(body[i]) && body[i] != '=' && body[i] != '/') ++i;
        if (i == start) {
            // Reached at a '=' with no name before it, or at the end of the body; the step forward
            // keeps the loop from standing still.
            ++i;
            continue;
        }
        std::string name = lower(body.substr(start, i - start));
        while (i < body.size() && isSpace(body[i])) ++i;
        std::string value;
        if (i < body.size() && body[i] == '=') {
            ++i;
            while (i < body.size() && isSpace(body[i])) ++i;
            if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
                char q = body[i++];
                std::size_t end = body.find(q, i);
                // A quote with no partner takes the rest of the body as its value.
                if (end == std::string_view::npos) end = body.size();
                value = decodeText(body.substr(i, end - i));
                i = end + 1;
            } else {
                // An unquoted value ends only at white space, so href=a/b keeps its slash.
                std::size_t vs = i;
                while (i < body.size() && !isSpace(body[i])) ++i;
                value = decodeText(body.substr(vs, i - vs));
            }
        }
        tag.attrs.emplace_back(std::move(name), std::move(value));
    }
}

// Reads the tag that starts at html[i] == '<'. Returns the index after it, or npos when the
// '<' starts no tag (it is then text). Comments and declarations come back with an empty name.
std::size_t readTag(std::string_view html, std::size_t i, Tag& tag) {
    std::size_t j = i + 1;
    // j is at most html.size(), where compare sees an empty rest; a larger position would throw.
    if (html.compare(j, 3, "!--") == 0) {
        std::size_t end = html.find("-->", j + 3);
        // An unclosed comment swallows the rest of the input, whereas an unclosed declaration
        // below is kept as text.
        return end == std::string_view::npos ? html.size() : end + 3;
    }
    if (j < html.size() && (html[j] == '!' || html[j] == '?')) {
        std::size_t end = html.find('>', j);
        return end == std::string_view::npos ? std::string_view::npos : end + 1;
    }
    if (j < html.size() && html[j] == '/') {
        tag.closing = true;
        ++j;
    }
    std::size_t nameStart = j;
    auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (j >= html.size() || !isLetter(html[j])) return std::string_view::npos;  // "a < b", "<3"
    while (j < html.size() && isNameChar(html[j])) ++j;
    // The end of the tag, stepping over quoted attribute values.
    std::size_t k = j;
    // Holds the open quote character, so the '>' inside title="a>b" does not end the tag, nor does
    // a quote of the other kind end the value.
    char quote = 0;
    for (; k < html.size(); ++k) {
        char c = html[k];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        }
    }
    // Without a closing '>' outside quotes this is no tag, and the caller keeps the '<' as text.
    if (k >= html.size()) return std::string_view::npos;
    tag.name = lower(html.substr(nameStart, j - nameStart));
    std::string_view body = html.substr(j, k - j);
    while (!body.empty() && isSpace(body.back())) body.remove_suffix(1);
    // Trailing white space is trimmed first, so "<br / >" counts as self-closing too.
    tag.selfClosing = !body.empty() && body.back() == '/';
    readAttributes(body, tag);
    return k + 1;
}

// Takes the result of Tag::attr directly: a missing attribute (null) and an unknown value both
// mean no alignment given.
std::optional<TextAlign> parseAlign(const std::string* v) {
    if (!v) return std::nullopt;
    std::string a = lower(*v);
    if (a == "left") return TextAlign::Left;
    if (a == "center" || a == "centre") return TextAlign::Center;
    if (a == "right") return TextAlign::Right;
    if (a == "justify") return TextAlign::Justify;
    return std::nullopt;
}

std::optional<std::uint32_t> parseColor(const std::string& v) {
    if (v.size() != 7 && v.size() != 4) return std::nullopt;
    if (v[0] != '#') return std::nullopt;
    std::uint32_t rgb = 0;
    auto [end, ec] = std::from_chars(v.data() + 1, v.data() + v.size(), rgb, 16);
    // The end check rejects values with a non-hex character, such as "#12345g".
    if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
    if (v.size() == 4) {  // #rgb
        std::uint32_t r = (rgb >> 8) & 0xF, g = (rgb >> 4) & 0xF, b = rgb & 0xF;
        // Multiplying by 0x11 doubles a hex digit: "#f80" splits into F, 8 and 0 and becomes
        // 0xFF8800.
        rgb = (r * 0x11) << 16 | (g * 0x11) << 8 | (b * 0x11);
    }
    return rgb;
}

// <font size>: "N" sets the size, "+N" and "-N" change the enclosing one.
void applySize(const std::string& v, HtmlStyle& s) {
    if (v.empty()) return;
    bool relative = v[0] == '+' || v[0] == '-';
    const char* begin = v.data() + (v[0] == '+' ? 1 : 0);
    char* end = nullptr;
    double n = std::strtod(begin, &end);
    // The whole string must be a number, so "12px" is ignored. Writing the range test negated
    // rejects NaN as well, since its comparisons are false.
    if (end != v.data() + v.size() || !(n > -maxSize && n < maxSize)) return;
    if (!relative) {
        if (n > 0) s.size = n;
    } else if (s.size) {
        // Inside an absolute size the change applies at once: 20 with "-3" becomes 17.
        s.size = std::clamp(*s.size + n, minSize, maxSize);
    } else {
        // With no absolute size the base is not known yet, so the changes add up: "+2" inside "+3"
        // leaves 5 for sizeFor to add.
        s.sizeDelta += n;
    }
}

// Holds the state of one parse. Text is appended only while a block is open, and each run starts
// where the one before it ended, so the runs cover the block's text without gaps. An instance
// serves for one read, which moves the result out.
class Reader {
public:
    HtmlText read(std::string_view html) {
        for (std::size_t i = 0; i < html.size();) {
            char c = html[i];
            if (c == '<') {
                Tag tag;
                std::size_t next = readTag(html, i, tag);
                if (next != std::string_view::npos) {
                    if (!tag.name.empty()) handle(tag);
                    i = next;
                    continue;
                }
                // Only the '<' itself is consumed; what follows it is read again as ordinary
                // input, so "a < b" comes out whole.
                addChars("<");
                ++i;
            } else if (c == '&') {
                std::string decoded;
                std::size_t n = decodeEntity(html, i, decoded);
                // Decoded characters skip the white space branch, so a space written as an entity
                // is not collapsed.
                addChars(n ? std::string_view(decoded) : std::string_view("&"));
                i += n ? n : 1;
            } else if (isSpace(c)) {
                // A space takes the style it was written in: "the <a>link</a>" underlines no space.
                if (open_ && !block_.text.empty() && block_.text.back() != '\n' && !pendingSpace_) {
                    // Not reached at the start of a block, after a line break or when a space is
                    // already waiting, so those spaces vanish.
                    pendingSpace_ = true;
                    spaceStyle_ = style();
                }
                ++i;
            } else {
                std::size_t j = i;
                while (j < html.size() && html[j] != '<' && html[j] != '&' && !isSpace(html[j])) ++j;
                addChars(html.substr(i, j - i));
                i = j;
            }
        }
        // Delivers the last block when the input ends without closing it.
        closeBlock();
        return std::move(out_);
    }

private:
    HtmlStyle style() const { return styles_.empty() ? HtmlStyle{} : styles_.back().second; }

    // `explicitly` is true for blocks made by a tag and false for those that loose text or <br>
    // opens, which are dropped if they stay empty.
    void openBlock(bool bullet, std::optional<TextAlign> align, bool explicitly) {
        // <li><p>: one item, not an empty item and a paragraph.
        if (open_ && explicitly && block_.text.empty()) {
            // Merges instead of replacing, so <li><p align="right"> keeps the bullet of the one
            // and takes the alignment of the other.
            block_.bullet = block_.bullet || bullet;
            if (align) block_.align = align;
            explicit_ = true;
            return;
        }
        closeBlock();
        block_ = HtmlBlock{};
        block_.bullet = bullet;
        block_.align = align;
        open_ = true;
        explicit_ = explicitly;
        pendingSpace_ = false;
    }

    // An explicit block (<p></p>) is kept even when empty: it is an empty line.
    void closeBlock() {
        if (!open_) return;
        if (explicit_ || !block_.text.empty()) out_.blocks.push_back(std::move(block_));
        block_ = HtmlBlock{};
        open_ = false;
        // A space still waiting is dropped here, so white space at the end of a block is never
        // written.
        pendingSpace_ = false;
    }

    void append(std::string_view s) { append(s, style()); }
    void append(std::string_view s, HtmlStyle st) {
        // For "ab <b>c</b>" the text "ab" makes run [0,2), the plain space extends it to [0,3),
        // and the bold "c" starts a new run [3,4).
        std::size_t at = block_.text.size();
        block_.text += s;
        if (!block_.runs.empty() && block_.runs.back().style == st && block_.runs.back().end == at)
            block_.runs.back().end = block_.text.size();
        else block_.runs.push_back({at, block_.text.size(), std::move(st)});
    }

    void addChars(std::string_view s) {
        if (s.empty()) return;
        // Loose text outside a block tag opens a block of its own.
        if (!open_) openBlock(false, std::nullopt, false);
        if (pendingSpace_) {
            pendingSpace_ = false;
            append(" ", spaceStyle_);
        }
        append(s);
    }

    void pushStyle(const Tag& tag) {
        // Starts from a full copy of the enclosing style, so popping the entry is enough to
        // restore what was in force before.
        HtmlStyle s = style();
        const std::string& n = tag.name;
        if (n == "b" || n == "strong") {
            s.bold = true;
        } else if (n == "i" || n == "em") {
            s.italic = true;
        } else if (n == "u") {
            s.underline = true;
        } else if (n == "a") {
            if (auto* href = tag.attr("href")) s.href = *href;
            s.underline = true;
        } else if (n == "font") {
            if (auto* v = tag.attr("size")) applySize(*v, s);
            if (auto* v = tag.attr("color"))
                if (auto c = parseColor(*v)) s.color = c;
            if (auto* v = tag.attr("face"); v && !v->empty()) s.face = *v;
        }
        styles_.emplace_back(n, std::move(s));
        // Must stay in step with styles_, because popStyle relies on the count to know that a name
        // is on the stack.
        ++openStyles_[n];
    }

    // A closing tag ends the innermost style of its name and every style opened inside it.
    // One with none open is ignored at once: searching the whole stack for it would make
    // text of many open styles and many stray closing tags take quadratic time.
    void popStyle(const std::string& name) {
        auto open = openStyles_.find(name);
        if (open == openStyles_.end() || open->second == 0) return;
        // Needs no check for an empty stack: the count above 0 guarantees that the name is found.
        while (true) {
            // The name is moved out first because pop_back destroys the entry.
            std::string closed = std::move(styles_.back().first);
            styles_.pop_back();
            --openStyles_[closed];
            if (closed == name) return;
        }
    }

    void handle(const Tag& tag) {
        const std::string& n = tag.name;
        static constexpr std::string_view inlineTags[] = {"b", "strong", "i", "em", "u", "a", "font"};
        bool isInline = std::find(std::begin(inlineTags), std::end(inlineTags), n) != std::end(inlineTags);
        if (tag.closing) {
            if (n == "p" || n == "div" || n == "li" || n == "ul" || n == "ol") closeBlock();
            else if (isInline) popStyle(n);
            // Other closing tags, such as </br> or unknown ones, have no effect.
            return;
        }
        if (n == "p" || n == "div") {
            openBlock(false, parseAlign(tag.attr("align")), true);
            // <p/> therefore leaves an empty block, which shows as an empty line.
            if (tag.selfClosing) closeBlock();
        } else if (n == "li") {
            openBlock(true, std::nullopt, true);
            if (tag.selfClosing) closeBlock();
        } else if (n == "ul" || n == "ol") {
            // A list tag only ends the current block; its items open their own, and both kinds of
            // list get bullets.
            closeBlock();
        } else if (n == "br") {
            if (!open_) openBlock(false, std::nullopt, false);
            // A space before a line break would trail the line, so it is dropped.
            pendingSpace_ = false;
            append("\n");
        } else if (isInline && !tag.selfClosing) {
            // A self-closing inline tag pushes nothing, as no closing tag would follow to pop its
            // style.
            pushStyle(tag);
        }
    }

    HtmlText out_;
    HtmlBlock block_;
    // True from openBlock to closeBlock; block_ holds content to be delivered only then.
    bool open_ = false;
    bool explicit_ = false;
    bool pendingSpace_ = false;
    HtmlStyle spaceStyle_;
    std::vector<std::pair<std::string, HtmlStyle>> styles_;
    std::map<std::string, int, std::less<>> openStyles_;  // how many of each name styles_ holds
};

}  // namespace

// With no absolute size and a change of +2, a base of 12 gives 14; results outside 1 to 1000 are
// clamped.
double HtmlStyle::sizeFor(double base) const { return std::clamp((size ? *size : base) + sizeDelta, minSize, maxSize); }

std::string HtmlText::plainText() const {
    std::string out;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // Goes between blocks only, so "a" and "b" give "a\nb" with no break at the end, and an
        // empty block gives an empty line.
        if (i) out += '\n';
        out += blocks[i].text;
    }
    return out;
}

HtmlText parseHtmlText(std::string_view html) { return Reader().read(html); }

}  // namespace rt
