// The alert dialog's two back ends: the desktop one with a stand-in for its blocking helper
// (the main thread goes on; the outcome comes through the completion queue, unless the
// dialog was dismissed, replaced or its facility has gone; dismissing takes the dialog
// away), and the recording one.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "runtime/base/completion_queue.h"
#include "runtime/base/log.h"
#include "runtime/services/desktop_alert.h"
#include "runtime/services/recording_alert.h"

namespace rt {
namespace {

// Message boxes that stay up until the test answers them, known by their titles (the
// dialogs' threads may start in any order).
class blockingBox {
public:
    // A test that failed half way leaves no dialog thread waiting on a box that has gone.
    ~blockingBox() {
        std::vector<std::string> titles;
        {
            std::lock_guard lock(mutex_);
            for (auto& [title, promise] : promises_) titles.push_back(title);
        }
        for (const std::string& title : titles) answer(title, Status::failure("the test ended"));
    }
    DesktopAlert::Presenter presenter() {
        return [this](const AlertDialog& d, DesktopAlert::Cancel& cancel) -> Result<int> {
            std::future<Result<int>> pending;
            {
                std::lock_guard lock(mutex_);
                pending = promises_[d.title].get_future();
            }
            // Taking the dialog away ends it, as ending the helper does.
            cancel.set([this, title = d.title] {
                if (answer(title, Status::failure("taken away"))) {
                    std::lock_guard lock(mutex_);
                    takenAway_.insert(title);
                }
            });
            Result<int> pressed = pending.get();
            cancel.set({});
            return pressed;
        };
    }
    // Answers the dialog once it is up; false when it was answered or taken away before.
    bool answer(const std::string& title, Result<int> pressed) {
        for (int i = 0; i < 2000 && !shown(title); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::lock_guard lock(mutex_);
        auto it = promises_.find(title);
        if (it == promises_.end() || !answered_.insert(title).second) return false;
        it->second.set_value(std::move(pressed));
        return true;
    }
    // Whether the dialog was taken away, once that has happened (within 2 s).
    bool takenAway(const std::string& title) {
        for (int i = 0; i < 2000; ++i) {
            {
                std::lock_guard lock(mutex_);
                if (takenAway_.count(title)) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

private:
    bool shown(const std::string& title) {
        std::lock_guard lock(mutex_);
        return promises_.count(title) != 0;
    }

    std::mutex mutex_;
    std::map<std::string, std::promise<Result<int>>> promises_;
    std::set<std::string> answered_, takenAway_;
};

class DesktopAlertTest : public ::testing::Test {
protected:
    // Lets the dialogs' threads land and runs what they posted.
    void land() {
        ASSERT_TRUE(queue.waitIdle(std::chrono::seconds(10)));
        queue.drain();
    }
    AlertDialog dialog(const char* title) { return {title, "message", {"OK", "Cancel"}}; }

    CompletionQueue queue;
    blockingBox box;
    std::vector<int> outcomes;
    DesktopAlert::OnOutcome record = [this](int b) { outcomes.push_back(b); };
};

TEST_F(DesktopAlertTest, ShowReturnsAtOnceAndTheButtonComesThroughTheQueue) {
    DesktopAlert alert(queue, box.presenter());
    alert.show(dialog("one"), record);
    EXPECT_TRUE(alert.showing());
    box.answer("one", 1);
    land();
    EXPECT_EQ(outcomes, std::vector<int>{1});
    EXPECT_FALSE(alert.showing());
}

TEST_F(DesktopAlertTest, ADismissedOrReplacedDialogIsTakenAwayAndItsAnswerDropped) {
    DesktopAlert alert(queue, box.presenter());
    alert.show(dialog("dismissed"), record);
    alert.dismiss();
    EXPECT_FALSE(alert.showing());
    alert.show(dialog("replaced"), record);
    alert.show(dialog("kept"), record);
    EXPECT_TRUE(box.takenAway("dismissed"));
    EXPECT_TRUE(box.takenAway("replaced"));
    EXPECT_TRUE(box.answer("kept", 1));
    land();
    EXPECT_EQ(outcomes, std::vector<int>{1});
}

TEST_F(DesktopAlertTest, ABoxThatCannotShowIsLoggedAndAnswersNothing) {
    Log::instance().keepInMemory(true);
    Log::instance().clearMemory();
    DesktopAlert alert(queue, box.presenter());
    alert.show(dialog("broken"), record);
    box.answer("broken", Status::failure("no display"));
    land();
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(Log::instance().contains("no display"));
    EXPECT_FALSE(alert.showing());
    Log::instance().keepInMemory(false);
}

TEST_F(DesktopAlertTest, AnAnswerAfterTheFacilityHasGoneRunsNothing) {
    auto alert = std::make_unique<DesktopAlert>(queue, box.presenter());
    alert->show(dialog("orphan"), record);
    alert.reset();
    EXPECT_TRUE(box.takenAway("orphan")) << "the facility took its dialog away when it went";
    land();
    EXPECT_TRUE(outcomes.empty());
}

TEST(RecordingAlertTest, AnswersTheDialogOnShowThroughTheQueue) {
    CompletionQueue queue;
    RecordingAlert alert(queue);
    std::vector<int> outcomes;
    EXPECT_FALSE(alert.answer(0));
    alert.show({"t", "m", {"OK"}}, [&](int b) { outcomes.push_back(b); });
    EXPECT_FALSE(alert.answer(1)) << "a one-button dialog has no button 1";
    ASSERT_TRUE(alert.answer(0));
    EXPECT_FALSE(alert.showing());
    EXPECT_FALSE(alert.answer(0)) << "answered once";
    EXPECT_TRUE(outcomes.empty());
    queue.drain();
    EXPECT_EQ(outcomes, std::vector<int>{0});
}

}  // namespace
}  // namespace rt
