// The information panel of the book-choice screen on the real content: the first start's
// dialog on a phone and on an iPad and its two answers, the information button's arming, the
// tabs of the shipped and of newer documents, hiding for a web page and coming back, a link
// reaching the cross-sell screen's door, and leaving the menu with the panel open.

#include <algorithm>

#include "info/tabController.h"
#include "info_panel_support.h"
#include "runtime/display/text_box.h"

namespace app::test {
namespace {

using gs = globalSettings;

// A newer document: tab 1 with a link, the iPad-only tab without a picture, a privacy tab.
std::string newerDocument(const std::string& tab1Name = "Reading Ideas",
                          const std::string& tab1Content =
                              "<p>New ideas. See <a href=\"https://www.pellowin.example/"
                              "tips\">our tips page</a> for more.</p>") {
    // The document is three raw strings with the arguments spliced in as they are: the name
    // becomes plain XML text, the content goes into a CDATA section, so it may hold HTML but not
    // the characters that end the section. Two tests edit the result by searching for literal
    // pieces of it, so the two-space indents, the DONE caption and the privacy sentence have to
    // stay in step with them.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<playtips version="2.0" xmlFormatVersion="2">
  <tab id="1"><name>)" +
           tab1Name + "</name><content><![CDATA[" + tab1Content + R"(]]></content></tab>
  <tab id="2" ipadOnly="1"><name>Multitasking Gestures</name><content><![CDATA[<p>Gestures off.</p>]]></content></tab>
  <tab id="3"><name>Privacy Statement</name><content><![CDATA[<p>Nothing leaves this device.</p>]]></content></tab>
  <tab id="4"><name></name><content><![CDATA[<p>Hello again.</p>]]></content>
    <learnMoreButton>Read Tips</learnMoreButton><closeButton>Not Now</closeButton></tab>
  <closeButton>DONE</closeButton>
</playtips>)";
}

class InfoPanel : public InfoPanelRoad {};

// Each answer uses up the first start, so every case begins on an unused data folder. The relaunch
// at the end of a case keeps that folder, which is how it proves that the cleared flag was saved.
TEST_F(InfoPanel, FirstStartOnAPhoneShowsTheDialogAtOnceAndItsAnswersWork) {
    struct Case {
        const char* button;
        int frameAfter;
        bool openAfter;
    };
    for (const Case& c : {Case{"learnMore", 3, true}, Case{"closeDialog", 1, false}}) {
        SCOPED_TRACE(c.button);
        freshData();
        launch("android");
        EXPECT_EQ(panelFrame(), tabController::dialogFrame);
        EXPECT_TRUE(panel()->isOpen);
        EXPECT_NE(pageText().find("Welcome"), std::string::npos) << pageText();
        EXPECT_EQ(textOf(inPanel("learnMore"))->text(), "Learn More");
        EXPECT_EQ(textOf(inPanel("closeDialog"))->text(), "Close");
        // The flag is cleared by showing the dialog, before either button is tapped.
        EXPECT_FALSE(gs::b_firstTimeStarted);

        // This raw pointer only proves that the dialog exists before the tap, so that its absence
        // afterwards means something. The tap destroys the dialog, so the pointer must not be used
        // after it.
        auto dialog = panel()->thetabController->thePlayTipsDialog.get();
        ASSERT_TRUE(dialog);
        tapOn(inPanel(c.button));
        EXPECT_EQ(panelFrame(), c.frameAfter);
        EXPECT_EQ(panel()->isOpen, c.openAfter);
        EXPECT_FALSE(panel()->thetabController->thePlayTipsDialog);
        if (c.openAfter) {
            // The panel is on frame 3 here, so pageText reads scroller_1; after the other answer
            // the panel is closed and there is no page to read.
            EXPECT_NE(pageText().find("Reading together"), std::string::npos);
        }

        // Saved cleared: the next start shows nothing.
        launchArmed("android");
        EXPECT_EQ(panelFrame(), tabController::closedFrame);
        EXPECT_FALSE(panel()->isOpen);
    }
}

