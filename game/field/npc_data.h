// The record of one non-player character of the field, as far as the field's targets read it:
// its id, its character in the field object table, the flags that keep it from being talked to
// and its body radius.
#pragma once

#include <cstdint>

namespace vesk {

// NPC flag word bits read by the targets.
inline constexpr uint32_t kNpcFlagTalkAsIcon = 0x4;  // acting on it only shows its icon
inline constexpr uint32_t kNpcFlagHidden = 0x2;
inline constexpr uint32_t kNpcFlagNoTarget = 0x8;

class CNpcData {
public:
    uint32_t npcId = 0;
    uint32_t npcType = 0;
    float radius = 0.2f;
    uint32_t npcFlags = 0x16C04;
    uint32_t mapObjectHandle = 0;
    uint8_t talkable = 0;
    uint16_t listIndex = 0;  // the NPC's place in the play data's NPC lists
};

}  // namespace vesk
