// Army engagement (see army_engagement.h).
#include "game/army/army_engagement.h"
#include "game/army/army_mission_groups.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/runtime/random_channels.h"
#include "game/army/army_actor_services.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_chara_events.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/army_global_param.h"
#include "game/army/army_groups.h"
#include "game/model/model_controller.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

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

// Left squared to spare the root, so callers compare it with squared ranges.
float ArmyEngagementDistanceSq(const varo::TVector3& a, const varo::TVector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The opposing forces seen from `self`: whether one is within the sight and whether one is near.
void ScanArmyOpponents(CArmyBattleData& data, const ArmyEngagementSide& self, float sight, bool canSee,
                       uint8_t minimumPriority, bool* inBattle, bool* near) {
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    const float nearSq = tuning.ARMY_BTL_BATTLE_HIT_COL_CHECK_RANGE * tuning.ARMY_BTL_BATTLE_HIT_COL_CHECK_RANGE;
    // A side that can see goes on after a near opponent, because a later one may still put it in
    // battle. A side that can't see has its answer once one is near.
    auto done = [&] { return *inBattle || (!canSee && *near); };
    // Both results come from the same distance, but nearness ignores `canSee`: a side that can't
    // see still learns that an opponent is close.
    auto test = [&](const varo::TVector3& at, float reach) {
        const float d = ArmyEngagementDistanceSq(self.centre, at);
        if (canSee && d <= reach * reach) *inBattle = true;
        if (d <= nearSq) *near = true;
    };
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots && !done(); ++slot) {
        const ARMY_BTL_GROUP& other = data.groups[slot];
        if (!IsActiveArmyGroupForEngagement(other) || ((other.side & kArmySidePlayer) != 0) == self.playerSide)
            continue;
        // An opponent with this bit brings battle at any distance, even to a side that can't see.
        if ((other.side & 0x08) != 0) {
            *inBattle = true;
            break;
        }
        test(ArmyGroupEngagementCentre(other), sight);
    }
    for (uint32_t i = 0; i < data.gimmicks.highWater && i < kArmyGimmickSlots && !done(); ++i) {
        const ARMY_BTL_GIMMICK& g = data.gimmicks.records[i];
        if (!IsActiveArmyGimmickForEngagement(g) || ((g.side & kArmySidePlayer) != 0) == self.playerSide) continue;
        // Skipped before the distance test, so a gimmick below the minimum priority doesn't count
        // as near either.
        if (GetGimmickTargetPriority(g.kind) < minimumPriority) continue;
        // The wall range can only shorten the sight. With a sight of 15 and a wall range of 6, a
        // wall starts the battle within 6; with a sight of 4, within 4.
        test(g.position, g.kind == kArmyGimmickWall ? std::min(sight, tuning.wallTargetBattleRange) : sight);
    }
}

void EndArmyLinkEffect(ARMY_BTL_UNIT& unit) {
    if (unit.linkEffect != 0) varo::SetEffectFadeOut(unit.linkEffect, 0.0f);
    unit.linkEffect = 0;
}

// Keeps the two ends of an engagement in step: engagedUnit on this unit and engagedBy on its
// target. `engaged` 0 only releases the old target.
void SetArmyUnitEngaged(CArmyBattleData& data, ARMY_BTL_UNIT& unit, uint32_t engaged) {
    if (unit.engagedUnit == engaged) return;
    if (ARMY_BTL_UNIT* previous = GetArmyUnit(data, unit.engagedUnit)) {
        // engagedBy has room for one unit. If A and then B engage X, X holds B; when A leaves,
        // this test keeps B's entry in place.
        if (previous->engagedBy == unit.handle) previous->engagedBy = 0;
    }
    unit.engagedUnit = engaged;
    if (ARMY_BTL_UNIT* target = GetArmyUnit(data, engaged)) target->engagedBy = unit.handle;
}

