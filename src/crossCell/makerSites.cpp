/*
 * Judges web addresses by their text alone. staysInside() accepts http and https addresses on the
 * maker's or the parent domain, and one that cannot be parsed counts as outside; storeAppAddress()
 * turns product pages of two stores into addresses for their apps.
 */
#include "crossCell/makerSites.h"

#include <algorithm>
#include <cctype>

#include "appbase/globalSettings.h"
#include "runtime/services/web_address.h"

namespace makerSites {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    // The length test keeps std::equal from reading past text; the casts are needed because
    // std::tolower is undefined for negative char values.
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

bool withinDomain(std::string_view host, std::string_view domain) {
    if (domain.empty() || host.empty()) return false;
    if (host == domain) return true;
    return host.size() > domain.size() + 1 && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.';
}

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

bool staysInside(std::string_view address, std::string_view makerDomain, std::string_view parentDomain) {
    // Browsers read a backslash as a slash where libcurl reads it as part of the user-info
    // ("https://other.example\@pellowin.com/"): such an address is never taken as the maker's.
    if (address.find('\\') != std::string_view::npos) return false;
    auto parts = rt::parseWebAddress(address);
    if (!parts) return false;
    if (parts.value().scheme != "http" && parts.value().scheme != "https") return false;
    const std::string& host = parts.value().host;
    return withinDomain(host, lowerCase(makerDomain)) || withinDomain(host, lowerCase(parentDomain));
}

bool staysInside(std::string_view address) {
    return staysInside(address, globalSettings::makerWebDomain, globalSettings::parentWebDomain);
}

std::optional<std::string> storeAppAddress(std::string_view address) {
    if (startsWithNoCase(address, googlePlayPrefix)) {
        const auto at = address.find("id=");
        if (at == std::string_view::npos || at + 3 == address.size()) return std::string(address);
        // Keeps everything after the first "id=", further parameters included.
        return "market://details?id=" + std::string(address.substr(at + 3));
    }
    if (startsWithNoCase(address, amazonShopPrefix)) {
        const auto at = address.find("/dp/");
        if (at == std::string_view::npos) return std::string(address);
        const auto start = at + 4;
        const auto end = address.find('/', start);
        // The product code runs to the next slash or the end: "/dp/B00X/ref" gives "B00X".
        const std::string_view asin = address.substr(start, end == std::string_view::npos ? end : end - start);
        if (asin.empty()) return std::string(address);
        return "amzn://apps/android?asin=" + std::string(asin);
    }
    // Not a page of either store, unlike an address returned unchanged, which is a store page
    // without a product.
    return std::nullopt;
}

}  // namespace makerSites
