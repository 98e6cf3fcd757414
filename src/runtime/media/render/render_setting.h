#pragma once
// What a kept picture of the stage depends on besides the objects drawn into it.

#include <cstdint>

#include "runtime/media/render/renderer.h"

namespace rt {

struct RenderSetting {
    int width = 0, height = 0;
    RenderQuality quality = RenderQuality::High;
    std::uint32_t background = 0;
    double stageScale = 1;
    bool operator==(const RenderSetting&) const = default;
};

}  // namespace rt