// Clearing prevLinkUnit as well makes the next link count as fresh, even if it is the same unit
// again, so its effect can start anew.
void DropArmyUnitLink(CArmyBattleData& data, ARMY_BTL_UNIT& unit) {
    unit.linkUnit = 0;
    unit.prevLinkUnit = 0;
    SetArmyUnitEngaged(data, unit, 0);
    EndArmyLinkEffect(unit);
}

const ARMY_BTL_UNIT* StandingArmyUnitForLink(CArmyBattleData& data, uint32_t handle) {
    const ARMY_BTL_UNIT* unit = GetArmyUnit(data, handle);
    return unit != nullptr && unit->dead == 0 ? unit : nullptr;
}

// The nearest standing enemy unit in battle within 20 of the group, measured from the unit.
uint32_t FindArmyLinkUnit(CArmyBattleData& data, const ARMY_BTL_UNIT& unit, const ARMY_BTL_GROUP& group) {
    const bool playerSide = (unit.sideFlags & kArmySidePlayer) != 0;
    uint32_t best = 0;
    float bestSq = 0.0f;
    for (const ARMY_BTL_UNIT& other : data.unitTable.units) {
        if (other.handle == 0 || other.dead != 0 || (other.sideFlags & 0x02) != 0 ||
            ((other.sideFlags & kArmySidePlayer) != 0) == playerSide)
            continue;
        const ARMY_BTL_GROUP* otherGroup = GetArmyTroop(data, other.group);
        // Reads the battle state that UpdateArmyEngagement sets, so the choice depends on that
        // pass having run first.
        if (otherGroup == nullptr || otherGroup->inBattle == 0) continue;
        // 400 is 20 squared. The group's position decides who qualifies and the unit's own
        // position who is nearest: an enemy 21 from the group is left out even when it stands 3
        // from the unit.
        if (ArmyEngagementDistanceSq(group.position, other.position) > 400.0f) continue;
        const float d = ArmyEngagementDistanceSq(unit.position, other.position);
        // Testing `best` lets the first candidate in at any distance. At equal distance the
        // earlier slot wins.
        if (best != 0 && d >= bestSq) continue;
        best = other.handle;
        bestSq = d;
    }
    return best;
}

// The unit a player's unit fights: its linked unit close by, else its command's target unit.
uint32_t ArmyUnitEngagedWith(CArmyBattleData& data, const ARMY_BTL_UNIT& unit) {
    if (const ARMY_BTL_UNIT* linked = StandingArmyUnitForLink(data, unit.linkUnit)) {
        // 49 is 7 squared. A linked unit farther away than that doesn't count as engaged, and the
        // command's target is tried instead.
        if (ArmyEngagementDistanceSq(unit.position, linked->position) <= 49.0f) return linked->handle;
    }
    const ARMY_BTL_CMD* cmd = unit.unitCommand != 0 && GetArmyCmdState(data.cmdPool, unit.unitCommand) != 0
                                  ? ArmyCmdSlot(data.cmdPool, unit.unitCommand)
                                  : nullptr;
    if (cmd == nullptr) return 0;
    if (cmd->target.kind == kArmyActorUnit) return cmd->target.handle;
    if (cmd->target.kind == kArmyActorSoldier) {
        const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, cmd->target.handle);
        return soldier != nullptr ? soldier->unit : 0;
    }
    return 0;
}

void PlaceArmyLinkEffect(CArmyBattleData& data, ARMY_BTL_UNIT& unit, const ARMY_BTL_UNIT& linked,
                         const ARMY_BTL_GROUP& group) {
    varo::CObject* effect = varo::GetEffectObject(unit.linkEffect);
    if (effect == nullptr) return;
    const float unitBody = GetArmyActorBodySize(data, ARMY_CMD_ACTOR_REF{unit.handle, 0, kArmyActorUnit, 8});
    const float linkedBody = GetArmyActorBodySize(data, ARMY_CMD_ACTOR_REF{linked.handle, 0, kArmyActorUnit, 8});
    const ArmyLinkEffectPose pose = ArmyLinkEffectPoseOf(unit.position, unitBody, linked.position, linkedBody,
                                                         group.position, (unit.sideFlags & kArmySidePlayer) != 0);
    effect->SetLocalPos(pose.position);
    effect->SetLocalRotXYZ(varo::TVector3(pose.pitch, pose.yaw, pose.roll));
    effect->SetLocalScale(pose.scale);
}

