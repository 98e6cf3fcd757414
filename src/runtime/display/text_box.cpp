/*
 * Keeps a text box's content, caret, selection and highlight consistent, and asks the installed
 * layout engine for sizes and positions. Changes to text or format end in changed(), which marks a
 * new revision, refits an auto-sized box and asks for a redraw; selection, highlight and caret
 * moves just redraw. Positions are byte offsets into the plain text_, kept on UTF-8 character
 * boundaries. Touch and focus events arrive through dispatchEvent(), which lets listeners run
 * first and then moves the caret, drags a selection, raises link events or starts and stops the
 * blink.
 */
#include "runtime/display/text_box.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/html_text.h"
#include "runtime/display/stage.h"
#include "runtime/display/touch.h"

namespace rt {

namespace {
// One engine serves the whole process. The slot owns it, so the pointer from current() is good
// until another install() replaces it.
std::shared_ptr<TextLayoutEngine>& engineSlot() {
    static std::shared_ptr<TextLayoutEngine> engine;
    return engine;
}

// UTF-8 bytes after the first of a character have the form 10xxxxxx: "é" is C3 A9, and A9 & C0
// gives 80.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t countChars(std::string_view s) {
    // Counting the bytes that start a character counts the characters: "né" has three bytes and
    // gives 2.
    std::size_t n = 0;
    for (char c : s) n += !isContinuation(c);
    return n;
}

// The nearest character boundary at or before `i`, within the text.
std::size_t boundaryAtOrBefore(const std::string& s, std::size_t i) {
    // An index past the end becomes the end, which counts as a boundary. Index 1 inside a two-byte
    // "é" steps back to 0.
    i = std::min(i, s.size());
    while (i > 0 && i < s.size() && isContinuation(s[i])) --i;
    return i;
}
}  // namespace

void TextLayoutEngine::install(std::shared_ptr<TextLayoutEngine> engine) { engineSlot() = std::move(engine); }
TextLayoutEngine* TextLayoutEngine::current() { return engineSlot().get(); }

TextBox::TextBox() = default;

// The stage's frame listener can outlive the box; cancelling it here makes it remove itself at its
// next run.
TextBox::~TextBox() { stopCaret(); }

void TextBox::changed() {
    // Raised before measuring, so a layout cached under the old revision can be told apart from
    // the new text.
    ++revision_;
    fitToText();
    invalidate();
}

void TextBox::setBoxSize(double w, double h) {
    boxWidth_ = std::max(0.0, w);
    boxHeight_ = std::max(0.0, h);
    // With auto-size on, the fit that follows replaces the height just set, and without word wrap
    // the width as well.
    changed();
}

void TextBox::setWidth(double w) { setBoxSize(w, boxHeight_); }
void TextBox::setHeight(double h) { setBoxSize(boxWidth_, h); }

void TextBox::setWholeTextSize(double size) {
    TextFormat f = format_;
    f.size = size;
    f.sizeForWholeText = true;
    setFormat(f);
}

void TextBox::setText(std::string text) {
    text_ = std::move(text);
    format_.sizeForWholeText = false;
    html_ = false;
    htmlText_.clear();
    caret_ = text_.size();
    selBegin_ = selEnd_ = 0;
    hlBegin_ = hlEnd_ = 0;
    changed();
}

void TextBox::setHtmlText(std::string html) {
    htmlText_ = std::move(html);
    html_ = true;
    format_.sizeForWholeText = false;
    // Caret, selection and highlight offsets count bytes of this plain text, not of the markup.
    text_ = parseHtmlText(htmlText_).plainText();
    caret_ = text_.size();
    selBegin_ = selEnd_ = 0;
    hlBegin_ = hlEnd_ = 0;
    changed();
}

void TextBox::appendText(std::string_view more) {
    if (html_) {
        // For an HTML box the addition is markup, and the joined source is parsed again as a
        // whole, so a tag may open in one piece and close in a later one.
        htmlText_ += more;
        text_ = parseHtmlText(htmlText_).plainText();
    } else {
        text_ += more;
    }
    caret_ = text_.size();
    selBegin_ = selEnd_ = 0;
    hlBegin_ = hlEnd_ = 0;
    changed();
}

void TextBox::setFormat(const TextFormat& f) {
    format_ = f;
    changed();
}

void TextBox::setKind(TextKind k) {
    kind_ = k;
    if (k != TextKind::Input) stopCaret();
    changed();
}
void TextBox::setMultiline(bool v) {
    multiline_ = v;
    changed();
}
void TextBox::setWordWrap(bool v) {
    wordWrap_ = v;
    changed();
}
void TextBox::setAutoSize(AutoSize a) {
    autoSize_ = a;
    changed();
}

void TextBox::setSelectable(bool v) {
    selectable_ = v;
    if (!v) {
        selAnchor_.reset();
        // Checked before the range is cleared, since hasSelection() reads it.
        if (hasSelection()) invalidate();
        selBegin_ = selEnd_ = 0;
    }
}

