// Handles that end what they hold: a timer, an event listener, a per-frame listener or a
// pending operation goes with its handle, so no callback runs for an owner that has gone.

#include <optional>
#include <vector>

#include "runtime/base/cancel_on_destroy.h"
#include "runtime/base/timer_handle.h"
#include "runtime/display/container.h"
#include "runtime/display/listener_handle.h"
#include "stage_fixture.h"

namespace rt::test {
namespace {

using Handles = StageTest;

// For each kind: a kept handle lets its callback run, a dropped or reassigned one does not,
// and a moved one keeps it going.
TEST_F(Handles, WhatAHandleHoldsEndsWithIt) {
    auto target = std::make_shared<Container>();
    std::vector<std::string> ran;
    {
        TimerHandle kept = TimerHandle::once(stage.timers(), 10, [&] { ran.push_back("kept timer"); });
        TimerHandle dropped = TimerHandle::once(stage.timers(), 10, [&] { ran.push_back("dropped timer"); });
        TimerHandle replaced = TimerHandle::once(stage.timers(), 10, [&] { ran.push_back("replaced timer"); });
        replaced = TimerHandle::once(stage.timers(), 10, [&] { ran.push_back("new timer"); });
        TimerHandle moved = std::move(kept);
        { TimerHandle gone = std::move(dropped); }

        ListenerHandle listener =
            ListenerHandle::listen(target, "ping", [&](Event&) { ran.push_back("kept listener"); });
        {
            auto gone = ListenerHandle::listen(target, "ping", [&](Event&) { ran.push_back("dropped listener"); });
        }
        FrameListenerHandle frame = FrameListenerHandle::listen(stage, [&] { ran.push_back("kept frame"); });
        {
            auto gone = FrameListenerHandle::listen(stage, [&] { ran.push_back("dropped frame"); });
        }

        driver.advance(20);
        Event ping("ping");
        target->dispatchEvent(ping);
        EXPECT_FALSE(moved.pending());  // it ran
        EXPECT_TRUE(listener && frame);
    }
    auto has = [&](const std::string& what) { return std::find(ran.begin(), ran.end(), what) != ran.end(); };
    for (const char* expected : {"kept timer", "new timer", "kept listener", "kept frame"})
        EXPECT_TRUE(has(expected)) << expected;
    for (const char* unexpected : {"dropped timer", "replaced timer", "dropped listener", "dropped frame"})
        EXPECT_FALSE(has(unexpected)) << unexpected;

    // Gone with their scope: nothing runs any more.
    ran.clear();
    driver.advance(100);
    Event ping("ping");
    target->dispatchEvent(ping);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(stage.timers().size(), 0u);
}

// A listener's target may go before the handle: the handle then has nothing to remove.
TEST_F(Handles, AListenersTargetMayGoFirst) {
    auto target = std::make_shared<Container>();
    ListenerHandle handle = ListenerHandle::listen(target, "ping", [](Event&) {});
    target.reset();
    EXPECT_FALSE(handle);
    handle.remove();
}

struct FakeOperation {
    std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);
    void cancel() { *cancelled = true; }
    bool pending() const { return !*cancelled; }
};

TEST_F(Handles, APendingOperationIsCancelledWithItsHolder) {
    FakeOperation first, second;
    {
        CancelOnDestroy<FakeOperation> held(first);
        EXPECT_TRUE(held.pending());
        held = second;  // a new operation cancels the one before
        EXPECT_TRUE(*first.cancelled);
        EXPECT_FALSE(*second.cancelled);
    }
    EXPECT_TRUE(*second.cancelled);
}

}  // namespace
}  // namespace rt::test
