// Each construct of the content format, read into the model.

#include <gtest/gtest.h>

#include "content_fixture.h"
#include "runtime/content/path_data.h"
#include "runtime/display/clip.h"
#include "runtime/display/stage.h"

namespace rt::test {
namespace {

// Loads short library texts and compares the resulting model field by field. A text goes through
// loadOk, which reports the faults of a failed load, and symbol() then finds a definition by name;
// PathData calls the path parser directly, and LoadedClipsBehaveOnTheStage plays a loaded clip.
// symbol() records a failure for an absent name and returns a shared empty Symbol, so the test
// goes on with its other checks. What it returns otherwise belongs to the library, so the caller
// keeps lib alive while using it.
const Symbol& symbol(const std::shared_ptr<const Library>& lib, std::string_view name) {
    static const Symbol none;
    // A null library counts as a missing name, so a failed load ends in a test failure and not in
    // a null dereference.
    const Symbol* s = lib ? lib->find(name) : nullptr;
    EXPECT_NE(s, nullptr) << name;
    return s ? *s : none;
}

TEST(ContentFormat, LibraryNameAndFrameRate) {
    // Both values differ from what the loader falls back on (the file's name and 24), so ignoring
    // the statement would show.
    auto lib = loadOk("library storyA frameRate=30\nshape s\n rect 0 0 1 1 fill=#000000\nend\n");
    ASSERT_TRUE(lib);
    EXPECT_EQ(lib->name(), "storyA");
    EXPECT_DOUBLE_EQ(lib->frameRate(), 30);

    // Without the statement: the file's name and 24 frames a second.
    LibraryResult r = loadText("shape s\n rect 0 0 1 1 fill=#000000\nend\n", "books/page3.lib");
    // The name drops the folder and the extension: books/page3.lib gives page3. loadOk has no
    // parameter for the file name, hence the direct call of loadText.
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r.value()->name(), "page3");
    EXPECT_DOUBLE_EQ(r.value()->frameRate(), 24);
}

TEST(ContentFormat, CommentsStringsContinuationsAndLineEndings) {
    // A byte-order mark, CRLF line ends, a comment after a statement, escapes, a statement
    // continued over two lines, and a string joined across lines.
    std::string text =
        "\xEF\xBB\xBF// heading comment\r\n"
        "text t width=50 \\\r\n"
        "     height=10 // the box\r\n"
        "  line \"say \\\"hi\\\"\\tnow // not a comment\"\r\n"
        "  line \"one \\\n"
        "two\"\r\n"
        "end\r\n";
    auto lib = loadOk(text);
    ASSERT_TRUE(lib);
    const TextSymbol& t = symbol(lib, "t").text;
    // The width stands before the continued line end and the height after it, so the two together
    // show that one statement spans both lines.
    EXPECT_DOUBLE_EQ(t.width, 50);
    EXPECT_DOUBLE_EQ(t.height, 10);
    // Each line statement adds one line of text. The // inside the quotes is kept as text, and the
    // second string joins "one " and "two" with no newline between them.
    EXPECT_EQ(t.text, "say \"hi\"\tnow // not a comment\none two");
}

TEST(ContentFormat, ShapePrimitivesAndStyles) {
    auto lib = loadOk(R"(
gradient down linear from=0,0 to=0,100
  stop 0 #ff0000
  stop 0.25 #00ff0080
  stop 1 #0000ff
end
gradient glow radial center=5,6 radius=7 focus=4,3
  stop 0 #ffffff
  stop 1 #000000
end
gradient plain radial center=1,2 radius=3
  stop 0 #ffffff
  stop 1 #000000
end
shape s
  rect 1 2 3 4 fill=#102030
  roundRect 0 0 40 20 5 fill=down stroke=#a0b0c0 strokeWidth=2.5 join=bevel cap=square
  ellipse 10 20 30 40 fill=glow evenOdd
  circle 5 5 2 stroke=#ffffff80
  rect 0 0 1 1 fill=plain
end
)");
    ASSERT_TRUE(lib);
    const Symbol& s = symbol(lib, "s");
    ASSERT_EQ(s.kind, Symbol::Kind::Shape);
    const auto& paths = s.shape->paths;
    // Paths keep the order in which the shape lists them. The count is asserted because the checks
    // below index up to paths[4].
    ASSERT_EQ(paths.size(), 5u);

    // Comparing the sizes first keeps b[i] in range. The control points are compared for every
    // kind of segment, so unused ones have to match as well.
    auto sameSegments = [](const std::vector<PathSegment>& a, const std::vector<PathSegment>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].kind != b[i].kind || !(a[i].p == b[i].p) || !(a[i].c1 == b[i].c1) || !(a[i].c2 == b[i].c2))
                return false;
        return true;
    };
    EXPECT_TRUE(sameSegments(paths[0].segments, geometry::rect(1, 2, 3, 4)));
    EXPECT_EQ(paths[0].fill, Fill::solid(0x102030));
    // Without stroke= the width is 0, unlike a path that names only a stroke colour, which gets 1.
    EXPECT_EQ(paths[0].stroke.width, 0);

    EXPECT_TRUE(sameSegments(paths[1].segments, geometry::roundRect(0, 0, 40, 20, 5)));
    // The last two digits of an eight-digit colour are its alpha: 80 is 128 of 255, about 0.5. Six
    // digits mean opaque.
    EXPECT_EQ(paths[1].fill, Fill::linear({0, 0}, {0, 100},
                                          {{0, {0xff0000, 1}}, {0.25, {0x00ff00, 128 / 255.0}}, {1, {0x0000ff, 1}}}));
    EXPECT_EQ(paths[1].stroke, (Stroke{2.5, {0xa0b0c0, 1}, Stroke::Join::Bevel, Stroke::Cap::Square}));

    EXPECT_TRUE(sameSegments(paths[2].segments, geometry::ellipse(10, 20, 30, 40)));
    // The radial helper gets only centre, radius and stops here, so the focus is set by hand
    // before the whole fills are compared.
    Fill glow = Fill::radial({5, 6}, 7, {{0, {0xffffff, 1}}, {1, {0x000000, 1}}});
    glow.focus = {4, 3};
    EXPECT_EQ(paths[2].fill, glow);
    // The bare word evenOdd turns the rule on; paths[1], written without it, shows that it is off
    // otherwise.
    EXPECT_TRUE(paths[2].evenOdd);
    EXPECT_FALSE(paths[1].evenOdd);

    // A circle is stored as an ellipse with equal radii, so radius 2 becomes 2 and 2.
    EXPECT_TRUE(sameSegments(paths[3].segments, geometry::ellipse(5, 5, 2, 2)));
    EXPECT_EQ(paths[3].fill.kind, Fill::Kind::None);
    EXPECT_EQ(paths[3].stroke.width, 1);  // a stroke colour alone is 1 wide
    EXPECT_EQ(paths[3].stroke.color, (Color{0xffffff, 128 / 255.0}));

    // A radial gradient without a focus has it at its centre.
    EXPECT_EQ(paths[4].fill.focus, (Point{1, 2}));
}