void TextBox::setSelection(std::size_t a, std::size_t b) {
    if (!selectable_) return;
    a = boundaryAtOrBefore(text_, a);
    b = boundaryAtOrBefore(text_, b);
    if (a > b) std::swap(a, b);
    // A drag can report the same range many times; only a real change redraws.
    if (a == selBegin_ && b == selEnd_) return;
    selBegin_ = a;
    selEnd_ = b;
    invalidate();
}

void TextBox::setHighlight(std::size_t a, std::size_t b) {
    a = boundaryAtOrBefore(text_, a);
    b = boundaryAtOrBefore(text_, b);
    if (a > b) std::swap(a, b);
    // Empty ranges all become 0, 0, so clearing an absent highlight does not redraw.
    if (a == b) a = b = 0;
    if (a == hlBegin_ && b == hlEnd_) return;
    hlBegin_ = a;
    hlEnd_ = b;
    invalidate();
}

void TextBox::setHighlightStyle(const TextHighlightStyle& style) {
    if (style == hlStyle_) return;
    hlStyle_ = style;
    if (hasHighlight()) invalidate();
}

void TextBox::setCaret(std::size_t byteIndex) {
    caret_ = boundaryAtOrBefore(text_, byteIndex);
    // Restarting the blink here makes the caret visible right after it moves.
    if (stage()) caretEpochMs_ = stage()->nowMs();
    invalidate();
}

// Leaves revision, redraw and event to the caller, which finishes with textEdited() once its whole
// edit is done.
void TextBox::eraseSelection() {
    if (!hasSelection()) return;
    selEnd_ = std::min(selEnd_, text_.size());
    text_.erase(selBegin_, selEnd_ - selBegin_);
    caret_ = selBegin_;
    selBegin_ = selEnd_ = 0;
}

void TextBox::textEdited() {
    selBegin_ = selEnd_ = 0;
    hlBegin_ = hlEnd_ = 0;
    if (stage()) caretEpochMs_ = stage()->nowMs();
    // The box is refitted before the event goes out, so listeners see the new text and size.
    changed();
    Event e(changeEvent, true);
    dispatchEvent(e);
}

void TextBox::insertTyped(std::string_view utf8) {
    if (kind_ != TextKind::Input) return;
    // Carriage returns are dropped, and line feeds too unless the box is multiline.
    std::string add;
    for (char c : utf8)
        if (c != '\r' && (c != '\n' || multiline_)) add += c;
    if (maxChars_ > 0) {
        // Characters, not bytes: what stays of the text plus what is typed.
        std::size_t kept = countChars(text_);
        // Selected characters are about to be replaced, so they do not count. With a limit of 5
        // and "ell" selected in "hello", 5 - 3 = 2 are kept and typing "abcd" is cut to "abc".
        if (hasSelection()) kept -= countChars(std::string_view(text_).substr(selBegin_, selEnd_ - selBegin_));
        const auto limit = static_cast<std::size_t>(maxChars_);
        while (!add.empty() && kept + countChars(add) > limit) {
            std::size_t last = add.size() - 1;
            while (last > 0 && isContinuation(add[last])) --last;
            add.erase(last);  // the whole last character
        }
    }
    // Returning before the erase leaves the selection intact when nothing can be inserted.
    if (add.empty()) return;
    // This also puts the caret at the start of the erased range, where the typed text then goes.
    eraseSelection();
    caret_ = boundaryAtOrBefore(text_, caret_);
    text_.insert(caret_, add);
    caret_ += add.size();
    html_ = false;
    textEdited();
}

void TextBox::backspace() {
    if (kind_ != TextKind::Input) return;
    if (hasSelection()) {
        eraseSelection();
        textEdited();
        return;
    }
    if (caret_ == 0 || text_.empty()) return;
    caret_ = std::min(caret_, text_.size());
    // Steps back to the first byte of the character: in "né" with the caret at 3, start goes from
    // 2 to 1 and two bytes are erased.
    std::size_t start = caret_ - 1;
    while (start > 0 && isContinuation(text_[start])) --start;
    text_.erase(start, caret_ - start);
    caret_ = start;
    textEdited();
}

bool TextBox::caretVisible() const {
    if (kind_ != TextKind::Input || !stage() || stage()->focus().get() != this) return false;
    double t = std::max(0.0, stage()->nowMs() - caretEpochMs_);
    // Shown for the first half of each 1000 ms cycle: 1200 ms after the epoch leaves 200, visible;
    // 1700 leaves 700, hidden.
    return std::fmod(t, 2 * caretBlinkMs) < caretBlinkMs;
}

// The frame listener that redraws the box when the caret's blink turns. The listener owns
// it; the box only watches it, so a stage that goes away takes it along, and a stopped
// ticker takes itself off its stage at the next frame.
struct TextBox::CaretTicker {
    bool cancelled = false;
    // Set once the listener is registered; the listener reads it through the shared ticker to
    // remove itself.
    FrameListenerId id = 0;
};

