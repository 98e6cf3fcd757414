// The desktop's alert dialog is SDL's real message box, shown by the helper program: under an
// X server of the test's own it appears with the app's title while the caller goes on (the
// caller busy with the same X server meanwhile), a click on its button comes back as the
// outcome through the completion queue, and dismissing it takes the box off the screen.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/base/completion_queue.h"
#include "runtime/services/desktop_alert.h"
#include "host_fixture.h"
#include "services/xvfb_server.h"

// Last: Xlib's macros (None, Status, Bool) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace host {
namespace {

struct Shown {
    Window window;
    XWindowAttributes where;
};

// The first mapped top-level window, once one appears within tries x 10 ms.
std::optional<Shown> waitForWindow(Display* d, int tries = 1000) {
    for (int i = 0; i < tries; ++i) {
        Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::optional<Shown> found;
        if (XQueryTree(d, root, &root, &parent, &children, &count)) {
            for (unsigned int c = 0; c < count && !found; ++c) {
                XWindowAttributes a;
                if (XGetWindowAttributes(d, children[c], &a) && a.map_state == IsViewable)
                    found = Shown{children[c], a};
            }
            if (children) XFree(children);
        }
        if (found) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

// The middle of the one button: going up the box's middle column from its bottom edge, the
// first stretch that is not the box's background. Waits for the box to be drawn.
std::optional<std::pair<int, int>> buttonOf(Display* d, const Shown& box) {
    const int w = box.where.width, h = box.where.height;
    for (int tries = 0; tries < 200; ++tries) {
        XImage* image =
            XGetImage(d, box.window, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
        if (!image) return std::nullopt;
        const unsigned long background = XGetPixel(image, 5, 5);
        int bottom = -1, top = -1;
        for (int y = h - 6; y > 5 && top < 0; --y) {
            const bool other = XGetPixel(image, w / 2, y) != background;
            if (other && bottom < 0) bottom = y;
            if (!other && bottom >= 0) top = y;
        }
        XDestroyImage(image);
        if (bottom >= 0 && top >= 0) return std::pair{box.where.x + w / 2, box.where.y + (top + bottom) / 2};
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

// The window's title as window managers read it (UTF-8).
std::string titleOf(Display* d, Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

TEST(DesktopAlertDialog, SdlsMessageBoxShowsWhileTheCallerGoesOnAndItsButtonComesBack) {
    test::TempFolder tmp;
    rt::testing::XvfbServer x;
    if (auto why = x.start(tmp.path().string(), "800x600x24"); !why.empty()) GTEST_SKIP() << why;
    const std::string display = x.display();
    setenv("DISPLAY", display.c_str(), 1);

    rt::CompletionQueue queue;
    rt::DesktopAlert alert(queue, rt::DesktopAlert::helperProgram(STORYBOOK_BINARY_DIR "/storybook-alert"));
    std::vector<int> outcomes;
    const auto before = std::chrono::steady_clock::now();
    alert.show({"Internet Unreachable", "An internet connection is required to view this content.", {"OK"}},
               [&](int b) { outcomes.push_back(b); });
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500)) << "show() blocked";

    Display* d = XOpenDisplay(display.c_str());
    ASSERT_TRUE(d);
    const auto box = waitForWindow(d);
    ASSERT_TRUE(box) << "no message box appeared (SDL's box needs the X core fonts: Debian package xfonts-base)";
    EXPECT_EQ(titleOf(d, box->window), "Internet Unreachable");
    EXPECT_TRUE(alert.showing());
    const auto button = buttonOf(d, *box);
    ASSERT_TRUE(button);
    Display* pointer = XOpenDisplay(display.c_str());
    ASSERT_TRUE(pointer);
    XTestFakeMotionEvent(pointer, -1, button->first, button->second, 0);
    XTestFakeButtonEvent(pointer, 1, True, 0);
    XFlush(pointer);
    XTestFakeButtonEvent(pointer, 1, False, 10);
    XFlush(pointer);
    XCloseDisplay(pointer);
    ASSERT_TRUE(queue.waitIdle(std::chrono::seconds(10))) << "the click did not answer the box";
    queue.drain();
    EXPECT_EQ(outcomes, std::vector<int>{0});
    EXPECT_FALSE(alert.showing());

    // A second dialog, dismissed: its box goes and it answers nothing.
    alert.show({"Second", "Gone soon.", {"OK"}}, [&](int b) { outcomes.push_back(b); });
    ASSERT_TRUE(waitForWindow(d));
    alert.dismiss();
    ASSERT_TRUE(queue.waitIdle(std::chrono::seconds(10)));
    queue.drain();
    EXPECT_FALSE(waitForWindow(d, 50)) << "the dismissed box is still on the screen";
    EXPECT_EQ(outcomes, std::vector<int>{0});
    XCloseDisplay(d);
}

}  // namespace
}  // namespace host
