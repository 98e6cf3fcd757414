// The desktop's F3 turns the virtual camera between the open room and a closed cover. SDL's
// "dummy" video driver stands in for a screen.

#include <gtest/gtest.h>

#include <cstdlib>

#include "host/desktop_host.h"
#include "host_fixture.h"
#include "runtime/services/virtual_camera.h"

namespace host::test {
namespace {

// Each test calls open() itself, since the camera choice is fixed when the host is created;
// pressF3() and the checks need the host that a successful open() leaves behind.
class DesktopCameraKey : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its drivers from these variables when it initialises, so they must be set
        // before open() creates the host.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        // The host goes first, while the driver settings it was created under still stand.
        host.reset();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
    }
    // False when the host cannot be created, leaving `host` null so that the caller must skip
    // before using it.
    bool open(std::optional<std::string> camera) {
        rt::LibraryBuilder b("plain", 24);
        b.rect("back", 0, 0, 100, 100, 0xfff0e0);
        b.clip("scene").frames(1).place(1, "back", "back", 1, 1).key(1, 0, 0);
        HostSetup setup = setupFor(100, 100, data.path() / "desktop");
        setup.camera = std::move(camera);
        auto made = DesktopHost::create(setup, entryOf(b.build(), "scene"));
        if (!made) return false;
        host = std::move(made.value());
        return true;
    }
    // Pushing only queues the key; the host's loop has to run, here for 100,000 microseconds (0.1
    // s) of the stage's clock, before the press has any effect.
    void pressF3() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(host->window());
        e.key.keysym.sym = SDLK_F3;
        SDL_PushEvent(&e);
        host->runUntil(host->stage().clock().nowUs() + 100'000);
    }

    TempFolder data;
    std::unique_ptr<DesktopHost> host;
};

TEST_F(DesktopCameraKey, F3TurnsTheVirtualCameraBetweenOpenAndClosed) {
    if (!open("virtual")) GTEST_SKIP() << "SDL cannot open a window with its dummy video driver: " << SDL_GetError();
    ASSERT_TRUE(host->virtualCamera());
    // The camera in use and the virtual one are the same object, so the view F3 turns is the one
    // the app gets.
    EXPECT_EQ(host->camera(), host->virtualCamera());
    EXPECT_EQ(host->virtualCamera()->view(), rt::VirtualCamera::View::open);
    pressF3();
    EXPECT_EQ(host->virtualCamera()->view(), rt::VirtualCamera::View::closed);
    pressF3();
    EXPECT_EQ(host->virtualCamera()->view(), rt::VirtualCamera::View::open);
}

TEST_F(DesktopCameraKey, WithoutTheVirtualCameraThereIsNoneToTurn) {
    if (!open("none")) GTEST_SKIP() << "SDL cannot open a window with its dummy video driver: " << SDL_GetError();
    EXPECT_EQ(host->camera(), nullptr);
    EXPECT_EQ(host->virtualCamera(), nullptr);
    pressF3();  // nothing to turn, and nothing breaks
}

}  // namespace
}  // namespace host::test
