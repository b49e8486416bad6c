// The army troops' frame and unit release (see army_troops.h).
#include "game/army/units/army_troops.h"
#include "game/army/units/army_unit_services.h"

#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/float_convert.h"
#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "game/army/ai/army_ai_jobs.h"
#include "game/army/army_battle_hud.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_engagement.h"
#include "game/army/army_generate.h"
#include "game/army/army_mission_groups.h"
#include "game/army/commands/army_player_cmd.h"
#include "game/army/army_global_param.h"
#include "game/army/commands/army_hit_collisions.h"
#include "game/army/army_passive.h"
#include "game/army/army_rewards.h"
#include "game/army/units/army_unit_damage.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"

namespace vesk {

namespace {

using varo::operator""_h;

// Both death announcements use this kind: a solo enemy unit's in RewardArmyEnemyUnit and a player
// unit's in StepArmyTroop.
constexpr uint32_t kArmyAnnounceKind = 10;

// The talk kinds of an enemy force going into battle: that it does, then what kind of force.
constexpr uint8_t kArmyTalkEnemyTroopEngaged = 202;
// The troop's hasSoloUnit chooses between this line and the next; the chosen one is played right
// after 202.
constexpr uint8_t kArmyTalkSoloTroopEngaged = 213;
constexpr uint8_t kArmyTalkTroopEngaged = 214;

// Queues a trigger whose answer doesn't matter; with no game world it is dropped. The engagement
// trigger in StepArmyTroop goes to QueueTriggerCommand directly, because there the result decides
// whether the talk plays.
void QueueArmyTroopTrigger(uint8_t kind, uint32_t id) {
    if (CScnGameWorld* world = GetScnGameWorld()) QueueTriggerCommand(*world, kind, id, 0);
}

// The fade of a soldier rejoining its unit, one frame on.
void StepArmyGatherFade(ARMY_BTL_CHARA& chara, ARMY_BTL_SOLDIER& soldier, float dt) {
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    // One state is handled per call: 2 starts the fade out, 3 runs it, 4 waits while erased, 5
    // fades in, 0 is idle. A countdown begins the frame after its state is entered, and time left
    // over isn't carried into the next one. With a fade-out time of 0.5 and frames of 0.2, state 2
    // sets 0.5, then three calls in state 3 give 0.3, 0.1 and -0.1, and the last moves on to 4.
    switch (chara.gatherState) {
        case 2:
            chara.gatherState = 3;
            chara.fadeAlpha = 0.0f;
            // fadeTime keeps the full length while gatherTimer runs down, so the share of the fade
            // already done can be worked out from the two.
            chara.fadeTime = chara.gatherTimer = tuning.gatherSoldierFadeOutTime;
            break;
        case 3:
            chara.gatherTimer -= dt;
            if (chara.gatherTimer <= 0.0f) {
                chara.gatherState = 4;
                chara.gatherTimer = tuning.gatherSoldierEraseTime;
                // Raised only when the fade out has run to its end, not at its start.
                soldier.gathered[0] = soldier.gathered[1] = 1;
            }
            break;
        case 4:
            chara.gatherTimer -= dt;
            if (chara.gatherTimer <= 0.0f) {
                chara.gatherState = 5;
                chara.fadeAlpha = 1.0f;
                chara.fadeTime = chara.gatherTimer = tuning.gatherSoldierFadeInTime;
            }
            break;
        case 5:
            chara.gatherTimer -= dt;
            if (chara.gatherTimer <= 0.0f) chara.gatherState = 0;
            break;
        default: break;
    }
}

// What a defeated enemy unit brings: its announcement when it is one figure, then the popup at
// its troop and its reward.
void RewardArmyEnemyUnit(CArmyBattleData& data, const ARMY_BTL_TROOP& troop, const ARMY_BTL_UNIT& unit) {
    // Announced before the army info test, so a solo unit without army info still gets its message
    // but brings no popup, drop, experience or gold.
    if (IsSoloUnit(unit) && unit.noAnnounce == 0)
        PushWorldInfoMessage(kArmyAnnounceKind, "announce_log_died_enemy"_h, unit.charaParamId);
    if (unit.hasArmyInfo == 0) return;
    ShowArmyTroopHitPopup(troop);
    if (unit.dropItem != 0) {
        // A passive at or below zero is passed as 0, which keeps a negative value from reaching
        // the unsigned conversion.
        const float bonus = GetPlayerTroopPassive(data, kArmyPassiveDropChance);
        const uint32_t itemId =
            CalcArmyDropItem(unit.dropItem, unit.dropRate, bonus > 0.0f ? varo::TruncToU32(bonus) : 0u);
        if (itemId != 0) AddArmyDropItem(data.items, ARMY_ITEM_ADD{itemId, unit.position, unit.yaw, 0});
    }
    GrantArmyReward(CalcArmyDefeatExp(unit.expRate, unit.level), CalcArmyDefeatGold(unit.goldBase, unit.level));
}

// One troop's frame.
void StepArmyTroop(CArmyBattleData& data, ARMY_BTL_TROOP& troop, float dt) {
    const bool player = (troop.side & kArmyGroupPlayer) != 0;
    // A troop of kind 2 is led by a soldier of its own who belongs to none of its units, so its
    // place is read from that soldier here. A troop of kind 1 takes its place from its unit in the
    // loop below.
    if (troop.kind == 2) {
        const ARMY_CMD_ACTOR_REF leader{troop.leaderSoldier, 0, kArmyActorSoldier, 8};
        if (!GetArmyActorPlace(data, leader, &troop.position, &troop.yaw)) {
            troop.position = {};
            troop.yaw = 0.0f;
        }
    }
    // Only kind 2 uses all four member slots; for other kinds just the first is looked at.
    const uint32_t slots = troop.kind == 2 ? 4u : 1u;
    uint8_t living = 0;
    float hpSum = 0.0f;
    float maxHpSum = 0.0f;
    // Starts from last frame's lead unit and is dropped when that unit turns out to have no
    // soldiers. firstLiving is the fallback for a lead lost late in the loop: with A and B alive
    // and C leading from the last slot, C's loss leaves no candidate after A and B have been
    // passed, so A takes over.
    uint32_t leadCandidate = troop.leadUnit;
    uint32_t firstLiving = 0;
    for (uint32_t k = 0; k < slots; ++k) {
        ARMY_BTL_UNIT* unit = GetArmyUnit(data, troop.members[k]);
        if (unit == nullptr) continue;
        // Cleared ahead of the dead test, so a fallen unit shows no running hit effects instead of
        // its last count.
        unit->liveHitEffects = 0;
        if (unit->dead != 0) continue;
        // Added before the soldiers are counted, so a unit found empty further down is still part
        // of this frame's sums and leaves them on the next.
        hpSum += unit->hp;
        maxHpSum += unit->maxHp;
        uint32_t alive = 0;
        ForEachArmyUnitSoldier(data, *unit, [&](ARMY_BTL_SOLDIER& soldierRecord) {
            ARMY_BTL_SOLDIER* soldier = &soldierRecord;
            // A hit effect that has ended frees the soldier's slot; a running one counts.
            if (soldier->hitEffect != 0) {
                if (varo::GetEffectObject(soldier->hitEffect) != nullptr)
                    ++unit->liveHitEffects;
                else
                    soldier->hitEffect = 0;
            }
            // A soldier whose figure isn't found still counts as alive below; it just has no fade
            // to step and gives the unit no place.
            ARMY_BTL_CHARA* chara = FindArmyChara(data, soldier->chara);
            if (chara != nullptr) {
                StepArmyGatherFade(*chara, *soldier, dt);
                if (soldier->leader != 0) {
                    const ARMY_CMD_ACTOR_REF ref{soldier->handle, 0, kArmyActorSoldier, 8};
                    GetArmyActorPlace(data, ref, &unit->position, &unit->yaw);
                    // The unit has just taken its leading soldier's place, so the troop can copy
                    // it within the same frame.
                    if (troop.kind == 1 || (troop.side & kArmyGroupSpecial) != 0) {
                        troop.position = unit->position;
                        troop.yaw = unit->yaw;
                    }
                }
            }
            ++alive;
        });
        if (alive != 0) {
            if (leadCandidate == 0) leadCandidate = unit->handle;
            if (firstLiving == 0) firstLiving = unit->handle;
            // Living units are numbered without gaps in slot order: with slots 0 and 2 alive and 1
            // fallen, they get 0 and 1. After the loop the same counter is the troop's
            // livingUnits.
            unit->orderIndex = living++;
            continue;
        }
        // No soldier is left, so the unit is lost this frame. A player unit is only marked fallen;
        // a unit of another troop leaves its slot and is released.
        if (leadCandidate == unit->handle) leadCandidate = 0;
        if (player) {
            // A player unit stays in its troop, fallen, for its revive.
            PlayerArmyUnitFalls(data, *unit);
            // PlayerArmyUnitFalls has set the dead flag, and the dead test above skips the unit
            // from the next frame on, so a fall is announced once.
            if (unit->reviving == 0 && unit->noAnnounce == 0)
                PushWorldInfoMessage(kArmyAnnounceKind, "announce_log_died_ally"_h, unit->charaParamId);
            continue;
        }
        // The slot is emptied but the others don't move up, so k stays valid and a troop may have
        // holes between its members.
        troop.members[k] = 0;
        if (troop.memberCount != 0) --troop.memberCount;
        // Must come before the release below, which resets the unit: the reward still reads its
        // position, level, drop item and experience rate.
        if ((troop.side & kArmySideEnemy) != 0 && troop.noReward == 0) RewardArmyEnemyUnit(data, troop, *unit);
        ReleaseArmyUnit(data, *unit, troop.keepUnits != 0);
    }
    troop.livingUnits = living;
    // Set with the first living unit and not taken back here. It tells a troop that has lost its
    // units from one still waiting for them, which must not be removed.
    if (living != 0) troop.manned = 1;
    // The first frame only records the sum, so a new troop doesn't report a change. With sums of
    // 300, 280 and 280 on successive frames, only the second counts as changed; a rise through
    // healing counts too.
    const bool changed = troop.hpSumKnown != 0 && hpSum != troop.hpSum;
    troop.hpSum = hpSum;
    troop.maxHpSum = maxHpSum;
    troop.hpSumKnown = 1;
    if (living != 0) {
        if (changed) {
            if (player) {
                QueueArmyTroopTrigger(kArmyTriggerPlayerTroopHpChanged, 0);
            } else {
                QueueArmyTroopTrigger(kArmyTriggerTroopHpChanged, troop.groupId);
            }
        }
        // An enemy force that has come into battle says so once: its trigger, or without a row
        // that answers, its talk of going into battle and of its kind of force.
        if ((troop.side & kArmySideEnemy) != 0 && troop.inBattle != 0 && troop.engageAnnounced == 0) {
            // Calls QueueTriggerCommand itself because its result is needed: the talk plays only
            // when the trigger wasn't taken or there is no world.
            CScnGameWorld* world = GetScnGameWorld();
            const bool taken = world != nullptr && QueueTriggerCommand(*world, kArmyTriggerEnemyTroopEngaged, troop.groupId, 0);
            if (!taken) {
                PlayArmyTalk(kArmyTalkEnemyTroopEngaged, troop.groupId, troop.leaderCharaId, troop.leaderCharaId);
                PlayArmyTalk(troop.hasSoloUnit != 0 ? kArmyTalkSoloTroopEngaged : kArmyTalkTroopEngaged, troop.groupId,
                             troop.leaderCharaId, troop.leaderCharaId);
            }
            // Set whichever way the news went out, so neither the trigger nor the talk comes again
            // for this troop.
            troop.engageAnnounced = 1;
        }
        troop.leadUnit = leadCandidate != 0 ? leadCandidate : firstLiving;
        // The summoned troop holds its summoner for summonWait seconds, counted only while it has
        // living units. The flags are kept (false), so the summoner still knows its troop; its
        // merge request is handled by the unit loop of the next UpdateArmyTroops.
        if (troop.summonUnit != 0 && troop.summonDone == 0) {
            troop.summonWait -= dt;
            if (troop.summonWait <= 0.0f) {
                troop.summonWait = 0.0f;
                troop.summonDone = 1;
                EndUnitBuildState(data, troop.summonUnit, false);
            }
        }
        return;
    }
    // A troop goes once its last unit is gone; one still waiting for its first stays, and so does
    // one whose unit is away on a job in a troop of its own (it comes back into this one).
    if (player || troop.manned == 0) return;
    // A unit that split off left its old troop's handle in the new troop's mergeTarget. While such
    // a troop exists this one must stay, or MoveUnitToMergeTroop would find nowhere to return the
    // unit to.
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
        if (data.groups[slot].handle != 0 && data.groups[slot].mergeTarget == troop.handle) return;
    }
    if (ARMY_BTL_SOLDIER* leader = GetArmySoldier(data, troop.leaderSoldier)) {
        const float blow[3] = {0.0f, GetArmyBattleGlobalParam().deadBlowPowerY, 0.0f};
        KillArmySoldier(data, *leader, blow, 0, 0);
        // Cleared so that ReleaseArmyTroop below doesn't find the leader and release him and his
        // figure as well.
        troop.leaderSoldier = 0;
    }
    // Beaten in the fight: its mission groups may now be beaten as a whole; the generation that
    // sent it learns it is gone (and may be used up by it).
    troop.beaten = 1;
    // The count and the report come before ReleaseArmyTroop, which wipes the record along with its
    // side, groupId and beaten flag.
    if ((troop.side & kArmySideEnemy) != 0) ++GetArmyBattleManager().m_enemyTroopsBeaten;
    ReportArmyGroupsBeaten(data, troop.groupId);
    ReleaseArmyTroop(data, troop);
}

}  // namespace

