// The drawing rules, checked on pixels: masks, opacity of groups, fill rules, bitmap
// smoothing, snapshots shown again, video surfaces, the one-pixel reduction, quality.

#include <set>

#include "golden.h"
#include "render_fixture.h"
#include "render_scenes.h"
#include "runtime/display/text_box.h"
#include "runtime/display/video_surface.h"
#include "runtime/media/text/text_engine.h"

namespace rt::test {
namespace {

constexpr std::uint32_t kWhite = 0xffffffff;

class RenderRules : public RenderTest {
protected:
    void SetUp() override { makeStage(100, 100); }
};

TEST_F(RenderRules, TargetTakesTheStageSizeAndTheBackground) {
    frame = *PixelImage::make(7, 3);
    render();
    EXPECT_EQ(frame.width, 100);
    EXPECT_EQ(frame.height, 100);
    EXPECT_EQ(frame.pixel(50, 50), kWhite);
    renderer.setBackground(0xff204060);
    render();
    EXPECT_EQ(frame.pixel(0, 99), 0xff204060u);
    EXPECT_TRUE(renderer.lastStats().full);  // a new background is a new picture
}

TEST_F(RenderRules, RootThenOverlayEachWithItsTransform) {
    auto under = root().addChild(rectShape(0, 0, 10, 10, 0xff0000));
    under->setPosition(20, 30);
    auto over = stage->overlay()->addChild(rectShape(0, 0, 10, 10, 0x0000ff));
    over->setPosition(25, 30);
    render();
    EXPECT_EQ(frame.pixel(22, 35), opaque(0xff0000));
    EXPECT_EQ(frame.pixel(27, 35), opaque(0x0000ff));  // the overlay is on top
    EXPECT_EQ(frame.pixel(17, 35), kWhite);
    // A turned and scaled container carries its children.
    auto box = std::make_shared<Container>();
    box->addChild(rectShape(0, 0, 10, 5, 0x00ff00));
    box->setPosition(80, 60);
    box->setScale(2);
    box->setRotation(90);  // x runs down, y runs left
    root().addChild(box);
    render();
    EXPECT_EQ(frame.pixel(75, 70), opaque(0x00ff00));
    EXPECT_EQ(frame.pixel(85, 70), kWhite);
}

TEST_F(RenderRules, MaskShowsTheObjectOnlyWhereTheMaskDrawsAndIsNotDrawnItself) {
    auto box = std::make_shared<Container>();
    box->addChild(rectShape(0, 0, 50, 100, 0xff0000));
    box->addChild(rectShape(50, 0, 50, 100, 0x0000ff));
    root().addChild(box);
    // The mask sits in another branch of the tree, moved there; its place in the tree counts.
    auto holder = std::make_shared<Container>();
    holder->setPosition(40, 40);
    auto window = holder->addChild(rectShape(0, 0, 20, 20, 0x00ff00));
    root().addChild(holder);
    box->setMask(window);
    render();
    EXPECT_EQ(frame.pixel(45, 50), opaque(0xff0000));
    EXPECT_EQ(frame.pixel(55, 50), opaque(0x0000ff));
    EXPECT_EQ(frame.pixel(35, 50), kWhite);
    EXPECT_EQ(frame.pixel(65, 50), kWhite);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            std::uint32_t p = frame.pixel(x, y);
            ASSERT_FALSE(greenOf(p) > 200 && redOf(p) < 100) << "mask colour at " << x << "," << y;
        }
    // A mask's opacity does not matter, nor that of its parts; a hidden mask shows nothing.
    window->setAlpha(0.2);
    auto clear = holder->addChild(rectShape(40, 0, 10, 10, 0x00ff00));
    clear->setAlpha(0);
    box->setMask(holder);
    render();
    EXPECT_EQ(frame.pixel(45, 50), opaque(0xff0000));
    EXPECT_EQ(frame.pixel(85, 45), opaque(0x0000ff));
    holder->setVisible(false);
    render();
    EXPECT_EQ(frame.pixel(45, 50), kWhite);
    EXPECT_EQ(frame.pixel(85, 45), kWhite);
}

TEST_F(RenderRules, MasksNestAndACycleOfMasksDoesNotLoop) {
    auto fill = root().addChild(rectShape(0, 0, 100, 100, 0xff0000));
    auto outer = root().addChild(rectShape(20, 20, 60, 60, 0x00ff00));
    auto inner = root().addChild(rectShape(50, 0, 50, 100, 0x00ff00));
    fill->setMask(outer);
    outer->setMask(inner);  // the mask itself masked: only 50..80 is left
    render();
    EXPECT_EQ(frame.pixel(30, 50), kWhite);
    EXPECT_EQ(frame.pixel(60, 50), opaque(0xff0000));
    EXPECT_EQ(frame.pixel(90, 50), kWhite);
    // A cycle: now every one of them is a mask, so the stage shows none of them; drawn on
    // its own, the first is cut by the others once each.
    inner->setMask(fill);
    render();
    EXPECT_EQ(frame.pixel(60, 50), kWhite);
    auto shot = renderer.snapshot(*fill, Matrix{}, 100, 100);
    EXPECT_EQ(shot->pixel(60, 50), opaque(0xff0000));
    EXPECT_EQ(shot->pixel(30, 50), 0u);
    inner->setMask(nullptr);  // objects own their masks: a cycle would never be freed
}

TEST_F(RenderRules, AGroupFadesAsOnePicture) {
    // Two overlapping opaque squares in a half-transparent container: where they overlap
    // only the top one shows, exactly as where it is alone.
    auto group = std::make_shared<Container>();
    group->addChild(rectShape(10, 10, 50, 50, 0xff0000));
    group->addChild(rectShape(30, 10, 50, 50, 0x0000ff));
    group->setAlpha(0.5);
    root().addChild(group);
    render();
    std::uint32_t alone = frame.pixel(70, 30), overlap = frame.pixel(40, 30);
    EXPECT_EQ(overlap, alone);
    EXPECT_NEAR(blueOf(alone), 255, 1);
    EXPECT_NEAR(redOf(alone), 128, 2);
    EXPECT_NEAR(redOf(frame.pixel(20, 30)), 255, 1);
    EXPECT_NEAR(greenOf(frame.pixel(20, 30)), 128, 2);
    // One shape's fill and stroke likewise.
    root().removeChildren();
    auto ring = root().addChild(
        shapeOf({makePath(geometry::rect(20, 20, 60, 60), Fill::solid(0xff0000), strokeOf(10, 0x0000ff))}));
    ring->setAlpha(0.5);
    render();
    EXPECT_EQ(frame.pixel(20, 50), frame.pixel(16, 50));  // stroke over fill looks like stroke alone
    // Opacity multiplies down the tree.
    root().removeChildren();
    auto outer = std::make_shared<Container>();
    auto one = outer->addChild(rectShape(0, 0, 100, 100, 0x000000));
    one->setAlpha(0.5);
    outer->setAlpha(0.5);
    root().addChild(outer);
    render();
    EXPECT_NEAR(redOf(frame.pixel(50, 50)), 191, 2);  // a quarter of black over white
}

TEST_F(RenderRules, FillRulesDecideTheHoleOfASelfOverlappingPath) {
    std::vector<PathSegment> two = geometry::rect(10, 10, 80, 80);
    auto innerSquare = geometry::rect(30, 30, 40, 40);  // wound the same way: non-zero fills it
    two.insert(two.end(), innerSquare.begin(), innerSquare.end());
    struct Case {
        bool evenOdd;
        std::uint32_t centre;
    } cases[] = {{false, opaque(0x000000)}, {true, kWhite}};
    for (auto c : cases) {
        root().removeChildren();
        root().addChild(shapeOf({makePath(two, Fill::solid(0x000000), {}, c.evenOdd)}));
        render();
        EXPECT_EQ(frame.pixel(50, 50), c.centre) << "even-odd " << c.evenOdd;
        EXPECT_EQ(frame.pixel(20, 50), opaque(0x000000));
    }
}

TEST_F(RenderRules, GradientsRunFromStartToEndAndPadBeyond) {
    root().addChild(shapeOf({makePath(geometry::rect(0, 0, 100, 50),
                                      Fill::linear({25, 0}, {75, 0}, {{0, {0xff0000, 1}}, {1, {0x0000ff, 1}}}))}));
    root().addChild(shapeOf({makePath(geometry::rect(0, 50, 100, 50),
                                      Fill::radial({50, 75}, 20, {{0, {0xffffff, 1}}, {1, {0x000000, 1}}}))}));
    render();
    EXPECT_EQ(frame.pixel(5, 25), opaque(0xff0000));   // before the start: the first colour
    EXPECT_EQ(frame.pixel(95, 25), opaque(0x0000ff));  // past the end: the last
    EXPECT_NEAR(redOf(frame.pixel(50, 25)), 128, 4);
    EXPECT_NEAR(blueOf(frame.pixel(50, 25)), 128, 4);
    EXPECT_GE(redOf(frame.pixel(50, 75)), 240);        // the centre
    EXPECT_NEAR(redOf(frame.pixel(60, 75)), 128, 8);   // half way out
    EXPECT_EQ(frame.pixel(95, 95), opaque(0x000000));  // beyond the radius
}

TEST_F(RenderRules, BitmapSmoothingFiltersOnlyWhenAsked) {
    auto pic = pictureOf(2, 2, [](int x, int y) { return (x + y) % 2 ? opaque(0x000000) : opaque(0xffffff); });
    for (bool smooth : {false, true}) {
        root().removeChildren();
        auto b = std::make_shared<Bitmap>(pic, smooth);
        b->setScale(40);
        b->setPosition(10, 10);
        root().addChild(b);
        render();
        // Across the middle of the picture: sharp steps, or a ramp of greys.
        std::set<std::uint32_t> colours;
        for (int x = 12; x < 88; ++x) colours.insert(frame.pixel(x, 30));
        if (smooth) EXPECT_GT(colours.size(), 10u);
        else EXPECT_EQ(colours, (std::set<std::uint32_t>{opaque(0xffffff), opaque(0x000000)}));
    }
}

TEST_F(RenderRules, BitmapOpacityAndTransparentPixels) {
    auto pic = pictureOf(10, 10, [](int x, int) { return x < 5 ? 0x80000080u : opaque(0x0000ff); });
    auto b = root().addChild(std::make_shared<Bitmap>(pic));
    b->setPosition(20, 20);
    b->setAlpha(0.5);
    render();
    EXPECT_NEAR(redOf(frame.pixel(22, 25)), 191, 2);  // half-transparent pixel, half faded
    EXPECT_NEAR(redOf(frame.pixel(27, 25)), 128, 2);
    EXPECT_NEAR(blueOf(frame.pixel(27, 25)), 255, 1);
}

TEST_F(RenderRules, SnapshotShownAgainLooksLikeTheOriginal) {
    // Everything of a scene, at a scale that is not whole.
    makeStage(768, 1024);
    auto art = std::make_shared<Container>();
    art->setScale(sceneScale(768, 1024));
    root().addChild(art);
    for (auto& scene : goldenScenes())
        if (scene.name == "masks") scene.build(*stage, *art, renderer);
    PixelImage direct = render();
    auto shot = renderer.snapshot(*art, art->globalMatrix(), 768, 1024);
    ASSERT_EQ(shot->width, 768);
    EXPECT_EQ(shot->pixel(767, 0), 0u);  // a snapshot starts transparent
    art->setVisible(false);
    root().addChild(std::make_shared<Bitmap>(shot));
    render();
    EXPECT_TRUE(imagesMatch(frame, direct, {2, 0.0}));
}

TEST_F(RenderRules, SnapshotTakesTheObjectsOwnOpacityButNotItsPlace) {
    auto box = std::make_shared<Container>();
    box->addChild(rectShape(0, 0, 10, 10, 0x000000));
    box->setPosition(50, 50);
    box->setAlpha(0.5);
    root().addChild(box);
    auto half = renderer.snapshot(*box, Matrix::scaling(2, 2), 30, 30);
    EXPECT_NEAR(alphaOf(half->pixel(5, 5)), 128, 1);
    EXPECT_EQ(half->pixel(25, 25), 0u);
    box->setVisible(false);
    EXPECT_EQ(renderer.snapshot(*box, Matrix{}, 30, 30)->pixel(5, 5), 0u);
    // Above the object nothing counts: a page hidden on the stage still snapshots whole,
    // masks included.
    box->setVisible(true);
    box->setAlpha(1);
    auto window = box->addChild(rectShape(0, 0, 5, 10, 0x00ff00));
    box->childAt(0)->setMask(window);
    auto page = std::make_shared<Container>();
    page->addChild(box);
    page->setVisible(false);
    root().addChild(page);
    auto shot = renderer.snapshot(*box, Matrix{}, 10, 10);
    EXPECT_EQ(shot->pixel(2, 5), opaque(0x000000));
    EXPECT_EQ(shot->pixel(7, 5), 0u);
}

TEST_F(RenderRules, VideoSurfaceScalesItsLatestPictureToItsBox) {
    auto video = std::make_shared<VideoSurface>(60, 40);
    video->setPosition(20, 20);
    root().addChild(video);
    render();
    EXPECT_EQ(frame.pixel(30, 30), kWhite);  // no picture yet
    video->setPicture(pictureOf(2, 2, [](int x, int y) {
        const std::uint32_t c[4] = {opaque(0xff0000), opaque(0x00ff00), opaque(0x0000ff), opaque(0x000000)};
        return c[x + 2 * y];
    }));
    render();
    EXPECT_EQ(frame.pixel(25, 25), opaque(0xff0000));
    EXPECT_EQ(frame.pixel(75, 25), opaque(0x00ff00));
    EXPECT_EQ(frame.pixel(25, 55), opaque(0x0000ff));
    EXPECT_EQ(frame.pixel(75, 55), opaque(0x000000));
    EXPECT_EQ(frame.pixel(85, 30), kWhite);
}

TEST_F(RenderRules, TextIsDrawnInsideItsBoxAtItsOpacity) {
    ASSERT_TRUE(installTextEngine(STORYBOOK_BINARY_DIR "/install/fonts"))
        << "fonts are installed by the fonts_install target";
    auto text = std::make_shared<TextBox>();
    text->setBoxSize(60, 30);
    TextFormat f;
    f.size = 28;
    f.color = {0x000000, 1};
    text->setFormat(f);
    text->setText("WWWWWWWW");  // far wider than the box
    text->setPosition(10, 10);
    root().addChild(text);
    auto darkest = [&](int x0, int y0, int x1, int y1) {
        int d = 255;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) d = std::min(d, redOf(frame.pixel(x, y)));
        return d;
    };
    render();
    EXPECT_LT(darkest(10, 10, 70, 40), 40);    // ink inside the box
    EXPECT_EQ(darkest(70, 0, 100, 100), 255);  // none past its right edge
    text->setAlpha(0.5);
    render();
    EXPECT_NEAR(darkest(10, 10, 70, 40), 128, 3);  // the darkest ink is half faded
}

