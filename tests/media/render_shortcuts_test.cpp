// The renderer's shortcuts must not change a pixel: opaque pictures read without alpha, nothing
// painted under an opaque picture that hides what is drawn, and a masked picture laid down
// through its mask without a group of its own.

#include <functional>

#include "golden.h"
#include "render_fixture.h"
#include "runtime/media/render/solid_interior.h"

namespace rt::test {
namespace {

std::shared_ptr<PixelImage> stripes(int w, int h, bool markOpaque) {
    auto p = pictureOf(w, h, [](int x, int y) { return opaque(std::uint32_t((x * 7) % 256) << 16 | ((y * 5) % 256)); });
    p->opaque = markOpaque;
    return p;
}

class Shortcuts : public RenderTest {
protected:
    // The incremental renderer (which takes the shortcuts) against one drawing whole frames.
    ::testing::AssertionResult sameAsReference(const std::string& step, int channelTolerance = 0) {
        render();
        PixelImage full;
        Renderer reference;
        reference.setIncremental(false);
        reference.setBackground(renderer.background());
        reference.renderStage(*stage, full);
        auto result = imagesMatch(frame, full, {channelTolerance, 0.0});
        if (!result) result << " after: " << step;
        return result;
    }
};

TEST_F(Shortcuts, AnOpaquePictureReadsAsItsPixels) {
    makeStage(120, 90);
    for (bool markOpaque : {false, true}) {
        root().removeChildren();
        auto b = std::make_shared<Bitmap>(stripes(30, 20, markOpaque), true);
        b->setPosition(7.3, 4.6);
        b->setScale(2.6);
        b->setRotation(12);
        root().addChild(b);
        PixelImage& drawn = render();
        static PixelImage unmarked;
        if (!markOpaque) unmarked = drawn;
        else EXPECT_TRUE(imagesMatch(drawn, unmarked, {0, 0.0}));
    }
}

// A page under a screen-sized opaque picture with art over it, and the pictures in every
// place that must not hide what is under it.
TEST_F(Shortcuts, NothingIsPaintedUnderAnOpaquePictureThatHidesAllThatIsDrawn) {
    makeStage(160, 120);
    root().addChild(rectShape(0, 0, 160, 120, 0x88aa44));
    root().addChild(circleShape(80, 60, 40, 0xd62828));
    auto holder = std::make_shared<Container>();
    auto cover = holder->addChild(std::make_shared<Bitmap>(stripes(160, 120, true)));
    root().addChild(holder);
    auto above = root().addChild(circleShape(30, 30, 10, 0x264653, 0.6));

    ASSERT_TRUE(sameAsReference("the first frame"));
    EXPECT_TRUE(renderer.lastStats().fromOpaquePicture);
    above->setX(4);
    ASSERT_TRUE(sameAsReference("art over the picture moved"));
    EXPECT_FALSE(renderer.lastStats().full);
    EXPECT_TRUE(renderer.lastStats().fromOpaquePicture);

    struct Case {
        const char* what;
        std::function<void()> change;
        bool hides;
    };
    auto bitmap = std::static_pointer_cast<Bitmap>(cover);
    const Case cases[] = {
        {"not marked opaque", [&] { bitmap->setImage(stripes(160, 120, false)); }, false},
        {"marked again", [&] { bitmap->setImage(stripes(160, 120, true)); }, true},
        {"faded", [&] { cover->setAlpha(0.5); }, false},
        {"in a faded group",
         [&] {
             cover->setAlpha(1);
             holder->addChild(rectShape(10, 10, 20, 20, 0x000000));
             holder->setAlpha(0.7);
         },
         false},
        {"masked",
         [&] {
             holder->setAlpha(1);
             holder->setMask(root().addChild(circleShape(80, 60, 50, 0x00ff00)));
         },
         false},
        {"turned",
         [&] {
             holder->setMask(nullptr);
             cover->setRotation(1);
         },
         false},
        {"a half pixel off: the edge shows what is under it",
         [&] {
             cover->setRotation(0);
             cover->setX(0.5);
         },
         false},
        {"upright and whole again", [&] { cover->setX(0); }, true},
        {"a change beside a smaller picture",
         [&] {
             cover->setScale(0.5);
             root().childAt(1)->setY(70);
         },
         false},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_TRUE(sameAsReference(c.what));
        EXPECT_EQ(renderer.lastStats().fromOpaquePicture, c.hides) << c.what;
    }
}

// The same picture masked alone (no group) and beside a child that draws nothing visible
// (which makes the holder a group): the same pixels, wherever the picture stands.
TEST_F(Shortcuts, AMaskedPictureLooksAsInAGroup) {
    makeStage(200, 150);
    struct Case {
        const char* what;
        double x, y, scale, rotation, holderScale;
        bool smoothing, markOpaque;
    };
    const Case cases[] = {
        {"in place", 0, 0, 1, 0, 1, false, true},
        {"moved by whole pixels and doubled, smoothed", 13, 7, 2, 0, 1, true, true},
        {"partly outside the mask", 120, 60, 1, 0, 1, false, false},
        {"off the pixel grid", 13.5, 7.25, 1.7, 0, 1.1, true, true},
        {"turned", 40, -10, 1.2, 20, 1, true, false},
    };
    for (const auto& c : cases) {
        PixelImage pictures[2];
        for (int grouped = 0; grouped < 2; ++grouped) {
            root().removeChildren();
            root().addChild(rectShape(0, 0, 200, 150, 0xfff6ea));
            auto holder = std::make_shared<Container>();
            auto b = std::make_shared<Bitmap>(stripes(100, 80, c.markOpaque), c.smoothing);
            b->setPosition(c.x, c.y);
            b->setScale(c.scale);
            b->setRotation(c.rotation);
            holder->addChild(b);
            if (grouped) holder->addChild(rectShape(0, 0, 5, 5, 0x000000, 0));
            holder->setScale(c.holderScale);
            root().addChild(holder);
            auto sheet = std::make_shared<Container>();
            sheet->addChild(
                shapeOf({makePath(polyline({{10, 5}, {150, 5}, {120, 140}, {10, 140}}, true), Fill::solid(0x00ff00)),
                         makePath(geometry::ellipse(170, 40, 25, 25), Fill::solid(0x00ff00))}));
            sheet->childAt(0)->setPosition(4, 2.5);  // the sheet's cells stand inside it
            sheet->childAt(0)->setScale(1.05);
            sheet->setX(-3.5);
            root().addChild(sheet);
            holder->setMask(sheet);
            pictures[grouped] = render();
        }
        EXPECT_TRUE(imagesMatch(pictures[0], pictures[1], {1, 0.0})) << c.what;
    }
}

// The page turn: its sheet slid cell by cell over a screen-sized opaque picture that lies over
// another, frame after frame (each redrawing where the cell was and is). The pixels the cell
// covers wholly are copied from the picture, the rest composited through the cell, and every
// frame is the one drawn whole through the cell's coverage in a group.
TEST_F(Shortcuts, APictureThroughTheSlidingTurnSheetLooksAsInAGroup) {
    makeStage(480, 800);
    const double positions[] = {0, -510.75, -1020, -1020.4, -1530.5};
    std::vector<PixelImage> frames[2];
    for (int grouped = 0; grouped < 2; ++grouped) {
        root().removeChildren();
        auto under = pictureOf(480, 800, [](int x, int y) {
            return opaque(std::uint32_t((y * 3) % 256) << 8 | std::uint32_t((x * 11) % 256));
        });
        under->opaque = true;
        root().addChild(std::make_shared<Bitmap>(under));
        auto holder = std::make_shared<Container>();
        holder->addChild(std::make_shared<Bitmap>(stripes(480, 800, true)));
        if (grouped) holder->addChild(rectShape(0, 0, 5, 5, 0x000000, 0));
        root().addChild(holder);
        auto sheet = std::make_shared<Container>();
        sheet->addChild(shapeOf({
            makePath(geometry::rect(-7.5, -7.5, 495, 815), Fill::solid(0xffffff)),
            makePath(polyline({{508, -7.5}, {968, -7.5}, {920, 807.5}, {508, 807.5}}, true), Fill::solid(0xffffff)),
            makePath(polyline({{1016, -7.5}, {1405, -7.5}, {1357, 807.5}, {1016, 807.5}}, true), Fill::solid(0xffffff)),
            makePath(polyline({{1522, -7.5}, {1839, -7.5}, {1791, 807.5}, {1522, 807.5}}, true), Fill::solid(0xffffff)),
        }));
        root().addChild(sheet);
        holder->setMask(sheet);
        for (double x : positions) {
            sheet->setX(x);
            if (!grouped) {
                frames[0].push_back(render());
                continue;
            }
            PixelImage whole;
            Renderer drawing;
            drawing.setIncremental(false);
            drawing.setBackground(renderer.background());
            drawing.renderStage(*stage, whole);
            frames[grouped].push_back(std::move(whole));
        }
    }
    for (std::size_t i = 0; i < frames[0].size(); ++i)
        EXPECT_TRUE(imagesMatch(frames[0][i], frames[1][i], {1, 0.0})) << "sheet at " << positions[i];
}

}  // namespace
}  // namespace rt::test