// A path text and the segments it must give. The controls matter for cubics only; the test skips
// them for the other kinds.
struct PathCase {
    const char* data;
    std::vector<PathSegment> expected;
};

TEST(ContentFormat, PathData) {
    using K = PathSegment::Kind;
    auto M = [](double x, double y) { return PathSegment{K::Move, {x, y}, {}, {}}; };
    auto L = [](double x, double y) { return PathSegment{K::Line, {x, y}, {}, {}}; };
    // Parameters follow the order of the path text, with the end point last, while PathSegment
    // takes the end point first.
    auto C = [](double x1, double y1, double x2, double y2, double x, double y) {
        return PathSegment{K::Cubic, {x, y}, {x1, y1}, {x2, y2}};
    };
    // A close carries the start point of the part it closes, so "M 1 2 L 3 4 Z" ends with (1, 2).
    auto Z = [](double x, double y) { return PathSegment{K::Close, {x, y}, {}, {}}; };
    // Lower-case commands count from the current point: after m 1 1, the pairs of l 2 0 0 2 reach
    // (3, 1) and (3, 3). S mirrors the last control through the current point: (3, 4) about (5, 6)
    // gives (7, 8). T mirrors the quadratic control: (3, 3) about (6, 0) gives (9, -3), which as a
    // cubic has the controls (8, -2) and (10, -2). After z the current point is the part's start,
    // so m 2 2 there goes to (2, 2) and not to (3, 2).
    const PathCase cases[] = {
        {"M 1 2 L 3 4 Z", {M(1, 2), L(3, 4), Z(1, 2)}},
        {"M1,2 3,4 5,6", {M(1, 2), L(3, 4), L(5, 6)}},  // pairs after M are lines
        {"m 1 1 l 2 0 0 2 h -2 v -1", {M(1, 1), L(3, 1), L(3, 3), L(1, 3), L(1, 2)}},
        {"M 0 0 H 5 V 6", {M(0, 0), L(5, 0), L(5, 6)}},
        {"M0-1.5e1L.5.5", {M(0, -15), L(0.5, 0.5)}},  // numbers run together
        {"M 0 0 C 1 2 3 4 5 6 S 9 10 11 12", {M(0, 0), C(1, 2, 3, 4, 5, 6), C(7, 8, 9, 10, 11, 12)}},
        {"M 0 0 c 1 1 2 2 3 3", {M(0, 0), C(1, 1, 2, 2, 3, 3)}},
        // A quadratic curve is the cubic with controls two thirds of the way to its one.
        {"M 0 0 Q 3 3 6 0", {M(0, 0), C(2, 2, 4, 2, 6, 0)}},
        {"M 0 0 Q 3 3 6 0 T 12 0", {M(0, 0), C(2, 2, 4, 2, 6, 0), C(8, -2, 10, -2, 12, 0)}},
        // Drawing on after Z starts the next part at the closed part's start.
        {"M 1 1 L 2 1 Z L 1 5", {M(1, 1), L(2, 1), Z(1, 1), M(1, 1), L(1, 5)}},
        {"M 0 0 L 1 0 z m 2 2 l 1 0", {M(0, 0), L(1, 0), Z(0, 0), M(2, 2), L(3, 2)}},
    };
    for (const auto& c : cases) {
        std::vector<PathSegment> got;
        // An empty string means success; the segments come back through the second argument, which
        // is a new vector for each case.
        std::string error = content::parsePathData(c.data, got);
        EXPECT_EQ(error, "") << c.data;
        // Stops here on a different count, since the loop below indexes both lists by the same i.
        ASSERT_EQ(got.size(), c.expected.size()) << c.data;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, c.expected[i].kind) << c.data << " #" << i;
            // The tolerance is needed because two thirds has no exact double, so the controls made
            // from a quadratic curve may be off in the last digits.
            EXPECT_NEAR(got[i].p.x, c.expected[i].p.x, 1e-9) << c.data << " #" << i;
            EXPECT_NEAR(got[i].p.y, c.expected[i].p.y, 1e-9) << c.data << " #" << i;
            if (got[i].kind != K::Cubic) continue;
            EXPECT_NEAR(got[i].c1.x, c.expected[i].c1.x, 1e-9) << c.data << " #" << i;
            EXPECT_NEAR(got[i].c1.y, c.expected[i].c1.y, 1e-9) << c.data << " #" << i;
            EXPECT_NEAR(got[i].c2.x, c.expected[i].c2.x, 1e-9) << c.data << " #" << i;
            EXPECT_NEAR(got[i].c2.y, c.expected[i].c2.y, 1e-9) << c.data << " #" << i;
        }
    }
}

