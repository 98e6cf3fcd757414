// The parental gate on the real content (main.lib) on a 480 x 800 stage with fitting on: the
// challenge and its shuffle, the taps and the delayed result, destroy, the keys' looks.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "app_test_support.h"
#include "appbase/appServices.h"
#include "appbase/resizeForAndroid.h"
#include "book_controls_support.h"
#include "controls/babygate.h"
#include "controls/ctrlbutton.h"
#include "controls/generateNumbers.h"
#include "runtime/base/random.h"
#include "runtime/content/library_loader.h"
#include "runtime/display/symbol.h"
#include "runtime/display/text_box.h"
#include "runtime/display/touch.h"

namespace app::test {
namespace {

// The owner hears each result with the clock time it came at.
class gateOwner : public babygateCallback {
public:
    explicit gateOwner(rt::Stage& stage) : stage_(stage) {}
    // Stamps the result with the stage's virtual clock in microseconds, so a test can check both
    // what was delivered and how long after the deciding press it came.
    void onGateClose(int result) override { results.push_back({result, stage_.clock().nowUs()}); }
    struct Heard {
        int result;
        std::int64_t atUs;
    };
    std::vector<Heard> results;

private:
    // Held by reference, so the stage must outlive the owner. The fixture declares its stage
    // before its owner for that reason.
    rt::Stage& stage_;
};

// The first seed whose first challenge is `code`.
std::uint64_t seedFor(const std::string& code) {
    // A fresh generator for each seed means a match depends on that seed's first draw alone, which
    // is what a gate gets after the stage's generator is reseeded with it. The search starts at 1,
    // so the 0 returned on failure can't be mistaken for a found seed.
    for (std::uint64_t seed = 1; seed < 1000000; ++seed) {
        rt::Random random(seed);
        if (generateNumbers({}, random).generate() == code) return seed;
    }
    return 0;
}

// Builds a stage, the app's services and the loaded library for each test. A test calls open() for
// a gate, tapKeys() to press its keys, and then advances the driver's clock to let the delayed
// result come. No real time passes.
class ParentalGate : public AppTest {
protected:
    static constexpr int width = 480, height = 800;

    ParentalGate()
        : stage(std::make_unique<rt::VirtualClock>(), rt::StageOptions{width, height, 24, 7}),
          driver(stage),
          installation(appServices::install(services)),
          owner(std::make_shared<gateOwner>(stage)) {
        // The classes go into the registry before the library is loaded with it, because open()
        // relies on the gate symbol being made as a babygate and not as a plain clip.
        registerAppClasses(rt::ClassRegistry::global());
        appPlatform platform;
        platform.stage = &stage;
        appPlatform::install(std::move(platform));
        resizeForAndroid::b_isAndroid = true;
        resizeForAndroid::stageWidth = width;
        resizeForAndroid::stageHeight = height;
        rt::LoadOptions options;
        options.classes = &rt::ClassRegistry::global();
        auto loaded = rt::loadLibraryFile(STORYBOOK_SOURCE_DIR "/content/main.lib", options);
        // A constructor can't use the fatal ASSERT macros, so a failed load is recorded here and
        // leaves the library null. open() then returns null, and the tests stop at their own
        // ASSERT.
        if (!loaded.ok()) ADD_FAILURE() << loaded.error();
        else library = loaded.value();
        screen = std::make_shared<rt::Clip>();
        stage.root()->addChild(screen);
    }
    ~ParentalGate() override {
        // The clips go first, while the class state, the platform and the stage they may use still
        // exist. The members are destroyed after this body has run.
        stage.root()->removeChildren();
        resetAppClassState();
        appPlatform::clear();
    }

    // Puts a new gate on the screen, as its owner does.
    std::shared_ptr<babygate> open() {
        // Returns null, with a failure recorded, when the library is missing or the symbol isn't
        // made as a babygate, so callers must check the result. The callback is set before the
        // gate joins the screen, and one frame then runs before any test looks at it.
        auto made = library ? library->makeClip(babygate::symbolName) : nullptr;
        auto gate = std::dynamic_pointer_cast<babygate>(made);
        if (!gate) {
            ADD_FAILURE() << "main.lib has no gate bound to babygate";
            return nullptr;
        }
        gate->setCallback(owner);
        screen->addChild(gate);
        frame();
        return gate;
    }
    // One frame at 24 frames a second, about 41.7 ms of virtual time.
    void frame() { driver.advance(1000.0 / 24); }
    std::int64_t nowUs() { return stage.clock().nowUs(); }

