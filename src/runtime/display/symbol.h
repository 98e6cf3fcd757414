#pragma once
// The model of authored content. A Library holds named Symbols; a clip symbol has a
// timeline: frames numbered from 1, labels, placements of other symbols on depths, and
// sound spans. The content loader fills this model from files; tests build it in C++ with
// LibraryBuilder. Libraries are immutable once built and shared by every instance made
// from them.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/ease.h"
#include "runtime/display/pixel_image.h"
#include "runtime/display/shape.h"
#include "runtime/display/text_box.h"

namespace rt {

class Clip;
class DisplayObject;
class Library;
struct Symbol;

struct FrameLabel {
    std::string name;
    int frame;
    bool operator==(const FrameLabel&) const = default;
};

// The transform of a placed child at a keyframe. A keyframe with `tween` set moves to the
// next keyframe of the same placement, every value along `ease` (linear unless the content
// says otherwise); without it the values hold until then.
struct Keyframe {
    int frame = 1;
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
    bool tween = false;
    Ease ease;
};

// One unbroken placement: one instance of `symbol` on `depth` from firstFrame to lastFrame.
// The instance keeps its identity for as long as the parent stays within the span; two
// placements are always two instances, even with the same symbol and depth.
struct Placement {
    int depth = 1;
    std::string symbol;
    std::string instanceName;
    int firstFrame = 1;
    int lastFrame = 1;
    std::vector<Keyframe> keyframes;  // sorted by frame; the first is at firstFrame
    // Opt-in flags set on the instance when it is made.
    std::optional<bool> touchEnabled, touchChildren, visible;
    std::string maskedBy;  // instance name of a sibling that masks this one

    // The transform at a frame within the span.
    Keyframe at(int frame) const;
};

struct SoundSpan {
    std::string sound;
    int firstFrame = 1;
    int lastFrame = 1;
};

struct ClipTimeline {
    int frameCount = 1;
    std::vector<FrameLabel> labels;  // sorted by frame
    std::vector<Placement> placements;
    std::vector<SoundSpan> sounds;
    std::string className;  // C++ class bound to the symbol, or empty
};

struct BitmapSymbol {
    std::string file;  // relative to the library's folder
    std::shared_ptr<const PixelImage> image;
    bool smoothing = true;
};

struct TextSymbol {
    double width = 100, height = 20;
    TextFormat format;
    TextKind kind = TextKind::Dynamic;
    bool multiline = false, wordWrap = false, selectable = false, html = false;
    AutoSize autoSize = AutoSize::None;
    std::string text;
};

struct Symbol {
    enum class Kind { Clip, Shape, Bitmap, Text } kind = Kind::Clip;
    std::string name;
    ClipTimeline timeline;                   // Kind::Clip
    std::shared_ptr<const ShapeData> shape;  // Kind::Shape
    BitmapSymbol bitmap;                     // Kind::Bitmap
    TextSymbol text;                         // Kind::Text
    // Where the symbol was defined, for messages: "file:line".
    std::string origin;
};

// What a Clip is made from. Bound C++ classes take it in their constructor and pass it on.
struct ClipInit {
    std::shared_ptr<const Library> library;
    const Symbol* symbol = nullptr;  // null: an empty clip of one frame
};

// C++ classes bound to clip symbols by name.
class ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<Clip>(const ClipInit&)>;
    static ClassRegistry& global();

    void add(std::string className, Factory factory);
    template <class T>
    void add(std::string className) {
        add(std::move(className), [](const ClipInit& init) { return std::make_shared<T>(init); });
    }
    const Factory* find(const std::string& className) const;
    bool has(const std::string& className) const { return find(className) != nullptr; }

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

class Library : public std::enable_shared_from_this<Library> {
public:
    Library(std::string name, std::map<std::string, Symbol, std::less<>> symbols, double frameRate = 24);

    const std::string& name() const { return name_; }
    double frameRate() const { return frameRate_; }
    const Symbol* find(std::string_view symbolName) const;
    bool has(std::string_view symbolName) const { return find(symbolName) != nullptr; }
    std::vector<std::string> symbolNames() const;

    // Makes an instance of a symbol: a Clip (or its bound class), a Shape, a Bitmap or a
    // TextBox. A clip comes with its frame 1 built; its children's frame 1 scripts and then
    // its own run when it is added to a container (or by runPendingScripts()). Unknown names
    // give null and a log line.
    std::shared_ptr<DisplayObject> make(std::string_view symbolName) const;
    std::shared_ptr<Clip> makeClip(std::string_view symbolName) const;

private:
    std::string name_;
    std::map<std::string, Symbol, std::less<>> symbols_;
    double frameRate_;
};

// Builds libraries in code (tests, small generated content).
class LibraryBuilder {
public:
    class ClipBuilder {
    public:
        ClipBuilder& frames(int n);
        ClipBuilder& label(std::string name, int frame);
        ClipBuilder& bind(std::string className);
        // Starts a placement; key()/tween() then add keyframes to it.
        ClipBuilder& place(int depth, std::string symbol, std::string instanceName, int first, int last);
        ClipBuilder& key(int frame, double x, double y, double scaleX = 1, double scaleY = 1, double rotation = 0,
                         double alpha = 1);
        // Makes the latest keyframe tween to the next.
        ClipBuilder& tween(Ease ease = Ease::linear());
        ClipBuilder& touch(bool enabled, std::optional<bool> children = std::nullopt);
        ClipBuilder& maskedBy(std::string instanceName);
        ClipBuilder& sound(std::string sound, int first, int last);

    private:
        friend class LibraryBuilder;
        explicit ClipBuilder(Symbol& s) : s_(s) {}
        Symbol& s_;
    };

    explicit LibraryBuilder(std::string name = "test", double frameRate = 24)
        : name_(std::move(name)), frameRate_(frameRate) {}
    ClipBuilder clip(std::string name);
    LibraryBuilder& shape(std::string name, ShapeData data);
    // A filled rectangle shape symbol, the most common test fixture.
    LibraryBuilder& rect(std::string name, double x, double y, double w, double h, std::uint32_t rgb = 0x808080);
    LibraryBuilder& bitmap(std::string name, std::shared_ptr<const PixelImage> image, std::string file = {});
    LibraryBuilder& text(std::string name, TextSymbol text);
    std::shared_ptr<const Library> build();

private:
    std::string name_;
    double frameRate_;
    std::map<std::string, Symbol, std::less<>> symbols_;
};

}  // namespace rt
