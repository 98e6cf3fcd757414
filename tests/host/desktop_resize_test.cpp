// The desktop window resized at any moment: the stage keeps its size, the window shows all
// of it drawn sharp at the window's own scale between black bars, and clicks reach the stage
// where the window shows them. SDL's "dummy" video driver stands in for a screen, so no
// display is needed; the picture is read back from SDL's renderer as on a real one.

#include <gtest/gtest.h>

#include <cstdlib>

#include "../media/golden.h"
#include "host/desktop_host.h"
#include "host_fixture.h"
#include "runtime/media/image/image_file.h"
#include "runtime/media/render/renderer.h"

namespace host::test {
namespace {

// A still scene of 200 x 300: a background, a one-pixel black line at x = 10, a caption
// and a button (100..150, 100..150) that takes touches.
std::shared_ptr<const rt::Library> stillScene() {
    rt::LibraryBuilder b("still", 24);
    b.rect("back", 0, 0, 200, 300, 0xfff0e0);
    b.rect("line", 0, 0, 1, 300, 0x000000);
    b.rect("box", 0, 0, 50, 50, 0x88aadd);
    rt::TextSymbol caption;
    caption.width = 180;
    caption.height = 30;
    caption.format.size = 18;
    caption.text = "Read to me";
    b.text("caption", caption);
    b.clip("scene")
        .frames(1)
        .place(1, "back", "back", 1, 1)
        .key(1, 0, 0)
        .place(2, "line", "line", 1, 1)
        .key(1, 10, 0)
        .place(3, "caption", "caption", 1, 1)
        .key(1, 20, 200)
        .place(4, "box", "button", 1, 1)
        .key(1, 100, 100)
        .touch(true);
    return b.build();
}

constexpr std::uint32_t kBlack = 0xff000000u;

class DesktopResize : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        host.reset();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
    }
    // False (and the test skipped) where SDL cannot open even its dummy window.
    bool open(int width, int height) {
        auto made =
            DesktopHost::create(setupFor(width, height, data.path() / "desktop"), entryOf(stillScene(), "scene"));
        if (!made) return false;
        host = std::move(made.value());
        host->stage().root()->addEventListener(rt::touch::press, [this](rt::Event& e) {
            auto& t = static_cast<rt::TouchEvent&>(e);
            presses.push_back({t.stageX(), t.stageY()});
        });
        return true;
    }
    // Lets the host's loop run a few frames: it handles the window's events and draws.
    void runFrames() { host->runUntil(host->stage().clock().nowUs() + 100'000); }
    void resize(int width, int height) {
        SDL_SetWindowSize(host->window(), width, height);
        runFrames();
    }
    rt::PixelImage windowPicture() {
        const auto file = data / "window.png";
        auto s = host->screenshot(file.string());
        EXPECT_TRUE(s) << s.error();
        auto picture = rt::loadImageFile(file);
        EXPECT_TRUE(picture) << picture.error();
        return picture ? *picture.value() : rt::PixelImage{};
    }
    // The headless host's picture of the same scene at `scale`, as the display shows it.
    rt::PixelImage headlessAt(int width, int height, double scale) {
        auto h = headless(setupFor(width, height, data.path() / "headless"), entryOf(stillScene(), "scene"));
        if (!h) return {};
        h->renderer().setStageScale(scale);
        rt::PixelImage picture;
        h->renderer().renderStage(h->stage(), picture);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) picture.row(y)[x] |= 0xff000000u;
        return picture;
    }
    // The part of `picture` at x, y of width x height.
    static rt::PixelImage crop(const rt::PixelImage& picture, int x, int y, int width, int height) {
        auto out = rt::PixelImage::make(width, height);
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) out->row(j)[i] = picture.pixel(x + i, y + j);
        return *out;
    }
    // Every pixel of the window outside the fit's place is black.
    static ::testing::AssertionResult barsAreBlack(const rt::PixelImage& window, const WindowFit& fit) {
        for (int y = 0; y < window.height; ++y)
            for (int x = 0; x < window.width; ++x) {
                const bool inside = x >= fit.x && x < fit.x + fit.width && y >= fit.y && y < fit.y + fit.height;
                if (!inside && window.pixel(x, y) != kBlack)
                    return ::testing::AssertionFailure()
                           << "the bar at " << x << ", " << y << " is " << std::hex << window.pixel(x, y);
            }
        return ::testing::AssertionSuccess();
    }
    // The window shows the whole stage at the fit's place, as the headless host draws it at
    // that scale, with black bars around it.
    void expectWholeStageShown(const char* what) {
        const WindowFit& fit = host->fit();
        const rt::PixelImage window = windowPicture();
        const rt::PixelImage expected = headlessAt(host->stage().width(), host->stage().height(), fit.scale);
        ASSERT_EQ(expected.width, fit.width) << what;
        ASSERT_EQ(expected.height, fit.height) << what;
        EXPECT_TRUE(rt::test::imagesMatch(crop(window, fit.x, fit.y, fit.width, fit.height), expected, {2, 0.0}))
            << what;
        EXPECT_TRUE(barsAreBlack(window, fit)) << what;
    }

