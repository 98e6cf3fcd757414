#include "runtime/services/web_address.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace rt {

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct TextDeleter {
    void operator()(char* text) const { curl_free(text); }
};

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

// One part of the parsed address; empty when it has none.
std::string part(CURLU* url, CURLUPart which) {
    char* raw = nullptr;
    if (curl_url_get(url, which, &raw, 0) != CURLUE_OK || !raw) return {};
    std::unique_ptr<char, TextDeleter> text(raw);
    return text.get();
}

}  // namespace

Result<WebAddressParts> parseWebAddress(std::string_view address) {
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url) return Result<WebAddressParts>::failure("cannot make a URL parser");
    const std::string text(address);
    // Any scheme is parsed (store and app schemes too); none is guessed for a bare name.
    const CURLUcode rc = curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME);
    if (rc != CURLUE_OK)
        return Result<WebAddressParts>::failure(std::string("not an address: ") + curl_url_strerror(rc));
    WebAddressParts parts;
    parts.scheme = lower(part(url.get(), CURLUPART_SCHEME));
    parts.host = lower(part(url.get(), CURLUPART_HOST));
    // "pellowin.example." is the same host as "pellowin.example".
    if (!parts.host.empty() && parts.host.back() == '.') parts.host.pop_back();
    return parts;
}

}  // namespace rt