void TextBox::startCaret() {
    Stage* st = stage();
    if (!st || kind_ != TextKind::Input) return;
    caretEpochMs_ = st->nowMs();
    caretShown_ = true;
    invalidate();
    // Focusing again reuses a running ticker, so the box does not gather listeners. A cancelled
    // one is on its way out and needs a successor.
    if (auto running = caretTicker_.lock(); running && !running->cancelled) return;
    auto ticker = std::make_shared<CaretTicker>();
    // Held weakly, so the listener does not keep the box alive.
    std::weak_ptr<EventDispatcher> self = weak_from_this();
    ticker->id = st->addFrameListener([st, self, ticker] {
        auto keep = self.lock();
        if (ticker->cancelled || !keep) {
            st->removeFrameListener(ticker->id);
            return;
        }
        auto* box = static_cast<TextBox*>(keep.get());
        bool shown = box->caretVisible();
        // Redraws when the blink turns, every 500 ms, instead of on every frame.
        if (shown != box->caretShown_) {
            box->caretShown_ = shown;
            box->invalidate();
        }
    });
    caretTicker_ = ticker;
}

void TextBox::stopCaret() {
    if (auto running = caretTicker_.lock()) running->cancelled = true;
    caretTicker_.reset();
    if (caretShown_) invalidate();
    caretShown_ = false;
}

void TextBox::removedFromStage() {
    stopCaret();
    selAnchor_.reset();
}

bool TextBox::dispatchEvent(Event& event) {
    // It also keeps the box alive for its own handling after the listeners.
    auto keep = shared();  // a listener may drop the last reference to the box
    bool result = DisplayObject::dispatchEvent(event);
    const std::string& type = event.type();
    if (type == stageEvents::focusIn) startCaret();
    else if (type == stageEvents::focusOut) stopCaret();
    else if (type == touch::press || type == touch::move || type == touch::release || type == touch::click)
        handleTouch(event);
    return result;
}

void TextBox::handleTouch(const Event& event) {
    auto* te = dynamic_cast<const TouchEvent*>(&event);
    auto* engine = TextLayoutEngine::current();
    if (!te || !engine) return;
    const std::string& type = event.type();
    const int id = te->touchId();
    if (type == touch::release) {
        // Another finger lifting does not end the drag.
        if (id == selTouch_) selAnchor_.reset();
        return;
    }
    Point local = globalToLocal(te->stagePoint());
    if (type == touch::click) {
        if (!html_) return;
        if (auto href = engine->linkAt(*this, local)) {
            TextLinkEvent link(*href);
            // Comes back through this class's dispatchEvent(), where the link type matches no
            // branch, so it does not recurse into touch handling.
            dispatchEvent(link);
        }
        return;
    }
    if (type == touch::press) {
        if (kind_ != TextKind::Input && !selectable_) return;
        auto index = engine->indexAt(*this, local);
        if (!index) return;
        if (kind_ == TextKind::Input) setCaret(*index);
        if (selectable_) {
            if (hasSelection()) invalidate();
            selBegin_ = selEnd_ = 0;
            // The press only sets the anchor; the selection stays empty until a move gives it a
            // second end.
            selAnchor_ = *index;
            selTouch_ = id;
        }
        return;
    }
    // A move while the press that began a selection is held.
    if (!selAnchor_ || id != selTouch_) return;
    // A release that did not reach this box would leave the anchor set, so a touch that is no
    // longer down ends the drag here.
    if (stage() && !stage()->touch().active(id)) {
        selAnchor_.reset();
        return;
    }
    if (auto index = engine->indexAt(*this, local)) {
        // Dragging backwards works because setSelection() orders the two ends, and it clamps an
        // anchor left beyond a text shortened since the press.
        setSelection(*selAnchor_, *index);
        if (kind_ == TextKind::Input) setCaret(*index);
    }
}

Rect TextBox::textBounds() const {
    auto* engine = TextLayoutEngine::current();
    return engine ? engine->measure(*this) : Rect{};
}

void TextBox::fitToText() {
    if (autoSize_ == AutoSize::None) return;
    auto* engine = TextLayoutEngine::current();
    if (!engine) return;
    Rect t = engine->measure(*this);
    double h = t.height + 2 * gutter;
    if (!wordWrap_) {
        double w = t.width + 2 * gutter;
        // Worked out from the old width, before it is overwritten. A 100-wide box whose text
        // measures 56 becomes 60 wide and shifts by 20 for Center or 40 for Right; fitting the
        // same text again gives 0, so it does not drift.
        double dx = autoSize_ == AutoSize::Center  ? (boxWidth_ - w) / 2
                    : autoSize_ == AutoSize::Right ? boxWidth_ - w
                                                   : 0;
        boxWidth_ = w;
        if (dx != 0) applyTimelineTransform(x() + dx, y(), scaleX(), scaleY(), rotation());
    }
    // With word wrap the width stays as set and the height alone follows the text.
    boxHeight_ = h;
}

}  // namespace rt
