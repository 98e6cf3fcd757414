/*
 * Reads library text statement by statement and builds a ParsedLibrary of symbols with the lines
 * they start on. Blocks do not nest: a header resets a draft and opens its block, the statements
 * inside fill the draft, and closing the block turns it into a symbol or a gradient. Mistakes go
 * to the Faults list and reading carries on, so the result is fit for use only when that list is
 * empty. Fills that name a gradient are noted as they are read and resolved after the last
 * statement, so a gradient may be defined below the shape that uses it.
 */
#include "runtime/content/library_parser.h"

#include "runtime/content/clip_draft.h"
#include "runtime/content/ease_value.h"
#include "runtime/content/path_data.h"
#include "runtime/content/relative_path.h"
#include "runtime/content/statement_args.h"
#include "runtime/content/statement_reader.h"
#include "runtime/content/values.h"

namespace rt::content {

namespace {

// These words also end a block that lacks its "end", so the list must match what topLevel handles:
// a word missing here would be treated as a misplaced statement inside a block.
bool isTopLevel(std::string_view kw) {
    return kw == "library" || kw == "gradient" || kw == "shape" || kw == "clip" || kw == "text" || kw == "bitmap";
}

// Where a keyword that is out of place belongs, for the message.
const char* homeOf(std::string_view kw) {
    if (kw == "label" || kw == "place" || kw == "key" || kw == "sound") return "a clip";
    if (kw == "rect" || kw == "roundRect" || kw == "ellipse" || kw == "circle" || kw == "path") return "a shape";
    if (kw == "line") return "a text";
    if (kw == "stop") return "a gradient";
    // Null means the word has no home block; misplaced then tells a stray "end" from an unknown
    // word.
    return nullptr;
}

// A gradient under construction, later stored by name in gradients_. Its line serves two messages:
// too few stops, and a second gradient with the same name.
struct GradientDraft {
    std::string name;
    int line = 0;
    Fill fill;
    std::vector<int> stopLines;
};

// A fill that names a gradient, waiting for resolveFills. It holds the shape's name and a path
// index rather than a pointer, because the path list grows and is then moved into shapes_ before
// the reference is used.
struct FillReference {
    std::string shape;
    std::size_t path;
    std::string gradient;
    int line;
};

// Holds the state of a single read. run moves the result out, so an instance is used once. Each
// draft field belongs to the block kind that is open, and that kind's header must reset it before
// statements add to it.
class Parser {
public:
    Parser(std::string_view text, std::string_view defaultName, Faults& faults) : faults_(faults), reader_(text) {
        out_.name = std::string(defaultName);
    }

    ParsedLibrary run() {
        Statement s;
        std::string fault;
        while (reader_.next(s, fault)) {
            if (!fault.empty()) {
                // A statement the reader could not make out is dropped but the open block stays
                // open, so the lines after it are still read in the right place.
                faults_.add(s.line, blockSymbol(), 0, fault);
                continue;
            }
            statement(s);
        }
        // The text ran out inside a block. The fault points at the line that opened it, and the
        // block is still closed so that its content takes part in resolveFills. A gradient's name
        // goes into the message because blockSymbol is empty for gradients.
        if (block_ != Block::None) {
            faults_.add(blockLine_, blockSymbol(), 0,
                        std::string(block_ == Block::Gradient ? "gradient " + quoted(blockName_) + " " : "") +
                            "has no \"end\"");
            closeBlock();
        }
        resolveFills();
        return std::move(out_);
    }

private:
    enum class Block { None, Clip, Shape, Text, Gradient };

    // The symbol that faults of the current block name (gradients are not symbols).
    std::string_view blockSymbol() const {
        return block_ == Block::None || block_ == Block::Gradient ? std::string_view() : std::string_view(blockName_);
    }

