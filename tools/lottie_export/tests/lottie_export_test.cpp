// The export drawn by rlottie must show what our renderer shows: the same picture at the
// same size, within antialiasing differences between the two rasterisers.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "lottie_export.h"
#include "media/golden.h"
#include "rlottie_draw.h"
#include "runtime/base/log.h"
#include "runtime/content/library_loader.h"
#include "runtime/display/bitmap.h"
#include "runtime/display/clip.h"
#include "runtime/display/container.h"
#include "runtime/display/shape.h"
#include "runtime/display/text_box.h"
#include "runtime/media/image/image_file.h"
#include "runtime/media/render/renderer.h"

namespace {

constexpr int width = 320;
constexpr int height = 480;

// What the export has to carry: gradients of both kinds (a radial one off-centre, stops with
// their own opacity), every join and cap, the even-odd rule, curves, open and closed outlines,
// nested transforms that squash a turned child, faded and hidden objects, and a mask.
constexpr const char* sceneLibrary = R"(library lottie frameRate=24
gradient sky linear from=0,0 to=0,480
  stop 0 #9fd0f0
  stop 0.5 #e8f4ff
  stop 1 #fde8c8
end
gradient glow radial center=0,0 radius=60 focus=-25,-20
  stop 0 #fff7d1
  stop 0.7 #ffc060
  stop 1 #ff8040a0
end
gradient band linear from=0,0 to=120,0
  stop 0 #3050d080
  stop 1 #d03060
end
shape backdrop
  rect 0 0 320 480 fill=sky
end
shape sun
  circle 0 0 60 fill=glow
  circle 0 0 66 stroke=#e09030c0 strokeWidth=5
end
shape ring
  path "M 0 0 h 120 v 80 h -120 Z M 20 20 h 80 v 40 h -80 Z" fill=band evenOdd
end
shape hill
  path "M 0 380 C 80 320 200 330 320 370 V 480 H 0 Z" fill=#8ccf80 stroke=#4c8f40 strokeWidth=3
end
shape zigzag
  path "M 0 0 L 30 40 L 60 0 L 90 40" stroke=#703090 strokeWidth=8 join=miter cap=butt
end
shape zagzig
  path "M 0 0 L 30 -40 L 60 0 L 90 -40" stroke=#207060 strokeWidth=8 join=bevel cap=square
end
shape blob
  ellipse 0 0 40 25 fill=#f05080
end
shape ghost
  rect 0 0 300 300 fill=#000000
end
shape window
  roundRect 0 0 100 70 20 fill=#ffffff
end
shape stripes
  rect 0 0 20 120 fill=#ff3030
  rect 40 0 20 120 fill=#30a0ff
  rect 80 0 20 120 fill=#30c060
end
clip arm
  place ring depth=1 x=-60 y=-40 rotation=30
end
clip scene
  place backdrop depth=1
  place sun depth=2 x=240 y=90
  place hill depth=3
  place arm depth=4 x=110 y=190 scaleX=1.4 scaleY=0.6 rotation=-15
  place zigzag depth=5 x=20 y=280
  place zagzig depth=6 x=180 y=330
  place blob depth=7 x=90 y=420 alpha=0.5
  place ghost depth=8 visible=no
  place stripes depth=9 x=200 y=200 maskedBy=hole
  place window depth=10 name=hole x=190 y=230
end
)";

std::filesystem::path failureFolder() {
    auto dir = std::filesystem::path(STORYBOOK_BINARY_DIR) / "lottie-failures";
    std::filesystem::create_directories(dir);
    return dir;
}

std::shared_ptr<const rt::Library> load(const char* text) {
    rt::Log::instance().toNowhere();
    auto loaded = rt::loadLibraryText(text, {});
    EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.error());
    return loaded.ok() ? loaded.value() : nullptr;
}

rt::PixelImage drawnByRlottie(const std::string& json, int frame) {
    rt::PixelImage picture = *rt::PixelImage::make(width, height);
    auto animation = lottie_export::loadLottie(json);
    if (animation) {
        lottie_export::drawLottieFrame(*animation, frame, picture);
    } else {
        const auto file = failureFolder() / "unread.json";
        std::FILE* out = std::fopen(file.c_str(), "w");
        if (out) {
            std::fputs(json.c_str(), out);
            std::fclose(out);
        }
        ADD_FAILURE() << "rlottie could not read the export (left in " << file << ")";
    }
    return picture;
}

