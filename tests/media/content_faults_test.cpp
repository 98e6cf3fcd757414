// Every kind of fault the loader reports, with the file, line, symbol and frame it names.

#include <gtest/gtest.h>

#include "content_fixture.h"
#include "runtime/display/clip.h"

namespace rt::test {
namespace {

// One row of the table below: a faulty piece of library text and the message the loader must give
// for it. All three members are pointers to string literals, so a row owns nothing and the table
// can be constant.
struct FaultCase {
    const char* what;
    const char* text;
    // Compared for equality, so wording, quotes and numbers all count. When a fault covers a
    // range, the frame is the first one where it holds: with "a" on frames 1-9 and its mask "w" on
    // 1-4, that is frame 5, and depth 2 held on 1-10 and again on 6-12 gives frame 6.
    const char* fault;  // the first fault, whole
};

// Two small symbols most cases place.
const std::string shapes =
    "shape a\n  rect 0 0 1 1 fill=#000000\nend\nshape b\n  rect 0 0 1 1 fill=#000000\nend\n";  // lines 1-6

const FaultCase faultCases[] = {
    // References and timelines.
    {"unknown placed symbol", "clip page1 frames=20\n  place a\n  place tree frames=12-14\nend\n",
     "books/page1.lib:9: symbol \"page1\", frame 12: placement of unknown symbol \"tree\""},
    {"mask names no sibling", "clip c\n  place a name=shown maskedBy=window frames=1-5\nend\n",
     "books/page1.lib:8: symbol \"c\", frame 1: maskedBy \"window\": no sibling of that name on this frame"},
    {"mask missing on some frames",
     "clip c\n  place a name=shown maskedBy=w frames=1-9\n  place b name=w frames=1-4\nend\n",
     "books/page1.lib:8: symbol \"c\", frame 5: maskedBy \"w\": no sibling of that name on this frame"},
    {"mask of itself", "clip c\n  place a name=m maskedBy=m\nend\n",
     "books/page1.lib:8: symbol \"c\", frame 1: a placement cannot mask itself"},
    {"label twice", "clip c frames=9\n  label go 2\n  label go 7\nend\n",
     "books/page1.lib:9: symbol \"c\", frame 7: label \"go\" is already on frame 2 (line 8)"},
    {"two labels on a frame", "clip c frames=9\n  label go 2\n  label run 2\nend\n",
     "books/page1.lib:9: symbol \"c\", frame 2: the frame already has the label \"go\" (line 8)"},
    {"label past the frames", "clip c frames=9\n  label go 10\nend\n",
     "books/page1.lib:8: symbol \"c\", frame 10: label \"go\" is past the clip's 9 frames"},
    {"frame 0", "clip c\n  label go 0\nend\n",
     "books/page1.lib:8: symbol \"c\": label \"go\": frames are numbered from 1"},
    {"no frames", "clip c frames=0\nend\n", "books/page1.lib:7: symbol \"c\": frames must be 1 or more, not 0"},
    {"placement past the frames", "clip c frames=10\n  place a frames=4-12\nend\n",
     "books/page1.lib:8: symbol \"c\", frame 4: the placement of \"a\" runs to frame 12, past the clip's 10 frames"},
    {"backward range", "clip c\n  place a frames=9-4\nend\n",
     "books/page1.lib:8: symbol \"c\", frame 9: frames 9-4 run backwards"},
    {"keyframe outside its placement", "clip c frames=20\n  place a frames=1-10\n    key 12 x=5\nend\n",
     "books/page1.lib:9: symbol \"c\", frame 12: the keyframe is outside its placement (frames 1-10, line 8)"},
    {"two keyframes on a frame", "clip c\n  place a frames=1-10\n    key 4 x=1\n    key 4 x=2\nend\n",
     "books/page1.lib:10: symbol \"c\", frame 4: the frame already has a keyframe (line 9)"},
    {"key before any place", "clip c\n  key 4 x=1\nend\n",
     "books/page1.lib:8: symbol \"c\", frame 4: key must follow the place statement it belongs to"},
    {"one depth twice", "clip c\n  place a depth=2 frames=1-10\n  place b depth=2 frames=6-12\nend\n",
     "books/page1.lib:9: symbol \"c\", frame 6: depth 2 already holds \"a\" on this frame (line 8)"},
    {"one instance name twice", "clip c\n  place a name=x\n  place b name=x frames=3\nend\n",
     "books/page1.lib:9: symbol \"c\", frame 3: instance name \"x\" is already used on this frame (line 8)"},
    {"a clip in itself", "clip outer\n  place inner frames=2\nend\nclip inner\n  place outer\nend\n",
     "books/page1.lib:8: symbol \"outer\", frame 2: placing \"inner\" here makes a clip contain itself (inner > outer "
     "> inner)"},
    {"a clip placing itself", "clip c\n  place c\nend\n",
     "books/page1.lib:8: symbol \"c\", frame 1: placing \"c\" here makes a clip contain itself (c > c)"},
    {"alpha out of range", "clip c\n  place a alpha=1.5\nend\n",
     "books/page1.lib:8: symbol \"c\": alpha must be from 0 to 1"},
    {"scale twice over", "clip c\n  place a scale=2 scaleX=3\nend\n",
     "books/page1.lib:8: symbol \"c\": give either scale or scaleX/scaleY"},
    {"unknown ease", "clip c\n  place a frames=1-10 tween ease=bounce\nend\n",
     "books/page1.lib:8: symbol \"c\", frame 1: ease: \"bounce\" is not one of linear, in, out, inOut, or a curve "
     "x1,y1,x2,y2"},
    {"ease names are case-sensitive", "clip c\n  place a frames=1-10\n    key 4 tween ease=InOut\nend\n",
     "books/page1.lib:9: symbol \"c\", frame 4: ease: \"InOut\" is not one of linear, in, out, inOut, or a curve "
     "x1,y1,x2,y2"},
    {"curve of three values", "clip c\n  place a frames=1-10\n    key 4 tween ease=0.4,0,1\nend\n",
     "books/page1.lib:9: symbol \"c\", frame 4: ease: \"0.4,0,1\" is not a curve x1,y1,x2,y2: it has 3 values, "
     "not 4"},
    {"curve of five values", "clip c\n  place a frames=1-10\n    key 4 tween ease=0.4,0,1,1,0\nend\n",
     "books/page1.lib:9: symbol \"c\", frame 4: ease: \"0.4,0,1,1,0\" is not a curve x1,y1,x2,y2: it has 5 "
     "values, not 4"},
    {"curve of one number", "clip c\n  place a frames=1-10\n    key 4 tween ease=0.5\nend\n",
     "books/page1.lib:9: symbol \"c\", frame 4: ease: \"0.5\" is not a curve x1,y1,x2,y2: it has 1 value, not 4"},
    {"curve with a word", "clip c\n  place a frames=1-10\n    key 4 tween ease=0.4,0,x,1\nend\n",
     "books/page1.lib:9: symbol \"c\", frame 4: ease: \"0.4,0,x,1\" is not a curve x1,y1,x2,y2: \"x\" is not a "
     "number"},
    {"curve with an empty value", "clip c\n  place a frames=1-10\n    key 4 tween ease=0.4,,1,1\nend\n",
     "books/page1.lib:9: symbol \"c\", frame 4: ease: \"0.4,,1,1\" is not a curve x1,y1,x2,y2: \"\" is not a "
     "number"},
    {"curve x1 past 1", "clip c\n  place a frames=1-10\n    key 4 tween ease=1.2,0,0.5,1\nend\n",
     "books/page1.lib:9: symbol \"c\", frame 4: ease: \"1.2,0,0.5,1\" is not a curve x1,y1,x2,y2: x1 and x2 must "
     "be from 0 to 1"},
    {"curve x2 below 0", "clip c\n  place a frames=1-10\n    key 4 tween ease=0.2,0,-0.1,1\nend\n",
     "books/page1.lib:9: symbol \"c\", frame 4: ease: \"0.2,0,-0.1,1\" is not a curve x1,y1,x2,y2: x1 and x2 must "
     "be from 0 to 1"},
    {"ease on a hold", "clip c\n  place a frames=1-10\n    key 4 x=3 ease=out\nend\n",
     "books/page1.lib:9: symbol \"c\", frame 4: ease: only a keyframe that tweens has an ease (add tween)"},
    {"sound past the frames", "clip c frames=5\n  sound hi frames=3-9\nend\n",
     "books/page1.lib:8: symbol \"c\", frame 3: sound \"hi\" runs to frame 9, past the clip's 5 frames"},
    {"sound name leaving its folder", "clip c\n  sound ../../etc/x\nend\n",
     "books/page1.lib:8: symbol \"c\": \"../../etc/x\" is not a valid name (letters, digits, _ - and .)"},
    {"symbol twice", "shape a\n  rect 0 0 2 2 fill=#000000\nend\n",
     "books/page1.lib:7: symbol \"a\": is already defined on line 1"},

    // Shapes and gradients.
    {"unknown gradient", "shape s\n  rect 0 0 1 1 fill=sunset\nend\n",
     "books/page1.lib:8: symbol \"s\": fill: no gradient named \"sunset\""},
    {"gradient of one stop", "gradient g linear from=0,0 to=1,0\n  stop 0 #ffffff\nend\n",
     "books/page1.lib:7: gradient \"g\" needs at least two stops"},
    {"stops out of order", "gradient g linear from=0,0 to=1,0\n  stop 0.5 #ffffff\n  stop 0.2 #000000\nend\n",
     "books/page1.lib:9: gradient \"g\": stops must go in order, from 0 to 1"},
    {"linear gradient without ends", "gradient g linear from=0,0\n  stop 0 #ffffff\n  stop 1 #000000\nend\n",
     "books/page1.lib:7: a linear gradient needs from=x,y and to=x,y"},
    {"bad path data", "shape s\n  path \"M 0 0 L 10\" fill=#000000\nend\n",
     "books/page1.lib:8: symbol \"s\": path data: path command \"L\" needs 2 numbers"},
    {"arc in path data", "shape s\n  path \"M 0 0 A 1 1 0 0 1 5 5\" fill=#000000\nend\n",
     "books/page1.lib:8: symbol \"s\": path data: arcs (A) are not supported in path data; draw them with C"},
    {"path without a move", "shape s\n  path \"L 1 1\" fill=#000000\nend\n",
     "books/page1.lib:8: symbol \"s\": path data: path data must start with M"},
    {"bad colour", "shape s\n  rect 0 0 1 1 fill=#12345\nend\n",
     "books/page1.lib:8: symbol \"s\": fill: \"#12345\" is not a colour (#rrggbb or #rrggbbaa)"},
    {"draws nothing", "shape s\n  circle 0 0 4\nend\n",
     "books/page1.lib:8: symbol \"s\": circle draws nothing: give it a fill or a stroke"},
    {"negative size", "shape s\n  rect 0 0 -4 4 fill=#000000\nend\n",
     "books/page1.lib:8: symbol \"s\": rect: sizes and radii must not be negative"},
    {"missing value", "shape s\n  roundRect 0 0 4 4 fill=#000000\nend\n",
     "books/page1.lib:8: symbol \"s\": roundRect needs its radius"},
    {"stroke width alone", "shape s\n  rect 0 0 1 1 fill=#000000 strokeWidth=2\nend\n",
     "books/page1.lib:8: symbol \"s\": strokeWidth needs a stroke colour (stroke=#rrggbb)"},

    // Bitmaps and texts.
    {"bitmap outside its folder", "bitmap pic file=\"../secret.png\"\n",
     "books/page1.lib:7: symbol \"pic\": \"../secret.png\" must stay inside its folder (no empty, . or .. parts)"},
    {"bitmap by absolute path", "bitmap pic file=/etc/passwd\n",
     "books/page1.lib:7: symbol \"pic\": \"/etc/passwd\" must be relative to its folder"},
    {"bitmap without a file", "bitmap pic\n", "books/page1.lib:7: symbol \"pic\": a bitmap needs file=\"...\""},
    {"text kind", "text t kind=loud\nend\n",
     "books/page1.lib:7: symbol \"t\": kind: \"loud\" is not one of static, dynamic, input"},
    {"text size", "text t size=0\nend\n", "books/page1.lib:7: symbol \"t\": size must be above 0"},

    // Syntax.
    {"unknown attribute", "shape s\n  rect 0 0 1 1 colour=#000000 fill=#000000\nend\n",
     "books/page1.lib:8: symbol \"s\": rect has no attribute \"colour\""},
    {"attribute twice", "clip c\n  place a x=1 x=2\nend\n", "books/page1.lib:8: symbol \"c\": \"x\" is given twice"},
    {"unexpected word", "clip c\n  place a tweeen\nend\n",
     "books/page1.lib:8: symbol \"c\": place: unexpected \"tweeen\""},
    {"not a number", "clip c\n  place a x=ten\nend\n", "books/page1.lib:8: symbol \"c\": x: \"ten\" is not a number"},
    {"not a whole number", "clip c frames=2.5\nend\n",
     "books/page1.lib:7: symbol \"c\": frames: \"2.5\" is not a whole number up to 1000000"},
    {"infinite number", "clip c\n  place a x=inf\nend\n",
     "books/page1.lib:8: symbol \"c\": x: \"inf\" is not a number"},
    {"unknown statement", "circle 0 0 1\n",
     "books/page1.lib:7: \"circle\" belongs inside a shape, not at the top of the file"},
    {"statement in the wrong block", "clip c\n  rect 0 0 1 1\nend\n",
     "books/page1.lib:8: symbol \"c\": \"rect\" belongs inside a shape, not in a clip"},
    {"misspelt statement", "clip c\n  plce a\nend\n", "books/page1.lib:8: symbol \"c\": unknown statement \"plce\""},
    {"end without a block", "end\n", "books/page1.lib:7: \"end\" without a clip, shape, text or gradient to close"},
    {"missing end", "clip c\n  place a\n", "books/page1.lib:7: symbol \"c\": has no \"end\""},
    {"missing end before the next symbol", "clip c\n  place a\nclip d\nend\n",
     "books/page1.lib:9: symbol \"c\": \"clip\" inside it: its \"end\" (opened on line 7) is missing"},
    {"string without its end", "text t\n  line \"hello\nend\n",
     "books/page1.lib:8: symbol \"t\": the string has no closing quote"},
    {"unknown escape", "text t\n  line \"a\\qb\"\nend\n",
     "books/page1.lib:8: symbol \"t\": unknown escape \"\\q\" in a string (known: \\\" \\\\ \\n \\t)"},
    {"control character", "clip c\x01\nend\n", "books/page1.lib:7: control character \\x01"},
    {"bad name", "clip c$\nend\n", "books/page1.lib:7: \"c$\" is not a valid name (letters, digits, _ - and .)"},
    {"library not first", "library late\n", "books/page1.lib:7: library must be the first statement of the file"},
};

// Loads each row as a file of its own, so the faults of one row cannot affect the next. The
// display name "books/page1.lib" is simply the prefix the messages carry; the text comes from
// memory.
TEST(ContentFaults, EachFaultNamesFileLineSymbolAndFrame) {
    for (const auto& c : faultCases) {
        LibraryResult r = loadText(shapes + c.text, "books/page1.lib");
        EXPECT_FALSE(r) << c.what;
        // The next line takes the first fault of the result, so there has to be one. A row that
        // loads without a fault ends the whole test here, and the rows after it are not run.
        ASSERT_FALSE(r) << c.what;
        // Only the first fault is compared, so a row may cause further ones without failing. On a
        // mismatch the whole error text is printed, which shows whether the expected fault is
        // missing or has only moved down the list.
        EXPECT_EQ(faultsOf(r).front(), c.fault) << c.what << "\nall faults:\n" << r.error();
    }
}

TEST(ContentFaults, LibraryStatement) {
    const std::pair<const char*, const char*> cases[] = {
        {"library x frameRate=0\n", "x.lib:1: frameRate must be above 0 and at most 240"},
        {"library x frameRate=500\n", "x.lib:1: frameRate must be above 0 and at most 240"},
        {"library x\nlibrary y\n", "x.lib:2: there is already a library statement"},
        {"library x speed=3\n", "x.lib:1: library has no attribute \"speed\""},
    };
    for (auto& [text, fault] : cases) {
        LibraryResult r = loadText(text, "x.lib");
        // As above, a text that loads ends the test, since there would be no first fault to
        // compare.
        ASSERT_FALSE(r) << text;
        EXPECT_EQ(faultsOf(r).front(), fault);
    }
}

// Covers the list as a whole rather than single messages: its order, how it is joined into one
// text, and its limit.
TEST(ContentFaults, AllFaultsComeInLineOrderAndStopAfterFifty) {
    // Faults found when a clip ends, or after the whole file, still come in line order.
    LibraryResult r =
        loadText("clip c frames=5\n  place nothing\n  label x 9\nend\nshape s\n  rect 0 0 1\nend\n", "f.lib");
    ASSERT_EQ(faultsOf(r).size(), 3u) << r.error();
    EXPECT_EQ(faultsOf(r)[0], "f.lib:2: symbol \"c\", frame 1: placement of unknown symbol \"nothing\"");
    EXPECT_EQ(faultsOf(r)[1], "f.lib:3: symbol \"c\", frame 9: label \"x\" is past the clip's 5 frames");
    EXPECT_EQ(faultsOf(r)[2], "f.lib:6: symbol \"s\": rect needs its height");
    // The error text is the faults joined by single line breaks, with none after the last one.
    EXPECT_EQ(r.error(), faultsOf(r)[0] + "\n" + faultsOf(r)[1] + "\n" + faultsOf(r)[2]);

    // Sixty lines that each give exactly one fault, so the fault number and the line number are
    // the same.
    std::string many;
    for (int i = 0; i < 60; ++i) many += "oops\n";
    r = loadText(many, "f.lib");
    // Fifty faults are kept and one closing entry stands for the rest, which makes 51.
    ASSERT_EQ(faultsOf(r).size(), 51u);
    EXPECT_EQ(faultsOf(r)[49], "f.lib:50: unknown statement \"oops\"");
    // The closing entry gives 60 - 50 = 10 faults left out. It belongs to no single line, so only
    // the file name stands before it.
    EXPECT_EQ(faultsOf(r)[50], "f.lib: 10 more faults not shown");
}

// The files lie in a temporary folder whose path the expected messages cannot know. Setting
// displayName makes the messages carry a fixed name instead of the real path.
TEST(ContentFaults, FilesThatCannotBeRead) {
    TempFolder dir;
    LibraryResult missing = loadLibraryFile(dir.path() / "none.lib", {.displayName = "books/none.lib"});
    ASSERT_EQ(faultsOf(missing).size(), 1u);
    // No line number follows the name, because there was no text to read.
    EXPECT_EQ(faultsOf(missing)[0], "books/none.lib: cannot be read: no such file");

    // The folder itself is passed as the library: the path exists, so the message must differ from
    // the one for a missing file.
    LibraryResult folder = loadLibraryFile(dir.path(), {.displayName = "books"});
    ASSERT_EQ(faultsOf(folder).size(), 1u);
    EXPECT_EQ(faultsOf(folder)[0], "books: cannot be read: not a file");

    // A bitmap whose file is missing, or is not a picture: the picture loader's text, at the
    // bitmap's line.
    dir.write("page.lib", "// pictures\nbitmap gone file=\"pics/gone.png\"\nbitmap junk file=\"junk.png\"\n");
    dir.write("junk.png", "this is text, not a picture");
    LibraryResult pics = loadLibraryFile(dir.path() / "page.lib", {.displayName = "books/page.lib"});
    // Two faults show that loading goes on after the first bad bitmap and reports the second as
    // well.
    ASSERT_EQ(faultsOf(pics).size(), 2u) << pics.error();
    // rfind with position 0 can match only at the start, so this is a test for a prefix. The
    // prefix ends where the picture loader's own words begin, and those are left open so that a
    // change in their wording does not break this test.
    EXPECT_EQ(faultsOf(pics)[0].rfind("books/page.lib:2: symbol \"gone\": pics/gone.png: ", 0), 0u)
        << faultsOf(pics)[0];
    EXPECT_EQ(faultsOf(pics)[1].rfind("books/page.lib:3: symbol \"junk\": junk.png: ", 0), 0u) << faultsOf(pics)[1];
}

// A clip class with no behaviour of its own, there to give the registry something to hold under a
// name. The test below registers it under two names.
class DummyScene : public Clip {
public:
    explicit DummyScene(const ClipInit& init) : Clip(init) {}
};

// Loads one text three times, changing only which classes the loader is given: one of the two
// names registered, no registry at all, then both names registered.
TEST(ContentFaults, BoundClassesCheckedWhenAsked) {
    const char* text = "clip page frames=2 class=pageOne\nend\nclip other class=known\nend\n";
    ClassRegistry registry;
    registry.add<DummyScene>("known");
    LoadOptions o;
    o.displayName = "books/page1.lib";
    // The options hold the address of this local registry, so it has to stay alive for as long as
    // loads use them.
    o.classes = &registry;
    LibraryResult r = loadLibraryText(text, o);
    EXPECT_FALSE(r);
    // Exactly one fault: the check passes over "other", whose class is known, and does not reject
    // every bound clip.
    ASSERT_EQ(faultsOf(r).size(), 1u) << r.error();
    EXPECT_EQ(faultsOf(r)[0],
              "books/page1.lib:1: symbol \"page\": bound to the class \"pageOne\", which is not registered");

    // Unchecked, the same text loads (an unknown class makes a plain clip, with a log line).
    o.classes = nullptr;
    // A null pointer here switches the check off, so "pageOne" no longer stops the load.
    EXPECT_TRUE(loadLibraryText(text, o));
    registry.add<DummyScene>("pageOne");
    o.classes = &registry;
    // With the check on again and both names registered, the text that failed at first now loads,
    // so the missing name was its only fault.
    EXPECT_TRUE(loadLibraryText(text, o));
}

}  // namespace
}  // namespace rt::test
