/*
 * Lays out a box's plain or HTML text as a stack of Pango layouts, one per block, then draws them
 * and answers questions about carets, clicks and links. The constructor does all the measuring;
 * the later calls reuse its blocks and take the same box again for its size, caret, selection and
 * highlight. Points go from box coordinates through origin() to text coordinates, and from there
 * through blockX() and the block's y into one layout. Byte positions go from the whole text to a
 * block by subtracting its textOffset. Drawing is const, yet it may swap a layout's attributes to
 * colour the highlight.
 */
#include "runtime/media/text/box_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <pango/pangocairo.h>

#include "runtime/media/text/font_library.h"

namespace rt {

namespace {

constexpr const char* defaultFamily = "Andika";
constexpr const char* bulletText = "\xE2\x80\xA2";  // U+2022
constexpr double bulletIndentEm = 1.2;
constexpr std::uint32_t selectionRgb = 0x3399FF;
constexpr double selectionAlpha = 0.35;
// The highlight's pill reaches this share of the font size past the word on each side, and
// leaves this share of the line's height free above and below.
constexpr double highlightPadEm = 0.25;
constexpr double highlightInsetShare = 0.06;

double units(int pangoUnits) { return static_cast<double>(pangoUnits) / PANGO_SCALE; }
// Rounds to the nearest unit; 1.5 px becomes 1536, as PANGO_SCALE is 1024.
int toUnits(double px) { return static_cast<int>(std::lround(px * PANGO_SCALE)); }

bool boxWraps(const TextBox& box) { return box.wordWrap() && box.multiline(); }

// A family list that falls back to the shipped default for what the named family lacks.
std::string familyList(const std::string& family) {
    if (family.empty() || family == defaultFamily) return defaultFamily;
    return family + "," + defaultFamily;
}

// Pango takes only valid UTF-8. Each byte that is not becomes '?', so byte positions stay
// those of the box's text.
void makeValidUtf8(std::string& s) {
    // The pointers stay valid during the loop because a byte is replaced in place and the string
    // never changes length. For the bytes 'a', 0xFF, 'b' the check stops at 1, that byte becomes
    // '?', and the scan goes on from 2. As a length is given, a NUL byte counts as invalid too.
    const char* start = s.data();
    const char* end = start + s.size();
    const char* p = start;
    while (p < end) {
        const gchar* bad = nullptr;
        if (g_utf8_validate(p, end - p, &bad)) break;
        auto at = static_cast<std::size_t>(bad - start);
        s[at] = '?';
        p = start + at + 1;
    }
}

// Sets the byte range and hands the attribute to the list, which owns it from then on. An end of
// npos means up to the end of the text, whatever its length.
void addAttr(PangoAttrList* list, PangoAttribute* a, std::size_t begin, std::size_t end) {
    a->start_index = static_cast<guint>(begin);
    a->end_index = end == std::string::npos ? PANGO_ATTR_INDEX_TO_TEXT_END : static_cast<guint>(end);
    pango_attr_list_insert(list, a);
}

PangoAttribute* colorAttr(std::uint32_t rgb) {
    // Multiplying by 257 spreads 8 bits over Pango's 16: 0xFF becomes 65535 and 0 stays 0.
    auto channel = [rgb](int shift) { return static_cast<guint16>(((rgb >> shift) & 0xFF) * 257); };
    return pango_attr_foreground_new(channel(16), channel(8), channel(0));
}

// The caller frees the result. The size is absolute, in pixels rather than points, and is kept at
// 1 or more.
PangoFontDescription* baseDescription(const TextFormat& f) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, familyList(f.font).c_str());
    pango_font_description_set_absolute_size(d, std::max(1.0, f.size) * PANGO_SCALE);
    pango_font_description_set_weight(d, f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}

// The attributes of one styled run over the box's own format.
void addRunAttrs(PangoAttrList* list, const HtmlRun& run, const TextFormat& f) {
    const HtmlStyle& s = run.style;
    if (s.bold && !f.bold) addAttr(list, pango_attr_weight_new(PANGO_WEIGHT_BOLD), run.begin, run.end);
    if (s.italic && !f.italic) addAttr(list, pango_attr_style_new(PANGO_STYLE_ITALIC), run.begin, run.end);
    if (s.underline) addAttr(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), run.begin, run.end);
    // When the format's size holds for the whole text, sizes set by the run are ignored, and no
    // size attribute is added below.
    double size = f.sizeForWholeText ? f.size : s.sizeFor(f.size);
    if (size != f.size) addAttr(list, pango_attr_size_new_absolute(toUnits(size)), run.begin, run.end);
    // Run attributes are inserted after the base ones, so the run's colour wins over the box's,
    // while the base alpha still applies to it.
    if (s.color) addAttr(list, colorAttr(*s.color), run.begin, run.end);
    if (!s.face.empty()) addAttr(list, pango_attr_family_new(familyList(s.face).c_str()), run.begin, run.end);
}