TEST(ContentFormat, BitmapFromAFileBesideTheLibrary) {
    // loadText points the loader at the sample's folder, where flower.png lies. The file name
    // works with quotes and without.
    auto lib = loadOk("bitmap flower file=\"flower.png\" smoothing=off\nbitmap same file=flower.png\n");
    ASSERT_TRUE(lib);
    const BitmapSymbol& b = symbol(lib, "flower").bitmap;
    EXPECT_EQ(b.file, "flower.png");
    EXPECT_FALSE(b.smoothing);
    ASSERT_TRUE(b.image);
    EXPECT_EQ(b.image->width, 40);
    EXPECT_EQ(b.image->height, 40);
    EXPECT_TRUE(symbol(lib, "same").bitmap.smoothing);
    EXPECT_EQ(symbol(lib, "same").bitmap.image, b.image);  // one file, decoded once
}

TEST(ContentFormat, TextBoxes) {
    auto lib = loadOk(R"(
text full width=200 height=50 font="Quicksand" size=22 color=#7a649680 bold italic align=justify leading=3 kind=input multiline wordWrap selectable autoSize=right
  line "first"
  line "second"
end
text page kind=static html autoSize=center align=center
  line "<p>Hello <a href=\"event:x\">you</a></p>"
  line "<p>again</p>"
end
text plain
end
)");
    ASSERT_TRUE(lib);
    const TextSymbol& t = symbol(lib, "full").text;
    EXPECT_DOUBLE_EQ(t.width, 200);
    EXPECT_DOUBLE_EQ(t.height, 50);
    EXPECT_EQ(t.format.font, "Quicksand");
    EXPECT_DOUBLE_EQ(t.format.size, 22);
    EXPECT_EQ(t.format.color, (Color{0x7a6496, 128 / 255.0}));
    EXPECT_TRUE(t.format.bold);
    EXPECT_TRUE(t.format.italic);
    EXPECT_EQ(t.format.align, TextAlign::Justify);
    EXPECT_DOUBLE_EQ(t.format.leading, 3);
    EXPECT_EQ(t.kind, TextKind::Input);
    // Bare words such as multiline switch their flag on; html is left out here and stays off.
    EXPECT_TRUE(t.multiline && t.wordWrap && t.selectable);
    EXPECT_FALSE(t.html);
    EXPECT_EQ(t.autoSize, AutoSize::Right);
    EXPECT_EQ(t.text, "first\nsecond");

    const TextSymbol& h = symbol(lib, "page").text;
    EXPECT_EQ(h.kind, TextKind::Static);
    EXPECT_TRUE(h.html);
    EXPECT_EQ(h.autoSize, AutoSize::Center);
    EXPECT_EQ(h.format.align, TextAlign::Center);
    // The lines of an html text are joined by a space, not by the newline a plain text gets.
    EXPECT_EQ(h.text, "<p>Hello <a href=\"event:x\">you</a></p> <p>again</p>");

    // The model's defaults where the text says nothing.
    const TextSymbol& p = symbol(lib, "plain").text;
    // Comparing with a fresh TextSymbol instead of written-out numbers keeps this test valid when
    // the model's defaults change.
    TextSymbol defaults;
    EXPECT_EQ(p.format, defaults.format);
    EXPECT_EQ(p.kind, defaults.kind);
    EXPECT_DOUBLE_EQ(p.width, defaults.width);
    EXPECT_EQ(p.text, "");
}