    // Routes a statement by the open block. Outside a block it goes to topLevel; inside one, "end"
    // closes it, a top-level word is taken as a sign of a forgotten "end", and the rest goes to
    // the handler of that block.
    void statement(const Statement& s) {
        // A statement must have at least one token, since front() on an empty list is undefined.
        const Token& kw = s.tokens.front();
        if (kw.keyed || kw.quoted) {
            faults_.add(s.line, blockSymbol(), 0, "a statement starts with a word such as clip, place or rect");
            return;
        }
        if (block_ == Block::None) {
            topLevel(s);
            return;
        }
        if (kw.value == "end") {
            StatementArgs a(s, 0, faults_, blockSymbol());
            a.finish();
            closeBlock();
            return;
        }
        // Recovers from a forgotten "end". With "clip a" followed directly by "shape b", the fault
        // lands on the line of b, a is closed as if it had ended there, and b is read normally
        // instead of giving a fault for each of its lines.
        if (isTopLevel(kw.value)) {
            faults_.add(s.line, blockSymbol(), 0,
                        quoted(kw.value) + " inside " +
                            (block_ == Block::Gradient ? "gradient " + quoted(blockName_) : "it") +
                            ": its \"end\" (opened on line " + std::to_string(blockLine_) + ") is missing");
            closeBlock();
            topLevel(s);
            return;
        }
        switch (block_) {
            case Block::Clip:
                clipStatement(s);
                break;
            case Block::Shape:
                shapeStatement(s);
                break;
            case Block::Text:
                textStatement(s);
                break;
            case Block::Gradient:
                gradientStatement(s);
                break;
            case Block::None:
                break;
        }
    }

    void misplaced(const Statement& s, std::string_view here) {
        const std::string& kw = s.tokens.front().value;
        if (const char* home = homeOf(kw))
            faults_.add(s.line, blockSymbol(), 0,
                        quoted(kw) + " belongs inside " + home + ", not " + std::string(here));
        else if (kw == "end") faults_.add(s.line, "\"end\" without a clip, shape, text or gradient to close");
        else faults_.add(s.line, blockSymbol(), 0, "unknown statement " + quoted(kw));
    }

    // Starts a symbol; false (after a fault) when the name is taken or invalid, in which case
    // the block is still read, to keep its lines from being misread, but not kept.
    bool claim(const std::string& name, int line) {
        // This looks the name up but does not record it; keep does that when the block closes.
        // Since one block is open at a time, no other symbol can take the name in between.
        auto it = out_.lines.find(name);
        if (it != out_.lines.end()) {
            faults_.add(line, name, 0, "is already defined on line " + std::to_string(it->second));
            return false;
        }
        return true;
    }

    std::string origin(int line) const { return faults_.file() + ":" + std::to_string(line); }

    // Fills lines and symbols together, so a kept symbol can be relied on to have a line. Call it
    // after claim has accepted the name, or it replaces the earlier symbol.
    void keep(Symbol symbol, int line) {
        symbol.origin = origin(line);
        out_.lines[symbol.name] = line;
        std::string name = symbol.name;
        out_.symbols[name] = std::move(symbol);
    }

    // The previous block must be closed first, because its name, line and keep flag are
    // overwritten here. With keep false the block is read for its faults and its result dropped at
    // the end.
    void open(Block b, std::string name, int line, bool keep) {
        block_ = b;
        blockName_ = std::move(name);
        blockLine_ = line;
        blockKept_ = keep;
    }

    // Top level -----------------------------------------------------------------------------

    void topLevel(const Statement& s) {
        const std::string& kw = s.tokens.front().value;
        if (kw == "library") return libraryStatement(s);
        // Set before the word is looked at, so even an unknown statement counts as coming ahead of
        // a later library statement.
        sawOther_ = true;
        if (kw == "bitmap") return bitmapStatement(s);
        if (kw == "clip") return clipHeader(s);
        if (kw == "shape") return shapeHeader(s);
        if (kw == "text") return textHeader(s);
        if (kw == "gradient") return gradientHeader(s);
        misplaced(s, "at the top of the file");
    }

