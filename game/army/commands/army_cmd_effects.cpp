// A fired command's effects on its source's unit: summons, builds, job bytes and the gathering.
#include "game/army/commands/army_cmd_effects.h"

#include <cmath>
#include <cstdio>

#include "engine/foundation/euler.h"
#include "engine/foundation/hash.h"
#include "engine/physics/ray_query.h"
#include "game/army/army_actor_services.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_cmd_objs.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/army_generate.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/army_global_param.h"
#include "game/army/army_groups.h"
#include "game/army/army_mission_groups.h"
#include "game/army/units/army_troops.h"
#include "game/army/units/army_units.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/data/army/army_cmd_data.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/timer/timer_list.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/navi/navi_mesh_manager.h"

namespace vesk {

using varo::operator""_h;

namespace {

constexpr uint32_t kSummonGroundFilter[4] = {257u, 0u, 0u, 0u};
// The talk a unit gives when the gathering called some of its soldiers back.
constexpr uint8_t kArmyTalkGathered = 205;
// The summoned troop's side when a unit of the player's side calls it: a special force of the
// player's side that is never the player's own group.
constexpr uint32_t kArmySummonedAllySide = 0x80;
// The gimmick's side mask of a build: the player's side, the enemy's.
constexpr uint32_t kArmyBuildSidePlayer = 32;
constexpr uint32_t kArmyBuildSideEnemy = 64;
constexpr float kSummonPi = 3.14159265358979f;

float SummonDistSq(const varo::TVector3& a, const varo::TVector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Where a soldier's army character stands (false without its figure).
bool SummonSoldierPlace(CArmyBattleData& data, uint32_t soldierHandle, varo::TVector3* position) {
    const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, soldierHandle);
    const ARMY_BTL_CHARA* chara = soldier != nullptr ? FindArmyChara(data, soldier->chara) : nullptr;
    CMapObjectManager* objects = chara != nullptr ? GetMapObjectManager() : nullptr;
    const MapObject* object = objects != nullptr ? objects->FindMapObjectByHandle(chara->objHandle) : nullptr;
    if (object == nullptr) return false;
    *position = object->position;
    return true;
}

// The first blocking point of the ray from `from` to `to` (the ray's own length), if any.
bool FindBlock(const varo::TVector3& from, const varo::TVector3& to, varo::TVector3* point) {
    const varo::TVector3 d(to.x - from.x, to.y - from.y, to.z - from.z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(length > 0.0f)) return false;
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQuery(query, varo::TVector4(from.x, from.y, from.z, 1.0f),
                           varo::TVector4(d.x / length, d.y / length, d.z / length, 0.0f), length,
                           kSummonGroundFilter, varo::kRayOutPosition, 0.0f);
    // A body on the way only touches the ray; what blocks shares the filter's first word.
    varo::RAY_HIT_RESULT hit;
    if (!varo::RaycastNearestBlock(query, &hit)) return false;
    *point = varo::TVector3(hit.position.x, hit.position.y, hit.position.z);
    return true;
}

// A place on the navigation mesh with no standing gimmick within the safe distance.
bool IsSummonPlaceSafe(CArmyBattleData& data, const varo::TVector3& place) {
    if (!GetNaviMeshManager().SearchNaviPoint(place, 20.0f, NAVI_MESH_NODE_HDL{}, NAVI_MESH_NODE_HDL{}, false, 0).IsValid())
        return false;
    const float safe = GetArmyBattleGlobalParam().skillBuildSummon_SafeCheckDistance;
    for (uint32_t slot = 0; slot < data.gimmicks.highWater && slot < kArmyGimmickSlots; ++slot) {
        const ARMY_BTL_GIMMICK& g = data.gimmicks.records[slot];
        if (g.handle == 0 || g.destroyed != 0) continue;
        if (SummonDistSq(g.position, place) < safe * safe) return false;
    }
    return true;
}

// The summon timer ran out: the builder of the gimmick, or the owner of the generation entry, of
// the timer's id ends its summon job.
int32_t OnArmySummonTimerEnd(uint32_t* args, uintptr_t userData) {
    auto* data = reinterpret_cast<CArmyBattleData*>(userData);
    if (data == nullptr || args == nullptr) return kTimerEndRemove;
    uint32_t owner = 0;
    if (args[1] == kArmyCmdEffBuild) {
        if (const ARMY_BTL_GIMMICK* g = FindArmyGimmick(data->gimmicks, args[0])) owner = g->builder;
    } else if (const ARMY_BTL_GENERATE_INFO* entry = FindArmyGenerate(*data, args[0])) {
        owner = entry->ownerUnit;
    }
    ARMY_BTL_UNIT* unit = GetArmyUnit(*data, owner);
    const bool inMode = unit != nullptr && unit->dead == 0 && (unit->building != 0 || unit->summoning != 0);
    // A player's unit is told its job is over; any unit leaves its mode and comes back.
    if (args[1] == kArmyCmdEffBuild)
        EndAssignmentsOfGimmick(*data, args[0]);
    else
        EndAssignmentsOfGeneration(*data, args[0]);
    if (inMode) {
        EndUnitBuildState(*data, owner, true);
        unit->mergeRequest = 1;
    }
    return kTimerEndRemove;
}

void StartSummonTimer(CArmyBattleData& data, uint32_t id, uint32_t kind, uint32_t seconds) {
    if (!data.m_timers.IsCreated()) return;
    TIMER_PARAM param;
    param.handle.id = id;
    param.duration = static_cast<float>(seconds);
    param.threshold = param.duration;
    param.args[0] = id;
    param.args[1] = kind;
    param.endCallback = &OnArmySummonTimerEnd;
    param.userData = reinterpret_cast<uintptr_t>(&data);
    const TimerHandle handle = data.m_timers.Set(param, false);
    if (handle != kInvalidTimerHandle) data.m_timers.Start(handle);
}

uint32_t SummonName(const char* format, uint32_t cmdHandle, uint32_t index) {
    char name[32];
    std::snprintf(name, sizeof name, format, cmdHandle, index);
    return varo::CalcNameHash(name);
}

// The summon table: other units waiting on a summons of this generation id end their job (their
// entries go with it), and the unit takes one entry of its own (one per unit).
void NoteSummon(CArmyBattleData& data, ARMY_BTL_UNIT& unit, uint32_t genId) {
    for (ARMY_BTL_PENDING_UNIT& entry : data.unitTable.pendingUnits) {
        if (entry.unit == 0 || entry.key != genId || entry.unit == unit.handle) continue;
        entry.pending = 1;
        const ARMY_BTL_UNIT* other = GetArmyUnit(data, entry.unit);
        if (other != nullptr && other->dead == 0 && (other->building != 0 || other->summoning != 0)) {
            EndUnitBuildState(data, entry.unit, true);  // its entry is emptied with the job
        }
        if (entry.unit != 0 && GetArmyUnit(data, entry.unit) == nullptr) entry = ARMY_BTL_PENDING_UNIT{};
    }
    if (ARMY_BTL_PENDING_UNIT* own = FindPendingUnit(data, unit.handle)) {
        own->key = genId;
        own->pending = 0;
        return;
    }
    ARMY_BTL_PENDING_UNIT entry;
    entry.unit = unit.handle;
    entry.key = genId;
    AddPendingUnit(data, entry);
}

void Summon(CArmyBattleData& data, const ARMY_BTL_CMD& cmd, ARMY_BTL_UNIT& unit, uint32_t index,
            const ArmyCmdAddEffect& effect) {
    const uint32_t kind = effect.values[0], effId = effect.values[1], effArg = effect.values[2];
    float yaw = 0.0f;
    const varo::TVector3 place = ChooseArmySummonPlace(data, cmd, unit, &yaw);
    // A new job ends the one before it (the structure it built, the troop it summoned).
    EndUnitAssignment(data, unit, true, true, true);
    if (kind == kArmyCmdEffBuild) {
        const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, cmd.source.handle);
        ARMY_BTL_GIMMICK_SETUP setup;
        setup.id = SummonName("add_gim%08x_%03u", cmd.handle, index);
        setup.defId = effId;
        setup.position = place;
        setup.rotation = yaw;
        setup.side = soldier != nullptr && (soldier->flags & kArmySidePlayer) != 0 ? kArmyBuildSidePlayer
                                                                                   : kArmyBuildSideEnemy;
        setup.builder = unit.handle;
        setup.appearing = 1;
        setup.active = 1;
        setup.skillBuilt = 1;
        const uint32_t gimmick = CreateArmyGimmick(data, setup);
        if (gimmick != 0) {
            unit.building = gimmick;
            StartSummonTimer(data, setup.id, kArmyCmdEffBuild, effect.values[3]);
        }
    } else {
        ARMY_GENERATE_ADD add;
        add.id = SummonName("add_gen%08x_%03u", cmd.handle, index);
        add.unitId = effId;
        add.words[0] = effArg;
        add.side = (unit.sideFlags & kArmySidePlayer) != 0 ? kArmySummonedAllySide : unit.sideFlags;
        add.position = place;
        add.yaw = yaw;
        add.ownerUnit = unit.handle;
        if (AddArmyGenerate(data, add)) {
            unit.summoning = add.id;
            StartSummonTimer(data, add.id, kArmyCmdEffGenerate, effect.values[3]);
        }
        NoteSummon(data, unit, effId);
    }
    if (unit.building != 0 || unit.summoning != 0) unit.summonJob = 1;
}

// "cmd_gather": the player's units (and units split off to join them) call back the soldiers
// that strayed; a split unit ends its job or its summons.
void Gather(CArmyBattleData& data) {
    if (data.gatherLock != 0) return;
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    const ARMY_BTL_GROUP& own = data.groups[0];
    varo::TVector3 player = own.position;
    SummonSoldierPlace(data, own.leaderSoldier, &player);
    for (ARMY_BTL_GROUP& group : data.groups) {
        if (group.handle == 0 || (group.side & kArmySidePlayer) == 0) continue;
        if ((group.side & kArmySideBitPlayerGroup) == 0 && group.mergeTarget == 0) continue;
        const uint32_t members = group.kind == 2 ? 4u : 1u;
        for (uint32_t m = 0; m < members; ++m) {
            ARMY_BTL_UNIT* unit = GetArmyUnit(data, group.members[m]);
            if (unit == nullptr) continue;
            if (group.mergeTarget != 0) {
                if (unit->building == 0 && unit->summoning == 0) {
                    unit->mergeRequest = 1;
                } else {
                    EndUnitBuildState(data, unit->handle, true);
                }
            }
            varo::TVector3 leader = unit->position;
            SummonSoldierPlace(data, unit->soldiers[0], &leader);
            const float far = tuning.gatherUnitJoinPlayerLength;
            const float stray = tuning.gatherSoldierJoinUnitLength;
            const bool leaderFar = SummonDistSq(leader, player) > far * far;
            bool gathered = false;
            for (const uint32_t soldierHandle : unit->soldiers) {
                ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, soldierHandle);
                ARMY_BTL_CHARA* chara = soldier != nullptr ? FindArmyChara(data, soldier->chara) : nullptr;
                if (chara == nullptr) continue;
                varo::TVector3 at = leader;
                SummonSoldierPlace(data, soldierHandle, &at);
                if ((leaderFar || SummonDistSq(at, leader) > stray * stray) && chara->gatherState == 0) {
                    chara->gatherState = 2;
                    gathered = true;
                }
            }
            if (gathered) PlayArmyTalk(kArmyTalkGathered, unit->missionId, 0, 0);
        }
    }
}

}  // namespace

