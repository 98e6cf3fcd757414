// A highlighted range of a text box: its characters in the highlight colour on a pill,
// drawn without laying the text out again, and gone when the text changes.

#include "text_fixture.h"

namespace rt::text_test {
namespace {

class TextHighlight : public TextTest {};

// Counts premultiplied ARGB pixels of [x0, x1) over the whole height that pass `is`.
template <class Pred>
int countPixels(const Drawn& d, int x0, int x1, Pred is) {
    int n = 0;
    for (int y = 0; y < d.height(); ++y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(d.surface) +
                                                           y * cairo_image_surface_get_stride(d.surface));
        for (int x = std::max(0, x0); x < std::min(d.width(), x1); ++x) {
            const std::uint32_t p = row[x];
            n += is(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF))
                     ? 1
                     : 0;
        }
    }
    return n;
}

bool reddish(int r, int g, int b) { return r > 150 && g < 60 && b < 60; }
bool bluish(int r, int g, int b) { return b > 200 && r < 40 && g < 40; }

TEST_F(TextHighlight, ColoursTheRangeOnAPillWithoutANewLayout) {
    auto box = makeBox(300, 44, 30);
    box->setText("Hop hop hop");
    box->setHighlightStyle({{0xFF0000, 1}, {0x0000FF, 1}});
    const BoxLayout& layout = layoutOf(*box);
    const Point o = layout.origin(*box);
    const int wordLeft = static_cast<int>(o.x + layout.caretRect(*box, 4).x);
    const int wordRight = static_cast<int>(o.x + layout.caretRect(*box, 7).x);
    const int firstRight = static_cast<int>(o.x + layout.caretRect(*box, 3).x);
    {
        Drawn plain(*box);
        EXPECT_EQ(countPixels(plain, 0, plain.width(), reddish), 0);
        EXPECT_EQ(countPixels(plain, 0, plain.width(), bluish), 0);
    }
    const auto made = engine().layoutsMade();
    const auto revision = box->revision();
    const auto invalidations = box->invalidations();
    const double width = box->boxWidth();

    box->setHighlight(4, 7);
    EXPECT_EQ(box->invalidations(), invalidations + 1) << "a new highlight asks for a redraw";
    box->setHighlight(7, 4);  // the same range, either way round
    EXPECT_EQ(box->invalidations(), invalidations + 1);
    Drawn lit(*box);
    EXPECT_GT(countPixels(lit, wordLeft, wordRight, reddish), 20) << "the word in the highlight colour";
    EXPECT_GT(countPixels(lit, wordLeft, wordRight, bluish), 100) << "on its pill";
    EXPECT_EQ(countPixels(lit, 0, firstRight - 8, reddish), 0) << "the other words keep their colour";
    EXPECT_EQ(countPixels(lit, 0, firstRight - 8, bluish), 0);
    EXPECT_EQ(engine().layoutsMade(), made);
    EXPECT_EQ(box->revision(), revision);
    EXPECT_EQ(box->boxWidth(), width);

    // Moving it on leaves nothing of the old one; clearing it leaves the plain text.
    box->setHighlight(8, 11);
    Drawn moved(*box);
    EXPECT_EQ(countPixels(moved, wordLeft, wordRight - 4, reddish), 0);
    EXPECT_GT(countPixels(moved, wordRight + 8, moved.width(), reddish), 20);
    box->clearHighlight();
    Drawn cleared(*box);
    EXPECT_EQ(countPixels(cleared, 0, cleared.width(), reddish), 0);
    EXPECT_EQ(countPixels(cleared, 0, cleared.width(), bluish), 0);
}

TEST_F(TextHighlight, RangeIsClampedAndGoesWithTheText) {
    auto box = makeBox(300, 44, 20);
    box->setText(
        "A\xC3\xB1"
        "b hop");  // "Añb hop": ñ is two bytes
    struct Case {
        std::size_t a, b, begin, end;
    };
    for (const Case c : {Case{4, 100, 4, 8}, Case{2, 3, 1, 3}, Case{3, 3, 0, 0}, Case{100, 200, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.a) + "-" + std::to_string(c.b));
        box->setHighlight(c.a, c.b);
        EXPECT_EQ(box->highlightBegin(), c.begin);
        EXPECT_EQ(box->highlightEnd(), c.end);
    }
    box->setHighlight(0, 3);
    box->setText("Something else");
    EXPECT_FALSE(box->hasHighlight());
}

}  // namespace
}  // namespace rt::text_test
