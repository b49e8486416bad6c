// What the battle screen's command palettes read of the controlled character each frame: its
// battle state, the six requirement counters with their waive flags, and per slot the command,
// skill, cost, use count and requirement list of the palette's kind (0 skills, 1 fighting-style
// commands). The battle is above the menus, so it answers through a seam (game/system/seam.h);
// without an answer there is no controlled character and the palettes stand still.
#pragma once

#include <cstdint>

namespace vesk {

inline constexpr uint32_t kPalletSlotCount = 4;
inline constexpr uint32_t kPalletCounterCount = 6;
inline constexpr uint32_t kPalletReqGroups = 4;
inline constexpr uint32_t kPalletReqPairs = 4;

// A command's requirement list: groups in order, each a condition and pairs of a counter index
// and the amount of it the group needs.
struct PALLET_REQ_PAIR {
    uint8_t counter = 0;
    uint16_t amount = 0;
};
struct PALLET_REQ_GROUP {
    uint32_t conditionId = 0;
    uint8_t learned = 1;  // the character meets the condition (no condition: met)
    uint8_t pairCount = 0;
    PALLET_REQ_PAIR pairs[kPalletReqPairs];
};
struct PALLET_REQ_LIST {
    uint32_t id = 0;  // 0: the command has none
    uint8_t groupCount = 0;
    PALLET_REQ_GROUP groups[kPalletReqGroups];
};

struct BTL_PALLET_SLOT_SOURCE {
    uint32_t cmdId = 0;  // the slot's command (0 none)
    uint32_t skillId = 0;  // the slot's skill (style: style command) id
    uint32_t columnValue = 0;  // the character status column of the slot (the technique shown)
    uint8_t canAfford = 0;  // the character's MP covers the command's cost
    uint8_t costByte = 0;  // the MP cost as the slot shows it (8 bits)
    int32_t useCount = 0;  // the data's use count of the slot (style: uses left)
    uint32_t variant = 0;  // the command variant the counters resolve to (the list id when none)
    PALLET_REQ_LIST reqs;
};

struct BTL_PALLET_LEADER {
    uint8_t found = 0;  // the controlled character has battle work
    uint32_t handle = 0;  // its battle character handle
    uint32_t charaHandle = 0;  // its character status handle
    uint8_t battleActive = 0;
    uint8_t runsCommand = 0;  // a command of it is running
    uint8_t autoLock = 0;  // that command locks the palette (flagged, not released, not ending)
    uint8_t cmdFlags = 0;
    uint8_t equipGaugeFull = 0;
    uint8_t unsealed = 1;  // no status seals its commands
    uint8_t counters[kPalletCounterCount] = {};
    uint8_t waive[kPalletCounterCount] = {};
    BTL_PALLET_SLOT_SOURCE slots[kPalletSlotCount];
};

class IBattlePalletLink {
public:
    // The controlled character as palette `kind` reads it; false (out.found clear) without one.
    virtual bool ReadPalletLeader(uint8_t kind, BTL_PALLET_LEADER& out) const = 0;
    // The command in slot `slot` of the controlled character's commands of palette `kind`, as its
    // battle data holds it now (0 without the character, its data or a command there).
    virtual uint32_t ReadSlotCommand(uint8_t kind, uint32_t slot) const = 0;
    // The palettes stand still (bit 0x4 of the battle control flags).
    virtual bool IsPalletStopped() const = 0;
    // The battle's command-lock flag raised: the controlled character runs a locking command.
    virtual void RaiseCommandLock() const = 0;

protected:
    ~IBattlePalletLink() = default;
};

}  // namespace vesk