// Runs one frame of the army tables: unit requests first, then the troops, then whatever depends
// on where the troops now stand. A dt of 0 does nothing at all, not even clearing the per-frame
// hit flags.
void UpdateArmyTroops(CArmyBattleData& data, float dt) {
    assert(data.ai.jobsRunning == 0 && "the army tables change only while no AI job runs");
    if (data.unitTable.running == 0 || dt == 0.0f) return;
    CountDownArmyUnitSkills(data, dt);
    // Must run ahead of the unit loop: it sets mergeRequest on summoners whose job is over, and
    // the loop then moves them back in this same frame.
    RespawnArmySummonedUnits(data);
    for (ARMY_BTL_UNIT& unit : data.unitTable.units) {
        if (unit.handle == 0) continue;
        unit.magicHitShown = unit.cannonHitShown = 0;
        if (unit.dead != 0) continue;
        // A split goes before a merge; with both asked for, the merge waits for the next frame.
        // Either request is cleared after one attempt, whether or not the unit could be moved.
        if (unit.summonJob != 0) {
            SplitArmyUnitGroup(data, unit);
            unit.summonJob = 0;
        } else if (unit.mergeRequest != 0) {
            MoveUnitToMergeTroop(data, unit);
            unit.mergeRequest = 0;
        }
    }
    uint32_t enemyUnits = 0;
    // The high-water mark is read again on each pass because StepArmyTroop may release a troop and
    // lower it.
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
        ARMY_BTL_TROOP& troop = data.groups[slot];
        if (troop.handle == 0) continue;
        StepArmyTroop(data, troop, dt);
        // The handle is tested again since the step may have released the troop and emptied its
        // record.
        if (troop.handle != 0 && (troop.side & kArmySideEnemy) != 0) enemyUnits += troop.livingUnits;
    }
    CArmyBattleManager& manager = GetArmyBattleManager();
    // Keeps the highest number of enemy units alive in one frame.
    if (enemyUnits > manager.m_mostEnemyUnits) manager.m_mostEnemyUnits = enemyUnits;
    // How near an enemy troop with units came to the player's troop (slot 0), on the ground.
    const ARMY_BTL_TROOP& player = data.groups[0];
    // Without a player troop in slot 0 the loop doesn't run and the closest distance stays as it
    // was.
    for (uint32_t slot = 1; player.handle != 0 && slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
        const ARMY_BTL_TROOP& troop = data.groups[slot];
        if (troop.handle == 0 || (troop.side & kArmySideEnemy) == 0 || troop.livingUnits == 0) continue;
        const float dx = troop.position.x - player.position.x, dz = troop.position.z - player.position.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        // A negative value means that nothing has been measured yet. From -1, distances of 12, 9
        // and 15 leave 12, 9 and 9.
        if (manager.m_closestEnemyApproach < 0.0f || d < manager.m_closestEnemyApproach)
            manager.m_closestEnemyApproach = d;
    }
    // The troops stand where this frame put them: who sees an enemy now, the type-advantage links
    // between the units in battle, and the player's recovery aura, tension and dash.
    UpdateArmyEngagement(data);
    UpdateArmyUnitLinkEffects(data, dt);
    UpdateArmyLeaderGaugeEffect(data, IsHealingState(data), true);
    UpdateArmyStateEffects(data, dt);
}