// On a mismatch both pictures are left next to the build to look at.
::testing::AssertionResult sameScene(const rt::PixelImage& ours, const rt::PixelImage& theirs,
                                     const std::string& name) {
    // rlottie blends gradient stops that have their own opacity a little differently from
    // Cairo (up to 22 apart), and its coverage of edges that cut a pixel in half differs
    // (up to 77 apart along a thin outline, a few hundred pixels of the fixtures);
    // misplaced, missing or recoloured art differs in far more pixels.
    auto result = rt::test::imagesMatch(theirs, ours, {24, 0.01});
    if (!result) {
        auto dir = failureFolder();
        rt::savePng(ours, (dir / (name + ".ours.png")).string());
        rt::savePng(theirs, (dir / (name + ".rlottie.png")).string());
        auto diff = rt::PixelImage::make(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint32_t p = ours.pixel(x, y), q = theirs.pixel(x, y);
                int worst = 0;
                for (int c = 0; c < 32; c += 8)
                    worst = std::max(worst, std::abs(int((p >> c) & 0xff) - int((q >> c) & 0xff)));
                diff->row(y)[x] = worst > 10 ? 0xffff0000u : 0xff000000u | ((p & 0xfefefe) >> 1);
            }
        rt::savePng(*diff, (dir / (name + ".diff.png")).string());
    }
    return result;
}

TEST(LottieExport, StillSceneDrawsAsOurRendererDrawsIt) {
    auto library = load(sceneLibrary);
    ASSERT_TRUE(library);
    auto scene = library->makeClip("scene");
    rt::Renderer renderer;
    auto ours = renderer.snapshot(*scene, {}, width, height);

    auto exported = lottie_export::exportFrame(scene, {}, width, height);
    EXPECT_EQ(exported.counts.shapes, 9);  // the mask is drawn as the matte, the hidden one has opacity 0
    EXPECT_EQ(exported.counts.mattes, 1);
    EXPECT_TRUE(sameScene(*ours, drawnByRlottie(exported.json, 0), "still"));
}

// The picture's own transform and the stage's background, as the benchmark uses them.
TEST(LottieExport, PictureTransformAndBackgroundApply) {
    auto library = load(sceneLibrary);
    ASSERT_TRUE(library);
    auto holder = std::make_shared<rt::Container>();
    auto blob = library->make("blob");
    blob->setPosition(60, 50);
    holder->addChild(blob);
    const rt::Matrix toPicture = rt::Matrix::translation(100, 200) * rt::Matrix::compose(0, 0, 2, 3, 20);
    rt::Renderer renderer;
    auto ours = rt::PixelImage::make(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) ours->row(y)[x] = 0xff336699u;
    auto art = renderer.snapshot(*holder, toPicture, width, height);
    // The art laid over the background (premultiplied "over").
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t s = art->row(y)[x], d = ours->row(y)[x];
            const std::uint32_t inverse = 255 - (s >> 24);
            std::uint32_t out = 0;
            for (int c = 0; c < 32; c += 8)
                out |= std::min(255u, ((s >> c) & 0xff) + (((d >> c) & 0xff) * inverse + 127) / 255) << c;
            ours->row(y)[x] = out;
        }
    auto exported = lottie_export::exportFrame(holder, toPicture, width, height, 0xff336699u);
    EXPECT_TRUE(sameScene(*ours, drawnByRlottie(exported.json, 0), "transform"));
}

// A faded object of several parts fades as one picture: where its parts overlap only the top
// one shows. Faded containers (one inside another, one whose fade goes up and down) and a
// faded shape whose stroke covers its fill's edge.
constexpr const char* fadingLibrary = R"(library fading frameRate=24
shape red
  rect 0 0 100 100 fill=#e03030
end
shape blue
  circle 0 0 50 fill=#3050e0
end
shape outlined
  circle 0 0 40 fill=#40c060 stroke=#205030 strokeWidth=14
end
clip pair
  place red depth=1
  place blue depth=2 x=100 y=100
end
clip pairs
  place pair depth=1 alpha=0.6
  place pair depth=2 x=60 y=150 alpha=0.8
end
clip scene frames=6
  place pair depth=1 x=20 y=20 alpha=0.5
  place pairs depth=2 x=150 y=40 alpha=0.7 tween
    key 6 alpha=0.2
  place outlined depth=3 x=80 y=360 alpha=0.5
  place outlined depth=4 x=200 y=380
end
)";

