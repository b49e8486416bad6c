// Damage, healing and revival of army units (see army_unit_damage.h).
#include "game/army/units/army_unit_damage.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/object/object.h"
#include "engine/runtime/random_channels.h"
#include "game/army/ai/army_ai_jobs.h"
#include "game/army/army_battle_hud.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/army_generate.h"
#include "game/army/army_global_param.h"
#include "game/army/army_groups.h"
#include "game/army/army_mission_groups.h"
#include "game/army/army_passive.h"
#include "game/army/ai/army_soldier_ai.h"
#include "game/army/units/army_unit_services.h"
#include "game/chara/chara_queries.h"
#include "game/data/army/army_cmd_data.h"
#include "game/data/game_data_root.h"
#include "game/event/world_events.h"
#include "game/model/model_controller.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

namespace {

using varo::operator""_h;

// The blow angles, the blow heights and the choice between the two hurt voices draw from this one
// channel, so an added or dropped draw shifts the values that follow it.
constexpr uint16_t kArmyBlowRandomChannel = 8;
constexpr uint8_t kArmyTalkUnitHpLow = 216;
constexpr uint32_t kArmyTalkUnitsWhole = 206;

// A value in [-0.5, 0.5) from the channel.
float ArmyBlowRandom() {
    // The factor is 2 to the power of -32: a draw of 2^31 becomes 0.5, and the result is 0.
    return static_cast<float>(varo::NextInt(kArmyBlowRandomChannel, 0)) * 2.3283064e-10f - 0.5f;
}

// The army command asked of the player's troop's leader soldier on the unit.
void RequestArmyUnitCmd(CArmyBattleData& data, uint32_t cmdId, uint32_t unit, float value) {
    // The source soldier is the troop's own leader soldier or, when that is 0, the first soldier
    // slot of its first member unit. With neither, the command still goes out with source handle
    // 0.
    const ARMY_BTL_TROOP* troop = GetArmyTroop(data, data.groups[0].handle);
    uint32_t actor = troop != nullptr ? troop->leaderSoldier : 0;
    if (actor == 0 && troop != nullptr) {
        if (const ARMY_BTL_UNIT* lead = GetArmyUnit(data, troop->members[0])) actor = lead->soldiers[0];
    }
    ARMY_CMD_CREATE_INFO info;
    info.cmdId = cmdId;
    info.target = ARMY_CMD_ACTOR_REF{unit, 0, kArmyActorUnit, 8};
    info.source = ARMY_CMD_ACTOR_REF{actor, 0, kArmyActorSoldier, 8};
    info.value = value;
    // Marks `value` as the amount to use; the revive and heal amounts below travel this way.
    info.useValue = 1;
    CreateArmyCmd(data, nullptr, info, 0);
}

float ArmyStatusDelta(CArmyBattleData& data, const ARMY_BTL_UNIT& unit, int32_t up, int32_t down) {
    // Opposed statuses cancel out before they are applied: 30 up and 10 down give 20, in percent
    // for the two callers below.
    return GetStatusTotal(data.statuses, unit.statusRecord, up) - GetStatusTotal(data.statuses, unit.statusRecord, down);
}

// A fallen player unit's revives, by the passives of it and its friends; true when a revive
// was asked for.
bool RequestArmyRevives(CArmyBattleData& data, ARMY_BTL_UNIT& unit) {
    bool revived = false;
    float value = 0.0f;
    // The unit's own revive comes first and works once, guarded by `reviveOnceUsed`. A passive
    // value of 0 does not use it up.
    if (unit.reviving == 0 && GetArmyPassiveValue(data, &value, unit.handle, kArmyPassiveReviveOnce, 0, true) &&
        value != 0.0f && unit.reviveOnceUsed == 0) {
        // The passive's value is a percentage of the maximum: 30 on a unit of 2000 asks for 600
        // hit points.
        RequestArmyUnitCmd(data, kArmyCmdReviveOnce, unit.handle, value * unit.maxHp * 0.01f);
        // Set as soon as the command is asked for, so the friend search below is skipped and a
        // second revive is not requested. ApplyMilitaryForceHeal clears it when the unit stands
        // again.
        unit.reviving = 1;
        ++unit.reviveOnceUsed;
        revived = true;
    }
    if (unit.reviving == 0) {
        for (const uint32_t handle : data.m_playerUnit) {
            ARMY_BTL_UNIT* friendUnit = GetArmyUnit(data, handle);
            // Stale handles, the fallen unit itself and friends that have fallen too cannot give a
            // revive.
            if (friendUnit == nullptr || friendUnit == &unit || friendUnit->dead != 0) continue;
            float friendValue = 0.0f;
            if (!GetArmyPassiveValue(data, &friendValue, handle, kArmyPassiveFriendRevive, 0, false)) continue;
            // The price is half of what the friend has now, not of its maximum: a friend at 800
            // gives 400. One at 0 is passed over without its single use being spent.
            const float half = friendUnit->hp * 0.5f;
            if (half == 0.0f || friendUnit->friendReviveUsed != 0) continue;
            // Two commands with the same amount, one on the fallen unit and one on the friend, so
            // both must be computed from the hit points read before either runs.
            RequestArmyUnitCmd(data, kArmyCmdReviveFriendTarget, unit.handle, half);
            RequestArmyUnitCmd(data, kArmyCmdReviveFriendOwn, handle, half);
            unit.reviving = 1;
            ++friendUnit->friendReviveUsed;
            revived = true;
            // One friend is enough; going on would spend the passives of the others as well.
            break;
        }
    }
    float deadHeal = 0.0f;
    // Independent of the revives above: it is asked for even when one was granted, and it does not
    // count in the result, so a unit with this passive alone still speaks its defeat voice.
    if (GetArmyPassiveValue(data, &deadHeal, unit.handle, kArmyPassiveDeadHeal, 0, true) && unit.deadHealUsed == 0) {
        RequestArmyUnitCmd(data, kArmyCmdDeadHealFriend, unit.handle, deadHeal);
        ++unit.deadHealUsed;
    }
    return revived;
}

// Stale handles add nothing to either sum. A fallen unit whose handle still resolves keeps its
// maximum in the second sum, so the group does not count as whole while it lies at 0.
void SumPlayerUnitHp(CArmyBattleData& data, float* hp, float* maxHp) {
    *hp = 0.0f;
    *maxHp = 0.0f;
    for (const uint32_t handle : data.m_playerUnit) {
        if (const ARMY_BTL_UNIT* unit = GetArmyUnit(data, handle)) {
            *hp += unit->hp;
            *maxHp += unit->maxHp;
        }
    }
}

}  // namespace

