// Showing frames in the window: only what changed is sent, in both ways (SDL's renderer and
// the window's own surface), and what the window shows is the frame. SDL's "dummy" video
// driver stands in for a screen.

#include <gtest/gtest.h>

#include <cstdlib>

#include "host/window_presenter.h"

namespace host::test {
namespace {

TEST(AreasToSend, WholePixelsInsideTheFrameFewAndLarge) {
    const struct {
        const char* what;
        std::vector<rt::Rect> areas;
        std::vector<SDL_Rect> expected;
    } cases[] = {
        {"nothing", {}, {}},
        {"rounded outwards", {{10.5, 20.2, 3.1, 4.9}}, {{10, 20, 4, 6}}},
        {"clipped to the frame", {{-5, 90, 20, 40}}, {{0, 90, 15, 10}}},
        {"outside is dropped", {{200, 200, 5, 5}, {-9, -9, 4, 4}}, {}},
        {"apart stay apart", {{0, 0, 10, 10}, {80, 80, 10, 10}}, {{0, 0, 10, 10}, {80, 80, 10, 10}}},
        {"nearly covering their box become it", {{0, 0, 50, 20}, {0, 20, 45, 20}}, {{0, 0, 50, 40}}},
    };
    for (const auto& c : cases) {
        const auto got = areasToSend(c.areas, 100, 100);
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].x, c.expected[i].x) << c.what;
            EXPECT_EQ(got[i].y, c.expected[i].y) << c.what;
            EXPECT_EQ(got[i].w, c.expected[i].w) << c.what;
            EXPECT_EQ(got[i].h, c.expected[i].h) << c.what;
        }
    }
    // Many small areas go as one box around them.
    std::vector<rt::Rect> many;
    for (int i = 0; i < 40; ++i) many.push_back({double(i * 2), double(i), 1, 1});
    const auto box = areasToSend(many, 100, 100);
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0].w, 79);
    EXPECT_EQ(box[0].h, 40);
}

class Presenting : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("STORYBOOK_PRESENT", GetParam(), 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
        window = SDL_CreateWindow("t", 0, 0, 120, 100, 0);
        if (!window) GTEST_SKIP() << SDL_GetError();
        auto made = WindowPresenter::make(window);
        ASSERT_TRUE(made) << made.error();
        presenter = std::move(made.value());
        frame = *rt::PixelImage::make(100, 100);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) frame.row(y)[x] = 0xff3366ccu;
        fit.x = 10;
        fit.width = 100;
        fit.height = 100;
    }
    void TearDown() override {
        presenter.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("STORYBOOK_PRESENT");
    }
    SDL_Window* window = nullptr;
    std::unique_ptr<WindowPresenter> presenter;
    rt::PixelImage frame;
    WindowFit fit;
};

TEST_P(Presenting, SendsOnlyWhatChangedAndTheWindowShowsTheFrame) {
    EXPECT_EQ(presenter->way() == WindowPresenter::Way::surface, std::string(GetParam()) == "surface");
    presenter->present(frame, fit);
    const long long first = presenter->pixelsSent();
    EXPECT_GE(first, 100 * 100);

    // Nothing changed: nothing goes.
    presenter->frameChanged(false, {});
    EXPECT_FALSE(presenter->pending());
    presenter->present(frame, fit);
    EXPECT_EQ(presenter->pixelsSent(), first);

    // A 10 x 10 area changed: those pixels go, and the window shows them at the fit's place.
    for (int y = 40; y < 50; ++y)
        for (int x = 20; x < 30; ++x) frame.row(y)[x] = 0xffee2211u;
    presenter->frameChanged(false, {{20, 40, 10, 10}});
    presenter->present(frame, fit);
    EXPECT_EQ(presenter->pixelsSent(), first + 100);
    auto shown = presenter->readBack(frame, fit);
    ASSERT_TRUE(shown) << shown.error();
    EXPECT_EQ(shown.value().pixel(10 + 25, 45), 0xffee2211u);
    EXPECT_EQ(shown.value().pixel(10 + 35, 45), 0xff3366ccu);
    EXPECT_EQ(shown.value().pixel(5, 45), 0xff000000u);  // the bar

    // A change the presenter was not told of does not reach the window (what is shown is
    // what was sent), until the window asks for all of it again.
    frame.row(5)[5] = 0xff00ff00u;
    EXPECT_EQ(presenter->readBack(frame, fit).value().pixel(15, 5), 0xff3366ccu);
    presenter->windowChanged();
    EXPECT_EQ(presenter->readBack(frame, fit).value().pixel(15, 5), 0xff00ff00u);
}

INSTANTIATE_TEST_SUITE_P(BothWays, Presenting, ::testing::Values("surface", "texture"));

}  // namespace
}  // namespace host::test
