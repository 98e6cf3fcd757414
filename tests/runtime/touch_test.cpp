#include <string>
#include <vector>

#include "stage_fixture.h"

namespace rt::test {
namespace {

std::shared_ptr<Shape> box(double x, double y, double w, double h) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(0x336699);
    s->graphics().drawRect(0, 0, w, h);
    s->setPosition(x, y);
    return s;
}

// Two buttons side by side, each a container holding a shape, as authored buttons are.
class Touch : public StageTest {
protected:
    Touch() {
        for (auto [b, x, n] : {std::tuple{left, 0.0, "left"}, std::tuple{right, 100.0, "right"}}) {
            b->setName(n);
            b->addChild(box(0, 0, 100, 100));
            b->setX(x);
            stage.root()->addChild(b);
            for (auto type : {touch::press, touch::release, touch::enter, touch::leave, touch::click, touch::doubleTap})
                b->addEventListener(type,
                                    [this, name = std::string(n), type](Event&) { seen.push_back(name + " " + type); });
        }
    }
    std::vector<std::string> take() { return std::exchange(seen, {}); }

    std::shared_ptr<Container> left = std::make_shared<Container>();
    std::shared_ptr<Container> right = std::make_shared<Container>();
    std::vector<std::string> seen;
    TouchInput& input = stage.touch();
};

TEST_F(Touch, TargetIsTheDeepestObjectThatTakesTouches) {
    auto inner = std::make_shared<Container>();
    inner->addChild(box(10, 10, 20, 20));
    left->addChild(inner);
    // The shape does not take touches: its container does.
    EXPECT_EQ(input.targetAt({15, 15}), inner);
    EXPECT_EQ(input.targetAt({50, 50}), left);
    left->setTouchChildren(false);  // the whole button is one target
    EXPECT_EQ(input.targetAt({15, 15}), left);
    EXPECT_EQ(input.targetAt({500, 10}), stage.root());  // nothing there
    // A cover that takes no touches itself nor lets its children take them lets touches through.
    auto cover = std::make_shared<Container>();
    cover->addChild(box(0, 0, 320, 480));
    cover->setTouchEnabled(false);
    cover->setTouchChildren(false);
    stage.root()->addChild(cover);
    EXPECT_EQ(input.targetAt({150, 50}), right);
    cover->setTouchEnabled(true);
    EXPECT_EQ(input.targetAt({150, 50}), cover);
    cover->setVisible(false);
    EXPECT_EQ(input.targetAt({150, 50}), right);
    // A mask is not drawn: touches go through it to what lies below.
    auto window = std::make_shared<Container>();
    window->addChild(box(100, 0, 100, 100));
    stage.root()->addChild(window);
    EXPECT_EQ(input.targetAt({150, 50}), window);
    left->setMask(window);
    EXPECT_EQ(input.targetAt({150, 50}), right);
    left->setMask(nullptr);
    EXPECT_EQ(input.targetAt({150, 50}), window);
}

TEST_F(Touch, ClickNeedsPressAndReleaseOnTheSameObjectWithoutLeaving) {
    input.press(1, {50, 50});
    input.release(1, {50, 50});
    EXPECT_EQ(take(),
              (std::vector<std::string>{"left touchOver", "left touchBegin", "left touchEnd", "left touchTap"}));

    input.press(1, {50, 50});
    input.move(1, {150, 50});
    input.release(1, {150, 50});  // released on another object: no click
    EXPECT_EQ(take(), (std::vector<std::string>{"left touchOver", "left touchBegin", "left touchOut", "right touchOver",
                                                "right touchEnd"}));

    input.press(1, {50, 50});
    input.move(1, {150, 50});
    input.move(1, {60, 50});  // slid off and back
    input.release(1, {60, 50});
    auto events = take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "left touchTap"), 0);
    EXPECT_EQ(events.back(), "left touchEnd");
}