// Stores what a released unit needs to come back, keyed by troop and unit id; a slot with both ids
// 0 counts as empty. Returns false when no slot fits, and the caller must then give up the status
// record itself.
bool AddArmyUnitSpawnEntry(CArmyBattleData& data, const ARMY_BTL_KEPT_UNIT& entry) {
    for (ARMY_BTL_KEPT_UNIT& kept : data.unitTable.kept) {
        const bool same = kept.troopId == entry.troopId && kept.unitId == entry.unitId;
        const bool empty = kept.troopId == 0 && kept.unitId == 0;
        if (!same && !empty) continue;
        kept = entry;
        return true;
    }
    return false;
}

// Frees the unit's slot and what hangs on it, but not its soldiers: the caller has found none left
// or has released them first. The unit's troop must still be in the table when keep is set,
// because the kept entry is stored under the troop's groupId.
void ReleaseArmyUnit(CArmyBattleData& data, ARMY_BTL_UNIT& unit, bool keep) {
    assert(data.ai.jobsRunning == 0 && "the army tables change only while no AI job runs");
    ReleaseArmyRoute(data.ai, unit.routeHandle);
    bool clearStatus = !keep;
    if (keep) {
        if (const ARMY_BTL_TROOP* troop = GetArmyTroop(data, unit.group)) {
            if (AddArmyUnitSpawnEntry(data, ARMY_BTL_KEPT_UNIT{troop->groupId, unit.missionId, unit.hp, unit.statusRecord})) {
                // The record now belongs to the kept entry and outlives the unit, so its timers
                // stand still while the unit is off the field.
                PauseUnitStatusTimers(data.statuses, unit.statusRecord, true);
            } else {
                // Nothing keeps the record, so nothing would ever give it back.
                clearStatus = true;
            }
        }
    }
    if (clearStatus) {
        if (ARMY_BTL_UNIT_STATUS* record = GetUnitStatus(data.statuses, unit.statusRecord))
            ClearUnitStatus(data.statuses, *record);
    }
    RemoveArmyUnitBodyCol(data, unit);
    RemoveArmyColShapes(data, unit.areaShape);  // a player unit's command area goes with it
    RemoveArmyUnitMapActor(unit);  // its map marker would stay behind otherwise
    // Has to come last, as the calls above read the route, status record and shapes from the unit.
    ResetArmyUnit(unit);
}

