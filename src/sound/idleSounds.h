#pragma once
// The idle prompts of an open book: after timeToPlayIdles seconds without interaction a
// recorded voice prompts the child, up to three prompts in turn (turn the page, let's read
// together, hi there), each in one of three recorded variants, the next prompt the same
// wait after the last one ended. The end page skips the first.
//
// The wait is a timer handle and the prompt a voice handle: destroying the object at any
// moment leaves no timer pending and no prompt playing.

#include <array>
#include <memory>
#include <string>

#include "runtime/base/timer_handle.h"
#include "runtime/media/sound/voice_handle.h"

class sceneController;

class idleSounds {
public:
    static constexpr int groups = 3;
    static const std::array<std::array<const char*, 3>, groups> lstSounds;

    // The controller is not kept: the end page is read from its class-level flag.
    explicit idleSounds(const std::weak_ptr<sceneController>& controller = {}) { (void)controller; }
    ~idleSounds() { destroy(); }
    idleSounds(const idleSounds&) = delete;
    idleSounds& operator=(const idleSounds&) = delete;

    // The wait from the first prompt: only with narration on, automatic page turning off
    // and inside a book, and never after a title time-out has expired.
    void startTimer();
    // The wait for the next prompt, while prompts are left.
    void startTimer1();
    void playAudio();
    void playSound();
    void soundCompleted();
    // Stops the prompt that plays; no end notice follows.
    void stopTheSound() { thePlayingTrack.stop(); }
    // Cancels the wait and silences the prompt.
    void clearTimer();
    // A touch on the page: a pending wait starts over from the first prompt; a prompt that
    // plays is silenced and nothing more is scheduled.
    void interrupt();
    void destroy() { clearTimer(); }

    bool pending() const { return intervalTime.pending(); }
    bool playing() const { return thePlayingTrack.playing(); }
    double waitMs() const;

    rt::TimerHandle intervalTime;
    // The group that plays next.
    int icurrentSound = 0;
    int itotSound = groups;
    rt::VoiceHandle thePlayingTrack;
};
