// The information panel as the display shows it, against the pictures in tests/golden/app:
// the first start's play tips dialog and every tab page (the shipped document's two, and the
// privacy tab of a newer one), at a phone's and a tablet's display size.

#include "../media/golden.h"
#include "info/tabController.h"
#include "info_panel_support.h"

namespace app::test {
namespace {

const std::pair<int, int> sizes[] = {{480, 800}, {1536, 2048}};

std::string sizeName(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

const char* newerDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<playtips version="2.0" xmlFormatVersion="2">
  <tab id="1"><name>Play Tips</name><content><![CDATA[<p><b>Reading together</b></p><p>Point at the pictures and name what you see.</p>]]></content></tab>
  <tab id="2" ipadOnly="1"><name>Multitasking Gestures</name><content><![CDATA[<p>Gestures off.</p>]]></content></tab>
  <tab id="3"><name>Privacy Statement</name><content><![CDATA[<p><b>What stays on this device</b></p>
<p>Your child's name and the reading settings are kept on this device only.</p>
<li>The camera's pictures are never stored or sent.</li>
<li>Nothing is uploaded.</li>]]></content></tab>
  <tab id="4"><name></name><content><![CDATA[<p>Hello.</p>]]></content>
    <learnMoreButton>Learn More</learnMoreButton><closeButton>Close</closeButton></tab>
  <closeButton>CLOSE</closeButton>
</playtips>)";

class InfoPanelGolden : public InfoPanelRoad {
protected:
    // A page is taken once its scroll bar has faded and the clouds have moved on a little.
    bool matches(const std::string& name, int width, int height) {
        run->advance(1000);
        return rt::test::matchesGolden(run->host().frame(), "app/" + name + "_" + sizeName(width, height) + ".png");
    }
};

// A phone's first start: the dialog, then "Learn More" to tab 1.
TEST_F(InfoPanelGolden, TheDialogAndTabOneOnAPhone) {
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(sizeName(width, height));
        freshData();
        launch("android", width, height);
        ASSERT_EQ(panelFrame(), tabController::dialogFrame);
        EXPECT_TRUE(matches("infoPanel_dialog", width, height));
        tapOn(inPanel("learnMore"));
        ASSERT_EQ(panelFrame(), 3);
        EXPECT_TRUE(matches("infoPanel_tab1", width, height));
    }
}

// The iPad-only tab, beside tab 1 on an iPad.
TEST_F(InfoPanelGolden, TheIpadTab) {
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(sizeName(width, height));
        freshData();
        launchArmed("ipad", width, height);
        tapInfo();
        tapOn(inPanel("tab2"));
        ASSERT_EQ(panelFrame(), 4);
        EXPECT_TRUE(matches("infoPanel_tab2", width, height));
    }
}

TEST_F(InfoPanelGolden, ThePrivacyTabOfANewerDocument) {
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(sizeName(width, height));
        freshData();
        storeNewerDocument(newerDocument, 2);
        launchArmed("android", width, height);
        tapInfo();
        tapOn(inPanel("tab3"));
        ASSERT_EQ(panelFrame(), 5);
        EXPECT_TRUE(matches("infoPanel_tab3", width, height));
    }
}

}  // namespace
}  // namespace app::test
