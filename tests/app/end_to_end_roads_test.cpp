// Whole roads through the app, each from a launch to the quit (the Back key), on the real
// content with a fresh data folder and the script commands a tester would use: the state
// lines on the way, what plays when a book has been left, the settings record on disk
// afterwards, and that nothing of the run outlives it.

#include <atomic>
#include <optional>
#include <set>
#include <sstream>

#include "app_host_support.h"
#include "appbase/globalSettings.h"
#include "book/pageTurner.h"
#include "book/scene.h"
#include "book/sceneController.h"
#include "controls/babygate.h"
#include "cover/closeAnimations.h"
#include "crossCell/crossCellMenu.h"
#include "crossCell/webViewPanel.h"
#include "info/ipadInfo.h"
#include "host/script.h"
#include "host/script_runner.h"
#include "runtime/display/display_object.h"
#include "runtime/display/text_box.h"
#include "services/loopback_server.h"
#include "settings_road.h"
#include "controls/userDetails.h"
#include "shell/returnToMenuOption2.h"

namespace app::test {
namespace {

// The settings record as stored in the data folder.
rt::Value::Map storedSettings(const std::filesystem::path& dataDir) {
    rt::RecordStore store(dataDir / "records");
    auto record = store.open("storybookinfo");
    const rt::Value* obj = record ? record->get("obj") : nullptr;
    return obj && obj->map() ? *obj->map() : rt::Value::Map{};
}

std::string stored(const rt::Value::Map& record, const std::string& name) {
    auto it = record.find(name);
    if (it == record.end()) return "(missing)";
    if (auto* s = it->second.text()) return *s;
    if (it->second.type() == rt::Value::Type::Bool) return *it->second.toBool() ? "true" : "false";
    if (auto u = it->second.toUnsigned()) return std::to_string(*u);
    if (auto n = it->second.toNumber()) {
        std::ostringstream text;
        text << *n;
        return text.str();
    }
    return "(other)";
}

// A field of a state line ("frame=181 label=game1 ... page=1 ..."), "" when it has none.
std::string field(const std::string& line, const std::string& name) {
    std::istringstream in(line);
    for (std::string word; in >> word;)
        if (word.rfind(name + "=", 0) == 0) return word.substr(name.size() + 1);
    return "";
}

class EndToEnd : public SettingsRoad {
protected:
    void start(Launch l) {
        liveBefore = rt::DisplayObject::liveCount();
        resetAppClassState();
        run = std::make_unique<AppRun>(l);
        ASSERT_TRUE(*run);
    }
    // Script lines on the run's host, as a tester writes them; what they print is returned.
    std::string script(const std::string& lines) {
        auto parsed = host::parseScript(lines, "road");
        EXPECT_TRUE(parsed) << parsed.error();
        std::ostringstream out;
        if (parsed) {
            auto s = host::runScript(run->host(), parsed.value(), "road", out);
            EXPECT_TRUE(s) << s.error();
        }
        return out.str();
    }
    std::string state() { return run->host().stateLine(); }
    // The voices playing, by name.
    std::vector<std::string> playing() {
        std::vector<std::string> names;
        std::istringstream in(run->host().soundsText());
        for (std::string line; std::getline(in, line);)
            if (auto n = field(line, "name"); !n.empty()) names.push_back(n);
        return names;
    }
    // The page on show has come to rest and no turn is running.
    bool atRest() {
        auto& controller = run->app().mySceneController;
        auto page = controller ? controller->currentScene() : nullptr;
        auto turner = controller ? controller->mcTurn.lock() : nullptr;
        if (turner && turner->animating()) return false;
        return page && (page->b_reachActivityEnd || page->currentLabel() == "activityloop");
    }
    // Quits with the Back key, ends the run, and checks that nothing of it is left alive.
    void quit() {
        script("key back\nwait 100\n");
        EXPECT_TRUE(run->host().quitRequested());
        run.reset();
        EXPECT_EQ(rt::DisplayObject::liveCount(), liveBefore) << "display objects outlived the run";
    }

