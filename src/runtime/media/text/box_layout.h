#pragma once
// The laid-out text of one text box: its paragraphs as PangoLayouts stacked top to bottom,
// made once per change of the box and drawn any number of times (docs/text.md).
//
// "Text coordinates" below have their origin at the top left of the text area, the box's
// corner moved in by the gutter; blocks that do not wrap are placed there by alignment.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <cairo.h>
#include <pango/pango.h>

#include "runtime/base/geometry.h"
#include "runtime/display/html_text.h"
#include "runtime/display/text_box.h"

namespace rt {

class FontLibrary;

class BoxLayout final : public TextLayoutCache {
public:
    BoxLayout(const FontLibrary& fonts, const TextBox& box, std::uint64_t generation);
    ~BoxLayout() override;
    BoxLayout(const BoxLayout&) = delete;
    BoxLayout& operator=(const BoxLayout&) = delete;

    // Whether this layout is still the one for the box as it is now.
    bool matches(const TextBox& box, std::uint64_t generation) const;

    struct Link {
        std::size_t begin, end;  // bytes of the block's text
        std::string href;
    };
    struct Block {
        PangoLayout* layout = nullptr;  // owned
        PangoLayout* bullet = nullptr;  // owned; null unless a list item
        std::size_t textOffset = 0;     // where the block's text begins in the box's text()
        std::size_t textLength = 0;
        double indent = 0;             // room for the bullet
        double bulletDy = 0;           // the bullet's top below the block's, sharing its first baseline
        double y = 0;                  // top, in text coordinates
        double width = 0, height = 0;  // logical size of the layout
        PangoAlignment align = PANGO_ALIGN_LEFT;
        bool wraps = false;
        std::vector<Link> links;
        PangoAttrList* attrs = nullptr;  // owned; the block's own look, without a highlight
        // The highlight (block bytes and colour) last set on the layout's attributes.
        mutable std::size_t hlFrom = 0, hlTo = 0;
        mutable Color hlColor;
    };
    const std::vector<Block>& blocks() const { return blocks_; }

    // Logical size of all the text, whole pixels.
    double width() const { return width_; }
    double height() const { return height_; }

    // The left edge of a block in text coordinates, for a text area `areaWidth` wide.
    double blockX(const Block& b, double areaWidth) const;

    // Where text coordinates start in the box's own coordinates: the gutter, less the
    // scrolling that keeps an input box's caret in view.
    Point origin(const TextBox& box) const;

    // Questions in the box's own coordinates.
    std::optional<std::string> linkAt(const TextBox& box, Point local) const;
    std::size_t indexAt(const TextBox& box, Point local) const;
    // The caret at a byte index of text(), in text coordinates (x, y, 0 wide, line height).
    Rect caretRect(const TextBox& box, std::size_t index) const;

    // Draws in the box's own coordinates: selection, highlight, bullets, text and, when it
    // shows, the caret.
    void draw(cairo_t* cr, const TextBox& box) const;

private:
    void addBlock(const FontLibrary& fonts, const TextBox& box, std::string text, const std::vector<HtmlRun>& runs,
                  bool bullet, std::optional<TextAlign> align);
    const Block* blockAtY(double y) const;
    const Block* blockOfIndex(std::size_t index) const;
    void drawSelection(cairo_t* cr, const TextBox& box, Point o, double areaWidth) const;
    void drawHighlightPill(cairo_t* cr, const TextBox& box, Point o, double areaWidth) const;
    // Colours the highlighted characters; only the attributes change, not the layout's size.
    void applyHighlightColor(const TextBox& box) const;
    // Calls fn(x, y, width, height) for each line piece of [begin, end) of the box's text, in
    // the box's own coordinates.
    template <class Fn>
    void forEachRangeRect(std::size_t begin, std::size_t end, Point o, double areaWidth, Fn fn) const;

    std::uint64_t revision_ = 0;
    std::uint64_t generation_ = 0;
    double wrapWidth_ = -1;  // the text area's width when the box wraps, else -1
    std::vector<Block> blocks_;
    double width_ = 0, height_ = 0;
};

// The width of the text area of a box, between its gutters.
double textAreaWidth(const TextBox& box);

}  // namespace rt
