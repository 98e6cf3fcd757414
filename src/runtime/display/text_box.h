#pragma once
// A text box: a rectangle with text in it. This is the model; laying the text out and
// drawing it belong to the text layer, which plugs in through TextLayoutEngine so that
// auto-size and growth to fit can ask for the laid-out size.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/display/display_object.h"
#include "runtime/display/shape.h"

namespace rt {

enum class TextKind { Static, Dynamic, Input };
enum class TextAlign { Left, Center, Right, Justify };
// Auto-size keeps the text's width (without word wrap) or height (with it) fitted, growing
// from the left edge, the centre or the right edge.
enum class AutoSize { None, Left, Center, Right };

struct TextFormat {
    std::string font = "Andika";
    double size = 12;
    Color color{0x000000, 1};
    bool bold = false;
    bool italic = false;
    TextAlign align = TextAlign::Left;
    double leading = 0;  // extra space between lines
    // The size holds for the whole text, whatever sizes its HTML gives (see setWholeTextSize).
    bool sizeForWholeText = false;
    bool operator==(const TextFormat&) const = default;
};

// How a highlighted range of a box's text looks: its characters in `text`, on a rounded
// pill of `pill` behind them.
struct TextHighlightStyle {
    Color text{0xe0604c, 1};
    Color pill{0xffe1d6, 1};
    bool operator==(const TextHighlightStyle&) const = default;
};

class TextBox;

// Measures laid-out text and answers questions about points in it. The text layer installs
// one; without it, sizes stay as set and points find nothing.
class TextLayoutEngine {
public:
    virtual ~TextLayoutEngine() = default;
    // Width and height of the box's text laid out for the box (wrapping at the box's width
    // when word wrap is on).
    virtual Rect measure(const TextBox& box) = 0;
    // The link target under a point of HTML text, in the box's own coordinates.
    virtual std::optional<std::string> linkAt(const TextBox&, Point) { return std::nullopt; }
    // The position in the box's text() (bytes, at a character boundary) nearest to a point.
    virtual std::optional<std::size_t> indexAt(const TextBox&, Point) { return std::nullopt; }
    static void install(std::shared_ptr<TextLayoutEngine> engine);
    static TextLayoutEngine* current();
};

// What the text layer keeps for one box between frames (its laid-out text). The box owns it
// so that it goes away with the box; the model never looks inside.
class TextLayoutCache {
public:
    virtual ~TextLayoutCache() = default;
};

class TextBox : public DisplayObject {
public:
    TextBox();
    ~TextBox() override;

    // Space between the box's edges and its text, on each side.
    static constexpr double gutter = 2;
    // The caret of the focused input box is shown and hidden for this long in turn.
    static constexpr double caretBlinkMs = 500;

    // The box, in the object's own coordinates from (0, 0).
    double boxWidth() const { return boxWidth_; }
    double boxHeight() const { return boxHeight_; }
    void setBoxSize(double w, double h);
    // A text box's width and height are its box, not a scale.
    void setWidth(double w) override;
    void setHeight(double h) override;

    // Plain text. Setting it clears any HTML.
    const std::string& text() const { return text_; }
    void setText(std::string text);
    // HTML text: paragraphs (<p>), bold (<b>), bulleted lists (<li>), line breaks (<br>),
    // a size override (<font size="...">) and links (<a href="...">); see html_text.h.
    // text() is then its text without markup.
    bool isHtml() const { return html_; }
    const std::string& htmlText() const { return htmlText_; }
    void setHtmlText(std::string html);
    // Sets the whole current text in one size, overriding the sizes of its HTML, as a text
    // format applied over the whole text does. New text (setText, setHtmlText) ends it.
    void setWholeTextSize(double size);
    // Appends to the plain text.
    void appendText(std::string_view more);

    TextFormat& format() { return format_; }
    const TextFormat& format() const { return format_; }
    void setFormat(const TextFormat& f);

    TextKind kind() const { return kind_; }
    void setKind(TextKind k);
    bool multiline() const { return multiline_; }
    void setMultiline(bool v);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    // A selectable box lets a press and drag select its text (shown highlighted).
    bool selectable() const { return selectable_; }
    void setSelectable(bool v);
    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize a);
    // For input boxes: the most characters that may be typed (0: no limit).
    int maxChars() const { return maxChars_; }
    void setMaxChars(int n) { maxChars_ = n; }

