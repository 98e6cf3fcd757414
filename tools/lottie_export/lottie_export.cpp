/*
 * Records a display tree frame by frame and writes it out as a Lottie animation. Each capture
 * walks the tree and keeps one node for every object ever seen, with its state at that frame.
 * Writing then walks those nodes, turning shapes into nested groups and starting new layers where
 * a mask or a shared fade needs them. Lists are held back to front throughout and reversed on
 * output, since Lottie puts the front first. Captures must come before writing, which reads only
 * what they recorded. Text, bitmaps and video are counted but not drawn.
 */
#include "lottie_export.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "json_text.h"
#include "runtime/display/bitmap.h"
#include "runtime/display/container.h"
#include "runtime/display/text_box.h"
#include "runtime/display/video_surface.h"

namespace lottie_export {

namespace {

// The defaults describe an object that is not drawn, which is what a node gets for frames in which
// it wasn't met.
struct FrameState {
    bool drawn = false;  // in the tree and visible
    double x = 0, y = 0, sx = 1, sy = 1, rotation = 0, alpha = 1;
};

enum class Kind { Group, Shape, Text, Bitmap, Video, Other };

// Containers are tested first, so an object that can hold children is a Group whatever else it may
// be.
Kind kindOf(const rt::DisplayObject& o) {
    if (o.asContainer()) return Kind::Group;
    if (dynamic_cast<const rt::Shape*>(&o)) return Kind::Shape;
    if (dynamic_cast<const rt::TextBox*>(&o)) return Kind::Text;
    if (dynamic_cast<const rt::Bitmap*>(&o)) return Kind::Bitmap;
    if (dynamic_cast<const rt::VideoSurface*>(&o)) return Kind::Video;
    return Kind::Other;
}

}  // namespace

// Nodes are owned by the recording's nodes_, so the pointers between them stay valid as more are
// added. The parent is the one under which the object was first met and is not updated later.
struct Recording::Node {
    std::shared_ptr<const rt::DisplayObject> object;  // kept, so that no later object takes its address
    Node* parent = nullptr;
    Kind kind = Kind::Other;
    std::vector<Node*> children;     // every child seen in any frame, in drawing order
    // The list ends early when the object leaves the tree before the last capture; readers must
    // check the size and take a missing entry as not drawn.
    std::vector<FrameState> states;  // one per frame
    std::shared_ptr<const rt::ShapeData> data;
    bool drawingChanged = false;
    // Serves only as a key to look up the mask's own node and is never followed.
    const rt::DisplayObject* mask = nullptr;
    bool isMask = false;
    rt::Rect area;  // what it draws in any frame, in the picture's coordinates
};

Recording::Recording(std::shared_ptr<const rt::DisplayObject> root, rt::Matrix parentToPicture, int width, int height,
                     double frameRate)
    : root_(std::move(root)),
      parentToPicture_(parentToPicture),
      width_(width),
      height_(height),
      frameRate_(frameRate) {}

Recording::~Recording() = default;

// Records the object's state for the current frame, then its children's. `after` is the sibling
// drawn just below it in this frame, or null for the lowest one. The returned node becomes `after`
// for the next sibling, which is how new children find their place in the merged order.
Recording::Node* Recording::visit(const rt::DisplayObject& object, Node* parent, Node* after) {
    Node* node;
    if (auto it = byObject_.find(&object); it != byObject_.end()) {
        node = it->second;
    } else {
        nodes_.push_back(std::make_unique<Node>());
        node = nodes_.back().get();
        node->object = object.shared();
        node->parent = parent;
        node->kind = kindOf(object);
        byObject_[&object] = node;
        if (parent) {
            // A child that appears later goes in after the sibling drawn just below it now.
            auto& siblings = parent->children;
            // With no sibling below, the new node goes to the very back. If A and C are known and
            // a frame now shows A, B, C, then B is visited with A as `after` and lands between
            // them.
            auto at = siblings.begin();
            for (auto i = siblings.begin(); after && i != siblings.end(); ++i)
                if (*i == after) at = i + 1;
            siblings.insert(at, node);
        }
    }
    // frames_ is still the index of the frame being captured. An object first met in frame 3 gets
    // four entries here, the first three of them not drawn.
    node->states.resize(static_cast<std::size_t>(frames_) + 1);
    node->states.back() = {object.visible(), object.x(),        object.y(),    object.scaleX(),
                           object.scaleY(),  object.rotation(), object.alpha()};
    if (object.isMask()) node->isMask = true;
    if (!node->mask && object.mask()) node->mask = object.mask().get();
    if (node->kind == Kind::Shape) {
        auto data = static_cast<const rt::Shape&>(object).sharedData();
        // The first drawing is the one that gets exported. Later ones are compared by pointer, so
        // a new data object counts as a change even if its contents are equal; the flag only feeds
        // the counts.
        if (!node->data) node->data = data;
        else if (data != node->data) node->drawingChanged = true;
    }
    // Only groups and shapes can become a precomposition, which is what the area is for. It grows
    // over all the frames, so that one fixed size holds every position of the object.
    if (node->kind == Kind::Group || node->kind == Kind::Shape)
        node->area = node->area.unite(rootToPicture_.apply(object.bounds(root_.get())));
    if (const rt::Container* c = object.asContainer()) {
        Node* previous = nullptr;
        for (auto& child : c->children()) previous = visit(*child, node, previous);
    }
    return node;
}

void Recording::capture() {
    if (!root_) return;
    // Bounds are asked for relative to the root, so the root's own matrix has to be added. It is
    // taken anew for each frame, as the root may move, and must be set before the visit that uses
    // it.
    rootToPicture_ = parentToPicture_ * root_->localMatrix();
    rootNode_ = visit(*root_, nullptr, nullptr);
    ++frames_;
}

namespace {

using Node = Recording::Node;

// Mattes draw coverage alone: opacity and colours do not count there.
enum class Mode { Normal, Masked, Matte };

// Lottie wants channels from 0 to 1: 0xff8000 gives 1, about 0.502, 0, and the fixed alpha 1. Real
// opacity is written separately by the callers.
void color(std::string& out, std::uint32_t rgb) {
    const double c[] = {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, 1};
    json::numbers(out, c);
}

void staticValue(std::string& out, double v) {
    out += "{\"a\":0,\"k\":";
    json::number(out, v);
    out += '}';
}

template <std::size_t N>
void staticValue(std::string& out, const double (&v)[N]) {
    out += "{\"a\":0,\"k\":";
    json::numbers(out, v);
    out += '}';
}

// A property over the frames: static when it never changes, otherwise hold keyframes at the
// frames where it does, closed by one at the end.
template <std::size_t N>
void property(std::string& out, const std::vector<std::array<double, N>>& values, bool scalar) {
    // Differences up to 1e-9 count as equal, so that rounding noise doesn't turn a still property
    // into an animated one. The values must not be empty, since the first is read unconditionally.
    auto same = [](const std::array<double, N>& a, const std::array<double, N>& b) {
        for (std::size_t i = 0; i < N; ++i)
            if (std::abs(a[i] - b[i]) > 1e-9) return false;
        return true;
    };
    auto write = [&](const std::array<double, N>& v) {
        double raw[N];
        for (std::size_t i = 0; i < N; ++i) raw[i] = v[i];
        json::numbers(out, raw);
    };
    bool animated = false;
    for (auto& v : values) animated = animated || !same(v, values.front());
    if (!animated) {
        out += "{\"a\":0,\"k\":";
        // A static scalar is a bare number, but keyframes hold their value in an array even for a
        // scalar, which is why the animated branch below doesn't look at this flag.
        if (scalar) json::number(out, values.front()[0]);
        else write(values.front());
        out += '}';
        return;
    }
    out += "{\"a\":1,\"k\":[";
    for (std::size_t f = 0; f < values.size(); ++f) {
        // The values 5, 5, 8 give keyframes at 0 and 2, then the closing one at 3 that repeats 8.
        // The hold flag keeps each value until the next keyframe instead of blending towards it,
        // as the recorded frames are steps.
        if (f && same(values[f], values[f - 1])) continue;
        out += "{\"t\":";
        json::number(out, static_cast<double>(f));
        out += ",\"s\":";
        write(values[f]);
        out += ",\"h\":1},";
    }
    out += "{\"t\":";
    json::number(out, static_cast<double>(values.size()));
    out += ",\"s\":";
    write(values.back());
    out += "}]}";
}

void transform(std::string& out, double x, double y, double sx, double sy, double rotation) {
    out += "{\"ty\":\"tr\",\"p\":";
    staticValue(out, {x, y});
    out += ",\"a\":";
    staticValue(out, {0.0, 0.0});
    out += ",\"s\":";
    staticValue(out, {sx * 100, sy * 100});
    out += ",\"r\":";
    staticValue(out, rotation);
    out += ",\"o\":";
    staticValue(out, 100);
    out += '}';
}

void identityTransform(std::string& out) { transform(out, 0, 0, 1, 1, 0); }

// fullOpacity: the node's opacity is laid down elsewhere (a matte, or the precomposition of
// what fades as one picture); only whether it is drawn counts here.
void nodeTransform(std::string& out, const Node& node, int frames, bool fullOpacity) {
    std::vector<std::array<double, 2>> p, s;
    std::vector<std::array<double, 1>> r, o;
    for (int f = 0; f < frames; ++f) {
        // Frames after the object left the tree fall back to the default state and so get opacity
        // 0 below.
        FrameState st = static_cast<std::size_t>(f) < node.states.size() ? node.states[f] : FrameState{};
        p.push_back({st.x, st.y});
        s.push_back({st.sx * 100, st.sy * 100});
        r.push_back({st.rotation});
        // Lottie has no visibility switch in a group's transform, so an undrawn frame is written
        // as opacity 0. That applies even with full opacity, where only the alpha is left out.
        o.push_back({st.drawn ? (fullOpacity ? 100 : std::clamp(st.alpha, 0.0, 1.0) * 100) : 0});
    }
    out += "{\"ty\":\"tr\",\"p\":";
    property(out, p, false);
    out += ",\"a\":";
    staticValue(out, {0.0, 0.0});
    out += ",\"s\":";
    property(out, s, false);
    out += ",\"r\":";
    property(out, r, true);
    out += ",\"o\":";
    property(out, o, true);
    out += '}';
}

// Reverses the items, as Lottie lists the front first, and puts the transform last, where the
// format expects it. Callers list paints before outlines, so that after the reversal the outlines
// precede the fill and stroke that use them.
void group(std::string& out, const std::vector<std::string>& backToFront, const std::string& tr) {
    out += "{\"ty\":\"gr\",\"it\":[";
    for (auto i = backToFront.rbegin(); i != backToFront.rend(); ++i) {
        out += *i;
        out += ',';
    }
    out += tr;
    out += "]}";
}

struct Vertex {
    rt::Point p, in, out;  // tangents relative to the point
};
struct SubPath {
    std::vector<Vertex> vertices;
    bool closed = false;
};

// Sub-paths as the renderer's path builder makes them: a segment after a close starts anew
// at the closed sub-path's start.
std::vector<SubPath> subPaths(const std::vector<rt::PathSegment>& segments) {
    std::vector<SubPath> subs;
    rt::Point start;
    // Returns the sub-path to extend, beginning a new one at the last move's point when there is
    // none or the last is closed. The reference is valid only until another sub-path is added.
    auto open = [&]() -> SubPath& {
        if (subs.empty() || subs.back().closed) {
            subs.emplace_back();
            subs.back().vertices.push_back({start, {}, {}});
        }
        return subs.back();
    };
    for (auto& seg : segments) {
        switch (seg.kind) {
            case rt::PathSegment::Kind::Move:
                subs.emplace_back();
                subs.back().vertices.push_back({seg.p, {}, {}});
                start = seg.p;
                break;
            case rt::PathSegment::Kind::Line:
                open().vertices.push_back({seg.p, {}, {}});
                break;
            case rt::PathSegment::Kind::Cubic: {
                SubPath& sub = open();
                Vertex& last = sub.vertices.back();
                // Control points arrive as absolute positions, while Lottie wants offsets from the
                // vertex: from (10, 0) a first control point (12, 3) becomes the tangent (2, 3).
                // This must be set before the push below, which may move the vertices and leave
                // `last` dangling.
                last.out = {seg.c1.x - last.p.x, seg.c1.y - last.p.y};
                sub.vertices.push_back({seg.p, {seg.c2.x - seg.p.x, seg.c2.y - seg.p.y}, {}});
                break;
            }
            case rt::PathSegment::Kind::Close:
                if (!subs.empty()) subs.back().closed = true;
                break;
        }
    }
    for (auto& sub : subs) {
        auto& v = sub.vertices;
        // A closed outline that returns to its start ends on its first vertex.
        if (sub.closed && v.size() > 2 && std::abs(v.back().p.x - v.front().p.x) < 1e-9 &&
            std::abs(v.back().p.y - v.front().p.y) < 1e-9) {
            // The repeated vertex goes, but its incoming tangent must survive on the first one, or
            // the closing curve would lose its shape. A square drawn with five points ends with
            // four. Outlines of two vertices are left alone, because a single curve back to its
            // start would shrink to one vertex and be dropped by pathGroup.
            v.front().in = v.back().in;
            v.pop_back();
        }
    }
    return subs;
}

// Writes three parallel arrays, vertices, incoming and outgoing tangents, which must have the same
// length and order. Each pass picks one field from every vertex.
void pathItem(std::string& out, const SubPath& sub) {
    auto points = [&](auto pick) {
        out += '[';
        for (std::size_t i = 0; i < sub.vertices.size(); ++i) {
            if (i) out += ',';
            rt::Point q = pick(sub.vertices[i]);
            json::numbers(out, {q.x, q.y});
        }
        out += ']';
    };
    out += "{\"ty\":\"sh\",\"ks\":{\"a\":0,\"k\":{\"c\":";
    out += sub.closed ? "true" : "false";
    out += ",\"v\":";
    points([](const Vertex& v) { return v.p; });
    out += ",\"i\":";
    points([](const Vertex& v) { return v.in; });
    out += ",\"o\":";
    points([](const Vertex& v) { return v.out; });
    out += "}}}";
}

void solidFill(std::string& out, std::uint32_t rgb, double alpha, bool evenOdd) {
    out += "{\"ty\":\"fl\",\"c\":{\"a\":0,\"k\":";
    color(out, rgb);
    out += "},\"o\":";
    staticValue(out, std::clamp(alpha, 0.0, 1.0) * 100);
    out += ",\"r\":";
    out += evenOdd ? '2' : '1';
    out += '}';
}

// Needs at least one stop, which hasFill() makes sure of for its caller.
void gradientFill(std::string& out, const rt::Fill& fill, bool evenOdd) {
    const bool linear = fill.kind == rt::Fill::Kind::Linear;
    const bool degenerate =
        linear ? std::hypot(fill.to.x - fill.from.x, fill.to.y - fill.from.y) < 1e-9 : fill.radius <= 1e-9;
    if (degenerate) {
        // A gradient without length shows its last colour.
        solidFill(out, fill.stops.back().color.rgb, fill.stops.back().color.alpha, evenOdd);
        return;
    }
    out += "{\"ty\":\"gf\",\"o\":";
    staticValue(out, 100);
    out += ",\"r\":";
    out += evenOdd ? '2' : '1';
    out += ",\"t\":";
    out += linear ? '1' : '2';
    out += ",\"s\":";
    if (linear) {
        staticValue(out, {fill.from.x, fill.from.y});
        out += ",\"e\":";
        staticValue(out, {fill.to.x, fill.to.y});
    } else {
        // The end point lies on the circle to the right; the focal point is given as its
        // distance from the centre (a percentage of the radius) and its angle from there.
        staticValue(out, {fill.center.x, fill.center.y});
        out += ",\"e\":";
        staticValue(out, {fill.center.x + fill.radius, fill.center.y});
        // For a radius of 10 and a focus offset by (3, 4) the distance is 5, written as 50
        // percent, at an angle of about 53 degrees. The distance is capped at 100 percent, so the
        // focal point stays within the circle.
        const double dx = fill.focus.x - fill.center.x, dy = fill.focus.y - fill.center.y;
        out += ",\"h\":";
        staticValue(out, std::min(std::hypot(dx, dy) / fill.radius, 1.0) * 100);
        out += ",\"a\":";
        staticValue(out, std::atan2(dy, dx) * 180 / M_PI);
    }
    bool anyAlpha = false;
    std::string k = "[";  // flat: offset and colour of each stop, then offset and opacity
    for (auto& stop : fill.stops) {
        const std::uint32_t rgb = stop.color.rgb;
        for (double v : {stop.ratio, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0}) {
            json::number(k, v);
            k += ',';
        }
        anyAlpha = anyAlpha || stop.color.alpha < 1;
    }
    // Opacities follow the colours only when some stop needs them. Opaque red at 0 and blue at 1
    // give 0,1,0,0,1,0,0,1; if blue had alpha 0.5, then 0,1,1,0.5 would be appended. The player
    // tells the two parts apart by the stop count written below.
    if (anyAlpha) {
        for (auto& stop : fill.stops) {
            for (double v : {stop.ratio, std::clamp(stop.color.alpha, 0.0, 1.0)}) {
                json::number(k, v);
                k += ',';
            }
        }
    }
    // Turns the trailing comma into the closing bracket.
    k.back() = ']';
    out += ",\"g\":{\"p\":";
    out += std::to_string(fill.stops.size());
    out += ",\"k\":{\"a\":0,\"k\":";
    out += k;
    out += "}}}";
}

// In a matte the stroke is written black and opaque, so that only its outline and width matter.
void strokeItem(std::string& out, const rt::Stroke& stroke, bool matte) {
    out += "{\"ty\":\"st\",\"c\":{\"a\":0,\"k\":";
    color(out, matte ? 0 : stroke.color.rgb);
    out += "},\"o\":";
    staticValue(out, matte ? 100 : std::clamp(stroke.color.alpha, 0.0, 1.0) * 100);
    out += ",\"w\":";
    staticValue(out, stroke.width);
    using Cap = rt::Stroke::Cap;
    using Join = rt::Stroke::Join;
    out += ",\"lc\":";
    out += stroke.cap == Cap::Butt ? '1' : stroke.cap == Cap::Round ? '2' : '3';
    out += ",\"lj\":";
    out += stroke.join == Join::Miter ? '1' : stroke.join == Join::Round ? '2' : '3';
    // The renderer's miter limit.
    out += ",\"ml\":3}";
}

// A gradient without stops counts as no fill, so that gradientFill() is never called without a
// last stop to read.
bool hasFill(const rt::ShapePath& path) {
    return path.fill.kind == rt::Fill::Kind::Solid ||
           (path.fill.kind != rt::Fill::Kind::None && !path.fill.stops.empty());
}
bool hasStroke(const rt::ShapePath& path) { return path.stroke.width > 0; }

// Which parts of a path a group draws: a shape that fades as one picture puts each part on a
// layer of its own.
enum class Parts { Both, FillOnly, StrokeOnly };

// One path of a shape as a group: its outlines, the stroke above the fill. Empty when it
// draws nothing.
std::string pathGroup(const rt::ShapePath& path, bool matte, Parts parts = Parts::Both) {
    const bool fill = hasFill(path) && parts != Parts::StrokeOnly;
    const bool stroke = hasStroke(path) && parts != Parts::FillOnly;
    if (!fill && !stroke) return {};
    // The fill goes in before the stroke and the outlines after both. Since group() reverses the
    // list, the outlines come first and the stroke lies over the fill.
    std::vector<std::string> items;  // back to front
    if (fill) {
        std::string item;
        if (matte) solidFill(item, 0, 1, path.evenOdd);
        else if (path.fill.kind == rt::Fill::Kind::Solid)
            solidFill(item, path.fill.color.rgb, path.fill.color.alpha, path.evenOdd);
        else gradientFill(item, path.fill, path.evenOdd);
        items.push_back(std::move(item));
    }
    if (stroke) {
        std::string item;
        strokeItem(item, path.stroke, matte);
        items.push_back(std::move(item));
    }
    int outlines = 0;
    for (auto& sub : subPaths(path.segments)) {
        // A lone vertex, such as a move that nothing follows, has no outline to draw. When no
        // outline is left the whole group is dropped, paints included.
        if (sub.vertices.size() < 2) continue;
        std::string item;
        pathItem(item, sub);
        items.push_back(std::move(item));
        ++outlines;
    }
    if (!outlines) return {};
    std::string tr, out;
    identityTransform(tr);
    group(out, items, tr);
    return out;
}

// Counts what could overlap within the node: children that aren't masks for a group, fills and
// strokes for a shape. One path with both a fill and a stroke makes two parts.
int partsOf(const Node& node) {
    if (node.kind == Kind::Group) {
        int drawing = 0;
        for (const Node* child : node.children) drawing += child->isMask ? 0 : 1;
        return drawing;
    }
    if (node.kind != Kind::Shape || !node.data) return 0;
    int parts = 0;
    for (auto& path : node.data->paths) parts += int(hasFill(path)) + int(hasStroke(path));
    return parts;
}

struct Layer {
    std::string shapes;                       // a shape layer's groups
    std::string refId;                        // or a precomposition: its asset
    std::string opacity;                      // and its opacity,
    int x = 0, y = 0, width = 0, height = 0;  // its place and size
    int matte = 0;  // 1: the matte of the layer below it ("td"), 2: drawn through the one above ("tt")
};

struct Asset {
    std::string id;
    std::vector<Layer> layers;  // back to front
};

// What every writer of one export shares.
struct Context {
    const std::unordered_map<const rt::DisplayObject*, Node*>& byObject;
    rt::Matrix parentToPicture;
    int frames;
    int width, height;  // the picture's
    ExportCounts& counts;
    std::vector<Asset> assets;
};

// Writes layers of the tree. `base` is the object whose precomposition the layers fill (null:
// the animation itself): its opacity and that of everything above it are laid down there.
class Writer {
public:
    // A precomposition covers only the area its object draws in, at (x, y) of the picture.
    Writer(Context& context, const Node* base, int x = 0, int y = 0) : context_(context), base_(base), x_(x), y_(y) {}