void EndUnitBuildState(CArmyBattleData& data, uint32_t handle, bool clearFlags) {
    ARMY_BTL_UNIT* unit = GetArmyUnit(data, handle);
    if (unit == nullptr || unit->dead != 0 || (unit->building == 0 && unit->summoning == 0)) return;
    // The mode's action leaves its soldiers' characters.
    const uint32_t modeAction = unit->building != 0 ? "建築中"_h : "召喚中"_h;
    ForEachArmyUnitSoldier(data, *unit, [&](const ARMY_BTL_SOLDIER& soldier) {
        RemoveArmyCharaAction(data, soldier.chara, modeAction);
    });
    // With clearFlags off, building and summoning stay set, so a later EndUnitAssignment can still
    // find the structure or the summoned troop.
    if (clearFlags) {
        if (unit->summoning != 0) {
            if (ARMY_BTL_PENDING_UNIT* pending = FindPendingUnit(data, handle)) *pending = ARMY_BTL_PENDING_UNIT{};
        }
        unit->building = 0;
        unit->summoning = 0;
    }
    // Only a request: the unit changes troops in the unit loop of UpdateArmyTroops.
    unit->mergeRequest = 1;
}

// Ends a unit's building or summoning job. clearOccupant takes the unit out of the structure or
// summoned troop, mark flags the structure as released or asks for the summoner's merge, and
// clearLink removes the unit's own reference to the job. True means that the closing command was
// made. False can also come after the job has ended, when the player's troop has no leader soldier
// or the command fails, so it doesn't mean that nothing changed.
bool EndUnitAssignment(CArmyBattleData& data, ARMY_BTL_UNIT& unit, bool clearOccupant, bool mark, bool clearLink) {
    if ((unit.sideFlags & 0x01u) == 0) return false;
    bool assigned = false;
    const uint32_t modeAction = unit.building != 0 ? "建築中"_h : "召喚中"_h;
    // Remembered now because clearLink may zero both fields before the soldiers' action is removed
    // near the end.
    const bool inMode = unit.building != 0 || unit.summoning != 0;
    ARMY_BTL_GIMMICK* structure = unit.building != 0 ? GetArmyGimmick(data.gimmicks, unit.building) : nullptr;
    if (structure != nullptr && structure->destroyed == 0) {
        assigned = true;
        // The builder is compared first so that another unit's claim on the structure isn't wiped.
        if (clearOccupant && structure->builder == unit.handle) structure->builder = 0;
        if (mark) structure->builderReleased = 1;
        if (clearLink) unit.building = 0;
    }
    if (unit.summoning != 0) {
        // Several troops may carry the same generation id, so the search doesn't stop at the
        // first; a troop counts only while the unit in its first slot is alive.
        for (ARMY_BTL_GROUP& troop : data.groups) {
            if (troop.handle == 0 || troop.generationId != unit.summoning) continue;
            const ARMY_BTL_UNIT* first = GetArmyUnit(data, troop.members[0]);
            if (first == nullptr || first->dead != 0) continue;
            assigned = true;
            if (clearOccupant && troop.summonUnit == unit.handle) troop.summonUnit = 0;
            if (mark) unit.mergeRequest = 1;
        }
        // Cleared after the loop, which compares each troop's generationId with this field.
        if (assigned && clearLink) unit.summoning = 0;
    }
    if (!assigned) return false;
    // Whatever the player's troop and its units still aim at the unit (their targets) is dropped.
    ARMY_BTL_GROUP& own = data.groups[0];
    // The kind is compared along with the handle, so a target of another kind with the same number
    // is left alone.
    const auto forget = [&](ARMY_CMD_ACTOR_REF& ref) {
        if (ref.kind == kArmyActorUnit && ref.handle == unit.handle) ref = ARMY_CMD_ACTOR_REF{};
    };
    if (own.handle != 0) {
        forget(own.target);
        for (const uint32_t member : own.members) {
            if (ARMY_BTL_UNIT* other = GetArmyUnit(data, member)) forget(other->target);
        }
    }
    // The soldiers lose the action only once neither job is left; a unit that still has the other
    // job keeps it.
    if (clearLink && inMode && unit.building == 0 && unit.summoning == 0) {
        for (uint32_t soldierHandle : unit.soldiers) {
            if (const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, soldierHandle))
                RemoveArmyCharaAction(data, soldier->chara, modeAction);
        }
    }
    // The player hears that the job is over.
    const uint32_t leader = data.groups[0].handle != 0 ? data.groups[0].leaderSoldier : 0;
    if (GetArmySoldier(data, leader) == nullptr) return false;
    ARMY_CMD_CREATE_INFO info;
    info.cmdId = "cmd_build_summon_end"_h;
    info.source = ARMY_CMD_ACTOR_REF{leader, 0, kArmyActorSoldier, 8};
    // The player's leader soldier is both source and target of the command.
    info.target = info.source;
    return CreateArmyCmd(data, nullptr, info, 0) != 0;
}

