#pragma once
// The C++ class bound to the sample library's root symbol ("sampleScene"), which shows how
// a bound class gives a clip its code: a tap on the sun, or the note's "Say hello" link,
// jumps to the "hello" label; a tap on the chick makes it hop; the last frame's script logs
// each loop.

#include "runtime/display/clip.h"

namespace host {

class sampleScene : public rt::Clip {
public:
    explicit sampleScene(const rt::ClipInit& init);
    int loops() const { return loops_; }

private:
    void tapped(rt::DisplayObject* target);

    int loops_ = 0;
};

// Adds the sample's classes to the global class registry (again is harmless).
void registerSampleClasses();

}  // namespace host
