// The app in the host: the state line's fields, the script's "setting" command, and the
// storybook program starting the app by default, with its launch argument and engineering
// options, and the sample still reachable.

#include <fstream>
#include <sstream>

#include "../host/child_process.h"
#include "app_host_support.h"
#include "host/script.h"
#include "host/script_runner.h"

namespace app::test {
namespace {

// Checks the host from two sides. One test drives an app inside the test process through runText,
// which parses a script, runs it and hands back the printed lines. The other writes a script file,
// starts the built storybook program on it as a child process and compares its exit code and
// output. Both compare whole output strings, so a changed field, order or extra line in the state
// output fails them.
class HostSeam : public AppScenario {};

// A script that does not parse returns early and leaves out as it was. One that fails while
// running still fills out with what it printed up to then, because the status is returned only
// after the copy.
rt::Status runText(host::ScriptHost& h, const std::string& text, std::string& out) {
    auto script = host::parseScript(text, "test script");
    if (!script) return script.status();
    std::ostringstream lines;
    auto s = host::runScript(h, script.value(), "test script", lines);
    out = lines.str();
    return s;
}

TEST_F(HostSeam, TheStateLineAndSettings) {
    AppRun run(fixtureLaunch());
    ASSERT_TRUE(run);
    std::string out;
    ASSERT_TRUE(runText(run.host(), "state\nwait 2000\nstate\nsetting UserName\nsetting b_showSettings\n", out));
    EXPECT_EQ(out,
              "frame=1 label= bookToPlay=menu MODE=ReadToMe launchNum=1 page=0 pageLabel=\n"
              "frame=178 label=mommyMenu1 bookToPlay=menu MODE=ReadToMe launchNum=1 page=0 pageLabel=\n"
              "UserName=Child's Name\n"
              "b_showSettings=false\n");

    // An unknown name parses and fails only when run, with the script's name and line number in
    // the message; a missing name is already refused by the parser.
    auto bad = runText(run.host(), "setting noSuchField\n", out);
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().find("test script:1: no setting \"noSuchField\""), std::string::npos) << bad.error();
    auto noName = host::parseScriptLine("setting");
    ASSERT_FALSE(noName);
    EXPECT_NE(noName.error().find("setting NAME"), std::string::npos);
}

const std::string kProgram = std::string(STORYBOOK_BINARY_DIR) + "/storybook";
constexpr std::chrono::seconds kLimit{60};

TEST_F(HostSeam, TheProgramRunsTheAppByDefault) {
    const std::string script = (data.path() / "run.txt").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a child opens it.
    std::ofstream(script) << "wait 2000\nstate\nsetting b_LaunchedFromWobblet\nsetting b_showSettings\nquit\n";
    struct Case {
        std::vector<std::string> options;
        std::string out;
    };
    // The order matters: the runs share one data directory, so launchNum counts 1, 2, 3 across
    // them. Moving or adding a case shifts the numbers after it. With --engineering the same 2000
    // ms wait ends on frame 2 with no label, not on mommyMenu1.
    const Case cases[] = {
        {{},
         "frame=178 label=mommyMenu1 bookToPlay=menu MODE=ReadToMe launchNum=1 page=0 "
         "pageLabel=\nb_LaunchedFromWobblet=false\n"
         "b_showSettings=false\n"},
        {{"--launch-arg", "pellowin://wobblet/open"},
         "frame=178 label=mommyMenu1 bookToPlay=menu MODE=ReadToMe launchNum=2 page=0 "
         "pageLabel=\nb_LaunchedFromWobblet=true\n"
         "b_showSettings=false\n"},
        {{"--engineering"},
         "frame=2 label= bookToPlay=menu MODE=ReadToMe launchNum=3 page=0 pageLabel=\nb_LaunchedFromWobblet=false\n"
         "b_showSettings=true\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{kProgram,        "--headless",
                                      "--script",      script,
                                      "--install-dir", fixture.path().string(),
                                      "--data-dir",    (data.path() / "data").string(),
                                      "--log",         (data.path() / "log.txt").string()};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        auto r = host::test::runChild(argv, {}, data.path().string(), kLimit);
        ASSERT_TRUE(r.started);
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
    }

    // --library shows a library instead of the app.
    std::ofstream(script) << "state\nquit\n";
    // The script was rewritten at the same path, so this run gets only the two new commands. Its
    // state line holds just frame and label, without the app's fields.
    auto sample = host::test::runChild({kProgram, "--headless", "--script", script, "--library", "sample/sample.lib",
                                        "--data-dir", (data.path() / "data").string()},
                                       {}, data.path().string(), kLimit);
    EXPECT_EQ(sample.exitCode, 0) << sample.err;
    EXPECT_EQ(sample.out, "frame=1 label=intro\n");
}

}  // namespace
}  // namespace app::test
