// The idle prompts and the title time-out on the virtual clock. Each prompt variant is a
// one-second test sound of its own level, so the mix tells which prompt plays when.

#include <array>

#include "book/sceneController.h"
#include "sound/idleSounds.h"
#include "sound/titleTimeout.h"
#include "sound_app_support.h"

namespace app::test {
namespace {

constexpr double promptMs = 1000;

std::vector<TestSound> promptSounds() {
    std::vector<TestSound> out;
    float level = 0.1f;
    for (const auto& group : idleSounds::lstSounds)
        for (const char* variant : group) {
            out.push_back({variant, level, promptMs});
            level += 0.05f;
        }
    return out;
}

// The group of a prompt's sound name, -1 for none.
int groupOf(const std::string& name) {
    for (std::size_t g = 0; g < idleSounds::lstSounds.size(); ++g)
        for (const char* variant : idleSounds::lstSounds[g])
            if (name == variant) return static_cast<int>(g);
    return -1;
}

struct Onset {
    double atMs;
    int group;
};

class IdlePrompts : public SoundAppTest {
protected:
    IdlePrompts() : SoundAppTest(promptSounds()) {
        globalSettings::bookToPlay = "game1";
        globalSettings::b_NarratorOn = true;
    }

    // Every prompt that starts within ms from now: when (from now) and from which group.
    std::vector<Onset> listen(double ms) {
        std::vector<Onset> heard;
        const double start = stage.nowMs();
        std::string before = soundNow();
        while (stage.nowMs() - start < ms) {
            advance(stepMs);
            const std::string now = soundNow();
            if (!now.empty() && now != before) heard.push_back({stage.nowMs() - start, groupOf(now)});
            before = now;
        }
        return heard;
    }

