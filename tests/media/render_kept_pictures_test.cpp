// An object kept as one picture (a long text dragged in a window) must look as it does drawn
// plainly, frame after frame: a renderer that lays it down from its picture against one that
// draws it plainly, both drawing the same frames. Both place it on whole device pixels.

#include <cmath>
#include <functional>
#include <string>

#include "golden.h"
#include "render_fixture.h"
#include "runtime/display/container.h"
#include "runtime/display/text_box.h"
#include "runtime/media/text/text_engine.h"

namespace rt::test {
namespace {

std::string longHtml() {
    std::string html;
    for (int i = 0; i < 30; ++i)
        html += "<p><b>Reading together " + std::to_string(i) +
                ".</b> Let your child turn the pages and point at the pictures. <a href=\"x\">More</a></p>";
    return html;
}

// Text drawn at another place lands on the same pixels but where a glyph's position falls on
// half a pixel, whose rounding depends on the place: a line of the kept picture may sit one
// pixel above or below the same line drawn plainly. Every pixel must be the plain drawing's
// own or that of the pixel above or below it, and no more than 1 % of them may differ (a
// picture one pixel off as a whole differs along the edges of all its text).
::testing::AssertionResult withinALine(const PixelImage& actual, const PixelImage& plain) {
    if (actual.width != plain.width || actual.height != plain.height)
        return ::testing::AssertionFailure() << "sizes differ";
    std::int64_t differing = 0;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) {
            const std::uint32_t p = actual.row(y)[x];
            if (p == plain.row(y)[x]) continue;
            ++differing;
            const bool above = y > 0 && p == plain.row(y - 1)[x];
            const bool below = y + 1 < actual.height && p == plain.row(y + 1)[x];
            if (!above && !below)
                return ::testing::AssertionFailure()
                       << "pixel " << x << ", " << y << " is " << p << ", drawn plainly " << plain.row(y)[x];
        }
    if (differing * 100 > std::int64_t(actual.width) * actual.height)
        return ::testing::AssertionFailure() << differing << " pixels differ";
    return ::testing::AssertionSuccess();
}

// The information panel's scroller built in code on the 320 x 480 reference page, fitted to
// the display as the app fits it: art under the window (a ground and a circle that moves),
// a rounded window masking the content (a white sheet and a long text), a bar over it.
class KeptPictures : public RenderTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(installTextEngine(STORYBOOK_BINARY_DIR "/install/fonts"))
            << "fonts are installed by the fonts_install target";
    }

    void build(int width, int height) {
        makeStage(width, height);
        // The gradient's own picture may be a step or two off its drawing (tested apart);
        // here only the kept content is compared.
        renderer.setShapePictures(false);
        plain.setShapePictures(false);
        plain.setKeptPictures(false);
        const double s = std::min(width / 320.0, height / 480.0);
        page = std::make_shared<Container>();
        page->setScale(s);
        page->setPosition((width - 320 * s) / 2, (height - 480 * s) / 2);
        root().addChild(page);
        page->addChild(rectShape(0, 0, 320, 480, 0x2a9d8f));
        // Hidden under the window's inside, and out of it below.
        under = page->addChild(circleShape(150, 180, 30, 0xd62828));
        beside = page->addChild(circleShape(40, 400, 20, 0xe9c46a));
        auto scroller = std::make_shared<Container>();
        scroller->setPosition(29, 61);
        page->addChild(scroller);
        auto window = scroller->addChild(shapeOf({makePath(geometry::roundRect(0, 0, 262, 238, 14), Fill::solid(0))}));
        content = std::make_shared<Container>();
        sheet = content->addChild(rectShape(0, 0, 262, 100, 0xffffff));
        text = std::make_shared<TextBox>();
        text->setBoxSize(242, 20);
        TextFormat f;
        f.size = 14;
        f.color = {0x5e4a6e, 1};
        text->setFormat(f);
        text->setMultiline(true);
        text->setWordWrap(true);
        text->setAutoSize(AutoSize::Left);
        text->setHtmlText(longHtml());
        text->setX(10);
        content->addChild(text);
        sheet->setHeight(text->height() + 10);
        content->setMask(window);
        content->setKeptAsPicture(true);
        scroller->addChild(content);
        bar = scroller->addChild(rectShape(266, 6, 6, 44, 0xf2a493));
    }

    // The renderer with its kept pictures against one without them, drawing the same frames
    // (so the same areas of each frame: only the kept pictures differ between them).
    ::testing::AssertionResult sameAsPlain(const std::string& step) {
        render();
        plain.renderStage(*stage, plainFrame);
        auto result = withinALine(frame, plainFrame);
        if (!result) result << " after: " << step;
        return result;
    }

    Renderer plain;
    PixelImage plainFrame;
    std::shared_ptr<Container> page, content;
    std::shared_ptr<DisplayObject> under, beside, sheet, bar;
    std::shared_ptr<TextBox> text;
};

