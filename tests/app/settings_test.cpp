#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "crossCell/updater/updatingCrossSells.h"
#include "info/playtipsloader.h"
#include "runtime/services/record_store.h"
#include "shell/saveRetrieveDetails.h"

namespace app::test {
namespace {

using rt::Value;
using gs = globalSettings;

class Settings : public AppTest {
protected:
    // Writes the record as another run (or another version) of the app would have left it.
    void storeRecord(const Value& obj) {
        rt::RecordStore other(folder.path());
        auto record = other.open("storybookinfo");
        ASSERT_TRUE(record) << record.error();
        record->set("obj", obj);
        ASSERT_TRUE(record->flush());
        record->close();
    }
    std::optional<Value> storedObj() {
        rt::RecordStore other(folder.path());
        auto record = other.open("storybookinfo");
        if (!record || !record->get("obj")) return std::nullopt;
        return *record->get("obj");
    }

    TempFolder folder;
    rt::RecordStore store{folder.path()};
};

const char* const kCrossSellV2 = R"(<storybook xmlFormatVersion="2" version="4"><ad id="init_ad1"/></storybook>)";
const char* const kCrossSellV1 = R"(<storybook xmlFormatVersion="1" version="9"><ad id="old"/></storybook>)";
const char* const kPlayTipsV2 = R"(<info xmlFormatVersion="2" version="3"><tab id="1"/></info>)";

TEST_F(Settings, FirstRunKeepsEveryDefault) {
    // Every field as documented, by name and in order.
    const std::vector<std::pair<std::string, std::string>> defaults = {
        {"sversion", "3.5"},
        {"Development_build", "RC 2"},
        {"bookToPlay", "menu"},
        {"MODE", "ReadToMe"},
        {"BG_Ground_Music_ON", "true"},
        {"timeBeforeAnimationWhenClosed", "10"},
        {"timeToPlayIdles", "10"},
        {"UserName", "Child's Name"},
        {"UserNameOrginal", "Child's Name"},
        {"b_LaunchedFromWobblet", "false"},
        {"timebeforepowerOff", "5"},
        {"b_showHomeButton", "true"},
        {"b_showArrows", "true"},
        {"fadeonClose", "false"},
        {"b_autoPlay_ReadMode", "false"},
        {"b_NarratorOn", "true"},
        {"r_ValueL", "10"},
        {"g_ValueL", "10"},
        {"b_ValueL", "10"},
        {"r_ValueU", "100"},
        {"g_ValueU", "100"},
        {"b_ValueU", "100"},
        {"lowerLimitThreshold", "10"},
        {"upperLimitThreshold", "70"},
        {"delaytimemin", "200"},
        {"showCameraLog", "false"},
        {"b_Enablecamera", "false"},
        {"i_ratioRed", "1.2"},
        {"i_ratioBlue", "1.4"},
        {"thresholdTestaL", "500"},
        {"thresholdTestaU", "550"},
        {"b_EnableMag", "false"},
        {"i_MagUpdateInterval", "100"},
        {"i_MagDuration", "400"},
        {"showAnimatingLogo", "true"},
        {"b_showHotSpots", "false"},
        {"b_enableTouchClosed", "false"},
        {"b_showSettings", "false"},
        {"b_MuteAudio", "false"},
        {"b_firstTimeStarted", "true"},
        {"adUpdated", "1"},
        {"playTipsUpdated", "1"},
        {"adRandomNumber", "-1"},
        {"b_showVersionInfo", "false"},
        {"orginaltheURL", "https://updates.pellowin.example/vododeror/infant/"},
        {"testURL", "https://test.pellowin.example/vododeror/infant/"},
        {"theURL", "https://updates.pellowin.example/vododeror/infant/"},
        {"Language", "qe"},
        {"iPhoneOnly", "false"},
        {"launchNum", "0"},
        {"AppID", "storybookandroid"},
        {"makerWebDomain", "pellowin.example"},
        {"parentWebDomain", "pellowin-family.example"},
        {"makerWebPage", "https://www.pellowin.example/"},
    };
    std::vector<std::string> names;
    for (auto& [name, value] : defaults) names.push_back(name);
    EXPECT_EQ(gs::fieldNames(), names);

    // Whatever an earlier run in this process changed, restoring gives the defaults back.
    gs::UserName = "Mia";
    gs::launchNum = 3;
    gs::i_ratioRed = 9;
    gs::theURL = gs::testURL;
    gs::restoreDefaults();

    // A clean device: no record, so reading it leaves every field as it is.
    saveRetrieveDetails details(store);
    details.retrieveDetails();
    for (auto& [name, value] : defaults) EXPECT_EQ(gs::valueText(name), value) << name;
    EXPECT_EQ(gs::valueText("noSuchField"), std::nullopt);
    EXPECT_TRUE(updatingCrossSells::adXmlText.empty());
    EXPECT_TRUE(playtipsloader::playTipsText.empty());
}

TEST_F(Settings, AllThirteenKeysRoundTripWithTheirTypes) {
    gs::UserName = "Zo\xC3\xAB \"Z\" <3";
    gs::BG_Ground_Music_ON = false;
    gs::b_NarratorOn = false;
    gs::b_autoPlay_ReadMode = true;
    gs::b_firstTimeStarted = false;
    gs::adUpdated = 4.5;
    gs::adRandomNumber = 2;
    updatingCrossSells::adXmlText = kCrossSellV2;
    playtipsloader::playTipsText = kPlayTipsV2;
    gs::playTipsUpdated = 3;
    gs::b_showVersionInfo = true;
    gs::b_showHomeButton = false;
    gs::launchNum = 3;
    // A field that is not saved must not travel.
    gs::MODE = "PlayToMe";

    saveRetrieveDetails writer(store);
    ASSERT_TRUE(writer.saveDetails());
    EXPECT_FALSE(writer.iCloud.has_value());  // closed right after the write

    // The record as the storage holds it: 13 keys, each of its documented type.
    auto obj = storedObj();
    ASSERT_TRUE(obj && obj->map());
    const std::vector<std::pair<std::string, Value::Type>> keys = {
        {"UserName", Value::Type::Text},           {"BG_Ground_Music_ON", Value::Type::Bool},
        {"b_NarratorOn", Value::Type::Bool},       {"b_autoPlay_ReadMode", Value::Type::Bool},
        {"b_firstTimeStarted", Value::Type::Bool}, {"adUpdated", Value::Type::Number},
        {"adRandomNumber", Value::Type::Integer},  {"adXmlText", Value::Type::Text},
        {"playTipsText", Value::Type::Text},       {"playTipsUpdated", Value::Type::Number},
        {"b_showVersionInfo", Value::Type::Bool},  {"b_showHomeButton", Value::Type::Bool},
        {"launchNum", Value::Type::Unsigned},
    };
    EXPECT_EQ(obj->map()->size(), keys.size());
    for (auto& [key, type] : keys) {
        auto it = obj->map()->find(key);
        ASSERT_NE(it, obj->map()->end()) << key;
        EXPECT_EQ(it->second.type(), type) << key;
    }

    // The next run: defaults, then the record.
    gs::restoreDefaults();
    updatingCrossSells::adXmlText.clear();
    playtipsloader::playTipsText.clear();
    rt::RecordStore nextRun(folder.path());
    saveRetrieveDetails reader(nextRun);
    reader.retrieveDetails();
    EXPECT_EQ(gs::UserName, "Zo\xC3\xAB \"Z\" <3");
    EXPECT_FALSE(gs::BG_Ground_Music_ON);
    EXPECT_FALSE(gs::b_NarratorOn);
    EXPECT_TRUE(gs::b_autoPlay_ReadMode);  // the narration rule is the application's, not the record's
    EXPECT_FALSE(gs::b_firstTimeStarted);
    EXPECT_EQ(gs::adUpdated, 4.5);
    EXPECT_EQ(gs::adRandomNumber, 2);
    EXPECT_EQ(updatingCrossSells::adXmlText, kCrossSellV2);
    EXPECT_EQ(playtipsloader::playTipsText, kPlayTipsV2);
    EXPECT_EQ(gs::playTipsUpdated, 3);
    EXPECT_TRUE(gs::b_showVersionInfo);
    EXPECT_FALSE(gs::b_showHomeButton);
    EXPECT_EQ(gs::launchNum, 3u);
    EXPECT_EQ(gs::MODE, "ReadToMe");
    EXPECT_FALSE(reader.iCloud.has_value());
}

// What reading a stored record does to the fields it concerns. Before each case the fields
// hold the values of `Before`; a case lists only what it expects to change.
struct Fields {
    std::string userName = "Before";
    unsigned int launchNum = 2;
    int adRandomNumber = 1;
    bool narratorOn = true;
    std::string adXml;
    double adUpdated = 1;
    std::string tipsXml;
    double tipsUpdated = 1;
    bool operator==(const Fields&) const = default;
};

void apply(const Fields& f) {
    gs::UserName = f.userName;
    gs::launchNum = f.launchNum;
    gs::adRandomNumber = f.adRandomNumber;
    gs::b_NarratorOn = f.narratorOn;
    updatingCrossSells::adXmlText = f.adXml;
    gs::adUpdated = f.adUpdated;
    playtipsloader::playTipsText = f.tipsXml;
    gs::playTipsUpdated = f.tipsUpdated;
}

Fields current() {
    return {gs::UserName,
            gs::launchNum,
            gs::adRandomNumber,
            gs::b_NarratorOn,
            updatingCrossSells::adXmlText,
            gs::adUpdated,
            playtipsloader::playTipsText,
            gs::playTipsUpdated};
}

std::ostream& operator<<(std::ostream& o, const Fields& f) {
    return o << "{" << f.userName << ", " << f.launchNum << ", " << f.adRandomNumber << ", " << f.narratorOn << ", ad '"
             << f.adXml << "' v" << f.adUpdated << ", tips '" << f.tipsXml << "' v" << f.tipsUpdated << "}";
}

TEST_F(Settings, LoadRules) {
    struct Case {
        const char* what;
        Value stored;  // the entry "obj"
        Fields expected;
        const char* logLine = nullptr;  // a fragment the log must hold afterwards
    };
    const Fields before;
    auto with = [&](auto change) {
        Fields f = before;
        change(f);
        return f;
    };
    const std::string bom = "\xEF\xBB\xBF";
    const std::vector<Case> cases = {
        {"missing keys leave their fields alone", Value(Value::Map{{"launchNum", Value(3u)}}),
         with([](Fields& f) { f.launchNum = 3; })},
        {"an empty name is taken", Value(Value::Map{{"UserName", Value("")}}),
         with([](Fields& f) { f.userName = ""; })},
        {"cross-sell document of format 1: neither text nor version",
         Value(Value::Map{{"adXmlText", Value(kCrossSellV1)}, {"adUpdated", Value(9.0)}}), before,
         "xmlFormatVersion is not 2"},
        {"cross-sell document of format 2: both",
         Value(Value::Map{{"adXmlText", Value(kCrossSellV2)}, {"adUpdated", Value(4.0)}}), with([](Fields& f) {
             f.adXml = kCrossSellV2;
             f.adUpdated = 4;
         })},
        {"play-tips document of format 2 and version 3: both",
         Value(Value::Map{{"playTipsText", Value(kPlayTipsV2)}, {"playTipsUpdated", Value(3.0)}}), with([](Fields& f) {
             f.tipsXml = kPlayTipsV2;
             f.tipsUpdated = 3;
         })},
        {"a document with a byte-order mark",
         Value(Value::Map{{"playTipsText", Value(bom + kPlayTipsV2)}, {"playTipsUpdated", Value(2.0)}}),
         with([&](Fields& f) {
             f.tipsXml = bom + kPlayTipsV2;
             f.tipsUpdated = 2;
         })},
        {"an empty stored document is not taken, nor its version",
         Value(Value::Map{{"adXmlText", Value("")},
                          {"adUpdated", Value(7.0)},
                          {"playTipsText", Value("")},
                          {"playTipsUpdated", Value(7.0)}}),
         before},
        {"a document that is not XML", Value(Value::Map{{"adXmlText", Value("<storybook")}, {"adUpdated", Value(5.0)}}),
         before, "stored cross-sell document not taken: XML error"},
        {"a document without a format generation",
         Value(Value::Map{{"playTipsText", Value("<info version=\"8\"/>")}, {"playTipsUpdated", Value(8.0)}}), before},
        {"a version without its document is not taken", Value(Value::Map{{"adUpdated", Value(6.0)}}), before},
        {"a document taken without a version keeps the version", Value(Value::Map{{"adXmlText", Value(kCrossSellV2)}}),
         with([](Fields& f) { f.adXml = kCrossSellV2; })},
        {"a value of another type leaves its field alone",
         Value(Value::Map{{"launchNum", Value("3")}, {"b_NarratorOn", Value(0)}, {"UserName", Value("Ben")}}),
         with([](Fields& f) { f.userName = "Ben"; }), "\"launchNum\" holds text, not unsigned"},
        {"an integer out of range leaves its field alone",
         Value(Value::Map{{"adRandomNumber", Value(std::numeric_limits<std::int64_t>::max())}}), before,
         "\"adRandomNumber\" is out of range"},
        {"an entry that is not a map is ignored", Value("UserName=Ben"), before},
    };
    for (const Case& c : cases) {
        rt::Log::instance().clearMemory();
        storeRecord(c.stored);
        apply(before);
        saveRetrieveDetails details(store);
        details.retrieveDetails();
        EXPECT_EQ(current(), c.expected) << c.what;
        if (c.logLine) {
            EXPECT_TRUE(logged(c.logLine)) << c.what;
        }
    }
}

TEST_F(Settings, DamagedRecordIsAFirstRunAndTheAppGoesOn) {
    gs::UserName = "Mia";
    gs::launchNum = 2;
    saveRetrieveDetails details(store);
    ASSERT_TRUE(details.saveDetails());
    // Cut the record file short, as a broken storage might.
    const auto file = store.fileOf("storybookinfo");
    const auto size = std::filesystem::file_size(file);
    std::filesystem::resize_file(file, size / 2);

    gs::restoreDefaults();
    details.retrieveDetails();
    EXPECT_EQ(gs::UserName, "Child's Name");
    EXPECT_EQ(gs::launchNum, 0u);

    // The next write makes a good record again.
    gs::launchNum = 1;
    ASSERT_TRUE(details.saveDetails());
    gs::launchNum = 0;
    details.retrieveDetails();
    EXPECT_EQ(gs::launchNum, 1u);
}

TEST_F(Settings, FailedWriteIsLoggedAndLosesNothing) {
    gs::UserName = "Mia";
    saveRetrieveDetails details(store);
    ASSERT_TRUE(details.saveDetails());

    gs::UserName = "Ben";
    store.stopBeforeRenameForTests(true);
    EXPECT_FALSE(details.saveDetails());
    EXPECT_TRUE(logged("error saving data"));
    EXPECT_EQ(gs::UserName, "Ben");  // still in memory
    EXPECT_FALSE(details.iCloud.has_value());

    store.stopBeforeRenameForTests(false);
    details.retrieveDetails();  // the record on the device is the last good one
    EXPECT_EQ(gs::UserName, "Mia");
}

TEST_F(Settings, WholeNumbersOfEitherIntegerTypeAreTakenWhenTheyFitTheField) {
    constexpr std::int64_t kBefore = 2;  // what both fields hold before each case
    struct Case {
        const char* key;
        Value stored;
        std::optional<std::int64_t> taken;  // nothing: the field keeps kBefore
        const char* logLine = nullptr;
    };
    const char* const outOfRange = "is out of range; the setting keeps its value";
    const Case cases[] = {
        {"launchNum", Value(std::int64_t{3}), 3},
        {"launchNum", Value(std::int64_t{0}), 0},
        {"launchNum", Value(std::int64_t{std::numeric_limits<unsigned int>::max()}),
         std::numeric_limits<unsigned int>::max()},
        {"launchNum", Value(std::int64_t{std::numeric_limits<unsigned int>::max()} + 1), std::nullopt, outOfRange},
        {"launchNum", Value(std::int64_t{-1}), std::nullopt, outOfRange},
        {"launchNum", Value(std::numeric_limits<std::uint64_t>::max()), std::nullopt, outOfRange},
        {"adRandomNumber", Value(std::uint64_t{5}), 5},
        {"adRandomNumber", Value(std::uint64_t{std::numeric_limits<int>::max()}), std::numeric_limits<int>::max()},
        {"adRandomNumber", Value(std::uint64_t{std::numeric_limits<int>::max()} + 1), std::nullopt, outOfRange},
        {"adRandomNumber", Value(std::numeric_limits<std::uint64_t>::max()), std::nullopt, outOfRange},
        {"adRandomNumber", Value(std::int64_t{std::numeric_limits<int>::min()}), std::numeric_limits<int>::min()},
        {"adRandomNumber", Value(std::int64_t{std::numeric_limits<int>::min()} - 1), std::nullopt, outOfRange},
        // Only whole numbers of an integer type count.
        {"launchNum", Value(3.0), std::nullopt, "\"launchNum\" holds number, not unsigned integer"},
        {"adRandomNumber", Value(true), std::nullopt, "\"adRandomNumber\" holds bool, not integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " stored as " + std::string(Value::typeName(c.stored.type())) + " " +
                     ::testing::PrintToString(c.stored.toInteger()) + " / " +
                     ::testing::PrintToString(c.stored.toUnsigned()));
        rt::Log::instance().clearMemory();
        storeRecord(Value(Value::Map{{c.key, c.stored}}));
        gs::launchNum = static_cast<unsigned int>(kBefore);
        gs::adRandomNumber = static_cast<int>(kBefore);
        saveRetrieveDetails details(store);
        details.retrieveDetails();
        std::int64_t field = std::string_view(c.key) == "launchNum" ? std::int64_t{gs::launchNum} : gs::adRandomNumber;
        EXPECT_EQ(field, c.taken.value_or(kBefore));
        if (c.logLine) {
            EXPECT_TRUE(logged(c.logLine));
        }
    }
}

}  // namespace
}  // namespace app::test