// Runs one unit's link for a frame in a fixed order: drop it if it can't stand, search, update the
// engagement, start an effect for a new link, then place the effect. The effect test reads the
// engagement, so that has to be settled before it.
void StepArmyUnitLink(CArmyBattleData& data, ARMY_BTL_UNIT& unit, const ARMY_BTL_GROUP& group, float dt) {
    using varo::operator""_h;
    // No link at all passes as standing; otherwise a unit without one would be dropped each frame
    // and never reach the search.
    const bool linkStands = unit.linkUnit == 0 || StandingArmyUnitForLink(data, unit.linkUnit) != nullptr;
    if (group.inBattle == 0 || unit.dead != 0 || !linkStands) {
        DropArmyUnitLink(data, unit);
        return;
    }
    unit.linkSearchTimer = std::max(unit.linkSearchTimer - dt, 0.0f);
    // While the timer is at 0 the search runs at every step and may change the link. Only a
    // started effect sets the timer, which holds its link for one second.
    if (unit.linkSearchTimer <= 0.0f) unit.linkUnit = FindArmyLinkUnit(data, unit, group);
    const bool playerGroup = (group.side & kArmyGroupPlayer) != 0;
    // Only units of a player's group engage another unit. For the rest 0 is passed, which also
    // releases an engagement they still had.
    SetArmyUnitEngaged(data, unit, playerGroup ? ArmyUnitEngagedWith(data, unit) : 0);
    // Has to be taken before prevLinkUnit is overwritten. It is true for one step per change of
    // link, so a link that fails the other effect conditions in that step isn't tried again while
    // it lasts.
    const bool fresh = unit.linkUnit != unit.prevLinkUnit;
    unit.prevLinkUnit = unit.linkUnit;
    const ARMY_BTL_UNIT* linked = StandingArmyUnitForLink(data, unit.linkUnit);
    // The effect needs a favourable type relation and a unit that isn't engaged. For a player's
    // unit this rules out linked units within 7, which ArmyUnitEngagedWith has already turned into
    // an engagement.
    if (linked != nullptr && unit.engagedUnit == 0 && fresh && GetArmyTypeRelation(unit.type, linked->type) > 0) {
        EndArmyLinkEffect(unit);
        varo::EFFECT_PLAY_PARAM request;
        varo::InitEffectPlayParam(&request);
        request.effectId = playerGroup ? "ea01400"_h : "ea01410"_h;
        request.position = unit.position;
        varo::CEffectObjComponent* component = varo::CreateEffect(request);
        varo::CObject* effect = component != nullptr ? component->GetObject() : nullptr;
        unit.linkEffect = effect != nullptr ? effect->GetSearchHandle() : 0;
        unit.linkSearchTimer = 1.0f;
        if (varo::NextInt(8, 100) < GetArmyBattleGlobalParam().effectiveUnitVoicePer)
            PlayArmyUnitVoice(unit, kArmyVoiceRequest0);
    }
    if (unit.linkEffect == 0) return;
    if (linked == nullptr) {
        unit.linkEffect = 0;  // its unit is gone: the effect ends by itself
        return;
    }
    PlaceArmyLinkEffect(data, unit, *linked, group);
}

}  // namespace army_engagement_detail

using namespace army_engagement_detail;