namespace rt::test {
namespace {

std::shared_ptr<Shape> gradientSquare(double side, std::uint32_t from, std::uint32_t to) {
    return shapeOf({makePath(geometry::rect(0, 0, side, side),
                             Fill::linear({0, 0}, {side, side}, {{0, {from, 1}}, {1, {to, 1}}}))});
}

// A large gradient laid down from its kept picture looks as drawn anew; the picture is made
// the second time the shape is drawn the same way, and not used once the drawing, its scale
// or its place within a pixel changes.
TEST_F(Shortcuts, AShapesPictureIsKeptUntilItsDrawingOrScaleChanges) {
    makeStage(320, 320);
    auto square = gradientSquare(260, 0x3a86ff, 0xfcbf49);
    root().addChild(square);
    root().addChild(circleShape(40, 40, 20, 0xd62828));
    renderer.setShapePictures(true);
    Renderer reference;
    reference.setIncremental(false);
    reference.setShapePictures(false);
    struct Step {
        const char* what;
        std::function<void()> change;
        int reused, made;
    };
    const Step steps[] = {
        {"the first frame: drawn from its paths", [] {}, 0, 0},
        {"the same again: a picture", [] {}, 0, 1},
        {"moved by whole pixels", [&] { square->setPosition(12, 7); }, 1, 0},
        {"moved within a pixel", [&] { square->setX(12.5); }, 0, 0},
        {"and again", [] {}, 0, 1},
        {"scaled", [&] { square->setScale(1.1); }, 0, 0},
        {"back to its first scale and place", [&] { square->setScale(1), square->setX(12); }, 1, 0},
        {"faded", [&] { square->setAlpha(0.5); }, 1, 0},
        {"its drawing changed from code",
         [&] {
             square->setAlpha(1);
             square->graphics().beginGradientFill(
                 Fill::linear({0, 0}, {0, 200}, {{0, {0x2a9d8f, 1}}, {1, {0x264653, 1}}}));
             square->graphics().drawRect(100, 100, 150, 150);
             square->graphics().endFill();
         },
         0, 0},
        {"the new drawing again", [] {}, 0, 1},
    };
    for (const auto& step : steps) {
        step.change();
        renderer.setIncremental(false);  // every frame draws the square
        render();
        PixelImage expected;
        reference.renderStage(*stage, expected);
        EXPECT_TRUE(imagesMatch(frame, expected, {2, 0.0})) << step.what;
        EXPECT_EQ(renderer.lastStats().shapePicturesReused, step.reused) << step.what;
        EXPECT_EQ(renderer.lastStats().shapePicturesMade, step.made) << step.what;
    }
}

// Which shapes are worth a picture: from 64 x 64 device pixels, those with a stroke, a
// gradient or a long path; a plain short fill is as cheap to draw as to lay down.
TEST_F(Shortcuts, SmallStrokedArtGetsAPicturePlainFillsDoNot) {
    makeStage(200, 200);
    Renderer reference;
    reference.setIncremental(false);
    reference.setShapePictures(false);
    struct Case {
        const char* what;
        std::shared_ptr<Shape> shape;
        bool pictured;
    };
    auto ring = circleShape(50, 50, 40, 0xfffdf9);
    ring->graphics().lineStyle(3, 0xf3c6b4);
    ring->graphics().drawCircle(50, 50, 40);
    const Case cases[] = {
        {"a filled circle with an outline", ring, true},
        {"a small gradient", gradientSquare(80, 0x3a86ff, 0xfcbf49), true},
        {"a plain filled circle", circleShape(50, 50, 40, 0x2a9d8f), false},
        {"an outlined circle smaller than 64 pixels",
         [] {
             auto s = std::make_shared<Shape>();
             s->graphics().lineStyle(2, 0x264653);
             s->graphics().drawCircle(20, 20, 15);
             return s;
         }(),
         false},
    };
    for (const auto& c : cases) {
        root().removeChildren();
        root().addChild(c.shape)->setPosition(30.25, 40.5);
        int made = 0, reused = 0;
        for (int frame = 0; frame < 3; ++frame) {
            renderer.setIncremental(false);  // every frame draws the shape
            render();
            made += renderer.lastStats().shapePicturesMade;
            reused += renderer.lastStats().shapePicturesReused;
        }
        PixelImage expected;
        reference.renderStage(*stage, expected);
        EXPECT_TRUE(imagesMatch(frame, expected, {2, 0.0})) << c.what;
        EXPECT_EQ(made, c.pictured ? 1 : 0) << c.what;
        EXPECT_EQ(reused, c.pictured ? 1 : 0) << c.what;
    }
}

// Gradients paint their colours only where the clip lets them: incremental frames with damage
// in far corners, over linear and radial gradients, give the whole frame's pixels (to one
// step of a channel).
TEST_F(Shortcuts, GradientsDrawnInPiecesMatchTheWholeFrame) {
    makeStage(640, 640);
    root().addChild(shapeOf({makePath(geometry::rect(0, 0, 640, 640),
                                      Fill::linear({0, 0}, {640, 120}, {{0, {0x3a86ff, 1}}, {1, {0xffbe0b, 0.8}}}))}));
    root().addChild(shapeOf({makePath(geometry::ellipse(320, 320, 300, 310),
                                      Fill::radial({320, 320}, 300, {{0, {0xff006e, 1}}, {1, {0x8338ec, 0.5}}}))}));
    // Two tall bars in far corners: two large damaged areas a frame.
    auto a = root().addChild(rectShape(10, 10, 120, 300, 0x000000, 0.5));
    auto b = root().addChild(rectShape(510, 330, 120, 300, 0xffffff, 0.5));
    ASSERT_TRUE(sameAsReference("the first frame"));
    for (int i = 1; i <= 3; ++i) {
        a->setX(i * 3.5);
        b->setY(-i * 2.25);
        // Pixman steps a gradient along each span from its start: a span cut at another
        // place may round a channel the other way.
        EXPECT_TRUE(sameAsReference("two corners moved", 1));
        EXPECT_FALSE(renderer.lastStats().full);
    }
}

// Still scenery under a band that moves across most of the screen: once the scenery has
// stayed the same for two frames, a frame that draws most of the screen keeps a picture of
// the background and the scenery, and later frames copy it instead of drawing them. Any
// change of the scenery, of what lies under it, or of how it lands on the picture stops
// the picture being used, and the pixels stay those of a whole frame.
TEST_F(Shortcuts, TheStillBackOfTheStageIsCopiedFromItsKeptPicture) {
    makeStage(160, 120);
    auto scenery = std::make_shared<Container>();
    scenery->addChild(rectShape(0, 0, 160, 120, 0x8ecae6));
    auto sun = scenery->addChild(circleShape(120, 30, 18, 0xffb703));
    root().addChild(scenery);
    auto band = root().addChild(rectShape(-40, 30, 240, 90, 0x219ebc, 0.8));
    auto boat = root().addChild(circleShape(60, 50, 8, 0xd62828));
    double x = 0;
    auto rollOn = [&] { band->setX(x -= 3.3); };

    ASSERT_TRUE(sameAsReference("the first frame"));
    EXPECT_FALSE(renderer.lastStats().fromBackdrop);

    struct Step {
        const char* what;
        std::function<void()> change;
        bool fromBackdrop, made;
    };
    std::shared_ptr<DisplayObject> mask;
    auto movers = std::make_shared<Container>();
    const Step steps[] = {
        {"the band moves: the scenery was still for two frames", rollOn, true, true},
        {"the band moves again", rollOn, true, false},
        {"only the boat moves: a few areas copied", [&] { boat->setX(3); }, true, false},
        {"a new picture: the back copied whole", [&] { frame = PixelImage{}; }, true, false},
        {"the sun moves: the sky alone is kept",
         [&] {
             sun->setX(-2.5);
             rollOn();
         },
         true, true},
        {"the sun stays: sky and sun kept", rollOn, true, true},
        {"and again", rollOn, true, false},
        {"something new at the very back",
         [&] {
             root().addChildAt(rectShape(0, 0, 10, 10, 0x000000), 0);
             rollOn();
         },
         false, false},
        {"kept again", rollOn, true, true},
        {"the scenery fades: drawn as one group",
         [&] {
             scenery->setAlpha(0.9);
             rollOn();
         },
         false, false},
        {"and stays faded", rollOn, false, false},
        {"the scenery masked",
         [&] {
             scenery->setAlpha(1);
             mask = root().addChild(circleShape(80, 60, 70, 0xffffff));
             scenery->setMask(mask);
             rollOn();
         },
         false, false},
        {"unmasked: the scenery lands as it did when kept",
         [&] {
             scenery->setMask(nullptr);
             root().removeChild(mask);
             rollOn();
         },
         true, false},
        {"the stage's background changes",
         [&] {
             renderer.setBackground(0xff202020);
             rollOn();
         },
         false, false},
        {"kept over the new background", rollOn, true, true},
        {"the band and the boat in a faded group above the scenery",
         [&] {
             root().addChild(movers);
             movers->addChild(band);
             movers->addChild(boat);
             movers->setAlpha(0.6);
             rollOn();
         },
         true, false},
        {"and it moves on", rollOn, true, false},
        {"the band and the boat taken away: all that is left is in the picture", [&] { root().removeChild(movers); },
         true, false},
        {"a new picture: copied whole, nothing drawn", [&] { frame = PixelImage{}; }, true, false},
        {"the band back behind the scenery",
         [&] {
             root().addChildAt(band, 1);
             rollOn();
         },
         false, false},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_TRUE(sameAsReference(step.what));
        EXPECT_EQ(renderer.lastStats().fromBackdrop, step.fromBackdrop) << step.what;
        EXPECT_EQ(renderer.lastStats().backdropMade, step.made) << step.what;
    }
}

// A page entered anew is new objects of the same drawings: a frame that would be drawn whole
// and draws what the stage was last drawn into a kept picture as starts from a copy of it and
// draws only where it differs, with the pixels of a whole frame.
TEST_F(Shortcuts, AFrameThatDrawsWhatTheKeptStagePictureHoldsStartsFromIt) {
    makeStage(160, 120);
    // The library's drawings, which every new page shares.
    const auto sky = rectShape(0, 0, 160, 120, 0x8ecae6)->sharedData();
    const auto hill = shapeOf({makePath(geometry::ellipse(60, 130, 110, 60), Fill::solid(0x90be6d, 1))})->sharedData();
    const auto sun = circleShape(0, 0, 14, 0xffb703)->sharedData();
    const auto sign = stripes(20, 12, true);
    // Stay across pages, as the arrows do; one is drawn from code.
    auto arrow = circleShape(145, 105, 10, 0xe63946);
    auto badge = std::make_shared<Shape>();
    auto drawBadge = [&](double x) {
        badge->graphics().clear();
        badge->graphics().beginFill(0x6d597a);
        badge->graphics().drawRect(x, 80, 12, 12);
        badge->graphics().endFill();
    };
    drawBadge(70);
    struct Page {
        std::shared_ptr<Container> page = std::make_shared<Container>();
        std::shared_ptr<Shape> sun;
    };
    root().addChild(arrow);
    root().addChild(badge);
    // The page and whatever stands in for it are the stage's first child.
    auto enter = [&] {
        root().removeChildAt(0);
        Page p;
        p.page->addChild(std::make_shared<Shape>(sky));
        p.page->addChild(std::make_shared<Shape>(hill));
        p.sun = std::static_pointer_cast<Shape>(p.page->addChild(std::make_shared<Shape>(sun)));
        p.sun->setPosition(120, 30);
        p.page->addChild(std::make_shared<Bitmap>(sign))->setPosition(20, 20);
        root().addChildAt(p.page, 0);
        return p;
    };
    struct Case {
        const char* what;
        std::function<void(Page&)> change;
        bool fromKept, drawsSome;
    };
    std::shared_ptr<PixelImage> kept;
    const Case cases[] = {
        {"the same drawings anew", [](Page&) {}, true, false},
        {"the sun a little higher", [](Page& p) { p.sun->setY(26); }, true, true},
        {"the drawing from code changed in place, within its bounds",
         [&](Page&) {
             badge->graphics().beginFill(0xffffff);
             badge->graphics().drawRect(73, 83, 6, 6);
             badge->graphics().endFill();
         },
         true, true},
        {"faded", [](Page& p) { p.page->setAlpha(0.8); }, false, true},
        {"one object more among them", [](Page& p) { p.page->addChildAt(circleShape(10, 100, 5, 0x000000), 1); }, true,
         true},
        {"one object fewer", [](Page& p) { p.page->removeChild(p.sun); }, true, true},
        {"the kept picture let go", [&](Page&) { kept.reset(); }, false, true},
        {"another background", [&](Page&) { renderer.setBackground(0xff000000); }, false, true},
    };
    root().addChildAt(std::make_shared<Container>(), 0);
    for (const auto& c : cases) {
        renderer.setBackground(0xffffffff);
        enter();
        render();
        kept = std::make_shared<PixelImage>();
        renderer.drawStageInto(*stage, kept);
        // The turn: the page goes, something else fills the screen.
        root().removeChildAt(0);
        root().addChildAt(rectShape(0, 0, 160, 120, 0x222222), 0);
        render();
        Page page = enter();
        c.change(page);
        EXPECT_TRUE(sameAsReference(c.what));
        const auto stats = renderer.lastStats();
        EXPECT_EQ(stats.fromStageDrawing, c.fromKept) << c.what;
        if (c.fromKept) {
            // Only what differs is drawn.
            EXPECT_FALSE(stats.full) << c.what;
            EXPECT_EQ(stats.pixelsDrawn > 0, c.drawsSome) << c.what;
            EXPECT_LT(stats.pixelsDrawn, 160 * 120 / 4) << c.what;
        }
        drawBadge(70);
    }
}

// What the turner asks of the renderer: the display's picture copied, and the stage drawn
// whole into a kept picture, which takes a new size with the stage.
TEST_F(Shortcuts, TheShownPictureIsCopiedAndTheStageDrawnIntoAKeptPicture) {
    makeStage(120, 90);
    PixelImage copy;
    EXPECT_FALSE(renderer.copyLastFrame(copy));
    root().addChild(gradientSquare(70, 0x2a9d8f, 0xe76f51))->setPosition(10, 5);
    root().addChild(circleShape(90, 60, 25, 0x264653, 0.7));
    render();
    ASSERT_TRUE(renderer.copyLastFrame(copy));
    EXPECT_TRUE(imagesMatch(copy, frame, {0, 0.0}));
    EXPECT_TRUE(copy.opaque);

    PixelImage kept;
    renderer.drawStageInto(*stage, kept);
    EXPECT_TRUE(imagesMatch(kept, frame, {0, 0.0}));
    EXPECT_TRUE(kept.opaque);
    const std::uint8_t* memory = kept.data.data();
    root().childAt(1)->setX(30);
    renderer.drawStageInto(*stage, kept);
    EXPECT_EQ(kept.data.data(), memory);  // the same pixels' memory
    render();
    EXPECT_TRUE(imagesMatch(kept, frame, {0, 0.0}));

    stage->resize(150, 100);
    render();
    renderer.drawStageInto(*stage, kept);
    ASSERT_TRUE(renderer.copyLastFrame(copy));
    for (const PixelImage* p : {&kept, &copy}) {
        EXPECT_EQ(p->width, 150);
        EXPECT_EQ(p->height, 100);
        EXPECT_TRUE(imagesMatch(*p, frame, {0, 0.0}));
    }
}

// A band of sea with a wavy top and a crest line, as the pages draw their waves: `waves` crests
// of `length` from x0 along y = top, the fill down to y = bottom.
std::shared_ptr<ShapeData> waveBand(double x0, double top, double length, int waves, double bottom, std::uint32_t rgb,
                                    Fill fill = {}) {
    std::vector<PathSegment> crest{{PathSegment::Kind::Move, {x0, top}, {}, {}}};
    for (int i = 0; i < waves; ++i) {
        const double x = x0 + i * length;
        crest.push_back(
            {PathSegment::Kind::Cubic, {x + length, top}, {x + length / 3, top - 6}, {x + 2 * length / 3, top + 6}});
    }
    std::vector<PathSegment> body = crest;
    body.push_back({PathSegment::Kind::Line, {x0 + waves * length, bottom}, {}, {}});
    body.push_back({PathSegment::Kind::Line, {x0, bottom}, {}, {}});
    body.push_back({PathSegment::Kind::Close, {x0, top}, {}, {}});
    auto data = std::make_shared<ShapeData>();
    data->paths.push_back(makePath(body, fill.kind == Fill::Kind::None ? Fill::solid(rgb) : fill));
    data->paths.push_back(makePath(crest, Fill::none(), strokeOf(2, 0xe9fbfb)));
    return data;
}

// The solid inside of a drawing: every device pixel in it shows the fill's colour exactly,
// over any background, and none is found where a pixel could show anything else. The opaque
// inside (a gradient's too) shows the same pixels over any background.
TEST(SolidInterior, ItsPixelsShowTheFillOverAnyBackground) {
    auto ring = std::make_shared<ShapeData>();
    {
        std::vector<PathSegment> s = geometry::rect(10, 10, 100, 80);
        for (auto& seg : geometry::rect(40, 30, 40, 40)) s.push_back(seg);
        ring->paths.push_back(makePath(s, Fill::solid(0x2a9d8f), {}, true));
    }
    auto letterC = std::make_shared<ShapeData>();
    letterC->paths.push_back(
        makePath(polyline({{10, 10}, {110, 10}, {110, 30}, {40, 30}, {40, 70}, {110, 70}, {110, 90}, {10, 90}}, true),
                 Fill::solid(0xe76f51)));
    auto crossed = std::make_shared<ShapeData>();
    crossed->paths.push_back(makePath(geometry::rect(10, 10, 100, 80), Fill::solid(0x264653)));
    crossed->paths.push_back(makePath(polyline({{10, 50}, {110, 50}}, false), Fill::none(), strokeOf(3, 0xffffff)));
    crossed->paths.push_back(makePath(geometry::ellipse(60, 30, 10, 10), Fill::solid(0xf4a261)));
    auto gradient =
        waveBand(0, 40, 20, 6, 100, 0, Fill::linear({0, 40}, {0, 100}, {{0, {0x000000, 1}}, {1, {0xffffff, 1}}}));
    auto seeThroughGradient =
        waveBand(0, 40, 20, 6, 100, 0, Fill::linear({0, 40}, {0, 100}, {{0, {0x000000, 1}}, {1, {0xffffff, 0.9}}}));
    auto translucent = waveBand(0, 40, 20, 6, 100, 0, Fill::solid(0x56b7c8, 0.8));

    struct Case {
        const char* what;
        std::shared_ptr<ShapeData> data;
        std::uint32_t rgb;
        bool solid, opaque;
    };
    const Case cases[] = {
        {"a band of waves", waveBand(0, 40, 20, 6, 100, 0x56b7c8), 0x56b7c8, true, true},
        {"a frame round a hole (even-odd)", ring, 0x2a9d8f, true, true},
        {"a C round a notch", letterC, 0xe76f51, true, true},
        {"a square crossed by a line, a dot on it", crossed, 0x264653, true, true},
        {"an opaque gradient", gradient, 0, false, true},
        {"a gradient that fades", seeThroughGradient, 0, false, false},
        {"a translucent fill", translucent, 0, false, false},
    };
    struct Place {
        double x, y, sx, sy;
    };
    for (const auto& c : cases) {
        const SolidInterior inside = findSolidInterior(*c.data);
        EXPECT_EQ(!inside.local.empty(), c.solid) << c.what;
        EXPECT_EQ(!inside.opaque.empty(), c.opaque) << c.what;
        if (inside.opaque.empty()) continue;
        if (c.solid) {
            EXPECT_EQ(inside.rgb, c.rgb) << c.what;
        }
        for (const Place& at : {Place{0.3, 0.45, 1.37, 1.21}, Place{129.6, 3.2, -1, 1.5}}) {
            const Matrix m = Matrix::compose(at.x, at.y, at.sx, at.sy, 0);
            const Rect solidPixels = deviceInterior(inside.local, m), opaquePixels = deviceInterior(inside.opaque, m);
            ASSERT_FALSE(opaquePixels.empty()) << c.what;
            EXPECT_EQ(solidPixels.empty(), !c.solid) << c.what;
            PixelImage first;
            for (std::uint32_t back : {0x000000u, 0xffffffu, 0xff00ffu}) {
                Stage stage(std::make_unique<VirtualClock>(), StageOptions{200, 200, 24, 1});
                stage.root()->addChild(rectShape(0, 0, 200, 200, back));
                auto shape = stage.root()->addChild(std::make_shared<Shape>(c.data));
                shape->setPosition(at.x, at.y);
                shape->setScaleX(at.sx);
                shape->setScaleY(at.sy);
                Renderer renderer;
                PixelImage picture;
                renderer.renderStage(stage, picture);
                if (first.data.empty()) first = picture;
                int wrong = 0, otherwise = 0;
                for (int y = int(solidPixels.y); y < int(solidPixels.bottom()); ++y)
                    for (int x = int(solidPixels.x); x < int(solidPixels.right()); ++x)
                        wrong += picture.row(y)[x] != opaque(c.rgb);
                for (int y = int(opaquePixels.y); y < int(opaquePixels.bottom()); ++y)
                    for (int x = int(opaquePixels.x); x < int(opaquePixels.right()); ++x)
                        otherwise += picture.row(y)[x] != first.row(y)[x];
                EXPECT_EQ(wrong, 0) << c.what << " over " << std::hex << back;
                EXPECT_EQ(otherwise, 0) << c.what << " over " << std::hex << back;
            }
        }
    }
    // The C's inside is not its notch, nor the frame's its hole.
    EXPECT_FALSE(findSolidInterior(*letterC).local.intersects({40, 30, 70, 40}));
    EXPECT_FALSE(findSolidInterior(*ring).local.intersects({40, 30, 40, 40}));
}

// Waves sliding along by parts of a pixel, art crossing their crests: only the pixels near the
// edges that moved are drawn again, shape by shape in each of the areas, and the frames are
// those drawn whole; whatever makes the inside look otherwise draws it again.
TEST_F(Shortcuts, ASlidingBandOfSeaRedrawsOnlyNearItsEdges) {
    makeStage(200, 150);
    // Shapes laid down from kept pictures may be a step of a channel off (tested above); here
    // every pixel must be the whole frame's.
    renderer.setShapePictures(false);
    root().addChild(rectShape(0, 0, 200, 150, 0x8ecae6));
    auto sun = root().addChild(circleShape(150, 30, 14, 0xffb703));
    std::shared_ptr<DisplayObject> band =
        root().addChild(std::make_shared<Shape>(waveBand(-60, 60, 20, 16, 170, 0x56b7c8)));
    auto boat = root().addChild(circleShape(60, 62, 9, 0xd62828));
    auto under = std::make_shared<Container>();
    auto replaceBand = [&](std::shared_ptr<ShapeData> data) {
        auto other = std::make_shared<Shape>(data);
        other->setX(band->x());
        root().addChildAt(other, root().childIndex(band.get()));
        root().removeChild(band);
        band = other;
    };
    double x = 0;
    auto slide = [&] {
        band->setX(x -= 1.37);
        boat->setY(boat->y() + 0.6);
    };
    ASSERT_TRUE(sameAsReference("the first frame"));
    slide();
    ASSERT_TRUE(sameAsReference("a first slide"));
    // The crest and the boat: a band across the stage, and the boat's box less the band.
    EXPECT_GT(renderer.lastStats().areas.size(), 1u);
    // What the band shows on the stage.
    const std::int64_t bandPixels = 200 * (150 - 54);

    struct Step {
        const char* what;
        std::function<void()> change;
        bool onlyEdges;
    };
    const Step steps[] = {
        {"the band slides, the boat bobs", slide, true},
        {"and again", slide, true},
        {"the sun moves too",
         [&] {
             sun->setX(sun->x() - 2.2);
             slide();
         },
         true},
        {"another drawing of the same colour",
         [&] {
             replaceBand(waveBand(-60, 62, 25, 13, 170, 0x56b7c8));
             slide();
         },
         false},
        {"it slides on", slide, true},
        {"another colour",
         [&] {
             replaceBand(waveBand(-60, 62, 25, 13, 170, 0x219ebc));
             slide();
         },
         false},
        {"faded",
         [&] {
             band->setAlpha(0.9);
             slide();
         },
         false},
        {"and slides faded", slide, false},
        {"opaque again",
         [&] {
             band->setAlpha(1);
             slide();
         },
         false},
        {"slides", slide, true},
        {"grows a little taller",
         [&] {
             band->setScaleY(1.05);
             slide();
         },
         true},
        {"turned",
         [&] {
             band->setRotation(2);
             slide();
         },
         false},
        {"upright",
         [&] {
             band->setRotation(0);
             slide();
         },
         false},
        {"in a faded group with something under it",
         [&] {
             root().removeChild(band);
             under->addChild(rectShape(0, 100, 200, 20, 0x000000));
             under->addChild(band);
             under->setAlpha(0.7);
             root().addChildAt(under, 2);
             slide();
         },
         false},
        {"the group opaque",
         [&] {
             under->setAlpha(1);
             slide();
         },
         false},
        {"slides in the group", slide, true},
        {"what is under it moves as it slides",
         [&] {
             under->childAt(0)->setY(3);
             slide();
         },
         false},
    };
    for (const auto& step : steps) {
        step.change();
        ASSERT_TRUE(sameAsReference(step.what));
        const auto stats = renderer.lastStats();
        if (step.onlyEdges) {
            EXPECT_FALSE(stats.full) << step.what;
            EXPECT_LT(stats.pixelsDrawn, bandPixels / 2) << step.what;
        }
    }
    // A still rock laid over the sea hides the crest and the boat under it: nothing within
    // its inside is drawn again while they move.
    auto rock = root().addChild(rectShape(40, 20, 140, 125, 0x6b705c));
    slide();
    ASSERT_TRUE(sameAsReference("a rock laid over the sea"));
    for (int i = 0; i < 2; ++i) {
        slide();
        ASSERT_TRUE(sameAsReference("the sea slides under the rock"));
        EXPECT_FALSE(renderer.lastStats().areas.empty());
        for (const Rect& r : renderer.lastStats().areas) EXPECT_FALSE(r.intersects({42, 22, 136, 121}));
    }
    rock->setX(0.5);
    ASSERT_TRUE(sameAsReference("the rock moves by half a pixel"));
    root().removeChild(rock);
    slide();
    ASSERT_TRUE(sameAsReference("the rock taken away"));
    // So does a still rock of an opaque gradient.
    rock = root().addChild(
        shapeOf({makePath(geometry::rect(40, 20, 140, 125),
                          Fill::linear({40, 20}, {180, 145}, {{0, {0x6b705c, 1}}, {1, {0xcb997e, 1}}}))}));
    slide();
    ASSERT_TRUE(sameAsReference("a gradient rock laid over the sea", 1));
    for (int i = 0; i < 2; ++i) {
        slide();
        ASSERT_TRUE(sameAsReference("the sea slides under the gradient rock", 1));
        for (const Rect& r : renderer.lastStats().areas) EXPECT_FALSE(r.intersects({42, 22, 136, 121}));
    }
}

// Frames that draw little (a small thing moving over a still scenery) keep the back too, once
// it has stayed for a few frames: made once, then copied, with the pixels of whole frames.
TEST_F(Shortcuts, AStillBackIsKeptOnceItHasStayedWhileFramesDrawLittle) {
    makeStage(160, 120);
    root().addChild(shapeOf({makePath(geometry::rect(0, 0, 160, 120),
                                      Fill::linear({0, 0}, {0, 120}, {{0, {0x8ecae6, 1}}, {1, {0x219ebc, 1}}}))}));
    root().addChild(circleShape(120, 30, 18, 0xffb703));
    auto bee = root().addChild(circleShape(30, 80, 5, 0x264653));
    ASSERT_TRUE(sameAsReference("the first frame"));
    int made = 0, copiedAfter = 0, framesAfter = 0;
    for (int i = 1; i <= 10; ++i) {
        bee->setX(i * 1.3);
        ASSERT_TRUE(sameAsReference("the bee flies on", 1));
        const auto stats = renderer.lastStats();
        EXPECT_FALSE(stats.full);
        if (made > 0) {
            ++framesAfter;
            copiedAfter += stats.fromBackdrop ? 1 : 0;
        }
        made += stats.backdropMade ? 1 : 0;
    }
    EXPECT_EQ(made, 1);
    EXPECT_GT(framesAfter, 0);
    EXPECT_EQ(copiedAfter, framesAfter);
}

}  // namespace
}  // namespace rt::test
