#pragma once
// Gives the children a clip's timeline makes a frame 1 script of the test's choosing, without
// binding a class: the script is set while the child is announced as added, which is before
// its frame 1 script would run.

#include <functional>
#include <string>

#include "runtime/display/clip.h"

namespace rt::test {

inline void onChildFrameOne(Clip& parent, std::string childName, std::function<void(Clip&)> script) {
    parent.addEventListener(events::added, [childName = std::move(childName), script = std::move(script)](Event& e) {
        auto* kid = e.targetObject();
        if (!kid || kid->name() != childName || !kid->asClip()) return;
        Clip* clip = kid->asClip();
        clip->addFrameScript(1, [clip, script] { script(*clip); });  // the script lives in the clip
    });
}

}  // namespace rt::test
