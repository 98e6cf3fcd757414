/*
 * Walks a display tree and writes it as nested SVG groups, one for each visible object, with its
 * transform and opacity on the group and its shape's paths inside. Gradients are gathered apart
 * from the drawing while the paths are written, since they go into a defs block ahead of it. The
 * first thing that has no SVG form here sets an error that stops the walk, and writeSvg then
 * returns that error in place of a document.
 */
#include "svg_writer.h"

#include <cstdio>

#include "runtime/display/container.h"
#include "runtime/display/shape.h"

namespace render_picture {

namespace {

// Six significant digits without trailing zeros: 40 gives "40" and 128/255 gives "0.501961".
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

// The mask keeps the value to six hex digits, so with "#" and the closing zero it fills the eight
// characters exactly.
std::string colour(std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xffffff));
    return text;
}

// SVG takes the six numbers column by column, with the translation last.
std::string matrix(const rt::Matrix& m) {
    return "matrix(" + number(m.a) + " " + number(m.b) + " " + number(m.c) + " " + number(m.d) + " " + number(m.tx) +
           " " + number(m.ty) + ")";
}

// Holds the state of one document, so a new Writer is needed for each: the gradient count, defs
// and body only grow.
class Writer {
public:
    // Once set, it makes object() return at once. The body may then hold only part of the drawing
    // and must not be used.
    std::string error;
    std::string defs, body;

    // The caller supplies the transform: children get their local matrix, while the root gets the
    // one that maps the area to the document, so the root's own placement is not applied.
    void object(const rt::DisplayObject& o, const rt::Matrix& transform) {
        // Hidden objects are left out before the checks below, so a hidden text box does not cause
        // a refusal.
        if (!error.empty() || !o.visible()) return;
        if (o.mask() || o.isMask()) {
            error = "a mask cannot be written as SVG";
            return;
        }
        const auto* shape = dynamic_cast<const rt::Shape*>(&o);
        // An object that is not a shape passes only when it has no content of its own, as a clip
        // that merely holds children does. Its children are judged in their own calls.
        if (!shape && !o.contentBounds().empty()) {
            error = "only shapes can be written as SVG; the symbol holds text or a picture (\"" + o.name() + "\")";
            return;
        }
        body += "<g transform=\"" + matrix(transform) + "\"";
        // Opacity on the group fades the finished group as one picture, so overlapping parts do
        // not show through each other. Nested groups multiply: 0.5 inside 0.5 shows at 0.25.
        if (o.alpha() < 1) body += " opacity=\"" + number(o.alpha()) + "\"";
        body += ">\n";
        if (shape)
            for (const rt::ShapePath& p : shape->data().paths) path(p);
        // SVG paints in document order, so children written after the object's own paths lie over
        // them, and later children over earlier ones.
        if (const rt::Container* c = o.asContainer())
            for (const auto& child : c->children()) object(*child, child->localMatrix());
        body += "</g>\n";
    }

private:
    int gradients_ = 0;

    // Returns the attributes with a leading space, ready to append to an open tag. For a gradient
    // it also adds the definition to defs. "none" has to be written out, because SVG fills a path
    // black when the attribute is absent.
    std::string paint(const rt::Fill& f, const char* attribute) {
        using Kind = rt::Fill::Kind;
        if (f.kind == Kind::None) return std::string(" ") + attribute + "=\"none\"";
        if (f.kind == Kind::Solid) {
            std::string s = std::string(" ") + attribute + "=\"" + colour(f.color.rgb) + "\"";
            if (f.color.alpha < 1) s += std::string(" ") + attribute + "-opacity=\"" + number(f.color.alpha) + "\"";
            return s;
        }
        // Numbered through the whole document, "g1", "g2" and so on, so ids never clash. A
        // gradient used by two paths is written twice.
        const std::string id = "g" + std::to_string(++gradients_);
        // With userSpaceOnUse the gradient's points are in the same units as the path's own, and
        // the group's transform moves both together. The SVG default would read them as fractions
        // of the path's bounding box.
        if (f.kind == Kind::Linear)
            defs += "<linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"" + number(f.from.x) +
                    "\" y1=\"" + number(f.from.y) + "\" x2=\"" + number(f.to.x) + "\" y2=\"" + number(f.to.y) + "\">\n";
        else
            defs += "<radialGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" cx=\"" + number(f.center.x) +
                    "\" cy=\"" + number(f.center.y) + "\" r=\"" + number(f.radius) + "\" fx=\"" + number(f.focus.x) +
                    "\" fy=\"" + number(f.focus.y) + "\">\n";
        for (const rt::GradientStop& s : f.stops)
            defs += "  <stop offset=\"" + number(s.ratio) + "\" stop-color=\"" + colour(s.color.rgb) +
                    "\" stop-opacity=\"" + number(s.color.alpha) + "\"/>\n";
        defs += f.kind == Kind::Linear ? "</linearGradient>\n" : "</radialGradient>\n";
        return std::string(" ") + attribute + "=\"url(#" + id + ")\"";
    }

    void path(const rt::ShapePath& p) {
        std::string d;
        for (const rt::PathSegment& s : p.segments) {
            using Kind = rt::PathSegment::Kind;
            if (!d.empty()) d += ' ';
            switch (s.kind) {
                case Kind::Move:
                    d += "M " + number(s.p.x) + " " + number(s.p.y);
                    break;
                case Kind::Line:
                    d += "L " + number(s.p.x) + " " + number(s.p.y);
                    break;
                case Kind::Cubic:
                    d += "C " + number(s.c1.x) + " " + number(s.c1.y) + " " + number(s.c2.x) + " " + number(s.c2.y) +
                         " " + number(s.p.x) + " " + number(s.p.y);
                    break;
                case Kind::Close:
                    d += "Z";
                    break;
            }
        }
        body += "<path d=\"" + d + "\"" + paint(p.fill, "fill");
        if (p.evenOdd) body += " fill-rule=\"evenodd\"";
        // Without a width no stroke attributes are written, and SVG then draws no outline.
        if (p.stroke.width > 0) {
            rt::Fill stroke = rt::Fill::solid(p.stroke.color.rgb, p.stroke.color.alpha);
            // Both tables are indexed by the enum's numeric value, so their order has to follow
            // that of the enumerators in rt.
            static const char* const joins[] = {"round", "miter", "bevel"};
            static const char* const caps[] = {"round", "butt", "square"};
            body += paint(stroke, "stroke") + " stroke-width=\"" + number(p.stroke.width) + "\" stroke-linejoin=\"" +
                    joins[static_cast<int>(p.stroke.join)] + "\" stroke-linecap=\"" +
                    caps[static_cast<int>(p.stroke.cap)] + "\"";
        }
        body += "/>\n";
    }
};

}  // namespace

SvgResult writeSvg(const rt::DisplayObject& object, const rt::Rect& area, double scale) {
    Writer w;
    // As the PNG is drawn: the area's corner at the origin, then scaled.
    w.object(object, rt::Matrix::scaling(scale, scale) * rt::Matrix::translation(-area.x, -area.y));
    if (!w.error.empty()) return {{}, w.error};
    // The viewBox has the same size as the document, so one unit is one pixel and the scale lies
    // only in the root group's matrix. An area of 20 by 30 at scale 2 gives 40 by 60. Unlike the
    // PNG's, these sizes are not rounded to whole pixels.
    const std::string width = number(area.width * scale), height = number(area.height * scale);
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height + "\">\n";
    if (!w.defs.empty()) doc += "<defs>\n" + w.defs + "</defs>\n";
    doc += w.body + "</svg>\n";
    return {doc, {}};
}

}  // namespace render_picture
