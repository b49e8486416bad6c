// The global hold-flag word: bits the field states and the battle scenes set and clear to hold
// parts of the game's per-frame work. 0x01: free movement has ended (walkers' reactions, NPC
// sight encounters and pursuit hold); 0x04, 0x08 and 0x10: parts of the battle core's frame;
// 0x20: an event caption; 0x40: an encounter or a menu requested from the field; 0x80: the world
// menu. Not the control-flag word of the funya control table. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

inline constexpr uint32_t kHoldFreeMoveEnded = 0x01;
inline constexpr uint32_t kHoldBattleCore04 = 0x04;
inline constexpr uint32_t kHoldBattleCore08 = 0x08;
inline constexpr uint32_t kHoldBattleCore10 = 0x10;
inline constexpr uint32_t kHoldEventCaption = 0x20;
inline constexpr uint32_t kHoldEncounter = 0x40;
inline constexpr uint32_t kHoldWorldMenu = 0x80;

uint32_t GetGlobalHoldFlags();
void SetGlobalHoldFlags(uint32_t flags);
inline void RaiseGlobalHoldFlags(uint32_t bits) { SetGlobalHoldFlags(GetGlobalHoldFlags() | bits); }
inline void ClearGlobalHoldFlags(uint32_t bits) { SetGlobalHoldFlags(GetGlobalHoldFlags() & ~bits); }

// The event-mode word an event sets from its environment (0x1, 0x4, 0xa) and its changed byte,
// raised by every write that changes the word.
uint32_t GetEventModeWord();
void SetEventModeWord(uint32_t word);
bool TakeEventModeChanged();

}  // namespace vesk