    void libraryStatement(const Statement& s) {
        StatementArgs a(s, 1, faults_, {});
        auto name = a.posName(0, "a name");
        auto rate = a.number("frameRate");
        a.finish();
        // A second library statement changes nothing: the name and rate of the first one stand.
        if (sawLibrary_) {
            a.fault("there is already a library statement");
            return;
        }
        // A late library statement is a fault, but its values are still read, so a bad frameRate
        // in it is reported as well.
        if (sawOther_) a.fault("library must be the first statement of the file");
        sawLibrary_ = true;
        if (name) out_.name = *name;
        if (rate) {
            // 240 is accepted and 0 is not; without a frameRate the default of ParsedLibrary
            // stays.
            if (*rate <= 0 || *rate > 240) a.fault("frameRate must be above 0 and at most 240");
            else out_.frameRate = *rate;
        }
    }

    void bitmapStatement(const Statement& s) {
        StatementArgs a(s, 1, faults_, {});
        auto name = a.posName(0, "a name");
        // Set before the attributes are read, so that faults found in them can name the bitmap.
        if (name) a.setSymbol(*name);
        auto file = a.text("file");
        auto smoothing = a.boolean("smoothing");
        a.finish();
        if (!name) return;
        if (!claim(*name, s.line)) return;
        Symbol sym;
        sym.kind = Symbol::Kind::Bitmap;
        sym.name = *name;
        // After a missing or refused path the symbol is still kept, with an empty file. Placements
        // that name it then find a symbol, and the one real mistake is not followed by others.
        if (!file) {
            faults_.add(s.line, *name, 0, "a bitmap needs file=\"...\"");
        } else if (auto bad = checkRelativePath(*file); !bad.empty()) {
            faults_.add(s.line, *name, 0, bad);
        } else {
            sym.bitmap.file = *file;
        }
        if (smoothing) sym.bitmap.smoothing = *smoothing;
        keep(std::move(sym), s.line);
    }

    // Clips ---------------------------------------------------------------------------------

    void clipHeader(const Statement& s) {
        StatementArgs a(s, 1, faults_, {});
        auto name = a.posName(0, "a name");
        // A clip without a readable name gets an empty one; its block is opened all the same, so
        // its statements are not taken for top-level ones.
        std::string n = name ? *name : std::string();
        a.setSymbol(n);
        auto frames = a.whole("frames");
        auto cls = a.name("class");
        a.finish();
        clip_ = ClipDraft{};
        clip_.name = n;
        clip_.line = s.line;
        if (frames) {
            // A refused count leaves clip_.frames unset, as if it had not been given.
            if (*frames < 1) a.fault("frames must be 1 or more, not " + std::to_string(*frames));
            else clip_.frames = frames;
        }
        if (cls) clip_.className = *cls;
        // claim runs only when there is a name, so an unnamed clip gets no second fault about it.
        open(Block::Clip, n, s.line, name && claim(n, s.line));
    }

    // Reads the properties shared by place and key statements. Attributes that are absent stay
    // unset in the draft, which keeps "not given" apart from zero. Frame and line are left to the
    // caller.
    void readKey(StatementArgs& a, KeyDraft& k) {
        k.x = a.number("x");
        k.y = a.number("y");
        auto scale = a.number("scale");
        k.scaleX = a.number("scaleX");
        k.scaleY = a.number("scaleY");
        // scale is shorthand for both axes: scale=2 gives scaleX and scaleY of 2. Given beside
        // either of them it is a fault, and scale wins in the draft.
        if (scale) {
            if (k.scaleX || k.scaleY) a.fault("give either scale or scaleX/scaleY");
            k.scaleX = k.scaleY = scale;
        }
        k.rotation = a.number("rotation");
        k.alpha = a.number("alpha");
        if (k.alpha && (*k.alpha < 0 || *k.alpha > 1)) {
            a.fault("alpha must be from 0 to 1");
            k.alpha.reset();
        }
        // Must be read before ease, which is refused on a key that does not tween.
        k.tween = a.flag("tween");
        if (const Token* t = a.attr("ease")) {
            std::string why;
            if (!k.tween) a.fault("ease: only a keyframe that tweens has an ease (add tween)");
            else if (auto e = parseEase(t->value, why)) k.ease = *e;
            else a.fault("ease: " + quoted(t->value) + " " + why);
        }
    }

