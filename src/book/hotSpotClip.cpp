/*
 * Gives a whole family of sound clips their frame scripts from one table, which holds the symbol,
 * the end frame and the variation of each. Registration binds a rule to its symbol, and the
 * constructor turns that rule into scripts. The scripts steer both the clip itself and its parent
 * page, and a clip without a parent clip still runs its own part.
 */
#include "book/hotSpotClip.h"

#include "appbase/globalSettings.h"
#include "runtime/display/symbol.h"

using variation = hotSpotClipRule::variation;

const std::array<hotSpotClipRule, 18> hotSpotClip::rules = {{
    {"hotspotmc_1_b1_s1", 20, variation::playsSnd1},
    {"hotspotmc_2_b1_s1", 21, variation::playsSnd1},
    {"hotspotmc_1_b1_s2", 18},
    {"hotspotmc_2_b1_s2", 23},
    {"hotspotmc_3_b1_s2", 20},
    {"hotspotmc_1_b1_s3", 19},
    {"hotspotmc_2_b1_s3", 24},
    {"hotspotmc_1_b1_s4", 25},
    {"hotspotmc_2_b1_s4", 21},
    {"hotspotmc_3_b1_s5", 33, variation::sendsPageToHotspot1},
    {"hotspotmc_1_b2_s1", 34},
    {"hotspotmc_2_b2_s1", 22},
    {"hotspotmc_1_b2_s2", 28},
    {"hotspotmc_2_b2_s2", 32},
    {"hotspotmc_1_b2_s3", 18},
    {"hotspotmc_2_b2_s3", 17},
    {"hotspotmc_3_b2_s3", 29},
    {"hotspotmc_3_b2_s4", 30},
}};

hotSpotClip::hotSpotClip(const rt::ClipInit& init, const hotSpotClipRule& rule) : rt::Clip(init), rule_(rule) {
    addFrameScript(restFrame, [this] { stop(); });
    addFrameScript(firstSegmentEnd, [this] { gotoAndStop(restFrame); });
    addFrameScript(spokenSegmentStart, [this] { spokenSegmentStarts(); });
    // With an end frame of 20, for example, the spoken segment covers frames 8 to 20.
    addFrameScript(rule_.endFrame, [this] { spokenSegmentEnds(); });
    if (rule_.kind == variation::sendsPageToHotspot1)
        addFrameScript(3, [this] {
            if (auto p = page()) p->gotoAndPlay("hotspot_1");
        });
}

std::shared_ptr<rt::Clip> hotSpotClip::page() {
    auto* p = parent();
    if (!p) return nullptr;
    auto shared = p->shared();
    return shared && shared->asClip() ? std::static_pointer_cast<rt::Clip>(shared) : nullptr;
}

void hotSpotClip::spokenSegmentStarts() {
    // Only the page stops here; this clip plays on, and reaching its end frame is what releases
    // the page.
    if (globalSettings::b_NarratorOn) {
        // The page's animation waits for the word.
        if (auto p = page()) p->stop();
        return;
    }
    if (rule_.kind == variation::playsSnd1) gotoAndPlay("snd1");
    else gotoAndStop(restFrame);
}

void hotSpotClip::spokenSegmentEnds() {
    if (auto p = page()) {
        // play() resumes the page where frame 8 stopped it, while this variation jumps to a label
        // instead.
        if (rule_.kind == variation::sendsPageToHotspot1) p->gotoAndPlay("hotspot_1");
        else p->play();
    }
    if (rule_.kind == variation::playsSnd1) gotoAndPlay("snd1");
    else gotoAndStop(restFrame);
}

void registerHotSpotClips(rt::ClassRegistry& registry) {
    for (const hotSpotClipRule& rule : hotSpotClip::rules)
        registry.add(rule.symbol, [rule](const rt::ClipInit& init) -> std::shared_ptr<rt::Clip> {
            return std::make_shared<hotSpotClip>(init, rule);
        });
}
