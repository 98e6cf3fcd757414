#pragma once
// Book 1 in the app with the real content, for scenario tests: the state line's fields and
// the "sounds" lines as the script prints them, the road to the book in a reading mode,
// swipes, turns and rest.

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app_host_support.h"
#include "book/pageTurner.h"
#include "book/sceneController.h"

namespace app::test {

// The state line as name -> value.
inline std::map<std::string, std::string> stateOf(AppRun& run) {
    std::map<std::string, std::string> fields;
    std::istringstream words(run.host().stateLine());
    for (std::string word; words >> word;) {
        const auto eq = word.find('=');
        if (eq != std::string::npos) fields[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return fields;
}

// The "sounds" lines: what plays now, in the order it started.
struct Voice {
    std::string name;
    int pos = 0;
    double volume = 0;
    int repeats = 0;
};
inline std::vector<Voice> voicesOf(AppRun& run) {
    std::vector<Voice> voices;
    std::istringstream lines(run.host().soundsText());
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word != "sound") continue;
        Voice v;
        while (words >> word) {
            const auto eq = word.find('=');
            const std::string name = word.substr(0, eq), value = word.substr(eq + 1);
            if (name == "name") v.name = value;
            else if (name == "pos") v.pos = std::stoi(value);
            else if (name == "volume") v.volume = std::stod(value);
            else if (name == "repeats") v.repeats = std::stoi(value);
        }
        voices.push_back(v);
    }
    return voices;
}
inline bool playing(AppRun& run, const std::string& name) {
    for (const Voice& v : voicesOf(run))
        if (v.name == name) return true;
    return false;
}

// The first voice playing now whose name starts with the prefix, or "".
inline std::string playingOf(AppRun& run, const std::string& prefix) {
    for (const Voice& v : voicesOf(run))
        if (v.name.rfind(prefix, 0) == 0) return v.name;
    return "";
}

class Book1Roads : public AppScenario {
protected:
    void SetUp() override {
        if (!realContentInstalled()) GTEST_FAIL() << buildInstallDir().string() << "/main.lib is not installed";
    }
    // The app on book 1's title page in a reading mode ("but_read" or "but_play").
    std::unique_ptr<AppRun> openBook(const std::string& mode, int width = 480, int height = 800) {
        auto run = std::make_unique<AppRun>(realLaunch(width, height));
        EXPECT_TRUE(*run);
        if (*run) {
            EXPECT_TRUE(run->openBook1(mode));
        }
        return run;
    }
    // A one-finger swipe across the display at mid-height, from x0 to x1, over 300 ms.
    static void swipe(AppRun& run, double x0, double x1) {
        const double y = run.stage().height() / 2.0, period = 1000.0 / run.stage().frameRate();
        run.stage().queueTouch(0, {x0, y}, rt::TouchPhase::Press);
        run.advance(period);
        for (int i = 1; i <= 6; ++i) {
            run.stage().queueTouch(0, {x0 + (x1 - x0) * i / 7, y}, rt::TouchPhase::Move);
            run.advance(period);
        }
        run.stage().queueTouch(0, {x1, y}, rt::TouchPhase::Move);
        run.stage().queueTouch(0, {x1, y}, rt::TouchPhase::Release);
        run.advance(period);
    }
    static bool turned(AppRun& run) {
        return run.advanceUntil([&] { return !pageTurner::isthePageAnimating; }, 3000);
    }
    static void swipeForward(AppRun& run) {
        const double w = run.stage().width();
        swipe(run, w * 0.8, w * 0.2);
        EXPECT_TRUE(turned(run));
    }
    // From the title page by swipes to the end of the book, "gamemenu".
    static bool toTheEndOfTheBook(AppRun& run) {
        for (int page = 1; page <= 7; ++page) swipeForward(run);
        return run.label() == "gamemenu";
    }
    // The current page rests on its "activity" (or "activity1") frame.
    static bool atRest(AppRun& run) {
        const std::string label = stateOf(run)["pageLabel"];
        return label == "activity" || label == "activity1";
    }
    static bool untilAtRest(AppRun& run, double maxMs = 20000) {
        return run.advanceUntil([&] { return atRest(run); }, maxMs);
    }
    static bool visible(AppRun& run, const std::string& name) {
        auto c = run.child(name);
        return c && c->visible();
    }
};

}  // namespace app::test
