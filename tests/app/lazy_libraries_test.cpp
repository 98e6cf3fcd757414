// SDL2 and libcurl are opened on first use: a headless run never needs SDL2, and no road
// needs libcurl before something is downloaded.

#include <gtest/gtest.h>

#include "app/app_host_support.h"
#include "runtime/curl/curl_library.h"
#include "runtime/sdl/sdl_library.h"

namespace app::test {
namespace {

using LazyLibraries = AppScenario;

TEST_F(LazyLibraries, AHeadlessFirstLaunchToTheParentMenuLoadsNeitherSdlNorCurl) {
    if (!realContentInstalled()) GTEST_SKIP() << "main.lib is not installed";
    Launch l = realLaunch(1536, 2048);
    l.firstStart = true;
    {
        AppRun run(l);
        ASSERT_TRUE(run);
        ASSERT_TRUE(run.reach("mommyMenu1", 12000));
        run.advance(3000);
        EXPECT_FALSE(rt::sdlLibrary().isLoaded());
        EXPECT_FALSE(rt::curlLibrary().isLoaded());
    }
    EXPECT_FALSE(rt::sdlLibrary().isLoaded());
}

}  // namespace
}  // namespace app::test