TEST_F(InfoPanel, WithoutATabFourTheDialogIsEmptyAndItsButtonsStillWork) {
    struct Case {
        const char* button;
        int frameAfter;
    };
    for (const Case& c : {Case{"learnMore", 3}, Case{"closeDialog", 1}}) {
        SCOPED_TRACE(c.button);
        std::string document = newerDocument();
        // Cuts from the start of tab 4 up to the document's own close button. Tab 4's two captions
        // go with it, while the DONE caption, which belongs to the whole panel, stays.
        document.erase(document.find("  <tab id=\"4\">"),
                       document.find("  <closeButton>DONE") - document.find("  <tab id=\"4\">"));
        ASSERT_EQ(document.find("id=\"4\""), std::string::npos);
        // The record is written straight to the folder because storeNewerDocument launches the app
        // once, which would use up the first start and with it the dialog.
        firstStartWithDocument(document, 2);
        launch("android");
        ASSERT_EQ(panelFrame(), tabController::dialogFrame);
        // An empty string means that the box is there and holds nothing; a missing box would read
        // as "(no text)".
        EXPECT_EQ(pageText(), "");
        EXPECT_EQ(textOf(inPanel("learnMore"))->text(), "");
        EXPECT_EQ(textOf(inPanel("closeDialog"))->text(), "");
        tapOn(inPanel(c.button));
        EXPECT_EQ(panelFrame(), c.frameAfter);
    }
}

TEST_F(InfoPanel, TheDialogAndTabButtonsAreSilentAndTheCloseAndInformationButtonsClick) {
    launch("android");
    auto effects = main::sndEffects.lock();
    ASSERT_TRUE(effects);
    // Frame 1 is the effects clip at rest. A click shows as a move to the label "button", so
    // staying on frame 1 after the two taps below means both were silent.
    ASSERT_EQ(effects->currentFrame(), 1);
    tapOn(inPanel("learnMore"));
    ASSERT_EQ(panelFrame(), 3);
    tapOn(inPanel("tab1"));
    ASSERT_EQ(panelFrame(), 3);
    EXPECT_EQ(effects->currentFrame(), 1);
    tapOn(inPanel("theCloseButton"));
    EXPECT_EQ(effects->currentLabel(), "button");
    // Back to rest, or the label left by the close button would pass for the information button's
    // click.
    effects->gotoAndStop(1);
    // launch does not wait for the arming as launchArmed does, so the wait has to come before the
    // first tap on the information button.
    run->advance(ipadInfo::armingDelayMs);
    tapInfo();
    ASSERT_EQ(panelFrame(), 3);
    EXPECT_EQ(effects->currentLabel(), "button");
}

// Unlike a phone, an iPad starts with the panel closed; the dialog appears when the panel is first
// closed. The second round closes it with the information button and must go straight to the
// closed frame.
TEST_F(InfoPanel, FirstStartOnAnIpadOpensTabOneAndOffersTheDialogOnceWhenClosed) {
    launchArmed("ipad", 768, 1024);
    EXPECT_EQ(panelFrame(), tabController::closedFrame);
    tapInfo();
    EXPECT_EQ(panelFrame(), 3);
    tapOn(inPanel("theCloseButton"));
    EXPECT_EQ(panelFrame(), tabController::dialogFrame);
    EXPECT_TRUE(panel()->isOpen);
    tapOn(inPanel("closeDialog"));
    EXPECT_EQ(panelFrame(), tabController::closedFrame);
    EXPECT_FALSE(panel()->isOpen);
    // Owed once only.
    tapInfo();
    EXPECT_EQ(panelFrame(), 3);
    tapInfo();
    EXPECT_EQ(panelFrame(), tabController::closedFrame);
    EXPECT_FALSE(gs::b_firstTimeStarted);
}

TEST_F(InfoPanel, ANewerDocumentCompletedWithTheVersionDisplayOnKeepsTheFirstStart) {
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        // The flag is set in the beforeMenu step, after the launch has reset the class state and
        // before the menu reads it. Both starts share one data folder, so the dialog in the second
        // shows that the first did not save the first start as used.
        launch("android", 480, 800, [] { playtipsloader::b_resetStartupVariable = true; });
        EXPECT_EQ(panelFrame(), tabController::dialogFrame);
        EXPECT_TRUE(gs::b_firstTimeStarted);
    }
}

TEST_F(InfoPanel, TheInformationButtonTakesTapsOnlyAfterItsArming) {
    launch("android");
    // The first launch uses up the first start's dialog; the second begins with the panel closed
    // and the button not yet armed.
    launch("android");
    ASSERT_EQ(panelFrame(), tabController::closedFrame);
    const double setUpAt = run->nowMs();
    tapInfo();
    EXPECT_EQ(panelFrame(), tabController::closedFrame);
    run->advanceUntil([&] { return run->nowMs() - setUpAt >= ipadInfo::armingDelayMs; }, 1000);
    tapInfo();
    EXPECT_EQ(panelFrame(), 3);
    // Tapped while a tab shows, it closes the panel.
    tapInfo();
    EXPECT_EQ(panelFrame(), tabController::closedFrame);
}

