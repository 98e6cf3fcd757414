// render_picture: its command line, and pictures drawn from a small library: the area and
// scale asked for, text in the installed fonts, and failures that write nothing.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "picture_request.h"
#include "render.h"
#include "runtime/media/image/image_file.h"
#include "runtime/base/geometry.h"
#include "runtime/services/xml.h"

namespace render_picture {
namespace {

namespace fs = std::filesystem;

// The fonts have to be installed in the build folder before these tests run: renderPicture looks
// for them before it opens the library, so without them even the tests that draw no text would
// fail.
const std::string kFonts = STORYBOOK_BINARY_DIR "/install/fonts";

// One command line and the outcome expected of it.
struct ParseCase {
    std::vector<std::string> args;
    std::string error;  // a part of the error text; empty: the line is good
};

// Each bad line has a single fault, so the error found can only be about that one. The second good
// line mixes options with positional words to show that their order is free. In the last one 4000
// units at scale 3 make 12000 pixels.
TEST(RenderPictureCommandLine, ReadsGoodLinesAndNamesWhatIsWrong) {
    const std::vector<ParseCase> cases = {
        {{"--fonts", "f", "a.lib", "s", "o.png"}, ""},
        {{"a.lib", "--scale", "2.4", "s", "--size", "120x90", "o.png", "--fonts", "f"}, ""},
        {{"a.lib", "s", "o.png"}, "--fonts is missing"},
        {{"--fonts", "f", "a.lib", "s"}, "LIBRARY, SYMBOL and OUTPUT"},
        {{"--fonts", "f", "a.lib", "s", "o.png", "extra"}, "LIBRARY, SYMBOL and OUTPUT"},
        {{"--fonts", "f", "--colour", "red", "a.lib", "s", "o.png"}, "unknown option --colour"},
        {{"--fonts", "f", "a.lib", "s", "o.png", "--scale"}, "--scale needs a value"},
        {{"--fonts", "f", "--scale", "0", "a.lib", "s", "o.png"}, "a number above 0"},
        {{"--fonts", "f", "--scale", "2x", "a.lib", "s", "o.png"}, "a number above 0"},
        {{"--fonts", "f", "--size", "120", "a.lib", "s", "o.png"}, "WxH"},
        {{"--fonts", "f", "--size", "120x-1", "a.lib", "s", "o.png"}, "WxH"},
        {{"--fonts", "f", "--size", "4000x10", "--scale", "3", "a.lib", "s", "o.png"}, "larger than 8192"},
    };
    for (const auto& c : cases) {
        // The words joined again, to tell in a failure message which case it was.
        std::string line;
        for (auto& a : c.args) line += a + " ";
        ParsedRequest p = parseRequest(c.args);
        if (c.error.empty()) {
            EXPECT_EQ(p.error, "") << line;
        } else {
            // Only a part of the text is looked for, so the wording around it may change without
            // breaking the test.
            EXPECT_NE(p.error.find(c.error), std::string::npos) << line << "-> " << p.error;
        }
    }
    // The table checks only the error text. The mixed line is parsed once more to see that each
    // word landed in its own field.
    ParsedRequest p = parseRequest({"a.lib", "--scale", "2.4", "s", "--size", "120x90", "o.png", "--fonts", "f"});
    EXPECT_EQ(p.request.library, "a.lib");
    EXPECT_EQ(p.request.symbol, "s");
    EXPECT_EQ(p.request.output, "o.png");
    EXPECT_EQ(p.request.fonts, "f");
    EXPECT_DOUBLE_EQ(p.request.scale, 2.4);
    // Width and height are optionals, and an unset one equals no number, so these lines also show
    // that the size was read.
    EXPECT_EQ(p.request.width, 120);
    EXPECT_EQ(p.request.height, 90);
}

// Gives each test a folder of its own with a small library in it, and builds requests that draw
// from that library. Tests change the fields they care about, and the folder goes with everything
// in it when the test ends.
class RenderPicture : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps test runs that go on at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("storybook-render-picture-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        // A red square at (5, 5), and a black "W" in a box at (0, 40).
        write("scene.lib",
              "library scene\n"
              "shape square\n  rect 0 0 10 10 fill=#ff0000\nend\n"
              "text word width=40 height=30 size=24 color=#000000 bold kind=static\n  line \"W\"\nend\n"
              "clip squareAt5\n  place square x=5 y=5\nend\n"
              "clip withWord\n  place word y=40\nend\n");
    }
    void TearDown() override { fs::remove_all(dir); }

    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be read by the very next call.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    std::string path(const std::string& name) const { return (dir / name).string(); }

