// The headless host's scripts from any bytes: a script reads into commands on increasing
// lines within the script's limits, or fails with "NAME:LINE: reason".

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "host/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto script = host::parseScript(fuzz::asText(data, size), "fuzz.txt");
    if (!script) {
        FUZZ_CHECK(fuzz::startsWith(script.error(), "fuzz.txt:"), script.error());
        return 0;
    }
    int lastLine = 0;
    for (const host::ScriptCommand& command : script.value()) {
        FUZZ_CHECK(command.line > lastLine, std::to_string(command.line));
        FUZZ_CHECK(command.ms >= 0 && command.ms <= 86400000.0, std::to_string(command.ms));
        lastLine = command.line;
    }
    return 0;
}
