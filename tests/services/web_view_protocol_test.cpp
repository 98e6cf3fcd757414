// The browser helper's line protocol: every message survives a round trip with the texts
// that could break a line, and bad lines are refused with their reason.

#include <gtest/gtest.h>

#include "runtime/services/web_view_protocol.h"

namespace rt {
namespace {

using Kind = WebMessage::Kind;

// Fields it does not take, such as x or canGoBack, keep WebMessage's own defaults; the tests set
// those on the result where a message needs them.
WebMessage make(Kind kind, std::string address = {}, std::string why = {}, std::uint64_t id = 0) {
    WebMessage m;
    m.kind = kind;
    m.address = std::move(address);
    m.why = std::move(why);
    m.id = id;
    return m;
}

TEST(WebViewProtocol, EscapingKeepsEveryTextOnOneWord) {
    // The string with a NUL gives its length, 8, because construction from a plain literal would
    // stop at the NUL. "%20" becomes "%2520": the percent sign itself is escaped, so text that
    // already looks escaped comes back unchanged rather than as a space.
    const std::pair<std::string, std::string> cases[] = {
        {"http://a.example/b?c=d", "http://a.example/b?c=d"},
        {"a b", "a%20b"},
        {"line\nbreak\r\n", "line%0Abreak%0D%0A"},
        {"100%", "100%25"},
        {"%20", "%2520"},
        {std::string("nul\0tab\t", 8), "nul%00tab%09"},
        {"del\x7f", "del%7F"},
        {"grüße", "grüße"},  // UTF-8 bytes pass as they are
        {"", ""},
    };
    for (const auto& [plain, escaped] : cases) {
        EXPECT_EQ(escapeWebWord(plain), escaped) << plain;
        EXPECT_EQ(unescapeWebWord(escaped), plain) << escaped;
    }
    // Each percent sign needs two hex digits after it: these have none, one, a G in place of a
    // digit, and one again after ordinary text.
    for (const char* bad : {"%", "%2", "%G0", "a%0"}) EXPECT_FALSE(unescapeWebWord(bad)) << bad;
    // Lower-case hex digits are read too.
    EXPECT_EQ(unescapeWebWord("%0a%7f"), "\n\x7f");
}

TEST(WebViewProtocol, EveryMessageSurvivesARoundTrip) {
    // Holds a space, a percent sign and a newline, which would otherwise split the word, be taken
    // for an escape, or end the line.
    const std::string awkward = "http://x.example/a b?q=1%\n2";
    WebMessage place = make(Kind::Place);
    // A negative x is valid, whereas a negative width is refused in the test of bad lines below.
    place.x = -20;
    place.y = 40;
    place.width = 361;
    place.height = 436;
    WebMessage history = make(Kind::History);
    history.canGoBack = true;
    // The id 18446744073709551615 is the largest 64-bit unsigned value, so ids must not pass
    // through a signed type. An error without an address keeps an empty word in its place, hence
    // two spaces in a row: a parser that merged spaces would take the reason for the address.
    const std::pair<WebMessage, std::string> cases[] = {
        {make(Kind::Load, awkward), "load http://x.example/a%20b?q=1%25%0A2"},
        {make(Kind::Back), "back"},
        {make(Kind::Forward), "forward"},
        {make(Kind::Stop), "stop"},
        {place, "place -20 40 361 436"},
        {make(Kind::Show), "show"},
        {make(Kind::Hide), "hide"},
        {make(Kind::Close), "close"},
        {make(Kind::Allow, {}, {}, 7), "allow 7"},
        {make(Kind::Cancel, {}, {}, 18446744073709551615u), "cancel 18446744073709551615"},
        {make(Kind::Ping), "ping"},
        {make(Kind::Ready), "ready"},
        {make(Kind::Navigating, awkward, {}, 3), "navigating 3 http://x.example/a%20b?q=1%25%0A2"},
        {make(Kind::Address, "about:blank"), "address about:blank"},
        {make(Kind::Loaded, "http://a/"), "loaded http://a/"},
        {make(Kind::Error, "http://a/", "Could not connect: refused"),
         "error http://a/ Could%20not%20connect:%20refused"},
        {make(Kind::Error, "", "no display"), "error  no%20display"},
        {history, "history 1 0"},
        {make(Kind::Pong), "pong"},
    };
    // Formatting and parsing are both checked against the written line, not just against each
    // other, so a change made alike to both sides still fails here.
    for (const auto& [message, line] : cases) {
        EXPECT_EQ(formatWebMessage(message), line);
        EXPECT_EQ(formatWebMessage(message).find('\n'), std::string::npos);
        std::string why;
        auto parsed = parseWebMessage(line, &why);
        ASSERT_TRUE(parsed) << line << ": " << why;
        EXPECT_EQ(parsed->kind, message.kind) << line;
        EXPECT_EQ(parsed->address, message.address) << line;
        EXPECT_EQ(parsed->why, message.why) << line;
        EXPECT_EQ(parsed->id, message.id) << line;
        EXPECT_EQ(parsed->x, message.x) << line;
        EXPECT_EQ(parsed->height, message.height) << line;
        EXPECT_EQ(parsed->canGoBack, message.canGoBack) << line;
        EXPECT_EQ(parsed->canGoForward, message.canGoForward) << line;
    }
}

TEST(WebViewProtocol, BadLinesAreRefusedWithTheirReason) {
    // Commands are matched exactly, so capitals or a trailing carriage return make them unknown.
    // "allow " ends in a space and so has one empty word: the count is right, and the word is what
    // fails.
    const std::pair<std::string, std::string> cases[] = {
        {"", "unknown command"},
        {"jump", "unknown command \"jump\""},
        {"LOAD http://a/", "unknown command"},
        {"load", "load takes 1 words"},
        {"load http://a/ http://b/", "load takes 1 words"},
        {"back now", "back takes 0 words"},
        {"allow x", "a bad word in \"allow\""},
        {"allow -1", "a bad word in \"allow\""},
        {"allow ", "a bad word in \"allow\""},
        {"navigating 1", "navigating takes 2 words"},
        {"place 1 2 3", "place takes 4 words"},
        {"place 1 2 -3 4", "a bad word in \"place\""},
        {"place 1 2 3.5 4", "a bad word in \"place\""},
        {"history 1 2", "a bad word in \"history\""},
        {"history yes no", "a bad word in \"history\""},
        {"loaded http://a/%zz", "a bad word in \"loaded\""},
        {"ready\r", "unknown command"},
    };
    for (const auto& [line, reason] : cases) {
        std::string why;
        EXPECT_FALSE(parseWebMessage(line, &why)) << line;
        EXPECT_NE(why.find(reason), std::string::npos) << line << " gave: " << why;
    }
}

}  // namespace
}  // namespace rt
