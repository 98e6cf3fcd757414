// The play-tips document from any bytes, as the copy restored from the settings record: the
// loader reads it, falls back on it when the server's copy is refused, lists its tabs'
// pictures and loads them for display. Nothing may crash or leak, and the pictures it lists
// are each a tab's, once.

#include <cstdint>
#include <set>
#include <string>

#include "fuzz_support.h"
#include "info/playtipsloader.h"
#include "update_platform.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& platform = fuzz::updatePlatform();
    platform.freshSettings();
    playtipsloader::resetClassState();
    playtipsloader::playTipsText = std::string(fuzz::asText(data, size));
    {
        playtipsloader loader(&platform.install());
        platform.settle();
        std::set<std::string> ids;
        for (const auto& entry : loader.imagesList) {
            FUZZ_CHECK(!entry.imageURL.empty(), entry.id);
            FUZZ_CHECK(fuzz::startsWith(entry.id, "tab") && ids.insert(entry.id).second, entry.id);
        }
        int calls = 0;
        loader.loadContent([&] { ++calls; });
        platform.settle();
        for (const auto& entry : loader.imagesList) (void)loader.getAssets(entry.id);
        FUZZ_CHECK(loader.imagesList.empty() ? calls == 1 : calls <= int(loader.imagesList.size()),
                   std::to_string(calls) + " calls for " + std::to_string(loader.imagesList.size()) + " pictures");
    }
    platform.settle();
    playtipsloader::resetClassState();
    return 0;
}
