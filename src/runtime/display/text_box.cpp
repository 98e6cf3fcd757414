#include "runtime/display/text_box.h"

namespace rt {

namespace {
std::shared_ptr<TextLayoutEngine>& engineSlot() {
    static std::shared_ptr<TextLayoutEngine> engine;
    return engine;
}

// The text of HTML without its tags: block ends and <br> become line breaks, the common
// entities are decoded.
std::string stripHtml(const std::string& html) {
    std::string out;
    for (std::size_t i = 0; i < html.size();) {
        char c = html[i];
        if (c == '<') {
            std::size_t end = html.find('>', i);
            if (end == std::string::npos) break;
            std::string tag = html.substr(i + 1, end - i - 1);
            for (auto& ch : tag) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (tag.rfind("br", 0) == 0 || tag == "/p" || tag == "/li") out += '\n';
            i = end + 1;
        } else if (c == '&') {
            static const std::pair<const char*, const char*> entities[] = {
                {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&nbsp;", " "}};
            bool done = false;
            for (auto& [name, value] : entities) {
                std::string_view n(name);
                if (html.compare(i, n.size(), n) == 0) {
                    out += value;
                    i += n.size();
                    done = true;
                    break;
                }
            }
            if (!done) out += html[i++];
        } else {
            out += c;
            ++i;
        }
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}
}  // namespace

void TextLayoutEngine::install(std::shared_ptr<TextLayoutEngine> engine) { engineSlot() = std::move(engine); }
TextLayoutEngine* TextLayoutEngine::current() { return engineSlot().get(); }

TextBox::TextBox() = default;

void TextBox::changed() {
    ++revision_;
    fitToText();
    invalidate();
}

void TextBox::setBoxSize(double w, double h) {
    boxWidth_ = std::max(0.0, w);
    boxHeight_ = std::max(0.0, h);
    changed();
}

void TextBox::setWidth(double w) { setBoxSize(w, boxHeight_); }
void TextBox::setHeight(double h) { setBoxSize(boxWidth_, h); }

void TextBox::setText(std::string text) {
    text_ = std::move(text);
    html_ = false;
    htmlText_.clear();
    caret_ = text_.size();
    changed();
}

void TextBox::setHtmlText(std::string html) {
    htmlText_ = std::move(html);
    html_ = true;
    text_ = stripHtml(htmlText_);
    caret_ = text_.size();
    changed();
}

void TextBox::appendText(std::string_view more) {
    if (html_) {
        htmlText_ += more;
        text_ = stripHtml(htmlText_);
    } else {
        text_ += more;
    }
    caret_ = text_.size();
    changed();
}

void TextBox::setFormat(const TextFormat& f) {
    format_ = f;
    changed();
}

void TextBox::setKind(TextKind k) { kind_ = k; changed(); }
void TextBox::setMultiline(bool v) { multiline_ = v; changed(); }
void TextBox::setWordWrap(bool v) { wordWrap_ = v; changed(); }
void TextBox::setAutoSize(AutoSize a) { autoSize_ = a; changed(); }

void TextBox::insertTyped(std::string_view utf8) {
    if (kind_ != TextKind::Input) return;
    std::string add;
    for (char c : utf8)
        if (c != '\r' && (c != '\n' || multiline_)) add += c;
    if (maxChars_ > 0) {
        // Count code points, not bytes.
        auto count = [](const std::string& s) {
            std::size_t n = 0;
            for (unsigned char c : s) n += (c & 0xC0) != 0x80;
            return n;
        };
        while (!add.empty() && count(text_) + count(add) > static_cast<std::size_t>(maxChars_)) {
            add.pop_back();
            while (!add.empty() && (static_cast<unsigned char>(add.back()) & 0xC0) == 0x80) add.pop_back();
            // a trailing lead byte without its continuation is dropped too
            if (!add.empty() && (static_cast<unsigned char>(add.back()) & 0xC0) == 0xC0) add.pop_back();
        }
    }
    if (add.empty()) return;
    caret_ = std::min(caret_, text_.size());
    text_.insert(caret_, add);
    caret_ += add.size();
    html_ = false;
    changed();
    Event e(changeEvent, true);
    dispatchEvent(e);
}

void TextBox::backspace() {
    if (kind_ != TextKind::Input || caret_ == 0 || text_.empty()) return;
    caret_ = std::min(caret_, text_.size());
    std::size_t start = caret_ - 1;
    while (start > 0 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80) --start;
    text_.erase(start, caret_ - start);
    caret_ = start;
    changed();
    Event e(changeEvent, true);
    dispatchEvent(e);
}

Rect TextBox::textBounds() const {
    auto* engine = TextLayoutEngine::current();
    return engine ? engine->measure(*this) : Rect{};
}

void TextBox::fitToText() {
    if (autoSize_ == AutoSize::None) return;
    auto* engine = TextLayoutEngine::current();
    if (!engine) return;
    constexpr double gutter = 2;  // space around the text inside the box, on each side
    Rect t = engine->measure(*this);
    double h = t.height + 2 * gutter;
    if (!wordWrap_) {
        double w = t.width + 2 * gutter;
        double dx = autoSize_ == AutoSize::Center ? (boxWidth_ - w) / 2 : autoSize_ == AutoSize::Right ? boxWidth_ - w : 0;
        boxWidth_ = w;
        if (dx != 0) applyTimelineTransform(x() + dx, y(), scaleX(), scaleY(), rotation());
    }
    boxHeight_ = h;
}

}  // namespace rt