float ArmySummonRingAngle(uint32_t index) {
    if (index == 0 || index >= kArmySummonRingCount) return 0.0f;
    const float step = static_cast<float>((index + 1) / 2) * (10.0f * kSummonPi / 180.0f);
    return index % 2 == 1 ? step : -step;
}

varo::TVector3 ChooseArmySummonPlace(CArmyBattleData& data, const ARMY_BTL_CMD& cmd, const ARMY_BTL_UNIT& unit,
                                     float* yaw) {
    varo::TVector3 reference = unit.position;
    float facing = unit.yaw;
    const ARMY_BTL_GROUP* group = GetArmyTroop(data, unit.group);
    varo::TVector3 place = unit.position;
    if ((unit.sideFlags & kArmySideBitPlayerGroup) != 0 && group != nullptr) {
        reference = group->position;
        facing = cmd.orderFlag != 0 ? cmd.fixedFacing : group->yaw;
        const float distance = GetArmyBattleGlobalParam().skillBuildSummonDistance;
        const varo::TVector3 raised(reference.x, reference.y + 2.0f, reference.z);
        bool haveClear = false;
        varo::TVector3 firstClear;
        bool haveSafe = false;
        for (uint32_t i = 0; i < kArmySummonRingCount && !haveSafe; ++i) {
            const float angle = facing + ArmySummonRingAngle(i);
            varo::TVector3 candidate(reference.x + std::sin(angle) * distance, reference.y,
                                     reference.z + std::cos(angle) * distance);
            varo::TVector3 block;
            if (FindBlock(raised, varo::TVector3(candidate.x, raised.y, candidate.z), &block)) continue;
            if (IsSummonPlaceSafe(data, candidate)) {
                place = candidate;
                haveSafe = true;
            } else if (!haveClear) {
                firstClear = candidate;
                haveClear = true;
            }
        }
        if (!haveSafe && haveClear) place = firstClear;
    }
    if (yaw != nullptr) *yaw = facing;
    varo::TVector3 grounded;
    SnapArmyPosToGround(&grounded, place, kSummonGroundFilter);
    return grounded;
}

