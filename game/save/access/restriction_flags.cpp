/*
 * Holds one word shared by the whole program; the setter replaces all of it, so raising a single
 * bit means reading the word, adding the bit and writing it back.
 */
#include "game/save/access/restriction_flags.h"

namespace vesk {
namespace {
uint32_t g_globalRestrictionFlags = 0;
}  // namespace

uint32_t GetGlobalRestrictionFlags() {
    return g_globalRestrictionFlags;
}

void SetGlobalRestrictionFlags(uint32_t flags) {
    g_globalRestrictionFlags = flags;
}

}  // namespace vesk