    void clipStatement(const Statement& s) {
        const std::string& kw = s.tokens.front().value;
        if (kw == "label") {
            StatementArgs a(s, 2, faults_, clip_.name);
            auto name = a.posName(0, "a label name");
            auto frame = a.posWhole(1, "a frame");
            a.finish();
            if (!name || !frame) return;
            if (*frame < 1) {
                a.fault("label " + quoted(*name) + ": frames are numbered from 1");
                return;
            }
            // Just the lower bound has been checked here; a label's frame is not compared with the
            // clip's length at this point.
            clip_.labels.push_back({{*name, *frame}, s.line});
        } else if (kw == "place") {
            StatementArgs a(s, 1, faults_, clip_.name);
            PlacementDraft p;
            p.line = s.line;
            auto symbol = a.posName(0, "the name of the symbol it places");
            auto range = a.frameRange("frames");
            KeyDraft first;
            first.line = s.line;
            if (range) {
                // The frame handed to faults is held at 1 or more, even when the range itself
                // starts at 0 or below.
                a.setFrame(std::max(1, range->first));
                if (range->first < 1) a.fault("frames are numbered from 1");
                else if (range->second < range->first)
                    a.fault("frames " + std::to_string(range->first) + "-" + std::to_string(range->second) +
                            " run backwards");
                else {
                    p.placement.firstFrame = range->first;
                    p.placement.lastFrame = range->second;
                }
            } else {
                // Without a range the placement is only marked; firstFrame and lastFrame keep
                // their defaults here, since the clip header need not state a length.
                p.wholeClip = true;
            }
            if (auto n = a.name("name")) p.placement.instanceName = *n;
            if (auto d = a.whole("depth")) {
                if (*d < 1) a.fault("depth must be 1 or more");
                else p.placement.depth = *d;
            } else {
                // Goes above the highest depth so far. After depth=5 the next placement without a
                // depth gets 6; a following depth=2 leaves the maximum at 6, so the next one
                // without a depth gets 7.
                p.placement.depth = clip_.maxDepth + 1;
            }
            clip_.maxDepth = std::max(clip_.maxDepth, p.placement.depth);
            readKey(a, first);
            if (auto v = a.boolean("touch")) p.placement.touchEnabled = *v;
            if (auto v = a.boolean("touchChildren")) p.placement.touchChildren = *v;
            if (auto v = a.boolean("visible")) p.placement.visible = *v;
            if (auto m = a.name("maskedBy")) p.placement.maskedBy = *m;
            a.finish();
            if (symbol) p.placement.symbol = *symbol;
            // A placement that could not be read keeps its key lines from being misread, then goes.
            p.broken = !symbol;
            // The place line doubles as the first key of its placement, at its first frame, so
            // keys is not empty when key statements append to it. Read firstFrame only after the
            // range has been handled.
            first.frame = p.placement.firstFrame;
            p.keys.push_back(first);
            clip_.placements.push_back(std::move(p));
        } else if (kw == "key") {
            StatementArgs a(s, 1, faults_, clip_.name);
            KeyDraft k;
            k.line = s.line;
            auto frame = a.posWhole(0, "a frame");
            if (frame) a.setFrame(*frame);
            readKey(a, k);
            a.finish();
            // Checked after the arguments are read, so that mistakes in them are reported too.
            if (clip_.placements.empty()) {
                a.fault("key must follow the place statement it belongs to");
                return;
            }
            if (!frame) return;
            if (*frame < 1) {
                a.fault("frames are numbered from 1");
                return;
            }
            k.frame = *frame;
            // A key belongs to the latest place statement, even a broken one. Keys are appended as
            // written; their order and range are not checked here.
            clip_.placements.back().keys.push_back(k);
        } else if (kw == "sound") {
            StatementArgs a(s, 1, faults_, clip_.name);
            auto name = a.posName(0, "a sound name");
            auto range = a.frameRange("frames");
            a.finish();
            if (!name) return;
            // Starts at frames 1 to 1, with the last member true when no range was given. A sound
            // with a bad range returns below and is not added.
            ClipDraft::SoundDraft d{{*name, 1, 1}, s.line, !range};
            if (range) {
                a.setFrame(std::max(1, range->first));
                if (range->first < 1) return a.fault("frames are numbered from 1");
                if (range->second < range->first)
                    return a.fault("frames " + std::to_string(range->first) + "-" + std::to_string(range->second) +
                                   " run backwards");
                d.span.firstFrame = range->first;
                d.span.lastFrame = range->second;
            }
            clip_.sounds.push_back(std::move(d));
        } else {
            misplaced(s, "in a clip");
        }
    }

