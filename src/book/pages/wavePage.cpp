/*
 * Makes a page's waves rush by giving every frame of its fast spans a script that pushes the wave
 * clips forward. waveSpeed stays 0 until the script of frame 1 has run.
 */
#include "book/pages/wavePage.h"

#include <algorithm>

wavePage::wavePage(const rt::ClipInit& init, const storyPageFrames& frames, const std::vector<book2::frameSpan>& fast)
    : storyPage(init, frames) {
    addFrameScript(1, [this] {
        waveSpeed = fastWaveSpeed;
        stop();
    });
    const auto& ends = this->frames().hotspotEnds;
    for (const book2::frameSpan& span : fast)
        for (int frame = span.first; frame <= span.last; ++frame) {
            // A hotspot animation's end frame keeps its own script after the step.
            if (std::find(ends.begin(), ends.end(), frame) != ends.end()) {
                // A frame keeps one script, so this one replaces the base's and has to finish the
                // hotspot animation itself.
                addFrameScript(frame, [this] {
                    waveStep();
                    endHotspotAnimation();
                });
            } else {
                addFrameScript(frame, [this] { waveStep(); });
            }
        }
}

void wavePage::waveStep() {
    for (const char* name : waveNames) {
        auto wave = child<rt::Clip>(name);
        if (!wave || wave->totalFrames() <= 1) continue;
        const int total = wave->totalFrames();
        // Frames count from 1, hence the shift around the modulo: frame 19 of 20 at speed 4 gives
        // (18 + 4) % 20 + 1 = 3.
        wave->gotoAndPlay((wave->currentFrame() - 1 + waveSpeed) % total + 1);
    }
}
