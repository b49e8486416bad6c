// The global restriction flags: one word of bits that the common limits raise for the whole run and
// that screens read to leave out what is restricted. Bit 0x1000 hides the battle's weapon change
// message. The word starts at 0. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

inline constexpr uint32_t kRestrictWeaponChangeMessage = 0x1000;

uint32_t GetGlobalRestrictionFlags();
void SetGlobalRestrictionFlags(uint32_t flags);

}  // namespace vesk