// Reads `soldier.leader` and `soldier.handle`, so the soldier must already have been created. The
// caller fills in what depends on the occasion, as ApplyMilitaryForceHeal does with `userValue`.
ARMY_CHARA_CREATE_INFO MakeArmySoldierFigure(const ARMY_BTL_UNIT& unit, const ARMY_BTL_SOLDIER& soldier,
                                             const varo::TVector3& position, float yaw) {
    ARMY_CHARA_CREATE_INFO figure;
    figure.charaId = soldier.leader != 0 ? unit.leaderCharaId : unit.soldierCharaId;
    figure.flags = unit.sideFlags;
    figure.position[0] = position.x;
    figure.position[1] = position.y;
    figure.position[2] = position.z;
    figure.yaw = yaw;
    figure.owner = soldier.handle;
    figure.variantId = unit.charaParamId;
    return figure;
}

// Takes the lowest free slot and leaves the unit's soldier list alone: the caller must store the
// returned handle there, or the soldier stays in the table without its unit knowing it.
uint32_t CreateArmySoldier(CArmyBattleData& data, const ARMY_BTL_SOLDIER_SETUP& setup) {
    assert(data.ai.jobsRunning == 0 && "the army tables change only while no AI job runs");
    for (uint32_t slot = 0; slot < kArmySoldierSlots; ++slot) {
        ARMY_BTL_SOLDIER& soldier = data.unitTable.soldiers[slot];
        if (soldier.handle != 0) continue;
        ResetArmySoldierAiState(data.ai, soldier);  // a route the free slot still held goes back
        soldier = ARMY_BTL_SOLDIER{};
        // The handle joins a fresh generation number to the slot index, so a handle kept from the
        // slot's previous soldier does not match the new one.
        soldier.handle = ArmySlotHandle::Make(NextArmyGeneration(data.unitTable.soldierGeneration), slot).value;
        MarkArmySoldierLinksChanged(data.unitTable);
        soldier.unit = setup.unit;
        soldier.group = setup.troop;
        soldier.flags = setup.sideFlags;
        soldier.leader = setup.leader;
        soldier.setupFlag = setup.flag;
        soldier.waiting = 1;
        // Sides with a bit of 0x98 (0x08, 0x10 or 0x80) keep the default attack command. Side 0x02
        // or 0x04 passes the test and takes the command of its unit type, provided the unit and
        // the command table are there.
        if ((setup.sideFlags & 0x98u) == 0) {
            const ARMY_BTL_UNIT* unit = GetArmyUnit(data, setup.unit);
            GameDataRoot* root = GetGameDataRoot();
            const auto* cmds =
                root != nullptr ? root->GetTable<GDSArmyBattleCmdData>(GameDataSlot::ArmyBattleCmdConfig) : nullptr;
            if (unit != nullptr && cmds != nullptr) soldier.attackCmd = cmds->GetUnitTypeCmdWord0(unit->type);
        }
        // Has to follow the handle and the flags: the sensor is registered with the handle as its
        // owner, and the flags choose its hit mask and list.
        RegisterArmySoldierBodyCol(data, soldier);
        return soldier.handle;
    }
    return 0;
}

