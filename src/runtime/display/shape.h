#pragma once
// Vector drawing. Geometry is kept as paths of straight and cubic segments; rectangles,
// rounded rectangles and ellipses are built from them. A path has a fill (none, solid,
// linear or radial gradient) and a stroke. Shape data made from content is shared by all
// instances; drawing from code (Graphics) makes an object its own copy.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/display/display_object.h"

namespace rt {

// A colour as 0xRRGGBB with a separate opacity in [0, 1].
struct Color {
    std::uint32_t rgb = 0;
    double alpha = 1;
    bool operator==(const Color&) const = default;
};

struct GradientStop {
    double ratio;  // 0..1 along the gradient
    Color color;
    bool operator==(const GradientStop&) const = default;
};

struct Fill {
    enum class Kind { None, Solid, Linear, Radial } kind = Kind::None;
    Color color;                      // Solid
    std::vector<GradientStop> stops;  // Linear, Radial
    Point from, to;                   // Linear: the gradient runs from `from` to `to`
    Point center;                     // Radial: circle at `center` with `radius`,
    double radius = 0;                //   focal point `focus` (defaults to the centre)
    Point focus;
    bool operator==(const Fill&) const = default;

    static Fill none() { return {}; }
    static Fill solid(std::uint32_t rgb, double alpha = 1) {
        Fill f;
        f.kind = Kind::Solid;
        f.color = {rgb, alpha};
        return f;
    }
    static Fill linear(Point from, Point to, std::vector<GradientStop> stops);
    static Fill radial(Point center, double radius, std::vector<GradientStop> stops);
};

struct Stroke {
    double width = 0;  // 0: no stroke
    Color color;
    enum class Join { Round, Miter, Bevel } join = Join::Round;
    enum class Cap { Round, Butt, Square } cap = Cap::Round;
    bool operator==(const Stroke&) const = default;
};

struct PathSegment {
    enum class Kind { Move, Line, Cubic, Close } kind;
    Point p;       // end point (Move, Line, Cubic)
    Point c1, c2;  // control points (Cubic)
};

struct ShapePath {
    std::vector<PathSegment> segments;
    Fill fill;
    Stroke stroke;
    bool evenOdd = false;  // fill rule; non-zero by default

    Rect bounds() const;      // including half the stroke width
    bool hit(Point p) const;  // on the fill or on the stroke
    // The path as polygons (curves flattened), one per sub-path.
    const std::vector<std::vector<Point>>& polygons() const;
    // Call after changing the segments.
    void segmentsChanged() {
        flattened_ = boundsValid_ = false;
        flat_.clear();
    }

private:
    mutable std::vector<std::vector<Point>> flat_;
    mutable bool flattened_ = false;
    mutable bool boundsValid_ = false;
    mutable Rect bounds_;
};

// Builders for the primitive geometries.
namespace geometry {
std::vector<PathSegment> rect(double x, double y, double w, double h);
std::vector<PathSegment> roundRect(double x, double y, double w, double h, double radius);
std::vector<PathSegment> ellipse(double cx, double cy, double rx, double ry);
}  // namespace geometry

struct ShapeData {
    std::vector<ShapePath> paths;
    Rect bounds() const;
};

// Drawing from code, in the manner of authoring tools: set a fill and a line style, draw
// primitives or a path, end the fill.
class Graphics {
public:
    void clear();
    void beginFill(std::uint32_t rgb, double alpha = 1);
    void beginGradientFill(Fill gradient);
    void lineStyle(double width = 0, std::uint32_t rgb = 0, double alpha = 1);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double cx, double cy, double x, double y);  // quadratic
    void cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    void drawRect(double x, double y, double w, double h);
    void drawRoundRect(double x, double y, double w, double h, double radius);
    void drawEllipse(double x, double y, double w, double h);  // in the box x, y, w, h
    void drawCircle(double cx, double cy, double r);
    void endFill();

    const ShapeData& data() const { return *data_; }
    std::shared_ptr<const ShapeData> shared() const { return data_; }

private:
    friend class Shape;
    ShapePath& current();
    void addPrimitive(std::vector<PathSegment> segments);
    void finishOpenPath();
    ShapeData& writable();

    std::shared_ptr<ShapeData> data_ = std::make_shared<ShapeData>();
    Fill fill_;
    Stroke stroke_;
    bool pathOpen_ = false;
    Point pen_;
    std::function<void()> changed_;
};

class Shape : public DisplayObject {
public:
    Shape();
    explicit Shape(std::shared_ptr<const ShapeData> data);

    // The drawing. Changing it through graphics() redraws the shape.
    Graphics& graphics();
    const ShapeData& data() const { return *data_; }
    std::shared_ptr<const ShapeData> sharedData() const { return data_; }
    // Whether the drawing is the shape's own, changed from code in place; otherwise it is the
    // library's (or the one given), which never changes.
    bool drawnFromCode() const { return graphics_ != nullptr; }

    Rect contentBounds() const override;
    bool contentHit(Point p) const override;

private:
    std::shared_ptr<const ShapeData> data_;
    std::unique_ptr<Graphics> graphics_;
};

}  // namespace rt
