// The alert dialog's two back ends: the desktop one with a stand-in for SDL's blocking
// message box (the main thread goes on; the outcome comes through the completion queue,
// unless the dialog was dismissed, replaced or its facility has gone), and the recording one.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/base/completion_queue.h"
#include "runtime/base/log.h"
#include "runtime/services/desktop_alert.h"
#include "runtime/services/recording_alert.h"

namespace rt {
namespace {

// A message box that stays up until the test answers it.
class blockingBox {
public:
    // A test that failed half way leaves no dialog thread waiting on a box that has gone.
    ~blockingBox() {
        for (auto& p : promises_) try {
                p.set_value(Status::failure("the test ended"));
            } catch (const std::future_error&) {
            }
    }
    DesktopAlert::Presenter presenter() {
        return [this](const AlertDialog& d) -> Result<int> {
            std::future<Result<int>> answer;
            {
                std::lock_guard lock(mutex_);
                seen_.push_back(d.title);
                answer = promises_.emplace_back().get_future();
            }
            return answer.get();
        };
    }
    // Answers the n-th dialog shown, once it is up.
    void answer(std::size_t n, Result<int> pressed) {
        for (int i = 0; i < 2000 && shownCount() <= n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::lock_guard lock(mutex_);
        ASSERT_LT(n, promises_.size());
        promises_[n].set_value(std::move(pressed));
    }
    std::size_t shownCount() {
        std::lock_guard lock(mutex_);
        return seen_.size();
    }

private:
    std::mutex mutex_;
    std::vector<std::string> seen_;
    std::deque<std::promise<Result<int>>> promises_;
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
    box.answer(0, 1);
    land();
    EXPECT_EQ(outcomes, std::vector<int>{1});
    EXPECT_FALSE(alert.showing());
}

TEST_F(DesktopAlertTest, ADismissedOrReplacedDialogsAnswerIsDropped) {
    DesktopAlert alert(queue, box.presenter());
    alert.show(dialog("dismissed"), record);
    alert.dismiss();
    EXPECT_FALSE(alert.showing());
    alert.show(dialog("replaced"), record);
    alert.show(dialog("kept"), record);
    box.answer(0, 0);
    box.answer(1, 0);
    box.answer(2, 1);
    land();
    EXPECT_EQ(outcomes, std::vector<int>{1});
}

TEST_F(DesktopAlertTest, ABoxThatCannotShowIsLoggedAndAnswersNothing) {
    Log::instance().keepInMemory(true);
    Log::instance().clearMemory();
    DesktopAlert alert(queue, box.presenter());
    alert.show(dialog("broken"), record);
    box.answer(0, Status::failure("no display"));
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
    box.answer(0, 0);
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