// Neither the figure nor the unit's slot is touched here; callers deal with the figure first and
// empty the slot afterwards.
void ReleaseArmySoldier(CArmyBattleData& data, ARMY_BTL_SOLDIER& soldier) {
    // A soldier's route goes back to the queue with it, as its unit's and troop's do.
    if (soldier.routeHandle != 0) ReleaseArmyRoute(data.ai, soldier.routeHandle);
    // Both removals need the keys held in the record, so they come before it is zeroed; the other
    // way round the shapes would stay in the hit lists with nothing left to find them by.
    RemoveArmySoldierBodyCol(data, soldier);
    RemoveArmySoldierPartCols(data, soldier);
    soldier = ARMY_BTL_SOLDIER{};
    MarkArmySoldierLinksChanged(data.unitTable);
}

void ReleaseArmySoldierAndFigure(CArmyBattleData& data, ARMY_BTL_SOLDIER& soldier) {
    // The figure goes first because its handle is stored in the soldier, which the next call
    // zeroes.
    if (ARMY_BTL_CHARA* figure = FindArmyChara(data, soldier.chara)) ReleaseArmyChara(data, *figure);
    ReleaseArmySoldier(data, soldier);
}

void ReleaseArmyUnitSoldiers(CArmyBattleData& data, ARMY_BTL_UNIT& unit) {
    // By reference, because each slot is emptied even when its handle was already stale.
    for (uint32_t& soldierHandle : unit.soldiers) {
        if (ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, soldierHandle)) ReleaseArmySoldierAndFigure(data, *soldier);
        soldierHandle = 0;
    }
    // Set to 0 wherever this file takes soldiers out of a unit's list; keep that up in any new
    // code that does so.
    unit.resolvedEpoch = 0;
}

namespace {
// Side bit 3: the figures shown in the boss bar.
constexpr uint32_t kArmyBossSideBit = 0x08;
}  // namespace

// The figure and the soldier part here: the record is freed at once, while the figure stays behind
// to play its flight and leave. The caller must empty the unit's slot that held the handle.
void KillArmySoldier(CArmyBattleData& data, ARMY_BTL_SOLDIER& soldier, const float (&blow)[3], uint8_t bigBlow,
                     uint8_t second) {
    if (ARMY_BTL_CHARA* chara = FindArmyChara(data, soldier.chara)) {
        // A figure already past the blown-away state keeps its motion; its soldier is still
        // released below.
        if (chara->actionState <= kArmyCharaBlownAway) {
            chara->blow[0] = blow[0];
            chara->blow[1] = blow[1];
            chara->blow[2] = blow[2];
            chara->blowBig = bigBlow;
            chara->blowSecond = second;
            chara->actionState = kArmyCharaBlownAway;
            // The figure leaves, thrown by the blow.
            ARMY_CHARA_MOTION_REQUEST leave;
            leave.kind = kArmyMotionLeave;
            leave.vector[0] = blow[0];
            leave.vector[1] = blow[1];
            leave.vector[2] = blow[2];
            leave.flags[kArmyMotionFlagStrongBlow] = bigBlow;
            SetArmyCharaMotionRequest(*chara, leave);
        }
        CMapObjectManager* objects = GetMapObjectManager();
        // The map object may be gone before the figure's record is; then the sync message and the
        // boss shot are left out and the rest goes on.
        if (MapObject* object = objects != nullptr ? objects->FindMapObjectByHandle(chara->objHandle) : nullptr) {
            varo::CObject* model = GetModelObject(object->model);
            SendCancelMotSyncPerfect(chara->objHandle, 1);
            // A boss figure's fall is shown: the pick-up shot in slow motion, then the white
            // flashes of the manager.
            if ((soldier.flags & kArmyBossSideBit) != 0) {
                ArmyPickUpCameraSettings shot;
                shot.holdTime = 1.0f;
                shot.fadeTime = 2.0f;
                shot.slowScale = 0.1f;
                shot.values[0] = 0.7f;
                // The shot is aimed by the model's name hash, or by the object's id hash while
                // there is no model.
                PlayArmyPickUpCamera(model != nullptr ? model->GetNameCrc() : object->idHash, shot);
                StartArmyFinishFlashes();
            }
        }
    }
    // Counted before the release, which zeroes `soldier.unit`. Index 0 holds the player side's
    // losses and index 1 those of the other sides; a soldier whose unit is gone is not counted.
    if (const ARMY_BTL_UNIT* unit = GetArmyUnit(data, soldier.unit))
        ++GetArmyBattleManager().m_soldiersLost[(unit->sideFlags & kArmySidePlayer) != 0 ? 0 : 1];
    ReleaseArmySoldier(data, soldier);
}

