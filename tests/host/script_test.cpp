// Script lines: what each good line means and why each bad line is refused; the sounds
// command on the sample.

#include <gtest/gtest.h>

#include "host/script.h"
#include "host_fixture.h"
#include "runtime/display/stage.h"
#include "runtime/media/sound/sound_system.h"
#include "runtime/services/recording_alert.h"

namespace host {
namespace {

using Kind = ScriptCommand::Kind;

// One expected parse result. The cases below fill it by position, so a new field belongs at the
// end: put in the middle, it would shift the values of every longer case. Fields a case leaves out
// keep their defaults and are still compared, so the parser must leave zero or empty whatever the
// command does not set.
struct GoodLine {
    const char* line;
    Kind kind;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, ms = 0;
    int touchId = 0;
    int keyCode = 0;
    // Empty rather than null, because it is compared with the command's text in every case, also
    // for commands that carry none.
    const char* text = "";
};

// The spacing cases pin down trimming: "type Hello  there " loses its last space but keeps the two
// inside, and "quit\r" passes because a script may have CRLF line ends. For webFail only the
// address is compared here, as GoodLine has no field for the reason.
TEST(ScriptLine, GoodLinesMeanWhatTheySay) {
    const GoodLine cases[] = {
        {"wait 500", Kind::Wait, 0, 0, 0, 0, 500},
        {"  wait   12.5  ", Kind::Wait, 0, 0, 0, 0, 12.5},
        {"wait 0", Kind::Wait},
        {"tap 10 20", Kind::Tap, 10, 20},
        {"press 1.5 2 3", Kind::Press, 1.5, 2, 0, 0, 0, 3},
        {"move 4 5", Kind::Move, 4, 5},
        {"release -3 7 1", Kind::Release, -3, 7, 0, 0, 0, 1},
        {"swipe 300 240 20 250 400", Kind::Swipe, 300, 240, 20, 250, 400},
        {"key back", Kind::Key, 0, 0, 0, 0, 0, 0, rt::keys::back},
        {"key backspace", Kind::Key, 0, 0, 0, 0, 0, 0, rt::keys::backspace},
        {"key cover", Kind::Key, 0, 0, 0, 0, 0, 0, rt::keys::cover},
        {"type Hello  there ", Kind::Type, 0, 0, 0, 0, 0, 0, 0, "Hello  there"},
        {"type 42", Kind::Type, 0, 0, 0, 0, 0, 0, 0, "42"},
        {"deactivate", Kind::Deactivate},
        {"activate", Kind::Activate},
        {"screenshot /tmp/shot.png", Kind::Screenshot, 0, 0, 0, 0, 0, 0, 0, "/tmp/shot.png"},
        {"state", Kind::State},
        {"sounds", Kind::Sounds},
        {"camera closed", Kind::Camera, 0, 0, 0, 0, 0, 0, 0, "closed"},
        {"camera 100,130,80", Kind::Camera, 0, 0, 0, 0, 0, 0, 0, "100,130,80"},
        {"alert", Kind::Alert},
        {"mic voices/page1.wav", Kind::Mic, 0, 0, 0, 0, 0, 0, 0, "voices/page1.wav"},
        {"mic refused", Kind::Mic, 0, 0, 0, 0, 0, 0, 0, "refused"},
        {"webLink http://a.example/b?c=1", Kind::WebLink, 0, 0, 0, 0, 0, 0, 0, "http://a.example/b?c=1"},
        {"webFail * no network here", Kind::WebFail, 0, 0, 0, 0, 0, 0, 0, "*"},
        {"web", Kind::Web},
        {"quit\r", Kind::Quit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto parsed = parseScriptLine(c.line);
        ASSERT_TRUE(parsed) << parsed.error();
        // There are two layers to check: the outer result says whether the line was legal, the
        // optional inside whether it held a command. Both must be full before the dereference
        // below.
        ASSERT_TRUE(parsed.value().has_value());
        const ScriptCommand& cmd = *parsed.value();
        EXPECT_EQ(cmd.kind, c.kind);
        EXPECT_DOUBLE_EQ(cmd.x1, c.x1);
        EXPECT_DOUBLE_EQ(cmd.y1, c.y1);
        EXPECT_DOUBLE_EQ(cmd.x2, c.x2);
        EXPECT_DOUBLE_EQ(cmd.y2, c.y2);
        EXPECT_DOUBLE_EQ(cmd.ms, c.ms);
        EXPECT_EQ(cmd.touchId, c.touchId);
        EXPECT_EQ(cmd.keyCode, c.keyCode);
        EXPECT_EQ(cmd.text, c.text);
    }
}

// The reason is the line's own text from the first word after the address, trimmed at both ends.
// The double space in "could not  connect" must survive, so splitting the line into words and
// joining them again with single spaces would fail here. An address alone gets a stock reason.
TEST(ScriptLine, WebFailTakesTheRestOfTheLineAsItsReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"webFail http://a/  could not  connect ", "could not  connect"},
        {"webFail web down", "down"},  // the address is no part of the reason
        {"webFail http://a/", "the page could not be loaded"},
    };
    for (const auto& [line, why] : cases) {
        auto parsed = parseScriptLine(line);
        ASSERT_TRUE(parsed && parsed.value()) << line;
        EXPECT_EQ(parsed.value()->why, why) << line;
    }
}

// Such lines succeed with an empty optional instead of failing, which lets a whole script skip
// them without treating them as faults. The # may follow spaces and needs no space after it.
TEST(ScriptLine, BlankAndCommentLinesAreNoCommand) {
    for (const char* line : {"", "   ", "\t\r", "# a comment", "   #indented comment", "#wait 5"}) {
        auto parsed = parseScriptLine(line);
        ASSERT_TRUE(parsed) << line;
        EXPECT_FALSE(parsed.value().has_value()) << line;
    }
}

// Each case gives a piece of the message, so the wording around it may change freely. Some inputs
// are near misses: "nan" and "inf" are refused as not being numbers although common number parsers
// accept them, "1e12" is a number but beyond the upper limit, and "1O" ends in a letter. Command
// names are case-sensitive, as "Wait" shows.
TEST(ScriptLine, BadLinesSayWhy) {
    const std::pair<const char*, const char*> cases[] = {
        {"jump 3", "unknown command \"jump\""},
        {"Wait 3", "unknown command \"Wait\""},
        {"wait", "usage: wait MS"},
        {"wait 1 2", "usage: wait MS"},
        {"wait soon", "MS must be a number, not \"soon\""},
        {"wait -5", "MS must be between 0"},
        {"wait nan", "must be a number"},
        {"wait inf", "must be a number"},
        {"wait 1e12", "MS must be between 0"},
        {"tap 10", "wrong number of arguments"},
        {"tap 10 20 1", "wrong number of arguments"},
        {"tap 1O 20", "X must be a number, not \"1O\""},
        {"press 1 2 -1", "ID must be a whole number"},
        {"press 1 2 1.5", "ID must be a whole number"},
        {"move 1 2 300", "ID must be a whole number"},
        {"release 1 2 3 4", "wrong number of arguments"},
        {"swipe 1 2 3 4", "swipe takes five numbers"},
        {"swipe 1 2 3 4 0", "a swipe needs a duration above 0"},
        {"swipe 1 2 3 y 100", "Y2 must be a number"},
        {"key", "key takes one name"},
        {"key escape", "unknown key \"escape\""},
        {"type", "type needs a text"},
        {"type    ", "type needs a text"},
        {"screenshot", "screenshot takes one file name"},
        {"screenshot a b.png", "screenshot takes one file name"},
        {"screenshot shot.jpg", "must end in .png"},
        {"screenshot .png", "must end in .png"},
        {"state now", "state takes no arguments"},
        {"sounds all", "sounds takes no arguments"},
        {"quit 1", "quit takes no arguments"},
        {"camera", "camera takes one view"},
        {"webLink", "webLink takes one address"},
        {"webLink http://a/ http://b/", "webLink takes one address"},
        {"webFail", "webFail needs an address"},
        {"web now", "web takes no arguments"},
        {"camera open closed", "camera takes one view"},
        {"camera shut", "open, closed, dark or R,G,B"},
        {"camera 100,300,80", "open, closed, dark or R,G,B"},
        {"alert 0", "alert takes no arguments"},
        {"mic", "mic takes one file name (without spaces) or state"},
        {"mic my voice.wav", "usage: mic FILE|none|refused|ready"},
        {"answerAlert", "answerAlert takes a button, 0 or 1"},
        {"answerAlert 2", "answerAlert takes a button, 0 or 1"},
        {"answerAlert 0 1", "answerAlert takes a button, 0 or 1"},
    };
    for (const auto& [line, why] : cases) {
        auto parsed = parseScriptLine(line);
        // A line that parses ends the test here, since there would be no error to read below; the
        // cases after it are then not tried.
        ASSERT_FALSE(parsed) << line;
        EXPECT_NE(parsed.error().find(why), std::string::npos) << line << " -> " << parsed.error();
    }
}

// Lines are counted from 1, and blank and comment lines count too: of the five lines in the first
// script, the commands stand on 2, 4 and 5. The last one needs no newline after it.
TEST(Script, KeepsLineNumbersAndNamesTheLineOfAFault) {
    auto good = parseScript("# start\nwait 100\n\ntap 1 2\nstate", "s.txt");
    ASSERT_TRUE(good) << good.error();
    ASSERT_EQ(good.value().size(), 3u);
    EXPECT_EQ(good.value()[0].line, 2);
    EXPECT_EQ(good.value()[1].line, 4);
    EXPECT_EQ(good.value()[2].line, 5);

    auto bad = parseScript("wait 100\n# fine\r\ntap 1\nquit\n", "scripts/run.txt");
    ASSERT_FALSE(bad);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the message begins with the file name and line.
    EXPECT_EQ(bad.error().rfind("scripts/run.txt:3: ", 0), 0u) << bad.error();
}

TEST(Script, MissingFileIsNamed) {
    auto s = loadScript("/nonexistent/folder/run.txt");
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().find("/nonexistent/folder/run.txt"), std::string::npos);
}