    // Shapes --------------------------------------------------------------------------------

    void shapeHeader(const Statement& s) {
        StatementArgs a(s, 1, faults_, {});
        auto name = a.posName(0, "a name");
        a.finish();
        std::string n = name ? *name : std::string();
        shape_ = ShapeData{};
        open(Block::Shape, n, s.line, name && claim(n, s.line));
    }

    // Reads fill and stroke into a path. It must run before that path is added to shape_.paths,
    // because a gradient reference takes the current size of the list as the path's index.
    void readStyle(StatementArgs& a, ShapePath& path) {
        if (const Token* f = a.attr("fill")) {
            if (f->value == "none") {
                path.fill = Fill::none();
            } else if (!f->value.empty() && f->value.front() == '#') {
                if (auto c = parseColor(f->value)) path.fill = Fill::solid(c->rgb, c->alpha);
                else a.fault("fill: " + quoted(f->value) + " is not a colour (#rrggbb or #rrggbbaa)");
            } else if (isName(f->value)) {
                // The third path of a shape sees a size of 2 here, which is the index it gets once
                // added.
                fills_.push_back({blockName_, shape_.paths.size(), f->value, a.line()});
                // Any kind but None would do: it keeps the "draws nothing" check in shapeStatement
                // from rejecting a path whose gradient is still to come.
                path.fill.kind = Fill::Kind::Solid;  // until the gradient is found
            } else {
                a.fault("fill: " + quoted(f->value) + " is neither a colour nor a gradient's name");
            }
        }
        auto stroke = a.color("stroke");
        auto width = a.number("strokeWidth");
        // A stroke colour alone gives a width of 1; strokeWidth replaces that, and without a
        // colour it is a fault.
        if (stroke) {
            path.stroke.color = *stroke;
            path.stroke.width = 1;
        }
        if (width) {
            if (*width < 0) a.fault("strokeWidth must not be negative");
            else if (!stroke) a.fault("strokeWidth needs a stroke colour (stroke=#rrggbb)");
            else path.stroke.width = *width;
        }
        // The position in the list is cast straight to the enum, so these words must stay in the
        // order of the enum's values. The same holds for cap here and for align, kind and autoSize
        // in textHeader.
        if (auto j = a.choice("join", {"round", "miter", "bevel"})) path.stroke.join = static_cast<Stroke::Join>(*j);
        if (auto c = a.choice("cap", {"round", "butt", "square"})) path.stroke.cap = static_cast<Stroke::Cap>(*c);
        path.evenOdd = a.flag("evenOdd");
    }