    std::vector<Layer> layers;  // back to front

    // The last layer is still pending when the walk ends, so the closing flush is needed to keep
    // it.
    void run(const Node& root) {
        openChain(root, Mode::Normal);
        emit(root, Mode::Normal);
        flush();
    }

private:
    // A group that is being filled. The stack of these runs from the picture's transform at the
    // bottom to the innermost node, and its groups become JSON only when they are closed or
    // flushed.
    struct Open {
        const Node* node;  // null: the picture's own transform
        bool fullOpacity;
        std::vector<std::string> items;  // back to front
    };

    // True for the base itself and all its ancestors. Their opacity is already in the
    // precomposition's layer, so writing it in the groups as well would apply it twice.
    bool atOrAboveBase(const Node* node) const {
        for (const Node* a = base_; a; a = a->parent)
            if (a == node) return true;
        return false;
    }

    Open opened(const Node* node, Mode mode) const { return {node, mode == Mode::Matte || atOrAboveBase(node), {}}; }

    std::string transformOf(const Open& open) const {
        std::string tr;
        if (!open.node) {
            // Moves the picture so that the precomposition's top left corner becomes its origin.
            // The layer that places it adds the same offset back.
            const rt::Matrix m = rt::Matrix::translation(-x_, -y_) * context_.parentToPicture;
            const double sx = std::hypot(m.a, m.b);
            // The determinant carries the sign, so a mirrored picture gets a negative vertical
            // scale: with a = -2 and d = 3 the result is a scale of 2 and -3 turned by 180
            // degrees, which is the same mapping. A zero horizontal scale would divide by zero and
            // gives 0 instead.
            const double sy = sx > 0 ? m.determinant() / sx : 0;
            transform(tr, m.tx, m.ty, sx, sy, std::atan2(m.b, m.a) * 180 / M_PI);
        } else {
            nodeTransform(tr, *open.node, context_.frames, open.fullOpacity);
        }
        return tr;
    }