// Decides anew for each group and gimmick whether it is in battle. Flags are cleared first, then
// groups and gimmicks are tested in turn; one already drawn in through a mission group isn't
// scanned again.
void UpdateArmyEngagement(CArmyBattleData& data) {
    assert(data.ai.jobsRunning == 0 && "the army tables change only while no AI job runs");
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    for (ARMY_BTL_GROUP& group : data.groups) {
        // Saved before the clear, because the sight test below still needs last pass's state.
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
            // A special group without an opponent in sight still counts as in battle while the
            // first soldier of its first unit has childRunning set.
            const ARMY_BTL_UNIT* first = GetArmyUnit(data, group.members[0]);
            const ARMY_BTL_SOLDIER* leader = first != nullptr ? GetArmySoldier(data, first->soldiers[0]) : nullptr;
            inBattle = leader != nullptr && leader->childRunning != 0;
        }
        bool near = false;
        if (!inBattle) {
            const ArmyEngagementSide self{(group.side & kArmySidePlayer) != 0, ArmyGroupEngagementCentre(group)};
            // The extra range keeps a group at the edge of its sight from flickering in and out of
            // battle. With a sight of 10 and an extra of 5, it enters at 10 and leaves beyond 15.
            const float sight = group.sightRadius + (group.wasInBattle != 0 ? tuning.playInBattleRange : 0.0f);
            // A group that is building, summoning or locked in place doesn't start a battle by
            // sight, though the scan still reports near opponents.
            const bool canSee = group.buildOrder == 0 && group.summonOrder == 0 && group.moveLocked == 0;
            // With a minimum of 1, gimmicks of target priority 0 neither start a battle for these
            // groups nor count as near.
            const uint8_t minimum =
                (group.side & kArmyGroupSpecial) != 0 || ((group.side & 0x02) != 0 && group.routeId != 0) ? 1 : 0;
            ScanArmyOpponents(data, self, sight, canSee, minimum, &inBattle, &near);
        }
        if (near) group.nearEnemy = 1;
        if (inBattle) {
            // The whole of each mission group it belongs to goes into battle with it.
            EngageArmyGroupsOf(data, group.groupId);
            // Set directly as well, so a group that belongs to no mission group is still marked.
            group.inBattle = 1;
        }
    }
    for (uint32_t i = 0; i < data.gimmicks.highWater && i < kArmyGimmickSlots; ++i) {
        ARMY_BTL_GIMMICK& g = data.gimmicks.records[i];
        if (!IsActiveArmyGimmickForEngagement(g) || g.engaged != 0) continue;
        bool inBattle = everyone;
        bool near = false;
        if (!inBattle) {
            const ArmyEngagementSide self{(g.side & kArmySidePlayer) != 0, g.position};
            // Gimmicks always see, accept targets of every priority and get no extra range from an
            // earlier battle.
            ScanArmyOpponents(data, self, g.sightRadius, true, 0, &inBattle, &near);
        }
        if (near) g.hittable = 1;
        if (inBattle) {
            EngageArmyGroupsOf(data, g.id);
            g.engaged = 1;
        }
    }
}

