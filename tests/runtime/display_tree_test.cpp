/*
 * Checks the display tree without a running stage: child order and ownership, bounds and point
 * conversion between coordinate spaces, sizing by scale, hit testing, masks, and drawing data
 * shared between library instances. Each test builds its own small tree and shares no state with
 * the others. Within a test the steps build on each other, so an inserted or reordered call
 * changes what later expectations see.
 */
#include <cmath>

#include "stage_fixture.h"

namespace rt::test {
namespace {

// The rectangle is drawn at x, y in the shape's own space and the shape's position is left alone,
// so tests can tell a drawing offset from a placement offset.
std::shared_ptr<Shape> rectShape(double x, double y, double w, double h) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(0xff0000);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

// Lists names in child index order, so one comparison checks both membership and order.
std::vector<std::string> names(const Container& c) {
    std::vector<std::string> n;
    for (auto& k : c.children()) n.push_back(k->name());
    return n;
}

TEST(DisplayTree, ChildrenByNameIndexAndOrder) {
    auto box = std::make_shared<Container>();
    for (auto n : {"a", "b", "c"}) box->addChild(std::make_shared<Shape>())->setName(n);
    EXPECT_EQ(box->childByName("b"), box->childAt(1));
    // Each step starts from the order the previous one left: a b c becomes c b a here.
    box->swapChildrenAt(0, 2);
    EXPECT_EQ(names(*box), (std::vector<std::string>{"c", "b", "a"}));
    box->setChildIndex(box->childByName("c").get(), 99);  // clamped to the end
    EXPECT_EQ(names(*box), (std::vector<std::string>{"b", "a", "c"}));
    box->swapChildren(box->childByName("b").get(), box->childByName("c").get());
    EXPECT_EQ(names(*box), (std::vector<std::string>{"c", "a", "b"}));
    box->addChildAt(box->childByName("b"), 0);  // moving within the same parent
    EXPECT_EQ(names(*box), (std::vector<std::string>{"b", "c", "a"}));
    auto removed = box->removeChildAt(1);
    EXPECT_EQ(removed->name(), "c");
    EXPECT_EQ(removed->parent(), nullptr);
    EXPECT_EQ(box->removeChild(removed), nullptr);  // not a child any more
    // Two children remain at this point, so index 7 is out of range and gives null.
    EXPECT_EQ(box->childAt(7), nullptr);
}

TEST(DisplayTree, ReparentingAndCycles) {
    auto a = std::make_shared<Container>(), b = std::make_shared<Container>();
    auto leaf = std::make_shared<Shape>();
    a->addChild(leaf);
    b->addChild(leaf);  // moves
    EXPECT_EQ(a->numChildren(), 0);
    EXPECT_EQ(leaf->parent(), b.get());
    a->addChild(b);
    // b already sits inside a, so accepting this would close a loop of parents; the refusal shows
    // as a null return.
    EXPECT_EQ(b->addChild(a), nullptr);  // a container cannot go inside itself
    EXPECT_TRUE(a->contains(leaf.get()));
}

TEST(DisplayTree, ReferencesNeverDangle) {
    auto leaf = std::make_shared<Shape>();
    {
        auto parent = std::make_shared<Container>();
        parent->addChild(leaf);
    }  // the parent goes away while the caller keeps the child
    EXPECT_EQ(leaf->parent(), nullptr);

    std::weak_ptr<Shape> weak;
    {
        auto parent = std::make_shared<Container>();
        auto child = std::make_shared<Shape>();
        weak = child;
        parent->addChild(child);
        // Drops the test's own reference, leaving the parent's as the one that keeps the shape
        // alive.
        child.reset();
        EXPECT_FALSE(weak.expired());  // the parent owns it
    }
    EXPECT_TRUE(weak.expired());
}

TEST(DisplayTree, BoundsInOtherSpacesAndConversions) {
    auto root = std::make_shared<Container>();
    auto group = std::make_shared<Container>();
    group->setPosition(100, 50);
    group->setScale(2);
    root->addChild(group);
    auto r = rectShape(10, 10, 20, 5);
    r->setPosition(5, 0);
    group->addChild(r);

    EXPECT_EQ(r->bounds(r.get()), (Rect{10, 10, 20, 5}));
    EXPECT_EQ(r->bounds(group.get()), (Rect{15, 10, 20, 5}));
    // Position and scale of the group apply after the child's offset: x is (10 + 5) * 2 + 100 =
    // 130, y is 10 * 2 + 50 = 70, and the size doubles.
    EXPECT_EQ(r->bounds(root.get()), (Rect{130, 70, 40, 10}));
    // Measuring a parent in its child's space runs the transform backwards; r is the group's only
    // content, so its own drawn rectangle comes back.
    EXPECT_EQ(group->bounds(r.get()), (Rect{10, 10, 20, 5}));
    EXPECT_EQ(r->localToGlobal({0, 0}), (Point{110, 50}));
    EXPECT_EQ(r->globalToLocal({110, 50}), (Point{0, 0}));

    // With y pointing down, the turn takes (x, y) to (-y, x). The scaled rectangle spans x 30 to
    // 70 and y 20 to 30, so turned it spans x -30 to -20 before the group's 100 is added, and
    // width and height trade places.
    group->setRotation(90);  // a quarter turn clockwise
    Rect turned = r->bounds(root.get());
    EXPECT_NEAR(turned.x, 100 - 30, 1e-9);
    EXPECT_NEAR(turned.width, 10, 1e-9);
    EXPECT_NEAR(turned.height, 40, 1e-9);
}

TEST(DisplayTree, SettingWidthAndHeightScales) {
    auto r = rectShape(0, 0, 40, 10);
    // The drawn width is 40, so the scale becomes 100 / 40 = 2.5.
    r->setWidth(100);
    EXPECT_DOUBLE_EQ(r->scaleX(), 2.5);
    EXPECT_DOUBLE_EQ(r->width(), 100);
    r->setHeight(5);
    EXPECT_DOUBLE_EQ(r->scaleY(), 0.5);
    auto empty = std::make_shared<Shape>();
    empty->setWidth(50);  // nothing drawn: nothing to scale
    EXPECT_DOUBLE_EQ(empty->scaleX(), 1);

    TextBox t;
    t.setWidth(150);  // a text box resizes its box
    EXPECT_DOUBLE_EQ(t.boxWidth(), 150);
    EXPECT_DOUBLE_EQ(t.scaleX(), 1);
}

TEST(DisplayTree, HitTestFollowsTheDrawnShape) {
    auto root = std::make_shared<Container>();
    auto disc = std::make_shared<Shape>();
    disc->graphics().beginFill(0x00ff00);
    disc->graphics().drawCircle(50, 50, 50);
    disc->setPosition(10, 10);
    root->addChild(disc);
    struct Case {
        Point p;
        bool shape, hit;
    };
    // The disc's centre is at (60, 60) with radius 50. (15, 15) is about 63.6 away, outside the
    // disc but inside its bounding box, so the answer depends on the shape flag.
    for (auto c : {Case{{60, 60}, true, true}, Case{{15, 15}, true, false},  // the corner of the box is off the disc
                   Case{{15, 15}, false, true}, Case{{200, 60}, false, false}})
        EXPECT_EQ(disc->hitTestPoint(c.p, c.shape), c.hit) << c.p.x << "," << c.p.y << " shape " << c.shape;
    disc->setVisible(false);
    EXPECT_FALSE(disc->hitTestPoint({60, 60}));

    // A stroke-only path hits along its line only.
    auto line = std::make_shared<Shape>();
    // A width of 4 reaches 2 to either side of the line, so 1.5 away hits and 3 away misses.
    line->graphics().lineStyle(4, 0);
    line->graphics().moveTo(0, 0);
    line->graphics().lineTo(100, 0);
    EXPECT_TRUE(line->hitTestPoint({50, 1.5}));
    EXPECT_FALSE(line->hitTestPoint({50, 3}));
}

TEST(DisplayTree, MaskLimitsHits) {
    auto root = std::make_shared<Container>();
    auto big = rectShape(0, 0, 100, 100);
    auto window = rectShape(0, 0, 10, 10);
    root->addChild(big);
    root->addChild(window);
    big->setMask(window);
    EXPECT_TRUE(big->hitTestPoint({5, 5}));
    EXPECT_FALSE(big->hitTestPoint({50, 50}));
}

TEST(DisplayTree, ShapeDataFromContentIsSharedUntilCodeDraws) {
    LibraryBuilder b;
    b.rect("r", 0, 0, 10, 10);
    auto lib = b.build();
    auto s1 = std::dynamic_pointer_cast<Shape>(lib->make("r"));
    auto s2 = std::dynamic_pointer_cast<Shape>(lib->make("r"));
    EXPECT_EQ(s1->sharedData(), s2->sharedData());
    s1->graphics().beginFill(0);
    s1->graphics().drawRect(0, 0, 50, 50);  // code fills add to this instance only
    // The new square covers the library's 10 wide one, so the combined width is 50.
    EXPECT_EQ(s1->width(), 50);
    EXPECT_EQ(s2->width(), 10);
}

}  // namespace
}  // namespace rt::test
