/*
 * Gives drawing tests a stage on a virtual clock, a renderer and the image it draws into, with
 * helpers that build shapes, strokes and pictures and split a pixel into channels. A test calls
 * makeStage() first, adds objects under root(), then calls render() and inspects the frame it
 * returns. Shapes are built in layers: segments go into a path, paths into a shape.
 */
#pragma once
// A stage and a renderer for drawing tests, and small builders of shapes and pictures.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "runtime/base/clock.h"
#include "runtime/display/bitmap.h"
#include "runtime/display/shape.h"
#include "runtime/display/stage.h"
#include "runtime/media/render/renderer.h"

namespace rt::test {

class RenderTest : public ::testing::Test {
protected:
    void makeStage(int width, int height) {
        // The old stage is destroyed before the new one is built; the renderer and the frame carry
        // over.
        stage.reset();
        stage = std::make_unique<Stage>(std::make_unique<VirtualClock>(), StageOptions{width, height, 24, 1});
    }
    // Draws into the same frame each time, as incremental drawing builds on what the last call
    // left there. Copy the result to keep it past the next call.
    PixelImage& render() {
        renderer.renderStage(*stage, frame);
        return frame;
    }
    Container& root() { return *stage->root(); }

    std::unique_ptr<Stage> stage;
    Renderer renderer;
    PixelImage frame;
};

inline ShapePath makePath(std::vector<PathSegment> segments, Fill fill, Stroke stroke = {}, bool evenOdd = false) {
    ShapePath p;
    p.segments = std::move(segments);
    p.fill = std::move(fill);
    p.stroke = stroke;
    p.evenOdd = evenOdd;
    return p;
}

inline std::shared_ptr<Shape> shapeOf(std::vector<ShapePath> paths) {
    auto data = std::make_shared<ShapeData>();
    data->paths = std::move(paths);
    return std::make_shared<Shape>(data);
}

// The place is in the path, not in the object's position: with x = 20, setX(2) puts the left edge
// at 22.
inline std::shared_ptr<Shape> rectShape(double x, double y, double w, double h, std::uint32_t rgb, double alpha = 1) {
    return shapeOf({makePath(geometry::rect(x, y, w, h), Fill::solid(rgb, alpha))});
}

inline std::shared_ptr<Shape> circleShape(double cx, double cy, double r, std::uint32_t rgb, double alpha = 1) {
    return shapeOf({makePath(geometry::ellipse(cx, cy, r, r), Fill::solid(rgb, alpha))});
}

// An open or closed polyline.
inline std::vector<PathSegment> polyline(std::vector<Point> points, bool closed) {
    std::vector<PathSegment> s;
    for (std::size_t i = 0; i < points.size(); ++i)
        s.push_back({i == 0 ? PathSegment::Kind::Move : PathSegment::Kind::Line, points[i], {}, {}});
    // A closed line needs at least one point, as front() is read here.
    if (closed) s.push_back({PathSegment::Kind::Close, points.front(), {}, {}});
    return s;
}

inline Stroke strokeOf(double width, std::uint32_t rgb, Stroke::Join join = Stroke::Join::Round,
                       Stroke::Cap cap = Stroke::Cap::Round, double alpha = 1) {
    Stroke s;
    s.width = width;
    s.color = {rgb, alpha};
    s.join = join;
    s.cap = cap;
    return s;
}

// Premultiplied ARGB of an opaque colour.
constexpr std::uint32_t opaque(std::uint32_t rgb) { return 0xff000000u | rgb; }

// A picture of w x h filled by fn(x, y) -> premultiplied ARGB.
template <class Fn>
std::shared_ptr<PixelImage> pictureOf(int w, int h, Fn fn) {
    auto img = PixelImage::make(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img->row(y)[x] = fn(x, y);
    return img;
}

// Channels of a premultiplied pixel.
inline int alphaOf(std::uint32_t p) { return int(p >> 24); }
// The channels stay premultiplied: half-transparent pure red is 0x80800000 and gives 128, not 255.
inline int redOf(std::uint32_t p) { return int((p >> 16) & 0xff); }
inline int greenOf(std::uint32_t p) { return int((p >> 8) & 0xff); }
inline int blueOf(std::uint32_t p) { return int(p & 0xff); }

}  // namespace rt::test