namespace {

// The phase of a command's effect definition that shows as the command executes: the first, the
// one its sequence starts with.
constexpr uint8_t kArmyCmdEffExecPhase = 0;

}  // namespace

varo::CEffectObjComponent* PlayArmyCmdExecEffect(CArmyBattleData& data, const ARMY_BTL_CMD& cmd,
                                                 const ARMY_BTL_UNIT* unit) {
    const CmdEffDefineInfo* define = FindCmdEffectData(cmd.cmdId);
    if (define == nullptr) return nullptr;
    const CmdEffPhase& phase = define->phases[kArmyCmdEffExecPhase];
    if (phase.value2 == 0 && phase.scriptId == 0) return nullptr;
    // A unit of the pitched kind aims its effect up or down at the target.
    float pitch = 0.0f;
    varo::TVector3 from;
    if (unit != nullptr && unit->type == kArmyExecPitchedType &&
        GetArmyActorPlace(data, ARMY_CMD_ACTOR_REF{unit->handle, 0, kArmyActorUnit, 8}, &from, nullptr)) {
        const varo::TVector3 to = GetArmyTargetPos(data, cmd.target);
        const float dx = to.x - from.x;
        const float dz = to.z - from.z;
        pitch = std::atan2(std::sqrt(dx * dx + dz * dz), to.y - from.y) - 1.5707964f;
    }
    CMD_EFF_PHASE_PLAY play;
    play.cmdEffDef = define;
    play.phase = kArmyCmdEffExecPhase;
    play.ownChara = HitEffectActorObject(data, cmd.source);
    play.targetChara = HitEffectActorObject(data, cmd.target);
    play.offset = cmd.sourcePos;
    play.placeAtOffset = 1;
    play.rotation = varo::MakeQuatFromEulerZYX(pitch, cmd.facing, 0.0f);
    play.useRotation = 1;
    play.givenScale[0] = play.givenScale[1] = 1.0f;
    play.useGivenScale = 1;
    return PlayCmdEffectPhase(play);
}

