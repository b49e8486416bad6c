// The army battle's area watch (see army_areas.h).
#include "game/army/army_areas.h"

#include "game/army/army_battle_manager.h"
#include "game/event/world_events.h"
#include "game/world/game_world.h"
#include "game/world/map/layout_records.h"
#include "game/world/trigger_scripts.h"

namespace vesk {

uint32_t OnArmyPlayerAreaEvent(uint32_t transition, uint32_t id, uint32_t /*value*/, uint32_t /*kind*/) {
    // Leaving an area, or any other transition, returns 1 and lets the walk go on to the next
    // area.
    if (transition != kCheckAreaEnter) return 1;
    return PlayRandomTalk(kArmyTalkAreaEntered, id, 0) ? 0u : 1u;
}

uint32_t OnArmyGroupAreaEvent(CScnGameWorld& world, uint32_t transition, uint32_t areaId, uint32_t generationId) {
    uint8_t kind = 0;
    if (transition == kCheckAreaEnter) kind = kArmyTriggerAreaEntered;
    if (transition == kCheckAreaLeave) kind = kArmyTriggerAreaLeft;
    if (kind == 0) return 1;
    return QueueTriggerCommand(world, kind, areaId, generationId) ? 0u : 1u;
}

void StepArmyAreaWatch(CArmyBattleData& data, CScnGameWorld& world, const varo::TVector3& playerPosition) {
    CheckAreaTracker& areas = world.GetCheckAreas();
    areas.Walk(playerPosition, OnArmyPlayerAreaEvent, 0, true);
    // Slot 0 is left out because the player was already checked by the walk above.
    for (uint32_t slot = 1; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
        const ARMY_BTL_GROUP& group = data.groups[slot];
        ArmyAreaWatch& watch = data.areaWatch[slot];
        if (group.handle == 0 || group.generationId == 0 || group.destroyed != 0) {
            watch = ArmyAreaWatch{};
            continue;
        }
        // A handle that differs from the stored one means the slot was reused. The new group
        // starts with an empty set, so standing in an area its predecessor had entered still
        // counts as entering.
        if (watch.group != group.handle) watch = ArmyAreaWatch{group.handle, CheckAreaEnteredSet{}};
        for (uint32_t i = 0; i < areas.GetAreaCount(); ++i) {
            const CheckAreaEntry& entry = areas.GetArea(i);
            if (entry.area == nullptr) continue;
            const uint8_t code =
                CheckAreaTracker::UpdateSlot(watch.entered, entry, entry.area->IsPointInside(group.position), 0);
            // Called for any code, since codes other than enter and leave queue nothing. The
            // result is ignored, so one frame can queue triggers for several areas of the same
            // group.
            OnArmyGroupAreaEvent(world, code, entry.id, group.generationId);
        }
    }
    areas.ClearPendingTrigger();
}

}  // namespace vesk