void ReleaseArmyGimmickTroops(CArmyBattleData& data, uint8_t reason, ARMY_BTL_GROUP& troop) {
    assert(data.ai.jobsRunning == 0 && "the army tables change only while no AI job runs");
    constexpr float kInPlace[3] = {0.0f, 0.0f, 0.0f};
    // Every member slot is looked at, not only the first `memberCount`: the troops' frame empties
    // the slot of a unit that has gone without moving the others up.
    for (const uint32_t member : troop.members) {
        ARMY_BTL_UNIT* unit = GetArmyUnit(data, member);
        if (unit == nullptr) continue;
        for (uint32_t& handle : unit->soldiers) {
            if (ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, handle))
                KillArmySoldier(data, *soldier, kInPlace, 0, 1);
            // Stale handles are dropped along with those just killed, so the unit is left with ten
            // empty slots, which is what the troops' frame goes by when it lets the unit fall or
            // leave.
            handle = 0;
        }
        unit->resolvedEpoch = 0;
    }
    troop.destroyed = 1;
    troop.destroyReason = reason;
}

// Works in a fixed order: new hit points, the steps they leave, the soldiers blown away for the
// difference, then voices, revives and the low-strength talk. The steps count the leader as one,
// and the leader goes only with the whole unit.
void ApplyUnitDamage(CArmyBattleData& data, ARMY_BTL_UNIT& unit, const ARMY_UNIT_DAMAGE& damage) {
    assert(data.ai.jobsRunning == 0 && "the army tables change only while no AI job runs");
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    // Taken before the hit points change, for the crossing test at the end.
    const float rateBefore = GetUnitHpRate(unit);
    unit.hp = damage.kill != 0 ? 0.0f : unit.hp - damage.damage;
    // Normally 1, but a unit whose maximum is below 1 is held at that maximum instead, so the
    // status cannot lift it above it.
    const float floor = std::min(unit.maxHp, 1.0f);
    // Holds against `kill` as well: the hit points were set to 0 just above and come back up to
    // the floor here.
    if (unit.hp < floor && HasUnitStatusKind(data.statuses, unit.statusRecord, kArmyStatusCannotFall)) unit.hp = floor;
    uint32_t toRemove = 0;
    bool defeated = false;
    // Written as a negation so that a value that is not a number also counts as fallen.
    if (!(unit.hp > 0.0f)) {
        unit.hp = 0.0f;
        toRemove = unit.soldierSteps;
        // A unit without steps left has fallen before. Hitting it again does not count as a new
        // defeat, so the revives and the defeat voice are not run twice.
        defeated = unit.soldierSteps != 0;
        unit.soldierSteps = 0;
    } else if (unit.soldierSteps >= 2) {
        const uint8_t steps = CalcSoldierSteps(unit);
        // The comparison keeps the unsigned result from wrapping to a huge count when the
        // calculated steps are the higher ones. Going from 10 steps to 7 removes 3.
        toRemove = unit.soldierSteps > steps ? unit.soldierSteps - steps : 0;
        unit.soldierSteps = steps;
    }
    if (toRemove != 0) {
        float dx = unit.position.x - damage.sourceX;
        float dz = unit.position.z - damage.sourceZ;
        const float length = std::sqrt(dx * dx + dz * dz);
        // A blow from exactly where the unit stands has no direction; the soldiers then go
        // straight up instead of the division being by zero.
        if (length > 0.0f) {
            dx /= length;
            dz /= length;
        } else {
            dx = dz = 0.0f;
        }
        const float power = damage.bigBlow != 0 ? tuning.deadBlowPowerBig : tuning.deadBlowPower;
        dx *= power;
        dz *= power;
        const float up = damage.bigBlow != 0 ? tuning.deadBlowPowerBigY : tuning.deadBlowPowerY;
        uint32_t removed = 0;
        unit.resolvedEpoch = 0;  // the list loses soldiers below
        for (uint32_t& handle : unit.soldiers) {
            if (removed >= toRemove) break;
            ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, handle);
            if (soldier == nullptr) continue;
            // Each soldier flies a little off the last one's line.
            const float angle = ArmyBlowRandom();
            // A rotation about the vertical axis by up to half a radian. It keeps the length, so
            // the blow power is unchanged, and as the result is stored back the turns add up from
            // soldier to soldier.
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            const float nx = dx * c + dz * s;
            const float nz = dz * c - dx * s;
            dx = nx;
            dz = nz;
            // The height varies by at most 0.05 around the tuned value.
            const float blow[3] = {dx, ArmyBlowRandom() * 0.1f + up, dz};
            // The leader is not counted in `removed`. A unit of 10 steps that falls has 9 other
            // soldiers, so the count stays below 10 and the loop gets to the leader wherever it
            // stands in the list.
            if (soldier->leader != 0) {
                if (!defeated) continue;
                KillArmySoldier(data, *soldier, blow, damage.bigBlow, 0);
                handle = 0;
                continue;
            }
            KillArmySoldier(data, *soldier, blow, damage.bigBlow, 0);
            handle = 0;
            ++removed;
        }
    }
    if (!defeated) {
        // Multiplied out instead of divided, so a maximum of 0 does no harm. At a setting of 5, a
        // unit of 2000 speaks from 100 damage on; the damage asked for counts, not the hit points
        // really lost.
        if (damage.damage * 100.0f >= tuning.damageVoiceHpPer * unit.maxHp)
            PlayArmyUnitVoice(unit, varo::NextInt(kArmyBlowRandomChannel, 2) == 0 ? kArmyVoiceHurt1 : kArmyVoiceHurt2);
    } else {
        const ARMY_BTL_TROOP* troop = GetArmyTroop(data, unit.group);
        // A unit that falls while its troop is due to merge into another asks for that merge now.
        if (troop != nullptr && troop->mergeTarget != 0) unit.mergeRequest = 1;
        bool revived = false;
        // The revive commands take their source from the player's troop, so without that troop
        // none are asked for.
        if ((unit.sideFlags & kArmySideBitPlayerGroup) != 0 && GetArmyTroop(data, data.groups[0].handle) != nullptr)
            revived = RequestArmyRevives(data, unit);
        if (!revived) PlayArmyUnitVoice(unit, kArmyVoiceDefeat);
    }
    FlashArmyUnitHpBar(unit.handle);
    if ((unit.sideFlags & kArmySideBitPlayerGroup) != 0) {
        const float rateNow = GetUnitHpRate(unit);
        // True only on the hit that crosses the limit: with a limit of 30, going from 35 to 25
        // talks, and going on from 25 to 20 stays silent.
        if (rateBefore > tuning.talkFriendUnitHpLowPer && rateNow <= tuning.talkFriendUnitHpLowPer)
            PlayArmyTalk(kArmyTalkUnitHpLow, unit.leaderCharaId, 0, unit.leaderCharaId);
    }
}