    // The groups above `target`: the picture's transform and its ancestors.
    void openChain(const Node& target, Mode mode) {
        // The bottom entry has no node and is never closed by closeGroup(), so a closing group
        // always finds one below to join.
        stack_.push_back({nullptr, true, {}});
        std::vector<const Node*> ancestors;
        for (const Node* a = target.parent; a; a = a->parent) ancestors.push_back(a);
        for (auto a = ancestors.rbegin(); a != ancestors.rend(); ++a) stack_.push_back(opened(*a, mode));
    }

    void add(std::string item) {
        if (item.empty()) return;
        stack_.back().items.push_back(std::move(item));
        // Counts drawn items since the last flush. Groups that closeGroup() moves to their parent
        // are not counted again, as what they hold already was.
        ++pending_;
    }

    void closeGroup() {
        Open top = std::move(stack_.back());
        stack_.pop_back();
        // A group left empty is dropped. That also happens when a flush inside it has already
        // written its items to an earlier layer.
        if (top.items.empty()) return;
        std::string g;
        group(g, top.items, transformOf(top));
        stack_.back().items.push_back(std::move(g));
    }

    // Ends the layer being filled; the next one starts with the same groups open.
    void flush(int matte = 0) {
        if (pending_) {
            std::string inner;
            // Wraps from the innermost group outwards. Each group's own items were added before
            // the still open one inside it, so that one goes last, in front of them. With nothing
            // pending no layer is made.
            for (auto i = stack_.rbegin(); i != stack_.rend(); ++i) {
                auto items = i->items;
                if (!inner.empty()) items.push_back(std::move(inner));
                inner.clear();
                if (!items.empty()) group(inner, items, transformOf(*i));
            }
            Layer layer;
            layer.shapes = "[" + inner + "]";
            layer.matte = matte;
            layers.push_back(std::move(layer));
        }
        // The groups stay on the stack and only their contents go, so what follows is drawn under
        // the same transforms in the next layer.
        for (auto& open : stack_) open.items.clear();
        pending_ = 0;
    }

