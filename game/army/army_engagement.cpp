// Army engagement (see army_engagement.h).
#include "game/army/army_engagement.h"

#include <algorithm>
#include <cassert>

#include "game/army/army_battle_manager.h"
#include "game/army/army_gimmicks.h"
#include "game/army/army_global_param.h"
#include "game/army/army_groups.h"

namespace vesk {

namespace army_engagement_detail {

// One group or gimmick as the check sees it.
struct ArmyEngagementSide {
    bool playerSide = false;  // any of 0xA3
    varo::TVector3 centre;
};

bool IsActiveArmyGroupForEngagement(const ARMY_BTL_GROUP& group) {
    return group.handle != 0 && group.memberCount != 0 && group.destroyed == 0;
}

bool IsActiveArmyGimmickForEngagement(const ARMY_BTL_GIMMICK& g) {
    return g.handle != 0 && g.destroyed == 0 && g.active != 0;
}

// A group that the player steers or that follows a route is where it stands; any other is
// judged by where it heads.
varo::TVector3 ArmyGroupEngagementCentre(const ARMY_BTL_GROUP& group) {
    return (group.side & kArmyGroupPlayer) != 0 || group.routeId != 0 ? group.position : group.movePoint;
}

float ArmyEngagementDistanceSq(const varo::TVector3& a, const varo::TVector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The opposing forces seen from `self`: whether one is within the sight and whether one is near.
void ScanArmyOpponents(CArmyBattleData& data, const ArmyEngagementSide& self, float sight, bool canSee,
                       uint8_t minimumPriority, bool* inBattle, bool* near) {
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    const float nearSq = tuning.ARMY_BTL_BATTLE_HIT_COL_CHECK_RANGE * tuning.ARMY_BTL_BATTLE_HIT_COL_CHECK_RANGE;
    auto done = [&] { return *inBattle || (!canSee && *near); };
    auto test = [&](const varo::TVector3& at, float reach) {
        const float d = ArmyEngagementDistanceSq(self.centre, at);
        if (canSee && d <= reach * reach) *inBattle = true;
        if (d <= nearSq) *near = true;
    };
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots && !done(); ++slot) {
        const ARMY_BTL_GROUP& other = data.groups[slot];
        if (!IsActiveArmyGroupForEngagement(other) || ((other.side & kArmySidePlayer) != 0) == self.playerSide)
            continue;
        if ((other.side & 0x08) != 0) {
            *inBattle = true;
            break;
        }
        test(ArmyGroupEngagementCentre(other), sight);
    }
    for (uint32_t i = 0; i < data.gimmicks.highWater && i < kArmyGimmickSlots && !done(); ++i) {
        const ARMY_BTL_GIMMICK& g = data.gimmicks.records[i];
        if (!IsActiveArmyGimmickForEngagement(g) || ((g.side & kArmySidePlayer) != 0) == self.playerSide) continue;
        if (GetGimmickTargetPriority(g.kind) < minimumPriority) continue;
        test(g.position, g.kind == kArmyGimmickWall ? std::min(sight, tuning.wallTargetBattleRange) : sight);
    }
}

}  // namespace army_engagement_detail

using namespace army_engagement_detail;

void UpdateArmyEngagement(CArmyBattleData& data) {
    assert(data.ai.jobsRunning == 0 && "the army tables change only while no AI job runs");
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    for (ARMY_BTL_GROUP& group : data.groups) {
        group.wasInBattle = group.inBattle;
        group.inBattle = 0;
        group.nearEnemy = 0;
    }
    for (ARMY_BTL_GIMMICK& g : data.gimmicks.records) g.engaged = 0;

    const bool everyone = GetArmyBattleManager().IsArmyMission9600();
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
        ARMY_BTL_GROUP& group = data.groups[slot];
        if (!IsActiveArmyGroupForEngagement(group) || group.inBattle != 0) continue;
        bool inBattle = (group.side & 0x08) != 0 || everyone;
        if (!inBattle && (group.side & kArmyGroupSpecial) != 0) {
            const ARMY_BTL_UNIT* first = GetArmyUnit(data, group.members[0]);
            const ARMY_BTL_SOLDIER* leader = first != nullptr ? GetArmySoldier(data, first->soldiers[0]) : nullptr;
            inBattle = leader != nullptr && leader->childRunning != 0;
        }
        bool near = false;
        if (!inBattle) {
            const ArmyEngagementSide self{(group.side & kArmySidePlayer) != 0, ArmyGroupEngagementCentre(group)};
            const float sight = group.sightRadius + (group.wasInBattle != 0 ? tuning.playInBattleRange : 0.0f);
            const bool canSee = group.buildOrder == 0 && group.summonOrder == 0;
            const uint8_t minimum =
                (group.side & kArmyGroupSpecial) != 0 || ((group.side & 0x02) != 0 && group.routeId != 0) ? 1 : 0;
            ScanArmyOpponents(data, self, sight, canSee, minimum, &inBattle, &near);
        }
        if (near) group.nearEnemy = 1;
        if (inBattle) group.inBattle = 1;
    }
    for (uint32_t i = 0; i < data.gimmicks.highWater && i < kArmyGimmickSlots; ++i) {
        ARMY_BTL_GIMMICK& g = data.gimmicks.records[i];
        if (!IsActiveArmyGimmickForEngagement(g) || g.engaged != 0) continue;
        bool inBattle = everyone;
        bool near = false;
        if (!inBattle) {
            const ArmyEngagementSide self{(g.side & kArmySidePlayer) != 0, g.position};
            ScanArmyOpponents(data, self, g.sightRadius, true, 0, &inBattle, &near);
        }
        if (near) g.hittable = 1;
        if (inBattle) g.engaged = 1;
    }
}

}  // namespace vesk
