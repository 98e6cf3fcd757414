#pragma once
// The seam between the host and the app. The app gives the host one entry: a function that,
// handed the host's services, registers what it needs (its bound classes, its state fields)
// and makes the root clip, which the host puts on the stage. main() passes the entry to the
// host; until the app exists, the entry is libraryEntry(): a library from the install folder
// and one of its symbols (the sample scene).
//
// The entry runs once, after every service exists and before the first frame. A failure is
// reported as text; the host then ends with it.

#include <functional>
#include <memory>
#include <string>

#include "host/host_context.h"
#include "runtime/base/result.h"

namespace rt {
class Clip;
}

namespace host {

using AppEntry = std::function<rt::Result<std::shared_ptr<rt::Clip>>(HostContext&)>;

// Loads `library` (a path relative to the install folder, or absolute), takes its frame rate
// for the stage and makes `symbol` as the root clip, scaled to fit the 320 x 480 reference
// page into the display (top-left, proportions kept, again on every resize). Registers the
// sample's classes first.
AppEntry libraryEntry(std::string library, std::string symbol);

}  // namespace host