    // The bounds are taken relative to the stage's root, so the fitting's scale and offset are
    // already included and the point can be queued directly as a touch position.
    rt::Point centreOf(const std::shared_ptr<rt::DisplayObject>& o) {
        const rt::Rect r = o->bounds(stage.root().get());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    std::shared_ptr<ctrlbutton> key(babygate& gate, char which) {
        return gate.child<ctrlbutton>(which == 'C' ? std::string("btnClose") : std::string("btn") + which);
    }
    // Taps each key of `keys` ('0'-'9', 'C' for close) a frame apart; returns the clock
    // time at which the last press was taken.
    std::int64_t tapKeys(babygate& gate, const std::string& keys) {
        std::int64_t pressedAt = -1;
        // Listening at the root notes the time when a press is delivered, not when it is queued.
        // Each press overwrites the last, and -1 stays if none arrives, as with an empty string of
        // keys. The lambda writes to a local, so the handle must stay local too.
        auto listener =
            rt::ListenerHandle::listen(stage.root(), rt::touch::press, [&](rt::Event&) { pressedAt = nowUs(); });
        for (char k : keys) {
            auto button = key(gate, k);
            if (!button) {
                ADD_FAILURE() << "no key " << k;
                continue;
            }
            const rt::Point p = centreOf(button);
            stage.queueTouch(0, p, rt::TouchPhase::Press);
            stage.queueTouch(0, p, rt::TouchPhase::Release);
            frame();
        }
        return pressedAt;
    }
    std::string shown(babygate& gate, const char* box) {
        auto b = gate.child<rt::TextBox>(box);
        // The placeholder keeps a missing text box apart from one that is present but empty, since
        // several cases expect an empty entry.
        return b ? b->text() : "(none)";
    }

    // Order matters here: the constructor initialises the members in this order and they are
    // destroyed in reverse, so the driver and the owner, which both use the stage, go before it.
    rt::Stage stage;
    rt::StageDriver driver;
    RecordingServices services;
    appServices::installation installation;
    std::shared_ptr<gateOwner> owner;
    std::shared_ptr<const rt::Library> library;
    std::shared_ptr<rt::Clip> screen;
};

TEST_F(ParentalGate, TheThirdDigitOrTheCloseKeyDecidesAndTheResultComes500msLater) {
    const std::uint64_t seed = seedFor("710");
    ASSERT_NE(seed, 0u);
    struct Case {
        const char* what;
        const char* taps;      // the deciding tap is the one after which a result is due
        std::size_t deciding;  // index of the deciding tap in `taps`
        int result;
        const char* entry;
    };
    const Case cases[] = {
        {"the right digits pass", "710", 2, 1, "710"},
        {"a wrong digit is judged only at the third", "701", 2, 0, "701"},
        {"all three wrong", "123", 2, 0, "123"},
        {"the close key at once", "C", 0, 0, ""},
        {"the close key after one digit", "7C", 1, 0, "7"},
        {"the close key after two digits", "71C", 2, 0, "71"},
        {"taps after a pass change nothing", "710C5", 2, 1, "710"},
        {"taps after a failure change nothing", "701710", 2, 0, "701"},
        {"taps after closing change nothing", "C710", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owner->results.clear();
        // Reseeding for each case makes every new gate draw 710 again. Without it, only the first
        // gate would match the digits in the table.
        stage.random().seed(seed);
        auto gate = open();
        ASSERT_TRUE(gate);
        EXPECT_EQ(shown(*gate, "numTxt"), "SEVEN, ONE, ZERO");
        EXPECT_EQ(gate->code, "710");
        EXPECT_EQ(shown(*gate, "txtEntry"), "");
        const std::string taps = c.taps;
        const std::int64_t decidedAt = tapKeys(*gate, taps.substr(0, c.deciding + 1));
        EXPECT_FALSE(gate->takesTaps());
        // The leftover taps fall inside the 500 ms delay: the three extra ones in 701710 take 3 x
        // 41.7 = 125 ms. They therefore test that a decided gate ignores input while its result is
        // still pending. When the deciding tap is the last, the substring is empty and nothing is
        // tapped.
        tapKeys(*gate, taps.substr(c.deciding + 1));
        EXPECT_EQ(shown(*gate, "txtEntry"), c.entry);
        // Waiting well beyond the 500 ms lets a second delivery show up, so the count of one also
        // rules out duplicates.
        driver.advance(2000);
        ASSERT_EQ(owner->results.size(), 1u);
        EXPECT_EQ(owner->results[0].result, c.result);
        EXPECT_NEAR(owner->results[0].atUs - decidedAt, 500000, 1000);
        gate->destroy();
        screen->removeChild(gate);
    }
}

TEST_F(ParentalGate, UntilTheThirdDigitNothingIsDecided) {
    auto gate = open();
    ASSERT_TRUE(gate);
    // Two digits that are not the code's first two.
    std::string wrong;
    // The code holds three different digits, so seven others remain and the loop ends before
    // passing '9'. For the code 710 it picks 23.
    for (char d = '0'; wrong.size() < 2; ++d)
        if (gate->code.find(d) == std::string::npos) wrong += d;
    tapKeys(*gate, wrong);
    driver.advance(5000);
    EXPECT_TRUE(owner->results.empty());
    EXPECT_TRUE(gate->takesTaps());
    EXPECT_EQ(shown(*gate, "txtEntry"), wrong);
}

TEST_F(ParentalGate, DestroyedDuringTheDelayItDeliversNothing) {
    auto gate = open();
    ASSERT_TRUE(gate);
    tapKeys(*gate, gate->code);
    // Half of the 500 ms delay, so the passing result is still pending when the gate is destroyed.
    driver.advance(250);
    gate->destroy();
    screen->removeChild(gate);
    gate.reset();
    driver.advance(2000);
    EXPECT_TRUE(owner->results.empty());
}

TEST_F(ParentalGate, AnOwnerThatHasGoneHearsNothing) {
    auto gate = open();
    ASSERT_TRUE(gate);
    std::weak_ptr<gateOwner> watch = owner;
    owner.reset();
    tapKeys(*gate, "C");
    driver.advance(1000);
    // The recorder itself is gone, so there is no list to inspect. Expiry shows instead that the
    // gate doesn't keep its owner alive, and the advance above runs the delivery with no owner
    // left.
    EXPECT_TRUE(watch.expired());
}

TEST_F(ParentalGate, SetUpPlacesTheGateCentredOnTheDisplay) {
    auto gate = open();
    ASSERT_TRUE(gate);
    // s = min(480 / 320, 800 / 480) = 1.5; the page scaled by s is 720 high, 40 px above.
    EXPECT_DOUBLE_EQ(gate->scaleX(), 1.5);
    // There is no horizontal offset because the scaled page, 320 x 1.5 = 480, fills the width
    // exactly.
    EXPECT_DOUBLE_EQ(gate->x(), babygate::placeX * 1.5);
    EXPECT_DOUBLE_EQ(gate->y(), babygate::placeY * 1.5 + 40);
    // Every key an adult's finger wide (44 px of the page or more) and on the display.
    for (char k : std::string("0123456789C")) {
        auto button = key(*gate, k);
        ASSERT_TRUE(button) << k;
        const rt::Rect r = button->bounds(stage.root().get());
        EXPECT_GE(std::min(r.width, r.height), 44 * 1.5) << k;
        EXPECT_GE(r.x, 0) << k;
        EXPECT_GE(r.y, 0) << k;
        EXPECT_LE(r.x + r.width, width) << k;
        EXPECT_LE(r.y + r.height, height) << k;
    }
}

TEST_F(ParentalGate, AKeyLightsAndSoundsOnPressAndGoesDarkOnReleaseLeavingOrAfter500ms) {
    auto gate = open();
    ASSERT_TRUE(gate);
    auto five = key(*gate, '5');
    auto six = key(*gate, '6');
    ASSERT_TRUE(five && six);
    EXPECT_EQ(five->currentFrame(), ctrlbutton::normalFrame);
    int clicks = 0;
    auto clicked = rt::ListenerHandle::listen(five, ctrlbutton::clickedEvent, [&](rt::Event&) { ++clicks; });
    const rt::Point onFive = centreOf(five);

    struct Case {
        const char* what;
        bool release, slideOff;
        double heldMs;  // how long after the press the look is checked
        int frame;
        int clicks;
    };
    // The press is taken during a frame of at most 41.7 ms, so a hold of 400 is checked at most
    // 442 ms after it, still short of 500, while 560 is past it in any case.
    const Case cases[] = {
        {"lit while held", false, false, 400, ctrlbutton::litFrame, 0},
        {"dark 500 ms after the press, even while held", false, false, 560, ctrlbutton::normalFrame, 0},
        {"dark at once on release, with a click", true, false, 0, ctrlbutton::normalFrame, 1},
        {"dark at once when the touch leaves, no click", false, true, 0, ctrlbutton::normalFrame, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services.effects.clear();
        clicks = 0;
        stage.queueTouch(0, onFive, rt::TouchPhase::Press);
        frame();
        EXPECT_EQ(five->currentFrame(), ctrlbutton::litFrame);
        EXPECT_EQ(services.effects, std::vector<std::string>{"button"});
        if (c.slideOff) {
            stage.queueTouch(0, centreOf(six), rt::TouchPhase::Move);
            frame();
        }
        if (c.release) {
            stage.queueTouch(0, onFive, rt::TouchPhase::Release);
            frame();
        }
        driver.advance(c.heldMs);
        EXPECT_EQ(five->currentFrame(), c.frame);
        EXPECT_EQ(clicks, c.clicks);
        // Ends the touch where the finger now is, so the next case starts with nothing held. It
        // comes after the click count was checked, and the count is reset at the start of each
        // case.
        if (!c.release) stage.queueTouch(0, c.slideOff ? centreOf(six) : onFive, rt::TouchPhase::Release);
        driver.advance(1000);
        EXPECT_EQ(five->currentFrame(), ctrlbutton::normalFrame);
    }
}

TEST_F(ParentalGate, AKeyOffTheScreenTakesNoPressAndCancelsItsDarkening) {
    auto gate = open();
    ASSERT_TRUE(gate);
    auto five = key(*gate, '5');
    ASSERT_TRUE(five);
    stage.queueTouch(0, centreOf(five), rt::TouchPhase::Press);
    frame();
    ASSERT_TRUE(five->myTimeout.pending());
    screen->removeChild(gate);
    EXPECT_FALSE(five->myTimeout.pending());
    rt::TouchEvent press(rt::touch::press, 0, {0, 0});
    services.effects.clear();
    // The press is dispatched straight to the key, because a queued touch would not reach a key
    // that has left the stage. The effects were cleared first to drop the sound of the earlier,
    // real press.
    five->dispatchEvent(press);
    EXPECT_TRUE(services.effects.empty());
}

TEST(GateChallenge, ThreeDifferentDigitsWithTheirWordsAndEveryDigitOccurs) {
    std::set<char> seen;
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        rt::Random random(seed);
        generateNumbers g({}, random);
        const std::string code = g.generate();
        ASSERT_EQ(code.size(), 3u) << seed;
        EXPECT_TRUE(code[0] != code[1] && code[1] != code[2] && code[0] != code[2]) << code;
        std::string words;
        for (char c : code) {
            static const char* const names[] = {"ZERO", "ONE", "TWO",   "THREE", "FOUR",
                                                "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
            words += (words.empty() ? "" : ", ") + std::string(names[c - '0']);
            seen.insert(c);
        }
        EXPECT_EQ(g.theNumberSequence, words) << seed;
        // A new challenge of the same generator draws afresh and keeps the rules.
        const std::string next = g.generate();
        // A set drops repeats, so 717 would give a size of 2.
        EXPECT_EQ(std::set<char>(next.begin(), next.end()).size(), 3u);
    }
    EXPECT_EQ(seen.size(), 10u);
}

TEST(GateChallenge, ASeedGivesItsChallengeAgain) {
    rt::Random a(42), b(42);
    generateNumbers ga({}, a), gb({}, b);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ga.generate(), gb.generate());
}

TEST(GateChallenge, TheRoundedPickMakesTheEndsOfTheListHalfAsLikely) {
    // The first digit is the first pick from 1, 2, ..., 9, 0: position round(r * 9), so the
    // ends (1 and 0) come with probability 1/18 and each other digit with 1/9.
    constexpr int draws = 36000;
    std::map<char, int> first;
    rt::Random random(7);
    for (int i = 0; i < draws; ++i) {
        // A new generator each time makes the digit counted a first pick from the full list, while
        // the shared random source runs on, so the draws differ.
        generateNumbers g({}, random);
        ++first[g.generate()[0]];
    }
    for (char d = '0'; d <= '9'; ++d) {
        // Rounding gives an end position half an interval: r * 9 must be under 0.5 for the first,
        // but between 4.5 and 5.5 for position 5. That means 2000 draws for 0 and 1 and 4000 for
        // the others, 2 x 2000 + 8 x 4000 = 36000. An even pick would give 3600 each, far outside
        // the 10% band at the ends.
        const double expected = (d == '0' || d == '1') ? draws / 18.0 : draws / 9.0;
        EXPECT_NEAR(first[d], expected, expected * 0.1) << d;
    }
}

}  // namespace
}  // namespace app::test