void addBaseAttrs(PangoAttrList* list, const TextFormat& f) {
    addAttr(list, colorAttr(f.color.rgb), 0, std::string::npos);
    if (f.color.alpha < 1) {
        auto alpha = static_cast<guint16>(std::clamp(f.color.alpha, 0.0, 1.0) * 65535);
        // Pango's renderer reads an alpha of 0 as "not set", which would not give invisible text,
        // so the lowest value passed is 1.
        addAttr(list, pango_attr_foreground_alpha_new(std::max<guint16>(alpha, 1)), 0, std::string::npos);
    }
}

// A sixteenth of the font size but at least one pixel: size 32 gives 2, size 12 gives 1. origin()
// and draw() must use the same width, or the bar could stick out of the scrolled view.
double caretWidth(const TextBox& box) { return std::max(1.0, box.format().size / 16); }

}  // namespace

double textAreaWidth(const TextBox& box) { return std::max(0.0, box.boxWidth() - 2 * TextBox::gutter); }

// Collects the content as blocks, joins them for a single-line box, lays each one out and then
// stacks them. The wrap width is set in the initialiser list because addBlock() reads it.
BoxLayout::BoxLayout(const FontLibrary& fonts, const TextBox& box, std::uint64_t generation)
    : revision_(box.revision()), generation_(generation), wrapWidth_(boxWraps(box) ? textAreaWidth(box) : -1) {
    HtmlText content;
    if (box.isHtml()) {
        content = parseHtmlText(box.htmlText());
    } else {
        HtmlBlock b;
        b.text = box.text();
        b.runs.push_back({0, b.text.size(), {}});
        content.blocks.push_back(std::move(b));
    }
    if (!box.multiline() && content.blocks.size() > 1) {
        // One line: the blocks run on, a space where each break was (the same length, so
        // positions keep matching the box's text).
        HtmlBlock line;
        line.align = content.blocks.front().align;
        for (auto& b : content.blocks) {
            if (&b != &content.blocks.front()) line.text += ' ';
            // Run positions count from their own block, so they move by what is already joined:
            // after "ab" and the space, the runs of "cd" start at 3.
            std::size_t at = line.text.size();
            for (auto r : b.runs) {
                r.begin += at;
                r.end += at;
                line.runs.push_back(std::move(r));
            }
            line.text += b.text;
        }
        content.blocks.assign(1, std::move(line));
    }
    // At least one block must exist, so that an empty box still has a layout to give the caret its
    // height.
    if (content.blocks.empty()) content.blocks.emplace_back();
    if (!box.multiline()) {
        HtmlBlock& only = content.blocks.front();
        only.bullet = false;
        // Pango breaks lines at these characters even without a wrap width. Each is swapped for
        // one byte, so positions hold.
        std::replace(only.text.begin(), only.text.end(), '\n', ' ');
        std::replace(only.text.begin(), only.text.end(), '\r', ' ');
    }

    std::size_t offset = 0;
    for (auto& b : content.blocks) {
        addBlock(fonts, box, std::move(b.text), b.runs, b.bullet, b.align);
        blocks_.back().textOffset = offset;
        // The extra 1 stands for the break between blocks: "ab" and "cd" get the offsets 0 and 3.
        offset += blocks_.back().textLength + 1;
    }
    double y = 0, w = 0;
    const double leading = box.format().leading;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        blocks_[i].y = y;
        // The leading goes between blocks and not after the last: two blocks 20 high with a
        // leading of 4 have their tops at 0 and 24, and 44 as the total height.
        y += blocks_[i].height + (i + 1 < blocks_.size() ? leading : 0);
        w = std::max(w, blocks_[i].indent + blocks_[i].width);
    }
    width_ = std::ceil(w);
    height_ = std::ceil(std::max(0.0, y));
}