// The sample's "hello" span sounds from 1.5 s to 2.5 s (docs/hosts.md); a voice started
// by the test before the script is listed first.
TEST(Script, SoundsListsTheVoicesPlayingNowInTheOrderTheyStarted) {
    // Declared before the host so that it is destroyed after it, and the folder outlives the host
    // using it.
    test::TempFolder data;
    auto h = test::headlessSample(320, 480, data.path());
    ASSERT_TRUE(h);
    const auto& spans = h->rootClip()->symbol()->timeline.sounds;
    ASSERT_EQ(spans.size(), 1u);
    const std::string hello = spans[0].sound;
    ASSERT_TRUE(h->sound().bank().find(hello)) << "the build makes sounds/" << hello << ".ogg";

    std::string out;
    ASSERT_TRUE(test::runText(*h, "sounds\n", &out));
    EXPECT_EQ(out, "sounds none\n");

    // Interleaved stereo at 44100 Hz: 2 * 44100 samples make exactly one second, so a pass lasts
    // 1000 ms. The space in the name is there on purpose: the listing prints it as soft_tone,
    // which keeps each field a single word.
    auto tone = std::make_shared<const rt::SoundBuffer>("soft tone", std::vector<float>(2 * 44100, 0.1f));
    h->sound().mixer().play(tone, {.volume = 0.8f, .repeats = 3});
    // The waits add up to 1600, 2600 and 3100 ms on the virtual clock. At 1600 the tone is 600 ms
    // into pass two of three, so one repeat is left; "hello", begun at 1500, is at 100. The
    // expected text lacks the earlier "sounds none", so runText must replace what out held, not
    // append to it.
    ASSERT_TRUE(test::runText(*h, "wait 1600\nsounds\nwait 1000\nsounds\nwait 500\nsounds\n", &out));
    EXPECT_EQ(out,
              // 1.6 s: the tone in its second pass, "hello" 100 ms in
              "sound name=soft_tone pos=600 volume=0.80 repeats=1\n"
              "sound name=" +
                  hello +
                  " pos=100 volume=1.00 repeats=0\n"
                  // 2.6 s: the clip has left the span
                  "sound name=soft_tone pos=600 volume=0.80 repeats=0\n"
                  // 3.1 s: the tone has played its three passes
                  "sounds none\n");
}