    // Writes the node and its mask as two neighbouring layers. What was pending is flushed first
    // to keep the drawing order, and the open groups are set aside, since both layers need their
    // own full chain of ancestors. In Masked and Matte modes emit() never flushes, so each side
    // stays a single layer.
    void emitMasked(const Node& node, const Node& mask) {
        flush();
        auto saved = std::move(stack_);
        stack_.clear();
        openChain(node, Mode::Masked);
        emit(node, Mode::Masked);
        const bool drew = pending_ > 0;
        flush(2);
        stack_.clear();
        // If the node drew nothing there is no layer to be masked, and a matte would wrongly pair
        // with the layer beneath.
        if (drew) {
            openChain(mask, Mode::Matte);
            emit(mask, Mode::Matte);
            // Without an item flush() would make no layer, and the masked one would take whatever
            // lies above it as its matte.
            if (!pending_) add(emptyMatte());
            flush(1);
            ++context_.counts.mattes;
        }
        stack_ = std::move(saved);
    }

    // A matte that covers nothing, for a mask that draws nothing.
    static std::string emptyMatte() {
        std::string tr, out;
        identityTransform(tr);
        group(out, {}, tr);
        return out;
    }

    // The opacity that reaches the node from the base down, per frame.
    double fade(const Node& node, int frame) const {
        double alpha = 1;
        // Stops before the base, whose opacity is laid down outside. A child at 0.5 within a
        // parent at 0.5 yields 0.25, and any undrawn ancestor yields 0.
        for (const Node* n = &node; n && n != base_; n = n->parent) {
            const FrameState st = static_cast<std::size_t>(frame) < n->states.size() ? n->states[frame] : FrameState{};
            alpha *= st.drawn ? std::clamp(st.alpha, 0.0, 1.0) : 0;
        }
        return alpha;
    }

