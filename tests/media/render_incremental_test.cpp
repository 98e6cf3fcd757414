// Incremental drawing: after any change, drawing only what changed must give the very
// picture that drawing everything gives, and a small change must draw little.

#include <functional>
#include <tuple>

#include "golden.h"
#include "render_fixture.h"
#include "runtime/display/video_surface.h"
#include "runtime/media/render/damage_tracker.h"

namespace rt::test {
namespace {

class Incremental : public RenderTest {
protected:
    void SetUp() override {
        makeStage(200, 200);
        renderer.setIncremental(true);
        // Shapes laid down from kept pictures may differ by a step of a channel
        // (Shortcuts.*); here the frames drawn in pieces must be exactly the whole frame.
        renderer.setShapePictures(false);
        reference.setShapePictures(false);
        reference.setIncremental(false);
        for (int i = 0; i < 10; ++i) root().addChild(rectShape(i * 20, 0, 10, 200, 0xd0d8e0));
        group = std::make_shared<Container>();
        a = group->addChild(rectShape(20, 20, 40, 40, 0xd62828));
        b = group->addChild(circleShape(60, 50, 25, 0x2a9d8f));
        root().addChild(group);
        masked = std::make_shared<Container>();
        masked->addChild(rectShape(100, 20, 80, 80, 0x3a86ff));
        masked->addChild(rectShape(120, 40, 40, 40, 0xfcbf49));
        root().addChild(masked);
        maskHolder = std::make_shared<Container>();
        maskShape = maskHolder->addChild(circleShape(140, 60, 30, 0x00ff00));
        root().addChild(maskHolder);
        masked->setMask(maskHolder);
        picture = std::make_shared<Bitmap>(
            pictureOf(4, 4, [](int x, int y) { return opaque((x * 60) << 16 | (y * 60)); }), true);
        picture->setPosition(20, 120);
        picture->setScale(8);
        root().addChild(picture);
        star = root().addChild(
            shapeOf({makePath(polyline({{120, 180}, {150, 110}, {180, 180}, {110, 135}, {190, 135}}, true),
                              Fill::solid(0xfcbf49), strokeOf(5, 0x264653, Stroke::Join::Miter))}));
        video = std::make_shared<VideoSurface>(30, 20);
        video->setPosition(160, 10);
        root().addChild(video);
    }

    // Draws incrementally and in full, and insists that both pictures are the same.
    void expectSameAsFull(const std::string& step) {
        render();
        PixelImage full;
        reference.renderStage(*stage, full);
        EXPECT_TRUE(imagesMatch(frame, full, {0, 0.0})) << "after: " << step;
    }

