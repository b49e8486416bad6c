// The global state flag word.
#include "engine/app/global_state_flags.h"

namespace varo {
namespace {
uint32_t g_globalStateFlags = 0;
}  // namespace

uint32_t GetGlobalStateFlags() {
    return g_globalStateFlags;
}

void SetGlobalStateFlags(uint32_t flags) {
    g_globalStateFlags = flags;
}

}  // namespace varo
