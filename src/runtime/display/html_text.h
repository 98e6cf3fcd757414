#pragma once
// The HTML subset of text boxes, read into blocks of styled runs (docs/text.md):
// <p align="..."> and <div> paragraphs, <b>/<strong>, <i>/<em>, <u>, <br>, <li> items (in
// <ul> or <ol>), <font size="N|+N|-N" color="#rrggbb" face="..."> and <a href="...">.
// Entities are decoded, white space is collapsed as in a browser, and anything else (unknown
// tags, comments, stray '<') is ignored or kept as text: reading never fails.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/text_box.h"

namespace rt {

struct HtmlStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::optional<double> size;          // an absolute <font size>
    double sizeDelta = 0;                // relative sizes ("+2") above no absolute one: added to the box's size
    std::optional<std::uint32_t> color;  // 0xRRGGBB
    std::string face;
    std::string href;
    bool operator==(const HtmlStyle&) const = default;

    // The size in pixels for a box whose own size is `base`.
    double sizeFor(double base) const;
};

// A range of a block's text (bytes, [begin, end)) in one style.
struct HtmlRun {
    std::size_t begin = 0, end = 0;
    HtmlStyle style;
};

// One paragraph or list item: laid out on lines of its own.
struct HtmlBlock {
    std::string text;           // UTF-8; a <br> is a '\n'
    std::vector<HtmlRun> runs;  // in order, covering all of `text`
    bool bullet = false;
    std::optional<TextAlign> align;
};

struct HtmlText {
    std::vector<HtmlBlock> blocks;
    // The text without markup: the blocks joined by line breaks.
    std::string plainText() const;
};

HtmlText parseHtmlText(std::string_view html);

}  // namespace rt
