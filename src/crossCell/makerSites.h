#pragma once
// Where an address of the in-app web view leads: the maker's own sites stay inside the app;
// store pages become the store apps' addresses; everything else leaves for the browser.

#include <optional>
#include <string>
#include <string_view>

namespace makerSites {

// The store pages that open in the store apps instead.
inline constexpr std::string_view googlePlayPrefix = "https://play.google.com/store/apps/";
inline constexpr std::string_view amazonShopPrefix = "http://www.amazon.com/";

// An http or https address whose host (parsed: no user-info, port or case) is one of the
// two domains or ends with "." and one of them. Anything else, anything unparsable and
// anything with a backslash (which browsers and libcurl read differently) leaves the app.
bool staysInside(std::string_view address, std::string_view makerDomain, std::string_view parentDomain);
// The same with the domains of the settings.
bool staysInside(std::string_view address);

// For an address of the Google Play store, "market://details?id=" and the text after its
// first "id="; for the Amazon shop, "amzn://apps/android?asin=" and the product's ASIN (the
// segment after "/dp/"). A store page without an id or ASIN stays the web page it is, for
// the browser. None for any other address.
std::optional<std::string> storeAppAddress(std::string_view address);

}  // namespace makerSites
