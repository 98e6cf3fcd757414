// The headless host driven by scripts, over a small library built in the test: when input
// lands, how time moves, what the state line says, the screenshot, quitting, and work in
// flight.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host_fixture.h"
#include "runtime/display/clip.h"
#include "runtime/display/stage.h"
#include "runtime/display/text_box.h"
#include "runtime/media/image/image_file.h"
#include "runtime/services/recording_system.h"

namespace host::test {
namespace {

// A scene of 48 frames at 24 per second with a button (100..150, 100..150).
std::shared_ptr<const rt::Library> sceneLibrary() {
    rt::LibraryBuilder b("scene", 24);
    b.rect("box", 0, 0, 50, 50, 0x88aadd);
    b.rect("back", 0, 0, 200, 300, 0xfff0e0);
    b.clip("scene")
        .frames(48)
        .label("start", 1)
        .label("later", 25)
        .place(1, "back", "back", 1, 48)
        .key(1, 0, 0)
        .place(2, "box", "button", 1, 48)
        .key(1, 100, 100)
        .touch(true);
    return b.build();
}

class HostRun : public ::testing::Test {
protected:
    void SetUp() override {
        h = headless(setupFor(200, 300, data.path()), entryOf(sceneLibrary(), "scene"));
        ASSERT_TRUE(h);
        for (const char* type : {rt::touch::press, rt::touch::move, rt::touch::release, rt::touch::click})
            h->stage().root()->addEventListener(type, [this, type](rt::Event& e) {
                auto& t = static_cast<rt::TouchEvent&>(e);
                events.push_back({type, h->stage().frameCount(), t.stageX(), t.stageY(), t.touchId()});
            });
    }
    struct Seen {
        std::string type;
        std::int64_t frame;
        double x, y;
        int id;
    };
    std::vector<Seen> of(const std::string& type) const {
        std::vector<Seen> out;
        for (const auto& e : events)
            if (e.type == type) out.push_back(e);
        return out;
    }

    TempFolder data;
    std::unique_ptr<HeadlessHost> h;
    std::vector<Seen> events;
};

TEST_F(HostRun, WaitsMoveTheTimelineByTheClockAndStatePrintsIt) {
    std::string out;
    ASSERT_TRUE(runText(*h, "state\nwait 1020\nstate\nwait 0\nstate\nwait 1000\nstate\n", &out));
    // Frame 1 at time 0, a frame every 1/24 s; 48 frames loop back to 1.
    EXPECT_EQ(out, "frame=1 label=start\nframe=25 label=later\nframe=25 label=later\nframe=1 label=start\n");
    EXPECT_EQ(h->stage().clock().nowUs(), 2020000);
}

TEST_F(HostRun, InputLandsAtTheNextFrame) {
    ASSERT_TRUE(runText(*h, "wait 20\ntap 120 130\n"));
    EXPECT_TRUE(events.empty());  // no frame has run since the tap
    const auto framesBefore = h->stage().frameCount();
    ASSERT_TRUE(runText(*h, "wait 30\n"));
    auto clicks = of(rt::touch::click);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].frame, framesBefore + 1);
    EXPECT_EQ(clicks[0].x, 120);
    EXPECT_EQ(clicks[0].y, 130);

    events.clear();
    ASSERT_TRUE(runText(*h, "press 110 110 3\nwait 50\nmove 20 20 3\nwait 50\nrelease 20 20 3\nwait 50\n"));
    ASSERT_EQ(of(rt::touch::press).size(), 1u);
    EXPECT_EQ(of(rt::touch::press)[0].id, 3);
    EXPECT_EQ(of(rt::touch::release).size(), 1u);
    EXPECT_TRUE(of(rt::touch::click).empty());  // the touch left the button before it ended
}

TEST_F(HostRun, SwipeMovesOncePerFrameAndTakesItsTime) {
    ASSERT_TRUE(runText(*h, "swipe 10 100 190 100 250\nwait 100\n"));
    auto presses = of(rt::touch::press), moves = of(rt::touch::move), releases = of(rt::touch::release);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].x, 10);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].x, 190);
    // 250 ms at 24 frames a second: a move at each of the frames on the way.
    ASSERT_GE(moves.size(), 5u);
    for (std::size_t i = 1; i < moves.size(); ++i) {
        EXPECT_GT(moves[i].x, moves[i - 1].x);
        EXPECT_EQ(moves[i].frame, moves[i - 1].frame + 1);
    }
    EXPECT_GT(moves.front().frame, presses[0].frame);
    EXPECT_EQ(moves.back().x, 190);
    EXPECT_EQ(moves.back().frame, releases[0].frame);
    EXPECT_EQ(h->stage().clock().nowUs(), 350000);
}

