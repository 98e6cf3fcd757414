/*
 * Checks how a device is described and how requests leave the app for the host system. The first
 * half compares the desktop profile with what uname reports and searches the emulated profiles for
 * the text that tells devices apart. The second half sends addresses and quit requests through a
 * system that records them and through the desktop one. The desktop test starts a real script as
 * the handler, so it needs /bin/sh and waits for a file the script leaves behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <sys/utsname.h>
#include <thread>

#include "runtime/services/desktop_system.h"
#include "runtime/services/device.h"
#include "runtime/services/recording_system.h"
#include "temp_folder.h"

namespace rt {
namespace {

using namespace std::chrono_literals;

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 0x7F.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

TEST(Device, DesktopProfileDescribesTheRealSystem) {
    struct utsname u {};
    ASSERT_EQ(::uname(&u), 0);
    DeviceProfile p = desktopDeviceProfile();
    EXPECT_TRUE(contains(p.osDescription, u.sysname)) << p.osDescription;
    EXPECT_TRUE(contains(p.osDescription, u.release)) << p.osDescription;
    EXPECT_TRUE(contains(p.manufacturer, u.sysname)) << p.manufacturer;
    // The desktop is neither of the phone platforms the app tells apart.
    EXPECT_FALSE(contains(p.manufacturer, "iOS") || contains(p.manufacturer, "Android")) << p.manufacturer;
}

TEST(Device, EmulatedProfilesCarryWhatTheAppLooksFor) {
    struct Case {
        const char* name;
        const char* inDescription;  // lower case, as the app searches it
        // Searched in its original case, unlike the description, so a manufacturer spelled "ios"
        // would fail.
        const char* inManufacturer;
    };
    // Name and searched text may differ: "iphone3gs" has to describe itself as "iphone2", while
    // "iphone4" only needs "iphone" somewhere.
    const Case cases[] = {
        {"ipad", "ipad", "iOS"},           {"ipad1", "ipad1", "iOS"},       {"iphone5", "iphone5", "iOS"},
        {"ipod5", "ipod5", "iOS"},         {"iphone3gs", "iphone2", "iOS"}, {"iphone4", "iphone", "iOS"},
        {"android", "android", "Android"},
    };
    for (const auto& c : cases) {
        auto p = emulatedDeviceProfile(c.name);
        ASSERT_TRUE(p) << c.name;
        EXPECT_TRUE(contains(lower(p->osDescription), c.inDescription)) << c.name << ": " << p->osDescription;
        EXPECT_TRUE(contains(p->manufacturer, c.inManufacturer)) << c.name << ": " << p->manufacturer;
    }
    // Only the iPad profiles count as iPads, only the old ones as low-end devices.
    for (const auto& name : emulatedDeviceNames()) {
        std::string d = lower(emulatedDeviceProfile(name)->osDescription);
        // Comparing two booleans checks both directions: "ipad1" needs the text, and "iphone5"
        // fails if it has it.
        EXPECT_EQ(contains(d, "ipad"), name.starts_with("ipad")) << name;
        EXPECT_EQ(contains(d, "iphone2") || contains(d, "ipad1"), name == "ipad1" || name == "iphone3gs") << name;
    }
    EXPECT_FALSE(emulatedDeviceProfile("toaster"));

    DeviceInfo info(*emulatedDeviceProfile("ipad"));
    EXPECT_EQ(info.displayWidth(), 768);
    info.setDisplaySize(1536, 2048);
    EXPECT_EQ(info.displayHeight(), 2048);
}

TEST(System, OnlyRealAddressesLeaveTheApp) {
    RecordingSystem system;
    for (const char* good : {"http://www.example.com/page", "market://details?id=com.example.app",
                             "amzn://apps/android?asin=B00X", "pellowinwobblet://"})
        EXPECT_TRUE(system.openAddress(good)) << good;
    // Covers an empty string, leading dashes that a program would take for options, a missing or
    // empty scheme, a scheme starting with a digit, and blanks or a line break.
    for (const char* bad : {"", "-e http://x", "--help", "www.example.com", "://x", "1http://x", "http://a b",
                            "http://x\n", "java script:x"}) {
        Status s = system.openAddress(bad);
        EXPECT_FALSE(s) << bad;
        EXPECT_FALSE(s.error().empty());
    }
    // Comparing the whole list also shows that refused addresses were not recorded and that
    // accepted ones kept their text and order.
    EXPECT_EQ(system.opened(),
              (std::vector<std::string>{"http://www.example.com/page", "market://details?id=com.example.app",
                                        "amzn://apps/android?asin=B00X", "pellowinwobblet://"}));
}

TEST(System, QuitReachesTheHost) {
    // Both systems share this counter, so the final 2 is one callback from each.
    int hostQuits = 0;
    RecordingSystem recording([&] { ++hostQuits; });
    recording.quit();
    EXPECT_EQ(recording.quitCount(), 1);
    DesktopSystem desktop([&] { ++hostQuits; });
    desktop.quit();
    EXPECT_TRUE(desktop.quitRequested());
    EXPECT_EQ(hostQuits, 2);
}

TEST(System, DesktopHandsTheAddressToTheHandlerAsOneArgumentWithoutAShell) {
    testing::TempFolder temp;
    const auto handler = temp / "handler";
    const auto out = temp / "out.txt";
    // The script prints its argument count and first argument to a ".part" file, then renames it.
    // The output therefore appears under its final name only when complete, and the polling loop
    // cannot read half of it.
    testing::writeFile(handler, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + out.string() + ".part\"\nmv \"" +
                                    out.string() + ".part\" \"" + out.string() + "\"\n");
    std::filesystem::permissions(handler, std::filesystem::perms::owner_all);

    const auto pwned = temp / "pwned";
    // If a shell parsed this text, the parts after the semicolon, in $(...) and in backticks would
    // create the pwned file. ${IFS} takes the place of a blank, because openAddress refuses
    // addresses with a space.
    const std::string address = "http://example.com/a;touch${IFS}" + pwned.string() + "&b=$(touch${IFS}" +
                                pwned.string() + ")|`touch${IFS}" + pwned.string() + "`";
    DesktopSystem system({}, handler.string());
    ASSERT_TRUE(system.openAddress(address));

    // The handler is a process of its own and may still be running when openAddress returns. 500
    // waits of 10 ms allow about 5 s, and the loop ends early once the file exists.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(std::filesystem::exists(out));
    // The leading 1 is the script's $#, so the address arrived as a single argument, unchanged.
    EXPECT_EQ(testing::readFile(out), "1\n" + address + "\n");
    EXPECT_FALSE(std::filesystem::exists(pwned));
    system.reapHandlers();
}

// A handler that cannot be started has to show in the Status of the call itself, with the
// handler's name in the message.
TEST(System, MissingHandlerIsAnError) {
    DesktopSystem system({}, "storybook-no-such-handler");
    Status s = system.openAddress("http://example.com/");
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().find("storybook-no-such-handler"), std::string::npos) << s.error();
}

}  // namespace
}  // namespace rt
