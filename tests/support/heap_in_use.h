// The heap the process holds in use now, for tests that check a step leaves it as it was.
#pragma once

#include <cstddef>

#if defined(VARO_SANITIZER_HEAP)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace varo::test {

inline size_t CurrentHeapInUse() {
#if defined(VARO_SANITIZER_HEAP)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

}  // namespace varo::test
