// The storybook program itself: bad command lines, a headless run from the command line,
// and the desktop window under Xvfb showing the same picture as the headless host.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "../media/golden.h"
#include "appbase/globalSettings.h"
#include "child_process.h"
#include "host/storybook_app.h"
#include "host_fixture.h"
#include "runtime/media/image/image_file.h"
#include "services/xvfb_server.h"

namespace host::test {
namespace {

const std::string kProgram = std::string(STORYBOOK_BINARY_DIR) + "/storybook";
constexpr std::chrono::seconds kLimit{60};

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Where the sample's sun is on a 320 x 480 display, for a tap.
std::string sampleSun(const TempFolder& tmp) {
    auto h = headlessSample(320, 480, tmp.path() / "probe");
    return h ? centreOf(*h, "sun", "face") : "0 0";
}

TEST(Program, BadCommandLinesExitWithStatusTwoAndSayWhy) {
    TempFolder tmp;
    writeFile(tmp / "bad.txt", "wait 10\n\ntap 1\n");
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--size", "10"}, "--size wants WIDTHxHEIGHT"},
        {{"--device", "toaster"}, "known devices: ipad"},
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--headless"}, "--headless needs --script"},
        {{"--headless", "--script", tmp / "missing.txt"}, "missing.txt: cannot open the script"},
        {{"--headless", "--script", tmp / "bad.txt"}, "bad.txt:3: wrong number of arguments"},
        {{"--install-dir", tmp / "nothing-here", "--headless", "--script", tmp / "bad.txt"},
         "nothing-here is not there"},
    };
    for (const auto& [args, why] : cases) {
        std::vector<std::string> argv{kProgram};
        argv.insert(argv.end(), args.begin(), args.end());
        auto r = runChild(argv, {}, tmp.path().string(), kLimit);
        ASSERT_TRUE(r.started);
        EXPECT_EQ(r.exitCode, 2) << args[0] << "\n" << r.err;
        EXPECT_NE(r.err.find(why), std::string::npos) << args[0] << " -> " << r.err;
    }
}

// --version shows what the app's version display shows, from the same settings, and --help
// lists every option; both exit 0 at once, before any folder is opened.
TEST(Program, VersionAndHelpPrintAndExitWithoutStarting) {
    TempFolder tmp;
    auto version = runChild({kProgram, "--version", "--data-dir", tmp / "data"}, {}, tmp.path().string(), kLimit);
    ASSERT_TRUE(version.started);
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out, "storybook " + globalSettings::sversion + " (" + globalSettings::Development_build + ")\n");
    EXPECT_FALSE(std::filesystem::exists(tmp / "data"));