    TempFolder data;
    std::unique_ptr<DesktopHost> host;
    std::vector<rt::Point> presses;
};

TEST_F(DesktopResize, ALargerWindowIsDrawnSharpAtItsOwnScaleBetweenBars) {
    if (!open(200, 300)) GTEST_SKIP() << "SDL cannot open a window with its dummy video driver: " << SDL_GetError();
    // 800 x 900: three times the stage, 100 pixels of bar on each side.
    resize(800, 900);
    EXPECT_EQ(host->stage().width(), 200);
    EXPECT_EQ(host->stage().height(), 300);
    ASSERT_DOUBLE_EQ(host->fit().scale, 3);
    ASSERT_EQ(host->fit().x, 100);
    expectWholeStageShown("800 x 900");

    // The one-pixel line is three whole pixels wide with sharp sides, as drawn at the new
    // scale; a stretched picture of the small frame would smear it into its neighbours.
    const rt::PixelImage window = windowPicture();
    const std::uint32_t back = window.pixel(100 + 60, 150);
    EXPECT_NE(back, kBlack);
    for (int x = 100 + 27; x < 100 + 36; ++x) {
        const bool onLine = x >= 100 + 30 && x < 100 + 33;
        EXPECT_EQ(window.pixel(x, 150), onLine ? kBlack : back) << "x " << x;
    }
}

TEST_F(DesktopResize, AClickReachesTheStageWhereTheWindowShowsIt) {
    if (!open(200, 300)) GTEST_SKIP() << "SDL cannot open a window with its dummy video driver: " << SDL_GetError();
    resize(800, 900);
    // The stage's (120, 130), on the button, is at 100 + 3 * 120, 3 * 130 in the window.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(host->window());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 460;
        e.button.y = 390;
        SDL_PushEvent(&e);
    }
    runFrames();
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_DOUBLE_EQ(presses[0].x, 120);
    EXPECT_DOUBLE_EQ(presses[0].y, 130);
}

TEST_F(DesktopResize, SmallerWindowsAndScreensShowTheWholeApp) {
    if (!open(200, 300)) GTEST_SKIP() << "SDL cannot open a window with its dummy video driver: " << SDL_GetError();
    const struct {
        const char* what;
        int width, height;
    } windows[] = {{"smaller, wide", 150, 150}, {"smaller, tall", 90, 200}, {"back to its size", 200, 300}};
    for (const auto& w : windows) {
        resize(w.width, w.height);
        EXPECT_EQ(host->stage().width(), 200) << w.what;
        EXPECT_LE(host->fit().x + host->fit().width, w.width) << w.what;
        EXPECT_LE(host->fit().y + host->fit().height, w.height) << w.what;
        expectWholeStageShown(w.what);
    }
    EXPECT_DOUBLE_EQ(host->fit().scale, 1);

    // A display larger than the screen opens in a window the screen holds, and shows all of it.
    SDL_Rect screen{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &screen), 0) << SDL_GetError();
    host.reset();
    ASSERT_TRUE(open(screen.h, screen.h * 2));
    int ww = 0, wh = 0;
    SDL_GetWindowSize(host->window(), &ww, &wh);
    EXPECT_LE(ww, screen.w);
    EXPECT_LE(wh, screen.h);
    EXPECT_EQ(host->stage().height(), screen.h * 2);
    EXPECT_LT(host->fit().scale, 1);
    expectWholeStageShown("larger than the screen");
}

}  // namespace
}  // namespace host::test