// A Block frees nothing itself, so the vector may move blocks about while it grows; their Pango
// objects are released here.
BoxLayout::~BoxLayout() {
    for (auto& b : blocks_) {
        if (b.layout) g_object_unref(b.layout);
        if (b.bullet) g_object_unref(b.bullet);
        if (b.attrs) pango_attr_list_unref(b.attrs);
    }
}

// The wrap width is -1 for a box that does not wrap, so a new width alone does not make its layout
// stale; blockX() gets the current width with each call. The exact comparison of doubles works
// because both sides come from the same calculation.
bool BoxLayout::matches(const TextBox& box, std::uint64_t generation) const {
    return revision_ == box.revision() && generation_ == generation &&
           wrapWidth_ == (boxWraps(box) ? textAreaWidth(box) : -1);
}

// Builds one block's layout, its bullet if it has one, and its measurements. The y and textOffset
// are left for the constructor to fill in, once the sizes of the blocks before it are known.
void BoxLayout::addBlock(const FontLibrary& fonts, const TextBox& box, std::string text,
                         const std::vector<HtmlRun>& runs, bool bullet, std::optional<TextAlign> align) {
    const TextFormat& f = box.format();
    // Must come before the text reaches Pango. It keeps the length, so the ranges of the runs stay
    // right.
    makeValidUtf8(text);
    Block b;
    b.textLength = text.size();
    b.layout = pango_layout_new(fonts.context());
    PangoFontDescription* desc = baseDescription(f);
    pango_layout_set_font_description(b.layout, desc);
    pango_layout_set_spacing(b.layout, toUnits(f.leading));

    PangoAttrList* attrs = pango_attr_list_new();
    addBaseAttrs(attrs, f);
    for (auto& r : runs) {
        addRunAttrs(attrs, r, f);
        if (!r.style.href.empty()) b.links.push_back({r.begin, r.end, r.style.href});
    }
    pango_layout_set_text(b.layout, text.data(), static_cast<int>(text.size()));
    pango_layout_set_attributes(b.layout, attrs);
    b.attrs = attrs;  // kept for the highlight

    // Bullets take the look of the item's first run.
    const HtmlStyle first = runs.empty() ? HtmlStyle{} : runs.front().style;
    if (bullet) {
        const double em = f.sizeForWholeText ? f.size : first.sizeFor(f.size);
        // The indent grows with the bullet's own font size: 16 px gives 19.2, rounded up to 20.
        b.indent = std::ceil(em * bulletIndentEm);
        b.bullet = pango_layout_new(fonts.context());
        pango_layout_set_font_description(b.bullet, desc);
        PangoAttrList* battrs = pango_attr_list_new();
        addBaseAttrs(battrs, f);
        HtmlRun run{0, std::strlen(bulletText), first};
        // An underlined first run must not put a line under the bullet.
        run.style.underline = false;
        addRunAttrs(battrs, run, f);
        pango_layout_set_text(b.bullet, bulletText, -1);
        pango_layout_set_attributes(b.bullet, battrs);
        // The layout holds its own reference to the list, so this one can go.
        pango_attr_list_unref(battrs);
    }
    pango_font_description_free(desc);

    // An alignment set on the block itself goes before that of the box.
    TextAlign a = align.value_or(f.align);
    b.align = a == TextAlign::Center  ? PANGO_ALIGN_CENTER
              : a == TextAlign::Right ? PANGO_ALIGN_RIGHT
                                      : PANGO_ALIGN_LEFT;
    pango_layout_set_alignment(b.layout, b.align);
    pango_layout_set_justify(b.layout, a == TextAlign::Justify && wrapWidth_ >= 0);
    if (wrapWidth_ >= 0) {
        b.wraps = true;
        // Never below one pixel: Pango takes a width of -1 as "do not wrap", so an indent wider
        // than the text area must not lead to a negative number here.
        pango_layout_set_width(b.layout, std::max(PANGO_SCALE, toUnits(wrapWidth_ - b.indent)));
        pango_layout_set_wrap(b.layout, PANGO_WRAP_WORD_CHAR);
    }

    PangoRectangle logical;
    // Measured last, since the text, attributes and wrap width all change the extents.
    pango_layout_get_extents(b.layout, nullptr, &logical);
    b.width = units(logical.width);
    b.height = units(logical.height);
    // If the text's first baseline is at 15 and the bullet's at 12, the bullet is drawn 3 lower,
    // so that both stand on one line.
    if (b.bullet) b.bulletDy = units(pango_layout_get_baseline(b.layout) - pango_layout_get_baseline(b.bullet));
    blocks_.push_back(std::move(b));
}

