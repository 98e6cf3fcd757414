#include "runtime/media/render/stage_drawing.h"

#include <algorithm>
#include <cstdint>

namespace rt {

void StageDrawing::remember(const std::shared_ptr<PixelImage>& picture, std::vector<DamageTracker::Drawn> objects,
                            const RenderSetting& setting) {
    picture_ = picture;
    objects_ = std::move(objects);
    setting_ = setting;
}

namespace {

bool drawsAlike(const DamageTracker::Drawn& a, const DamageTracker::Drawn& b) {
    return a.content == b.content && a.area == b.area;
}

// Longer differing middles are compared one for one: their table would cost more than it saves.
constexpr std::size_t kMostPairs = std::size_t(1) << 20;

// Which objects of `then` and `now` (in drawing order) pair up: a longest run of objects that
// draw alike in both, in the same order. Everything else differs. The runs alike at both ends
// (most of a page entered anew) pair up as they stand, and only the middle between them is
// compared by the table, which costs its length in one times the other.
void pairUp(const std::vector<DamageTracker::Drawn>& then, const std::vector<DamageTracker::Drawn>& now,
            std::vector<bool>& thenPaired, std::vector<bool>& nowPaired) {
    const std::size_t n = then.size(), m = now.size();
    thenPaired.assign(n, false);
    nowPaired.assign(m, false);
    std::size_t front = 0;
    while (front < n && front < m && drawsAlike(then[front], now[front])) {
        thenPaired[front] = nowPaired[front] = true;
        ++front;
    }
    std::size_t back = 0;
    while (back < n - front && back < m - front && drawsAlike(then[n - 1 - back], now[m - 1 - back])) {
        thenPaired[n - 1 - back] = nowPaired[m - 1 - back] = true;
        ++back;
    }
    // The middle: then[front, n - back) against now[front, m - back).
    const std::size_t mn = n - front - back, mm = m - front - back;
    auto a = [&](std::size_t i) -> const DamageTracker::Drawn& { return then[front + i]; };
    auto b = [&](std::size_t j) -> const DamageTracker::Drawn& { return now[front + j]; };
    if (mn == 0 || mm == 0) return;
    if (mn * mm > kMostPairs) {
        for (std::size_t i = 0; i < std::min(mn, mm); ++i)
            thenPaired[front + i] = nowPaired[front + i] = drawsAlike(a(i), b(i));
        return;
    }
    // longest[i][j]: the longest run within the middles' [i..] and [j..].
    std::vector<std::uint32_t> longest((mn + 1) * (mm + 1), 0);
    auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return longest[i * (mm + 1) + j]; };
    for (std::size_t i = mn; i-- > 0;)
        for (std::size_t j = mm; j-- > 0;)
            at(i, j) = drawsAlike(a(i), b(j)) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    for (std::size_t i = 0, j = 0; i < mn && j < mm;) {
        if (drawsAlike(a(i), b(j)) && at(i, j) == at(i + 1, j + 1) + 1) {
            thenPaired[front + i++] = true;
            nowPaired[front + j++] = true;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
}

}  // namespace

std::shared_ptr<const PixelImage> StageDrawing::match(const std::vector<DamageTracker::Drawn>& frame,
                                                      const RenderSetting& setting,
                                                      std::vector<Rect>& differing) const {
    differing.clear();
    auto picture = picture_.lock();
    if (!picture || setting != setting_) return nullptr;
    if (picture->width != setting.width || picture->height != setting.height) return nullptr;
    // A pixel that only paired objects touch shows the same objects in the same order, drawn
    // alike: the picture's pixel. The rest is drawn again.
    std::vector<bool> thenPaired, nowPaired;
    pairUp(objects_, frame, thenPaired, nowPaired);
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (!thenPaired[i]) differing.push_back(objects_[i].area);
    for (std::size_t j = 0; j < frame.size(); ++j)
        if (!nowPaired[j]) differing.push_back(frame[j].area);
    return picture;
}

void StageDrawing::forget() {
    picture_.reset();
    objects_.clear();
}

}  // namespace rt
