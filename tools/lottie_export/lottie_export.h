#pragma once
// Records the display tree frame by frame and writes it as a Lottie animation (the bodymovin
// JSON format, version 5), so that another vector player draws the same picture: the peer
// benchmark (bench/lottie_peer.cpp) times rlottie on it against our renderer.
//
// The tree becomes shape layers of nested groups that mirror it: a container is a group
// with its transform and opacity, a shape a group per path with its fill ("fl" or "gf") and
// stroke ("st"). What moves between frames becomes hold keyframes, one per change, so the
// player sees a changing property as animated and the rest as static. An object that is
// absent or hidden in a frame has opacity 0 there. A masked object and its mask become a
// pair of layers with an alpha track matte. A faded object of several parts, which we fade as
// one picture, becomes a precomposition of one layer a part, laid down at its opacity (group
// opacity would fade each part on its own, and they would show through each other).
//
// What Lottie players cannot draw as we do is left out and counted (ExportCounts): text
// boxes, bitmaps and video surfaces.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/base/geometry.h"
#include "runtime/display/display_object.h"
#include "runtime/display/shape.h"

namespace lottie_export {

struct ExportCounts {
    int shapes = 0;  // shapes written, and their paths
    int paths = 0;
    int mattes = 0;           // masked objects written as track mattes
    int precompositions = 0;  // faded objects of several parts, written to fade as one picture
    // Left out.
    int textBoxes = 0;
    int bitmaps = 0;
    int videoSurfaces = 0;
    int nestedMasks = 0;  // a mask inside a masked subtree or a mask: drawn unmasked
    // Approximated: a faded object of several parts inside a masked subtree (one layer) fades
    // part by part, and a shape whose drawing changed while recording keeps the drawing it
    // had when first seen.
    int unisolatedFades = 0;
    int changedDrawings = 0;
};

struct LottieExport {
    std::string json;
    ExportCounts counts;
};

class Recording {
public:
    // Records `root` and its subtree into a picture of width x height. `parentToPicture`
    // takes the coordinates of root's parent to the picture's (scale, rotation and
    // translation; no skew); root's own transform and opacity apply within it.
    Recording(std::shared_ptr<const rt::DisplayObject> root, rt::Matrix parentToPicture, int width, int height,
              double frameRate);
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // Something drawn below everything, as the stage's background (premultiplied
    // 0xAARRGGBB; transparent, the default, draws nothing).
    void setBackground(std::uint32_t argb) { background_ = argb; }
    // Takes the tree as it stands now as the next frame.
    void capture();
    int frames() const { return frames_; }
    // The animation of the frames captured so far (frame 0 is the first capture).
    LottieExport write() const;

    struct Node;

private:
    Node* visit(const rt::DisplayObject& object, Node* parent, Node* after);

    std::shared_ptr<const rt::DisplayObject> root_;
    rt::Matrix parentToPicture_;
    rt::Matrix rootToPicture_;
    int width_, height_;
    double frameRate_;
    std::uint32_t background_ = 0;
    int frames_ = 0;
    std::vector<std::unique_ptr<Node>> nodes_;
    std::unordered_map<const rt::DisplayObject*, Node*> byObject_;
    Node* rootNode_ = nullptr;
};

// One frame: the tree as it stands, as an animation of one frame.
LottieExport exportFrame(std::shared_ptr<const rt::DisplayObject> root, const rt::Matrix& parentToPicture, int width,
                         int height, std::uint32_t background = 0);

}  // namespace lottie_export
