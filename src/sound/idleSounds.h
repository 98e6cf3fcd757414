#pragma once
// The idle prompts of an open book: a recorded voice after some seconds without interaction.
//
// For now every request is taken and no prompt is ever played; the prompts, their timer and
// their sounds come with the player itself.

#include "runtime/base/timers.h"

class sceneController;

class idleSounds {
public:
    explicit idleSounds(sceneController*) {}

    void startTimer() {}
    void startTimer1() {}
    void clearTimer() { intervalTime = -1; }
    void interrupt() {}
    void stopTheSound() {}
    void destroy() { clearTimer(); }

    rt::TimerId intervalTime = -1;
    int icurrentSound = 0;
    int itotSound = 3;
};
