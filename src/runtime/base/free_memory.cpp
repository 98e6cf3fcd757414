#include "runtime/base/free_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rt {

bool releaseFreeMemory() {
#if defined(__GLIBC__)
    // 0: keep no spare room at the heap's top; free pages inside the heap go back too.
    return malloc_trim(0) != 0;
#else
    return false;
#endif
}

void keepLargeBlocksMapped() {
#if defined(__GLIBC__)
    // glibc raises its threshold for mapping a block of its own to the size of the largest
    // mapped block freed so far (up to 32 MiB): after a decoded recording or a screen-sized
    // picture has gone, blocks of that size came from the heap, where what is freed stays
    // resident. A fixed threshold keeps every large block mapped, and gone when freed.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(largeBlockBytes));
#endif
}

}  // namespace rt
