#include <string>
#include <vector>

#include "stage_fixture.h"

namespace rt::test {
namespace {

// root > outer > inner
class Events : public StageTest {
protected:
    Events() {
        outer->setName("outer");
        inner->setName("inner");
        stage.root()->addChild(outer);
        outer->addChild(inner);
    }
    void record(const std::shared_ptr<DisplayObject>& o, const std::string& tag, bool capture = false) {
        o->addEventListener("ping", [this, tag](Event& e) {
            std::string phase = e.phase() == EventPhase::Capturing ? "capture" : e.phase() == EventPhase::AtTarget ? "target" : "bubble";
            seen.push_back(tag + ":" + phase);
        }, capture);
    }
    std::shared_ptr<Container> outer = std::make_shared<Container>();
    std::shared_ptr<Container> inner = std::make_shared<Container>();
    std::vector<std::string> seen;
};

TEST_F(Events, CaptureTargetAndBubblePhasesInOrder) {
    record(stage.root(), "root", true);
    record(outer, "outer", true);
    record(outer, "outer");
    record(inner, "inner");
    record(inner, "inner-capture", true);  // capture listeners do not run at the target
    record(stage.root(), "root");
    Event e("ping", true);
    inner->dispatchEvent(e);
    EXPECT_EQ(seen, (std::vector<std::string>{"root:capture", "outer:capture", "inner:target", "outer:bubble", "root:bubble"}));
    seen.clear();
    inner->dispatchEvent(Event("ping", false));  // not bubbling
    EXPECT_EQ(seen, (std::vector<std::string>{"root:capture", "outer:capture", "inner:target"}));
}

TEST_F(Events, StopPropagationFinishesTheCurrentObjectOnly) {
    outer->addEventListener("ping", [](Event& e) { e.stopPropagation(); });
    record(outer, "outer-second");
    record(stage.root(), "root");
    EXPECT_FALSE(inner->dispatchEvent(Event("ping", true)));
    EXPECT_EQ(seen, (std::vector<std::string>{"outer-second:bubble"}));

    seen.clear();
    auto inner2 = std::make_shared<Container>();
    inner2->addEventListener("ping", [](Event& e) { e.stopImmediatePropagation(); });
    record(inner2, "never");
    inner2->dispatchEvent(Event("ping"));
    EXPECT_TRUE(seen.empty());
}

TEST_F(Events, ListenersChangedDuringDispatch) {
    ListenerId second = 0;
    std::vector<std::string> calls;
    inner->addEventListener("ping", [&](Event&) {
        calls.push_back("first");
        inner->removeEventListener(second);  // removed before its turn: never called
        inner->addEventListener("ping", [&](Event&) { calls.push_back("added"); });  // waits for the next event
    });
    second = inner->addEventListener("ping", [&](Event&) { calls.push_back("second"); });
    inner->addEventListener("ping", [&](Event&) { calls.push_back("third"); });
    inner->dispatchEvent(Event("ping"));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    calls.clear();
    inner->dispatchEvent(Event("ping"));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "added"}));
}

TEST_F(Events, ListenerRemovingItselfAndDestroyingThePath) {
    int runs = 0;
    ListenerId self = 0;
    self = inner->addEventListener("ping", [&](Event&) {
        ++runs;
        inner->removeEventListener(self);
        // Tear the whole path down while the event is on its way.
        stage.root()->removeChildren();
        outer.reset();
        inner.reset();
    });
    bool bubbledToRoot = false;
    stage.root()->addEventListener("ping", [&](Event&) { bubbledToRoot = true; });
    std::weak_ptr<Container> weakInner = inner;
    inner->dispatchEvent(Event("ping", true));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(bubbledToRoot);  // the path was fixed when the dispatch began
    EXPECT_TRUE(weakInner.expired());  // and let go once it ended
}

TEST_F(Events, PriorityOrdersListeners) {
    std::vector<int> order;
    inner->addEventListener("ping", [&](Event&) { order.push_back(1); });
    inner->addEventListener("ping", [&](Event&) { order.push_back(2); }, false, 5);
    inner->addEventListener("ping", [&](Event&) { order.push_back(3); });
    inner->dispatchEvent(Event("ping"));
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
}

TEST_F(Events, TreeEventsOnAddAndRemove) {
    std::vector<std::string> calls;
    auto leaf = std::make_shared<Shape>();
    leaf->addEventListener(events::addedToStage, [&](Event&) { calls.push_back("on stage"); });
    leaf->addEventListener(events::removedFromStage, [&](Event&) {
        calls.push_back(std::string("leaving, stage known: ") + (leaf->stage() ? "yes" : "no"));
    });
    auto box = std::make_shared<Container>();
    box->addChild(leaf);
    EXPECT_TRUE(calls.empty());
    inner->addChild(box);
    outer->removeChild(inner);
    EXPECT_EQ(calls, (std::vector<std::string>{"on stage", "leaving, stage known: yes"}));
    EXPECT_FALSE(leaf->onStage());
}

}  // namespace
}  // namespace rt::test
