// Walks a picture file's structure to its end marker without decoding anything.

#include <cstring>

#include "runtime/media/image/decoders.h"

namespace rt::image {

namespace {

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

bool pngReachesEnd(const std::uint8_t* data, std::size_t size) {
    // Chunks after the 8-byte signature: length, type, data, checksum.
    std::size_t at = 8;
    while (size >= at && size - at >= 12) {
        const std::uint32_t length = bigEndian32(data + at);
        if (length > size - at - 12) return false;
        const bool end = std::memcmp(data + at + 4, "IEND", 4) == 0;
        at += 12 + std::size_t(length);
        if (end) return true;
    }
    return false;
}

bool jpegReachesEnd(const std::uint8_t* data, std::size_t size) {
    // After the start marker: marker segments with their lengths, and after each scan header
    // the scan's coded data, where 0xff is always followed by 0 (a stuffed byte) or a restart
    // marker, so the first other marker ends it.
    std::size_t at = 2;
    while (at + 1 < size) {
        if (data[at] != 0xff) {
            ++at;  // coded data, or stray bytes that the decoder judges
            continue;
        }
        const std::uint8_t marker = data[at + 1];
        if (marker == 0xd9) return true;
        if (marker == 0xff) {
            ++at;  // fill byte before a marker
            continue;
        }
        if (marker == 0x00 || marker == 0x01 || marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7)) {
            at += 2;  // no length follows these
            continue;
        }
        if (at + 4 > size) return false;
        const std::size_t length = std::size_t(data[at + 2]) << 8 | data[at + 3];
        if (length < 2) return false;
        at += 2 + length;
    }
    return false;
}

}  // namespace rt::image
