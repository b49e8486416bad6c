// The army battle's groups and their route following (see army_groups.h).
#include "game/army/army_groups.h"

#include <cassert>
#include <cmath>

#include "engine/foundation/bad_data.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_global_param.h"
#include "game/army/army_mission_groups.h"
#include "game/army/units/army_unit_services.h"
#include "game/data/army/army_ai_data.h"
#include "game/data/chara/easy_action.h"
#include "game/data/game_data_root.h"

namespace vesk {

// Fills, finds and steers the groups of the battle's fixed group table. AddArmyGroup and
// CreateArmyTroop take a free slot, one whose handle is 0, and give it a handle of generation and
// slot that GetArmyTroop checks later. StepArmyGroupRoute then turns a group's route, or its home
// point, into movePoint and moveYaw. Making a group or changing its route needs the AI jobs to be
// at rest, which is asserted.
void SetArmyGroupAiDefaults(ARMY_BTL_GROUP& group) {
    group.routeMode = 1;
    group.speed = group.baseSpeed = kArmyGroupAiSpeed;
    group.sightRadius = kArmyGroupAiSightRadius;
    // A sixtieth of the configured speed: an aiRotSpeed of 120 gives a turnStep of 2.
    group.turnStep = GetArmyBattleGlobalParam().aiRotSpeed / 60.0f;
}

// Takes the first free slot from firstSlot upward; slots below it are not tried even when free. An
// id of 0 or no free slot gives 0 and leaves the table as it was.
uint32_t AddArmyGroup(CArmyBattleData& data, uint32_t groupId, const varo::TVector3& position, float yaw,
                      uint32_t firstSlot) {
    assert(data.ai.jobsRunning == 0 && "the army tables change only while no AI job runs");
    if (groupId == 0) return 0;
    for (uint32_t slot = firstSlot; slot < kArmyGroupSlots; ++slot) {
        ARMY_BTL_GROUP& group = data.groups[slot];
        if (group.handle != 0) continue;
        group = ARMY_BTL_GROUP{};
        // The new generation tells this group from the slot's former one, so a handle kept from
        // that one no longer matches.
        group.handle = ArmySlotHandle::Make(NextArmyGeneration(data.groupGeneration), slot).value;
        group.groupId = groupId;
        group.position = position;
        group.homePoint = position;
        group.homeYaw = yaw;
        group.yaw = yaw;
        group.movePoint = position;
        group.moveYaw = yaw;
        SetArmyGroupAiDefaults(group);
        // The mark is one past the highest slot ever filled here: filling slot 5 raises it to at
        // least 6. FindArmyTroopById stops at it, so a group above it would not be found.
        if (slot + 1 > data.groupHighWater) data.groupHighWater = slot + 1;
        return group.handle;
    }
    return 0;
}

namespace army_groups_detail {
// A troop the mission asks for whose AI configuration the table lacks is never made: the data
// are wrong, and the same id is named once, not on every generation that tries it.
void ReportMissingArmyAiConfig(uint32_t aiConfigId, uint32_t troopId) {
    static uint32_t reported = 0;
    if (reported == aiConfigId) return;
    reported = aiConfigId;
    varo::DataPlace where;
    where.source = "army AI table";
    where.tag = aiConfigId;
    varo::ReportBadData(where, "no AI configuration for troop 0x%08X, the troop is not made", troopId);
}
}  // namespace army_groups_detail

using army_groups_detail::ReportMissingArmyAiConfig;

uint32_t CreateArmyTroop(CArmyBattleData& data, const ARMY_BTL_TROOP_SETUP& setup) {
    assert(data.ai.jobsRunning == 0 && "the army tables change only while no AI job runs");
    // The player's search begins at slot 0, the slot GetPlayerTroopHandle reads.
    uint32_t slot = (setup.flags & kArmyGroupPlayer) != 0 ? 0u : kArmyFirstOtherGroupSlot;
    while (slot < kArmyGroupSlots && data.groups[slot].handle != 0) ++slot;
    if (slot == kArmyGroupSlots) return 0;
    // The mark may rise although the AI lookup below then fails; searches skip the slot because
    // its handle is still 0.
    if (slot + 1 > data.groupHighWater) data.groupHighWater = slot + 1;
    GameDataRoot* root = GetGameDataRoot();
    const auto* table = root != nullptr ? root->GetTable<GDSArmyBattleAiData>(GameDataSlot::ArmyBattleAiConfig) : nullptr;
    // A table still loading is treated as absent: the troop is not made, but its configuration is
    // not reported as missing either.
    if (table != nullptr && !table->IsLoaded()) table = nullptr;
    const ArmyAiRecord* ai = table != nullptr && setup.aiConfigId != 0 ? table->FindArmyAi(setup.aiConfigId) : nullptr;
    // The boss list is asked only when the ordinary list has no match, so at most one of aiRecord
    // and bossAiRecord is set.
    const ArmyBossAiRecord* bossAi =
        table != nullptr && setup.aiConfigId != 0 && ai == nullptr ? table->FindArmyBossAi(setup.aiConfigId) : nullptr;
    if (ai == nullptr && bossAi == nullptr) {
        if (table != nullptr && setup.aiConfigId != 0) ReportMissingArmyAiConfig(setup.aiConfigId, setup.troopId);
        return 0;
    }
    ARMY_BTL_GROUP& troop = data.groups[slot];
    troop = ARMY_BTL_GROUP{};
    troop.handle = ArmySlotHandle::Make(NextArmyGeneration(data.groupGeneration), slot).value;
    // The key names the generation entry that made the troop; its id is the generation's.
    troop.generateKey = setup.key;
    troop.generationId = setup.troopId;
    troop.groupId = setup.troopId;
    troop.secondValue = setup.secondValue;
    // Only the low eight bits of the flags are kept: 0x10C becomes 0x0C.
    troop.side = static_cast<uint8_t>(setup.flags);
    troop.kind = setup.type;
    troop.position = troop.homePoint = troop.movePoint = setup.position;
    troop.yaw = troop.homeYaw = troop.moveYaw = setup.angle;
    troop.moveValue = setup.moveValue;
    troop.startValue = setup.startValue;
    troop.aiRecord = ai;
    troop.bossAiRecord = bossAi;
    // Has to run before the route block, because it sets routeMode to 1 and a troop with a route
    // needs 0.
    SetArmyGroupAiDefaults(troop);
    if (setup.routeId != 0) {
        troop.routeMode = 0;
        troop.routeId = data.routes.StartEaRoute(setup.routeId, nullptr);
        varo::TVector3 at;
        if (troop.routeId != 0 && data.routes.GetEaRouteCurrentPoint(troop.routeId, &at)) {
            // The route's current point replaces the requested position, while homePoint and
            // homeYaw keep the values of the set-up.
            troop.position = troop.movePoint = at;
            const EaRouteFollower* follower = data.routes.FindFollower(troop.routeId);
            const RES_EASY_ROUTE_DATA* route = follower != nullptr ? follower->data : nullptr;
            if (IsEaRouteDataReady(route) && GetEaRoutePointCount(route) > 1) {
                const EA_ROUTE_POINT* next = GetEaRoutePoint(route, 1);
                // Faces the second point, with yaw 0 along +z: from (0, 0) to x 5, z 0 the result
                // is atan2(5, 0), a quarter turn. A route of one point keeps the requested angle.
                troop.yaw = troop.moveYaw = std::atan2(next->x - at.x, next->z - at.z);
            }
        }
    }
    if (setup.summonUnit != 0) {
        troop.summonUnit = setup.summonUnit;
        troop.summonWait = GetArmyBattleGlobalParam().summonerWaitTime;
        troop.summoned = 1;
    }
    troop.missionEnemyCount =
        static_cast<uint8_t>(CollectArmyGroupsOf(setup.troopId, troop.missionEnemies, kArmyTroopMissionEnemies));
    troop.unlisted = troop.missionEnemyCount == 0 ? 1 : 0;
    RegisterArmyGroupSensor(data, troop);
    return troop.handle;
}

// The low 16 bits choose the slot and the whole handle must match: 0x30005 looks in slot 5 and
// gives null once another group holds it.
ARMY_BTL_GROUP* GetArmyTroop(CArmyBattleData& data, uint32_t handle) {
    const uint32_t slot = handle & 0xFFFFu;
    if (handle == 0 || slot >= kArmyGroupSlots) return nullptr;
    ARMY_BTL_GROUP& group = data.groups[slot];
    return group.handle == handle ? &group : nullptr;
}

// The unit must not be 0, which marks a free place. Duplicates are not looked for: a unit added
// twice takes two places, and RemoveTroopUnit clears one per call.
bool AddTroopUnit(ARMY_BTL_TROOP& troop, uint32_t unit) {
    for (uint32_t& member : troop.members) {
        if (member != 0) continue;
        member = unit;
        ++troop.memberCount;
        return true;
    }
    return false;
}

void RemoveTroopUnit(ARMY_BTL_TROOP& troop, uint32_t unit) {
    for (uint32_t& member : troop.members) {
        if (member != unit || unit == 0) continue;
        // The place is emptied without moving the others up, so the members keep their indices and
        // a gap may lie between them.
        member = 0;
        if (troop.memberCount != 0) --troop.memberCount;
        return;
    }
}

ARMY_BTL_UNIT* GetTroopUnit(CArmyBattleData& data, const ARMY_BTL_TROOP& troop, uint32_t slot) {
    return slot < 4 ? GetArmyUnit(data, troop.members[slot]) : nullptr;
}

// A free slot is returned too, so the caller has to check the handle.
ARMY_BTL_TROOP* GetArmyTroopSlot(CArmyBattleData& data, uint32_t index) {
    return index < kArmyGroupSlots ? &data.groups[index] : nullptr;
}

uint32_t GetPlayerTroopHandle() {
    const CArmyBattleData* data = GetArmyBattleManager().m_pData;
    return data != nullptr ? data->groups[0].handle : 0;
}

void SetArmyGroupRebuild(ARMY_BTL_GROUP& group, bool rebuild) { group.rebuild = rebuild ? 1 : 0; }

bool IsArmyGroupRebuild(const ARMY_BTL_GROUP& group) { return group.rebuild != 0; }

// Groups can share an id; the one in the lowest slot is returned.
ARMY_BTL_GROUP* FindArmyTroopById(CArmyBattleData& data, uint32_t groupId) {
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
        ARMY_BTL_GROUP& group = data.groups[slot];
        if (group.handle != 0 && group.groupId == groupId) return &group;
    }
    return nullptr;
}