TEST_F(HostRun, KeysTextAndActivation) {
    auto box = std::make_shared<rt::TextBox>();
    box->setKind(rt::TextKind::Input);
    h->stage().root()->addChild(box);
    h->stage().setFocus(box);
    std::vector<std::string> stageEvents;
    for (const char* type : {rt::stageEvents::activate, rt::stageEvents::deactivate})
        h->stage().root()->addEventListener(type, [&, type](rt::Event&) { stageEvents.push_back(type); });
    int backs = 0;
    h->stage().root()->addEventListener(rt::stageEvents::keyDown, [&](rt::Event& e) {
        if (static_cast<rt::KeyEvent&>(e).keyCode() == rt::keys::back) ++backs;
    });
    ASSERT_TRUE(runText(*h, "type Hi there!\nkey backspace\nkey back\ndeactivate\nwait 50\nactivate\nwait 50\n"));
    EXPECT_EQ(box->text(), "Hi there");
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(stageEvents, (std::vector<std::string>{"deactivate", "activate"}));
}

TEST_F(HostRun, ScreenshotIsTheDisplaysPicture) {
    const std::string file = data / "shot.png";
    ASSERT_TRUE(runText(*h, "wait 100\nscreenshot " + file + "\n"));
    auto shot = rt::loadImageFile(file);
    ASSERT_TRUE(shot) << shot.error();
    ASSERT_EQ(shot.value()->width, 200);
    ASSERT_EQ(shot.value()->height, 300);
    // The button's colour where the button is, the backdrop's elsewhere, every pixel opaque.
    EXPECT_EQ(shot.value()->pixel(125, 125), 0xff88aaddu);
    EXPECT_EQ(shot.value()->pixel(10, 10), 0xfffff0e0u);
    EXPECT_EQ(shot.value()->pixel(199, 299) >> 24, 0xffu);

    auto bad = runText(*h, "wait 10\nscreenshot /nonexistent/folder/x.png\nstate\n");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().rfind("test script:2: ", 0), 0u) << bad.error();
    EXPECT_NE(bad.error().find("/nonexistent/folder/x.png"), std::string::npos) << bad.error();
}

TEST_F(HostRun, QuitEndsTheScriptFromTheScriptOrFromTheApp) {
    std::string out;
    ASSERT_TRUE(runText(*h, "wait 100\nquit\nwait 1000\nstate\n", &out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(h->stage().clock().nowUs(), 100000);

    auto other =
        headless(setupFor(200, 300, data.path()), [](HostContext& host) -> rt::Result<std::shared_ptr<rt::Clip>> {
            host.stage.timers().once(500, [&host] { host.system.quit(); });
            return std::make_shared<rt::Clip>();
        });
    ASSERT_TRUE(other);
    ASSERT_TRUE(runText(*other, "wait 2000\nstate\n", &out));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(other->quitRequested());
    EXPECT_EQ(other->system().quitCount(), 1);
    // The frame of the quit is the last: the clock stopped there, not at 2000 ms.
    EXPECT_LT(other->stage().clock().nowUs(), 600000);
}

TEST_F(HostRun, WorkInFlightTakesNoVirtualTime) {
    // A task started by a timer at 10 ms takes 300 ms of real time; the frame after it, at
    // 1/24 s, still sees its result, however slow the machine.
    std::int64_t landedAtFrame = -1;
    h->stage().timers().once(10, [&] {
        auto ticket = std::make_shared<rt::CompletionQueue::Ticket>(h->stage().completions().begin());
        std::thread([ticket, &landedAtFrame, this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ticket->complete([&landedAtFrame, this] { landedAtFrame = h->stage().frameCount(); });
        }).detach();
    });
    const auto startFrames = h->stage().frameCount();
    ASSERT_TRUE(runText(*h, "wait 50\n"));
    EXPECT_EQ(landedAtFrame, startFrames + 1);
    EXPECT_EQ(h->stage().clock().nowUs(), 50000);
}

}  // namespace
}  // namespace host::test
