#pragma once
// What a hotspot asks of the page it sits on. The page base provides it; a hotspot holds
// its page weakly, since the page owns its hotspots and a hotspot never outlives it in use.

#include <string>

class hotSpot;

class hotSpotScene {
public:
    virtual ~hotSpotScene() = default;
    // Plays the page from the label (the hotspot's instance name) for the touched hotspot,
    // first ending any other hotspot animation that runs; nothing when the touched one's
    // own animation already runs.
    virtual void playAnimaton(const std::string& label, hotSpot& touched) = 0;
    // The restart control was touched: the page replays its narration.
    virtual void restart1() = 0;
};