// Goes from the generation to the unit that owns it and ends that unit's job completely. An id of
// 0, an unknown generation or a missing owner gives false.
bool EndAssignmentsOfGeneration(CArmyBattleData& data, uint32_t genId) {
    const ARMY_BTL_GENERATE_INFO* entry = genId != 0 ? FindArmyGenerate(data, genId) : nullptr;
    ARMY_BTL_UNIT* owner = entry != nullptr ? GetArmyUnit(data, entry->ownerUnit) : nullptr;
    return owner != nullptr && EndUnitAssignment(data, *owner, true, true, true);
}

bool EndAssignmentsOfGimmick(CArmyBattleData& data, uint32_t gimmickId) {
    if (gimmickId == 0) return false;
    bool ended = false;
    for (uint32_t slot = 0; slot < data.gimmicks.highWater && slot < kArmyGimmickSlots; ++slot) {
        const ARMY_BTL_GIMMICK& g = data.gimmicks.records[slot];
        if (g.handle == 0 || g.id != gimmickId) continue;
        // Several structures can share the id. The call stands left of the || so that it runs for
        // each builder; the other way round, the first success would short-circuit and leave the
        // second builder on its job.
        if (ARMY_BTL_UNIT* builder = GetArmyUnit(data, g.builder))
            ended = EndUnitAssignment(data, *builder, true, true, true) || ended;
    }
    return ended;
}