TEST(Script, AlertPrintsTheDialogOnShowAndAnswerAlertTapsItsButton) {
    test::TempFolder data;
    auto h = test::headlessSample(320, 480, data.path());
    ASSERT_TRUE(h);
    // The alert that the app reaches through its context must be the very object the test uses, or
    // the dialog shown below would not stand for one the app shows.
    ASSERT_EQ(h->context().alert, &h->alert());
    std::vector<int> outcomes;
    h->alert().show({"Internet Unreachable", "Try again later.", {"OK", "Retry"}},
                    [&](int b) { outcomes.push_back(b); });
    std::string out;
    // The second alert command comes before any wait, so the dialog must be gone as soon as it is
    // answered. The closing 50 ms is longer than a frame at 24 a second (about 42 ms), which
    // leaves room for an outcome delivered on a frame.
    ASSERT_TRUE(test::runText(*h, "alert\nanswerAlert 1\nalert\nwait 50\n", &out));
    EXPECT_EQ(out,
              "alert title=\"Internet Unreachable\" message=\"Try again later.\" button0=\"OK\" button1=\"Retry\"\n"
              "alert none\n");
    // Exactly one entry: the callback ran once, with the index of "Retry".
    EXPECT_EQ(outcomes, std::vector<int>{1});
    // Nothing on show: answering is a fault of the script.
    auto answered = test::runText(*h, "answerAlert 0\n", &out);
    // The line itself is well formed, as its twin above ran, so this failure comes from running
    // the command and not from parsing it.
    ASSERT_FALSE(answered);
    EXPECT_NE(answered.error().find("no alert is on show"), std::string::npos) << answered.error();
}

}  // namespace
}  // namespace host
