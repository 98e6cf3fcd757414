// The settings record from any bytes. The bytes are read as a whole record file when they
// start with the record header, else as a record's body framed with a true check line (so
// the body's reader is reached past the checksum). What decodes saves and decodes back to
// the same, also through the store; the store opens the file as its entries when it
// decodes, and otherwise opens empty with the damaged file set aside, never failing.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "runtime/services/record_format.h"
#include "runtime/services/record_store.h"

namespace {

constexpr std::string_view header = "storybook-record 1\n";

std::string recordFile(std::string_view bytes) {
    if (fuzz::startsWith(bytes, header)) return std::string(bytes);
    std::string file = std::string(header).append(bytes).append("\n");
    char trailer[64];
    std::snprintf(trailer, sizeof trailer, "end %zu %08x\n", file.size(), rt::record_format::crc32(file));
    return file + trailer;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::ScratchFolder scratch;
    const std::string file = recordFile(fuzz::asText(data, size));
    auto decoded = rt::record_format::decode(file);
    std::string saved;
    if (decoded) {
        saved = rt::record_format::encode(decoded.value());
        auto again = rt::record_format::decode(saved);
        FUZZ_CHECK(again, again ? std::string() : again.error() + "\n" + saved);
        FUZZ_CHECK(rt::record_format::encode(again.value()) == saved, saved);
    } else {
        FUZZ_CHECK(!decoded.error().empty(), "a failure without a reason");
    }

    rt::RecordStore store(scratch.path());
    std::ofstream(store.fileOf("fuzz"), std::ios::binary | std::ios::trunc) << file;
    auto record = store.open("fuzz");
    FUZZ_CHECK(record, record ? std::string() : record.error());
    if (decoded) {
        FUZZ_CHECK(rt::record_format::encode(record->entries()) == saved, "the store read other entries");
        // Saved through the store and opened again, it holds the same.
        auto flushed = record->flush();
        FUZZ_CHECK(flushed, flushed ? std::string() : flushed.error());
        auto reopened = store.open("fuzz");
        FUZZ_CHECK(reopened && rt::record_format::encode(reopened->entries()) == saved,
                   "the saved record reads back other");
    } else {
        FUZZ_CHECK(record->entries().empty(), "a damaged record opened with entries");
        std::error_code ec;
        FUZZ_CHECK(!std::filesystem::exists(store.fileOf("fuzz"), ec), "the damaged file was left in place");
    }
    return 0;
}