    void shapeStatement(const Statement& s) {
        const std::string& kw = s.tokens.front().value;
        ShapePath path;
        // The number of positional arguments: 4 for rect and ellipse, 5 for roundRect, 3 for
        // circle, 1 for path. It also bounds the loop over v below, so it must not pass 5.
        std::size_t count = kw == "rect" || kw == "ellipse" ? 4 : kw == "roundRect" ? 5 : kw == "circle" ? 3 : 1;
        if (kw != "rect" && kw != "roundRect" && kw != "ellipse" && kw != "circle" && kw != "path")
            return misplaced(s, "in a shape");
        StatementArgs a(s, count, faults_, blockName_);
        if (kw == "path") {
            if (const Token* d = a.pos(0, "path data (\"M 0 0 L 10 0 ...\")")) {
                std::string bad = parsePathData(d->value, path.segments);
                if (!bad.empty()) a.fault("path data: " + bad);
            }
        } else {
            static const char* names[] = {"x", "y", "width", "height", "radius"};
            static const char* ellipseNames[] = {"centre x", "centre y", "radius x", "radius y"};
            static const char* circleNames[] = {"centre x", "centre y", "radius"};
            double v[5] = {0, 0, 0, 0, 0};
            bool ok = true;
            for (std::size_t i = 0; i < count; ++i) {
                const char* what = kw == "ellipse" ? ellipseNames[i] : kw == "circle" ? circleNames[i] : names[i];
                auto n = a.posNumber(i, std::string("its ") + what);
                if (!n) {
                    // Stops at the first number that cannot be read, so one gap does not produce a
                    // fault for each number after it.
                    ok = false;
                    break;
                }
                v[i] = *n;
            }
            if (ok) {
                bool negative = false;
                // The first two numbers are a position and may be negative; from index 2 on they
                // are sizes or radii. A circle has one radius, used below for both axes of an
                // ellipse.
                for (std::size_t i = 2; i < count; ++i) negative = negative || v[i] < 0;
                if (negative) a.fault(kw + ": sizes and radii must not be negative");
                else if (kw == "rect") path.segments = geometry::rect(v[0], v[1], v[2], v[3]);
                else if (kw == "roundRect") path.segments = geometry::roundRect(v[0], v[1], v[2], v[3], v[4]);
                else if (kw == "ellipse") path.segments = geometry::ellipse(v[0], v[1], v[2], v[3]);
                else path.segments = geometry::ellipse(v[0], v[1], v[2], v[2]);
            }
        }
        // Remembered so that a rejected path can take back its gradient reference. Say path 1
        // names a gradient and fails: the next good path becomes index 1, and the leftover
        // reference would give it that gradient.
        std::size_t fillsBefore = fills_.size();
        readStyle(a, path);
        a.finish();
        // Skipped when the statement already has a fault, since a bad fill or stroke would
        // otherwise also be reported as drawing nothing. A stroke of width 0 without a fill does
        // count as drawing nothing.
        if (path.fill.kind == Fill::Kind::None && path.stroke.width <= 0 && !a.failed())
            a.fault(kw + " draws nothing: give it a fill or a stroke");
        if (a.failed()) {
            fills_.resize(fillsBefore);
            return;
        }
        shape_.paths.push_back(std::move(path));
    }

    // Texts ---------------------------------------------------------------------------------

    void textHeader(const Statement& s) {
        StatementArgs a(s, 1, faults_, {});
        auto name = a.posName(0, "a name");
        std::string n = name ? *name : std::string();
        a.setSymbol(n);
        text_ = TextSymbol{};
        // The lines are gathered apart from text_ and joined when the block closes, so both must
        // be reset for each text.
        textLines_.clear();
        TextSymbol& t = text_;
        // Reads a number into a field, leaving the default when it is absent or refused. Width and
        // height may be 0, the font size may not.
        auto positive = [&](std::string_view key, double& into, bool zeroAllowed) {
            if (auto v = a.number(key)) {
                if (*v < 0 || (!zeroAllowed && *v == 0))
                    a.fault(std::string(key) + (zeroAllowed ? " must not be negative" : " must be above 0"));
                else into = *v;
            }
        };
        positive("width", t.width, true);
        positive("height", t.height, true);
        if (auto f = a.text("font")) {
            if (f->empty()) a.fault("font must name a font");
            else t.format.font = *f;
        }
        positive("size", t.format.size, false);
        if (auto c = a.color("color")) t.format.color = *c;
        t.format.bold = a.flag("bold");
        t.format.italic = a.flag("italic");
        if (auto al = a.choice("align", {"left", "center", "right", "justify"}))
            t.format.align = static_cast<TextAlign>(*al);
        if (auto l = a.number("leading")) t.format.leading = *l;
        if (auto k = a.choice("kind", {"static", "dynamic", "input"})) t.kind = static_cast<TextKind>(*k);
        t.multiline = a.flag("multiline");
        t.wordWrap = a.flag("wordWrap");
        t.selectable = a.flag("selectable");
        t.html = a.flag("html");
        if (auto as = a.choice("autoSize", {"none", "left", "center", "right"}))
            t.autoSize = static_cast<AutoSize>(*as);
        a.finish();
        open(Block::Text, n, s.line, name && claim(n, s.line));
    }

