// The desktop host's web view: the browser helper's window sits over the stage's rectangle
// on the screen, follows the app window when it moves and hides with it. Under an X server
// of the test's own with no window manager; the screen is read back as a user sees it.

#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "host/desktop_host.h"
#include "host_fixture.h"
#include "runtime/display/stage.h"
#include "runtime/media/image/image_file.h"
#include "services/xvfb_server.h"
#include "x_screen.h"

namespace host::test {
namespace {

constexpr std::uint32_t kPageColour = 0xff88ccff;

bool near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16}) {
        int ca = (a >> shift) & 0xff, cb = (b >> shift) & 0xff;
        if (std::abs(ca - cb) > 8) return false;
    }
    return true;
}

// Runs the desktop host on the real clock until done() or the limit.
bool runFor(DesktopHost& host, const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        host.runUntil(host.stage().clock().nowUs() + 20000);
        if (done()) return true;
    }
    return false;
}

TEST(DesktopWebView, TheHelperWindowSitsOverTheStageFollowsTheWindowAndHidesWithIt) {
    TempFolder tmp;
    rt::testing::XvfbServer x;
    if (auto why = x.start(tmp.path().string()); !why.empty()) GTEST_SKIP() << why;
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A line of text near the top, clear of the points the test reads.
    const auto page = tmp.write("page.html",
                                "<html><body style='margin:0;background:#88ccff'><p style='margin:0;padding:12px "
                                "20px;font:15px sans-serif;color:#224'>A web page</p></body></html>");

    auto created = [&] {
#if defined(__SANITIZE_ADDRESS__)
        // SDL's X11 window and its GL renderer keep a block in the system's libraries that
        // the leak checker cannot trace (a bare SDL program shows it too, in some runs).
        __lsan::ScopedDisabler systemLibraries;
#endif
        return DesktopHost::create(setupFor(320, 480, tmp / "data"), libraryEntry("sample/sample.lib", "main"));
    }();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(created) << created.error();
    DesktopHost& host = *created.value();
    ASSERT_TRUE(host.context().makeWebView);

    auto view = host.context().makeWebView();
    bool loaded = false;
    rt::WebViewListener l;
    l.loaded = [&](const std::string&) { loaded = true; };
    view->setListener(l);
    view->setViewport({40, 60, 200, 100});
    view->setShown(true);
    view->load("file://" + page.string());
    ASSERT_TRUE(runFor(
        host, [&] { return loaded; }, std::chrono::seconds(20)));

    // Where a point of the stage is on the screen now.
    auto screenAt = [&](int sx, int sy) {
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(host.window(), &wx, &wy);
        return std::pair{wx + sx, wy + sy};
    };
    auto pageShowsAt = [&](std::vector<std::pair<int, int>> stagePoints) {
        auto screen = grabXScreen(x.display());
        if (!screen) return false;
        for (auto [sx, sy] : stagePoints) {
            auto [px, py] = screenAt(sx, sy);
            if (!near(screen->pixel(px, py), kPageColour)) return false;
        }
        if (const char* keep = std::getenv("STORYBOOK_WEB_SCREENSHOT")) (void)rt::savePng(*screen, keep);
        return true;
    };
    auto pageGoneAt = [&](int sx, int sy) {
        auto screen = grabXScreen(x.display());
        auto [px, py] = screenAt(sx, sy);
        return screen && !near(screen->pixel(px, py), kPageColour);
    };
    // Inside the rectangle, near each corner; just outside it, the app.
    EXPECT_TRUE(runFor(
        host,
        [&] {
            return pageShowsAt({{42, 62}, {237, 62}, {42, 157}, {237, 157}, {140, 110}});
        },
        std::chrono::seconds(10)));
    for (auto [sx, sy] : {std::pair{37, 110}, {243, 110}, {140, 57}, {140, 163}}) EXPECT_TRUE(pageGoneAt(sx, sy));

    // The app window moves: the page moves with it.
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(host.window(), &wx, &wy);
    SDL_SetWindowPosition(host.window(), wx + 150, wy + 90);
    EXPECT_TRUE(runFor(
        host,
        [&] {
            int nx = 0, ny = 0;
            SDL_GetWindowPosition(host.window(), &nx, &ny);
            return nx == wx + 150 && pageShowsAt({{42, 62}, {237, 157}});
        },
        std::chrono::seconds(10)));

    // Hidden with the app's window; back with it.
    SDL_HideWindow(host.window());
    EXPECT_TRUE(runFor(
        host, [&] { return pageGoneAt(140, 110); }, std::chrono::seconds(10)));
    SDL_ShowWindow(host.window());
    EXPECT_TRUE(runFor(
        host,
        [&] {
            return pageShowsAt({{140, 110}});
        },
        std::chrono::seconds(10)));

    // Off screen when the app says so, and gone with the view.
    view->setShown(false);
    EXPECT_TRUE(runFor(
        host, [&] { return pageGoneAt(140, 110); }, std::chrono::seconds(10)));
    view.reset();
}

}  // namespace
}  // namespace host::test