double BoxLayout::blockX(const Block& b, double areaWidth) const {
    if (b.wraps) return b.indent;  // Pango aligns inside the wrapping width
    // For a text 80 wide in an area of 200 without an indent, centring gives 60 and right
    // alignment 120. Text wider than the area has no room left and starts at the left edge.
    double room = std::max(0.0, areaWidth - b.indent - b.width);
    switch (b.align) {
        case PANGO_ALIGN_CENTER:
            return b.indent + room / 2;
        case PANGO_ALIGN_RIGHT:
            return b.indent + room;
        default:
            return b.indent;
    }
}

// Gives the nearest block rather than none: a point above the text falls to the first, one in the
// leading between two blocks to the lower, and one below the text to the last.
const BoxLayout::Block* BoxLayout::blockAtY(double y) const {
    for (auto& b : blocks_)
        if (y < b.y + b.height) return &b;
    return blocks_.empty() ? nullptr : &blocks_.back();
}

// The end of a block belongs to it, since the caret can stand after its last character. With the
// offsets 0 and 3 for "ab" and "cd", index 2 is in the first block and 3 in the second.
const BoxLayout::Block* BoxLayout::blockOfIndex(std::size_t index) const {
    for (auto& b : blocks_)
        if (index <= b.textOffset + b.textLength) return &b;
    return blocks_.empty() ? nullptr : &blocks_.back();
}

Rect BoxLayout::caretRect(const TextBox& box, std::size_t index) const {
    const Block* b = blockOfIndex(index);
    if (!b) return {};
    // An index beyond the text is held at the end of the last block.
    std::size_t local = index < b->textOffset ? 0 : std::min(index - b->textOffset, b->textLength);
    PangoRectangle strong;
    pango_layout_get_cursor_pos(b->layout, static_cast<int>(local), &strong, nullptr);
    return {blockX(*b, textAreaWidth(box)) + units(strong.x), b->y + units(strong.y), 0, units(strong.height)};
}

// No scroll position is stored; it follows from the caret at each call. If the caret's right edge
// would be at 130 and the limit is 98, the text moves left by 32. caretRect() works in text
// coordinates and does not need the origin, so the two do not depend on each other in a circle.
Point BoxLayout::origin(const TextBox& box) const {
    Point o{TextBox::gutter, TextBox::gutter};
    if (box.kind() != TextKind::Input) return o;
    // Scroll just enough that the caret stays inside the box.
    Rect c = caretRect(box, box.caret());
    double right = o.x + c.x + caretWidth(box), limitX = box.boxWidth() - TextBox::gutter;
    if (right > limitX) o.x -= right - limitX;
    double bottom = o.y + c.y + c.height, limitY = box.boxHeight() - TextBox::gutter;
    if (bottom > limitY) o.y -= bottom - limitY;
    return o;
}

