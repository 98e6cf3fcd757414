/*
 * Turns authored symbols into live display objects and lets code write such symbols as a chain of
 * calls. A builder fills a map of symbols by name, build() moves that map into a Library, and
 * make() looks a name up and constructs what its kind calls for. A clip symbol may name a C++
 * class, which make() seeks in the process-wide registry, so the class must be registered before
 * the clip is made. Placement::at() computes the transform between keyframes and relies on their
 * being sorted by frame, an order key() restores after its change.
 */
#include "runtime/display/symbol.h"

#include <algorithm>

#include "runtime/base/log.h"
#include "runtime/display/bitmap.h"
#include "runtime/display/clip.h"

namespace rt {

Keyframe Placement::at(int frame) const {
    if (keyframes.empty()) {
        Keyframe k;
        k.frame = frame;
        return k;
    }
    // The last keyframe at or before the frame.
    auto it = std::upper_bound(keyframes.begin(), keyframes.end(), frame,
                               [](int f, const Keyframe& k) { return f < k.frame; });
    // A frame before the first keyframe gets that keyframe as it stands, including its own frame
    // number.
    if (it == keyframes.begin()) return keyframes.front();
    const Keyframe& k = *(it - 1);
    // The last keyframe has nothing to move towards, so its values hold even with tween set.
    if (!k.tween || it == keyframes.end()) return k;
    const Keyframe& n = *it;
    // upper_bound guarantees k.frame <= frame < n.frame, so the divisor is at least 1. With
    // keyframes at 1 and 11, frame 6 gives 5/10 = 0.5; under a linear ease an x going from 0 to
    // 100 is then 50.
    double t = k.ease.at(static_cast<double>(frame - k.frame) / static_cast<double>(n.frame - k.frame));
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    Keyframe r = k;
    r.frame = frame;
    r.x = mix(k.x, n.x);
    r.y = mix(k.y, n.y);
    r.scaleX = mix(k.scaleX, n.scaleX);
    r.scaleY = mix(k.scaleY, n.scaleY);
    r.rotation = mix(k.rotation, n.rotation);
    r.alpha = mix(k.alpha, n.alpha);
    return r;
}

ClassRegistry& ClassRegistry::global() {
    // Constructed on first use, so classes can be registered from static initializers in other
    // source files, whatever order those run in.
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::add(std::string className, Factory factory) {
    // Adding a name again replaces the earlier factory.
    factories_[std::move(className)] = std::move(factory);
}

const ClassRegistry::Factory* ClassRegistry::find(const std::string& className) const {
    auto it = factories_.find(className);
    return it == factories_.end() ? nullptr : &it->second;
}

// A frame rate of zero or below falls back to 24.
Library::Library(std::string name, std::map<std::string, Symbol, std::less<>> symbols, double frameRate)
    : name_(std::move(name)), symbols_(std::move(symbols)), frameRate_(frameRate > 0 ? frameRate : 24) {}

const Symbol* Library::find(std::string_view symbolName) const {
    // The map's transparent comparison lets a string_view be looked up without building a
    // std::string.
    auto it = symbols_.find(symbolName);
    return it == symbols_.end() ? nullptr : &it->second;
}

std::vector<std::string> Library::symbolNames() const {
    std::vector<std::string> names;
    for (auto& [n, s] : symbols_) names.push_back(n);
    return names;
}

std::shared_ptr<DisplayObject> Library::make(std::string_view symbolName) const {
    const Symbol* s = find(symbolName);
    if (!s) {
        log("library " + name_ + ": no symbol named \"" + std::string(symbolName) + "\"");
        return nullptr;
    }
    switch (s->kind) {
        case Symbol::Kind::Clip: {
            // shared_from_this() requires that a shared_ptr already owns the library. The init
            // carries that ownership along with the raw symbol pointer, which points into the
            // library's own map.
            ClipInit init{shared_from_this(), s};
            if (!s->timeline.className.empty()) {
                if (auto* factory = ClassRegistry::global().find(s->timeline.className)) return (*factory)(init);
                log("library " + name_ + ": symbol \"" + s->name + "\" is bound to the unknown class \"" +
                    s->timeline.className + "\"; made as a plain clip");
            }
            return std::make_shared<Clip>(init);
        }
        case Symbol::Kind::Shape:
            return std::make_shared<Shape>(s->shape);
        case Symbol::Kind::Bitmap:
            return std::make_shared<Bitmap>(s->bitmap.image, s->bitmap.smoothing);
        case Symbol::Kind::Text: {
            auto t = std::make_shared<TextBox>();
            const TextSymbol& d = s->text;
            t->setFormat(d.format);
            t->setKind(d.kind);
            t->setMultiline(d.multiline);
            t->setWordWrap(d.wordWrap);
            t->setSelectable(d.selectable);
            t->setBoxSize(d.width, d.height);
            if (d.html) t->setHtmlText(d.text);
            else t->setText(d.text);
            // Auto-size goes last: until then the box has AutoSize::None and the setters above
            // leave its size alone. The fit then starts from the authored width, which the centre
            // and right modes need to work out their shift.
            t->setAutoSize(d.autoSize);
            return t;
        }
    }
    return nullptr;
}

std::shared_ptr<Clip> Library::makeClip(std::string_view symbolName) const {
    auto o = make(symbolName);
    // Casting null gives null, so an unknown name is logged once, by make(), and not again here.
    auto c = std::dynamic_pointer_cast<Clip>(o);
    if (o && !c) log("library " + name_ + ": symbol \"" + std::string(symbolName) + "\" is not a clip");
    return c;
}

// LibraryBuilder ------------------------------------------------------------------------

LibraryBuilder::ClipBuilder LibraryBuilder::clip(std::string name) {
    // The name is copied in as the key before it is moved below. Resetting the symbol makes a
    // second definition under the same name start afresh, and the returned ClipBuilder can keep a
    // reference because map entries stay put when others are added.
    Symbol& s = symbols_[name];
    s = Symbol{};
    s.kind = Symbol::Kind::Clip;
    s.name = std::move(name);
    s.origin = "builder";
    return ClipBuilder(s);
}

using CB = LibraryBuilder::ClipBuilder;

CB& CB::frames(int n) {
    s_.timeline.frameCount = std::max(1, n);
    return *this;
}

CB& CB::label(std::string name, int frame) {
    auto& labels = s_.timeline.labels;
    labels.push_back({std::move(name), frame});
    // A stable sort keeps labels on the same frame in the order they were added.
    std::stable_sort(labels.begin(), labels.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    return *this;
}

CB& CB::bind(std::string className) {
    s_.timeline.className = std::move(className);
    return *this;
}

CB& CB::place(int depth, std::string symbol, std::string instanceName, int first, int last) {
    Placement p;
    p.depth = depth;
    p.symbol = std::move(symbol);
    p.instanceName = std::move(instanceName);
    p.firstFrame = first;
    // A last frame before the first gives a span of one frame.
    p.lastFrame = std::max(first, last);
    Keyframe k;
    k.frame = first;
    // The default keyframe at the first frame keeps the list from being empty; key() on that same
    // frame replaces it.
    p.keyframes.push_back(k);
    s_.timeline.placements.push_back(std::move(p));
    return *this;
}

CB& CB::key(int frame, double x, double y, double scaleX, double scaleY, double rotation, double alpha) {
    // Works on the placement added last, so place() must come before this; the same holds for
    // tween(), touch() and maskedBy().
    auto& p = s_.timeline.placements.back();
    Keyframe k{frame, x, y, scaleX, scaleY, rotation, alpha, false, Ease::linear()};
    auto it = std::find_if(p.keyframes.begin(), p.keyframes.end(), [&](auto& e) { return e.frame == frame; });
    // The new keyframe has tween off, so setting a frame again also drops its tween; call tween()
    // after key().
    if (it != p.keyframes.end()) *it = k;
    else p.keyframes.push_back(k);
    std::sort(p.keyframes.begin(), p.keyframes.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    return *this;
}

CB& CB::tween(Ease ease) {
    auto& p = s_.timeline.placements.back();
    // The latest keyframe added is the one with the highest frame so far.
    p.keyframes.back().tween = true;
    p.keyframes.back().ease = ease;
    return *this;
}

CB& CB::touch(bool enabled, std::optional<bool> children) {
    auto& p = s_.timeline.placements.back();
    p.touchEnabled = enabled;
    // Left out, this stays unset rather than false.
    p.touchChildren = children;
    return *this;
}

CB& CB::maskedBy(std::string instanceName) {
    s_.timeline.placements.back().maskedBy = std::move(instanceName);
    return *this;
}

CB& CB::sound(std::string sound, int first, int last) {
    s_.timeline.sounds.push_back({std::move(sound), first, std::max(first, last)});
    return *this;
}

LibraryBuilder& LibraryBuilder::shape(std::string name, ShapeData data) {
    Symbol& s = symbols_[name];
    s = Symbol{};
    s.kind = Symbol::Kind::Shape;
    s.name = std::move(name);
    s.shape = std::make_shared<ShapeData>(std::move(data));
    return *this;
}

LibraryBuilder& LibraryBuilder::rect(std::string name, double x, double y, double w, double h, std::uint32_t rgb) {
    ShapeData d;
    ShapePath p;
    p.segments = geometry::rect(x, y, w, h);
    p.fill = Fill::solid(rgb);
    d.paths.push_back(std::move(p));
    // Goes through shape(), so a symbol already defined under this name is replaced here too.
    return shape(std::move(name), std::move(d));
}

LibraryBuilder& LibraryBuilder::bitmap(std::string name, std::shared_ptr<const PixelImage> image, std::string file) {
    Symbol& s = symbols_[name];
    s = Symbol{};
    s.kind = Symbol::Kind::Bitmap;
    s.name = std::move(name);
    s.bitmap.image = std::move(image);
    s.bitmap.file = std::move(file);
    return *this;
}

LibraryBuilder& LibraryBuilder::text(std::string name, TextSymbol text) {
    Symbol& s = symbols_[name];
    s = Symbol{};
    s.kind = Symbol::Kind::Text;
    s.name = std::move(name);
    s.text = std::move(text);
    return *this;
}

std::shared_ptr<const Library> LibraryBuilder::build() {
    return std::make_shared<const Library>(name_, std::move(symbols_), frameRate_);
}

}  // namespace rt