// Labels and keys stand out of frame order here, so the results show the sorting. The sounds hum,
// bed and s have no definition in the text, and it loads without a fault all the same. In grows
// the placement ends at frame 8, the label is on 11 and the sound ends at 14, so the clip is 14
// frames long.
const char* const clipText = R"(
shape dot
  circle 0 0 5 fill=#ff0000
end
shape box
  rect 0 0 10 10 fill=#00ff00
end
clip scene frames=30 class=sceneClass
  label late 20
  label start 1
  place dot name=ball depth=3 frames=1-10 x=10 y=20 rotation=5 tween
    key 10 x=100 alpha=0.5
    key 5 scale=2 tween
  place box name=win frames=1-10 touch=off touchChildren=yes visible=no
  place dot name=masked frames=2-10 maskedBy=win scaleX=3 scaleY=4
  place box depth=3 frames=11-30
  sound hum frames=5-12
  sound bed
end
clip grows
  place dot frames=3-8
  label end 11
  sound s frames=2-14
end
)";

TEST(ContentFormat, ClipTimelines) {
    auto lib = loadOk(clipText);
    ASSERT_TRUE(lib);
    const ClipTimeline& t = symbol(lib, "scene").timeline;
    EXPECT_EQ(t.frameCount, 30);
    EXPECT_EQ(t.className, "sceneClass");
    ASSERT_EQ(t.labels.size(), 2u);  // in frame order
    EXPECT_EQ(t.labels[0], (FrameLabel{"start", 1}));
    EXPECT_EQ(t.labels[1], (FrameLabel{"late", 20}));

    ASSERT_EQ(t.placements.size(), 4u);
    const Placement& ball = t.placements[0];
    EXPECT_EQ(ball.symbol, "dot");
    EXPECT_EQ(ball.instanceName, "ball");
    EXPECT_EQ(ball.depth, 3);
    EXPECT_EQ(ball.firstFrame, 1);
    EXPECT_EQ(ball.lastFrame, 10);
    // An empty optional records that touch= was not written, which differs from touch=off on win.
    EXPECT_FALSE(ball.touchEnabled.has_value());
    // Keyframes sorted; each takes what it leaves out from the one before.
    ASSERT_EQ(ball.keyframes.size(), 3u);
    const Keyframe& k1 = ball.keyframes[0];
    const Keyframe& k5 = ball.keyframes[1];
    const Keyframe& k10 = ball.keyframes[2];
    EXPECT_EQ(k1.frame, 1);
    // The order is x, y, scaleX, scaleY, rotation, alpha. This keyframe comes from the place
    // statement itself and sits on its first frame; scale and alpha were not written and are 1.
    EXPECT_EQ((std::vector<double>{k1.x, k1.y, k1.scaleX, k1.scaleY, k1.rotation, k1.alpha}),
              (std::vector<double>{10, 20, 1, 1, 5, 1}));
    EXPECT_TRUE(k1.tween);
    EXPECT_EQ(k5.frame, 5);
    // scale=2 sets both axes; position and rotation carry over from frame 1.
    EXPECT_EQ((std::vector<double>{k5.x, k5.y, k5.scaleX, k5.scaleY, k5.rotation, k5.alpha}),
              (std::vector<double>{10, 20, 2, 2, 5, 1}));
    EXPECT_TRUE(k5.tween);
    EXPECT_EQ(k10.frame, 10);
    // The text has key 10 before key 5, yet it takes scale 2 from frame 5: values are handed on in
    // frame order, after sorting. Following the text would have left the scale at 1.
    EXPECT_EQ((std::vector<double>{k10.x, k10.y, k10.scaleX, k10.scaleY, k10.rotation, k10.alpha}),
              (std::vector<double>{100, 20, 2, 2, 5, 0.5}));
    // Unlike position and scale, tween is not carried over: the keyframe at 5 has it, and this one
    // does not write it.
    EXPECT_FALSE(k10.tween);

    // Depth left out: the next above the highest so far. Flags as given.
    const Placement& win = t.placements[1];
    EXPECT_EQ(win.depth, 4);
    EXPECT_EQ(win.touchEnabled, std::optional<bool>(false));
    EXPECT_EQ(win.touchChildren, std::optional<bool>(true));
    EXPECT_EQ(win.visible, std::optional<bool>(false));
    ASSERT_EQ(win.keyframes.size(), 1u);
    EXPECT_EQ(win.keyframes[0].frame, 1);

    const Placement& masked = t.placements[2];
    EXPECT_EQ(masked.maskedBy, "win");
    // win took depth 4 just before, so the next free depth on top is 5.
    EXPECT_EQ(masked.depth, 5);
    EXPECT_DOUBLE_EQ(masked.keyframes[0].scaleX, 3);
    EXPECT_DOUBLE_EQ(masked.keyframes[0].scaleY, 4);
    // A placement without keys still has one keyframe, on its own first frame, here 2 and not 1.
    EXPECT_EQ(masked.keyframes[0].frame, 2);

    // The same depth again after the first placement there has ended.
    EXPECT_EQ(t.placements[3].depth, 3);
    // Both ends of a frame range count, so frames=1-10 leaves depth 3 free from frame 11 on.
    EXPECT_EQ(t.placements[3].firstFrame, 11);
    EXPECT_TRUE(t.placements[3].instanceName.empty());

    ASSERT_EQ(t.sounds.size(), 2u);
    EXPECT_EQ(t.sounds[0].sound, "hum");
    EXPECT_EQ(t.sounds[0].firstFrame, 5);
    EXPECT_EQ(t.sounds[0].lastFrame, 12);
    EXPECT_EQ(t.sounds[1].firstFrame, 1);  // no frames: the whole clip
    EXPECT_EQ(t.sounds[1].lastFrame, 30);

    // Without frames= a clip is as long as the last frame anything in it uses.
    EXPECT_EQ(symbol(lib, "grows").timeline.frameCount, 14);
}

