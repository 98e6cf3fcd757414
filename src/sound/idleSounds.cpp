/*
 * Plays the idle prompts as a chain of one-shot timers and voices. startTimer begins at the first
 * group; when the wait ends, playAudio plays a variant and moves icurrentSound on, and the voice's
 * end leads through soundCompleted to startTimer1 for the next wait. The chain ends when
 * icurrentSound reaches itotSound. The shared clearTimer stops both wait and voice before a new
 * step.
 */
#include "sound/idleSounds.h"

#include "appbase/appPlatform.h"
#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "book/sceneController.h"
#include "runtime/display/stage.h"
#include "sound/titleTimeout.h"

const std::array<std::array<const char*, 3>, idleSounds::groups> idleSounds::lstSounds = {{
    {"turn_the_page", "turn_the_page1", "turn_the_page2"},
    {"lets_read_together", "lets_read_together1", "lets_read_together2"},
    {"hi_there", "hi_there1", "hi_there2"},
}};

double idleSounds::waitMs() const { return globalSettings::timeToPlayIdles * 1000.0; }

void idleSounds::startTimer() {
    if (titleTimeout::b_timeout) return;
    icurrentSound = 0;
    clearTimer();
    if (!globalSettings::b_NarratorOn || globalSettings::b_autoPlay_ReadMode || globalSettings::bookToPlay == "menu")
        return;
    if (auto* stage = appPlatform::get().stage)
        intervalTime = rt::TimerHandle::once(stage->timers(), waitMs(), [this] {
            intervalTime.release();
            playAudio();
        });
}

void idleSounds::startTimer1() {
    clearTimer();
    if (icurrentSound >= itotSound || !globalSettings::b_NarratorOn) return;
    if (auto* stage = appPlatform::get().stage)
        intervalTime = rt::TimerHandle::once(stage->timers(), waitMs(), [this] {
            intervalTime.release();
            playAudio();
        });
}

void idleSounds::playAudio() {
    clearTimer();
    // The end page never plays the first prompt.
    if (sceneController::b_isOnEndPage && icurrentSound == 0) icurrentSound = 1;
    playSound();
    // Moved on while the prompt plays, so startTimer1 sees the next group. On the end page the
    // index goes 0, 1, then 2 and 3, and the chain stops after two prompts.
    ++icurrentSound;
}

void idleSounds::playSound() {
    if (icurrentSound < 0 || icurrentSound >= itotSound) return;
    const auto& group = lstSounds[static_cast<std::size_t>(icurrentSound)];
    // The random number is used as an index unchecked, so it must lie between 0 and 2.
    const char* variant = group[static_cast<std::size_t>(appServices::generateRandomNumber())];
    thePlayingTrack = appServices::playSound(variant, 1, [this] {
        thePlayingTrack.release();
        soundCompleted();
    });
}

void idleSounds::soundCompleted() { startTimer1(); }

void idleSounds::clearTimer() {
    intervalTime.cancel();
    stopTheSound();
}

void idleSounds::interrupt() {
    // Read before clearTimer, which cancels the wait and would make this false.
    const bool waiting = intervalTime.pending();
    clearTimer();
    if (waiting) startTimer();
}