std::size_t BoxLayout::indexAt(const TextBox& box, Point local) const {
    Point o = origin(box);
    Point p{local.x - o.x, local.y - o.y};
    const Block* b = blockAtY(p.y);
    if (!b) return 0;
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(b->layout, toUnits(p.x - blockX(*b, textAreaWidth(box))), toUnits(p.y - b->y), &index,
                             &trailing);
    const char* text = pango_layout_get_text(b->layout);
    const char* at = text + index;
    // Pango gives the start of the character hit and, for a point on its far half, how many
    // characters to step over. For a two-byte letter at 0 with trailing 1 the result is 2, so the
    // caret lands after it. The NUL at the end stops the walk.
    for (; trailing > 0 && *at; --trailing) at = g_utf8_next_char(at);
    return b->textOffset + static_cast<std::size_t>(at - text);
}

std::optional<std::string> BoxLayout::linkAt(const TextBox& box, Point local) const {
    Point o = origin(box);
    Point p{local.x - o.x, local.y - o.y};
    for (auto& b : blocks_) {
        // Unlike indexAt(), a point between or outside the blocks hits nothing.
        if (p.y < b.y || p.y >= b.y + b.height) continue;
        if (b.links.empty()) return std::nullopt;
        int index = 0, trailing = 0;
        bool inside = pango_layout_xy_to_index(b.layout, toUnits(p.x - blockX(b, textAreaWidth(box))),
                                               toUnits(p.y - b.y), &index, &trailing);
        // Pango still gives the nearest index for a point beside the text. Without this test the
        // empty space after a link would count as the link.
        if (!inside) return std::nullopt;
        for (auto& l : b.links)
            if (static_cast<std::size_t>(index) >= l.begin && static_cast<std::size_t>(index) < l.end) return l.href;
        return std::nullopt;
    }
    return std::nullopt;
}