    void textStatement(const Statement& s) {
        if (s.tokens.front().value != "line") return misplaced(s, "in a text");
        StatementArgs a(s, 1, faults_, blockName_);
        const Token* t = a.pos(0, "its text in quotes");
        a.finish();
        // The line is kept as given, including an empty one, which becomes an empty line in plain
        // text.
        if (t) textLines_.push_back(t->value);
    }

    // Gradients -----------------------------------------------------------------------------

    void gradientHeader(const Statement& s) {
        StatementArgs a(s, 2, faults_, {});
        auto name = a.posName(0, "a name");
        const Token* kind = a.pos(1, "a kind (linear or radial)");
        gradient_ = GradientDraft{};
        gradient_.line = s.line;
        if (name) gradient_.name = *name;
        Fill& f = gradient_.fill;
        if (kind && kind->value == "linear") {
            auto from = a.point("from"), to = a.point("to");
            if (!from || !to) a.fault("a linear gradient needs from=x,y and to=x,y");
            // Missing points are filled with default ones after the fault, so the stops that
            // follow still have a gradient to go into.
            f = Fill::linear(from.value_or(Point{}), to.value_or(Point{}), {});
        } else if (kind && kind->value == "radial") {
            auto center = a.point("center");
            auto radius = a.number("radius");
            auto focus = a.point("focus");
            if (!center || !radius) a.fault("a radial gradient needs center=x,y and radius=r");
            else if (*radius <= 0) a.fault("radius must be above 0");
            // A missing radius becomes 1 after its fault; a focus replaces what Fill::radial set
            // only when it is given.
            f = Fill::radial(center.value_or(Point{}), radius.value_or(1), {});
            if (focus) f.focus = *focus;
        } else if (kind) {
            a.fault(quoted(kind->value) + " is not a kind of gradient (linear or radial)");
        }
        a.finish();
        bool keep = name.has_value();
        // Gradients are checked among themselves and not through claim, so a gradient may share
        // its name with a symbol.
        if (name && gradients_.count(*name)) {
            a.fault("gradient " + quoted(*name) + " is already defined on line " +
                    std::to_string(gradients_[*name].line));
            keep = false;
        }
        open(Block::Gradient, name ? *name : std::string(), s.line, keep);
    }

    void gradientStatement(const Statement& s) {
        if (s.tokens.front().value != "stop") return misplaced(s, "in a gradient");
        StatementArgs a(s, 2, faults_, {});
        auto ratio = a.posNumber(0, "a position from 0 to 1");
        auto color = a.posColor(1, "a colour");
        a.finish();
        if (!ratio || !color) return;
        // A stop out of place is kept after its fault, so that the count stays true.
        auto& stops = gradient_.fill.stops;
        // Equal positions are allowed, which permits a hard edge. With stops 0, 0.5 and 0.3 the
        // third is a fault, and since it is kept, the next one is compared with 0.3.
        if (*ratio < 0 || *ratio > 1) a.fault("gradient " + quoted(blockName_) + ": stop positions go from 0 to 1");
        else if (!stops.empty() && *ratio < stops.back().ratio)
            a.fault("gradient " + quoted(blockName_) + ": stops must go in order, from 0 to 1");
        stops.push_back({*ratio, *color});
    }

    // Closing blocks ------------------------------------------------------------------------