// Makes no units: it ends the summons of entries marked pending, leaving the unit's links to its
// summoned troop in place.
void RespawnArmySummonedUnits(CArmyBattleData& data) {
    for (ARMY_BTL_PENDING_UNIT& entry : data.unitTable.pendingUnits) {
        if (entry.unit == 0 || entry.pending == 0) continue;
        ARMY_BTL_UNIT* unit = GetArmyUnit(data, entry.unit);
        // The entry stays pending until the closing command could be made, so a failed try is
        // repeated on the next frame.
        if (unit != nullptr && EndUnitAssignment(data, *unit, false, true, false)) entry.pending = 0;
    }
}

namespace {
// The troop's handle is held by the unit and by each of its soldiers, so both have to change
// together.
void MoveUnitSoldiersTo(CArmyBattleData& data, ARMY_BTL_UNIT& unit, uint32_t troop) {
    unit.group = troop;
    ForEachArmyUnitSoldier(data, unit, [troop](ARMY_BTL_SOLDIER& soldier) { soldier.group = troop; });
}
}  // namespace

void MoveUnitToMergeTroop(CArmyBattleData& data, ARMY_BTL_UNIT& unit) {
    ARMY_BTL_TROOP* from = GetArmyTroop(data, unit.group);
    ARMY_BTL_TROOP* to = from != nullptr ? GetArmyTroop(data, from->mergeTarget) : nullptr;
    // The unit joins the new troop before it leaves the old one; if the target is gone or can't
    // take it, it stays where it was.
    if (to == nullptr || !AddTroopUnit(*to, unit.handle)) return;
    // Must happen before the emptied troop is released below, or ReleaseArmyTroop would release
    // the unit as one of its members.
    RemoveTroopUnit(*from, unit.handle);
    from->mergeTarget = 0;
    MoveUnitSoldiersTo(data, unit, to->handle);
    // The troop only carried the unit on its job: emptied, it goes (not beaten).
    if (from->memberCount == 0 && from->leaderSoldier == 0) ReleaseArmyTroop(data, *from);
}

// Gives a unit leaving for a job a troop of its own, linked back through mergeTarget so that
// MoveUnitToMergeTroop can undo the split. A troop that already has a mergeTarget isn't split
// again.
bool SplitArmyUnitGroup(CArmyBattleData& data, ARMY_BTL_UNIT& unit) {
    ARMY_BTL_TROOP* from = GetArmyTroop(data, unit.group);
    if (from == nullptr || from->mergeTarget != 0) return false;
    ARMY_BTL_TROOP_SETUP setup;
    setup.secondValue = from->secondValue;
    setup.flags = (from->side & kArmySideBitPlayerGroup) != 0 ? 0x02u : 0x04u;
    setup.type = 1;
    setup.position = unit.position;
    setup.angle = unit.yaw;
    setup.aiConfigId = from->aiRecord != nullptr
                           ? from->aiRecord->id
                           : (from->bossAiRecord != nullptr ? from->bossAiRecord->id : 0u);
    // The handle is kept because creating a troop works on the same table; the old troop is looked
    // up afresh afterwards instead of trusting the earlier pointer.
    const uint32_t fromHandle = from->handle;
    ARMY_BTL_TROOP* own = GetArmyTroop(data, CreateArmyTroop(data, setup));
    from = GetArmyTroop(data, fromHandle);
    if (own == nullptr || from == nullptr) return false;
    RemoveTroopUnit(*from, unit.handle);
    AddTroopUnit(*own, unit.handle);
    // Besides marking the way back, this keeps the old troop from being removed as beaten in
    // StepArmyTroop if the unit was its last.
    own->mergeTarget = from->handle;
    own->buildOrder = unit.building != 0 ? 1 : 0;
    own->summonOrder = unit.building == 0 && unit.summoning != 0 ? 1 : 0;
    MoveUnitSoldiersTo(data, unit, own->handle);
    // Where its job is: just ahead of the old troop for a summons, else a little ahead of the unit.
    const varo::TVector3 forward(std::sin(unit.yaw), 0.0f, std::cos(unit.yaw));
    // Heading 0 points along +z. A builder at (10, 0, 20) with yaw 0 gets the point (10, 0, 23); a
    // summoner whose old troop stands at (4, 0, 8) gets (4, 0, 9). The direction is the unit's own
    // in both cases.
    const varo::TVector3 base = own->summonOrder != 0 ? from->position : unit.position;
    const float ahead = own->summonOrder != 0 ? 1.0f : 3.0f;
    const varo::TVector3 point(base.x + forward.x * ahead, base.y, base.z + forward.z * ahead);
    own->relocationPoint = own->homePoint = own->movePoint = point;
    own->relocatingForSummon = 1;
    own->relocationTimer = 2.5f;
    own->holdPosition = 1;
    return true;
}

// Marks the unit fallen without releasing it: it keeps its slot, its troop and its status record,
// and the revive countdown starts.
void PlayerArmyUnitFalls(CArmyBattleData& data, ARMY_BTL_UNIT& unit) {
    unit.dead = 1;
    unit.target = ARMY_CMD_ACTOR_REF{};
    // A fallen unit leaves the structure it built and the troops it summoned.
    EndUnitAssignment(data, unit, true, false, true);
    RemoveAllStatusEntries(data.statuses, unit.statusRecord);
    QueueArmyTroopTrigger(kArmyTriggerPlayerUnitFell, unit.missionId);
    unit.reviveTimer = GetArmyBattleGlobalParam().unitReviveTime;
}

