/*
 * Decides whether an address has the form needed to leave the app, and takes the scheme from one
 * that has. The check goes from cheap to costly: empty, too long, the scheme up to the first ":",
 * then each byte of the whole. The scheme function does no checking of its own, so the check must
 * come first.
 */
#include "runtime/services/system.h"

#include <algorithm>

#include "runtime/services/safe_name.h"

namespace rt {

namespace {
constexpr std::size_t kMaxAddressBytes = 8192;

// Plain ranges rather than isalpha, whose answer depends on the locale and which must not be given
// a negative char.
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

Status checkOutsideAddress(std::string_view address) {
    if (address.empty()) return Status::failure("the address is empty");
    if (address.size() > kMaxAddressBytes)
        return Status::failure("the address is longer than " + std::to_string(kMaxAddressBytes) + " bytes");
    auto colon = address.find(':');
    bool schemeOk = colon != std::string_view::npos && colon > 0 && isAsciiLetter(address[0]);
    // Starts at 1 because the first character has the stricter rule, a letter, tested above.
    // "market:" passes with nothing after the colon; "1a:x" and ":x" do not.
    for (std::size_t i = 1; schemeOk && i < colon; ++i) {
        char c = address[i];
        schemeOk = isAsciiLetter(c) || isAsciiDigit(c) || c == '+' || c == '-' || c == '.';
    }
    if (!schemeOk) return Status::failure("the address " + quoteName(address) + " does not begin with a scheme");
    // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative values below 0x20.
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7F)
            return Status::failure("the address " + quoteName(address) + " contains a space or control character");
    return Status::success();
}

std::string addressScheme(std::string_view address) {
    std::string scheme(address.substr(0, std::min(address.find(':'), address.size())));
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return scheme;
}

}  // namespace rt
