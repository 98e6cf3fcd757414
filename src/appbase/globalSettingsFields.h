#pragma once
// The fields of globalSettings with their types and defaults, in one list, so that the
// declarations, restoring the defaults and reading a field by name can never disagree.
// X(type, name, default) for each field, in the order the settings are documented.
//
// The update servers' base addresses end in the path every download is made under; the host
// names are placeholders until the servers are set up.
namespace updateServers {
inline constexpr const char* production = "https://updates.pellowin.example/vododeror/infant/";
inline constexpr const char* test = "https://test.pellowin.example/vododeror/infant/";
}  // namespace updateServers

// The web sites the in-app web view keeps the child on: the maker's domain and its parent
// company's, each with every subdomain; reserved example names like the servers'. The web
// button's page when no advertisement is chosen is one of the maker's.
namespace makerSites {
inline constexpr const char* makerDomain = "pellowin.example";
inline constexpr const char* parentDomain = "pellowin-family.example";
inline constexpr const char* defaultPage = "https://www.pellowin.example/";
}  // namespace makerSites

#define STORYBOOK_GLOBAL_SETTINGS(X)                          \
    X(std::string, sversion, "3.5")                           \
    X(std::string, Development_build, "RC 2")                 \
    X(std::string, bookToPlay, "menu")                        \
    X(std::string, MODE, "ReadToMe")                          \
    X(bool, BG_Ground_Music_ON, true)                         \
    X(int, timeBeforeAnimationWhenClosed, 10)                 \
    X(int, timeToPlayIdles, 10)                               \
    X(std::string, UserName, "Child's Name")                  \
    X(std::string, UserNameOrginal, "Child's Name")           \
    X(bool, b_LaunchedFromWobblet, false)                     \
    X(int, timebeforepowerOff, 5)                             \
    X(bool, b_showHomeButton, true)                           \
    X(bool, b_showArrows, true)                               \
    X(bool, fadeonClose, false)                               \
    X(bool, b_autoPlay_ReadMode, false)                       \
    X(bool, b_NarratorOn, true)                               \
    X(int, r_ValueL, 10)                                      \
    X(int, g_ValueL, 10)                                      \
    X(int, b_ValueL, 10)                                      \
    X(int, r_ValueU, 100)                                     \
    X(int, g_ValueU, 100)                                     \
    X(int, b_ValueU, 100)                                     \
    X(int, lowerLimitThreshold, 10)                           \
    X(int, upperLimitThreshold, 70)                           \
    X(int, delaytimemin, 200)                                 \
    X(bool, showCameraLog, false)                             \
    X(bool, b_Enablecamera, false)                            \
    X(double, i_ratioRed, 1.2)                                \
    X(double, i_ratioBlue, 1.4)                               \
    X(int, thresholdTestaL, 500)                              \
    X(int, thresholdTestaU, 550)                              \
    X(bool, b_EnableMag, false)                               \
    X(int, i_MagUpdateInterval, 100)                          \
    X(int, i_MagDuration, 400)                                \
    X(bool, showAnimatingLogo, true)                          \
    X(bool, b_showHotSpots, false)                            \
    X(bool, b_enableTouchClosed, false)                       \
    X(bool, b_showSettings, false)                            \
    X(bool, b_MuteAudio, false)                               \
    X(bool, b_firstTimeStarted, true)                         \
    X(double, adUpdated, 1.0)                                 \
    X(double, playTipsUpdated, 1.0)                           \
    X(int, adRandomNumber, -1)                                \
    X(bool, b_showVersionInfo, false)                         \
    X(std::string, orginaltheURL, updateServers::production)  \
    X(std::string, testURL, updateServers::test)              \
    X(std::string, theURL, updateServers::production)         \
    X(std::string, Language, "qe")                            \
    X(bool, iPhoneOnly, false)                                \
    X(unsigned int, launchNum, 0u)                            \
    X(std::string, AppID, "storybookandroid")                 \
    X(std::string, makerWebDomain, makerSites::makerDomain)   \
    X(std::string, parentWebDomain, makerSites::parentDomain) \
    X(std::string, makerWebPage, makerSites::defaultPage)