// False means only that no group has the id; whether the new route really started is not reported.
bool SetArmyGroupRoute(CArmyBattleData& data, uint32_t groupId, uint32_t routeId) {
    ARMY_BTL_GROUP* group = groupId != 0 ? FindArmyTroopById(data, groupId) : nullptr;
    if (group == nullptr) return false;
    assert(data.ai.jobsRunning == 0 && "the army tables change only while no AI job runs");
    if (group->routeId != 0) {
        // The old follower is stopped while its id is still known, since the id is overwritten
        // next.
        data.routes.StopEaRoute(group->routeId);
        group->routeId = 0;
    }
    group->followingRoute = 0;
    group->routeEndPending = 0;
    // A group given a route walks it rather than seek its targets.
    if (routeId != 0) group->routeMode = 0;
    if (routeId != 0) {
        group->routeId = data.routes.StartEaRoute(routeId, nullptr);
    } else {
        // Taken off its route, the group stands where it is.
        group->movePoint = group->position;
    }
    return true;
}

void StepArmyGroupRoute(CArmyBattleData& data, ARMY_BTL_GROUP& group) {
    group.followingRoute = 0;
    group.moveLocked = 0;
    if (group.routeId == 0) {
        group.movePoint = group.homePoint;
        group.moveYaw = group.homeYaw;
        return;
    }
    EaRouteStep step;
    if (!data.routes.AdvanceEaRoute(group.routeId, group.position, &step)) {
        // When the route does not advance, only the lock is taken over; movePoint and moveYaw keep
        // their last values.
        group.moveLocked = step.locked;
        return;
    }
    group.movePoint = step.target;
    const float dx = step.target.x - group.position.x;
    const float dz = step.target.z - group.position.z;
    // A finished route turns the group no more: it keeps the facing it arrived with.
    if (step.finished == 0 && (dx != 0.0f || dz != 0.0f)) group.moveYaw = std::atan2(dx, dz);
    if (step.moved != 0 || step.endReached != 0) {
        // A point passed is noted for the path route the group holds.
        if (group.routeHandle != 0) group.routeEvents |= 1;
        if (step.endReached != 0) group.routeEndPending = 1;
        return;
    }
    // Reached only between points: a step that passes a point or reaches the end returns earlier
    // with the flag still 0.
    group.followingRoute = 1;
}

}  // namespace vesk