void ExecArmyCmdEffects(CArmyBattleData& data, const ARMY_BTL_CMD& cmd) {
    if (cmd.def == nullptr) return;
    ARMY_BTL_UNIT* unit = nullptr;
    if (cmd.source.kind == kArmyActorSoldier) {
        const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, cmd.source.handle);
        unit = soldier != nullptr ? GetArmyUnit(data, soldier->unit) : nullptr;
    }
    const ArmyCmdValues& values = cmd.def->values;
    for (uint32_t n = 0; unit != nullptr && values.addEffects != nullptr && n < values.addEffectCount; ++n) {
        const ArmyCmdAddEffect& effect = values.addEffects[n];
        switch (effect.values[0]) {
            case kArmyCmdEffGenerate:
            case kArmyCmdEffBuild:
                if (unit->leader == 0) Summon(data, cmd, *unit, n, effect);
                break;
            case kArmyCmdEffJobFirst: unit->summonJob = 1; break;
            case kArmyCmdEffJobSecond: unit->mergeRequest = 1; break;
            case kArmyCmdEffReleaseA:
            case kArmyCmdEffReleaseB: EndUnitBuildState(data, unit->handle, true); break;
            default: break;
        }
    }
    if (cmd.cmdId == "cmd_gather"_h) Gather(data);
    PlayArmyCmdExecEffect(data, cmd, unit);
}

}  // namespace vesk