TEST(LottieExport, FadedObjectsFadeAsOnePicture) {
    auto library = load(fadingLibrary);
    ASSERT_TRUE(library);
    auto scene = library->makeClip("scene");
    rt::Renderer renderer;
    lottie_export::Recording recording(scene, {}, width, height, 24);
    std::vector<std::shared_ptr<rt::PixelImage>> ours;
    for (int frame = 0; frame < 6; ++frame) {
        ours.push_back(renderer.snapshot(*scene, {}, width, height));
        recording.capture();
        scene->advance();
    }
    auto exported = recording.write();
    EXPECT_EQ(exported.counts.unisolatedFades, 0);
    // pair, pairs and the two pairs in it, and the faded outlined circle.
    EXPECT_EQ(exported.counts.precompositions, 5);
    auto animation = lottie_export::loadLottie(exported.json);
    ASSERT_TRUE(animation);
    for (int frame : {0, 5}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        rt::PixelImage theirs = *rt::PixelImage::make(width, height);
        lottie_export::drawLottieFrame(*animation, frame, theirs);
        EXPECT_TRUE(sameScene(*ours[frame], theirs, "faded" + std::to_string(frame)));
    }
}

constexpr const char* movingLibrary = R"(library moving frameRate=24
shape bar
  rect -30 -8 60 16 fill=#3070d0 stroke=#203060 strokeWidth=3
end
shape dot
  circle 0 0 20 fill=#e05050 stroke=#802020 strokeWidth=3
end
clip spinner frames=8
  place bar depth=1 tween
    key 8 rotation=180
end
clip scene frames=12
  place spinner depth=1 x=60 y=80 tween
    key 12 x=240 y=400 scaleX=2 alpha=0.3
  place dot depth=2 frames=4-9 x=200 y=100 tween
    key 9 x=80 y=300
  place dot depth=3 frames=6-12 x=160 y=240 scale=2
end
)";

// A clip recorded while it plays: each frame drawn by rlottie from the recording shows what
// we drew on that frame, with children that move, turn, fade, come and go.
TEST(LottieExport, RecordedClipFollowsItsTimeline) {
    auto library = load(movingLibrary);
    ASSERT_TRUE(library);
    auto scene = library->makeClip("scene");
    rt::Renderer renderer;
    lottie_export::Recording recording(scene, {}, width, height, 24);
    std::vector<std::shared_ptr<rt::PixelImage>> ours;
    for (int frame = 0; frame < 12; ++frame) {
        ours.push_back(renderer.snapshot(*scene, {}, width, height));
        recording.capture();
        scene->advance();
    }
    auto exported = recording.write();
    auto animation = lottie_export::loadLottie(exported.json);
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->totalFrame(), 12u);
    for (int frame : {0, 3, 4, 6, 8, 9, 11}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        rt::PixelImage theirs = *rt::PixelImage::make(width, height);
        lottie_export::drawLottieFrame(*animation, frame, theirs);
        EXPECT_TRUE(sameScene(*ours[frame], theirs, "frame" + std::to_string(frame)));
    }
}

TEST(LottieExport, WhatLottieCannotDrawIsLeftOutAndCounted) {
    auto root = std::make_shared<rt::Container>();
    root->addChild(std::make_shared<rt::Bitmap>(rt::PixelImage::make(8, 8)));
    root->addChild(std::make_shared<rt::TextBox>());
    root->addChild(std::make_shared<rt::TextBox>());
    // A masked object is one layer, so what fades inside it fades part by part: drawn, and
    // counted as approximated.
    auto outlined = std::make_shared<rt::Shape>();
    outlined->graphics().lineStyle(4, 0x203060);
    outlined->graphics().beginFill(0x3070d0);
    outlined->graphics().drawRect(0, 0, 40, 40);
    outlined->graphics().endFill();
    outlined->setAlpha(0.5);
    auto masked = std::make_shared<rt::Container>();
    masked->addChild(outlined);
    auto mask = std::make_shared<rt::Shape>();
    mask->graphics().beginFill(0);
    mask->graphics().drawRect(0, 0, 50, 50);
    mask->graphics().endFill();
    root->addChild(masked);
    root->addChild(mask);
    masked->setMask(mask);
    auto exported = lottie_export::exportFrame(root, {}, width, height);
    EXPECT_EQ(exported.counts.bitmaps, 1);
    EXPECT_EQ(exported.counts.textBoxes, 2);
    EXPECT_EQ(exported.counts.shapes, 1);
    EXPECT_EQ(exported.counts.mattes, 1);
    EXPECT_EQ(exported.counts.unisolatedFades, 1);
    // The rest is drawn: only the square shows.
    auto theirs = drawnByRlottie(exported.json, 0);
    EXPECT_NE(theirs.pixel(20, 20), 0u);
    EXPECT_EQ(theirs.pixel(60, 60), 0u);
}

}  // namespace
