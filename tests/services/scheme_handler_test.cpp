// An address whose scheme the system has no handler for is refused, so that the app can
// open another address instead (a store's web page when its app is missing).

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/services/desktop_system.h"
#include "runtime/services/recording_system.h"
#include "temp_folder.h"

namespace rt {
namespace {

TEST(SchemeHandler, TheRecordingSystemRefusesTheSchemesItIsToldHaveNoHandler) {
    RecordingSystem system;
    system.setUnhandledSchemes({"market"});
    EXPECT_FALSE(system.openAddress("market://details?id=x"));
    EXPECT_FALSE(system.openAddress("MARKET://details?id=x"));
    EXPECT_TRUE(system.openAddress("https://play.google.com/store/apps/details?id=x"));
    EXPECT_EQ(system.opened(), std::vector<std::string>{"https://play.google.com/store/apps/details?id=x"});
}

TEST(SchemeHandler, TheDesktopAsksTheSystemForAHandlerOfAnyButWebSchemes) {
    testing::TempFolder temp;
    const auto handler = temp / "handler";
    const auto asked = temp / "asked.txt";
    testing::writeFile(handler, "#!/bin/sh\nexit 0\n");
    // The query names a handler only for "market", and records what it was asked.
    const auto query = temp / "query";
    testing::writeFile(query, "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + asked.string() +
                                  "\"\n[ \"$3\" = x-scheme-handler/market ] && echo store.desktop\nexit 0\n");
    for (const auto& script : {handler, query}) std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    DesktopSystem system({}, handler.string(), query.string());

    EXPECT_TRUE(system.openAddress("market://details?id=x"));
    const Status refused = system.openAddress("amzn://apps/android?asin=B00X");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("no handler for amzn"), std::string::npos) << refused.error();
    EXPECT_TRUE(system.openAddress("https://www.example.com/"));
    EXPECT_EQ(testing::readFile(asked), "query default x-scheme-handler/market\nquery default x-scheme-handler/amzn\n");

    DesktopSystem noQuery({}, handler.string(), (temp / "missing-query").string());
    EXPECT_FALSE(noQuery.openAddress("market://details?id=x"));
    system.reapHandlers();
}

}  // namespace
}  // namespace rt
