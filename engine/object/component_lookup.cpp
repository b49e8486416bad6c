#include "engine/object/component_lookup.h"

namespace varo {

uint32_t* ZeroHandleRef() {
    // A function-local static is initialised once, thread-safely, on first use.
    static uint32_t s_zeroHandleWord = 0;
    return &s_zeroHandleWord;
}

}  // namespace varo
