// The field party: the controlled slot and its field object.
#include "game/field/field_party.h"

#include "game/data/access/play_counters.h"
#include "game/field/game_world.h"
#include "game/save/play_data.h"

namespace vesk {

// Without play data the index counts as 255, whose top bit is set, so the answer is slot 0. Index
// 2 gives 2; index 5 gives 4, which is no slot.
uint32_t GetControlledPartySlot(const CScnGameWorld&) {
    const CGDDPlayData* play = GetPlayData();
    const uint8_t index = play != nullptr ? play->m_controlledCharaIndex : kNoControlledMember;
    if ((index & 0x80) != 0) return 0;
    return index < kFieldPartySlotCount ? index : kFieldPartySlotCount;
}

// The range test keeps the "no slot" answer from being used as an index.
uint32_t GetControlledPartyHandle(const CScnGameWorld& world) {
    const uint32_t slot = GetControlledPartySlot(world);
    return slot < kFieldPartySlotCount ? world.GetFieldPartySlot(slot).objectHandle : 0;
}

MapObject* FindControlledMember(CScnGameWorld& world) {
    return world.GetMapObjects().objects.Find(GetControlledPartyHandle(world));
}

}  // namespace vesk