// Cuts the range to each block, then asks Pango where it lies on each line of that block. One line
// can give several pieces when it mixes writing directions.
template <class Fn>
void BoxLayout::forEachRangeRect(std::size_t begin, std::size_t end, Point o, double areaWidth, Fn fn) const {
    for (auto& b : blocks_) {
        std::size_t from = std::max(begin, b.textOffset), to = std::min(end, b.textOffset + b.textLength);
        if (from >= to) continue;
        const int start = static_cast<int>(from - b.textOffset), stop = static_cast<int>(to - b.textOffset);
        const double x = o.x + blockX(b, areaWidth), y = o.y + b.y;
        PangoLayoutIter* it = pango_layout_get_iter(b.layout);
        do {
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
            PangoRectangle extent;
            pango_layout_iter_get_line_extents(it, nullptr, &extent);
            int* ranges = nullptr;
            int n = 0;
            pango_layout_line_get_x_ranges(line, start, stop, &ranges, &n);
            for (int i = 0; i < n; ++i)
                fn(x + units(ranges[2 * i]), y + units(extent.y), units(ranges[2 * i + 1] - ranges[2 * i]),
                   units(extent.height));
            g_free(ranges);
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
    }
}

void BoxLayout::drawSelection(cairo_t* cr, const TextBox& box, Point o, double areaWidth) const {
    cairo_set_source_rgba(cr, ((selectionRgb >> 16) & 0xFF) / 255.0, ((selectionRgb >> 8) & 0xFF) / 255.0,
                          (selectionRgb & 0xFF) / 255.0, selectionAlpha);
    // The callback only adds rectangles to the path. One fill for all of them keeps the
    // see-through colour even where they touch or overlap.
    forEachRangeRect(box.selectionBegin(), box.selectionEnd(), o, areaWidth,
                     [cr](double x, double y, double w, double h) { cairo_rectangle(cr, x, y, w, h); });
    cairo_fill(cr);
}

void BoxLayout::drawHighlightPill(cairo_t* cr, const TextBox& box, Point o, double areaWidth) const {
    const Color& c = box.highlightStyle().pill;
    if (c.alpha <= 0) return;
    cairo_set_source_rgba(cr, ((c.rgb >> 16) & 0xFF) / 255.0, ((c.rgb >> 8) & 0xFF) / 255.0, (c.rgb & 0xFF) / 255.0,
                          c.alpha);
    // A little wider than the word and a little shorter than the line, fully rounded.
    const double padX = box.format().size * highlightPadEm;
    forEachRangeRect(box.highlightBegin(), box.highlightEnd(), o, areaWidth,
                     [cr, padX](double x, double y, double w, double h) {
                         const double inset = h * highlightInsetShare;
                         const double top = y + inset, height = h - 2 * inset;
                         const double r = height / 2, left = x - padX, right = x + w + padX;
                         // Without a new sub-path, cairo would draw a line from the previous pill
                         // to this one's first arc.
                         cairo_new_sub_path(cr);
                         cairo_arc(cr, right - r, top + r, r, -M_PI / 2, M_PI / 2);
                         cairo_arc(cr, left + r, top + r, r, M_PI / 2, 3 * M_PI / 2);
                         cairo_close_path(cr);
                     });
    cairo_fill(cr);
}

// Starts from a copy of the block's own attributes each time, so an earlier highlight leaves no
// trace, and an empty range brings back the plain look.
void BoxLayout::applyHighlightColor(const TextBox& box) const {
    const bool on = box.hasHighlight();
    const Color& color = box.highlightStyle().text;
    for (auto& b : blocks_) {
        std::size_t from = 0, to = 0;
        if (on) {
            from = std::max(box.highlightBegin(), b.textOffset);
            to = std::min(box.highlightEnd(), b.textOffset + b.textLength);
            if (from < to) from -= b.textOffset, to -= b.textOffset;
            else from = to = 0;
        }
        // New attributes make Pango lay the text out again, so a block whose highlight is
        // unchanged is skipped. The colour does not matter when the range is empty.
        if (from == b.hlFrom && to == b.hlTo && (from == to || color == b.hlColor)) continue;
        PangoAttrList* list = pango_attr_list_copy(b.attrs);
        if (from < to) {
            addAttr(list, colorAttr(color.rgb), from, to);
            auto alpha = static_cast<guint16>(std::clamp(color.alpha, 0.0, 1.0) * 65535);
            addAttr(list, pango_attr_foreground_alpha_new(std::max<guint16>(alpha, 1)), from, to);
        }
        pango_layout_set_attributes(b.layout, list);
        pango_attr_list_unref(list);
        b.hlFrom = from;
        b.hlTo = to;
        b.hlColor = color;
    }
}

// Paints from back to front: selection, pill, text, caret. The highlight's colour has to be set
// before the layouts are shown. cairo_clip() also clears the path, so the fills that follow start
// from an empty one.
void BoxLayout::draw(cairo_t* cr, const TextBox& box) const {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, box.boxWidth(), box.boxHeight());
    cairo_clip(cr);
    const Point o = origin(box);
    const double area = textAreaWidth(box);
    if (box.selectable() && box.hasSelection()) drawSelection(cr, box, o, area);
    if (box.hasHighlight()) drawHighlightPill(cr, box, o, area);
    applyHighlightColor(box);
    for (auto& b : blocks_) {
        const double x = o.x + blockX(b, area), y = o.y + b.y;
        if (b.bullet) {
            // blockX() already includes the indent, so taking it off puts the bullet at the left
            // of that room.
            cairo_move_to(cr, x - b.indent, y + b.bulletDy);
            pango_cairo_show_layout(cr, b.bullet);
        }
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, b.layout);
    }
    if (box.caretVisible()) {
        const Color& c = box.format().color;
        Rect r = caretRect(box, box.caret());
        cairo_set_source_rgba(cr, ((c.rgb >> 16) & 0xFF) / 255.0, ((c.rgb >> 8) & 0xFF) / 255.0, (c.rgb & 0xFF) / 255.0,
                              c.alpha);
        cairo_rectangle(cr, o.x + r.x, o.y + r.y, caretWidth(box), r.height);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

}  // namespace rt