// Removes a troop with everything still attached to it and frees its slot. Nothing is counted as
// beaten or rewarded here; StepArmyTroop does that beforehand. The caller's reference stays valid
// but names an empty record afterwards.
void ReleaseArmyTroop(CArmyBattleData& data, ARMY_BTL_GROUP& troop) {
    assert(data.ai.jobsRunning == 0 && "the army tables change only while no AI job runs");
    // Whoever still stands in the troop leaves with it (a script's release, a build given up):
    // nothing would step or release a unit or leader of a freed slot again. A troop beaten in the
    // fight has lost them already.
    for (uint32_t& member : troop.members) {
        if (ARMY_BTL_UNIT* unit = GetArmyUnit(data, member)) {
            // The soldiers go before the unit, because its reset would lose the handles that lead
            // to them.
            ReleaseArmyUnitSoldiers(data, *unit);
            // A player unit slot naming this unit is emptied as well, so that it doesn't keep the
            // handle of a released unit.
            for (uint32_t& playerUnit : data.m_playerUnit)
                if (playerUnit == unit->handle) playerUnit = 0;
            ReleaseArmyUnit(data, *unit, troop.keepUnits != 0);
        }
        member = 0;
    }
    if (ARMY_BTL_SOLDIER* leader = GetArmySoldier(data, troop.leaderSoldier)) ReleaseArmySoldierAndFigure(data, *leader);
    // Its link to the base that sent it goes.
    if (troop.linkEntry != 0 && troop.linkEntry <= kArmyGroupSlots) {
        // linkEntry is the index plus one, with 0 for no link: 3 means baseLinks[2]. The link is
        // cleared only if it still names this troop, since ReleaseArmyBaseLinks may have emptied
        // it already.
        CArmyBattleData::ArmyBaseLink& link = data.baseLinks[troop.linkEntry - 1];
        if (link.troop == troop.handle) link = CArmyBattleData::ArmyBaseLink{};
    }
    // Its countdowns end with it, without their end calls.
    if (troop.timed != 0 && troop.missionId != 0 && data.m_timers.IsCreated()) data.m_timers.EndById(troop.missionId, false);
    // However it goes (beaten, a script's release), the generation that sent it counts it off:
    // a used-up entry then ends, a spawner's may send the next.
    OnArmyGroupLost(data, troop.generateKey, false);
    RemoveArmyColShapes(data, troop.sensorShape);
    ReleaseArmyRoute(data.ai, troop.routeHandle);
    // Everything above reads its ids and handles from the record, so the wipe has to follow it.
    troop = ARMY_BTL_GROUP{};
    // The mark is one past the last used slot. With slots 0, 1 and 5 in use, releasing 5 lowers it
    // from 6 to 2, while releasing 1 leaves it at 6.
    uint32_t highest = 0;
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
        if (data.groups[slot].handle != 0) highest = slot + 1;
    }
    data.groupHighWater = highest;
}

// Ties a troop to a base so that ReleaseArmyBaseLinks can remove it with the base. It fails for
// base id 0, an empty troop, one already linked, or when no link is free.
bool LinkArmyTroopToBase(CArmyBattleData& data, ARMY_BTL_GROUP& troop, uint32_t baseId) {
    if (baseId == 0 || troop.handle == 0 || troop.linkEntry != 0) return false;
    for (uint32_t i = 0; i < kArmyGroupSlots; ++i) {
        CArmyBattleData::ArmyBaseLink& link = data.baseLinks[i];
        // A link whose troop has gone (a build given up) is free again.
        if (link.baseId != 0 && GetArmyTroop(data, link.troop) != nullptr) continue;
        link = CArmyBattleData::ArmyBaseLink{baseId, troop.handle};
        troop.linkEntry = static_cast<uint8_t>(i + 1);
        return true;
    }
    return false;
}

void ReleaseArmyBaseLinks(CArmyBattleData& data, uint32_t baseId) {
    assert(data.ai.jobsRunning == 0 && "the army tables change only while no AI job runs");
    if (baseId == 0) return;
    for (CArmyBattleData::ArmyBaseLink& link : data.baseLinks) {
        if (link.baseId != baseId) continue;
        // Copied out before the link is emptied, since the troop can be found only through this
        // handle.
        const uint32_t handle = link.troop;
        link = CArmyBattleData::ArmyBaseLink{};
        if (ARMY_BTL_GROUP* troop = GetArmyTroop(data, handle)) ReleaseArmyTroop(data, *troop);
    }
}