// Computes the pose from positions alone and changes no state. Unit at the origin, linked unit 20
// along z, both bodies 1: position (0, 1, 0), yaw 0, a pitch of about -0.025 and a scale of (1,
// 1.3, 2).
ArmyLinkEffectPose ArmyLinkEffectPoseOf(const varo::TVector3& unitPos, float unitBody, const varo::TVector3& linkedPos,
                                        float linkedBody, const varo::TVector3& groupPos, bool playerSide) {
    ArmyLinkEffectPose pose;
    pose.position = varo::TVector3(unitPos.x, unitPos.y + unitBody, unitPos.z);
    const float dx = linkedPos.x - pose.position.x, dz = linkedPos.z - pose.position.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    pose.yaw = std::atan2(dx, dz);
    // Height from the effect's start to a point 0.5 above the linked unit's body. A higher end
    // gives a negative pitch.
    const float e = linkedBody + 0.5f + linkedPos.y - pose.position.y;
    pose.pitch = e != 0.0f ? std::atan2(-e, d) : 0.0f;
    if (playerSide) {
        // Bent by how far the link leaves the line from the group to the linked unit.
        const float gx = linkedPos.x - groupPos.x, gz = linkedPos.z - groupPos.z;
        const float g = std::sqrt(gx * gx + gz * gz);
        // Guards the division: with the linked unit straight above the unit or the group, there is
        // no angle and the roll keeps its default.
        if (d > 0.0f && g > 0.0f) {
            // Rounding can push the quotient slightly past 1, and acos would then return NaN.
            const float cosine = std::clamp((dx * gx + dz * gz) / (d * g), -1.0f, 1.0f);
            const float a = std::acos(cosine);
            // Grows with the square of the angle up to a cap set by the length. At a distance of
            // 10 the cap is 0.25: an angle of 0.1 gives 0.2, and 0.2 would give 0.8 but is held at
            // 0.25.
            const float magnitude = std::min(0.025f * d, 20.0f * a * a);
            // The sign of the cross product tells to which side the link leaves the group's line,
            // and so which way the effect bends.
            pose.roll = dx * gz - dz * gx >= 0.0f ? magnitude : -magnitude;
        }
    }
    // The height is 1 at a distance of 10, falls to 0.7 at 0 and reaches the limit of 1.5 at about
    // 22.9.
    const float off = 0.003f * (d - 10.0f) * (d - 10.0f);
    const float stretch = std::clamp(d >= 10.0f ? 1.0f + off : 1.0f - off, 0.6f, 1.5f);
    pose.scale = varo::TVector3(1.0f, stretch, std::max(0.1f * d, 0.1f));
    return pose;
}

void UpdateArmyUnitLinkEffects(CArmyBattleData& data, float dt) {
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
        const ARMY_BTL_GROUP& group = data.groups[slot];
        if (group.handle == 0 || (group.side & 0x02) != 0) continue;
        // A kind-2 group has four member units; for the other kinds only the first entry is used.
        const uint32_t members = group.kind == 2 ? 4u : 1u;
        for (uint32_t k = 0; k < members; ++k) {
            if (ARMY_BTL_UNIT* unit = GetArmyUnit(data, group.members[k])) StepArmyUnitLink(data, *unit, group, dt);
        }
    }
}

void UpdateArmyLeaderGaugeEffect(CArmyBattleData& data, bool on, bool visible) {
    const ARMY_BTL_GROUP& playerGroup = data.groups[0];
    const ARMY_BTL_SOLDIER* leader = playerGroup.handle != 0 ? GetArmySoldier(data, playerGroup.leaderSoldier) : nullptr;
    ARMY_BTL_CHARA* chara = leader != nullptr ? FindArmyChara(data, leader->chara) : nullptr;
    if (chara == nullptr) return;
    // Called in the off case too, so the aura is also switched off here. The leader must have a
    // character, or nothing happens.
    SetArmyCharaAura(on && visible, chara, false);
}

namespace army_engagement_detail {

// A loop effect started at `position`, or on `model` when it is given; its search handle (0 when
// none was made).
uint32_t StartArmyStateEffect(uint32_t effectId, const varo::TVector3& position, varo::CObject* model) {
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = effectId;
    request.position = position;
    if (model != nullptr) request.attachTarget = model->GetNameCrc();
    varo::CEffectObjComponent* component = varo::CreateEffect(request);
    varo::CObject* effect = component != nullptr ? component->GetObject() : nullptr;
    return effect != nullptr ? effect->GetSearchHandle() : 0;
}

// The model of the character's field object; null while it has none.
varo::CObject* ArmyStateEffectModel(const ARMY_BTL_CHARA& chara) {
    CMapObjectManager* objects = chara.objHandle != 0 ? GetMapObjectManager() : nullptr;
    const MapObject* object = objects != nullptr ? objects->FindMapObjectByHandle(chara.objHandle) : nullptr;
    return object != nullptr ? GetModelObject(object->model) : nullptr;
}

}  // namespace army_engagement_detail