    // Leaves the size unset and the scale at 1, so unless a test says otherwise the symbol's
    // bounds are drawn at one pixel a unit.
    PictureRequest request(const std::string& symbol) const {
        PictureRequest r;
        r.library = path("scene.lib");
        r.symbol = symbol;
        r.output = path("out.png");
        r.fonts = kFonts;
        return r;
    }

    fs::path dir;
};

// The area of 20 by 30 units at scale 2 gives 40 by 60 pixels. The square covers units 5 to 15,
// which are pixels 10 to 29, so the three pixels read lie inside it, before it and just after it.
TEST_F(RenderPicture, DrawsTheAreaAskedForAtTheScaleAskedFor) {
    PictureRequest r = request("squareAt5");
    r.width = 20;
    r.height = 30;
    r.scale = 2;
    ASSERT_EQ(renderPicture(r), "");
    auto png = rt::loadImageFile(r.output);
    ASSERT_TRUE(png) << png.error();
    EXPECT_EQ(png.value()->width, 40);
    EXPECT_EQ(png.value()->height, 60);
    EXPECT_EQ(png.value()->pixel(20, 20), 0xffff0000u);  // design (10, 10): inside the square
    EXPECT_EQ(png.value()->pixel(8, 8), 0u);             // design (4, 4): outside, transparent
    EXPECT_EQ(png.value()->pixel(31, 20), 0u);           // design (15.5, 10): just past its edge
    // The partial file has been renamed, not copied, so none is left beside the picture.
    EXPECT_FALSE(fs::exists(r.output + ".partial"));
}

// The bounds run from (5, 5) to (15, 15). Red in both corner pixels shows that the area's corner
// was moved to the picture's origin: without that shift, pixel (0, 0) would be empty.
TEST_F(RenderPicture, WithoutASizeDrawsTheSymbolsBounds) {
    PictureRequest r = request("squareAt5");
    ASSERT_EQ(renderPicture(r), "");
    auto png = rt::loadImageFile(r.output);
    ASSERT_TRUE(png) << png.error();
    EXPECT_EQ(png.value()->width, 10);
    EXPECT_EQ(png.value()->height, 10);
    EXPECT_EQ(png.value()->pixel(0, 0), 0xffff0000u);
    EXPECT_EQ(png.value()->pixel(9, 9), 0xffff0000u);
}

TEST_F(RenderPicture, SetsTextInTheInstalledFonts) {
    PictureRequest r = request("withWord");
    // The height of 70 takes in the whole text box, 30 units high and placed at y=40.
    r.width = 40;
    r.height = 70;
    ASSERT_EQ(renderPicture(r), "");
    auto png = rt::loadImageFile(r.output);
    ASSERT_TRUE(png) << png.error();
    // Counts pixels more than half opaque, so the faint edges of antialiasing are not taken for
    // ink. The first 40 rows lie above the box and must have none.
    int inked = 0;
    for (int y = 0; y < png.value()->height; ++y)
        for (int x = 0; x < png.value()->width; ++x)
            if ((png.value()->pixel(x, y) >> 24) > 0x80) {
                ++inked;
                EXPECT_GE(y, 40) << "ink above the text box at " << x << "," << y;
            }
    // A low bar that tells a drawn letter from an empty picture or a few stray pixels, without
    // depending on the exact outline of the glyph.
    EXPECT_GT(inked, 60) << "the W was not drawn";
}

// The four requests fail at different steps: reading the library, finding the symbol, finding
// fonts and opening the library file. They all aim at the same out.png, so one check at the end
// covers them.
TEST_F(RenderPicture, FailuresNameTheProblemAndLeaveThePictureAlone) {
    // Not a real picture, so a PNG written over it would be noticed at once.
    write("out.png", "the picture of an earlier build");
    // The rect has three numbers where the fixture's own has four. It stands on the second line,
    // which the error must name as "broken.lib:2".
    write("broken.lib", "shape square\n  rect 0 0 10 fill=#ff0000\nend\n");

    PictureRequest broken = request("square");
    broken.library = path("broken.lib");
    PictureRequest unknown = request("nothingHere");
    PictureRequest noFonts = request("squareAt5");
    noFonts.fonts = dir.string();  // holds no font files
    PictureRequest missingLibrary = request("squareAt5");
    missingLibrary.library = path("missing.lib");

    EXPECT_NE(renderPicture(broken).find("broken.lib:2"), std::string::npos);
    EXPECT_NE(renderPicture(unknown).find("no symbol \"nothingHere\""), std::string::npos);
    EXPECT_NE(renderPicture(noFonts).find("no fonts"), std::string::npos);
    EXPECT_NE(renderPicture(missingLibrary).find("missing.lib"), std::string::npos);

    std::ifstream in(path("out.png"));
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, "the picture of an earlier build");
    EXPECT_FALSE(fs::exists(path("out.png.partial")));
}

