// The command line: what each option sets, and the message for each bad one.

#include <gtest/gtest.h>

#include <filesystem>

#include "host/host_options.h"
#include "host/host_setup.h"
#include "support/temp_folder.h"

namespace host {
namespace {

TEST(HostOptions, EveryOptionIsTaken) {
    // Values come both as the next argument and after an equals sign. Headless is paired with a
    // script because it is refused without one.
    auto o = parseHostOptions({"--size",
                               "320x480",
                               "--device=ipad",
                               "--install-dir",
                               "/i",
                               "--data-dir",
                               "/d",
                               "--log",
                               "/l",
                               "--headless",
                               "--script",
                               "s.txt",
                               "--launch-arg",
                               "a b",
                               "--launch-arg=",
                               "--library",
                               "x.lib",
                               "--symbol",
                               "root",
                               "--update-server",
                               "http://127.0.0.1:8080/vododeror/infant",
                               "--camera=virtual",
                               "--web-helper",
                               "--web-proxy=http://127.0.0.1:3128"});
    ASSERT_TRUE(o) << o.error();
    EXPECT_EQ(o->width, 320);
    EXPECT_EQ(o->height, 480);
    EXPECT_EQ(o->device, "ipad");
    EXPECT_EQ(o->installDir, "/i");
    EXPECT_EQ(o->dataDir, "/d");
    EXPECT_EQ(o->logFile, "/l");
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->scriptFile, "s.txt");
    // Repeated launch arguments add up in order. An empty one is kept, and a space does not split
    // a value.
    EXPECT_EQ(o->launchArgs, (std::vector<std::string>{"a b", ""}));
    EXPECT_EQ(o->library, "x.lib");
    EXPECT_EQ(o->symbol, "root");
    // The address was given without its final slash; parsing adds it.
    EXPECT_EQ(o->updateServer, "http://127.0.0.1:8080/vododeror/infant/");
    EXPECT_EQ(o->camera, "virtual");
    EXPECT_TRUE(o->webHelper);
    EXPECT_EQ(o->webProxy, "http://127.0.0.1:3128");
}

TEST(HostOptions, BadOptionsSayWhy) {
    // Each case pairs the arguments with a fragment the message must contain. The sizes fail at
    // different stages: "ax800" is not a pair of numbers, "-4x800" is one but out of range, and
    // "800x480" is in range but wider than it is tall.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--frobnicate"}, "unknown option \"--frobnicate\""},
        {{"extra"}, "unknown option \"extra\""},
        {{"--size"}, "--size needs a value"},
        {{"--size", "480"}, "WIDTHxHEIGHT"},
        {{"--size", "480x"}, "WIDTHxHEIGHT"},
        {{"--size", "ax800"}, "WIDTHxHEIGHT"},
        {{"--size", "-4x800"}, "between 1 and 8192"},
        {{"--size", "0x800"}, "between 1 and 8192"},
        {{"--size", "480x9000"}, "between 1 and 8192"},
        {{"--size", "800x480"}, "portrait"},
        {{"--device", "toaster"}, "known devices: ipad, ipad1, iphone5"},
        {{"--device"}, "--device needs a value"},
        {{"--log="}, "--log needs a non-empty value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--headless"}, "--headless needs --script FILE"},
        {{"--update-server", "ftp://h/"}, "needs an http:// or https:// address"},
        {{"--update-server", "/srv/updates/"}, "needs an http:// or https:// address"},
        {{"--web-proxy", "127.0.0.1:3128"}, "--web-proxy needs an http:// address"},
        {{"--web-proxy", "socks5://127.0.0.1:1080"}, "--web-proxy needs an http:// address"},
    };
    for (const auto& [args, why] : cases) {
        auto o = parseHostOptions(args);
        // An option wrongly accepted ends the test here, since there is no error to read; a wrong
        // message is only recorded and the remaining cases still run.
        ASSERT_FALSE(o) << args[0];
        EXPECT_NE(o.error().find(why), std::string::npos) << args[0] << " -> " << o.error();
    }
}

TEST(HostSetup, DisplaySizeComesFromSizeThenDeviceThenDefault) {
    const auto install = std::filesystem::temp_directory_path();
    // The install folder is always given and exists, so the program folder "/unused" plays no part
    // in the result. The checks inside are EXPECT because gtest's fatal assertions cannot be used
    // in a function that returns a value.
    auto setupOf = [&](std::vector<std::string> args) {
        args.push_back("--install-dir");
        args.push_back(install.string());
        auto o = parseHostOptions(args);
        EXPECT_TRUE(o) << o.error();
        auto s = resolveSetup(o.value(), "/unused");
        EXPECT_TRUE(s) << s.error();
        return s.value();
    };
    auto plain = setupOf({});
    EXPECT_EQ(plain.width, 480);
    EXPECT_EQ(plain.height, 800);
    EXPECT_EQ(plain.device.name, "desktop");

    // The device alone sets the size here, replacing the default 480 by 800.
    auto ipad = setupOf({"--device", "ipad"});
    EXPECT_EQ(ipad.width, 768);
    EXPECT_EQ(ipad.height, 1024);
    EXPECT_NE(ipad.device.osDescription.find("iPad"), std::string::npos);
    EXPECT_EQ(ipad.device.manufacturer, "Apple iOS");

    // An explicit size wins over the device's own 768 by 1024.
    auto sized = setupOf({"--device", "ipad", "--size", "300x400"});
    EXPECT_EQ(sized.width, 300);
    EXPECT_EQ(sized.height, 400);
}

TEST(HostSetup, InstallFolderDefaultsToTheProgramsFolderAndMustExist) {
    auto o = parseHostOptions({});
    ASSERT_TRUE(o);
    // Neither folder that could hold the install exists here, so the error must name the one
    // beside the program.
    auto missing = resolveSetup(o.value(), "/nonexistent/bin");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("/nonexistent/bin/install"), std::string::npos) << missing.error();
}

// The build tree's install/ beside the program wins; an installed program (prefix/bin) finds
// prefix/share/storybook; with neither, the build tree's is named so the message says to build.
TEST(HostSetup, InstallFolderIsFoundBesideTheProgramOrUnderTheSharedFolder) {
    // The steps build on one another: folders are added and never removed, so each check sees
    // those made before it.
    rt::test::TempFolder prefix;
    const auto bin = prefix / "bin";
    std::filesystem::create_directories(bin);
    // Only bin exists so far, so the answer names a folder that is not there; it is resolveSetup
    // that turns a missing folder into an error.
    EXPECT_EQ(defaultInstallFolder(bin), bin / "install");

    std::filesystem::create_directories(prefix / "share/storybook");
    // Paths compare by their text, not by the folder they lead to, so the result must be spelled
    // prefix/share/storybook; a form such as bin/../share/storybook would not be equal.
    EXPECT_EQ(defaultInstallFolder(bin), prefix.path() / "share/storybook");
    auto o = parseHostOptions({});
    ASSERT_TRUE(o);
    // With no install option given, the setup must arrive at the same folder from the program's
    // folder alone.
    auto installed = resolveSetup(o.value(), bin);
    ASSERT_TRUE(installed) << installed.error();
    EXPECT_EQ(installed->installDir, prefix.path() / "share/storybook");

    // The shared folder is still there, so both candidates now exist and this check settles which
    // one comes first.
    std::filesystem::create_directories(bin / "install");
    EXPECT_EQ(defaultInstallFolder(bin), bin / "install");
}

}  // namespace
}  // namespace host
