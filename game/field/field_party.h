// The field party: which of the seven party members fill the world's four field slots, which
// of them the player controls, where followers stand around the leader, the switch of the
// controlled member, and the small operations that dress, show, hide and recover the members'
// field characters. Every operation finds a member's character through its field object handle;
// a stale handle or a member not in the party makes it do nothing. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

class CScnGameWorld;
struct MapObject;

inline constexpr uint32_t kFieldPartySlotCount = 4;
inline constexpr uint8_t kNoControlledMember = 255;

// One of the world's four field party slots.
struct FieldPartySlot {
    uint32_t objectHandle = 0;
    uint32_t battleCharaHandle = 0;
    uint32_t battleDataHandle = 0;
    uint32_t memberKind = 0;
};

// The slot of the controlled member: the play data's controlled index, slot 0 for none (255) or
// any index with its top bit set; kFieldPartySlotCount when the index names no slot.
uint32_t GetControlledPartySlot(const CScnGameWorld& world);
// The object handle of the controlled slot (0 when the slot holds none).
uint32_t GetControlledPartyHandle(const CScnGameWorld& world);
// The controlled member's live field object, or null.
MapObject* FindControlledMember(CScnGameWorld& world);

}  // namespace vesk