    Renderer reference;
    std::shared_ptr<Container> group, masked, maskHolder;
    std::shared_ptr<Container> reorder = std::make_shared<Container>();
    std::shared_ptr<DisplayObject> a, b, maskShape, star;
    std::shared_ptr<Bitmap> picture;
    std::shared_ptr<VideoSurface> video;
};

TEST_F(Incremental, EveryKindOfChangeGivesTheFullPicture) {
    expectSameAsFull("the first frame");
    EXPECT_TRUE(renderer.lastStats().full);
    struct Step {
        const char* what;
        std::function<void()> change;
        bool large = false;  // changes most of the picture: a whole frame is drawn
    };
    const Step steps[] = {
        {"a move", [&] { a->setX(30); }},
        {"a group's opacity", [&] { group->setAlpha(0.5); }},
        {"a child added at the back", [&] { group->addChildAt(rectShape(10, 10, 30, 30, 0x000000), 0); }},
        {"a child removed", [&] { group->removeChild(b); }},
        {"children swapped", [&] { root().swapChildren(group.get(), masked.get()); }},
        {"four in a row",
         [&] {
             for (auto [x, y, rgb] :
                  {std::tuple{0, 150, 0x111111u}, {80, 80, 0xff0000u}, {0, 180, 0x222222u}, {90, 90, 0x0000ffu}})
                 reorder->addChild(rectShape(x, y, 30, 30, rgb));
             root().addChild(reorder);
         }},
        {"the four reordered, each next to the same neighbour as before",
         [&] {
             // z a q b -> q b z a: a and b, which overlap, change places while each keeps
             // the object just before it.
             // (Moved within the parent, so that no object is touched itself.)
             reorder->setChildIndex(reorder->childAt(2).get(), 0);
             reorder->setChildIndex(reorder->childAt(3).get(), 1);
             ASSERT_EQ(reorder->childAt(3)->contentBounds().x, 80);
         }},
        {"a drawing redone from code",
         [&] {
             auto s = std::make_shared<Shape>();
             s->graphics().beginFill(0x6d597a);
             s->graphics().drawRect(0, 0, 30, 30);
             root().addChild(s);
             expectSameAsFull("a shape from code");
             s->graphics().drawCircle(100, 100, 20);
         }},
        {"a mask moved", [&] { maskShape->setY(70); }},
        {"a mask container moved", [&] { maskHolder->setX(-15); }},
        {"a part added to a mask", [&] { maskHolder->addChild(rectShape(100, 100, 20, 20, 0)); }},
        {"a masked child changed", [&] { masked->childAt(1)->setAlpha(0.3); }},
        {"a new picture", [&] { picture->setImage(pictureOf(2, 2, [](int, int) { return opaque(0x123456); })); }},
        {"smoothing off", [&] { picture->setSmoothing(false); }},
        {"a stroke with sharp corners turned", [&] { star->setRotation(7); }},
        {"a video picture",
         [&] { video->setPicture(pictureOf(3, 2, [](int x, int) { return opaque(0x00ff00u * (x + 1) / 3); })); }},
        {"a container hidden", [&] { group->setVisible(false); }},
        {"an overlay picture", [&] { stage->overlay()->addChild(rectShape(50, 50, 100, 20, 0x000000, 0.5)); }},
        {"an object partly off the stage", [&] { star->setPosition(60, 40); }},
        {"a mask removed", [&] { masked->setMask(nullptr); }},
        {"the tree emptied", [&] { root().removeChildren(); }, true},
    };
    for (auto& step : steps) {
        step.change();
        expectSameAsFull(step.what);
        EXPECT_EQ(renderer.lastStats().full, step.large) << step.what;
    }
}

TEST_F(Incremental, ASmallChangeDrawsLittleAndNoChangeNothing) {
    render();
    const std::int64_t whole = 200 * 200;
    EXPECT_EQ(renderer.lastStats().pixelsDrawn, whole);
    render();
    EXPECT_EQ(renderer.lastStats().pixelsDrawn, 0);
    EXPECT_FALSE(renderer.lastStats().full);
    a->setX(2);  // two pixels to the right
    render();
    // The square's old and new places, 42 x 40 and a pixel of edge around.
    EXPECT_GT(renderer.lastStats().pixelsDrawn, 42 * 40);
    EXPECT_LE(renderer.lastStats().pixelsDrawn, 46 * 44);
}

TEST_F(Incremental, WholeFramesWhenAskedOrWhenThePictureIsNew) {
    render();
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"quality", [&] { renderer.setQuality(RenderQuality::Medium); }},
        {"background", [&] { renderer.setBackground(0xff000000); }},
        {"another picture", [&] { frame = PixelImage{}; }},
        {"stage size", [&] { stage->resize(150, 150); }},
        {"incremental off", [&] { renderer.setIncremental(false); }},
    };
    for (auto& c : cases) {
        c.change();
        render();
        EXPECT_TRUE(renderer.lastStats().full) << c.what;
        EXPECT_EQ(renderer.lastStats().pixelsDrawn, std::int64_t(stage->width()) * stage->height()) << c.what;
    }
}

TEST(DamageMerge, GivesFewDisjointRectanglesCoveringAllDamage) {
    std::vector<Rect> in = {{0, 0, 10, 10},  {5, 5, 10, 10},  {100, 100, 5, 5}, {10, 0, 10, 10},
                            {200, 0, 3, 3},  {0, 200, 3, 3},  {50, 50, 1, 1},   {300, 300, 2, 2},
                            {400, 10, 2, 2}, {10, 400, 2, 2}, {250, 250, 4, 4}, {150, 350, 6, 6}};
    auto out = DamageTracker::merge(in, 4);
    EXPECT_LE(out.size(), 4u);
    for (std::size_t i = 0; i < out.size(); ++i)
        for (std::size_t j = i + 1; j < out.size(); ++j) EXPECT_FALSE(out[i].intersects(out[j]));
    for (auto& r : in) {
        bool covered = false;
        for (auto& o : out) covered |= o.intersect(r) == r;
        EXPECT_TRUE(covered) << r.x << "," << r.y;
    }
    // Rectangles that touch edge to edge join without waste; far ones stay apart.
    auto two = DamageTracker::merge({{0, 0, 10, 10}, {10, 0, 10, 10}, {100, 100, 5, 5}}, 8);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], (Rect{0, 0, 20, 10}));
    // A wide band crossed by a tall box: the band stays, the box loses what the band holds,
    // and nothing is drawn that neither covers. Two that overlap mostly become one.
    auto crossed = DamageTracker::merge({{0, 100, 1000, 20}, {400, 0, 50, 300}}, 8);
    double drawn = 0;
    for (auto& r : crossed) drawn += r.width * r.height;
    EXPECT_EQ(drawn, 1000 * 20 + 50 * 280);
    EXPECT_EQ(crossed[0], (Rect{0, 100, 1000, 20}));
    EXPECT_EQ(DamageTracker::merge({{0, 0, 100, 100}, {5, 5, 100, 100}}, 8), (std::vector<Rect>{{0, 0, 105, 105}}));
}

}  // namespace
}  // namespace rt::test
