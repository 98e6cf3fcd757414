#pragma once
// The idle prompts of an open book: a recorded voice after some seconds without interaction.
//
// For now every request is taken and no prompt is ever played; the prompts, their timer and
// their sounds come with the player itself.

#include <memory>

#include "runtime/base/timers.h"

class sceneController;

class idleSounds {
public:
    explicit idleSounds(std::weak_ptr<sceneController> controller) : thesceneController(std::move(controller)) {}

    void startTimer() {}
    void startTimer1() {}
    void clearTimer() { intervalTime = -1; }
    void interrupt() {}
    void stopTheSound() {}
    void destroy() { clearTimer(); }

    rt::TimerId intervalTime = -1;
    int icurrentSound = 0;
    int itotSound = 3;
    // The controller of the open book; it may go first (a book ended at its last page
    // leaves its prompts behind).
    std::weak_ptr<sceneController> thesceneController;
};