// Meant to be called every frame, also while off, since that call forgets the handle. While on,
// the effect is started again each time the cooldown runs out, and the current one is synced to
// the leader's character in between.
void UpdateArmyUnitTensionEffect(CArmyBattleData& data, bool on, ARMY_BTL_UNIT& unit, bool visible) {
    using varo::operator""_h;
    const ARMY_BTL_SOLDIER* leader = GetArmySoldier(data, unit.soldiers[0]);
    const ARMY_BTL_CHARA* chara = leader != nullptr ? FindArmyChara(data, leader->chara) : nullptr;
    if (!on || unit.dead != 0 || chara == nullptr) {
        unit.tensionEffect = 0;
        return;
    }
    if (unit.tensionEffectCooldown <= 0.0f && visible) {
        unit.tensionEffect = StartArmyStateEffect("ea01200"_h, GetArmyCharaPos(*chara), nullptr);
        // Set even if no effect could be made, so a failed start is retried after the interval and
        // not every frame.
        unit.tensionEffectCooldown = GetArmyBattleGlobalParam().tensionUpEffectInterval;
    }
    SyncArmyCharaEffect(*chara, unit.tensionEffect);
}

void UpdateArmySoldierSpeedUpEffect(CArmyBattleData& data, bool on, ARMY_BTL_SOLDIER& soldier, bool visible) {
    using varo::operator""_h;
    const ARMY_BTL_CHARA* chara = FindArmyChara(data, soldier.chara);
    if (!on || chara == nullptr) {
        // Only the handle is dropped; the cooldown runs on. Switching off and on again within the
        // interval therefore doesn't start a second effect early.
        soldier.speedUpEffect = 0;
        return;
    }
    if (soldier.speedUpEffectCooldown <= 0.0f && visible) {
        // Unlike the tension effect, this one is attached to the character's model when there is
        // one; without a model it starts at the position alone.
        soldier.speedUpEffect = StartArmyStateEffect("ea01100"_h, GetArmyCharaPos(*chara), ArmyStateEffectModel(*chara));
        soldier.speedUpEffectCooldown = GetArmyBattleGlobalParam().speedUpEffectInterval;
    }
    SyncArmyCharaEffect(*chara, soldier.speedUpEffect);
}

// Cooldowns are lowered before the groups are visited, so an effect whose wait ends in this frame
// restarts in it. They run down for all units and soldiers, also those no group visit reaches.
void UpdateArmyStateEffects(CArmyBattleData& data, float dt) {
    for (ARMY_BTL_UNIT& unit : data.unitTable.units)
        unit.tensionEffectCooldown = std::max(unit.tensionEffectCooldown - dt, 0.0f);
    for (ARMY_BTL_SOLDIER& soldier : data.unitTable.soldiers)
        soldier.speedUpEffectCooldown = std::max(soldier.speedUpEffectCooldown - dt, 0.0f);
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
        ARMY_BTL_GROUP& group = data.groups[slot];
        if (group.handle == 0) continue;
        const bool player = slot == 0;
        // Tension can come from the group itself or, for slot 0, from the player. Dash comes from
        // the player alone, so soldiers of other groups are always passed false.
        const bool tension = group.tensionUp != 0 || (player && data.player.m_tension != 0);
        const bool dash = player && data.player.m_dash != 0;
        const uint32_t members = group.kind == 2 ? 4u : 1u;
        for (uint32_t k = 0; k < members; ++k) {
            ARMY_BTL_UNIT* unit = GetArmyUnit(data, group.members[k]);
            if (unit == nullptr) continue;
            UpdateArmyUnitTensionEffect(data, tension, *unit, true);
            for (const uint32_t handle : unit->soldiers) {
                if (ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, handle))
                    UpdateArmySoldierSpeedUpEffect(data, dash, *soldier, true);
            }
        }
    }
}

}  // namespace vesk
