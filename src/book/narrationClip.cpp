#include "book/narrationClip.h"

#include "runtime/display/symbol.h"

narrationClip::narrationClip(const rt::ClipInit& init) : rt::Clip(init) {
    addFrameScript(1, [this] { stop(); });
    if (totalFrames() > 1)
        addFrameScript(totalFrames(), [this] {
            stop();
            rt::Event finished("audioFinished", true);
            dispatchEvent(finished);
        });
}

void registerNarrationClip(rt::ClassRegistry& registry) { registry.add<narrationClip>(narrationClip::className); }
