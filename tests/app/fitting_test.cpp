#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "runtime/display/clip.h"
#include "runtime/display/shape.h"
#include "runtime/display/symbol.h"
#include "appbase/resizeForAndroid.h"

namespace app::test {
namespace {

using fit = resizeForAndroid;

class Fitting : public StageAppTest {
protected:
    Fitting() {
        fit::WIDTH = 320;
        fit::HEIGHT = 480;
        fit::b_AndroidLabel = "android";
        fit::b_isAndroid = false;
        fit::mainAnimation.reset();
        display(320, 480);
    }
    ~Fitting() override {
        fit::b_isAndroid = false;
        fit::mainAnimation.reset();
    }
    void display(double w, double h) {
        fit::stageWidth = w;
        fit::stageHeight = h;
    }
    // A container at (x, y) drawing a w x h box whose top-left is (boxX, boxY) in its own
    // coordinates, put into `parent` (the stage root by default).
    std::shared_ptr<rt::Container> object(double x, double y, double w, double h, double boxX = 0, double boxY = 0,
                                          std::shared_ptr<rt::Container> parent = nullptr) {
        auto shape = std::make_shared<rt::Shape>();
        shape->graphics().beginFill(0x88cc44);
        shape->graphics().drawRect(boxX, boxY, w, h);
        auto c = std::make_shared<rt::Container>();
        c->addChild(shape);
        c->setPosition(x, y);
        (parent ? parent : std::static_pointer_cast<rt::Container>(stage.root()))->addChild(c);
        return c;
    }
};

constexpr double kNear = 1e-3;

TEST_F(Fitting, ProfilesAndFactors) {
    struct Case {
        double w, h;
        const char* label;
        double sx, sy, s;
    };
    const std::vector<Case> cases = {
        {320, 480, "android1", 1, 1, 1},
        {480, 800, "android2", 1.5, 1.6667, 1.5},
        {240, 320, "android1", 0.75, 0.6667, 0.6667},
        {480, 320, "android1", 1.5, 0.6667, 0.6667},  // the long side decides, whichever it is
        {481, 640, "android2", 1.5031, 1.3333, 1.3333},
        {1536, 2048, "android2", 4.8, 4.2667, 4.2667},
    };
    for (const Case& c : cases) {
        fit::b_isAndroid = false;
        display(c.w, c.h);
        fit::isAndroidDevice();
        EXPECT_TRUE(fit::b_isAndroid);
        EXPECT_EQ(fit::b_AndroidLabel, c.label) << c.w << "x" << c.h;
        EXPECT_NEAR(fit::sx(), c.sx, kNear) << c.w << "x" << c.h;
        EXPECT_NEAR(fit::sy(), c.sy, kNear) << c.w << "x" << c.h;
        EXPECT_NEAR(fit::s(), c.s, kNear) << c.w << "x" << c.h;
    }
    // Before the size is recorded the display counts as large.
    display(std::nan(""), std::nan(""));
    fit::isAndroidDevice();
    EXPECT_EQ(fit::b_AndroidLabel, "android2");
}

TEST_F(Fitting, ExpandToScreenPlacesAndScales) {
    struct Case {
        const char* what;
        double displayW, displayH;
        double x, y, w, h, boxX, boxY;  // the object: position, box size, box offset
        double wOverride, hOverride;
        bool trim, centred;
        double wantX, wantY, wantScale;
    };
    const std::vector<Case> cases = {
        {"320 x 480: nothing moves", 320, 480, 20, 400, 60, 40, 0, 0, -1, -1, false, false, 20, 400, 1},
        {"320 x 480 centred", 320, 480, 0, 0, 320, 480, 0, 0, -1, -1, false, true, 0, 0, 1},
        {"480 x 800: centred page", 480, 800, 0, 0, 320, 480, 0, 0, -1, -1, false, true, 0, 40, 1.5},
        {"480 x 800: control", 480, 800, 20, 400, 60, 40, 0, 0, -1, -1, false, false, 30, 670, 1.5},
        // x = 20*0.75 + (0.75-0.6667)*60/2, y = 400*0.6667
        {"240 x 320: control", 240, 320, 20, 400, 60, 40, 0, 0, -1, -1, false, false, 17.5, 266.667, 0.6667},
        // the box's top-left (20, 80) is not the position (50, 100): dx = 30, dy = 20
        {"box off its position", 480, 800, 50, 100, 60, 40, -30, -20, -1, -1, false, false, 75, 166.667, 1.5},
        {"height override", 480, 800, 20, 400, 60, 40, 0, 0, -1, 100, false, false, 30, 675, 1.5},
        {"width override", 240, 320, 20, 400, 60, 40, 0, 0, 120, -1, false, false, 20, 266.667, 0.6667},
        // a box from -20 to 500 counts 480 high: y = -20*1.6667 + (1.6667-1.5)*480/2
        {"vertical trim of a box over both edges", 480, 800, 0, -20, 320, 520, 0, 0, -1, -1, true, false, 0, 6.667,
         1.5},
        {"the same box untrimmed", 480, 800, 0, -20, 320, 520, 0, 0, -1, -1, false, false, 0, 10, 1.5},
        {"trim leaves a box inside the page alone", 480, 800, 20, 400, 60, 40, 0, 0, -1, -1, true, false, 30, 670, 1.5},
    };
    for (const Case& c : cases) {
        display(c.displayW, c.displayH);
        fit::b_isAndroid = true;
        auto o = object(c.x, c.y, c.w, c.h, c.boxX, c.boxY);
        o->setScale(1);
        fit::expandToScreen(o, c.wOverride, c.hOverride, false, c.trim, c.centred);
        EXPECT_NEAR(o->x(), c.wantX, kNear) << c.what;
        EXPECT_NEAR(o->y(), c.wantY, kNear) << c.what;
        EXPECT_NEAR(o->scaleX(), c.wantScale, kNear) << c.what;
        EXPECT_NEAR(o->scaleY(), c.wantScale, kNear) << c.what;
        stage.root()->removeChild(o);
    }
}

TEST_F(Fitting, BoxesAreMeasuredInTheMainAnimation) {
    display(480, 800);
    fit::b_isAndroid = true;
    // The main animation sits at (0, 0); the control's parent is moved down by 100, so the
    // control's box starts at 500 in the main animation while its own y is 400.
    auto main = std::make_shared<rt::Container>();
    stage.root()->addChild(main);
    auto panel = std::make_shared<rt::Container>();
    panel->setY(100);
    main->addChild(panel);
    auto o = object(20, 400, 60, 40, 0, 0, panel);
    fit::mainAnimation = main;
    fit::expandToScreen(o);
    // dy = 400 - 500 = -100: y = -100*1.5 + 500*1.6667 + (1.6667-1.5)*40/2
    EXPECT_NEAR(o->y(), -150 + 833.333 + 3.333, kNear);
    EXPECT_NEAR(o->x(), 30, kNear);
}

TEST_F(Fitting, ExpandToFillScreen) {
    display(480, 800);
    fit::b_isAndroid = true;
    // Without flags: an unscaled child of the main animation covers the display exactly.
    auto backdrop = object(0, 0, 100, 50);
    fit::expandToFillScreen(backdrop);
    rt::Rect covered = backdrop->bounds(stage.root().get());
    EXPECT_NEAR(covered.x, 0, kNear);
    EXPECT_NEAR(covered.y, 0, kNear);
    EXPECT_NEAR(covered.width, 480, kNear);
    EXPECT_NEAR(covered.height, 800, kNear);

    // Also when its box does not start at its position.
    auto offset = object(40, 60, 100, 50, -10, -20);
    fit::expandToFillScreen(offset);
    covered = offset->bounds(stage.root().get());
    EXPECT_NEAR(covered.x, 0, kNear);
    EXPECT_NEAR(covered.y, 0, kNear);
    EXPECT_NEAR(covered.width, 480, kNear);
    EXPECT_NEAR(covered.height, 800, kNear);

    // With both flags: stretched as the page is, its position scaled with it.
    auto border = object(10, 30, 300, 40);
    fit::expandToFillScreen(border, true, true);
    EXPECT_NEAR(border->scaleX(), 1.5, kNear);
    EXPECT_NEAR(border->scaleY(), 1.6667, kNear);
    EXPECT_NEAR(border->x(), 15, kNear);
    EXPECT_NEAR(border->y(), 50, kNear);

    // Nothing drawn: nothing to stretch from, and no infinite scale.
    auto empty = std::make_shared<rt::Container>();
    stage.root()->addChild(empty);
    fit::expandToFillScreen(empty);
    EXPECT_EQ(empty->scaleX(), 1);
    EXPECT_EQ(empty->scaleY(), 1);
}

TEST_F(Fitting, FittingOffOrNoObject) {
    display(480, 800);
    auto o = object(20, 400, 60, 40);
    fit::expandToScreen(o, -1, -1, false, false, true);
    fit::expandToFillScreen(o);
    EXPECT_EQ(o->x(), 20);
    EXPECT_EQ(o->y(), 400);
    EXPECT_EQ(o->scaleX(), 1);
    EXPECT_FALSE(logged("object Not Found"));

    fit::b_isAndroid = true;
    fit::expandToScreen(nullptr);
    EXPECT_TRUE(logged("object Not Found"));
    rt::Log::instance().clearMemory();
    fit::expandToFillScreen(nullptr, true, true);
    EXPECT_TRUE(logged("object Not Found"));
}

TEST_F(Fitting, ProfileFrames) {
    rt::LibraryBuilder b;
    b.clip("both").frames(4).label("start", 1).label("android", 2).label("android1", 3);
    b.clip("second").frames(3).label("android", 2).label("android2", 3);
    b.clip("none").frames(3).label("up", 2);
    auto lib = b.build();

    struct Case {
        const char* clip;
        const char* profile;
        bool fittingOn;
        bool wantResult;
        int wantFrame;
    };
    const std::vector<Case> cases = {
        {"both", "android2", true, true, 2},  // falls back to "android"
        {"both", "android1", true, true, 3},     {"second", "android2", true, true, 3},
        {"none", "android2", true, false, 1},     // keeps its frame
        {"second", "android2", false, false, 1},  // fitting off: showAndroid does nothing
    };
    for (const Case& c : cases) {
        auto clip = lib->makeClip(c.clip);
        stage.root()->addChild(clip);
        fit::b_isAndroid = c.fittingOn;
        fit::b_AndroidLabel = c.profile;
        EXPECT_EQ(fit::showAndroid(clip.get()), c.wantResult) << c.clip << " " << c.profile;
        EXPECT_EQ(clip->currentFrame(), c.wantFrame) << c.clip << " " << c.profile;
        driver.frames(2);  // a clip that plays shows its frame 1 first, then moves on
        EXPECT_EQ(clip->currentFrame(), c.wantResult ? c.wantFrame : 2) << c.clip << ": holds on its frame";
        stage.root()->removeChild(clip);
    }
    fit::b_isAndroid = true;
    EXPECT_FALSE(fit::showAndroid(nullptr));
    auto clip = lib->makeClip("both");
    EXPECT_TRUE(fit::gotoLabel(clip.get(), "android1"));
    EXPECT_EQ(clip->currentLabel(), "android1");
}

}  // namespace
}  // namespace app::test