// Empties the tables in one go, without ReleaseArmyTroop: no generation counts a troop off and no
// mission timer is ended here. The work buffer stays allocated.
void ClearArmyUnitArea(CArmyBattleData& data) {
    for (ARMY_BTL_UNIT& unit : data.unitTable.units) {
        RemoveArmyUnitBodyCol(data, unit);
        RemoveArmyColShapes(data, unit.areaShape);  // a player unit's command area goes with it
        if (unit.handle != 0) RemoveArmyUnitMapActor(unit);
        ResetArmyUnit(unit);
    }
    for (ARMY_BTL_SOLDIER& soldier : data.unitTable.soldiers) ReleaseArmySoldier(data, soldier);
    for (ARMY_BTL_GROUP& troop : data.groups) {
        RemoveArmyColShapes(data, troop.sensorShape);
        troop = ARMY_BTL_GROUP{};
    }
    // For units already released, the kept entry is what still leads to the status record, so the
    // record is cleared before the entry is.
    for (ARMY_BTL_KEPT_UNIT& kept : data.unitTable.kept) {
        if (ARMY_BTL_UNIT_STATUS* record = GetUnitStatus(data.statuses, kept.statusRecord))
            ClearUnitStatus(data.statuses, *record);
        kept = ARMY_BTL_KEPT_UNIT{};
    }
    for (ARMY_BTL_PENDING_UNIT& pending : data.unitTable.pendingUnits) pending = ARMY_BTL_PENDING_UNIT{};
    for (ARMY_BTL_SPARE_UNIT_ENTRY& entry : data.unitTable.spare) entry = ARMY_BTL_SPARE_UNIT_ENTRY{};
    data.groupHighWater = 0;
    // UpdateArmyTroops returns at once while this is 0.
    data.unitTable.running = 0;
}

namespace {
// The work buffer must be freed with the same value it was allocated with, so both calls use this
// constant.
constexpr uint8_t kArmyUnitAreaMemory = 36;

// Clears bit 0 of the figure's frameFlag and leaves the other bits: 5 becomes 4. A missing soldier
// or figure is passed over.
void ClearArmyCharaMark(CArmyBattleData& data, uint32_t soldierHandle) {
    const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, soldierHandle);
    if (ARMY_BTL_CHARA* chara = soldier != nullptr ? FindArmyChara(data, soldier->chara) : nullptr)
        chara->frameFlag = static_cast<uint8_t>(chara->frameFlag & ~1u);
}
}  // namespace

// Overwrites the tables without releasing shapes, map markers or status records, so it must not
// run over live units; ClearArmyUnitArea is the one that releases. workBuffer must already be null
// or a valid allocation, because it is freed first.
void ConstructArmyUnitArea(CArmyBattleData& data) {
    DestroyArmyUnitArea(data);
    for (ARMY_BTL_UNIT& unit : data.unitTable.units) unit = ARMY_BTL_UNIT{};
    for (ARMY_BTL_SOLDIER& soldier : data.unitTable.soldiers) soldier = ARMY_BTL_SOLDIER{};
    // The soldiers were overwritten directly, so the table has to be told that their links no
    // longer hold.
    MarkArmySoldierLinksChanged(data.unitTable);
    for (ARMY_BTL_GROUP& troop : data.groups) troop = ARMY_BTL_GROUP{};
    for (ARMY_BTL_KEPT_UNIT& kept : data.unitTable.kept) kept = ARMY_BTL_KEPT_UNIT{};
    for (ARMY_BTL_PENDING_UNIT& pending : data.unitTable.pendingUnits) pending = ARMY_BTL_PENDING_UNIT{};
    for (ARMY_BTL_SPARE_UNIT_ENTRY& entry : data.unitTable.spare) entry = ARMY_BTL_SPARE_UNIT_ENTRY{};
}

// Gives the area a fresh zeroed work buffer and stops the update; the unit, soldier and troop
// tables keep their contents.
void ResetArmyUnitArea(CArmyBattleData& data) {
    data.groupHighWater = 0;
    data.unitTable.running = 0;
    DestroyArmyUnitArea(data);
    data.unitTable.workBuffer = varo::AllocateFromAllocator(kArmyUnitWorkBufferSize, kArmyUnitAreaMemory, {16, 0});
    // A failed allocation leaves the buffer null, so code using it has to test for that.
    if (data.unitTable.workBuffer != nullptr) std::memset(data.unitTable.workBuffer, 0, kArmyUnitWorkBufferSize);
}

void DestroyArmyUnitArea(CArmyBattleData& data) {
    if (data.unitTable.workBuffer != nullptr) varo::FreeToAllocator(data.unitTable.workBuffer, kArmyUnitAreaMemory);
    // Makes a second call harmless and lets ResetArmyUnitArea and ConstructArmyUnitArea call this
    // without checking first.
    data.unitTable.workBuffer = nullptr;
}

void ClearArmyCharaMarks(CArmyBattleData& data) {
    for (ARMY_BTL_UNIT& unit : data.unitTable.units)
        if (unit.handle != 0) unit.frameWord = 0;
    for (uint32_t i = 0; i < data.groupHighWater && i < kArmyGroupSlots; ++i) {
        const ARMY_BTL_GROUP& troop = data.groups[i];
        if (troop.handle == 0) continue;
        // The leader of a kind 2 troop is in no unit's soldier list, so the member loop below
        // wouldn't reach him.
        if (troop.kind == 2) ClearArmyCharaMark(data, troop.leaderSoldier);
        for (const uint32_t member : troop.members) {
            const ARMY_BTL_UNIT* unit = GetArmyUnit(data, member);
            if (unit == nullptr || unit->dead != 0) continue;
            for (const uint32_t soldier : unit->soldiers) ClearArmyCharaMark(data, soldier);
        }
    }
}

}  // namespace vesk