void ApplyMilitaryForceHeal(CArmyBattleData& data, ARMY_BTL_UNIT& unit, uint32_t cmdId, float amount) {
    assert(data.ai.jobsRunning == 0 && "the army tables change only while no AI job runs");
    const bool player = (unit.sideFlags & kArmySideBitPlayerGroup) != 0;
    float sumHp = 0.0f;
    float sumMax = 0.0f;
    // The sums are taken before the heal, so the talk at the end can tell units that have just
    // become whole from units that already were.
    if (player) SumPlayerUnitHp(data, &sumHp, &sumMax);
    unit.hp = std::min(unit.hp + amount, unit.maxHp);
    const uint8_t steps = CalcSoldierSteps(unit);
    // Never below the current steps, so a heal cannot take soldiers away.
    const uint8_t target = std::max(steps, unit.soldierSteps);
    bool added = false;
    // From 4 steps to 7 this makes steps 4, 5 and 6, with 6 as the last one. A fallen unit starts
    // at 0, and step 0 is what brings its leader back.
    for (uint8_t step = unit.soldierSteps; step < target; ++step) {
        ARMY_BTL_SOLDIER_SETUP setup;
        setup.unit = unit.handle;
        setup.troop = unit.group;
        setup.sideFlags = unit.sideFlags;
        setup.lastStep = static_cast<uint8_t>(target - 1);
        setup.step = step;
        setup.leader = step == 0 ? 1 : 0;
        const uint32_t handle = CreateArmySoldier(data, setup);
        ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, handle);
        // With the soldier table full the step goes without a soldier, and the next one is still
        // tried.
        if (soldier == nullptr) continue;
        added = true;
        AddUnitSoldier(unit, handle);
        soldier->joining = 1;
        soldier->joinTimer = 2.0f;
        soldier->joinedByForceHeal = cmdId == kArmyCmdForceHeal ? 1 : 0;
        // Its figure: the leader's or the soldier's character where the unit stands; a revived
        // unit's figure waits before it shows.
        ARMY_CHARA_CREATE_INFO figure = MakeArmySoldierFigure(unit, *soldier, unit.position, unit.yaw);
        figure.userValue = static_cast<uint32_t>(unit.mapActor);
        soldier->chara = CreateArmyChara(data, nullptr, figure);
        if (ARMY_BTL_CHARA* chara = FindArmyChara(data, soldier->chara);
            chara != nullptr && (cmdId == kArmyCmdReviveFriendTarget || cmdId == kArmyCmdReviveOnce))
            chara->appearWait = GetArmyBattleGlobalParam().skillReviveAppearWaitTime;
    }
    // Standing up again depends on a soldier having been made: a fallen unit that got none stays
    // fallen, with its revive timer running on.
    if (added && unit.dead != 0) {
        unit.reviveTimer = 0.0f;
        unit.dead = 0;
        unit.reviving = 0;
        PlayArmyUnitVoice(unit, kArmyVoiceRecovery);
    }
    unit.soldierSteps = target;
    if (player && sumHp < sumMax) {
        float hp = 0.0f;
        float maxHp = 0.0f;
        SumPlayerUnitHp(data, &hp, &maxHp);
        // An exact comparison works here: the heal clamps to the maximum itself, and both sums add
        // the units in the same order, so whole units give identical totals.
        if (hp == maxHp) PlayRandomTalk(kArmyTalkUnitsWhole, 0, 0);
    }
}