TEST_F(InfoPanel, TheShippedDocumentsTabsOnAPhoneAndOnAnIpad) {
    struct Case {
        const char* device;
        int width, height;
        std::vector<std::string> tabs;
    };
    const Case cases[] = {{"android", 480, 800, {"Play Tips"}},
                          {"ipad", 768, 1024, {"Play Tips", "Multitasking Gestures"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        launchArmed(c.device, c.width, c.height);
        // The phone case runs first, on an unused folder, and so begins in the dialog. The iPad
        // case shares the folder and finds the first start used up.
        if (panelFrame() == tabController::dialogFrame) tapOn(inPanel("closeDialog"));
        tapInfo();
        ASSERT_EQ(panelFrame(), 3);
        EXPECT_EQ(visibleTabs(), c.tabs);
        EXPECT_NE(pageText().find("Reading together"), std::string::npos);
        EXPECT_EQ(textOf(inPanel("theCloseButton"))->text(), "CLOSE");
        if (c.tabs.size() < 2) continue;
        // Side by side, and the iPad-only tab shows its text and its picture.
        auto tab1 = inPanel("tab1");
        // Exact equality: the second tab begins where the first one ends, with no gap or overlap.
        EXPECT_DOUBLE_EQ(inPanel("tab2")->x(), tab1->x() + tab1->width());
        tapOn(inPanel("tab2"));
        ASSERT_EQ(panelFrame(), 4);
        EXPECT_NE(pageText().find("Multitasking Gestures"), std::string::npos);
        auto area = inPanel("scroller_2")->child<rt::Clip>("scrollArea");
        auto picture = area ? area->child<rt::Container>("imageObject") : nullptr;
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->numChildren(), 1);
    }
}

TEST_F(InfoPanel, ANewerDocumentsTabsAndTheReplacementsOfAnEmptyTabOne) {
    struct Case {
        const char* what;
        std::string document;
        const char* device;
        int openedFrame;  // the page the information button opens; 1: none
        std::vector<std::string> tabs;
    };
    // Tab k has its page on frame k + 2, so the opened frames 3, 4 and 5 stand for tabs 1, 2 and
    // 3. Tab 1 counts as empty when either its content (third case) or its name (fourth case) is
    // empty.
    const Case cases[] = {
        {"phone: the privacy tab closes up next to tab 1",
         newerDocument(),
         "android",
         3,
         {"Reading Ideas", "Privacy Statement"}},
        {"iPad: all three",
         newerDocument(),
         "ipad",
         3,
         {"Reading Ideas", "Multitasking Gestures", "Privacy Statement"}},
        {"tab 1 empty on a phone: tab 3", newerDocument("Reading Ideas", ""), "android", 5, {"Privacy Statement"}},
        {"tab 1 empty on an iPad: tab 2",
         newerDocument("", "<p>x</p>"),
         "ipad",
         4,
         {"Multitasking Gestures", "Privacy Statement"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshData();
        // Storing the document launches the app as a phone, which uses up the first start. That is
        // why closing the panel at the end of a case leads to the closed frame on the iPad too,
        // not to the dialog.
        storeNewerDocument(c.document, 2);
        launchArmed(c.device, 480, 800);
        if (panelFrame() == tabController::dialogFrame) tapOn(inPanel("closeDialog"));
        tapInfo();
        ASSERT_EQ(panelFrame(), c.openedFrame);
        EXPECT_EQ(visibleTabs(), c.tabs);
        EXPECT_EQ(textOf(inPanel("theCloseButton"))->text(), "DONE");
        // Every visible tab shows its own page.
        for (int k = 1; k <= 3; ++k) {
            auto tab = inPanel("tab" + std::to_string(k));
            if (!tab || !tab->visible()) continue;
            tapOn(tab);
            EXPECT_EQ(panelFrame(), k + 2) << "tab " << k;
        }
        if (std::find(c.tabs.begin(), c.tabs.end(), "Privacy Statement") != c.tabs.end()) {
            tapOn(inPanel("tab3"));
            EXPECT_EQ(pageText(), "<p>Nothing leaves this device.</p>");
        }
        tapOn(inPanel("theCloseButton"));
        EXPECT_EQ(panelFrame(), tabController::closedFrame);
    }
}

// Tab 2 still has its text here but is for the iPad only, so on a phone no tab is left. The panel
// then counts as open while its clip stays on the closed frame, which is why isOpen and the frame
// are checked separately.
TEST_F(InfoPanel, AnEmptyTabOneWithNoTabToReplaceItOpensNothing) {
    std::string document = newerDocument("", "");
    const std::string privacy = "<p>Nothing leaves this device.</p>";
    document.replace(document.find(privacy), privacy.size(), "");
    storeNewerDocument(document, 2);
    launchArmed("android");
    tapInfo();
    EXPECT_EQ(panelFrame(), tabController::closedFrame);
    EXPECT_TRUE(panel()->isOpen);
    EXPECT_TRUE(panel()->thetabController->lstOfTabs.empty());
    // The next tap closes the panel that showed nothing.
    tapInfo();
    EXPECT_FALSE(panel()->isOpen);
}

TEST_F(InfoPanel, HiddenForAWebPageItTakesNoTapsAndComesBackAsItWas) {
    launch("android");
    launchArmed("android");
    tapInfo();
    ASSERT_EQ(panelFrame(), 3);
    // Both points are taken while the parts are showing, so that the same spots can be tapped
    // while they are hidden and again afterwards.
    const rt::Point close = centreOf(*inPanel("theCloseButton"));
    const rt::Point info = centreOf(*run->child("info"));
    panel()->setVisible(false);
    EXPECT_FALSE(panelClip().visible());
    EXPECT_FALSE(run->child("info")->visible());
    tapAt(close);
    tapAt(info);
    EXPECT_EQ(panelFrame(), 3);
    EXPECT_TRUE(panel()->isOpen);
    panel()->linkDone();
    EXPECT_TRUE(panelClip().visible());
    EXPECT_TRUE(run->child("info")->visible());
    tapAt(close);
    EXPECT_EQ(panelFrame(), tabController::closedFrame);

    // While hidden the menu is not rebuilt for a new display size, which would take the
    // panel away from under the web view.
    std::weak_ptr<ipadInfo> was = panel();
    panel()->setVisible(false);
    run->stage().queueResize(600, 1000);
    frame();
    EXPECT_EQ(run->label(), "mommyMenu1");
    EXPECT_EQ(panel(), was.lock());
}

TEST_F(InfoPanel, ALinkTappedInATabReachesTheCrossSellScreensDoor) {
    storeNewerDocument(newerDocument(), 2);
    launchArmed("android");
    tapInfo();
    ASSERT_EQ(panelFrame(), 3);
    auto box = inPanel("scroller_1")->child<rt::Clip>("scrollArea")->child<rt::TextBox>("txt");
    ASSERT_TRUE(box);
    // Where the layout puts the link, found as a finger would: by trying points on the text.
    auto* layout = rt::TextLayoutEngine::current();
    ASSERT_TRUE(layout);
    std::optional<rt::Point> onLink;
    // The points are in the box's own coordinates, 2 apart downwards and 4 across. Both loops also
    // test onLink, so the first hit ends the whole search.
    for (double y = 0; y < box->boxHeight() && !onLink; y += 2)
        for (double x = 0; x < box->boxWidth() && !onLink; x += 4)
            if (layout->linkAt(*box, {x, y})) onLink = rt::Point{x, y};
    ASSERT_TRUE(onLink);
    // Touches are queued in stage coordinates, so the point found in the box is converted first.
    tapAt(box->localToGlobal(*onLink));
    run->advance(200);
    EXPECT_TRUE(logged("cross-sell: link https://www.pellowin.example/tips"));
}

TEST_F(InfoPanel, LeavingTheMenuWithAPageOpenLeavesNothingRunning) {
    launch("android");
    launchArmed("android");
    tapInfo();
    ASSERT_EQ(panelFrame(), 3);
    // A weak pointer, so that the test does not itself keep alive the panel whose end it checks.
    std::weak_ptr<ipadInfo> was = panel();
    // Held here: the menu's clouds go with the screen.
    std::shared_ptr<rt::Clip> clouds = panel()->thetabController->theclouds;
    ASSERT_TRUE(clouds);
    // The clouds stand still while a page is open, and leaving has to set them going again even
    // though the panel was never closed by a tap.
    EXPECT_FALSE(clouds->isPlaying());
    // Holding the clip lets its parent and frame be read after the panel has gone.
    auto clip = panel()->themc;
    run->app().startgame1();
    // The panel has to be gone as soon as startgame1 returns, before the next screen is reached.
    EXPECT_TRUE(was.expired());
    EXPECT_FALSE(clip->parent());
    EXPECT_EQ(clip->currentFrame(), tabController::closedFrame);
    EXPECT_TRUE(clouds->isPlaying());
    ASSERT_TRUE(run->reach("mommyMenu2", 2000));
    // The arming timer and the scroller's motion died with the panel.
    run->advance(2000);
}

}  // namespace
}  // namespace app::test
