// The global hold-flag word.
#include "game/field/hold_flags.h"

namespace vesk {
namespace {
uint32_t g_holdFlags = 0;
}  // namespace

uint32_t GetGlobalHoldFlags() {
    return g_holdFlags;
}

void SetGlobalHoldFlags(uint32_t flags) {
    g_holdFlags = flags;
}

}  // namespace vesk
