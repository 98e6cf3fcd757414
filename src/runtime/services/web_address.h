#pragma once
// The parts of a web address that decide where it leads, taken with libcurl's URL parser
// rather than by searching the text: the scheme and the host, both in lower case, without
// user-info, port or a final dot. "http://a@b.example:8080/x" has the host "b.example".

#include <string>
#include <string_view>

#include "runtime/base/result.h"

namespace rt {

struct WebAddressParts {
    std::string scheme;
    // Empty when the address names no host ("javascript:...", "market://details?id=x").
    std::string host;
};

// Fails when the parser refuses the address (no scheme, bad characters, a bad port...).
Result<WebAddressParts> parseWebAddress(std::string_view address);

}  // namespace rt