TEST_F(KeptPictures, ADraggedTextLooksAsDrawnPlainly) {
    for (auto [w, h] : {std::pair{480, 800}, std::pair{1536, 2048}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        build(w, h);
        ASSERT_TRUE(sameAsPlain("the first frame"));
        ASSERT_EQ(renderer.lastStats().keptPicturesMade, 1);
        // A drag 3 reference pixels a frame, a fling that slows by a fifth a frame (places
        // within a pixel), jumps past the top and the end of the text.
        double y = -200;
        for (int i = 0; i < 12; ++i) {
            y -= 3;
            content->setY(y);
            bar->setY(6 + i);
            ASSERT_TRUE(sameAsPlain("a drag to " + std::to_string(y)));
            EXPECT_FALSE(renderer.lastStats().full);
            // The window's inside is drawn from the picture alone.
            EXPECT_GT(renderer.lastStats().keptCoverPixels, 200 * 200 * (w / 480) * (w / 480));
        }
        EXPECT_EQ(renderer.lastStats().keptPicturesReused, 1);
        EXPECT_EQ(renderer.lastStats().keptPicturesMade, 0);
        for (double v = 14; std::abs(v) > 0.3; v *= 0.8) {
            y += v;
            content->setY(y);
            under->setX(under->x() + 0.7);
            beside->setX(beside->x() + 0.9);
            ASSERT_TRUE(sameAsPlain("a fling to " + std::to_string(y)));
        }
        for (double to : {40.0, -(text->height() + 10 - 238) - 60, -1200.0, -40.0}) {
            content->setY(to);
            ASSERT_TRUE(sameAsPlain("a jump to " + std::to_string(to)));
        }
    }
}

// What changes the picture's pixels makes it again; the window, the art round it and the
// scale do not need it to be made again, but anything inside the content does.
TEST_F(KeptPictures, AChangeInsideTheContentMakesItsPictureAgain) {
    build(480, 800);
    content->setY(-300);
    ASSERT_TRUE(sameAsPlain("the first frame"));
    struct Case {
        const char* what;
        std::function<void()> change;
        bool madeAgain;
    };
    const Case cases[] = {
        {"moved a whole window down", [&] { content->setY(-60); }, true},
        {"moved a little", [&] { content->setY(-64.5); }, false},
        {"the art under it moved", [&] { under->setY(10); }, false},
        {"its text", [&] { text->setHtmlText("<p>Short now.</p>" + longHtml()); }, true},
        {"its sheet", [&] { sheet->setAlpha(0.5); }, true},
        {"a child hidden", [&] { sheet->setVisible(false); }, true},
        {"the page scaled", [&] { page->setScale(page->scaleX() * 1.1); }, true},
        {"faded (drawn plainly)", [&] { content->setAlpha(0.6); }, false},
        {"shown again", [&] { content->setAlpha(1); }, false},
        {"no longer kept", [&] { content->setKeptAsPicture(false); }, false},
    };
    for (const Case& c : cases) {
        c.change();
        ASSERT_TRUE(sameAsPlain(c.what));
        EXPECT_EQ(renderer.lastStats().keptPicturesMade, c.madeAgain ? 1 : 0) << c.what;
    }
}

// Without a mask the picture is laid down by itself, and a sheet that does not cover the text
// leaves the picture transparent there: what is under it shows through.
TEST_F(KeptPictures, UnmaskedAndPartlyTransparentContent) {
    build(480, 800);
    content->setMask(nullptr);
    sheet->setWidth(120);
    content->setY(-100.4);
    ASSERT_TRUE(sameAsPlain("the first frame"));
    for (int i = 0; i < 5; ++i) {
        content->setY(content->y() - 7.3);
        under->setX(under->x() + 3);
        ASSERT_TRUE(sameAsPlain("moved " + std::to_string(i)));
    }
    EXPECT_EQ(renderer.lastStats().keptPicturesReused, 1);
}

}  // namespace
}  // namespace rt::test