    long liveBefore = 0;
};

// A first launch: the play tips dialog closed, book 1 read through in "ReadToMe" by touches
// on the pictures, the cover closed and opened again on pages 2 and 4, the end-of-book menu,
// and the quit.
TEST_F(EndToEnd, AFirstLaunchReadsBook1ThroughWithTheCoverClosedOnTwoPages) {
    Launch l = realLaunch();
    l.camera = "virtual";
    l.firstStart = true;
    start(l);
    ASSERT_TRUE(run->reach("mommyMenu1", 12000));
    EXPECT_EQ(field(state(), "launchNum"), "1");
    EXPECT_EQ(field(state(), "MODE"), "ReadToMe");
    // The first start offers the play tips; "Close" answers it.
    script("wait 1000\n");
    ASSERT_TRUE(run->app().msgGestureDiag && run->app().msgGestureDiag->isOpen);
    script("tap 344 515\nwait 500\n");
    EXPECT_FALSE(run->app().msgGestureDiag->isOpen);
    script("tap 120 340\nwait 1500\ntap 240 475\nwait 500\n");
    ASSERT_EQ(field(state(), "label"), "game1");

    std::vector<std::string> pages;
    std::set<std::string> covered;
    for (int turn = 0; turn < 9 && run->label() != "gamemenu"; ++turn) {
        const std::string page = field(state(), "page");
        pages.push_back(page);
        if (page != "6") {
            ASSERT_TRUE(run->advanceUntil([&] { return atRest(); }, 40000)) << "page " << page;
        }
        const std::string before = field(state(), "frame");
        if ((page == "2" || page == "4") && covered.insert(page).second) {
            // The cover closes on the page at rest; opening it turns the page on, with sparkles.
            script("camera closed\nwait 1000\n");
            EXPECT_TRUE(closeAnimations::isClosed) << "page " << page;
            EXPECT_TRUE(run->child("closeDialogGame1")->visible()) << "page " << page;
            script("wait 4000\ncamera open\nwait 600\n");
            EXPECT_FALSE(closeAnimations::isClosed) << "page " << page;
        } else {
            script("tap 70 150\n");
        }
        ASSERT_TRUE(
            run->advanceUntil([&] { return run->label() == "gamemenu" || field(state(), "page") != page; }, 40000))
            << "no turn from page " << page;
    }
    EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
    ASSERT_EQ(run->label(), "gamemenu");
    // The book is left: none of its narration, hotspot or page sounds plays on.
    script("wait 2000\n");
    for (const auto& name : playing())
        EXPECT_TRUE(name.find("book1_") == std::string::npos && name.find("scene") == std::string::npos) << name;
    quit();
    const auto record = storedSettings(data.path());
    EXPECT_EQ(stored(record, "launchNum"), "1");
    EXPECT_EQ(stored(record, "b_NarratorOn"), "true");
    EXPECT_EQ(stored(record, "b_firstTimeStarted"), "false");
}

// Book 2 in "PlayToMe" with the settings changed on the way (narration off, music off, a
// name typed), read a little, then left with the home control; the choices are on disk.
TEST_F(EndToEnd, Book2WithTheSettingsChangedOnTheWayIsLeftWithTheHomeControl) {
    start(realLaunch());
    ASSERT_TRUE(run->reach("mommyMenu1", 12000));
    frame();
    toReadingMode("playGame2");
    openOrClose();
    tapOn(inPanel("narratoroption"));
    tapOn(inPanel("backroundMusic"));
    EXPECT_EQ(look("narratoroption"), "off");
    EXPECT_EQ(look("backroundMusic"), "off");
    auto details = std::dynamic_pointer_cast<userDetails>(inPanel("theUsersDetails"));
    ASSERT_TRUE(details && details->txtBox);
    tapOn(details->txtBox);
    // The placeholder is selected once the box has the focus: typing replaces it.
    EXPECT_TRUE(details->txtBox->hasSelection());
    script("type zoë\nkey enter\nwait 200\n");
    details.reset();  // the test holds nothing of the app when it ends
    openOrClose();
    run->tap("but_play");
    ASSERT_TRUE(run->reach("game2", 3000));
    EXPECT_EQ(field(state(), "MODE"), "PlayToMe");
    EXPECT_EQ(field(state(), "page"), "1");

    // Two pages on, by the arrow, with neither narration nor music playing.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(run->advanceUntil([&] { return atRest(); }, 40000));
        run->app().mySceneController->clickedRight();
        ASSERT_TRUE(run->advanceUntil([&] { return field(state(), "page") == std::to_string(i + 2); }, 20000));
        for (const auto& name : playing()) {
            EXPECT_EQ(name.find("Text"), std::string::npos) << "narration with narration off: " << name;
            EXPECT_NE(name, "game2bkMusic") << "music with music off";
        }
    }
    // The home control: a tap opens it, a double tap while it is open returns to the menu.
    ASSERT_TRUE(run->advanceUntil([&] { return atRest(); }, 40000));
    auto home = run->app().child<returnToMenuOption2>("theHomeButtonMc");
    ASSERT_TRUE(home);
    tapOn(home);
    ASSERT_TRUE(run->advanceUntil([&] { return home->currentFrame() == 10; }, 1000))
        << "frame " << home->currentFrame() << " visible " << home->visible() << " tap mode "
        << returnToMenuOption2::TOUCHTODISPLAYTEXT;
    tapOn(home);
    tapOn(home);
    ASSERT_TRUE(run->reach("mommyMenu1", 4000));
    home.reset();
    script("wait 1500\n");
    for (const auto& name : playing()) EXPECT_EQ(name.find("book2"), std::string::npos) << name;
    quit();
    const auto record = storedSettings(data.path());
    EXPECT_EQ(stored(record, "b_NarratorOn"), "false");
    EXPECT_EQ(stored(record, "BG_Ground_Music_ON"), "false");
    EXPECT_EQ(stored(record, "UserName"), "Zoë");
}

// An engineering start: the three settings screens, each left by its start button, then the
// normal start to the parent menu, and the quit. Nothing on those screens is saved.
TEST_F(EndToEnd, AnEngineeringStartGoesThroughItsScreensToTheParentMenu) {
    Launch l = realLaunch();
    l.engineering = true;
    start(l);
    ASSERT_TRUE(run->advanceUntil([&] { return run->frame() == 2; }, 5000));
    EXPECT_EQ(field(state(), "frame"), "2");
    const struct {
        const char* button;
        const char* next;
    } screens[] = {{"butStart", "cameraSettings"}, {"butStart1", "magnetSettings"}, {"butStart2", "mommyMenu1"}};
    for (const auto& s : screens) {
        run->tap(s.button);
        ASSERT_TRUE(run->reach(s.next, 15000)) << s.button;
        EXPECT_EQ(field(state(), "label"), s.next);
    }
    quit();
    EXPECT_EQ(stored(storedSettings(data.path()), "launchNum"), "1");
}

// A third launch: the newer play tips come from a loopback update server (the first two
// launches ask for nothing), a link in the information panel's first tab is tapped, the
// parental gate is passed with its own challenge, and the web view shows the page; the newer
// document's version is on disk afterwards.
TEST_F(EndToEnd, AThirdLaunchTakesTheUpdateAndAPanelLinkReachesTheWebViewBehindTheGate) {
    const std::string document = R"(<?xml version="1.0" encoding="UTF-8"?>
<playtips version="2.0" xmlFormatVersion="2">
  <tab id="1"><name>Reading Ideas</name><content><![CDATA[<p>New ideas. See <a href="https://www.pellowin.example/tips">our tips page</a> for more.</p>]]></content></tab>
  <tab id="2" ipadOnly="1"><name>Multitasking Gestures</name><content><![CDATA[<p>Gestures off.</p>]]></content></tab>
  <tab id="3"><name>Privacy Statement</name><content><![CDATA[<p>Nothing leaves this device.</p>]]></content></tab>
  <tab id="4"><name></name><content><![CDATA[<p>Hello again.</p>]]></content><learnMoreButton>Read Tips</learnMoreButton><closeButton>Not Now</closeButton></tab>
  <closeButton>DONE</closeButton>
</playtips>)";
    rt::testing::LoopbackServer server;
    std::atomic<int> requests{0};
    server.routes().Get(R"(/(.*))", [&](const httplib::Request& req, httplib::Response& res) {
        ++requests;
        if (req.path == "/vododeror/infant/books/qe/info.xml") res.set_content(document, "text/xml");
        else res.status = 404;
    });
    ASSERT_TRUE(server.start());
    Launch l = realLaunch();
    l.updateServer = server.url("/vododeror/infant/");
    for (int launch = 1; launch <= 2; ++launch) {
        start(l);
        ASSERT_TRUE(run->reach("mommyMenu1", 15000)) << "launch " << launch;
        script("wait 1000\n");
        EXPECT_EQ(requests.load(), 0) << "launch " << launch;
        quit();
    }

