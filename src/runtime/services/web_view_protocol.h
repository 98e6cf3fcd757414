#pragma once
// The line protocol between the app and its browser helper program (docs/web-view.md).
// One message a line, words separated by one space. Addresses and reasons are escaped so
// that a space, a line break or any other control character in them cannot split a line:
// '%', those characters and DEL are written as "%XX" (two upper-case hex digits). An empty
// text is an empty word (two spaces in a row, or a space at the end).
//
// App to helper:  load ADDRESS | back | forward | stop | place X Y W H | show | hide | close
//                 | allow ID | cancel ID | ping
// Helper to app:  ready | navigating ID ADDRESS | address ADDRESS | loaded ADDRESS
//                 | error ADDRESS WHY | history BACK FORWARD (each 0 or 1) | pong

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

struct WebMessage {
    enum class Kind {
        // app to helper
        Load,
        Back,
        Forward,
        Stop,
        Place,
        Show,
        Hide,
        Close,
        Allow,
        Cancel,
        Ping,
        // helper to app
        Ready,
        Navigating,
        Address,
        Loaded,
        Error,
        History,
        Pong
    };
    Kind kind = Kind::Ready;
    std::string address;                           // load, navigating, address, loaded, error
    std::string why;                               // error
    std::uint64_t id = 0;                          // navigating, allow, cancel
    int x = 0, y = 0, width = 0, height = 0;       // place
    bool canGoBack = false, canGoForward = false;  // history
};

std::string escapeWebWord(std::string_view text);
// Undoes escapeWebWord; none for a malformed escape.
std::optional<std::string> unescapeWebWord(std::string_view word);

// The line of a message, without its line break.
std::string formatWebMessage(const WebMessage& message);
// A line without its line break; none (with the reason in *why) for an unknown command,
// missing or extra words, or a bad number or escape.
std::optional<WebMessage> parseWebMessage(std::string_view line, std::string* why = nullptr);

}  // namespace rt