// The folder in the path is never made, and renderPicture does not make it either, so even the
// partial file cannot be opened. Only the presence of an error is checked, not its wording.
TEST_F(RenderPicture, AnOutputThatCannotBeWrittenIsAnError) {
    PictureRequest r = request("squareAt5");
    r.output = path("no-such-folder/out.png");
    EXPECT_NE(renderPicture(r), "");
}

// The SVG's elements with the transform each one is drawn with (its own and its groups').
struct SvgElement {
    rt::XmlElement element;
    // Maps the element's own coordinates to the document's, through the transforms of all the
    // groups around it.
    rt::Matrix toPicture;
};

// sscanf returns how many numbers it read, so 6 means that the matrix was complete. On a mismatch
// the test is marked as failed but goes on with what was read.
rt::Matrix parseMatrix(const std::string& text) {
    rt::Matrix m;
    EXPECT_EQ(std::sscanf(text.c_str(), "matrix(%lf %lf %lf %lf %lf %lf)", &m.a, &m.b, &m.c, &m.d, &m.tx, &m.ty), 6)
        << text;
    return m;
}

// Lists the element first and then its children, depth first, so the list keeps document order.
// The inner transform is the right-hand factor and applies first: inside a group scaled by 2, a
// child moved by (5, 5) has its origin at (10, 10).
void collect(const rt::XmlElement& e, const rt::Matrix& outer, std::vector<SvgElement>& out) {
    rt::Matrix m = outer;
    if (auto t = e.attribute("transform")) m = outer * parseMatrix(*t);
    out.push_back({e, m});
    for (const auto& child : e.children()) collect(child, m, out);
}

// Returns the flat list and also hands out the root, for tests that look elements up by name. If
// the text is not XML, the test is marked as failed, the list is empty and root stays as it was.
std::vector<SvgElement> svgElements(const std::string& file, rt::XmlElement& root) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    static std::vector<rt::XmlDocument> keep;  // the elements stay valid while the test runs
    auto doc = rt::XmlDocument::parse(text);
    EXPECT_TRUE(doc) << doc.error();
    if (!doc) return {};
    keep.push_back(std::move(doc.value()));
    // Taken from the kept document, since doc has been moved from by now.
    root = keep.back().root();
    std::vector<SvgElement> all;
    collect(root, {}, all);
    return all;
}