    void closeBlock() {
        Block b = block_;
        // Cleared first, while blockName_, blockLine_ and blockKept_ stay valid until the next
        // open. From here blockSymbol is empty, so the cases below use blockName_ directly.
        block_ = Block::None;
        switch (b) {
            case Block::Clip: {
                std::vector<int> lines;
                // Runs even for a clip that will be dropped, so that faults in its content are
                // reported along with the one for its name.
                ClipTimeline timeline = finishClip(clip_, faults_, lines);
                if (!blockKept_) break;
                Symbol sym;
                sym.kind = Symbol::Kind::Clip;
                sym.name = blockName_;
                sym.timeline = std::move(timeline);
                out_.placementLines[blockName_] = std::move(lines);
                keep(std::move(sym), blockLine_);
                break;
            }
            case Block::Shape: {
                if (!blockKept_) {
                    std::erase_if(fills_, [&](auto& f) { return f.shape == blockName_; });
                    break;
                }
                Symbol sym;
                sym.kind = Symbol::Kind::Shape;
                sym.name = blockName_;
                // The paths wait in shapes_ under the symbol's name, and the symbol itself has no
                // shape until resolveFills hands it over.
                shapes_[blockName_] = std::move(shape_);
                keep(std::move(sym), blockLine_);
                break;
            }
            case Block::Text: {
                if (!blockKept_) break;
                Symbol sym;
                sym.kind = Symbol::Kind::Text;
                sym.name = blockName_;
                sym.text = std::move(text_);
                // HTML ignores line breaks in its source; plain text keeps them.
                const char* joint = sym.text.html ? " " : "\n";
                // The joint goes between lines and not after the last: "a" and "b" give "a\nb" in
                // plain text and "a b" in HTML.
                for (std::size_t i = 0; i < textLines_.size(); ++i) {
                    if (i) sym.text.text += joint;
                    sym.text.text += textLines_[i];
                }
                keep(std::move(sym), blockLine_);
                break;
            }
            case Block::Gradient: {
                if (!blockKept_) break;
                // A gradient with too few stops is stored all the same, so shapes that name it do
                // not also report it as undefined.
                if (gradient_.fill.stops.size() < 2)
                    faults_.add(gradient_.line, "gradient " + quoted(gradient_.name) + " needs at least two stops");
                gradients_[gradient_.name] = std::move(gradient_);
                break;
            }
            case Block::None:
                break;
        }
    }

    // Gives each noted path its gradient, then moves the shapes into their symbols. An unknown
    // gradient is reported at the line of the path that names it.
    void resolveFills() {
        for (auto& ref : fills_) {
            auto g = gradients_.find(ref.gradient);
            if (g == gradients_.end()) {
                faults_.add(ref.line, ref.shape, 0, "fill: no gradient named " + quoted(ref.gradient));
                continue;
            }
            auto s = shapes_.find(ref.shape);
            // Copies the fill, so several paths can use one gradient. The checks skip a reference
            // whose shape or path was not kept.
            if (s != shapes_.end() && ref.path < s->second.paths.size())
                s->second.paths[ref.path].fill = g->second.fill;
        }
        // Has to be the last step, as it empties the data the loop above writes to. The symbols
        // exist already, because closeBlock calls keep for each shape it stores.
        for (auto& [name, data] : shapes_) out_.symbols[name].shape = std::make_shared<ShapeData>(std::move(data));
    }

    // Owned by the caller and must outlive the parser; later checks go on adding to the same list.
    Faults& faults_;
    StatementReader reader_;
    ParsedLibrary out_;
    bool sawLibrary_ = false;
    bool sawOther_ = false;  // a statement other than library

    Block block_ = Block::None;
    std::string blockName_;
    int blockLine_ = 0;
    // False when the block's name was missing or taken: its statements are still checked, but
    // nothing is stored for it.
    bool blockKept_ = false;

    ClipDraft clip_;
    ShapeData shape_;
    TextSymbol text_;
    std::vector<std::string> textLines_;
    GradientDraft gradient_;

    std::map<std::string, GradientDraft, std::less<>> gradients_;
    std::map<std::string, ShapeData, std::less<>> shapes_;
    std::vector<FillReference> fills_;
};

}  // namespace

// Uses a fresh Parser per call, so nothing carries over between libraries. The caller must look at
// faults before using the result, which is returned even when there are some.
ParsedLibrary parseLibrary(std::string_view text, std::string_view defaultName, Faults& faults) {
    return Parser(text, defaultName, faults).run();
}

}  // namespace rt::content
