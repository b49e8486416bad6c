// The army soldier step (see army_soldier_ai.h).
#include "game/army/ai/army_soldier_ai.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/math.h"
#include "engine/object/object.h"
#include "engine/physics/ray_query.h"
#include "game/army/army_actor_services.h"
#include "game/army/ai/army_ai_choice.h"
#include "game/army/ai/army_ai_jobs.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_chara_move.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/army_global_param.h"
#include "game/army/ai/army_group_ai.h"
#include "game/army/army_groups.h"
#include "game/army/army_sensors.h"
#include "game/army/army_statuses.h"
#include "game/army/units/army_units.h"
#include "game/chara/action/easy_action_player.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

namespace army_soldier_ai_detail {

constexpr float kArmySoldierTwoPi = 6.2831853f;
// The giant's character: it holds its ground instead of walking its formation.
constexpr uint32_t kArmySoldierGiantId = varo::ConstCrc32("cb00000");
// The status whose value cuts an archer unit's recast, in percent.
constexpr uint32_t kArmyArcherRecastStatus = 211901146u;
// What a soldier's placement snaps down onto.
constexpr uint32_t kArmySoldierGroundFilter[4] = {257u, 0u, 0u, 0u};

// Soldiers per rank (ranks 0-4) by the followers of a unit (its soldiers less the leader):
// table A for formations 1 and 2, table B for the others.
constexpr uint8_t kArmyRowsA[10][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 1, 0, 0}, {1, 0, 2, 0, 0},
                                       {2, 0, 2, 0, 0}, {2, 0, 3, 0, 0}, {2, 2, 2, 0, 0}, {2, 2, 3, 0, 0},
                                       {3, 2, 3, 0, 0}, {3, 2, 4, 0, 0}};
constexpr uint8_t kArmyRowsB[10][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 1, 0, 0}, {2, 0, 1, 0, 0},
                                       {2, 0, 2, 0, 0}, {3, 0, 2, 0, 0}, {2, 2, 2, 0, 0}, {3, 2, 2, 0, 0},
                                       {3, 2, 3, 0, 0}, {4, 2, 3, 0, 0}};

// A unit-local offset (x to the side, z forward) turned by the heading `yaw` and put at `at`.
varo::TVector3 ArmySoldierWorldPoint(const varo::TVector3& at, float yaw, const varo::TVector3& offset) {
    const float s = std::sin(yaw), c = std::cos(yaw);
    return varo::TVector3(at.x + offset.x * c + offset.z * s, at.y + offset.y, at.z - offset.x * s + offset.z * c);
}