TEST(ContentFormat, KeyframeEases) {
    // Named eases, a curve that overshoots, linear by default, and an ease that belongs to its
    // own keyframe only: the one after it, tweening again, is linear.
    auto lib = loadOk(
        "shape a\n  rect 0 0 1 1 fill=#000000\nend\n"
        "clip c frames=40\n"
        "  place a x=0 tween ease=in\n"
        "    key 5 tween ease=out\n"
        "    key 10 tween ease=inOut\n"
        "    key 15 tween ease=0.34,1.56,0.64,1\n"
        "    key 20 tween ease=linear\n"
        "    key 25 tween\n"
        "    key 30 x=5\n"
        "    key 35 x=9 tween=no\n"
        "end\n");
    ASSERT_TRUE(lib);
    // The place statement gives the keyframe at index 0, so the seven keys follow at 1 to 7: index
    // 6 is frame 30 and index 7 is frame 35.
    const auto& keys = symbol(lib, "c").timeline.placements.at(0).keyframes;
    std::vector<Ease> eases;
    for (auto& k : keys) eases.push_back(k.ease);
    EXPECT_EQ(eases, (std::vector<Ease>{Ease::in(), Ease::out(), Ease::inOut(), Ease{0.34, 1.56, 0.64, 1},
                                        Ease::linear(), Ease::linear(), Ease::linear(), Ease::linear()}));
    // Leaving tween out and writing tween=no come to the same.
    EXPECT_FALSE(keys.at(6).tween);
    EXPECT_FALSE(keys.at(7).tween);
}

