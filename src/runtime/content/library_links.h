#pragma once
// Checks between symbols, once the whole file is read: every placed symbol exists, no clip
// contains itself (directly or through others), clips nest no deeper than maxClipNesting,
// and, when asked, every bound class is registered.

#include <string>
#include <vector>

#include "runtime/content/faults.h"
#include "runtime/content/library_parser.h"

namespace rt::content {

void checkLinks(const ParsedLibrary& lib, Faults& faults);

// Faults for clips bound to classes the registry does not know, with their symbol's origin,
// one a line; empty when every class is registered.
std::string unregisteredClasses(const Library& lib, const ClassRegistry& registry);

}  // namespace rt::content