    // Two overlapping parts at half opacity would cover 0.75 where they meet, instead of 0.5. A
    // single part can't overlap another, and a fade that is only ever 0 or 1 shows no difference,
    // so neither needs a precomposition.
    bool fadesAsOnePicture(const Node& node) const {
        if (partsOf(node) < 2) return false;
        for (int f = 0; f < context_.frames; ++f)
            if (const double a = fade(node, f); a > 0 && a < 1) return true;
        return false;
    }

    // A precomposition of the node's parts, one layer each, laid down at the node's opacity:
    // the player then fades them together, as one picture.
    void emitAsOnePicture(const Node& node) {
        // No larger than what it holds (antialiasing included), as the player draws it into a
        // picture of that size.
        const rt::Rect area = node.area.intersect({0, 0, double(context_.width), double(context_.height)});
        // Nothing of the node falls inside the picture in any frame, so there is nothing to write.
        if (area.empty()) return;
        // Rounds outwards and adds two pixels, then keeps to the picture: an area from 10.4 to
        // 50.2 becomes 8 to 53, which is 45 wide.
        const int left = std::max(0, static_cast<int>(std::floor(area.x)) - 2);
        const int top = std::max(0, static_cast<int>(std::floor(area.y)) - 2);
        const int right = std::min(context_.width, static_cast<int>(std::ceil(area.right())) + 2);
        const int bottom = std::min(context_.height, static_cast<int>(std::ceil(area.bottom())) + 2);
        flush();
        // The inner writer uses the node as its base, so its opacity and that of its ancestors are
        // left out of the groups. Positions and visibility are still written, and a child with a
        // fade of its own may nest a further precomposition.
        Writer inner(context_, &node, left, top);
        if (node.kind == Kind::Group) {
            inner.openChain(node, Mode::Normal);
            inner.stack_.push_back(inner.opened(&node, Mode::Normal));
            for (const Node* child : node.children) {
                inner.emit(*child, Mode::Normal);
                // Flushing after each child gives it its own layer, which the player then composes
                // at the children's own opacity before the common fade.
                inner.flush();
            }
        } else {
            inner.openChain(node, Mode::Normal);
            inner.stack_.push_back(inner.opened(&node, Mode::Normal));
            for (auto& path : node.data->paths)
                for (Parts part : {Parts::FillOnly, Parts::StrokeOnly}) {
                    inner.add(pathGroup(path, false, part));
                    inner.flush();
                }
        }
        if (inner.layers.empty()) return;
        std::vector<std::array<double, 1>> opacity;
        // Measured with this writer's base, not the inner one, so it covers the node and
        // everything above it that no outer precomposition has taken care of.
        for (int f = 0; f < context_.frames; ++f) opacity.push_back({fade(node, f) * 100});
        Layer layer;
        // Nested precompositions were stored while the inner writer ran, so the count has moved on
        // and the number is still unused.
        layer.refId = "fade" + std::to_string(context_.assets.size() + 1);
        // The corner is in the picture's coordinates, while the layer lies in this writer's own
        // area, which may itself be offset.
        layer.x = left - x_;
        layer.y = top - y_;
        layer.width = right - left;
        layer.height = bottom - top;
        property(layer.opacity, opacity, true);
        context_.assets.push_back({layer.refId, std::move(inner.layers)});
        ++context_.counts.precompositions;
        layers.push_back(std::move(layer));
    }

