#pragma once
// Screen-sized pictures (12 MiB at 1536 x 2048) are first touched page by page: 3,000 faults
// of 4 KiB each, a large part of a start-up's first frame. Asking for the system's large
// pages (2 MiB) where it gives them on request makes that a handful of faults for the same
// bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rt {

// Blocks at least this large are worth the advice (smaller ones hold no whole large page).
constexpr std::size_t kLargePageWorthBytes = 4u << 20;

// Advises the whole large pages inside [data, data + bytes); nothing for smaller blocks or
// where the system has no such advice.
void adviseLargePages(void* data, std::size_t bytes);

// `pixels` holds `bytes` bytes, all 0 (as pixels.assign(bytes, 0)); memory it needs anew is
// advised before it is first touched.
void clearedPixels(std::vector<std::uint8_t>& pixels, std::size_t bytes);

}  // namespace rt
