// The menu-area clips with scripts of their own, made from a small library on a stage of
// 480 x 800 with fitting on.

#include "appbase/appServices.h"
#include "app_test_support.h"
#include "runtime/display/symbol.h"
#include "shell/main.h"
#include "shell/menuAreaClips.h"
#include "appbase/resizeForAndroid.h"

namespace app::test {
namespace {

class MenuClips : public AppTest {
protected:
    MenuClips() : stage(std::make_unique<rt::VirtualClock>(), rt::StageOptions{480, 800, 24, 7}) {
        registerMenuAreaClips(rt::ClassRegistry::global());
        resizeForAndroid::stageWidth = 480;
        resizeForAndroid::stageHeight = 800;
        resizeForAndroid::b_isAndroid = true;
        resizeForAndroid::isAndroidDevice();
        appServices::b_isIPAD = false;

        rt::LibraryBuilder b;
        b.rect("box", 0, 0, 80, 40, 0xf4a261);
        b.clip("borders")
            .frames(3)
            .label("android", 1)
            .label("android1", 2)
            .label("android2", 3)
            .bind("MummyMenu_Borders_17")
            .place(1, "box", "art", 1, 3);
        b.clip("ambient").frames(1).place(1, "box", "", 1, 1);
        b.clip("cloud")
            .frames(3)
            .label("android", 1)
            .label("android2", 2)
            .bind("menucloud_15")
            .place(1, "ambient", "ambient_4", 1, 3);
        b.clip("back2").frames(2).bind("backButtonMenu2_53").place(1, "box", "bkgrndhotspot", 1, 2);
        b.clip("back").frames(2).bind("backButtonMenu_111").place(1, "box", "", 1, 2);
        b.clip("border").frames(2).bind("boaderipadiphone1_232").place(1, "box", "", 1, 2);
        b.clip("gameMenu")
            .frames(3)
            .label("menu", 1)
            .label("game1", 2)
            .label("game2", 3)
            .bind("gameMenu_70")
            .place(1, "box", "", 1, 3);
        b.clip("logo").frames(17).bind("menu_AnimatingLogo_19").place(1, "box", "", 1, 17);
        b.clip("debugger").frames(2).bind("debuggerDialog_4").place(1, "box", "butClear", 1, 2);
        lib = b.build();
    }

    ~MenuClips() override { resetAppClassState(); }

    std::shared_ptr<rt::Clip> show(const char* symbol, double x = 0, double y = 0) {
        auto c = lib->makeClip(symbol);
        c->setPosition(x, y);
        stage.root()->addChild(c);
        return c;
    }

    rt::Stage stage;
    std::shared_ptr<const rt::Library> lib;
};

TEST_F(MenuClips, BordersGoToTheProfileFrameAndStretchThere) {
    auto borders = show("borders");
    EXPECT_EQ(borders->currentFrame(), 3);
    EXPECT_FALSE(borders->isPlaying());
    EXPECT_DOUBLE_EQ(borders->scaleX(), 480.0 / 80);
    EXPECT_DOUBLE_EQ(borders->scaleY(), 800.0 / 40);

    // The small profile's frame is not the stretching one.
    resizeForAndroid::b_AndroidLabel = "android1";
    auto small = show("borders");
    EXPECT_EQ(small->currentFrame(), 2);
    EXPECT_DOUBLE_EQ(small->scaleX(), 1);
}

TEST_F(MenuClips, TheCloudFitsItselfOnItsProfileFrame) {
    auto cloud = show("cloud", 20, 400);
    EXPECT_EQ(cloud->currentFrame(), 2);
    EXPECT_DOUBLE_EQ(cloud->scaleX(), 1.5);
    EXPECT_NEAR(cloud->x(), 30, 1e-9);
    EXPECT_NEAR(cloud->y(), 670, 1e-9);
    EXPECT_TRUE(cloud->childByName("ambient_4"));
}

TEST_F(MenuClips, TheBackButtonsTouchAreaReachesUpOnce) {
    auto back = show("back2");
    auto hotspot = back->childByName("bkgrndhotspot");
    EXPECT_FALSE(back->isPlaying());
    EXPECT_EQ(hotspot->y(), backButtonMenu2_53::hotspotTop);
    hotspot->setY(5);
    back->gotoAndStop(2);
    back->gotoAndStop(1);
    EXPECT_EQ(hotspot->y(), 5);

    auto plain = show("back");
    stage.runFrame();
    EXPECT_EQ(plain->currentFrame(), 1);
    EXPECT_FALSE(plain->isPlaying());
}

TEST_F(MenuClips, TheBorderArtTakesNoTouchesAndShowsFrameTwoOnAnIPad) {
    auto phone = show("border");
    EXPECT_EQ(phone->currentFrame(), 1);
    EXPECT_FALSE(phone->touchEnabled());
    EXPECT_FALSE(phone->touchChildren());
    EXPECT_NE(stage.touch().targetAt({10, 10}).get(), phone.get());
    appServices::b_isIPAD = true;
    EXPECT_EQ(show("border")->currentFrame(), 2);
    appServices::b_isIPAD = false;
}

TEST_F(MenuClips, TheEndOfBookArtShowsTheCurrentBook) {
    const std::pair<const char*, int> cases[] = {{"menu", 1}, {"game1", 2}, {"game2", 3}};
    for (const auto& [book, frame] : cases) {
        globalSettings::bookToPlay = book;
        auto menu = show("gameMenu");
        EXPECT_EQ(menu->currentFrame(), frame) << book;
        EXPECT_FALSE(menu->isPlaying());
    }
}

TEST_F(MenuClips, TheMenuLogoRestsAndComesBackToItsFirstFrame) {
    EXPECT_TRUE(globalSettings::showAnimatingLogo);
    auto logo = show("logo");
    EXPECT_FALSE(globalSettings::showAnimatingLogo);
    EXPECT_FALSE(logo->isPlaying());
    logo->gotoAndPlay(15);
    for (int i = 0; i < 3; ++i) stage.runFrame();  // 15 is drawn, then 16 and the last, 17
    EXPECT_EQ(logo->currentFrame(), 1);
    EXPECT_FALSE(logo->isPlaying());
}

TEST_F(MenuClips, TheDebuggerPanelIsHidden) {
    auto panel = show("debugger");
    stage.runFrame();
    EXPECT_FALSE(panel->visible());
    EXPECT_EQ(panel->currentFrame(), 1);
}

}  // namespace
}  // namespace app::test