    // Draws a node and its subtree in order. Normal mode may split the output into several layers;
    // Masked and Matte must keep to one, so there a further mask or shared fade is only counted
    // and the node is drawn without that treatment.
    void emit(const Node& node, Mode mode) {
        ExportCounts& counts = context_.counts;
        if (mode != Mode::Matte && node.isMask) return;  // a mask draws only as a matte
        if (node.mask) {
            // Only a mask captured somewhere in the tree has a node to draw. If it has none, or if
            // this node already lies inside a masked or matte layer, the mask is not applied and
            // the count records it.
            auto it = context_.byObject.find(node.mask);
            if (it != context_.byObject.end() && mode == Mode::Normal) {
                emitMasked(node, *it->second);
                return;
            }
            ++counts.nestedMasks;
        }
        // A mask's subtree is walked as a matte and may serve several nodes, so leaving that mode
        // out keeps its contents from being counted.
        const bool counted = mode != Mode::Matte;
        if (node.kind == Kind::Shape && node.data && counted) {
            int paths = 0;
            for (auto& path : node.data->paths) paths += !pathGroup(path, false).empty();
            if (paths) {
                ++counts.shapes;
                counts.paths += paths;
                if (node.drawingChanged) ++counts.changedDrawings;
            }
        }
        if ((node.kind == Kind::Group || node.kind == Kind::Shape) && mode != Mode::Matte && fadesAsOnePicture(node)) {
            // Inside a masked subtree everything is one layer, so the fade goes part by part.
            if (mode == Mode::Normal) {
                emitAsOnePicture(node);
                return;
            }
            ++counts.unisolatedFades;
        }
        switch (node.kind) {
            case Kind::Group: {
                stack_.push_back(opened(&node, mode));
                for (const Node* child : node.children) emit(*child, mode);
                closeGroup();
                break;
            }
            case Kind::Shape: {
                if (!node.data) break;
                std::vector<std::string> paths;
                for (auto& path : node.data->paths)
                    if (std::string g = pathGroup(path, mode == Mode::Matte); !g.empty()) paths.push_back(std::move(g));
                if (paths.empty()) break;
                std::string g;
                // A shape gets its transform directly here and never goes on the stack, because it
                // has no children that could cause a flush inside it.
                group(g, paths, transformOf(opened(&node, mode)));
                add(std::move(g));
                break;
            }
            case Kind::Text:
                if (counted) ++counts.textBoxes;
                break;
            case Kind::Bitmap:
                if (counted) ++counts.bitmaps;
                break;
            case Kind::Video:
                if (counted) ++counts.videoSurfaces;
                break;
            case Kind::Other:
                break;
        }
    }

