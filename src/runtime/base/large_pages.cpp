/*
 * Advises the kernel on large pages for big buffers, and prepares zeroed pixel buffers so that the
 * advice precedes the first write.
 */
#include "runtime/base/large_pages.h"

#include <sys/mman.h>
#include <unistd.h>

namespace rt {

namespace {
constexpr std::uintptr_t kLargePage = 2u << 20;
}

void adviseLargePages(void* data, std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
    if (!data || bytes < kLargePageWorthBytes) return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // Start rounds up and end rounds down: 12 MiB starting at 3 MiB gives 4 to 14 MiB.
    const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(kLargePage - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void clearedPixels(std::vector<std::uint8_t>& pixels, std::size_t bytes) {
    if (bytes > pixels.capacity()) {
        // A fresh vector avoids copying old pixels that are about to be cleared.
        std::vector<std::uint8_t> fresh;
        fresh.reserve(bytes);
        adviseLargePages(fresh.data(), bytes);
        pixels.swap(fresh);
    }
    pixels.assign(bytes, 0);
}

}  // namespace rt
