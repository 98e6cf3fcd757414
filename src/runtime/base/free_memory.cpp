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

}  // namespace rt