float ArmySoldierSquaredDistance(const varo::TVector3& a, const varo::TVector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

bool IsArmySoldierRangedType(uint8_t type) { return type >= kArmyUnitArcher && type <= kArmyUnitWand; }

// A status of the unit holds its soldiers: they neither move freely nor choose or start commands.
bool IsArmyUnitStatusHold(CArmyBattleData& data, const ARMY_BTL_UNIT& unit) {
    return GetUnitStatusFlagB(data.statuses, unit.statusRecord);
}

// The battle line: the free slot nearest to where the soldier stands, chosen again only when the
// unit warped or its soldiers changed; its place stays in `slotOffset`.
void TakeArmyBattleLineSlot(ARMY_BTL_SOLDIER& soldier, ARMY_BTL_UNIT& unit, const varo::TVector3& at,
                            uint32_t liveSoldiers) {
    const bool choose = unit.warpedFromGroup != 0 || liveSoldiers != unit.livePass || soldier.inSlot == 0 ||
                        soldier.lineSlot >= kArmyUnitSoldiers || unit.slotTaken[soldier.lineSlot] != 0;
    if (!choose) {
        unit.slotTaken[soldier.lineSlot] = 1;
        return;
    }
    float best = -1.0f;
    uint32_t bestSlot = kArmyUnitSoldiers;
    varo::TVector3 bestOffset;
    for (uint32_t slot = 0; slot < kArmyUnitSoldiers; ++slot) {
        varo::TVector3 offset;
        if (unit.slotTaken[slot] != 0 || !ArmyBattleLineSlot(unit.soldierSteps, slot, &offset)) continue;
        const float d = ArmySoldierSquaredDistance(ArmySoldierWorldPoint(unit.movePoint, unit.moveYaw, offset), at);
        if (best >= 0.0f && d >= best) continue;
        best = d;
        bestSlot = slot;
        bestOffset = offset;
    }
    if (bestSlot == kArmyUnitSoldiers) {
        soldier.inSlot = 0;
        return;
    }
    unit.slotTaken[bestSlot] = 1;
    soldier.lineSlot = static_cast<uint8_t>(bestSlot);
    soldier.slotOffset = bestOffset;
    soldier.inSlot = 1;
}

// Where a follower stands on its unit's ring: one ring of the followers at the unit's size
// (plus its spread), the first at bearing 0 (or half a step off it) in world orientation.
varo::TVector3 ArmyRingPoint(const ARMY_BTL_SOLDIER& soldier, const ARMY_BTL_UNIT& unit, uint32_t followerIndex) {
    const uint32_t n = unit.soldierSteps > 1 ? unit.soldierSteps - 1u : 1u;
    const uint32_t place = followerIndex > 0 ? followerIndex - 1 : 0;
    const float radius = unit.building != 0 || unit.summoning != 0 ? 1.0f : GetArmyBattleGlobalParam().ARMY_BTL_UNIT_SIZE;
    const float step = n == 2 ? kArmySoldierTwoPi / 4.0f : kArmySoldierTwoPi / static_cast<float>(n);
    const float start = n % 2 == 1 && n != 3 ? 0.0f : -step / 2.0f;
    const float angle =
        varo::WrapAnglePi(varo::WrapAnglePi(start + step * static_cast<float>(place)) + soldier.spreadAngle);
    const float r = radius + soldier.spreadDistance;
    return varo::TVector3(unit.movePoint.x + r * std::sin(angle), unit.movePoint.y, unit.movePoint.z + r * std::cos(angle));
}

// The commands of the pass: the unit's command (ordinary groups), the end of a running one and its
// cool-down, and a new one when the soldier touches what its unit fights. Answers whether the
// soldier only turns this pass (a command is due but it does not yet face its way) and whether a
// running command holds it.
struct ArmySoldierCmdPass {
    bool quickTurn = false;
    bool held = false;
    bool toTargetPoint = false;  // a command that prepares with its route check walks it there
};

ArmySoldierCmdPass StepArmySoldierCmds(CArmyBattleData& data, const ARMY_SOLDIER_PASS& pass, ARMY_BTL_SOLDIER& soldier,
                                       const ARMY_BTL_GROUP& group, const ARMY_BTL_UNIT& unit,
                                       const ARMY_BTL_CHARA& chara, float facing, const varo::TVector3& move) {
    ArmySoldierCmdPass out;
    const bool special = (group.side & kArmyGroupSpecial) != 0;
    ArmySoldierChoice& choice = soldier.choice;
    const ARMY_BTL_UNIT_CMD_SLOT& primary = unit.cmdSlots[0];
    const ARMY_BTL_UNIT_CMD_SLOT& normal = unit.cmdSlots[1];
    if (!special) {
        const ARMY_BTL_UNIT_CMD_SLOT& use = unit.passRequests[0] != 0 && primary.cmdId != 0 ? primary : normal;
        choice.cmdId = use.cmdId;
        choice.cmdDef = use.record;
        soldier.secondaryCmdId = unit.cmdSlots[2].cmdId;
        soldier.secondaryCmdDef = unit.cmdSlots[2].record;
    }

    const bool running = soldier.runningCmd != 0 && IsArmyCmdRunning(data.cmdPool, soldier.runningCmd);
    if (soldier.runningCmd != 0 && !running) {
        // Its recast, the primary one on cool-down B and any other on A within 20 % either way.
        const ArmyCmdRecord* def = choice.cmdDef;
        float recast = def != nullptr && ArmyCmdRecastTime(*def) > 0.0f ? ArmyCmdRecastTime(*def) : 2.0f;
        // An archer unit's recast reduction (a status, in percent) shortens its own two commands.
        const bool ownCommand = choice.cmdId != 0 && (choice.cmdId == primary.cmdId || choice.cmdId == normal.cmdId);
        if (unit.type == kArmyUnitArcher && ownCommand) {
            const float v = GetArmyUnitStatusValue(data.statuses, unit.statusRecord, kArmyArcherRecastStatus);
            if (v != 0.0f) recast = recast * (100.0f - std::min(v, 100.0f)) * 0.01f;
        }
        if (!special && primary.cmdId != 0 && choice.cmdId == primary.cmdId) {
            soldier.cooldownB = recast;
        } else {
            const float r = pass.scratch != nullptr ? pass.scratch->random.RandFloat() : 0.5f;
            soldier.cooldownA = recast * (1.0f - (r * 0.4f - 0.2f));
        }
        soldier.runningCmd = 0;
        if (special) {
            soldier.prevCmdId = choice.cmdId;
            choice.cmdId = 0;
            choice.cmdKind3 = 0;
        }
    }
    if (special && soldier.runningCmd == 0 && choice.cmdId != 0) {
        choice.cmdTimeout -= pass.dt;
        if (choice.cmdTimeout <= 0.0f) {
            soldier.prevCmdId = choice.cmdId;
            choice.cmdId = 0;
            choice.cmdKind3 = 0;
        }
    }
    // A running command holds the soldier, but a melee soldier's blow that waits for its end
    // lets it step along.
    if (running) {
        const ARMY_BTL_CMD* cmd = nullptr;
        for (const ARMY_BTL_CMD& c : data.cmdPool.cmds) {
            if (c.handle == soldier.runningCmd) cmd = &c;
        }
        out.toTargetPoint = cmd != nullptr && cmd->state == kArmyCmdPrepare && cmd->def != nullptr &&
                            ArmyCmdDef::RouteCheck(*cmd->def) && chara.dataFlag2 != 0;
        out.held = !out.toTargetPoint &&
                   !(cmd != nullptr && cmd->state == kArmyCmdWaitEnd && !special && !IsArmySoldierRangedType(unit.type));
        // In its action's cancel window a command with a follow-up for its end is cut short: the
        // end comes at once and brings the follow-up with it.
        if (cmd != nullptr && chara.cancelWindow != 0 && cmd->def != nullptr && ArmyCmdHasEndFollowUp(*cmd->def) &&
            pass.scratch != nullptr && pass.scratch->cmdRequestCount < kArmyAiCmdRequestCapacity) {
            ArmyAiCmdRequest cancel;
            cancel.soldier = soldier.handle;
            cancel.cmdId = soldier.runningCmd;
            cancel.cancel = 1;
            pass.scratch->cmdRequests[pass.scratch->cmdRequestCount++] = cancel;
        }
    }

    // Only the fight itself (the battle running, in its main state) lets a soldier choose or start.
    const bool canAct = data.m_battleRunning != 0 && data.currentState == kArmyStateMain && soldier.warpRequest[0] == 0 &&
                        !IsArmyUnitStatusHold(data, unit);
    if (canAct && pass.scratch != nullptr && pass.snapshot != nullptr) {
        const ArmyAiChoiceScratch choiceScratch{pass.scratch->choiceBuffer, pass.scratch->choiceCapacity,
                                                &pass.scratch->random, pass.snapshot};
        ChooseArmySoldierAction(data, choiceScratch, pass.dt, soldier, group);
    }

    ArmyAiJobScratch* scratch = pass.scratch;
    const bool queueFree = scratch != nullptr && scratch->cmdRequestCount < kArmyAiCmdRequestCapacity;
    if (special) {
        if (choice.cmdStartRequested != 0 && soldier.runningCmd == 0 && queueFree)
            scratch->cmdRequests[scratch->cmdRequestCount++] = ArmyAiCmdRequest{soldier.handle, choice.cmdId};
    } else if (canAct && queueFree && soldier.runningCmd == 0 && unit.unitCommand == 0 &&
               (unit.engaged != 0 || choice.cmdStartRequested != 0 || soldier.hasTarget != 0) &&
               choice.cmdId != 0 && unit.building == 0 && unit.summoning == 0 && soldier.advance[0] == 0 &&
               group.relocating == 0 && group.relocatingForSummon == 0 &&
               !(chara.actionInstance != 0 && IsArmyCharaActionPlaying(data, chara.handle, chara.actionInstance))) {
        bool ready = soldier.cooldownA <= 0.0f && soldier.cooldownB <= 0.0f && soldier.contact != 0;
        if (ready && IsArmySoldierRangedType(unit.type)) {
            const float stop = std::max(0.2f, GetArmyBattleGlobalParam().ARMY_CHARA_STOP_THRESHOLD);
            ready = move.x * move.x + move.z * move.z <= stop;
        }
        if (ready && std::fabs(varo::WrapAnglePi(facing - GetArmyCharaYaw(chara))) > 0.1f) {
            out.quickTurn = true;
        } else if (ready) {
            scratch->cmdRequests[scratch->cmdRequestCount++] = ArmyAiCmdRequest{soldier.handle, choice.cmdId};
        }
    }

    // The secondary command, at the soldier its contact named.
    if (soldier.secondaryTrigger != 0 && soldier.secondaryCooldown <= 0.0f && soldier.secondaryCmdId != 0 &&
        scratch != nullptr && scratch->cmdRequestCount < kArmyAiCmdRequestCapacity) {
        const ArmyCmdRecord* def = soldier.secondaryCmdDef;
        soldier.secondaryCooldown = def != nullptr ? ArmyCmdRecastTime(*def) : 1.0f;
        scratch->cmdRequests[scratch->cmdRequestCount++] = ArmyAiCmdRequest{soldier.handle, soldier.secondaryCmdId, 1};
    }

    const float factor = group.tensionUp != 0 ? GetArmyBattleGlobalParam().tensionUpAtkIntarvalFactor : 1.0f;
    soldier.cooldownA = std::max(soldier.cooldownA - pass.dt * factor, 0.0f);
    soldier.cooldownB = std::max(soldier.cooldownB - pass.dt * factor, 0.0f);
    soldier.secondaryCooldown = std::max(soldier.secondaryCooldown - pass.dt * factor, 0.0f);
    return out;
}


float ArmySoldierSquaredXz(const varo::TVector3& a, const varo::TVector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Stuck recovery: a soldier that runs but has not moved while far from its unit's point, a
// follower far from its unit leader, or a unit leader far from its group's leader counts up its
// stuck time; once it reaches the limit the soldier is warped (the answer is where to). A unit
// running a command is never stuck. Only in the fight, and not for a soldier advanced or warped
// now or on the last pass, nor for the soldiers of a led group on a route.
bool CheckArmySoldierStuck(CArmyBattleData& data, const ARMY_SOLDIER_PASS& pass, ARMY_BTL_SOLDIER& soldier,
                           const ARMY_BTL_GROUP& group, ARMY_BTL_UNIT& unit, const ARMY_BTL_CHARA& chara,
                           const varo::TVector3& at, varo::TVector3* warpTo) {
    const bool onRoute = group.followingRoute != 0;
    if (soldier.advance[0] != 0 || soldier.warpRequest[0] != 0 || (!onRoute && soldier.freeLastPass == 0) ||
        soldier.advancedLastPass != 0 || (onRoute && group.kind == 2) || data.currentState != kArmyStateMain)
        return false;
    if (unit.unitCommand != 0) {
        soldier.stuckTimer = 0.0f;
        return false;
    }
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    const float limitLen = onRoute ? tuning.routeSoldier_moveHungUnitTargetLen : tuning.moveHungUnitTargetLen;
    const bool runs = chara.move.lastState == kArmyLocoRun && chara.speed > tuning.RUN_ACT_SPEED && chara.moving != 0;
    bool stuck = ArmySoldierSquaredXz(at, soldier.prevPosition) < tuning.moveHungPrevLenPow * tuning.moveHungPrevLenPow &&
                 ArmySoldierSquaredXz(at, unit.movePoint) > limitLen * limitLen &&
                 unit.target.kind == kArmyActorNone && runs;
    const ARMY_BTL_SOLDIER* unitLeader = GetArmySoldier(data, unit.soldiers[0]);
    const ARMY_BTL_CHARA* unitLeaderChara = unitLeader != nullptr ? FindArmyChara(data, unitLeader->chara) : nullptr;
    if (soldier.leader == 0 && unitLeaderChara != nullptr) {
        const float len = onRoute ? tuning.routeSoldier_moveHungUnitLeaderLen : tuning.moveHungUnitLeaderLen;
        if (ArmySoldierSquaredDistance(at, GetArmyCharaPos(*unitLeaderChara)) > len * len) stuck = true;
    } else if (soldier.leader != 0) {
        const ARMY_BTL_SOLDIER* groupLeader = GetArmySoldier(data, group.leaderSoldier);
        const ARMY_BTL_CHARA* groupLeaderChara =
            groupLeader != nullptr && groupLeader != &soldier ? FindArmyChara(data, groupLeader->chara) : nullptr;
        const float len = tuning.moveHungGroupLeaderLen;
        if (groupLeaderChara != nullptr && ArmySoldierSquaredDistance(at, GetArmyCharaPos(*groupLeaderChara)) > len * len)
            stuck = true;
    }
    soldier.stuckTimer = stuck ? soldier.stuckTimer + pass.dt : 0.0f;
    if (soldier.stuckTimer < (onRoute ? tuning.routeSoldier_warpCheckTime : 3.5f)) return false;

    if (soldier.leader != 0) {
        // A leader of a group on its route goes back to the route's last point, facing on along
        // it; a leader of a lone unit goes home; any other to its unit's point. Its unit follows.
        varo::TVector3 routePoint;
        if (onRoute && data.routes.GetEaRouteCurrentPoint(group.routeId, &routePoint)) {
            unit.movePoint = routePoint;
            const float dx = group.movePoint.x - routePoint.x, dz = group.movePoint.z - routePoint.z;
            if (dx != 0.0f || dz != 0.0f) unit.moveYaw = std::atan2(dx, dz);
        } else if (group.kind != 2 && !onRoute) {
            unit.movePoint = group.homePoint;
            unit.moveYaw = group.homeYaw;
        }
        *warpTo = unit.movePoint;
        MarkArmyUnitSoldiersWarp(data, unit);
    } else {
        *warpTo = unitLeaderChara != nullptr ? GetArmyCharaPos(*unitLeaderChara) : unit.movePoint;
    }
    soldier.warpRequest[0] = soldier.warpRequest[1] = 1;
    soldier.stuckTimer = 0.0f;
    ClearArmySoldierTarget(soldier);
    if (soldier.routeHandle != 0 && data.ai.routeQueue != nullptr) soldier.passFlags |= 0x01;
    return true;
}


// An advance that follows puts the soldier 5 to 7 ahead of its place, within 5 degrees either side
// of its unit's facing, turned back toward the unit; a wall between the unit's point and there
// stops it just short of the wall.
void PlaceArmySoldierAdvance(const ARMY_SOLDIER_PASS& pass, const ARMY_BTL_UNIT& unit, varo::TVector3* point,
                             float* facing) {
    const float r = pass.scratch != nullptr ? pass.scratch->random.RandFloat() : 0.5f;
    const float r2 = pass.scratch != nullptr ? pass.scratch->random.RandFloat() : 0.5f;
    const float angle = varo::WrapAnglePi(unit.yaw + (r - 0.5f) * 0.17453292f);
    const float reach = r2 * 2.0f + 5.0f;
    point->x += reach * std::sin(angle);
    point->z += reach * std::cos(angle);
    *facing = angle + 3.14159265f;
    const float dx = point->x - unit.movePoint.x, dz = point->z - unit.movePoint.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (!(length > 0.0f)) return;
    static constexpr uint32_t kArmySoldierAdvanceRayFilter[4] = {kArmyGroupSensorRayGroup, 0, 0, 0};
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQuery(query, varo::TVector4(unit.movePoint.x, unit.movePoint.y + 3.0f, unit.movePoint.z, 1.0f),
                           varo::TVector4(dx / length, 0.0f, dz / length, 0.0f), length, kArmySoldierAdvanceRayFilter,
                           varo::kRayOutPosition | varo::kRayOutNormal, 0.0f);
    varo::RAY_HIT_RESULT hit;
    varo::ClearHitResult(hit);
    if (varo::RaycastQuery(query, &hit, 1) == 0) return;
    point->x = hit.position.x + 0.3f * hit.normal.x;
    point->z = hit.position.z + 0.3f * hit.normal.z;
}


// A soldier of the player's unit whose way leads through the player (its move points at the
// player, more than 100 degrees off the bearing from the player to it) steers round: its move
// keeps its length (at least 0.3) but bends away by a third of that bearing; once it has, it keeps
// steering while within reach for half a second. True when it steered.
bool AvoidArmyPlayer(CArmyBattleData& data, const ARMY_SOLDIER_PASS& pass, ARMY_BTL_SOLDIER& soldier,
                     const ARMY_BTL_CHARA& chara, const varo::TVector3& at, varo::TVector3* move) {
    soldier.avoidTimer = std::max(soldier.avoidTimer - pass.dt, 0.0f);
    const ARMY_BTL_SOLDIER* player = GetArmySoldier(data, data.groups[0].leaderSoldier);
    const ARMY_BTL_CHARA* playerChara = player != nullptr ? FindArmyChara(data, player->chara) : nullptr;
    if (playerChara == nullptr || playerChara == &chara) return false;
    const varo::TVector3 p = GetArmyCharaPos(*playerChara);
    const varo::TVector3 d(at.x - p.x, at.y - p.y, at.z - p.z);
    const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    if (d2 >= 0.5f && soldier.avoidTimer <= 0.0f) return false;
    if (move->x * d.x + move->y * d.y + move->z * d.z >= 0.0f) return false;
    const float turn = std::fabs(varo::WrapAnglePi(std::atan2(d.x, d.z) - std::atan2(move->x, move->z)));
    if (turn < 1.7453293f) return false;
    const float length = std::sqrt(move->x * move->x + move->y * move->y + move->z * move->z);
    const float dl = std::sqrt(d2);
    if (!(length > 0.0f) || !(dl > 0.0f)) return false;
    const float scale = std::max(length, 0.3f);
    *move = varo::TVector3(scale * (move->x / length + d.x / dl / 3.0f), scale * (move->y / length + d.y / dl / 3.0f),
                           scale * (move->z / length + d.z / dl / 3.0f));
    if (soldier.avoidTimer <= 0.0f) soldier.avoidTimer = 0.5f;
    return true;
}

// The giant's figure set on `home`, its yaw kept within the tuned limits (degrees).
void HoldArmyGiantSoldier(const ARMY_BTL_CHARA& chara, const varo::TVector3& home) {
    CMapObjectManager* objects = GetMapObjectManager();
    MapObject* object = objects != nullptr ? objects->FindMapObjectByHandle(chara.objHandle) : nullptr;
    if (object == nullptr) return;
    const auto& tuning = GetArmyBattleGlobalParam();
    constexpr float kDegToRad = 3.14159265f / 180.0f;
    object->position = home;
    object->rotation.y =
        std::clamp(object->rotation.y, tuning.golaUnderLimitRot * kDegToRad, tuning.golaUpperLimitRot * kDegToRad);
    varo::CObject* model = FindMapObjectCharaObject(*object);
    if (model == nullptr) return;
    const varo::TVector3 at = model->GetLocalPos();
    if (at.x != home.x || at.y != home.y || at.z != home.z) model->SetLocalPos(home);
}

// The unit command's action on a follower's figure: its execute action for the command's time
// (as the action set has it when that is not above 0), cutting into what the figure plays.
void PlayArmyUnitCmdAction(CArmyBattleData& data, const ARMY_BTL_CHARA& chara, const ArmyCmdRecord& def) {
    EA_ACT_PLAYER* player = data.charaActions.FindPlayer(chara.actionPlayer);
    const uint32_t action = ArmyCmdDef::ExecAction(def);
    if (player == nullptr || action == 0) return;
    EaActRequest request;
    request.setName = action;
    const float time = ArmyCmdDef::ExecTime(def);
    request.loopTime = time > 0.0f ? time : -1.0f;
    request.interrupt = 1;
    GetEaActParams(player, request);
}

// Sets a soldier of one of the player's units down: its unit leader on the player's figure, any
// other on its unit leader's figure. Nothing without the figure to stand on.
void SnapArmyPartySoldier(CArmyBattleData& data, ARMY_BTL_SOLDIER& soldier, const ARMY_BTL_UNIT& unit,
                          const ARMY_BTL_CHARA& chara) {
    CMapObjectManager* objects = GetMapObjectManager();
    MapObject* object = objects != nullptr ? objects->FindMapObjectByHandle(chara.objHandle) : nullptr;
    if (object == nullptr) return;
    const MapObject* anchor = nullptr;
    if (soldier.leader != 0) {
        anchor = objects->FindMapObjectByHandle(GetArmyPlayerChara(data));
    } else {
        const ARMY_BTL_SOLDIER* leader = GetArmySoldier(data, unit.soldiers[0]);
        const ARMY_BTL_CHARA* leaderChara = leader != nullptr ? FindArmyChara(data, leader->chara) : nullptr;
        anchor = leaderChara != nullptr ? objects->FindMapObjectByHandle(leaderChara->objHandle) : nullptr;
    }
    if (anchor == nullptr || anchor == object) return;
    object->position = anchor->position;
    if (data.ai.routeQueue != nullptr && soldier.routeHandle != 0) soldier.passFlags |= 0x01;
}

}  // namespace army_soldier_ai_detail

using namespace army_soldier_ai_detail;

void ClearArmySoldierTarget(ARMY_BTL_SOLDIER& soldier) {
    soldier.target = ARMY_CMD_ACTOR_REF{};
    soldier.targetTimer = 0.0f;
    soldier.hasTarget = 0;
}

void ResetArmySoldierAiState(ArmyAiJobBlock& block, ARMY_BTL_SOLDIER& soldier) {
    if (soldier.routeHandle != 0) ReleaseArmyRoute(block, soldier.routeHandle);
    soldier.routeHandle = 0;
    soldier.passFlags = 0;
    soldier.choice = ArmySoldierChoice{};
    soldier.runningCmd = 0;
    soldier.inSlot = 0;
    soldier.contact = 0;
    soldier.cmdContact = 0;
    soldier.secondaryTrigger = 0;
    soldier.fixedSpeedMove = 0;
    soldier.warpRequest[0] = soldier.warpRequest[1] = 0;
    soldier.speedUpEffect = 0;
    soldier.speedUpEffectCooldown = 0.0f;
    soldier.advance[0] = soldier.advance[1] = 0;
    soldier.independent = 0;
    soldier.cooldownA = soldier.cooldownB = 0.0f;
    soldier.spreadDistance = soldier.spreadAngle = 0.0f;
    soldier.slotOffset = varo::TVector3();
    soldier.lineSlot = 0;
    soldier.startDelay = 0.0f;
    soldier.wasMoving = 0;
    soldier.prevPosition = varo::TVector3();
    soldier.stuckTimer = soldier.advanceTimer = soldier.avoidTimer = 0.0f;
    soldier.cmdTargetPoint = varo::TVector3();
    soldier.secondaryCmdId = 0;
    soldier.secondaryCmdDef = nullptr;
    soldier.secondaryTarget = 0;
    soldier.secondaryCooldown = 0.0f;
    soldier.prevCmdId = 0;
    soldier.inUnitCommand = 0;
    soldier.snapRequest = 0;
    soldier.freeLastPass = soldier.advancedLastPass = 0;
    ClearArmySoldierTarget(soldier);
}

bool ArmyBattleLineSlot(uint32_t soldierCount, uint32_t slot, varo::TVector3* offset) {
    const uint32_t n = soldierCount > 0 ? soldierCount - 1 : 0;
    const uint32_t first = std::min(n, 5u);
    if (slot >= n || slot >= kArmyUnitSoldiers) return false;
    const uint32_t rank = slot < first ? 0u : 1u;
    const uint32_t inRank = rank == 0 ? first : n - first;
    const uint32_t j = rank == 0 ? slot : slot - first;
    float side = static_cast<float>((j + 1) >> 1) * 0.8f;
    if ((j & 1u) != 0) side = -side;
    if (inRank % 2 == 0) side += 0.4f;
    *offset = varo::TVector3(side, 0.0f, static_cast<float>(rank + 1));
    return true;
}

varo::TVector3 ArmyRankSlotOffset(uint32_t formation, uint32_t soldierCount, uint32_t followerIndex) {
    const uint32_t n = soldierCount > 0 ? std::min(soldierCount, 10u) - 1 : 0;
    const uint8_t* row = formation == 1 || formation == 2 ? kArmyRowsA[n] : kArmyRowsB[n];
    constexpr uint32_t leaderRank = 1;
    uint32_t cumulative = 0;
    for (uint32_t i = 0; i < 5; ++i) {
        const uint32_t size = row[i];
        if (size == 0 || cumulative + size < followerIndex) {
            cumulative += size;
            continue;
        }
        const uint32_t r = followerIndex - cumulative;
        float side;
        if (size % 2 == 1) {
            side = r == 1 ? 0.0f : static_cast<float>(r >> 1) * 0.75f;
        } else if (i == leaderRank) {
            side = static_cast<float>((r + 1) >> 1) * 0.75f;
        } else {
            side = r <= 2 ? 0.375f : static_cast<float>((r - 1) >> 1) * 0.75f + 0.375f;
        }
        if ((r & 1u) != 0) side = -side;
        return varo::TVector3(side, 0.0f, (static_cast<float>(leaderRank) - static_cast<float>(i)) * 0.8f);
    }
    return varo::TVector3();
}

void ThinkArmySoldier(CArmyBattleData& data, const ARMY_SOLDIER_PASS& pass, ARMY_BTL_SOLDIER& soldier,
                      ARMY_BTL_GROUP& group, ARMY_BTL_UNIT& unit) {
    ARMY_BTL_CHARA* chara = FindArmyChara(data, soldier.chara);
    if (chara == nullptr) return;
    // A figure whose field object has gone takes no step (a character given none stands at the
    // origin).
    if (chara->objHandle != 0) {
        CMapObjectManager* objects = GetMapObjectManager();
        if (objects == nullptr || objects->FindMapObjectByHandle(chara->objHandle) == nullptr) return;
    }
    // A soldier put somewhere by hand leaves its path route behind (the unit table's frame
    // releases it once the jobs are joined).
    soldier.passFlags = soldier.warpRequest[0] != 0 && data.ai.routeQueue != nullptr && soldier.routeHandle != 0 ? 0x01 : 0;
    // The player's own units come along at once when they are set down, advance to follow or
    // warp: the unit leader onto the player, the others onto their leader.
    if (IsPartyUnit(unit) &&
        (soldier.snapRequest != 0 || (soldier.advance[0] != 0 && soldier.advance[1] != 0) || soldier.warpRequest[0] != 0))
        SnapArmyPartySoldier(data, soldier, unit, *chara);
    const varo::TVector3 at = GetArmyCharaPos(*chara);
    varo::TVector3 stuckWarp;
    const bool stuckWarped = CheckArmySoldierStuck(data, pass, soldier, group, unit, *chara, at, &stuckWarp);
    const bool warping = soldier.warpRequest[0] != 0;

    // A group setting off (or a warp) shakes up the ring a little.
    if ((group.mode != 0 && soldier.wasMoving == 0) || warping) {
        const float r = pass.scratch != nullptr ? pass.scratch->random.RandFloat() : 0.5f;
        const float r2 = pass.scratch != nullptr ? pass.scratch->random.RandFloat() : 0.5f;
        soldier.spreadDistance = (r - 0.5f) * 0.3f;
        soldier.spreadAngle = (r2 - 0.5f) * 0.1f;
    }

    // Its place and facing: the leader on the unit's point, the others on the battle line while
    // the unit fights, in the formation's ranks, or on the ring.
    varo::TVector3 point = unit.movePoint;
    float facing = unit.moveYaw;
    if (soldier.leader == 0) {
        if (unit.target.kind != kArmyActorNone && group.turnWithCamera == 0 && !warping) {
            TakeArmyBattleLineSlot(soldier, unit, at, pass.liveSoldiers);
            point = ArmySoldierWorldPoint(unit.movePoint, unit.moveYaw, soldier.slotOffset);
        } else if (group.formation != 0) {
            soldier.inSlot = 0;
            point = ArmySoldierWorldPoint(unit.movePoint, unit.moveYaw,
                                          ArmyRankSlotOffset(group.formation, unit.soldierSteps, pass.followerIndex));
        } else {
            soldier.inSlot = 0;
            point = ArmyRingPoint(soldier, unit, pass.followerIndex);
        }
    }
    // Advanced or warped: a little inside its place, or (an advance that follows) out ahead.
    const bool advancing = soldier.advance[0] != 0;
    const bool following = soldier.advance[1] != 0;
    if (advancing && following && !warping) {
        PlaceArmySoldierAdvance(pass, unit, &point, &facing);
    } else if (advancing || warping) {
        point = varo::TVector3(unit.movePoint.x + 0.8f * (point.x - unit.movePoint.x), point.y,
                               unit.movePoint.z + 0.8f * (point.z - unit.movePoint.z));
    }
    // An advance that follows ends once the soldier is out of reach of its place or its time is up.
    if (following && !advancing) {
        const float reach = soldier.leader != 0 ? 3.0f
                                                : 0.1f + GetArmyBattleGlobalParam().ARMY_BTL_UNIT_SIZE + soldier.spreadDistance;
        if (ArmySoldierSquaredXz(at, point) > reach * reach || soldier.advanceTimer <= 0.0f) soldier.advance[1] = 0;
        soldier.advanceTimer = std::max(soldier.advanceTimer - pass.dt, 0.0f);
    }
    if (advancing || warping) {
        // The place is set on the ground; a stuck warp whose ground lies much higher or lower
        // than its point leaves the soldier where it is (without ground below, the point stands).
        if (stuckWarped) {
            varo::TVector3 ground;
            point = stuckWarp;
            if (FindArmyGround(&ground, stuckWarp, kArmySoldierGroundFilter))
                point = std::fabs(ground.y - stuckWarp.y) <= GetArmyBattleGlobalParam().moveHungWarpHeightCheck ? ground : at;
        } else {
            SnapArmyPosToGround(&point, varo::TVector3(point), kArmySoldierGroundFilter);
        }
    }
    varo::TVector3 move(point.x - at.x, point.y - at.y, point.z - at.z);

    // Its own target: it stands and faces it while its time lasts, touching what it fights.
    if (soldier.hasTarget != 0) {
        varo::TVector3 targetAt;
        if (soldier.target.kind != kArmyActorNone && GetArmyActorPlace(data, soldier.target, &targetAt, nullptr))
            facing = std::atan2(targetAt.x - at.x, targetAt.z - at.z);
        move = varo::TVector3();
        soldier.targetTimer -= pass.dt;
        if (soldier.targetTimer <= 0.0f) {
            ClearArmySoldierTarget(soldier);
        } else {
            soldier.contact = 1;
        }
    }

    // It sets off a moment after its group does, the leader first.
    const auto& tuning = GetArmyBattleGlobalParam();
    bool delaying = false;
    if (!warping && !advancing && group.rushing == 0 && (group.side & kArmyGroupSpecial) == 0 &&
        group.turnWithCamera == 0 && soldier.independent == 0) {
        if (group.mode != 0 && soldier.wasMoving == 0) {
            const float r = pass.scratch != nullptr ? pass.scratch->random.RandFloat() : 0.5f;
            soldier.startDelay = soldier.leader != 0
                                     ? r * tuning.unitLeaderSoldierMoveStartRandom + tuning.unitLeaderSoldierMoveStartMin
                                     : r * tuning.soldierMoveStartRandom + tuning.soldierMoveStartMin;
        }
        if (group.mode == 0) soldier.startDelay = 0.0f;
        delaying = soldier.startDelay > 0.0f;
        soldier.startDelay = std::max(soldier.startDelay - pass.dt, 0.0f);
    }

    const bool avoided = (unit.sideFlags & kArmyGroupPlayer) != 0 && !warping && !advancing &&
                         AvoidArmyPlayer(data, pass, soldier, *chara, at, &move);
    // While its unit runs a command the followers play its action with it, once each.
    if (unit.unitCommand != 0 && IsArmyCmdRunning(data.cmdPool, unit.unitCommand)) {
        if (soldier.leader == 0 && soldier.inUnitCommand == 0 && !advancing && unit.cmdRecord != nullptr)
            PlayArmyUnitCmdAction(data, *chara, *unit.cmdRecord);
        soldier.inUnitCommand = 1;
    } else {
        soldier.inUnitCommand = 0;
    }
    const ArmySoldierCmdPass cmds = StepArmySoldierCmds(data, pass, soldier, group, unit, *chara, facing, move);
    if (cmds.quickTurn) move = varo::TVector3();
    if (cmds.toTargetPoint) move = varo::TVector3(soldier.cmdTargetPoint.x - at.x, soldier.cmdTargetPoint.y - at.y,
                                                  soldier.cmdTargetPoint.z - at.z);

    // The giant stands fast on its group's home point while its action data holds it (its model
    // follows at once), turning only within its limits.
    if (unit.leaderCharaId == kArmySoldierGiantId && !advancing && !warping && chara->dataFlag1 != 0) {
        move = varo::TVector3();
        HoldArmyGiantSoldier(*chara, group.homePoint);
    }

    // During an army event a figure the event has taken over stays where the event puts it.
    bool eventHeld = false;
    if (data.ai.holdFlagActive != 0) {
        CMapObjectManager* objects = GetMapObjectManager();
        const MapObject* figure =
            objects != nullptr ? objects->FindMapObjectByHandle(chara->objHandle) : nullptr;
        eventHeld = figure != nullptr && figure->eventControlled != 0;
    }
    if (eventHeld) move = varo::TVector3();

    // The motion request, unless something of a higher kind asked this frame.
    // A group that puts its soldiers home by warp sends each to its own point (a position, not a
    // move) until its figure reports the warp done.
    const bool warpHome = !warping && !advancing && group.warpSoldiersHome != 0 && chara->warpDone == 0;
    const uint32_t kind = warping || advancing ? kArmyMotionPlace : warpHome ? kArmyMotionWarp : kArmyMotionMove;
    const bool actionPlays = chara->actionInstance != 0 && IsArmyCharaActionPlaying(data, chara->handle, chara->actionInstance);
    const bool free = !(IsArmyUnitStatusHold(data, unit) || unit.unitCommand != 0 || cmds.held || actionPlays ||
                        delaying || eventHeld);
    if (chara->request.kind <= kind) {
        ARMY_CHARA_MOTION_REQUEST request;
        request.vector[0] = move.x;
        request.vector[1] = move.y;
        request.vector[2] = move.z;
        request.yaw = facing;
        if (warpHome) {
            request.vector[0] = group.movePoint.x;
            request.vector[1] = group.movePoint.y;
            request.vector[2] = group.movePoint.z;
            request.yaw = group.moveYaw;
        }
        if ((unit.sideFlags & kArmyGroupPlayer) != 0 && data.m_battleRunning == 0) request.yaw = group.moveYaw;
        request.kind = kind;
        float speed = group.speed;
        if (group.relocating != 0 && speed < 3.0f) {
            speed = 3.0f;
        } else if (group.turnWithCamera != 0) {
            speed *= 1.2f;
        }
        request.targetSpeed = speed;
        if (soldier.fixedSpeedMove != 0) request.speedOverride = 7.0f;
        request.flags[kArmyMoveFreeTurn] = free ? 1 : 0;
        request.flags[kArmyMoveNoSpeedUp] = soldier.fixedSpeedMove;
        request.flags[kArmyMoveKeepAccel] = unit.target.kind != kArmyActorNone || unit.passRequests[1] != 0 ||
                                                    unit.passRequests[2] != 0 || group.relocating != 0 ||
                                                    group.relocatingForSummon != 0 ||
                                                    group.formation != group.prevFormation || avoided || advancing
                                                ? 1
                                                : 0;
        request.flags[kArmyMoveNoTurnMotion] = soldier.fixedSpeedMove;
        request.flags[kArmyMoveDirect] = group.turnWithCamera;
        request.flags[kArmyMoveQuickTurn] = cmds.quickTurn ? 1 : 0;
        request.flags[kArmyMoveObeyMoveWindow] = free ? chara->dataFlag1 : 0;
        SetArmyCharaMotionRequest(*chara, request);
    }

    soldier.freeLastPass = free ? 1 : 0;
    soldier.advancedLastPass = warping || advancing ? 1 : 0;
    soldier.advance[0] = 0;
    soldier.wasMoving = group.mode != 0 ? 1 : 0;
    soldier.warpRequest[0] = 0;
    soldier.warpRequest[1] = 0;
    soldier.snapRequest = 0;
    soldier.prevPosition = at;
    if (CMapObjectManager* objects = GetMapObjectManager()) {
        if (MapObject* figure = objects->FindMapObjectByHandle(chara->objHandle)) {
            constexpr uint8_t kArmyMoveFlagFree = 0x02;
            figure->drive.armyMoveFlags = group.relocating != 0 ? static_cast<uint8_t>(figure->drive.armyMoveFlags & ~kArmyMoveFlagFree)
                                                                : static_cast<uint8_t>(figure->drive.armyMoveFlags | kArmyMoveFlagFree);
            figure->drive.armyPrevPosition = at;
        }
    }
}

}  // namespace vesk