    // Input: the host's typed text and backspace go to the focused box (see Stage::focus).
    // Typing replaces the selection; backspace removes it, or the character before the caret.
    void insertTyped(std::string_view utf8);
    void backspace();
    // Caret position in bytes of the text. A press on an input box puts it at the point.
    std::size_t caret() const { return caret_; }
    void setCaret(std::size_t byteIndex);
    // Whether the caret is drawn now: in the focused input box, blinking on the stage clock
    // (shown first after focusing and after every edit).
    bool caretVisible() const;

    // The selected range of the text, in bytes [begin, end); empty when nothing is selected.
    // A change of the text clears it.
    std::size_t selectionBegin() const { return selBegin_; }
    std::size_t selectionEnd() const { return selEnd_; }
    bool hasSelection() const { return selBegin_ < selEnd_; }
    // Selects [a, b) (either order), clamped to the text; ignored unless selectable.
    void setSelection(std::size_t a, std::size_t b);

    // A highlighted range of the text, in bytes [begin, end) of text(), drawn in the
    // highlight style over the box's own look (the word being spoken, for one). Unlike the
    // selection it needs no selectable box and takes no input. A change of the text clears
    // it; changing it redraws the box without laying the text out again.
    std::size_t highlightBegin() const { return hlBegin_; }
    std::size_t highlightEnd() const { return hlEnd_; }
    bool hasHighlight() const { return hlBegin_ < hlEnd_; }
    // Highlights [a, b) (either order), clamped to the text at character boundaries.
    void setHighlight(std::size_t a, std::size_t b);
    void clearHighlight() { setHighlight(0, 0); }
    const TextHighlightStyle& highlightStyle() const { return hlStyle_; }
    void setHighlightStyle(const TextHighlightStyle& style);

    // Laid-out size of the text (0 when no layout engine is installed).
    Rect textBounds() const;

    Rect contentBounds() const override { return {0, 0, boxWidth_, boxHeight_}; }
    bool contentHit(Point p) const override { return contentBounds().contains(p); }

    // A change of the text or its look, for the text layer's caches.
    std::uint64_t revision() const { return revision_; }
    TextLayoutCache* layoutCache() const { return layoutCache_.get(); }
    void setLayoutCache(std::unique_ptr<TextLayoutCache> cache) const { layoutCache_ = std::move(cache); }

    // Sees the box's own touch and focus events after their listeners: a tap on a link
    // raises "link", a press places the caret or starts a selection, focus starts the caret.
    bool dispatchEvent(Event& event) override;
    using DisplayObject::dispatchEvent;

    // Event raised on the box when the text changes by typing ("change") and when a link
    // of HTML text is tapped ("link", a TextLinkEvent).
    static constexpr const char* changeEvent = "change";
    static constexpr const char* linkEvent = "link";

protected:
    void removedFromStage() override;

private:
    void changed();
    void fitToText();
    void textEdited();
    void eraseSelection();
    void startCaret();
    void stopCaret();
    void handleTouch(const Event& event);

    double boxWidth_ = 100, boxHeight_ = 20;
    std::string text_;
    std::string htmlText_;
    bool html_ = false;
    TextFormat format_;
    TextKind kind_ = TextKind::Dynamic;
    bool multiline_ = false;
    bool wordWrap_ = false;
    bool selectable_ = true;
    AutoSize autoSize_ = AutoSize::None;
    int maxChars_ = 0;
    std::size_t caret_ = 0;
    std::size_t selBegin_ = 0, selEnd_ = 0;
    std::size_t hlBegin_ = 0, hlEnd_ = 0;
    TextHighlightStyle hlStyle_;
    std::optional<std::size_t> selAnchor_;  // while a press drags out a selection
    int selTouch_ = -1;
    double caretEpochMs_ = 0;
    struct CaretTicker;
    std::weak_ptr<CaretTicker> caretTicker_;
    bool caretShown_ = false;
    std::uint64_t revision_ = 0;
    mutable std::unique_ptr<TextLayoutCache> layoutCache_;
};

class TextLinkEvent : public Event {
public:
    explicit TextLinkEvent(std::string href) : Event(TextBox::linkEvent, true), href_(std::move(href)) {}
    const std::string& href() const { return href_; }

private:
    std::string href_;
};

}  // namespace rt