// A click is a tap: a touch that slides further than the slop is a drag, also when what it
// pressed moved along with it (a dragged object, scrolled content) and it ends on it.
TEST_F(Touch, ATouchThatSlidesPastTheSlopMakesNoClick) {
    struct Case {
        const char* what;
        std::vector<Point> moves;  // after the press at (50, 50)
        bool click;
    };
    const double slop = touch::tapSlop;
    const Case cases[] = {
        {"still", {}, true},
        {"a jitter within the slop", {{50 + slop, 50}, {50, 50 - slop}}, true},
        {"just past the slop", {{50, 50 + slop + 0.5}}, false},
        {"out past the slop and back", {{50, 80}, {50, 50}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        input.press(1, {50, 50});
        for (Point p : c.moves) input.move(1, p);
        input.release(1, {50, 50});
        auto events = take();
        EXPECT_EQ(std::count(events.begin(), events.end(), "left touchTap"), c.click ? 1 : 0);
    }
    // On a display of many pixels the slop grows with it: the same finger's jitter still taps.
    EXPECT_EQ(touch::tapSlopFor(320, 480), slop);
    EXPECT_NEAR(touch::tapSlopFor(1536, 2048), 34.1, 0.1);
    stage.resize(1536, 2048);
    input.press(1, {50, 50});
    input.move(1, {50, 75});
    input.release(1, {50, 50});
    auto jitter = take();
    EXPECT_EQ(std::count(jitter.begin(), jitter.end(), "left touchTap"), 1);
    stage.resize(320, 480);
    // A dragged object stays under the finger, yet its drag is no click.
    left->setTouchEnabled(true);
    input.press(1, {50, 50});
    input.startDrag(left, Rect{0, -100, 0, 200}, 1);
    input.move(1, {50, 90});
    input.release(1, {50, 90});
    auto events = take();
    EXPECT_EQ(left->y(), 40);
    EXPECT_EQ(events.back(), "left touchEnd");
    EXPECT_EQ(std::count(events.begin(), events.end(), "left touchTap"), 0);
}

// Hosts queue touches with their phase; each reaches the touch input at the next frame, in
// the order queued.
TEST_F(Touch, QueuedTouchesArriveByPhaseAtTheNextFrame) {
    stage.queueTouch(1, {50, 50}, TouchPhase::Press);
    stage.queueTouch(1, {150, 50}, TouchPhase::Move);
    stage.queueTouch(1, {50, 50}, TouchPhase::Move);
    stage.queueTouch(1, {50, 50}, TouchPhase::Release);
    EXPECT_EQ(take(), std::vector<std::string>{});
    driver.frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"left touchOver", "left touchBegin", "left touchOut", "right touchOver",
                                                "right touchOut", "left touchOver", "left touchEnd"}));
    EXPECT_FALSE(input.active(1));
}

TEST_F(Touch, SeveralFingersAreIndependent) {
    input.press(1, {50, 50});
    input.press(2, {150, 50});
    input.release(1, {50, 50});
    input.release(2, {150, 50});
    auto events = take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "left touchTap"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "right touchTap"), 1);
}

// A double tap is counted from press to press: the second press within 300 ms and 40 px of
// the first, however long each touch is held or however far it slides on the object.
TEST_F(Touch, DoubleTapOnObjectsThatAskForIt) {
    auto tap = [&](Point p) {
        input.press(1, p);
        input.release(1, p);
    };
    tap({50, 50});
    driver.advance(150);
    tap({55, 52});
    auto events = take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "left touchTap"), 2);  // not asked for

    left->setDoubleTapEnabled(true);
    struct Touching {
        Point press;
        double holdMs;
        Point release;
    };
    struct Case {
        const char* what;
        Touching first;
        double pressToPressMs;
        Touching second;
        bool doubleTap;
    };
    const Case cases[] = {
        {"quick and close", {{50, 50}, 0, {50, 50}}, 150, {{55, 52}, 0, {55, 52}}, true},
        {"too slow", {{50, 50}, 0, {50, 50}}, 400, {{50, 50}, 0, {50, 50}}, false},
        {"too far", {{50, 50}, 0, {50, 50}}, 100, {{95, 95}, 0, {95, 95}}, false},
        {"second held past the interval", {{50, 50}, 0, {50, 50}}, 250, {{50, 50}, 200, {50, 50}}, true},
        {"first held, second pressed late", {{50, 50}, 250, {50, 50}}, 350, {{50, 50}, 0, {50, 50}}, false},
        {"presses close, first slid away", {{50, 50}, 0, {90, 50}}, 150, {{55, 50}, 0, {55, 50}}, true},
        {"presses far, first slid close", {{10, 50}, 0, {60, 50}}, 150, {{60, 50}, 0, {60, 50}}, false},
    };
    auto touchOnce = [&](const Touching& t) {
        input.press(1, t.press);
        driver.advance(t.holdMs);
        if (t.release != t.press) input.move(1, t.release);
        input.release(1, t.release);
    };
    for (const auto& c : cases) {
        driver.advance(1000);  // forget earlier taps
        touchOnce(c.first);
        driver.advance(c.pressToPressMs - c.first.holdMs);
        take();
        touchOnce(c.second);
        events = take();
        EXPECT_EQ(std::count(events.begin(), events.end(), "left touchDoubleTap"), c.doubleTap ? 1 : 0) << c.what;
        EXPECT_EQ(std::count(events.begin(), events.end(), "left touchTap"), c.doubleTap ? 0 : 1) << c.what;
    }
}

