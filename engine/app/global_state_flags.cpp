// The global state flag word.
#include "engine/app/global_state_flags.h"

namespace varo {
namespace {
uint32_t g_globalStateFlags = 0;
uint32_t g_globalStateFlags2 = 0;
}  // namespace

uint32_t GetGlobalStateFlags() {
    return g_globalStateFlags;
}

// Replaces the whole word. To change one bit, read the word first: with 0xA0 stored, passing only
// 0x20 also clears 0x80.
void SetGlobalStateFlags(uint32_t flags) {
    g_globalStateFlags = flags;
}

uint32_t GetGlobalStateFlags2() {
    return g_globalStateFlags2;
}

void SetGlobalStateFlags2(uint32_t flags) {
    g_globalStateFlags2 = flags;
}

}  // namespace varo
