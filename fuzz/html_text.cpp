// The HTML subset of text boxes on any bytes: reading never fails, and every block's runs
// go in order and cover its text, as layout expects.

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "runtime/display/html_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const rt::HtmlText html = rt::parseHtmlText(fuzz::asText(data, size));
    for (const rt::HtmlBlock& block : html.blocks) {
        std::size_t at = 0;
        for (const rt::HtmlRun& run : block.runs) {
            FUZZ_CHECK(run.begin == at && run.end >= run.begin, "run " + std::to_string(run.begin) + "-" +
                                                                    std::to_string(run.end) + " where " +
                                                                    std::to_string(at) + " was next");
            at = run.end;
        }
        FUZZ_CHECK(at == block.text.size(),
                   "runs end at " + std::to_string(at) + " of " + std::to_string(block.text.size()));
    }
    (void)html.plainText();
    return 0;
}
