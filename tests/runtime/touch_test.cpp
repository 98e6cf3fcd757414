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
                b->addEventListener(type, [this, name = std::string(n), type](Event&) { seen.push_back(name + " " + type); });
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
    EXPECT_EQ(take(), (std::vector<std::string>{"left touchOver", "left touchBegin", "left touchEnd", "left touchTap"}));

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

TEST_F(Touch, SeveralFingersAreIndependent) {
    input.press(1, {50, 50});
    input.press(2, {150, 50});
    input.release(1, {50, 50});
    input.release(2, {150, 50});
    auto events = take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "left touchTap"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "right touchTap"), 1);
}

TEST_F(Touch, DoubleTapOnObjectsThatAskForIt) {
    auto tap = [&](Point p) { input.press(1, p); input.release(1, p); };
    tap({50, 50});
    driver.advance(150);
    tap({55, 52});
    auto events = take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "left touchTap"), 2);  // not asked for

    left->setDoubleTapEnabled(true);
    struct Case { const char* what; double gapMs; Point second; bool doubleTap; };
    for (auto c : {Case{"quick and close", 150, {55, 52}, true}, Case{"too slow", 400, {50, 50}, false},
                   Case{"too far", 100, {95, 95}, false}}) {
        driver.advance(1000);  // forget earlier taps
        tap({50, 50});
        driver.advance(c.gapMs);
        take();
        tap(c.second);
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
