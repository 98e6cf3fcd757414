#pragma once
// Reads the text of a library into the model (see docs/content-format.md). Everything that
// one statement or one symbol can show wrong is found here; references between symbols are
// checked afterwards (library_links.h). Bitmap files are named, not read.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/content/faults.h"
#include "runtime/display/symbol.h"

namespace rt::content {

struct ParsedLibrary {
    std::string name;
    double frameRate = 24;
    std::map<std::string, Symbol, std::less<>> symbols;
    std::map<std::string, int, std::less<>> lines;                        // symbol -> its line
    std::map<std::string, std::vector<int>, std::less<>> placementLines;  // clip -> line per placement
};

ParsedLibrary parseLibrary(std::string_view text, std::string_view defaultName, Faults& faults);

}  // namespace rt::content
