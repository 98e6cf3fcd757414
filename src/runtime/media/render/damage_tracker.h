#pragma once
// Finds what changed on screen between two frames, so that only those areas are drawn
// again. Each frame it surveys what would be drawn: for every drawing object (a shape,
// bitmap, video surface or text box), the device area its drawing can touch and a
// signature of everything that decides its pixels (its own changes, its device transform,
// the opacity, group and mask context above it). An object whose signature or area differs
// from the last frame, one that appeared and one that went away damage their old and new
// areas, less the solid inside of a shape that shows the same colour there in both frames
// (solid_interior.h). So do objects whose drawing order changed against the others: of the
// objects in both frames, all but a longest run that kept its order. The damaged areas are merged
// into a few rectangles. The survey also finds the topmost opaque picture that hides all that
// is to be drawn, so that nothing under it is painted.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/base/geometry.h"
#include "runtime/media/render/draw_rules.h"
#include "runtime/media/render/solid_interior.h"

namespace rt {

class DisplayObject;

class DamageTracker {
public:
    // At most this many damaged rectangles a frame.
    static constexpr std::size_t kMaxAreas = 8;
    // Past this share of the picture, one full redraw is cheaper than clipping to pieces.
    static constexpr double kFullShare = 0.6;

    struct Damage {
        bool full = true;         // draw everything
        std::vector<Rect> areas;  // otherwise these device rectangles (whole pixels, disjoint)
        // An opaque picture drawn as it is (no group or mask above it) that covers all that
        // is drawn: nothing drawn before it shows, the background included. May be none.
        const DisplayObject* occluder = nullptr;
    };
    // A tree to draw and its device transform, in drawing order.
    using Top = std::pair<const DisplayObject*, Matrix>;

    // Surveys this frame's trees and compares them with the last frame's. `stageToDevice`
    // places masks. With `forceFull` the whole picture is damaged (and this frame becomes
    // the reference for the next).
    Damage update(const std::vector<Top>& tops, const MaskSet& masks, const Matrix& stageToDevice, int width,
                  int height, bool forceFull);
    // Forgets the last frame: the next update is a full one.
    void forget() {
        last_.clear();
        drawn_.clear();
        primed_ = false;
    }

    // An object the last update found drawing, in drawing order.
    struct Drawn {
        const DisplayObject* object = nullptr;
        std::weak_ptr<const DisplayObject> who;
        std::uint64_t signature = 0;
        // What it draws, the same for another object that draws the same (a page's art entered
        // anew); for objects known only by themselves, `signature`.
        std::uint64_t content = 0;
        Rect area;
        // Nothing above it is drawn as a group or through a mask: it lands on the picture as it is.
        bool plain = false;
        // It was drawn the same way, in the same place and order, in the frame before.
        bool unchanged = false;
        bool same(const Drawn& other) const {
            return object == other.object && !who.owner_before(other.who) && !other.who.owner_before(who) &&
                   signature == other.signature && area == other.area;
        }
    };
    const std::vector<Drawn>& drawn() const { return drawn_; }
    // What the trees would draw, without comparing with any frame.
    static std::vector<Drawn> survey(const std::vector<Top>& tops, const MaskSet& masks, const Matrix& stageToDevice,
                                     int width, int height);

    // Merges damaged rectangles into at most `maxAreas` disjoint ones, each grown to the
    // union of what it swallowed. Public for tests.
    static std::vector<Rect> merge(std::vector<Rect> rects, std::size_t maxAreas);

private:
    struct Record {
        std::weak_ptr<const DisplayObject> who;
        std::uint64_t signature = 0;
        Rect area;
        std::size_t order = 0;  // place in the frame's drawing order
        Rect cover;             // the pixels it makes opaque, if any
        bool plain = false;
        // Pixels that show one opaque colour of its own wherever it stands (a solid inside
        // drawn as it is), and that colour; none when empty.
        Rect interior;
        std::uint32_t interiorRgb = 0;
        // Pixels it makes opaque with a fill of its own (a gradient's too): while it stays,
        // they hide what changes under it.
        Rect hiding;
    };
    struct Survey;
    // Which of this frame's objects (with their last-frame records, null for new ones)
    // kept their drawing order against each other.
    static std::vector<bool> keptOrder(const std::vector<Record*>& before);

    std::unordered_map<const DisplayObject*, Record> last_;
    std::vector<Drawn> drawn_;
    SolidInteriors interiors_;
    bool primed_ = false;
};

}  // namespace rt
