// The sample scene on the headless host: a script that taps and takes screenshots, golden
// images at two display sizes, and the timeline's sound heard on the virtual output.

#include <gtest/gtest.h>

#include <cmath>

#include "../media/golden.h"
#include "host_fixture.h"
#include "runtime/display/bitmap.h"
#include "runtime/display/clip.h"
#include "runtime/display/stage.h"
#include "runtime/media/image/image_file.h"
#include "runtime/media/render/renderer.h"
#include "runtime/media/sound/sound_system.h"

namespace host::test {
namespace {

TEST(Sample, ScriptTapsTheSceneAndTakesScreenshots) {
    TempFolder data;
    auto h = headlessSample(320, 480, data.path());
    ASSERT_TRUE(h);
    std::string out;
    const std::string a = data / "a.png", b = data / "b.png";
    const std::string sun = centreOf(*h, "sun", "face"), chick = centreOf(*h, "chick");
    ASSERT_TRUE(runText(*h,
                        "wait 1020\nstate\nscreenshot " + a +
                            "\n"
                            "# the sun says hello\n"
                            "tap " +
                            sun + "\nwait 100\nstate\nscreenshot " + b +
                            "\n"
                            "# the chick hops\n"
                            "tap " +
                            chick + "\nwait 20\n",
                        &out));
    // 24 frames a second: frame 25 after a second; the tap jumps to "hello" (37) at the
    // next frame, which draws 37; the frame after that is on 38.
    EXPECT_EQ(out, "frame=25 label=rainbow\nframe=38 label=hello\n");
    auto chickClip = h->rootClip()->child<rt::Clip>("chick");
    ASSERT_TRUE(chickClip);
    EXPECT_EQ(chickClip->currentLabel(), "hop");

    auto before = rt::loadImageFile(a), after = rt::loadImageFile(b);
    ASSERT_TRUE(before) << before.error();
    ASSERT_TRUE(after) << after.error();
    EXPECT_EQ(before.value()->width, 320);
    EXPECT_EQ(before.value()->height, 480);
    // "hello" brings in the panel and its note: a different picture.
    EXPECT_FALSE(rt::test::imagesMatch(*after.value(), *before.value()));
}

// The scene at frame 46 (rainbow revealed through its mask, the texts faded in, the clouds
// on their way), with a quarter-size snapshot of it shown again on the overlay layer.
void expectSampleGolden(int width, int height) {
    TempFolder data;
    auto h = headlessSample(width, height, data.path());
    ASSERT_TRUE(h);
    h->advance(1900);
    ASSERT_EQ(h->rootClip()->currentFrame(), 46);
    const int sw = width / 4, sh = height / 4;
    auto shot = h->renderer().snapshot(*h->stage().root(), rt::Matrix::scaling(0.25, 0.25), sw, sh);
    ASSERT_TRUE(shot);
    auto copy = std::make_shared<rt::Bitmap>(shot, true);
    copy->setX(width - sw - 8);
    copy->setY(height - sh - 8);
    h->rootClip()->stop();  // hold the scene still for the picture
    h->stage().overlay()->addChild(copy);
    const auto drawn = h->framesDrawn();
    h->advance(50);
    ASSERT_GT(h->framesDrawn(), drawn);
    EXPECT_TRUE(rt::test::matchesGolden(
        h->frame(), "host/sample_" + std::to_string(width) + "x" + std::to_string(height) + ".png"));
}

TEST(Sample, GoldenAt320x480) { expectSampleGolden(320, 480); }
TEST(Sample, GoldenAt768x1024) { expectSampleGolden(768, 1024); }

// The sample's "hello" span covers frames 37 to 60 of the root clip: at 24 frames a second
// it sounds from 1.5 s (frame 37 is entered 36 frames after frame 1) and falls silent at
// 2.5 s, when the clip leaves the span.
TEST(Sample, SpanSoundStartsOnItsFrameAndStopsWhenTheClipLeavesTheSpan) {
    TempFolder data;
    auto h = headlessSample(320, 480, data.path());
    ASSERT_TRUE(h);
    const auto& spans = h->rootClip()->symbol()->timeline.sounds;
    ASSERT_EQ(spans.size(), 1u);
    ASSERT_EQ(spans[0].firstFrame, 37);
    ASSERT_EQ(spans[0].lastFrame, 60);
    ASSERT_TRUE(h->sound().bank().find(spans[0].sound)) << "the build makes sounds/" << spans[0].sound << ".ogg";

    auto& out = h->soundOutput();
    out.setRecording(true);
    h->advance(3000);
    const auto& mix = out.recorded();  // interleaved stereo at 44100 Hz
    auto frameAt = [](double ms) { return static_cast<std::size_t>(std::llround(ms * 44.1)); };
    ASSERT_GE(mix.size() / 2, frameAt(3000));

    std::size_t firstHeard = mix.size() / 2;
    for (std::size_t i = 0; i < mix.size() / 2; ++i)
        if (mix[2 * i] != 0.0f || mix[2 * i + 1] != 0.0f) {
            firstHeard = i;
            break;
        }
    EXPECT_GE(firstHeard, frameAt(1500));
    EXPECT_LT(firstHeard, frameAt(1500 + 300));

    double energy = 0;
    for (std::size_t i = frameAt(1500); i < frameAt(2500); ++i) energy += double(mix[2 * i]) * mix[2 * i];
    EXPECT_GT(std::sqrt(energy / double(frameAt(2500) - frameAt(1500))), 0.005);

    // After a fade of a few milliseconds, nothing until the span's next start.
    float loudestAfter = 0;
    for (std::size_t i = frameAt(2500 + 10); i < frameAt(3000); ++i)
        loudestAfter = std::max({loudestAfter, std::abs(mix[2 * i]), std::abs(mix[2 * i + 1])});
    EXPECT_EQ(loudestAfter, 0.0f);
}

}  // namespace
}  // namespace host::test