// The square as SVG: the document is the area at the scale, and the square's corner lands
// where the PNG puts it.
TEST_F(RenderPicture, WritesShapesAsSvgWhereThePictureHasThem) {
    // Uses the same symbol, area and scale as the PNG test above, so the two outputs can be
    // compared by their numbers.
    PictureRequest r = request("squareAt5");
    r.output = path("out.svg");
    r.width = 20;
    r.height = 30;
    r.scale = 2;
    ASSERT_EQ(renderPicture(r), "");
    rt::XmlElement root;
    auto elements = svgElements(r.output, root);
    EXPECT_EQ(root.name(), "svg");
    EXPECT_EQ(root.numberAttribute("width"), 40);
    EXPECT_EQ(root.numberAttribute("height"), 60);
    std::vector<SvgElement> paths;
    for (const auto& e : elements)
        if (e.element.name() == "path") paths.push_back(e);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].element.attribute("fill"), "#ff0000");
    // rfind with position 0 tests only the start of the text. The first two points are enough to
    // show that the path keeps the shape's own units, with the scale left to the transform.
    EXPECT_EQ(paths[0].element.attribute("d").value_or("").rfind("M 0 0 L 10 0", 0), 0u)
        << paths[0].element.attribute("d").value_or("");
    // The corner (0, 0) is moved by 5 and doubled to 10, and (10, 10) becomes 15 and then 30, the
    // edges that the square has in the PNG.
    const rt::Point corner = paths[0].toPicture.apply(rt::Point{0, 0});
    const rt::Point far = paths[0].toPicture.apply(rt::Point{10, 10});
    EXPECT_DOUBLE_EQ(corner.x, 10);
    EXPECT_DOUBLE_EQ(corner.y, 10);
    EXPECT_DOUBLE_EQ(far.x, 30);
    EXPECT_DOUBLE_EQ(far.y, 30);
}

// Gradients, strokes and a placement's opacity carry over; text has no SVG form here, so a
// symbol with text is refused and the earlier file stays.
TEST_F(RenderPicture, SvgKeepsGradientsStrokesAndOpacityAndRefusesText) {
    // The second stop has its own opacity, 80 in hex or 128 of 255. The circle has a stroke and no
    // fill, and the clip fades the whole shape by half.
    write("styled.lib",
          "library styled\n"
          "gradient fade linear from=0,0 to=0,10\n  stop 0 #ff0000\n  stop 1 #0000ff80\nend\n"
          "shape faded\n  rect 0 0 10 10 fill=fade\n  circle 5 5 3 stroke=#00ff00 strokeWidth=2\nend\n"
          "clip half\n  place faded alpha=0.5\nend\n");
    PictureRequest r = request("half");
    r.library = path("styled.lib");
    r.output = path("styled.svg");
    ASSERT_EQ(renderPicture(r), "");
    rt::XmlElement root;
    auto elements = svgElements(r.output, root);
    std::vector<rt::XmlElement> paths, stops, faded;
    for (const auto& e : elements) {
        if (e.element.name() == "path") paths.push_back(e.element);
        if (e.element.name() == "stop") stops.push_back(e.element);
        // Compared as text, which relies on the writer printing one half as "0.5" with no further
        // digits.
        if (e.element.attribute("opacity") == "0.5") faded.push_back(e.element);
    }
    // The rect and the circle, in the order in which the shape lists them.
    ASSERT_EQ(paths.size(), 2u);
    ASSERT_EQ(faded.size(), 1u);
    const std::string fill = paths[0].attribute("fill").value_or("");
    ASSERT_EQ(fill.rfind("url(#", 0), 0u) << fill;
    // Cuts the id out of the reference: for "url(#g1)", 8 characters long, it skips the 5 of
    // "url(#" and takes 8 - 6 = 2, leaving out the closing bracket.
    auto gradient = root.child("defs").childWhere("linearGradient", "id", fill.substr(5, fill.size() - 6));
    ASSERT_TRUE(gradient);
    // Still 10, the value in the library: gradient points are written in the shape's own units and
    // are scaled only by the groups.
    EXPECT_EQ(gradient.numberAttribute("y2"), 10);
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[1].attribute("stop-color"), "#0000ff");
    // The writer prints 128/255 as 0.501961, so the comparison allows for the digits cut off.
    EXPECT_NEAR(stops[1].numberAttribute("stop-opacity").value_or(0), 128 / 255.0, 1e-3);
    EXPECT_EQ(paths[1].attribute("fill"), "none");
    EXPECT_EQ(paths[1].attribute("stroke"), "#00ff00");
    EXPECT_EQ(paths[1].numberAttribute("stroke-width"), 2);

    // The refusal comes from writeSvg, before the partial file is opened, so this text must still
    // be there afterwards.
    write("words.svg", "an earlier icon");
    PictureRequest text = request("withWord");
    text.output = path("words.svg");
    EXPECT_NE(renderPicture(text).find("only shapes can be written as SVG"), std::string::npos);
    std::ifstream in(path("words.svg"));
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "an earlier icon");
}

}  // namespace
}  // namespace render_picture