    start(l);
    ASSERT_TRUE(run->reach("mommyMenu1", 15000));
    // The third launch counts one more once its download wait ends (as the start-up's rules
    // say: 3 while starting, 4 at the menu).
    EXPECT_EQ(field(state(), "launchNum"), "4");
    EXPECT_GT(requests.load(), 0);
    EXPECT_EQ(script("setting playTipsUpdated\n"), "playTipsUpdated=2\n");
    script("wait 1000\n");
    run->tap("info");
    script("wait 500\n");
    auto panel = run->app().msgGestureDiag;
    ASSERT_TRUE(panel && panel->isOpen);
    auto scroller = panel->themc->child<rt::Clip>("scroller_1");
    auto box = scroller ? scroller->child<rt::Clip>("scrollArea")->child<rt::TextBox>("txt") : nullptr;
    ASSERT_TRUE(box);
    EXPECT_NE(box->text().find("New ideas"), std::string::npos);
    // The link, found as a finger would: by trying points on the text.
    auto* layout = rt::TextLayoutEngine::current();
    ASSERT_TRUE(layout);
    std::optional<rt::Point> onLink;
    for (double y = 0; y < box->boxHeight() && !onLink; y += 2)
        for (double x = 0; x < box->boxWidth() && !onLink; x += 4)
            if (layout->linkAt(*box, {x, y})) onLink = rt::Point{x, y};
    ASSERT_TRUE(onLink);
    tapAt(box->localToGlobal(*onLink));
    script("wait 200\n");

    // The gate asks first; its own challenge typed on its keys passes it.
    auto web = run->app().child<crossCellMenu>("thewebComponent")->webController();
    ASSERT_TRUE(web && web->thebabygate);
    const std::string code = web->thebabygate->code;
    ASSERT_EQ(code.size(), 3u);
    for (char digit : code) tapOn(web->thebabygate->childByName(std::string("btn") + digit));
    script("wait 700\n");
    EXPECT_FALSE(web->thebabygate);
    const std::string shown = script("web\n");
    EXPECT_NE(shown.find("address=https://www.pellowin.example/tips"), std::string::npos) << shown;
    EXPECT_NE(shown.find("shown=1"), std::string::npos) << shown;
    EXPECT_FALSE(panel->themc->visible()) << "the panel hides while the page shows";
    web.reset();
    panel.reset();
    box.reset();
    scroller.reset();
    quit();
    const auto record = storedSettings(data.path());
    EXPECT_EQ(stored(record, "launchNum"), "4");
    EXPECT_EQ(stored(record, "playTipsUpdated"), "2");
}

}  // namespace
}  // namespace app::test
