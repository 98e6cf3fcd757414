// The kept stage drawing's comparison with a frame: which areas are drawn again, on drawing
// orders as long as a real page's (a thousand objects and more), where one object more or
// fewer shifts every object after it.

#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/media/render/stage_drawing.h"

namespace rt::test {
namespace {

// Object i draws drawing i at its own place.
DamageTracker::Drawn drawn(int i) {
    DamageTracker::Drawn d;
    d.content = 1000 + static_cast<std::uint64_t>(i);
    d.area = {double(i % 40) * 10, double(i / 40) * 10, 10, 10};
    return d;
}

std::vector<DamageTracker::Drawn> order(int count) {
    std::vector<DamageTracker::Drawn> v;
    for (int i = 0; i < count; ++i) v.push_back(drawn(i));
    return v;
}

bool sameAreas(std::vector<Rect> a, std::vector<Rect> b) {
    auto less = [](const Rect& p, const Rect& q) {
        return std::tie(p.x, p.y, p.width, p.height) < std::tie(q.x, q.y, q.width, q.height);
    };
    std::sort(a.begin(), a.end(), less);
    std::sort(b.begin(), b.end(), less);
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const Rect& p, const Rect& q) {
               return p.x == q.x && p.y == q.y && p.width == q.width && p.height == q.height;
           });
}

TEST(StageDrawingMatch, OnlyTheObjectsWithoutAPartnerDiffer) {
    const RenderSetting setting{400, 400, RenderQuality::High, 0xffffffff, 1};
    const DamageTracker::Drawn stranger = [] {
        auto d = drawn(0);
        d.content = 7;
        d.area = {3, 3, 5, 5};
        return d;
    }();
    struct Case {
        const char* what;
        int count;
        // Makes the frame from the kept drawing's order; the areas that must be drawn again.
        std::function<std::vector<Rect>(std::vector<DamageTracker::Drawn>&)> change;
    };
    const Case cases[] = {
        {"alike", 1200, [](auto&) { return std::vector<Rect>{}; }},
        {"one more in front, a short order", 30,
         [&](auto& v) {
             v.insert(v.begin(), stranger);
             return std::vector<Rect>{stranger.area};
         }},
        {"one more in front, a long order", 1200,
         [&](auto& v) {
             v.insert(v.begin(), stranger);
             return std::vector<Rect>{stranger.area};
         }},
        {"one fewer in the middle, a long order", 1500,
         [](auto& v) {
             const Rect gone = v[700].area;
             v.erase(v.begin() + 700);
             return std::vector<Rect>{gone};
         }},
        {"the last one drawn otherwise, a long order", 1500,
         [&](auto& v) {
             const Rect was = v.back().area;
             v.back() = stranger;
             return std::vector<Rect>{was, stranger.area};
         }},
        {"one more and one fewer in the middle, a short order", 30,
         [&](auto& v) {
             const Rect gone = v[20].area;
             v.erase(v.begin() + 20);
             v.insert(v.begin() + 10, stranger);
             return std::vector<Rect>{gone, stranger.area};
         }},
    };
    for (const auto& c : cases) {
        auto kept = std::make_shared<PixelImage>();
        kept->width = kept->height = 400;
        StageDrawing drawing;
        drawing.remember(kept, order(c.count), setting);
        auto frame = order(c.count);
        const std::vector<Rect> expected = c.change(frame);
        std::vector<Rect> differing;
        ASSERT_EQ(drawing.match(frame, setting, differing), kept) << c.what;
        EXPECT_TRUE(sameAreas(differing, expected)) << c.what << ": " << differing.size() << " areas";
    }
}

}  // namespace
}  // namespace rt::test
