// The sample library (tests/sample/) and the documented example load, and the sample uses
// what it is there to show.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "content_fixture.h"
#include "runtime/display/clip.h"
#include "runtime/display/stage.h"
#include "runtime/display/stage_driver.h"
#include "runtime/media/image/image_file.h"
#include "sample_picture.h"

namespace rt::test {
namespace {

// Checks the sample library from several sides: its header values, the features its symbols use,
// how its main clip plays on a stage, its flower picture and the example in the format document.
// The first three tests each load a library of their own through this helper and assert success
// before they touch value(), since the error text is what a failed load has to offer. The picture
// test compares a PNG on disk with one drawn in code, and can rewrite that file first. The last
// test cuts the example out of the document's text and loads it as a library.
LibraryResult loadSample() { return loadLibraryFile(sourcePath("tests/sample/sample.lib")); }

TEST(ContentSample, LoadsWithoutFault) {
    LibraryResult r = loadSample();
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r.value()->name(), "sample");
    EXPECT_DOUBLE_EQ(r.value()->frameRate(), 24);
    const Symbol* main = r.value()->find("main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->timeline.className, "sampleScene");
}

TEST(ContentSample, UsesEveryPartOfTheFormat) {
    LibraryResult r = loadSample();
    ASSERT_TRUE(r) << r.error();
    // Holds the name of each feature met on the walk over the symbols. The strings inserted here
    // must be spelled exactly as in the list at the end, or a feature that is present is reported
    // as not shown.
    std::set<std::string> seen;
    for (auto& name : r.value()->symbolNames()) {
        const Symbol& s = *r.value()->find(name);
        switch (s.kind) {
            case Symbol::Kind::Shape:
                for (auto& p : s.shape->paths) {
                    if (p.fill.kind == Fill::Kind::Linear) seen.insert("linear gradient");
                    if (p.fill.kind == Fill::Kind::Radial) seen.insert("radial gradient");
                    // Only solid fills count here; a gradient with a translucent stop does not.
                    if (p.fill.kind == Fill::Kind::Solid && p.fill.color.alpha < 1) seen.insert("translucent colour");
                    if (p.stroke.width > 0) seen.insert("stroke");
                    for (auto& seg : p.segments)
                        if (seg.kind == PathSegment::Kind::Cubic) seen.insert("curves");
                }
                break;
            case Symbol::Kind::Bitmap:
                if (s.bitmap.image) seen.insert("bitmap");
                break;
            case Symbol::Kind::Text:
                seen.insert(s.text.kind == TextKind::Static  ? "static text"
                            : s.text.kind == TextKind::Input ? "input text"
                                                             : "dynamic text");
                // The tag counts only in a field with the html flag; the same characters in a
                // plain field are just text.
                if (s.text.html && s.text.text.find("<a href=") != std::string::npos) seen.insert("html link");
                if (s.text.autoSize != AutoSize::None) seen.insert("auto-size");
                break;
            case Symbol::Kind::Clip: {
                const ClipTimeline& t = s.timeline;
                if (!t.labels.empty()) seen.insert("labels");
                if (!t.className.empty()) seen.insert("bound class");
                for (auto& span : t.sounds)
                    if (span.sound == "hello") seen.insert("hello sound");
                for (auto& p : t.placements) {
                    if (!p.maskedBy.empty()) seen.insert("mask");
                    if (p.touchEnabled || p.touchChildren) seen.insert("touch flags");
                    if (r.value()->find(p.symbol)->kind == Symbol::Kind::Clip) seen.insert("nested clip");
                    for (auto& k : p.keyframes) {
                        if (k.tween) seen.insert("tween");
                        if (k.rotation != 0) seen.insert("rotation");
                        if (k.alpha < 1) seen.insert("alpha");
                        // Compared within one keyframe: scales of 1 and 0.5 count, while a clip
                        // that grows evenly from 1 to 2 does not.
                        if (k.scaleX != k.scaleY) seen.insert("uneven scale");
                    }
                }
                break;
            }
        }
    }
    // EXPECT rather than ASSERT, so one run names all the missing features.
    for (const char* feature : {"linear gradient", "radial gradient", "translucent colour",
                                "stroke",          "curves",          "bitmap",
                                "static text",     "dynamic text",    "input text",
                                "html link",       "auto-size",       "labels",
                                "bound class",     "hello sound",     "mask",
                                "touch flags",     "nested clip",     "tween",
                                "rotation",        "alpha",           "uneven scale"})
        EXPECT_TRUE(seen.count(feature)) << "the sample does not show: " << feature;
}

TEST(ContentSample, PlaysOnTheStage) {
    LibraryResult r = loadSample();
    ASSERT_TRUE(r) << r.error();
    RecordingSoundSink sounds;  // outlives the stage, which reports to it to the end
    Stage stage(std::make_unique<VirtualClock>(), StageOptions{320, 480, r.value()->frameRate(), 1});
    // Set before the clip joins the stage, so that the first report looked at below is the first
    // one of the whole run.
    stage.setSoundSink(&sounds);
    StageDriver driver(stage);
    auto main = r.value()->makeClip("main");
    ASSERT_TRUE(main);
    stage.root()->addChild(main);
    // The sky fills the reference page.
    EXPECT_EQ(r.value()->find("sky")->shape->bounds(), (Rect{0, 0, 320, 480}));
    EXPECT_EQ(main->childByName("rainbow"), nullptr);  // it comes with its label

    while (main->currentFrame() < 37) driver.frames(1);
    // The loop steps one frame at a time and ends at the first step that reaches 37, so the label,
    // mask and sound are read as the clip arrives there.
    EXPECT_EQ(main->currentLabel(), "hello");
    auto rainbow = main->childByName("rainbow");
    ASSERT_TRUE(rainbow);
    EXPECT_EQ(rainbow->mask(), main->childByName("rainbowWindow"));
    // Must stop the test when it fails, because front() on an empty list is undefined.
    ASSERT_FALSE(sounds.reports.empty());
    EXPECT_EQ(sounds.reports.front().kind, RecordingSoundSink::Report::Start);
    EXPECT_EQ(sounds.reports.front().sound, "hello");
    EXPECT_DOUBLE_EQ(sounds.reports.front().offsetMs, 0);  // from its first frame
}

TEST(ContentSample, FlowerPictureIsTheDrawnOne) {
    auto path = sourcePath("tests/sample/flower.png");
    auto drawn = drawSampleFlower();
    // The pointer is tested first because a std::string cannot be built from null. Values other
    // than "1" leave the file alone. After an update the test goes on, so the new file is read
    // back and compared too.
    if (const char* update = std::getenv("STORYBOOK_UPDATE_SAMPLE"); update && std::string(update) == "1") {
        ASSERT_TRUE(savePng(*drawn, path.string()));
    }
    auto file = loadImageFile(path.string());
    ASSERT_TRUE(file) << file.error() << " (STORYBOOK_UPDATE_SAMPLE=1 makes it)";
    // Both sizes must agree before the loop, which takes its bounds from the drawn picture and
    // uses them to index the file's.
    ASSERT_EQ(file.value()->width, drawn->width);
    ASSERT_EQ(file.value()->height, drawn->height);
    // PNG keeps colour and opacity apart, so translucent edges may move by a unit.
    for (int y = 0; y < drawn->height; ++y)
        for (int x = 0; x < drawn->width; ++x)
            for (int c = 0; c < 32; c += 8) {
                // Shifts of 0, 8, 16 and 24 pick the four channels in turn; 0x80402010 shifted by
                // 8 gives 0x20. The values become int so that a difference below zero does not
                // wrap.
                int a = int(file.value()->pixel(x, y) >> c & 0xff), b = int(drawn->pixel(x, y) >> c & 0xff);
                ASSERT_LE(std::abs(a - b), 2) << "pixel " << x << "," << y;
            }
}

TEST(ContentSample, DocumentedExampleLoads) {
    std::string doc = readText(sourcePath("docs/content-format.md"));
    auto start = doc.find("```lib\n");
    ASSERT_NE(start, std::string::npos);
    // Skips the opening fence: three backticks, the letters lib and a newline make 7 characters.
    // The search for the closing fence starts from here, or it would find the opening one again.
    start += 7;
    auto end = doc.find("```", start);
    ASSERT_NE(end, std::string::npos);
    LibraryResult r = loadText(doc.substr(start, end - start), "docs/content-format.md");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r.value()->name(), "meadow");
    EXPECT_EQ(r.value()->find("main")->timeline.className, "meadowScene");
}

}  // namespace
}  // namespace rt::test
