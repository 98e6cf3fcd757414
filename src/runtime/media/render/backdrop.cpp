#include "runtime/media/render/backdrop.h"

#include "runtime/media/render/pixel_copy.h"

#include <algorithm>

namespace rt {

// The kept objects all land on the picture as they are (no group or mask above them), so the
// object after them, even inside a group or under a mask, is the first drawing one of that
// group: drawing that starts there leaves nothing of the group out.
std::size_t Backdrop::usableFor(const std::vector<DamageTracker::Drawn>& frame, const Setting& setting) const {
    if (objects_.empty() || setting != setting_ || frame.size() < objects_.size()) return 0;
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (!frame[i].plain || !frame[i].same(objects_[i])) return 0;
    return objects_.size();
}

std::size_t Backdrop::worthMaking(const std::vector<DamageTracker::Drawn>& frame, double drawnPixels,
                                  const Setting& setting, std::size_t usable) {
    const double screen = double(setting.width) * double(setting.height);
    std::size_t count = 0;
    while (count < frame.size() && frame[count].plain && frame[count].unchanged) ++count;
    stillFrames_ = count > 0 && count == stillCount_ ? stillFrames_ + 1 : 1;
    stillCount_ = count;
    if (screen <= 0 || count == 0) return 0;
    // A frame that draws little makes one only where none serves: a larger one would cost a
    // whole drawing of the back again for a little less copied.
    if (drawnPixels < kMakeShare * screen && (stillFrames_ < kStillFrames || usable > 0)) return 0;
    double pixels = 0;
    for (std::size_t i = 0; i < count; ++i) pixels += frame[i].area.width * frame[i].area.height;
    return pixels >= drawnPixels ? count : 0;
}

PixelImage& Backdrop::make(const std::vector<DamageTracker::Drawn>& frame, std::size_t count, const Setting& setting) {
    objects_.assign(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(std::min(count, frame.size())));
    setting_ = setting;
    if (picture_.width != setting.width || picture_.height != setting.height) {
        picture_.width = setting.width;
        picture_.height = setting.height;
        picture_.stride = setting.width * 4;
        picture_.data.assign(static_cast<std::size_t>(picture_.stride) * static_cast<std::size_t>(setting.height), 0);
    }
    picture_.opaque = false;
    return picture_;
}

void Backdrop::copyInto(PixelImage& target, const std::vector<Rect>& areas) const {
    copyPixels(picture_, target, areas);
}

void Backdrop::forget() {
    objects_.clear();
    stillCount_ = 0;
    stillFrames_ = 0;
    picture_ = {};
}

}  // namespace rt
