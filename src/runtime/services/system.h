#pragma once
// The system facility: hand an address to the system outside the app (the browser, a
// store app, another app's URL scheme) and quit the app. The desktop back end runs the
// system's handler; the recording back end (tests, the headless host) only remembers.

#include <string>
#include <string_view>

#include "runtime/base/result.h"

namespace rt {

class System {
public:
    virtual ~System() = default;
    // Hands the address to the system's handler. Refused with a message when it is not an
    // address (checkOutsideAddress) or when the system has no handler for its scheme (a
    // store's "market:" without the store app), so that the caller can choose another way.
    virtual Status openAddress(std::string_view address) = 0;
    // Asks the host to end the app; the host quits at the end of the current frame.
    virtual void quit() = 0;
};

// An address that may leave the app: a URI scheme ("http", "market", "pellowinwobblet",
// ...: a letter, then letters, digits, "+", "-" or "."), a ":", and the rest without
// spaces or control characters; at most 8192 bytes. Since it must begin with a letter it
// can never be taken for an option of the handler.
Status checkOutsideAddress(std::string_view address);

// The scheme of an address that passed checkOutsideAddress, in lower case.
std::string addressScheme(std::string_view address);

}  // namespace rt