TEST_F(Touch, ScreenWideMovesAndReleasesReachTheRoot) {
    int moves = 0, releases = 0;
    stage.root()->addEventListener(touch::move, [&](Event&) { ++moves; });
    stage.root()->addEventListener(touch::release, [&](Event&) { ++releases; });
    input.press(3, {50, 50});
    input.move(3, {300, 400});  // over nothing
    input.move(3, {150, 20});   // over a button
    input.release(3, {150, 20});
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(releases, 1);
}

TEST_F(Touch, VerticalDragStaysInsideItsBounds) {
    auto knob = box(20, 100, 10, 10);
    knob->setTouchEnabled(true);
    stage.root()->addChild(knob);
    input.press(1, {25, 105});
    input.startDrag(knob, Rect{20, 50, 0, 200});  // x fixed at 20, y from 50 to 250
    input.move(1, {80, 125});
    EXPECT_EQ(knob->x(), 20);
    EXPECT_EQ(knob->y(), 120);  // keeps its offset from the finger
    input.move(1, {25, 5});
    EXPECT_EQ(knob->y(), 50);
    input.move(1, {25, 900});
    EXPECT_EQ(knob->y(), 250);
    input.release(1, {25, 900});
    input.press(1, {25, 300});
    input.move(1, {25, 400});
    EXPECT_EQ(knob->y(), 250);  // the drag ended with its touch
}

// Deactivation ends the drag, whether bound to a held touch or waiting for the next press,
// and forgets held touches: nothing a finger does afterwards continues them.
TEST_F(Touch, DeactivationEndsDragsAndHeldTouches) {
    auto knob = box(20, 100, 10, 10);
    knob->setTouchEnabled(true);
    stage.root()->addChild(knob);
    auto deactivateAndReturn = [&] {
        stage.queueActivation(false);
        driver.frames(1);
        stage.queueActivation(true);
        driver.frames(1);
    };
    for (bool heldWhenDragStarts : {true, false}) {
        knob->setPosition(20, 100);
        if (heldWhenDragStarts) input.press(1, {25, 105});
        input.startDrag(knob, Rect{20, 50, 0, 200});
        deactivateAndReturn();
        EXPECT_EQ(input.dragging(), nullptr) << heldWhenDragStarts;
        input.press(1, {25, 150});
        input.move(1, {25, 200});
        input.release(1, {25, 200});
        EXPECT_EQ(knob->y(), 100) << heldWhenDragStarts;
    }

    // A touch held on a button through deactivation makes no release, click or double tap
    // afterwards; the next touch is a tap of its own.
    left->setDoubleTapEnabled(true);
    input.press(2, {50, 50});
    input.release(2, {50, 50});
    input.press(2, {50, 50});
    deactivateAndReturn();
    take();
    EXPECT_FALSE(input.active(2));
    input.move(2, {60, 50});
    input.release(2, {60, 50});
    EXPECT_EQ(take(), std::vector<std::string>{});
    input.press(2, {50, 50});
    input.release(2, {50, 50});
    EXPECT_EQ(take(),
              (std::vector<std::string>{"left touchOver", "left touchBegin", "left touchEnd", "left touchTap"}));
}

TEST_F(Touch, ListenerThatRemovesItsTargetDuringPress) {
    left->addEventListener(touch::press, [&](Event&) { stage.root()->removeChild(left); });
    input.press(1, {50, 50});
    input.move(1, {60, 60});
    input.release(1, {60, 60});
    EXPECT_EQ(left->parent(), nullptr);
}

TEST_F(Touch, PressOnAnInputBoxFocusesIt) {
    auto field = std::make_shared<TextBox>();
    field->setKind(TextKind::Input);
    field->setBoxSize(100, 30);
    field->setY(300);
    stage.root()->addChild(field);
    bool focused = false;
    field->addEventListener(stageEvents::focusIn, [&](Event&) { focused = true; });
    input.press(1, {10, 310});
    input.release(1, {10, 310});
    EXPECT_TRUE(focused);
    stage.queueText("Mia");
    stage.queueKey(keys::backspace);
    stage.queueText("a");
    driver.frames(1);
    EXPECT_EQ(field->text(), "Mia");
    input.press(1, {50, 50});
    EXPECT_EQ(stage.focus(), nullptr);
}

}  // namespace
}  // namespace rt::test
