#include <optional>
#include <string>
#include <utility>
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
        o->addEventListener(
            "ping",
            [this, tag](Event& e) {
                std::string phase = e.phase() == EventPhase::Capturing  ? "capture"
                                    : e.phase() == EventPhase::AtTarget ? "target"
                                                                        : "bubble";
                seen.push_back(tag + ":" + phase);
            },
            capture);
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
    EXPECT_EQ(seen, (std::vector<std::string>{"root:capture", "outer:capture", "inner:target", "outer:bubble",
                                              "root:bubble"}));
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

// The listener lists of every object on the path are fixed when the dispatch starts, so a
// listener added to an object whose turn is still to come waits for the next event there too.
TEST_F(Events, ListenerAddedOnALaterObjectOfThePathWaitsForTheNextEvent) {
    struct Case {
        const char* what;
        std::shared_ptr<DisplayObject> runsOn;
        bool runsInCapture;
        std::shared_ptr<DisplayObject> addsTo;
        bool addsCapture;
    };
    const Case cases[] = {
        {"root's capture adds to the target", stage.root(), true, inner, false},
        {"root's capture adds a capture listener to outer", stage.root(), true, outer, true},
        {"the target adds to an ancestor's bubbling", inner, false, outer, false},
        {"outer's capture adds to its own bubbling", outer, true, outer, false},
    };
    for (const auto& c : cases) {
        int added = 0;
        bool addedOnce = false;
        c.runsOn->addEventListener(
            "ping",
            [&](Event&) {
                if (std::exchange(addedOnce, true)) return;
                c.addsTo->addEventListener(
                    "ping", [&](Event&) { ++added; }, c.addsCapture);
            },
            c.runsInCapture);
        inner->dispatchEvent(Event("ping", true));
        EXPECT_EQ(added, 0) << c.what;
        inner->dispatchEvent(Event("ping", true));
        EXPECT_EQ(added, 1) << c.what;
        for (DisplayObject* o : {static_cast<DisplayObject*>(stage.root().get()),
                                 static_cast<DisplayObject*>(outer.get()), static_cast<DisplayObject*>(inner.get())})
            o->removeEventListeners("ping");
    }
}

TEST_F(Events, ListenerRemovedOnALaterObjectOfThePathIsNotCalled) {
    int outerCalls = 0;
    ListenerId onOuter = outer->addEventListener("ping", [&](Event&) { ++outerCalls; });
    stage.root()->addEventListener(
        "ping", [&](Event&) { outer->removeEventListener(onOuter); }, true);
    inner->dispatchEvent(Event("ping", true));
    EXPECT_EQ(outerCalls, 0);
}

// An event handed on to a second dispatch from inside a listener is dispatched there afresh,
// and when that dispatch returns the event is as it was: the first dispatch's later listeners
// see their own target, phase and propagation state, whatever the second dispatch did.
TEST_F(Events, EventHandedOnToASecondDispatchLeavesTheFirstAsItWas) {
    auto elsewhere = std::make_shared<Container>();
    stage.root()->addChild(elsewhere);
    std::vector<std::string> handedOn;
    elsewhere->addEventListener("ping", [&](Event& e) {
        handedOn.push_back(std::string(e.target() == elsewhere.get() ? "target elsewhere" : "wrong target") +
                           (e.propagationStopped() ? " stopped" : " running"));
        e.stopImmediatePropagation();
    });
    inner->addEventListener("ping", [&](Event& e) { elsewhere->dispatchEvent(e); });
    inner->addEventListener("ping", [&](Event& e) {
        EXPECT_EQ(e.target(), inner.get());
        EXPECT_EQ(e.currentTarget(), inner.get());
        EXPECT_EQ(e.phase(), EventPhase::AtTarget);
        EXPECT_FALSE(e.propagationStopped());
        seen.push_back("inner second");
    });
    record(outer, "outer");
    Event e("ping", true);
    EXPECT_TRUE(inner->dispatchEvent(e));
    EXPECT_EQ(seen, (std::vector<std::string>{"inner second", "outer:bubble"}));
    EXPECT_EQ(handedOn, (std::vector<std::string>{"target elsewhere running"}));
    EXPECT_EQ(e.target(), inner.get());

    // The other way round: an event stopped here is still stopped here after it is handed on,
    // and the second dispatch starts unstopped.
    seen.clear();
    handedOn.clear();
    inner->removeEventListeners("ping");
    inner->addEventListener("ping", [&](Event& e) {
        e.stopPropagation();
        elsewhere->dispatchEvent(e);
        EXPECT_TRUE(e.propagationStopped());
        EXPECT_EQ(e.target(), inner.get());
    });
    EXPECT_FALSE(inner->dispatchEvent(Event("ping", true)));
    EXPECT_EQ(handedOn, (std::vector<std::string>{"target elsewhere running"}));
    EXPECT_EQ(seen, std::vector<std::string>{});  // outer never saw the stopped event

    // A copy kept from inside a listener and dispatched later is a dispatch of its own, and
    // ends as any other does.
    std::optional<Event> kept;
    inner->removeEventListeners("ping");
    inner->addEventListener("ping", [&](Event& e) {
        if (!kept) kept = e;
    });
    inner->dispatchEvent(Event("ping", true));
    ASSERT_TRUE(kept);
    elsewhere->removeEventListeners("ping");
    elsewhere->addEventListener("ping", [&](Event& e) { EXPECT_EQ(e.target(), elsewhere.get()); });
    EXPECT_TRUE(elsewhere->dispatchEvent(*kept));
    EXPECT_EQ(kept->phase(), EventPhase::None);
    EXPECT_EQ(kept->currentTarget(), nullptr);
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
    EXPECT_TRUE(bubbledToRoot);        // the path was fixed when the dispatch began
    EXPECT_TRUE(weakInner.expired());  // and let go once it ended
}

TEST_F(Events, PriorityOrdersListeners) {
    std::vector<int> order;
    inner->addEventListener("ping", [&](Event&) { order.push_back(1); });
    inner->addEventListener(
        "ping", [&](Event&) { order.push_back(2); }, false, 5);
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
