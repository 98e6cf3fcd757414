#pragma once
// The look of an on/off toggle clip: its "on" or "off" frame, held.

#include "runtime/display/clip.h"

inline void showToggleState(rt::Clip& toggle, bool on) {
    const char* label = on ? "on" : "off";
    if (toggle.hasLabel(label)) toggle.gotoAndStop(label);
    else toggle.stop();
}