    Context& context_;
    const Node* base_;
    int x_, y_;
    std::vector<Open> stack_;
    int pending_ = 0;
};

// Layers as Lottie lists them, front first.
void layerList(std::string& out, const std::vector<Layer>& backToFront, int frames) {
    out += '[';
    int index = 1;
    // Reversing puts a matte, stored just after the layer it masks, directly before it in the
    // output. That adjacency is what pairs the two.
    for (auto layer = backToFront.rbegin(); layer != backToFront.rend(); ++layer, ++index) {
        if (index > 1) out += ',';
        const bool precomposed = !layer->refId.empty();
        out += "{\"ddd\":0,\"ind\":" + std::to_string(index) + ",\"ty\":" + (precomposed ? "0" : "4") +
               ",\"nm\":\"layer " + std::to_string(index) + "\",\"sr\":1,\"ks\":{\"o\":";
        // A shape layer stays at 100 because its fades sit in the transforms of its groups; only a
        // precomposition carries its fade on the layer.
        out += precomposed ? layer->opacity : "{\"a\":0,\"k\":100}";
        out += ",\"r\":{\"a\":0,\"k\":0},\"p\":{\"a\":0,\"k\":[" + std::to_string(layer->x) + "," +
               std::to_string(layer->y) +
               ",0]},\"a\":{\"a\":0,\"k\":[0,0,0]},\"s\":{\"a\":0,\"k\":[100,100,100]}},\"ao\":0,";
        if (layer->matte == 1) out += "\"td\":1,";
        if (layer->matte == 2) out += "\"tt\":1,";
        if (precomposed) {
            out += "\"refId\":";
            json::string(out, layer->refId);
            out += ",\"w\":" + std::to_string(layer->width) + ",\"h\":" + std::to_string(layer->height);
        } else {
            out += "\"shapes\":" + layer->shapes;
        }
        out += ",\"ip\":0,\"op\":" + std::to_string(frames) + ",\"st\":0,\"bm\":0}";
    }
    out += ']';
}

std::string backgroundLayer(std::uint32_t argb, int width, int height) {
    const double a = ((argb >> 24) & 0xff) / 255.0;
    // The background arrives with its colours multiplied by alpha and is divided back, as Lottie
    // wants them plain: a channel of 0x80 at alpha 0x80 becomes 255. Alpha must not be 0, which
    // write() checks. The cap below handles channels larger than the alpha.
    auto channel = [&](int shift) { return static_cast<std::uint32_t>(std::lround(((argb >> shift) & 0xff) / a)); };
    const std::uint32_t rgb =
        std::min(channel(16), 255u) << 16 | std::min(channel(8), 255u) << 8 | std::min(channel(0), 255u);
    SubPath rect;
    rect.closed = true;
    for (rt::Point p : {rt::Point{0, 0}, rt::Point{double(width), 0}, rt::Point{double(width), double(height)},
                        rt::Point{0, double(height)}})
        rect.vertices.push_back({p, {}, {}});
    std::vector<std::string> items(2);
    solidFill(items[0], rgb, a, false);
    pathItem(items[1], rect);
    std::string tr, out;
    identityTransform(tr);
    out += '[';
    group(out, items, tr);
    out += ']';
    return out;
}

}  // namespace

LottieExport Recording::write() const {
    LottieExport result;
    // Without any capture the result is still an animation of one frame, holding at most the
    // background.
    const int frames = std::max(frames_, 1);
    std::vector<Layer> layers;
    if (background_ >> 24) {
        Layer background;
        background.shapes = backgroundLayer(background_, width_, height_);
        layers.push_back(std::move(background));
    }
    // The counts are held by reference, so the writers fill the result directly.
    Context context{byObject_, parentToPicture_, frames, width_, height_, result.counts, {}};
    if (rootNode_) {
        Writer writer(context, nullptr);
        writer.run(*rootNode_);
        // The tree's layers come after the background, which therefore stays at the very back.
        for (auto& layer : writer.layers) layers.push_back(std::move(layer));
    }
    std::string& out = result.json;
    out += "{\"v\":\"5.7.0\",\"fr\":";
    json::number(out, frameRate_);
    out += ",\"ip\":0,\"op\":";
    out += std::to_string(frames);
    out += ",\"w\":" + std::to_string(width_) + ",\"h\":" + std::to_string(height_);
    out += ",\"nm\":\"display tree\",\"ddd\":0,\"assets\":[";
    // The assets are complete only once the writer has run, so the header is written after it
    // although the list stands first in the JSON.
    for (std::size_t i = 0; i < context.assets.size(); ++i) {
        if (i) out += ',';
        out += "{\"id\":";
        json::string(out, context.assets[i].id);
        out += ",\"layers\":";
        layerList(out, context.assets[i].layers, frames);
        out += '}';
    }
    out += "],\"layers\":";
    layerList(out, layers, frames);
    out += '}';
    return result;
}

LottieExport exportFrame(std::shared_ptr<const rt::DisplayObject> root, const rt::Matrix& parentToPicture, int width,
                         int height, std::uint32_t background) {
    // With a single capture every property comes out static, so the frame rate only fills the
    // header and sets how long that frame lasts.
    Recording recording(std::move(root), parentToPicture, width, height, 24);
    recording.setBackground(background);
    recording.capture();
    return recording.write();
}

}  // namespace lottie_export