    auto help = runChild({kProgram, "--help"}, {}, tmp.path().string(), kLimit);
    ASSERT_TRUE(help.started);
    EXPECT_EQ(help.exitCode, 0) << help.err;
    for (const char* option : {"--size", "--data-dir", "--install-dir", "--headless", "--version", "--help"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST(Program, HeadlessRunsAScriptFromTheCommandLine) {
    TempFolder tmp;
    const std::string shot = tmp / "shot.png", logFile = tmp / "debug.log";
    writeFile(tmp / "run.txt", "# a second of the sample, then hello\nwait 1020\nstate\ntap " + sampleSun(tmp) +
                                   "\nwait 100\nstate\nscreenshot " + shot + "\nquit\nstate\n");
    auto r = runChild({kProgram, "--headless", "--size=320x480", "--device", "iphone5", "--script", tmp / "run.txt",
                       "--data-dir", tmp / "data", "--log", logFile, "--library", "sample/sample.lib"},
                      {}, tmp.path().string(), kLimit);
    ASSERT_TRUE(r.started);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "frame=25 label=rainbow\nframe=38 label=hello\n");
    auto picture = rt::loadImageFile(shot);
    ASSERT_TRUE(picture) << picture.error();
    EXPECT_EQ(picture.value()->width, 320);
    const std::string log = readText(logFile);
    EXPECT_NE(log.find("device iphone5 (iPhone OS 7.1.2 iPhone5,2)"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::is_directory(tmp.path() / "data"));
}

// The app itself, from the build's install folder: its logo plays its jingle as it starts,
// and the sounds command follows the voice through it to its end.
TEST(Program, HeadlessSoundsFollowsTheAppsLogoJingle) {
    ASSERT_TRUE(storybookAppInstalled(installDir())) << installDir().string() << "/main.lib is not installed";
    TempFolder tmp;
    writeFile(tmp / "run.txt", "sounds\nwait 500\nsounds\nwait 1000\nsounds\nwait 5000\nsounds\nquit\n");
    auto r = runChild(
        {kProgram, "--headless", "--script", tmp / "run.txt", "--data-dir", tmp / "data", "--log", tmp / "debug.log"},
        {}, tmp.path().string(), kLimit);
    ASSERT_TRUE(r.started);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.err;

    std::istringstream lines(r.out);
    std::string first, early, later, last;
    std::getline(lines, first);
    std::getline(lines, early);
    std::getline(lines, later);
    std::getline(lines, last);
    EXPECT_EQ(first, "sounds none") << r.out;
    int earlyPos = -1, laterPos = -1;
    char tail[8] = {};
    ASSERT_EQ(std::sscanf(early.c_str(), "sound name=logoJingle pos=%d volume=1.00 repeats=0%7s", &earlyPos, tail), 1)
        << r.out;
    ASSERT_EQ(std::sscanf(later.c_str(), "sound name=logoJingle pos=%d volume=1.00 repeats=0%7s", &laterPos, tail), 1)
        << r.out;
    EXPECT_GT(earlyPos, 0);
    EXPECT_LE(earlyPos, 500);
    EXPECT_EQ(laterPos - earlyPos, 1000) << "the voice moves with the clock";
    EXPECT_EQ(last, "sounds none") << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4) << "a line a command: " << r.out;
}

// The README's run command shows the sample in a real window; the same steps on the
// headless host give the same picture.
TEST(Program, DesktopWindowShowsWhatTheHeadlessHostShows) {
    TempFolder tmp;
    rt::testing::XvfbServer x;
    if (auto why = x.start(tmp.path().string()); !why.empty()) GTEST_SKIP() << why;

    // The tap and the screenshot fall between frames (at 24 frames a second: 1020 ms is
    // 20 ms after a frame, 1230 ms 22 ms after one), far from any frame's time, so the real
    // clock's jitter cannot move them to another frame.
    const std::string sun = sampleSun(tmp);
    writeFile(tmp / "desktop.txt",
              "wait 1020\ntap " + sun + "\nwait 210\nscreenshot " + (tmp / "desktop.png").string() + "\nquit\n");
    // The headless host also takes the picture a frame before.
    writeFile(tmp / "headless.txt", "wait 1020\ntap " + sun + "\nwait 168\nscreenshot " +
                                        (tmp / "before.png").string() + "\nwait 42\nscreenshot " +
                                        (tmp / "headless.png").string() + "\nquit\n");
    auto headlessRun = runChild({kProgram, "--headless", "--size", "320x480", "--script", tmp / "headless.txt",
                                 "--data-dir", tmp / "data", "--library", "sample/sample.lib"},
                                {}, tmp.path().string(), kLimit);
    ASSERT_EQ(headlessRun.exitCode, 0) << headlessRun.err;
    auto expected = rt::loadImageFile(tmp / "headless.png");
    auto before = rt::loadImageFile(tmp / "before.png");
    ASSERT_TRUE(expected && before) << expected.error() << before.error();
    // The scene moves: a picture a frame off would not pass for the right one.
    ASSERT_FALSE(rt::test::imagesMatch(*before.value(), *expected.value()));

    // Both ways of showing frames: the window's own surface (chosen where GL is software, as
    // under Xvfb) and SDL's renderer (forced), each sending only what changed.
    for (const std::string way : {"surface", "texture"}) {
        SCOPED_TRACE(way);
        // A machine busy enough to stall the real clock for a whole frame (a sanitizer build,
        // a loaded machine) drops frames, and the desktop host says so in its log: such a run
        // shows another moment of the scene and is tried again, twice at most.
        for (int attempt = 1;; ++attempt) {
            auto desktopRun = runChild({kProgram, "--size", "320x480", "--script", tmp / "desktop.txt", "--data-dir",
                                        tmp / "data", "--library", "sample/sample.lib"},
                                       // SDL loads the X11 libraries itself and unloads them at exit,
                                       // so what they keep for the process looks like a leak of
                                       // unknown code; the headless tests check this code for leaks.
                                       {"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                        "ASAN_OPTIONS=detect_leaks=0", "STORYBOOK_PRESENT=" + way},
                                       tmp.path().string(), kLimit);
            ASSERT_TRUE(desktopRun.started);
            ASSERT_FALSE(desktopRun.timedOut) << desktopRun.err;
            ASSERT_EQ(desktopRun.exitCode, 0) << desktopRun.err;
            const std::string shown = way == "surface" ? "the window's surface" : "SDL's";
            ASSERT_NE(desktopRun.err.find("the window shows its frames through " + shown), std::string::npos)
                << desktopRun.err;
            if (desktopRun.err.find("frames were dropped") != std::string::npos) {
                if (attempt < 3) continue;
                GTEST_SKIP() << "this machine dropped frames in each of 3 runs on the real clock, so the window "
                                "showed other moments than the headless host: "
                             << desktopRun.err.substr(desktopRun.err.find("host: a frame came"), 80);
            }
            auto actual = rt::loadImageFile(tmp / "desktop.png");
            ASSERT_TRUE(actual) << actual.error();
            auto same = rt::test::imagesMatch(*actual.value(), *expected.value());
            if (!same)
                std::filesystem::copy_file(tmp / "desktop.png",
                                           std::string(STORYBOOK_BINARY_DIR) + "/desktop-mismatch-" + way + ".png",
                                           std::filesystem::copy_options::overwrite_existing);
            EXPECT_TRUE(same) << "the window's picture is in build/desktop-mismatch-" << way << ".png";
            break;
        }
    }
}

}  // namespace
}  // namespace host::test
