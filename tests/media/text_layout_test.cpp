// Laying text out: auto-size, wrapping, alignment, lists, leading, escaping, the layout cache
// and drawing inside the box.

#include <cmath>

#include "text_fixture.h"

namespace rt::text_test {
namespace {

using TextLayout = TextTest;

// Each size is read straight after setText(), with no layout call in between, so the box must
// already have its new size by then. The first one-line height is kept as the yardstick for the
// checks further down.
TEST_F(TextLayout, AutoSizeGrowsWithTheText) {
    auto b = makeBox(10, 10);
    b->setAutoSize(AutoSize::Left);
    b->setText("Hi");
    const double shortW = b->boxWidth(), oneLineH = b->boxHeight();
    // The equality is exact: the box is the text's own width plus one gutter on each side, with no
    // rounding in between.
    EXPECT_DOUBLE_EQ(shortW, b->textBounds().width + 2 * TextBox::gutter);
    EXPECT_GT(oneLineH, 20);  // a 20 px line and the gutters
    b->setText("Hi there, little one");
    EXPECT_GT(b->boxWidth(), shortW * 3);
    EXPECT_DOUBLE_EQ(b->boxHeight(), oneLineH);

    // With word wrap the width stays and the height follows the lines.
    auto w = makeBox(120, 10);
    // The box starts only 10 high, so a height equal to oneLineH shows that auto-size still sets
    // the height while wrapping pins the width at 120.
    w->setMultiline(true);
    w->setWordWrap(true);
    w->setAutoSize(AutoSize::Left);
    w->setText("Hi");
    EXPECT_DOUBLE_EQ(w->boxWidth(), 120);
    EXPECT_DOUBLE_EQ(w->boxHeight(), oneLineH);
    w->setText("The little duck swims across the big blue pond");
    EXPECT_DOUBLE_EQ(w->boxWidth(), 120);
    EXPECT_GE(lineCount(*w), 3);
    // Three lines stay below three times oneLineH, because the two gutters count once for the box
    // and not once for each line. Hence the factor 2.5.
    EXPECT_GT(w->boxHeight(), 2.5 * oneLineH);
}

TEST_F(TextLayout, AutoSizeKeepsTheEdgeItGrowsFrom) {
    struct Case {
        AutoSize mode;
        double fixedEdge;  // 0 left, 0.5 centre, 1 right: the part of the box that stays put
    };
    for (auto c : {Case{AutoSize::Left, 0}, Case{AutoSize::Center, 0.5}, Case{AutoSize::Right, 1}}) {
        auto b = makeBox(200, 30);
        b->setX(100);
        // Auto-size is on before the first text, so the edge is measured on a box that already
        // fits "Peekaboo" and not on the 200 px one.
        b->setAutoSize(c.mode);
        b->setText("Peekaboo");
        // The factor picks the point that must not move. If the box grows by 40, x has to fall by
        // 40 for Right (x + width stays), by 20 for Center, and not at all for Left.
        const double before = b->x() + c.fixedEdge * b->boxWidth();
        b->setText("Peekaboo, I see you!");
        EXPECT_NEAR(b->x() + c.fixedEdge * b->boxWidth(), before, 1e-9) << static_cast<int>(c.mode);
    }
}

TEST_F(TextLayout, WordWrapBreaksLinesAtTheBoxWidth) {
    const std::string text = "one two three four five six seven eight nine ten";
    struct Case {
        bool multiline, wrap;
        double width;
        // These are ranges and not exact counts, because where a line breaks depends on the font's
        // glyph widths. At 60 px about one word fits on a line, which gives 8 to 12 lines for ten
        // words.
        int minLines, maxLines;
    };
    const Case cases[] = {
        {true, false, 100, 1, 1},                                                    // no wrap: one long line
        {true, true, 1000, 1, 1},                                                    // wraps, but everything fits
        {true, true, 150, 3, 6},  {true, true, 60, 8, 12}, {false, true, 60, 1, 1},  // a single-line box never breaks
    };
    for (auto& c : cases) {
        auto b = makeBox(c.width, 100);
        b->setMultiline(c.multiline);
        b->setWordWrap(c.wrap);
        b->setText(text);
        int lines = lineCount(*b);
        EXPECT_GE(lines, c.minLines) << c.width;
        EXPECT_LE(lines, c.maxLines) << c.width;
        // Only a wrapping multiline box has a width limit to hold. In the other cases the single
        // line may run past the edge.
        if (c.wrap && c.multiline) {
            for (auto& blk : layoutOf(*b).blocks()) EXPECT_LE(blk.width, c.width - 2 * TextBox::gutter + 0.5);
        }
    }
    // A word longer than the box is broken rather than left sticking out.
    auto b = makeBox(60, 100);
    b->setMultiline(true);
    b->setWordWrap(true);
    b->setText("Supercalifragilistic");
    EXPECT_GT(lineCount(*b), 1);
    // This is the same limit as in the loop: 60 less both gutters, and half a pixel of tolerance.
    EXPECT_LE(b->textBounds().width, 56.5);
}

TEST_F(TextLayout, LineBreaksNeedAMultilineBox) {
    for (bool multiline : {false, true}) {
        auto b = makeBox(300, 100);
        b->setMultiline(multiline);
        b->setText("first\nsecond");
        EXPECT_EQ(lineCount(*b), multiline ? 2 : 1);
        auto h = makeBox(300, 100);
        h->setMultiline(multiline);
        h->setHtmlText("<p>first</p><p>second<br>third</p>");
        EXPECT_EQ(lineCount(*h), multiline ? 3 : 1);
        // text() keeps its line breaks in both kinds of box; the multiline flag changes only how
        // they are laid out. One paragraph boundary and one <br> give the three lines.
        EXPECT_EQ(h->text(), "first\nsecond\nthird");
    }
}

TEST_F(TextLayout, AlignmentPlacesLinesInTheBox) {
    // caretRect() counts x from inside the left gutter, so positions are compared with the inner
    // width and not with 300.
    const double area = 300 - 2 * TextBox::gutter;
    // Alignment must come out the same whether or not wrapping limits the line.
    for (bool wrap : {false, true}) {
        struct Case {
            TextAlign align;
            double expectLeft;  // of the text, as a part of the room left over
        };
        for (auto c : {Case{TextAlign::Left, 0}, Case{TextAlign::Center, 0.5}, Case{TextAlign::Right, 1}}) {
            auto b = makeBox(300, 40);
            b->setMultiline(true);
            b->setWordWrap(wrap);
            TextFormat f = b->format();
            f.align = c.align;
            b->setFormat(f);
            b->setText("Moo");
            const BoxLayout& l = layoutOf(*b);
            double left = l.caretRect(*b, 0).x, right = l.caretRect(*b, 3).x;
            // Caret 3 stands after the last letter, so right - left is the text's width and the
            // rest of the area is the room to share out. With 260 px left over, the text starts at
            // 0, 130 or 260.
            EXPECT_NEAR(left, c.expectLeft * (area - (right - left)), 0.5)
                << "wrap " << wrap << " align " << int(c.align);
        }
    }
    // Justified text reaches both edges on every line but the last.
    auto j = makeBox(200, 200);
    j->setMultiline(true);
    j->setWordWrap(true);
    TextFormat f = j->format();
    f.align = TextAlign::Justify;
    j->setFormat(f);
    j->setText("The cow jumps over the moon and the little dog laughs to see such fun");
    PangoLayout* pl = layoutOf(*j).blocks().at(0).layout;
    // This check is fatal on purpose: with a single line, first and last would be the same line
    // and the two width checks below would contradict each other.
    ASSERT_GE(pango_layout_get_line_count(pl), 3);
    PangoRectangle first, last;
    // The ink rectangle is skipped with nullptr; the logical one holds the advance widths that
    // justification stretches. Pango gives them in its own units, so they are divided by
    // PANGO_SCALE to get pixels.
    pango_layout_line_get_extents(pango_layout_get_line_readonly(pl, 0), nullptr, &first);
    pango_layout_line_get_extents(pango_layout_get_line_readonly(pl, pango_layout_get_line_count(pl) - 1), nullptr,
                                  &last);
    EXPECT_NEAR(first.width / double(PANGO_SCALE), 200 - 2 * TextBox::gutter, 0.5);
    EXPECT_LT(last.width / double(PANGO_SCALE), 200 - 2 * TextBox::gutter - 10);
}

// The box's own format is left alone, so the first paragraph shows the default and only the second
// takes its align from the tag. The caret after the last character marks the right end of the text
// and so has to lie at the full inner width.
TEST_F(TextLayout, AParagraphAlignOverridesTheBoxFormat) {
    auto b = makeBox(300, 80);
    b->setMultiline(true);
    b->setHtmlText("<p>left</p><p align=\"right\">right</p>");
    const BoxLayout& l = layoutOf(*b);
    EXPECT_NEAR(l.caretRect(*b, 0).x, 0, 0.5);
    EXPECT_NEAR(l.caretRect(*b, b->text().size()).x, 300 - 2 * TextBox::gutter, 0.5);
}

TEST_F(TextLayout, ListItemsHangUnderTheirBullet) {
    auto b = makeBox(160, 300);
    b->setMultiline(true);
    b->setWordWrap(true);
    b->setHtmlText("<p>Before</p><ul><li>a long item that wraps onto more lines</li></ul>");
    const BoxLayout& l = layoutOf(*b);
    ASSERT_EQ(l.blocks().size(), 2u);
    const auto& item = l.blocks()[1];
    ASSERT_NE(item.bullet, nullptr);
    EXPECT_EQ(l.blocks()[0].bullet, nullptr);
    EXPECT_GT(item.indent, 10);
    ASSERT_GE(pango_layout_get_line_count(item.layout), 2);
    // The first character of each line of the item starts at the indent, not at the edge.
    PangoLayoutLine* second = pango_layout_get_line_readonly(item.layout, 1);
    // start_index counts bytes within the item's own layout, while caretRect() takes a position in
    // the whole text. If the item starts at 7 and its second line at byte 12, the caret asked for
    // is 19.
    const std::size_t itemStart = item.textOffset;
    EXPECT_NEAR(l.caretRect(*b, itemStart).x, item.indent, 0.5);
    EXPECT_NEAR(l.caretRect(*b, itemStart + second->start_index).x, item.indent, 0.5);
    EXPECT_NEAR(l.caretRect(*b, 0).x, 0, 0.5);
    // The bullet is drawn in the indent, left of the item's text.
    Drawn d(*b);
    const int itemTop = static_cast<int>(TextBox::gutter + item.y);
    // The area ends one pixel before the indent, so ink from the item's text cannot make this pass
    // in place of the bullet.
    EXPECT_GT(d.inked(0, itemTop, static_cast<int>(TextBox::gutter + item.indent - 1), itemTop + 25), 0);
}

TEST_F(TextLayout, LeadingAddsSpaceBetweenLines) {
    // Each call builds a new box, so nothing laid out with another leading can slip into the
    // result.
    auto height = [](double leading, const std::string& html) {
        auto b = makeBox(300, 100);
        b->setMultiline(true);
        TextFormat f = b->format();
        f.leading = leading;
        b->setFormat(f);
        b->setHtmlText(html);
        return layoutOf(*b).height();
    };
    for (const char* html : {"one<br>two<br>three", "<p>one</p><p>two</p><p>three</p>"}) {
        // Taking the difference cancels the font's line height. The breaks lie within one
        // paragraph in the first string and between paragraphs in the second, and both must get
        // the same leading.
        EXPECT_NEAR(height(10, html) - height(0, html), 20, 1) << html;  // two gaps between three lines
        // One line has no gap, so leading must not be added after the last line.
        EXPECT_NEAR(height(10, "one") - height(0, "one"), 0, 1e-9);
    }
}

TEST_F(TextLayout, OutsideTextIsNeverMarkup) {
    // Pango hands over a list of attribute copies, and the caller owns both the copies and the
    // list. That is why the loop runs to the end after a match: leaving early would leak the rest.
    auto hasAttr = [](PangoLayout* l, PangoAttrType type) {
        PangoAttrList* attrs = pango_layout_get_attributes(l);
        if (!attrs) return false;
        GSList* list = pango_attr_list_get_attributes(attrs);
        bool found = false;
        for (GSList* it = list; it; it = it->next) {
            auto* a = static_cast<PangoAttribute*>(it->data);
            found = found || a->klass->type == type;
            pango_attribute_destroy(a);
        }
        g_slist_free(list);
        return found;
    };
    // Plain text shows its angle brackets and ampersands as they are.
    const std::string sly = "<b>x</b> &amp; <span foreground=\"red\" size=\"99999\">y</span>";
    auto p = makeBox(600, 40);
    p->setText(sly);
    PangoLayout* pl = layoutOf(*p).blocks().at(0).layout;
    EXPECT_EQ(std::string(pango_layout_get_text(pl)), sly);
    // Equal text alone would not show that no styling was applied, so the attributes are checked
    // as well. A size can be set in points or in absolute units, which are two attribute types.
    EXPECT_FALSE(hasAttr(pl, PANGO_ATTR_WEIGHT));
    EXPECT_FALSE(hasAttr(pl, PANGO_ATTR_SIZE));
    EXPECT_FALSE(hasAttr(pl, PANGO_ATTR_ABSOLUTE_SIZE));

    // In HTML, escaped markup is text and Pango's own tags are unknown tags.
    auto h = makeBox(600, 40);
    h->setHtmlText("&lt;b&gt;not bold&lt;/b&gt; <span weight=\"bold\" size=\"x-large\">plain</span>");
    PangoLayout* hl = layoutOf(*h).blocks().at(0).layout;
    EXPECT_EQ(std::string(pango_layout_get_text(hl)), "<b>not bold</b> plain");
    EXPECT_FALSE(hasAttr(hl, PANGO_ATTR_WEIGHT));
    EXPECT_FALSE(hasAttr(hl, PANGO_ATTR_ABSOLUTE_SIZE));
    // ...while the subset's own tags do style it.
    h->setHtmlText("<b>bold</b> <font size=\"30\">big</font>");
    // The layout is fetched again because the earlier pointer belongs to the layout of the
    // previous text.
    hl = layoutOf(*h).blocks().at(0).layout;
    EXPECT_TRUE(hasAttr(hl, PANGO_ATTR_WEIGHT));
    EXPECT_TRUE(hasAttr(hl, PANGO_ATTR_ABSOLUTE_SIZE));
}

TEST_F(TextLayout, BrokenUtf8IsShownWithoutShiftingPositions) {
    auto b = makeBox(300, 40);
    // The literal is split because a hex escape takes in as many hex digits as follow, and c and d
    // are hex digits. 0xFF is never valid in UTF-8, and 0xC3 needs a continuation byte that "c" is
    // not.
    b->setText(std::string("ab\xFF\xC3") + "cd");
    const BoxLayout& l = layoutOf(*b);
    // Each bad byte turns into exactly one question mark, so the text stays six bytes long and
    // byte positions in the box and in the layout agree.
    EXPECT_EQ(std::string(pango_layout_get_text(l.blocks().at(0).layout)), "ab??cd");
    EXPECT_GT(l.caretRect(*b, 6).x, l.caretRect(*b, 4).x);
}

TEST_F(TextLayout, MeasuredOnceDrawnMany) {
    auto b = makeBox(300, 40);
    b->setAutoSize(AutoSize::Left);
    b->setText("Quack");
    // The count is read before the width is asked for. As it is unchanged after the loop,
    // setText() had already made the layout, and measuring and drawing share it.
    const auto made = engine().layoutsMade();
    const double w = b->boxWidth();
    for (int i = 0; i < 3; ++i) {
        Drawn d(*b);
        EXPECT_DOUBLE_EQ(b->textBounds().width + 2 * TextBox::gutter, w);
    }
    EXPECT_EQ(engine().layoutsMade(), made);
    // A change makes a new layout, and what is drawn follows it.
    b->setText("Quack quack quack");
    Drawn d(*b);
    EXPECT_EQ(engine().layoutsMade(), made + 1);
    EXPECT_GT(b->boxWidth(), 2 * w);
    // So does another width for wrapped text, while the old layout would not fit.
    auto wrapped = makeBox(400, 200);
    wrapped->setMultiline(true);
    wrapped->setWordWrap(true);
    wrapped->setText("Quack quack quack quack quack");
    // This also makes the layout for 400 px, so the check after setWidth() shows that it is not
    // used again at 80.
    EXPECT_EQ(lineCount(*wrapped), 1);
    wrapped->setWidth(80);
    EXPECT_GT(lineCount(*wrapped), 1);
}

TEST_F(TextLayout, DrawsInsideTheBoxOnly) {
    auto b = makeBox(60, 20, 24);
    b->setText("A sentence far too long for its little box");
    // The margin of 10 leaves room in which spilled ink would show. The 60 by 20 box then covers
    // 10 to 70 across and 10 to 30 down.
    Drawn d(*b, 10);
    EXPECT_GT(d.inked(10, 10, 70, 30), 50);
    EXPECT_EQ(d.inked(), d.inked(10, 10, 70, 30));  // nothing outside the box
    // Colour and opacity of the format.
    auto c = makeBox(100, 40, 30);
    TextFormat f = c->format();
    f.color = {0xFF0000, 0.5};
    c->setFormat(f);
    c->setText("MM");
    Drawn dc(*c);
    int maxAlpha = 0;
    std::uint32_t darkest = 0;
    // Glyph edges are antialiased and have a lower alpha, so only the most opaque pixel shows the
    // opacity of the format.
    for (int y = 0; y < dc.height(); ++y)
        for (int x = 0; x < dc.width(); ++x)
            if (dc.alphaAt(x, y) > maxAlpha) {
                maxAlpha = dc.alphaAt(x, y);
                // The stride is in bytes, so the row offset is added to the byte pointer before
                // the cast to 32-bit pixels.
                darkest = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(dc.surface) +
                                                                 y * cairo_image_surface_get_stride(dc.surface))[x];
            }
    // Half of 255 is 127.5. Cairo stores colour already multiplied by alpha, so full red at half
    // opacity also gives about 128, and the low 16 bits, green and blue, stay zero.
    EXPECT_NEAR(maxAlpha, 128, 2);
    EXPECT_NEAR((darkest >> 16) & 0xFF, 128, 2);  // premultiplied red
    EXPECT_EQ(darkest & 0xFFFF, 0u);
}

}  // namespace
}  // namespace rt::text_test
