// Drawing the stage at a scale: the tree is drawn at the picture's own resolution (not a
// small picture blown up), masks keep their place, and incremental drawing stays exact.

#include "golden.h"
#include "render_fixture.h"

namespace rt::test {
namespace {

// A few objects that show where a scale goes wrong: a one-pixel line, a diagonal edge, a
// masked group (masks are placed from the stage's coordinates, not the parent's).
void buildScene(Container& into) {
    into.addChild(rectShape(10, 0, 1, 60, 0x000000));
    into.addChild(shapeOf({makePath(polyline({{30, 50}, {60, 10}, {90, 50}}, true), Fill::solid(0x2a9d8f))}));
    auto masked = std::make_shared<Container>();
    masked->addChild(rectShape(60, 20, 30, 30, 0x3a86ff));
    into.addChild(masked);
    auto maskHolder = std::make_shared<Container>();
    maskHolder->addChild(circleShape(75, 35, 12, 0x00ff00));
    into.addChild(maskHolder);
    masked->setMask(maskHolder);
}

class StageScale : public RenderTest {
protected:
    void SetUp() override {
        makeStage(100, 60);
        buildScene(root());
    }

    // The same scene on a stage `scale` times as large, its content scaled up by a parent.
    PixelImage drawnLarge(double scale) {
        Stage large(std::make_unique<VirtualClock>(), StageOptions{int(100 * scale), int(60 * scale), 24, 1});
        auto holder = std::make_shared<Container>();
        holder->setScale(scale);
        buildScene(*holder);
        large.root()->addChild(holder);
        Renderer r;
        PixelImage picture;
        r.renderStage(large, picture);
        return picture;
    }
};

TEST_F(StageScale, DrawsTheTreeAtThePicturesResolution) {
    for (double scale : {2.0, 3.0, 0.5}) {
        renderer.setStageScale(scale);
        const PixelImage& picture = render();
        ASSERT_EQ(picture.width, int(100 * scale)) << scale;
        ASSERT_EQ(picture.height, int(60 * scale)) << scale;
        EXPECT_TRUE(imagesMatch(picture, drawnLarge(scale), {0, 0.0})) << "scale " << scale;
    }
    // The one-pixel line is two pixels wide at twice the size, with sharp sides: a stretched
    // picture of the small frame would blur it across its neighbours.
    renderer.setStageScale(2);
    const PixelImage& twice = render();
    const int y = 5;
    EXPECT_EQ(twice.pixel(19, y), opaque(0xffffff));
    EXPECT_EQ(twice.pixel(20, y), opaque(0x000000));
    EXPECT_EQ(twice.pixel(21, y), opaque(0x000000));
    EXPECT_EQ(twice.pixel(22, y), opaque(0xffffff));
}

TEST_F(StageScale, PictureSizeRoundsAndNeverVanishes) {
    const struct {
        int width, height;
        double scale;
        int expectW, expectH;
    } cases[] = {
        {320, 480, 1, 320, 480}, {320, 480, 1.875, 600, 900}, {320, 480, 0.41667, 133, 200},
        {3, 1, 0.1, 1, 1},       {0, 480, 2, 0, 960},
    };
    for (const auto& c : cases) {
        const PictureSize s = Renderer::stagePictureSize(c.width, c.height, c.scale);
        EXPECT_EQ(s.width, c.expectW) << c.width << " x " << c.height << " at " << c.scale;
        EXPECT_EQ(s.height, c.expectH) << c.width << " x " << c.height << " at " << c.scale;
    }
    // A scale that is not a size counts as 1.
    for (double bad : {0.0, -2.0, std::nan("")}) {
        renderer.setStageScale(bad);
        EXPECT_EQ(renderer.stageScale(), 1);
    }
}

TEST_F(StageScale, IncrementalDrawingAtAScaleMatchesAFullDrawing) {
    renderer.setIncremental(true);
    render();
    // A new scale draws everything again, at the new size.
    renderer.setStageScale(2);
    render();
    EXPECT_TRUE(renderer.lastStats().full);
    // A small change draws only its area, in the picture's pixels, and gives the full picture.
    root().childAt(1)->setX(5);
    render();
    EXPECT_FALSE(renderer.lastStats().full);
    Renderer reference;
    reference.setIncremental(false);
    reference.setStageScale(2);
    PixelImage full;
    reference.renderStage(*stage, full);
    EXPECT_TRUE(imagesMatch(frame, full, {0, 0.0}));
}

}  // namespace
}  // namespace rt::test