    std::unique_ptr<idleSounds> prompts = std::make_unique<idleSounds>();
};

constexpr double stepMs = 10;

// Heard within a few steps of when it is due: the mix is read at the end of a step, and a
// prompt's end may be noticed at the start of the step it falls in.
void expectOnsets(const std::vector<std::pair<double, int>>& expected, const std::vector<Onset>& heard) {
    ASSERT_EQ(heard.size(), expected.size());
    for (std::size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(heard[i].group, expected[i].second);
        EXPECT_NEAR(heard[i].atMs, expected[i].first, 3 * stepMs + 1);
    }
}

TEST_F(IdlePrompts, ThreePromptsInTurnEachTheWaitAfterTheLastEnded) {
    struct Case {
        const char* what;
        bool endPage;
        int waitSeconds;
        std::vector<std::pair<double, int>> onsets;
    };
    const Case cases[] = {
        {"ordinary page", false, 10, {{10000, 0}, {21000, 1}, {32000, 2}}},
        {"end page", true, 10, {{10000, 1}, {21000, 2}}},
        {"a wait of 3 s", false, 3, {{3000, 0}, {7000, 1}, {11000, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sceneController::b_isOnEndPage = c.endPage;
        globalSettings::timeToPlayIdles = c.waitSeconds;
        prompts->startTimer();
        expectOnsets(c.onsets, listen(60000));
        EXPECT_FALSE(prompts->pending());
        EXPECT_FALSE(prompts->playing());
    }
}

TEST_F(IdlePrompts, NoPromptIsScheduledWhereThePromptsDoNotBelong) {
    struct Case {
        const char* what;
        bool narration, autoPlay;
        const char* book;
        bool timedOut;
    };
    const Case cases[] = {{"narration off", false, false, "game1", false},
                          {"automatic turning", true, true, "game1", false},
                          {"a menu", true, false, "menu", false},
                          {"after a title time-out", true, false, "game1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        globalSettings::b_NarratorOn = c.narration;
        globalSettings::b_autoPlay_ReadMode = c.autoPlay;
        globalSettings::bookToPlay = c.book;
        titleTimeout::b_timeout = c.timedOut;
        prompts->startTimer();
        EXPECT_FALSE(prompts->pending());
        EXPECT_TRUE(listen(40000).empty());
    }
}

TEST_F(IdlePrompts, VariantsComeFromTheirGroupWithTheSecondMostOften) {
    // Many sequences: each prompt is a variant of its own group, and the middle variant
    // plays about half the time.
    globalSettings::timeToPlayIdles = 1;
    std::array<int, 3> byVariant{};
    int prompts_heard = 0;
    for (int run = 0; run < 60; ++run) {
        prompts->startTimer();
        std::string before;
        const double start = stage.nowMs();
        int group = 0;
        while (stage.nowMs() - start < 7000) {
            advance(stepMs);
            const std::string now = soundNow();
            if (!now.empty() && now != before) {
                ASSERT_EQ(groupOf(now), group++);
                const auto& variants = idleSounds::lstSounds[static_cast<std::size_t>(groupOf(now))];
                for (std::size_t v = 0; v < 3; ++v)
                    if (now == variants[v]) ++byVariant[v];
                ++prompts_heard;
            }
            before = now;
        }
    }
    ASSERT_EQ(prompts_heard, 180);
    EXPECT_NEAR(byVariant[1] / 180.0, 0.5, 0.12);
    EXPECT_GT(byVariant[0], 20);
    EXPECT_GT(byVariant[2], 20);
}

TEST_F(IdlePrompts, ATouchDuringTheWaitStartsItOverAndDuringAPromptSilencesIt) {
    prompts->startTimer();
    listen(15000);  // the first prompt has played
    advance(3000);
    prompts->interrupt();  // 4 s into the wait for the second: back to the first group
    expectOnsets({{10000, 0}}, listen(10500));
    // During that prompt: it stops and nothing follows.
    prompts->interrupt();
    advance(stepMs * 2);
    EXPECT_EQ(level(), 0.0f);
    EXPECT_TRUE(listen(60000).empty());
    EXPECT_FALSE(prompts->pending());
}

TEST_F(IdlePrompts, ClearingHoldsThePromptsUntilTheNextStart) {
    // A hotspot's animation clears the prompts when it starts and starts them at its end.
    prompts->startTimer();
    advance(9000);
    prompts->clearTimer();
    EXPECT_TRUE(listen(20000).empty());
    prompts->startTimer();
    expectOnsets({{10000, 0}}, listen(10500));
}

TEST_F(IdlePrompts, DestroyingThePromptsAtAnyMomentLeavesNothingRunning) {
    for (double afterMs : {5000.0, 10500.0, 11500.0}) {  // waiting, in a prompt, waiting again
        SCOPED_TRACE(afterMs);
        prompts = std::make_unique<idleSounds>();
        prompts->startTimer();
        advance(afterMs);
        prompts.reset();
        EXPECT_EQ(stage.timers().size(), 0u);
        EXPECT_TRUE(listen(40000).empty());
        EXPECT_EQ(sound->mixer().voicesInUse(), 0);
    }
}

// The title time-out, alone and with a book controller.
class TitleTimeout : public StageAppTest {};

TEST_F(TitleTimeout, ItExpiresAfterTheSetMinutesAndThenIgnoresStarts) {
    for (int minutes : {5, 1}) {
        SCOPED_TRACE(minutes);
        resetAppClassState();
        globalSettings::timebeforepowerOff = minutes;
        const double ms = minutes * 60000.0;
        titleTimeout timeout;
        timeout.startTimer();
        driver.advance(ms - 1);
        EXPECT_FALSE(titleTimeout::b_timeout);
        driver.advance(2);
        EXPECT_TRUE(titleTimeout::b_timeout);
        EXPECT_FALSE(timeout.pending());
        // Expired: neither a start nor a clear changes anything.
        timeout.startTimer();
        timeout.clearTimer();
        EXPECT_FALSE(timeout.pending());
        EXPECT_TRUE(titleTimeout::b_timeout);
    }
}

TEST_F(TitleTimeout, AStartRequestBeginsTheWaitAgain) {
    titleTimeout timeout;
    timeout.startTimer();
    driver.advance(200000);
    timeout.startTimer();
    driver.advance(299000);
    EXPECT_FALSE(titleTimeout::b_timeout);
    driver.advance(2000);
    EXPECT_TRUE(titleTimeout::b_timeout);
}

TEST_F(TitleTimeout, TheBooksReturnSilencesThePromptsAndSwallowsTheFirstStartAfterATouch) {
    globalSettings::bookToPlay = "game1";
    globalSettings::b_NarratorOn = true;
    auto controller = sceneController::create(nullptr, {}, 7);
    auto& timeout = *sceneController::thetitleTimeout;
    auto& prompts = *sceneController::theidleSounds;
    timeout.startTimer();
    driver.advance(295000);
    prompts.startTimer();
    EXPECT_TRUE(prompts.pending());
    driver.advance(5001);
    EXPECT_TRUE(titleTimeout::b_timeout);
    EXPECT_TRUE(titleTimeout::b_dontstartTimer);
    EXPECT_FALSE(prompts.pending());
    prompts.startTimer();
    EXPECT_FALSE(prompts.pending());

    // A touch on the page clears the expiry and restarts: that first start is swallowed,
    // the second runs the time-out.
    titleTimeout::b_timeout = false;
    timeout.startTimer();
    EXPECT_FALSE(timeout.pending());
    EXPECT_FALSE(titleTimeout::b_dontstartTimer);
    timeout.startTimer();
    EXPECT_TRUE(timeout.pending());
    driver.advance(300001);
    EXPECT_TRUE(titleTimeout::b_timeout);
}

TEST_F(TitleTimeout, DestroyingItsControllerWithTheTimeOutPendingLeavesNothingToFire) {
    auto controller = sceneController::create(nullptr, {}, 7);
    sceneController::thetitleTimeout->startTimer();
    sceneController::theidleSounds->startTimer();
    controller->destroy();
    controller.reset();
    EXPECT_EQ(stage.timers().size(), 0u);
    driver.advance(400000);
    EXPECT_FALSE(titleTimeout::b_timeout);
}

}  // namespace
}  // namespace app::test