TEST(ReduceToOnePixel, AveragesPremultipliedColour) {
    auto half = pictureOf(4, 2, [](int x, int) { return x < 2 ? opaque(0xff0000) : opaque(0x0000ff); });
    auto one = Renderer::reduceToOnePixel(*half);
    ASSERT_EQ(one->width, 1);
    ASSERT_EQ(one->height, 1);
    EXPECT_EQ(one->pixel(0, 0), 0xff800080u);
    // Transparent pixels count as nothing: half of green, half of nothing.
    auto faded = pictureOf(2, 1, [](int x, int) { return x ? opaque(0x00ff00) : 0u; });
    EXPECT_EQ(Renderer::reduceToOnePixel(*faded)->pixel(0, 0), 0x80008000u);
    EXPECT_EQ(Renderer::reduceToOnePixel(PixelImage{})->pixel(0, 0), 0u);
}

TEST_F(RenderRules, MediumQualityDrawsTheSameScene) {
    // The same art at both qualities: the same picture but for the antialiased edges.
    root().addChild(circleShape(50, 50, 30, 0x2a9d8f));
    render();
    PixelImage high = frame;
    renderer.setQuality(RenderQuality::Medium);
    render();
    EXPECT_TRUE(renderer.lastStats().full);
    EXPECT_EQ(frame.pixel(50, 50), high.pixel(50, 50));
    EXPECT_TRUE(imagesMatch(frame, high, {8, 0.05}));
    EXPECT_FALSE(imagesMatch(frame, high, {0, 0.0}));  // but drawn another way
}

}  // namespace
}  // namespace rt::test