float GetUnitAttack(CArmyBattleData& data, const ARMY_BTL_UNIT& unit) {
    const float delta = ArmyStatusDelta(data, unit, kArmyStatusAttackUp, kArmyStatusAttackDown);
    // An attack of 200 with 30 percent up and 10 down becomes 240. A net loss of 100 percent or
    // more ends at 1, not at 0 or below.
    return std::max(unit.attack * (1.0f + delta / 100.0f), 1.0f);
}

float GetUnitDefence(CArmyBattleData& data, const ARMY_BTL_UNIT& unit) {
    const float delta = ArmyStatusDelta(data, unit, kArmyStatusDefenceUp, kArmyStatusDefenceDown);
    return std::max(unit.defence * (1.0f + delta / 100.0f), 1.0f);
}

// The one place where the unit's limit is tested; ask here before storing an effect with
// AddSoldierHitEffect, which looks at the soldier's own slot but not at the limit.
bool CanAddSoldierHitEffect(const ARMY_BTL_UNIT* unit, const ARMY_BTL_SOLDIER* soldier) {
    return unit != nullptr && soldier != nullptr && unit->handle != 0 && soldier->handle != 0 &&
           soldier->hitEffect == 0 && unit->liveHitEffects < GetArmyBattleGlobalParam().unitHitEffectMaxNum;
}

bool AddSoldierHitEffect(ARMY_BTL_UNIT* unit, ARMY_BTL_SOLDIER* soldier, uint32_t effect) {
    if (effect == 0 || unit == nullptr || soldier == nullptr || soldier->hitEffect != 0) return false;
    soldier->hitEffect = effect;
    // The count moves together with the soldier's slot, which is why a refused effect must return
    // before either is changed.
    ++unit->liveHitEffects;
    return true;
}

}  // namespace vesk