TEST(ContentFormat, LoadedClipsBehaveOnTheStage) {
    auto lib = loadOk(clipText);
    ASSERT_TRUE(lib);
    Stage stage(std::make_unique<VirtualClock>(), StageOptions{320, 480, 24, 1});
    auto scene = lib->makeClip("scene");
    ASSERT_TRUE(scene);
    stage.root()->addChild(scene);
    // No stage frame is run in this test: gotoAndStop alone has to bring the children up to date.
    // On frame 3 all three named placements are present, as masked starts on frame 2.
    scene->gotoAndStop(3);
    auto ball = scene->childByName("ball");
    auto win = scene->childByName("win");
    auto masked = scene->childByName("masked");
    ASSERT_TRUE(ball && win && masked);
    // The scale goes from 1 to 2 over frames 1 to 5, so frame 3 gives 1 + 2/4 = 1.5.
    EXPECT_DOUBLE_EQ(ball->scaleX(), 1.5);  // halfway through the tween from frame 1 to 5
    EXPECT_FALSE(win->visible());
    // The name in maskedBy= has become a link to the sibling instance of that name.
    EXPECT_EQ(masked->mask(), win);
    scene->gotoAndStop("late");
    // The label late is on frame 20, and ball was placed only up to frame 10.
    EXPECT_EQ(scene->childByName("ball"), nullptr);
}

}  // namespace
}  // namespace rt::test
