#pragma once
// A small book for the page turner and sparkle tests (tests/app/fixture/bookControls.lib) on
// a 640 x 960 stage, twice the design page, with a renderer that records what each drawn
// frame shows, and services that record the effects and music calls.

#include <functional>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "appbase/appServices.h"
#include "appbase/resizeForAndroid.h"
#include "runtime/content/library_loader.h"
#include "runtime/display/clip.h"
#include "runtime/display/symbol.h"
#include "runtime/media/render/renderer.h"

namespace app::test {

class RecordingServices : public appServiceProvider {
public:
    void playSfx(const std::string& effect) override { effects.push_back(effect); }
    void playBKMusicBabyMenu() override { ++menuMusicAsked; }

    std::vector<std::string> effects;
    int menuMusicAsked = 0;
};

class BookControlsTest : public AppTest {
protected:
    static constexpr int width = 640;
    static constexpr int height = 960;

    BookControlsTest()
        : stage(std::make_unique<rt::VirtualClock>(), rt::StageOptions{width, height, 24, 7}),
          driver(stage),
          installation(appServices::install(services)) {
        registerAppClasses(rt::ClassRegistry::global());
        appPlatform platform;
        platform.stage = &stage;
        platform.renderer = &renderer;
        appPlatform::install(std::move(platform));
        resizeForAndroid::b_isAndroid = true;
        resizeForAndroid::stageWidth = width;
        resizeForAndroid::stageHeight = height;
        globalSettings::bookToPlay = "game1";

        rt::LoadOptions options;
        options.classes = &rt::ClassRegistry::global();
        auto loaded = rt::loadLibraryFile(STORYBOOK_SOURCE_DIR "/tests/app/fixture/bookControls.lib", options);
        if (!loaded.ok()) ADD_FAILURE() << loaded.error();
        else library = loaded.value();

        stage.setRenderer([this](rt::Stage& s) {
            renderer.renderStage(s, picture);
            if (onDrawn) onDrawn();
        });
    }
    ~BookControlsTest() override {
        stage.setRenderer({});
        stage.root()->removeChildren();
        resetAppClassState();
        appPlatform::clear();
    }

    // Puts the named main-like clip on the stage, standing on `frame`.
    std::shared_ptr<rt::Clip> openBook(const std::string& name = "book", int frame = 1) {
        auto book = library ? library->makeClip(name) : nullptr;
        if (!book) return nullptr;
        stage.root()->addChild(book);
        book->gotoAndStop(frame);
        stage.runFrame();
        return book;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) driver.advance(1000.0 / 24);
    }
    // The colour at a point of the last picture drawn, without its alpha.
    std::uint32_t shownAt(int x, int y) const { return picture.pixel(x, y) & 0xffffffu; }

    rt::Stage stage;
    rt::StageDriver driver;
    rt::Renderer renderer;
    rt::PixelImage picture;
    RecordingServices services;
    appServices::installation installation;
    std::shared_ptr<const rt::Library> library;
    // Runs after every picture drawn.
    std::function<void()> onDrawn;
};

}  // namespace app::test
