// The army battle's command pool, its five-state frame, the phase triggers, the placement of a
// command and its child commands (see army_cmds.h).
#include "game/army/commands/army_cmds.h"

#include <cmath>
#include <algorithm>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/effect/effect_obj_fade.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_cmd_effects.h"
#include "game/army/commands/army_cmd_objs.h"
#include "game/army/army_groups.h"
#include "game/army/army_mission_groups.h"
#include "game/army/units/army_units.h"
#include "game/chara/action/easy_action_player.h"
#include "game/data/army/army_cmd_data.h"
#include "game/data/data_groups.h"
#include "game/data/game_data_root.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/trigger_scripts.h"
#include "game/event/event_host.h"
#include "game/model/model_controller.h"
#include "engine/physics/ray_query.h"
#include "game/army/army_global_param.h"

namespace vesk {
using varo::operator""_h;

// ---- the named values of a command record -------------------------------------------------------

uint8_t ArmyCmdDef::ObjKind(const ArmyCmdRecord& r) { return r.values.v2; }
uint8_t ArmyCmdDef::TargetRule(const ArmyCmdRecord& r) { return r.values.v3; }
float ArmyCmdDef::DefaultValue(const ArmyCmdRecord& r) { return r.values.v4; }
uint8_t ArmyCmdDef::HitSide(const ArmyCmdRecord& r) { return r.values.v7; }
uint8_t ArmyCmdDef::HitKind(const ArmyCmdRecord& r) { return r.values.v8; }
float ArmyCmdDef::ExecDelay(const ArmyCmdRecord& r) { return r.values.v9; }
uint32_t ArmyCmdDef::PrepareAction(const ArmyCmdRecord& r) { return r.values.v22; }
uint32_t ArmyCmdDef::ExecAction(const ArmyCmdRecord& r) { return r.values.v23; }
float ArmyCmdDef::PrepareTime(const ArmyCmdRecord& r) { return r.values.v24; }
uint8_t ArmyCmdDef::SourceEvent(const ArmyCmdRecord& r) { return r.values.v25; }
uint8_t ArmyCmdDef::PosKind(const ArmyCmdRecord& r) { return r.values.v27; }
float ArmyCmdDef::ExecTime(const ArmyCmdRecord& r) { return r.values.v28; }
varo::TVector3 ArmyCmdDef::Offset(const ArmyCmdRecord& r) {
    return {r.values.posA[0], r.values.posA[1], r.values.posA[2]};
}
uint8_t ArmyCmdDef::FaceKind(const ArmyCmdRecord& r) { return r.values.v37; }
bool ArmyCmdDef::RouteCheck(const ArmyCmdRecord& r) { return r.values.f40 != 0; }
varo::TVector3 ArmyCmdDef::Offset2(const ArmyCmdRecord& r) {
    return {r.values.posB[0], r.values.posB[1], r.values.posB[2]};
}
bool ArmyCmdDef::FaceAction(const ArmyCmdRecord& r) { return r.values.f56 != 0; }
bool ArmyCmdDef::LeaderOffset(const ArmyCmdRecord& r) { return r.values.f57 != 0; }
uint8_t ArmyCmdDef::WarnMode(const ArmyCmdRecord& r) { return r.values.v61; }
bool ArmyCmdDef::PrepPosMode(const ArmyCmdRecord& r) { return r.values.f62 != 0; }
uint8_t ArmyCmdDef::PrepEvent(const ArmyCmdRecord& r) { return r.values.v63; }
float ArmyCmdDef::WarnTime(const ArmyCmdRecord& r) { return r.values.v26; }
// Compares with 1 exactly, while the flag getters around it accept any non-zero value, so a 2 here
// still puts the warning at the source point.
bool ArmyCmdDef::WarnAtTarget(const ArmyCmdRecord& r) { return r.values.v59 == 1; }
uint8_t ArmyCmdDef::TargetPosKind(const ArmyCmdRecord& r) { return r.values.v47; }
bool ArmyCmdDef::HitOnLanding(const ArmyCmdRecord& r) { return r.values.f52 != 0; }
bool ArmyCmdDef::AimPastLeader(const ArmyCmdRecord& r) { return r.values.f53 != 0; }
uint8_t ArmyCmdDef::KnockBackLevel(const ArmyCmdRecord& r) { return r.values.v35; }
uint32_t ArmyCmdDef::HitAction(const ArmyCmdRecord& r) { return r.values.v36; }
float ArmyCmdDef::PushTime(const ArmyCmdRecord& r) { return r.values.v33; }

// Null covers three cases alike: no data root yet, no command table, or an id of 0 or one the
// table doesn't hold. Callers must test the result before reading a value through it.
const ArmyCmdRecord* FindArmyCmdRecord(uint32_t cmdId) {
    GameDataRoot* root = GetGameDataRoot();
    const auto* table = root != nullptr ? root->GetTable<GDSArmyBattleCmdData>(GameDataSlot::ArmyBattleCmdConfig) : nullptr;
    return table != nullptr && cmdId != 0 ? table->FindArmyBattleCmdRecord(cmdId) : nullptr;
}

namespace {

// The pool's generation: one counter for every pool of the process, 0 skipped.
uint16_t g_armyCmdGeneration = 0;

// Assigning a fresh value zeroes the handle, and a zero handle is what marks a slot as free. This
// both prepares a slot for use and releases it, so nothing may be read from the command
// afterwards.
void ClearArmyCmd(ARMY_BTL_CMD& cmd) {
    cmd = ARMY_BTL_CMD{};
    cmd.source.part = 8;
    cmd.target.part = 8;
}

MapObject* FindArmyObject(uint32_t objHandle) {
    CMapObjectManager* objects = objHandle != 0 ? GetMapObjectManager() : nullptr;
    return objects != nullptr ? objects->FindMapObjectByHandle(objHandle) : nullptr;
}

// Goes from soldier handle to soldier record to army character, and gives null as soon as one of
// the steps finds nothing.
ARMY_BTL_CHARA* SoldierChara(CArmyBattleData& data, uint32_t soldier) {
    const ARMY_BTL_SOLDIER* record = GetArmySoldier(data, soldier);
    return record != nullptr ? FindArmyChara(data, record->chara) : nullptr;
}

EA_ACT_PLAYER* SoldierPlayer(CArmyBattleData& data, uint32_t soldier) {
    const ARMY_BTL_CHARA* chara = SoldierChara(data, soldier);
    return chara != nullptr ? data.charaActions.FindPlayer(chara->actionPlayer) : nullptr;
}

// The action player of a command's source: a soldier's army character's, a gimmick's own.
EA_ACT_PLAYER* SourcePlayer(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& source) {
    if (source.kind == kArmyActorSoldier) return SoldierPlayer(data, source.handle);
    if (source.kind != kArmyActorGimmick) return nullptr;
    const ARMY_BTL_GIMMICK* g = GetArmyGimmick(data.gimmicks, source.handle);
    return g != nullptr ? data.gimmicks.actions.FindPlayer(g->actPlayer) : nullptr;
}

// An exact comparison. Placement code reads a zero vector as "not given", so a child entry can
// replace its record's offset but can't set it back to zero.
bool IsZero(const varo::TVector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// `v` turned about Y by `yaw`.
varo::TVector3 RotateY(const varo::TVector3& v, float yaw) {
    // Yaw 0 looks along +Z and a positive yaw turns towards +X. For v = (0, 0, 1) and yaw = pi/2,
    // c is 0 and s is 1, which gives (1, 0, 0). The atan2(x, z) used for facing follows the same
    // convention.
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// The placement of a command: the record's values, a child entry's where it gives them.
struct ArmyCmdPosSpec {
    // Where the source point starts: 2 the target, 3 the group's leader, 6 a joint, 8 and 9 the
    // world origin, otherwise the source itself. Kinds 5, 7 and 9 also take the target's height.
    // Kind 4 matters for children, which are then placed from their parent.
    uint8_t baseKind = 0;
    // Which way the command faces: 2 takes the target's yaw, 3 the leader's (or the fixed facing
    // of an order), otherwise the source's own.
    uint8_t faceKind = 0;
    uint32_t joint = 0;
    varo::TVector3 offset;
    // Where the action point starts: 1 and 5 the source, 6 and 7 a joint, 8 and 9 the world
    // origin, otherwise the target. As with the source point, 5, 7 and 9 take the target's height.
    uint8_t actionBase = 0;
    uint32_t actionJoint = 0;
    varo::TVector3 offset2;
};

// The world place of a joint of the model the actor's field object shows; false without one.
bool ArmyActorJointPlace(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref, uint32_t joint, varo::TVector3* out) {
    // Every early return leaves `out` as it was, so callers can keep the place they already had
    // when the joint is missing.
    if (joint == 0) return false;
    const MapObject* object = FindArmyObject(ref.objHandle != 0 ? ref.objHandle : GetArmyActorObject(data, ref));
    varo::CObject* model = object != nullptr ? GetModelObject(object->model) : nullptr;
    // The low 16 bits of the node lookup being zero is treated as "no such joint", and the matrix
    // is then not asked for.
    if (model == nullptr || (model->FindNode(joint) & 0xFFFFu) == 0) return false;
    uint32_t cell = 0;
    const varo::TMatrix34* m = model->GetNodeWorldMatrix(&cell, joint);
    if (m == nullptr) return false;
    *out = varo::TVector3(m->m[0][3], m->m[1][3], m->m[2][3]);
    return true;
}

// A placed point onto the ground below or above it: a vertical sweep of twice the command's
// reach down from that reach above (its first shape's radius for a sphere, else its height);
// no reach, no snap.
void SnapArmyCmdPoint(const ArmyCmdRecord& def, varo::TVector3& point) {
    const ArmyAreaShape& shape = def.values.areaA;
    const float reach = shape.kind == 1                                        ? shape.params[0]
                        : shape.kind == 2 || shape.kind == 3 || shape.kind == 5 ? shape.params[2]
                                                                                : 0.0f;
    // Written as a negated comparison so that a NaN reach is turned away as well as zero and
    // negative ones.
    if (!(reach > 0.0f)) return;
    static constexpr uint32_t kGroundFilter[4] = {2, 0, 0, 0};
    varo::RAY_QUERY_INFO query;
    // With a reach of 3 and a point at y = 10, the ray starts at 13 and runs 6 down to 7, so
    // ground up to 3 above or below the point is found.
    varo::InitRaycastQuery(query, varo::TVector4(point.x, point.y + reach, point.z, 0.0f), varo::TVector4(0.0f, -1.0f, 0.0f, 0.0f),
                           2.0f * reach, kGroundFilter, varo::kRayOutPosition, 0.0f);
    varo::RAY_HIT_RESULT hit;
    varo::InitHitResult(hit);
    // When the ray meets nothing the point keeps its height, so a place over a gap stays where it
    // was computed.
    if (varo::RaycastAny(query, hit)) point = varo::TVector3(hit.position.x, hit.position.y, hit.position.z);
}

ArmyCmdPosSpec BuildArmyCmdPosSpec(const ArmyCmdRecord& def, const ArmyLinkCmdData* entry) {
    ArmyCmdPosSpec spec;
    spec.baseKind = ArmyCmdDef::PosKind(def);
    spec.faceKind = ArmyCmdDef::FaceKind(def);
    spec.joint = def.values.v46;
    spec.offset = ArmyCmdDef::Offset(def);
    spec.actionBase = ArmyCmdDef::TargetPosKind(def);
    spec.actionJoint = def.values.v48;
    spec.offset2 = ArmyCmdDef::Offset2(def);
    // From here a non-zero value of the child entry replaces the record's, field by field. The
    // facing kind has no counterpart in the entry and always comes from the record.
    if (entry == nullptr) return spec;
    if (entry->v14 != 0) spec.baseKind = entry->v14;
    if (entry->v15 != 0) spec.actionBase = entry->v15;
    if (entry->v6 != 0) spec.joint = entry->v6;
    if (entry->v9 != 0) spec.actionJoint = entry->v9;
    const varo::TVector3 offset{entry->posA[0], entry->posA[1], entry->posA[2]};
    const varo::TVector3 offset2{entry->posB[0], entry->posB[1], entry->posB[2]};
    if (!IsZero(offset)) spec.offset = offset;
    if (!IsZero(offset2)) spec.offset2 = offset2;
    return spec;
}

// Relies on GetArmyActorPlace writing nothing when it fails: with facing kind 2 and a target that
// has no object, the source's yaw stays, and without a source object the yaw is 0. Kind 3 isn't
// resolved here; CalcArmyCmdSourcePos does that itself.
float ArmyCmdFacing(CArmyBattleData& data, const ARMY_BTL_CMD& cmd, const ArmyCmdPosSpec& spec) {
    float yaw = 0.0f;
    GetArmyActorPlace(data, cmd.source, nullptr, &yaw);
    if (spec.faceKind == 2) GetArmyActorPlace(data, cmd.target, nullptr, &yaw);
    return yaw;
}

// The unit of a soldier source, or null.
ARMY_BTL_UNIT* SourceUnit(CArmyBattleData& data, const ARMY_BTL_CMD& cmd) {
    if (cmd.source.kind != kArmyActorSoldier) return nullptr;
    const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, cmd.source.handle);
    return soldier != nullptr ? GetArmyUnit(data, soldier->unit) : nullptr;
}

// Whether the source still acts: a soldier with its army character, a gimmick that stands.
bool ArmyCmdSourceStands(CArmyBattleData& data, const ARMY_BTL_CMD& cmd) {
    // A gimmick is judged by its own record and not by a map object, so it stops standing as soon
    // as its destroyed flag is set.
    if (cmd.source.kind == kArmyActorGimmick) {
        const ARMY_BTL_GIMMICK* g = GetArmyGimmick(data.gimmicks, cmd.source.handle);
        return g != nullptr && g->destroyed == 0;
    }
    if (cmd.source.kind != kArmyActorSoldier) return false;
    const ARMY_BTL_CHARA* chara = SoldierChara(data, cmd.source.handle);
    return chara != nullptr && chara->handle != 0;
}

// The heal rule's target: the first player unit with its lead byte set, else the one with the
// lowest share of its hit points (ties keep the first); 0 when the player's group has no unit.
uint32_t PickArmyHealTarget(CArmyBattleData& data) {
    uint32_t best = 0;
    float bestRatio = 0.0f;
    for (const uint32_t handle : data.m_playerUnit) {
        const ARMY_BTL_UNIT* unit = GetArmyUnit(data, handle);
        if (unit == nullptr) continue;
        // Returns at once, so a lead unit is taken even when a weaker unit came earlier in the
        // list.
        if (unit->leader != 0) return handle;
        // Units at 50 of 100 and 20 of 80 give 0.5 and 0.25, so the second is picked. A unit
        // without maximum hit points counts as 0 rather than dividing by zero.
        const float ratio = unit->maxHp > 0.0f ? unit->hp / unit->maxHp : 0.0f;
        // The first unit found must be accepted whatever its ratio: bestRatio starts at 0, and no
        // ratio of a unit with hit points left would fall below that.
        if (best == 0 || ratio < bestRatio) {
            best = handle;
            bestRatio = ratio;
        }
    }
    return best;
}

uint8_t ArmyCmdStartState(const ArmyCmdRecord& def) {
    // Prepare is skipped when the record has neither an action nor a time for it. An action of 0
    // with a time of 1.5 still prepares, on the timer alone.
    return ArmyCmdDef::PrepareAction(def) != 0 || ArmyCmdDef::PrepareTime(def) != 0.0f ? kArmyCmdPrepare
                                                                                         : kArmyCmdExecute;
}

// The children of a phase, unless they were spawned already; their reported slot goes to `child`.
void SpawnChildrenOnce(CArmyBattleData& data, ARMY_BTL_CMD& cmd, uint8_t phase, int32_t* child) {
    // The flag belongs to the whole command and not to one phase. SpawnArmyChildCmds sets it once
    // a child was really created, so a phase that produced none leaves the later phases free to
    // spawn.
    if (cmd.childrenDone == 0) SpawnArmyChildCmds(data, cmd, phase, child);
}

// Returns the instance of the started action, or 0 when nothing started; the states later poll
// that instance to know when the motion is over.
uint32_t PlayCmdAction(CArmyBattleData& data, const ARMY_BTL_CMD& cmd, uint32_t action, float time) {
    if (cmd.source.kind == kArmyActorGimmick)
        return PlayGimmickEaAct(data.gimmicks, cmd.source.handle, ARMY_GIMMICK_ACT{action, time, 0});
    EA_ACT_PLAYER* player = SourcePlayer(data, cmd.source);
    if (player == nullptr || action == 0) return 0;
    EaActRequest request;
    request.setName = action;
    // A time of zero or less is passed as -1, which leaves the loop open instead of giving it a
    // length.
    request.loopTime = time > 0.0f ? time : -1.0f;
    request.interrupt = 1;
    return GetEaActParams(player, request);
}

// An instance of 0 counts as not playing, so a command that never started an action leaves its end
// wait at the first check.
bool IsCmdActionPlaying(CArmyBattleData& data, const ARMY_BTL_CMD& cmd) {
    if (cmd.source.kind == kArmyActorGimmick)
        return cmd.actionInstance != 0 && IsGimmickEaActPlaying(data.gimmicks, cmd.source.handle, cmd.actionInstance);
    const EA_ACT_PLAYER* player = SourcePlayer(data, cmd.source);
    return player != nullptr && cmd.actionInstance != 0 && IsEaActPlaying(player, cmd.actionInstance);
}

void EnterPrepare(CArmyBattleData& data, ARMY_BTL_CMD& cmd, int32_t* child) {
    const ArmyCmdRecord& def = *cmd.def;
    if (ArmyCmdDef::PrepareAction(def) == 0 || cmd.noAction != 0) {
        // Without an action to watch, the timer alone decides when the phase ends. A command
        // created with noAction takes this path even if its record names a prepare action.
        cmd.prepareTimer = ArmyCmdDef::PrepareTime(def);
    } else {
        cmd.actionInstance = PlayCmdAction(data, cmd, ArmyCmdDef::PrepareAction(def), ArmyCmdDef::PrepareTime(def));
        // A gimmick whose action did not start prepares for the record's time instead.
        if (cmd.actionInstance == 0 && cmd.source.kind == kArmyActorGimmick) cmd.prepareTimer = ArmyCmdDef::PrepareTime(def);
        if (ArmyCmdDef::ExecAction(def) != 0) {
            // Queued to follow the prepare action on the same player.
            if (EA_ACT_PLAYER* player = SourcePlayer(data, cmd.source)) {
                EaActRequest request;
                request.setName = ArmyCmdDef::ExecAction(def);
                request.loopTime = ArmyCmdDef::ExecTime(def) > 0.0f ? ArmyCmdDef::ExecTime(def) : -1.0f;
                cmd.nextAction = GetEaActInfo(player, request);
            }
        }
    }
    // An action point with an event of its own is computed here, since CalcArmyCmdSourcePos
    // returns before its own call when the record's source event isn't 1.
    if (ArmyCmdDef::PrepPosMode(def) && ArmyCmdDef::PrepEvent(def) == 1) CalcArmyCmdActionPos(data, cmd, 1);
    // A command whose place was handed to it, by SetArmyCmdPositions or by its parent, has posDone
    // set and keeps that place.
    if (cmd.posDone == 0) CalcArmyCmdSourcePos(data, cmd, 1);
    // Must follow the placement: the warning is drawn at the source or action point and a box is
    // turned by the facing, all of which the lines above have just written.
    if (ArmyCmdDef::WarnMode(def) == 1) ShowArmyCmdAreaWarning(data, cmd);
    // Children copy the parent's points and facing when they are created, so this too has to wait
    // until the command is placed.
    SpawnChildrenOnce(data, cmd, kArmyCmdPhasePrepare, child);
    FireArmyCmdTriggers(data, cmd, kArmyCmdPhasePrepare);
}

void StepPrepare(CArmyBattleData& data, ARMY_BTL_CMD& cmd, float dt) {
    ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, cmd.source.handle);
    const bool withAction = cmd.actionInstance != 0;
    // A command that waits for its route: the prepare action has reached its loop.
    if (ArmyCmdDef::RouteCheck(*cmd.def) && soldier != nullptr && soldier->prepareFlag == 0) {
        // Without a prepare action the flag is set at once; with one it waits until the
        // character's route state is 1.
        if (!withAction || GetArmyCharaRouteState(data, soldier->chara) == 1) soldier->prepareFlag = 1;
    }
    bool ended;
    if (withAction) {
        ended = !IsCmdActionPlaying(data, cmd);
    } else {
        cmd.prepareTimer -= dt;
        // Runs in the entry tick as well. A timer of 0.05 with steps of 0.03 is at 0.02 after the
        // first tick and ends in the second; a timer of 0 ends in the tick that started it.
        ended = cmd.prepareTimer <= 0.0f;
    }
    if (soldier != nullptr && soldier->prepareSkip != 0) {
        // The skip request is used up here, so it cuts one prepare short and doesn't carry over to
        // the soldier's next command.
        soldier->prepareSkip = 0;
        ended = true;
    }
    if (!ended) return;
    // The execute entry step doesn't run now. UpdateArmyCmds sees the changed state on its next
    // pass and calls EnterExecute then.
    cmd.state = kArmyCmdExecute;
    if (cmd.nextAction != 0) {
        // The queued action takes over. Whatever the player runs is asked to end: a prepare action
        // cut short leaves through its end motion first; when the prepare action ended by itself
        // the queued action already runs, and its loop (open, as queued without an execute time)
        // ends at once, so it plays its start and end and the command can finish.
        if (soldier != nullptr) CancelArmyCharaAction(data, soldier->chara);
        // Carrying the instance over also tells EnterExecute that the execute action is already
        // under way; it starts one only when this is 0.
        cmd.actionInstance = cmd.nextAction;
        cmd.nextAction = 0;
    } else {
        // The finished prepare action has to be forgotten, or its stale instance would keep
        // EnterExecute from starting the execute action.
        cmd.actionInstance = 0;
    }
    // The route flag applies to one prepare phase, so it is lowered before the soldier's next
    // command.
    if (soldier != nullptr) soldier->prepareFlag = 0;
}

// A march strategy in use is told to the source's model as a motion start under its own name, so
// that what hangs on the model (effects and sounds chosen by motion) can answer it.
void TellArmyMarchStrategyUsed(CArmyBattleData& data, const ARMY_BTL_CMD& cmd) {
    // The object handle stored in the command wins; the lookup through the soldier serves commands
    // that were created without one.
    const MapObject* object =
        FindArmyObject(cmd.source.objHandle != 0 ? cmd.source.objHandle : GetArmyActorObject(data, cmd.source));
    varo::CObject* model = object != nullptr ? GetModelObject(object->model) : nullptr;
    if (model == nullptr) return;
    uint32_t motion = "進軍戦略使用"_h;
    // The event receives the address of a local variable, so the argument is valid only for the
    // length of this call.
    void* args[1] = {&motion};
    model->SendEvent("gmdCObjectOnMotion"_h, args, 1, 0);
}

void EnterExecute(CArmyBattleData& data, ARMY_BTL_CMD& cmd, int32_t* child) {
    const ArmyCmdRecord& def = *cmd.def;
    // The unit's AI script hears of its soldier's command.
    if (const ARMY_BTL_UNIT* unit = SourceUnit(data, cmd); unit != nullptr && unit->scriptSlot != 0) {
        const varo::ScriptValue args[4] = {varo::ScriptValue::Unsigned(cmd.handle), varo::ScriptValue::Unsigned(cmd.cmdId),
                                           varo::ScriptValue::Unsigned(cmd.source.handle), varo::ScriptValue::None()};
        CallArmyScriptExeCmnd(data.scripts, unit->scriptSlot, args);
    }
    // A non-zero instance here is the queued action taken over from the prepare phase, which must
    // not be started a second time.
    if (cmd.actionInstance == 0 && ArmyCmdDef::ExecAction(def) != 0 && cmd.noAction == 0)
        cmd.actionInstance = PlayCmdAction(data, cmd, ArmyCmdDef::ExecAction(def), ArmyCmdDef::ExecTime(def));
    if (ArmyCmdDef::ObjKind(def) == kArmyCmdObjMarchStrategy) TellArmyMarchStrategyUsed(data, cmd);
    // Places the records whose source event is 0. Those with event 1 were placed in the prepare
    // phase and have posDone set by now.
    if (cmd.posDone == 0) CalcArmyCmdSourcePos(data, cmd, 0);
    // Mode 0 warns on execute and mode 1 on prepare; any other value shows no warning in either
    // phase.
    if (ArmyCmdDef::WarnMode(def) == 0) ShowArmyCmdAreaWarning(data, cmd);
    SpawnChildrenOnce(data, cmd, kArmyCmdPhaseExecute, child);
    const bool taken = FireArmyCmdTriggers(data, cmd, kArmyCmdPhaseExecute);
    if (!taken && cmd.orderFlag != 0) {
        // An order nobody scripted a phase for: the unit speaks for itself.
        const ARMY_BTL_UNIT* unit = SourceUnit(data, cmd);
        if (unit != nullptr) {
            // A command to return from detachment has a line of its own; all other orders share
            // one.
            const uint8_t kind = cmd.cmdId == "cmd_detach_return"_h ? 210 : 204;
            PlayArmyTalk(kind, unit->missionId, 0, 0);
        }
    }
}

}  // namespace

// A unit is represented by its first soldier, so its place is that soldier's place. Gimmicks and
// empty references give 0, which callers handle on their own.
uint32_t GetArmyActorObject(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref) {
    uint32_t soldier = 0;
    if (ref.kind == kArmyActorUnit) {
        const ARMY_BTL_UNIT* unit = GetArmyUnit(data, ref.handle);
        soldier = unit != nullptr ? unit->soldiers[0] : 0;
    } else if (ref.kind == kArmyActorSoldier) {
        soldier = ref.handle;
    }
    const ARMY_BTL_CHARA* chara = soldier != 0 ? SoldierChara(data, soldier) : nullptr;
    return chara != nullptr ? chara->objHandle : 0;
}

// On failure neither output is written. Callers depend on this: they pass a variable that already
// holds a fallback and ignore the result.
bool GetArmyActorPlace(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref, varo::TVector3* position, float* yaw) {
    const MapObject* object = FindArmyObject(ref.objHandle != 0 ? ref.objHandle : GetArmyActorObject(data, ref));
    if (object == nullptr) return false;
    if (position != nullptr) *position = object->position;
    if (yaw != nullptr) *yaw = object->rotation.y;
    return true;
}

// Unlike GetArmyActorPlace it can't report failure: a missing target gives a default vector, which
// the caller can't tell from a real position of the same value.
varo::TVector3 GetArmyTargetPos(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref) {
    // A gimmick has no actor object of its own here: its record holds where it stands.
    if (ref.kind == kArmyActorGimmick) {
        const ARMY_BTL_GIMMICK* g = GetArmyGimmick(data.gimmicks, ref.handle);
        return g != nullptr ? g->position : varo::TVector3();
    }
    varo::TVector3 position;
    if (!GetArmyActorPlace(data, ref, &position, nullptr)) return varo::TVector3();
    return position;
}

// Has to run before a command is created with locking, since it is what initializes the lock.
void InitArmyCmdPool(ArmyCmdPool& pool) {
    for (ARMY_BTL_CMD& cmd : pool.cmds) ClearArmyCmd(cmd);
    pool.lock.Initialize();
    pool.depth = 0;
}

// Drops the commands as they stand: no end triggers are fired and no follow-up children are
// spawned. The pool needs InitArmyCmdPool again before its lock can be used.
void TermArmyCmdPool(ArmyCmdPool& pool) {
    for (ARMY_BTL_CMD& cmd : pool.cmds) ClearArmyCmd(cmd);
    pool.lock.Delete();
}

// Claims a slot, then fills it from the info with the record as fallback. It returns 0, with
// outHandle also 0, when the record is unknown, the source is empty, the pool is full, or a heal
// finds nobody to help.
uint32_t CreateArmyCmd(CArmyBattleData& data, uint32_t* outHandle, const ARMY_CMD_CREATE_INFO& info, uint8_t lock) {
    if (outHandle != nullptr) *outHandle = 0;
    const ArmyCmdRecord* def = info.def != nullptr ? info.def : FindArmyCmdRecord(info.cmdId);
    if (def == nullptr || info.source.kind == kArmyActorNone) return 0;
    ArmyCmdPool& pool = data.cmdPool;
    ARMY_BTL_CMD* cmd = nullptr;
    // The claim (search, generation and handle) stays inside the lock, so two jobs never take
    // one slot.
    if (lock != 0) {
        pool.lock.Lock();
        // The depth is changed only while the lock is held, so it needs no protection of its own.
        ++pool.depth;
    }
    for (uint32_t slot = 0; slot < kArmyCmdSlots; ++slot) {
        if (pool.cmds[slot].handle != 0) continue;
        cmd = &pool.cmds[slot];
        ClearArmyCmd(*cmd);
        // Writing the handle is what makes the slot taken. It joins the generation with the slot
        // index, so after the slot is reused an old handle no longer compares equal.
        cmd->handle = ArmySlotHandle::Make(NextArmyGeneration(g_armyCmdGeneration), slot).value;
        break;
    }
    if (lock != 0) {
        --pool.depth;
        pool.lock.Unlock();
    }
    if (cmd == nullptr) return 0;
    // A caller may pass a record without an id; the command then goes by the record's own id,
    // which triggers and scripts are told.
    cmd->cmdId = info.cmdId != 0 ? info.cmdId : def->cmdId;
    cmd->source = info.source;
    cmd->target = info.target;
    if (cmd->source.objHandle == 0) cmd->source.objHandle = GetArmyActorObject(data, cmd->source);
    // GetArmyActorObject knows only units and soldiers, so a gimmick's object has to come from its
    // own record.
    if (cmd->source.objHandle == 0 && cmd->source.kind == kArmyActorGimmick) {
        const ARMY_BTL_GIMMICK* g = GetArmyGimmick(data.gimmicks, cmd->source.handle);
        cmd->source.objHandle = g != nullptr ? g->mapObject : 0;
    }
    // A heal without a target takes one of the player's units.
    if (cmd->target.kind == kArmyActorNone &&
        (ArmyCmdDef::TargetRule(*def) == 5 || ArmyCmdDef::HitKind(*def) == 4)) {
        // The automatic pick is limited to soldiers of the player's group. Any other source goes
        // on with an empty target.
        const ARMY_BTL_SOLDIER* soldier =
            cmd->source.kind == kArmyActorSoldier ? GetArmySoldier(data, cmd->source.handle) : nullptr;
        if (soldier != nullptr && (soldier->flags & kArmySoldierOfPlayerGroup) != 0) {
            const uint32_t unit = PickArmyHealTarget(data);
            if (unit == 0) {
                // The slot was already claimed above, so it must be given back here; otherwise it
                // would stay occupied by a command that has no record.
                ClearArmyCmd(*cmd);
                return 0;
            }
            cmd->target = ARMY_CMD_ACTOR_REF{unit, 0, kArmyActorUnit, 8};
        }
    }
    // Comes after the heal pick on purpose, so that the object of a unit chosen just above is
    // resolved too.
    if (cmd->target.objHandle == 0) cmd->target.objHandle = GetArmyActorObject(data, cmd->target);
    cmd->sourceJoint = info.sourceJoint;
    cmd->def = def;
    cmd->state = ArmyCmdStartState(*def);
    // Only a positive delay overrides the record, so passing 0 means "use the record's" and can't
    // ask for no delay.
    cmd->execDelay = info.execDelay > 0.0f ? info.execDelay : ArmyCmdDef::ExecDelay(*def);
    // The value has a flag of its own, which lets a caller pass a real 0; the delay above has no
    // such flag.
    cmd->value = info.useValue != 0 ? info.value : ArmyCmdDef::DefaultValue(*def);
    cmd->orderFlag = info.orderFlag;
    cmd->noAction = info.noAction;
    cmd->fixedFacing = info.fixedFacing;
    if (outHandle != nullptr) *outHandle = cmd->handle;
    return cmd->handle;
}

// Advances each occupied slot by one state step per call. A child put into a later slot than its
// parent is visited in the same pass, one put into an earlier slot in the next.
void UpdateArmyCmds(CArmyBattleData& data, float dt) {
    ArmyCmdPool& pool = data.cmdPool;
    // While the run switch is off the pool stands still: no timer moves and no command finishes,
    // not even a cancelled one.
    if (data.run.commandPool == 0) return;
    for (ARMY_BTL_CMD& cmd : pool.cmds) {
        if (cmd.handle == 0) continue;
        // Entry steps are found by comparing with the state of the last pass. If prepare ends in
        // pass 5, the state becomes execute there, and pass 6 sees the difference and runs
        // EnterExecute once.
        const uint8_t entered = cmd.state != cmd.prevState ? cmd.state : 0;
        // Stored before the switch, so that a state set inside the switch still counts as new in
        // the next pass.
        cmd.prevState = cmd.state;
        // Copied because the finish state clears the command, while the child bookkeeping after
        // the switch still needs to know the source.
        const ARMY_CMD_ACTOR_REF source = cmd.source;
        // A command whose source is gone goes straight to the finish case in this same pass, from
        // whatever state it was in, so its end children and triggers are still handled.
        if (!ArmyCmdSourceStands(data, cmd)) cmd.state = kArmyCmdFinish;
        int32_t child = -1;
        switch (cmd.state) {
            case kArmyCmdWait:
                // Children start here. When the delay has run out the command picks its normal
                // first state, whose entry step follows in the next pass.
                cmd.startDelay -= dt;
                if (cmd.startDelay <= 0.0f) cmd.state = ArmyCmdStartState(*cmd.def);
                break;
            case kArmyCmdPrepare:
                if (entered == kArmyCmdPrepare) EnterPrepare(data, cmd, &child);
                StepPrepare(data, cmd, dt);
                break;
            case kArmyCmdExecute:
                if (entered == kArmyCmdExecute) EnterExecute(data, cmd, &child);
                // Counts down in the entry pass as well, so a command without a delay fires in the
                // pass in which it enters this state.
                cmd.execDelay = std::max(cmd.execDelay - dt, 0.0f);
                if (cmd.execDelay <= 0.0f) {
                    ExecArmyCmdEffects(data, cmd);
                    // It fires: what hits is a command object of the command's place.
                    if (ArmyCmdDef::HitSide(*cmd.def) != 0) {
                        ARMY_CMD_OBJ_CREATE_INFO info;
                        info.cmdId = cmd.cmdId;
                        info.def = cmd.def;
                        info.value = cmd.value;
                        info.source = cmd.source;
                        info.target = cmd.target;
                        info.position = cmd.sourcePos;
                        info.aimPoint = cmd.actionPos;
                        info.yaw = cmd.facing;
                        CreateArmyCmdObj(data, nullptr, info);
                    }
                    // Leaving the state right after firing makes the command fire once, whether or
                    // not the object could be created.
                    cmd.state = kArmyCmdWaitEnd;
                }
                break;
            case kArmyCmdWaitEnd:
                // An execute action that took over after a prepare cut short, queued without an
                // execute time, loops with no end of its own: the command asks for its end rather
                // than wait for ever (and keep its soldier from acting again).
                if (IsEaActLoopOpen(SourcePlayer(data, cmd.source), cmd.actionInstance)) {
                    if (const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, cmd.source.handle))
                        CancelArmyCharaAction(data, soldier->chara);
                }
                if (IsCmdActionPlaying(data, cmd)) break;
                cmd.state = kArmyCmdFinish;
                cmd.actionInstance = 0;
                // Spawns the end children in this pass, one before the finish case fires the end
                // triggers and frees the slot.
                SpawnChildrenOnce(data, cmd, kArmyCmdPhaseEnd, &child);
                break;
            case kArmyCmdFinish: {
                // Needed for commands that never passed through the end wait, because they were
                // cancelled or lost their source. If children were already spawned, this does
                // nothing.
                SpawnChildrenOnce(data, cmd, kArmyCmdPhaseEnd, &child);
                FireArmyCmdTriggers(data, cmd, kArmyCmdPhaseEnd);
                // Must come last: the two calls above still read the record, source and target,
                // and from here on the slot can be claimed by a new command.
                ClearArmyCmd(cmd);
                break;
            }
            default:
                cmd.state = kArmyCmdFinish;
                break;
        }
        // The soldier is told about the child its command reported, so that it can follow that
        // command after the parent is gone. Gimmicks keep no such record.
        if (child >= 0 && source.kind == kArmyActorSoldier) {
            if (ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, source.handle)) {
                const ARMY_BTL_CMD& spawned = pool.cmds[child];
                soldier->childCmd = spawned.handle;
                soldier->childCmdId = spawned.cmdId;
                soldier->childRunning = 1;
            }
        }
    }
}

// Checks the slot range but not the generation, so it expects a handle known to be live.
// GetArmyCmdState is the function that tells a stale handle apart.
ARMY_BTL_CMD* ArmyCmdSlot(ArmyCmdPool& pool, uint32_t handle) {
    const uint32_t slot = ArmySlotHandle{handle}.Slot();
    return handle != 0 && slot < kArmyCmdSlots ? &pool.cmds[slot] : nullptr;
}

// A stale handle, whose slot was freed or reused since, reads as a free command and never as the
// state of the newcomer.
uint8_t GetArmyCmdState(const ArmyCmdPool& pool, uint32_t handle) {
    const uint32_t slot = ArmySlotHandle{handle}.Slot();
    if (handle == 0 || slot >= kArmyCmdSlots || pool.cmds[slot].handle != handle) return kArmyCmdFree;
    return pool.cmds[slot].state;
}

// A command in its finish state no longer counts as running, though it still holds its slot until
// the next update.
bool IsArmyCmdRunning(const ArmyCmdPool& pool, uint32_t handle) {
    const uint8_t state = GetArmyCmdState(pool, handle);
    return state != kArmyCmdFree && state != kArmyCmdFinish;
}

// Looks at all entries without regard to groups, so with a random choice in the list true means an
// end child may follow, not that it will.
bool ArmyCmdHasEndFollowUp(const ArmyCmdRecord& def) {
    const ArmyLinkCmdRecord* list = def.link;
    if (list == nullptr || list->data == nullptr) return false;
    for (uint32_t i = 0; i < list->dataCount; ++i)
        if (list->data[i].v3 == kArmyCmdPhaseEnd) return true;
    return false;
}

// Only marks the command. The next update spawns its end children, fires the end triggers and
// frees the slot; a stale handle is ignored, and the action being played isn't stopped here.
void CancelArmyCmd(ArmyCmdPool& pool, uint32_t handle) {
    if (GetArmyCmdState(pool, handle) != kArmyCmdFree) pool.cmds[ArmySlotHandle{handle}.Slot()].state = kArmyCmdFinish;
}

// Returns true when at least one trigger was queued. EnterExecute uses that to decide whether an
// ordered unit should speak for itself.
bool FireArmyCmdTriggers(CArmyBattleData& data, const ARMY_BTL_CMD& cmd, uint8_t phase) {
    CScnGameWorld* world = GetScnGameWorld();
    // The phase indexes the trigger tables, so it is checked against the last phase first. A
    // gimmick is looked up in the group table under its own id.
    if (world != nullptr && phase <= kArmyCmdPhaseEnd && cmd.source.kind == kArmyActorGimmick) {
        const ARMY_BTL_GIMMICK* g = GetArmyGimmick(data.gimmicks, cmd.source.handle);
        return g != nullptr && g->id != 0 && QueueTriggerCommand(*world, kArmyTriggerGroupCmd[phase], g->id, cmd.cmdId);
    }
    const ARMY_BTL_UNIT* unit = SourceUnit(data, cmd);
    if (world == nullptr || unit == nullptr || phase > kArmyCmdPhaseEnd) return false;
    bool taken = false;
    const ARMY_BTL_GROUP* group = GetArmyTroop(data, unit->group);
    if (group != nullptr && group->missionId != 0)
        taken |= QueueTriggerCommand(*world, kArmyTriggerGroupCmd[phase], group->missionId, cmd.cmdId);
    // The |= doesn't short-circuit, so the unit's trigger is queued even when the group's already
    // was.
    if (unit->missionId != 0) taken |= QueueTriggerCommand(*world, kArmyTriggerUnitCmd[phase], unit->missionId, cmd.cmdId);
    return taken;
}

// ---- command scripts ----------------------------------------------------------------------------

namespace {

// The memory area the command scripts' states and files come from (the army battle's own).
constexpr uint8_t kArmyCmdScriptArea = 36;

ArmyScriptSlot* LiveArmyScript(ArmyScriptSlots& slots, uint32_t handle) {
    const uint32_t slot = ArmySlotHandle{handle}.Slot();
    if (handle == 0 || slot >= kArmyScriptSlotCount || slots.slots[slot].handle != handle) return nullptr;
    return &slots.slots[slot];
}

}  // namespace

// Returns a handle as soon as a slot is claimed and set up. The script may not be ready yet;
// UpdateArmyScripts starts it later.
uint32_t CreateArmyScript(ArmyScriptSlots& slots, uint32_t* outHandle, const char* path, uint32_t length) {
    if (outHandle != nullptr) *outHandle = 0;
    if (path == nullptr || path[0] == '\0') return 0;
    for (uint32_t slot = 0; slot < kArmyScriptSlotCount; ++slot) {
        ArmyScriptSlot& s = slots.slots[slot];
        if (s.handle != 0) continue;
        s.handle = ArmySlotHandle::Make(NextArmyGeneration(slots.generation), slot).value;
        if (!s.scripts.IsSetUp()) {
            varo::LuaScriptSetDesc desc;
            desc.m_pPath = path;
            desc.m_scriptAreaId = kArmyCmdScriptArea;
            desc.m_resourceAreaId = kArmyCmdScriptArea;
            s.scripts.Setup(desc);
            // The scripts call the game's commands as every other script does.
            if (IEventHost* host = GetEventHost()) s.scripts.SetStateHook(host->GetGeneralCommandRegistrar());
        }
        s.dataLength = length;
        if (outHandle != nullptr) *outHandle = s.handle;
        return s.handle;
    }
    // All slots are taken. The handle behind outHandle is already 0 from the top of the function.
    return 0;
}

// The generation counter isn't reset, so handles given out before the release don't match the
// scripts created after it.
void ReleaseArmyScripts(ArmyScriptSlots& slots) {
    for (ArmyScriptSlot& s : slots.slots) {
        if (s.scripts.IsSetUp()) s.scripts.Term();
        s.handle = 0;
        s.dataLength = 0;
    }
}

void UpdateArmyScripts(ArmyScriptSlots& slots) {
    for (ArmyScriptSlot& s : slots.slots) {
        if (s.handle == 0 || !s.scripts.IsSetUp()) continue;
        if (!s.scripts.IsStarted()) {
            // Loading may take several updates, so a slot is passed over until it is ready, then
            // started and updated in the same call.
            if (!s.scripts.IsReady()) continue;
            s.scripts.Start();
        }
        s.scripts.Update();
    }
}

bool IsArmyScriptBusy(ArmyScriptSlots& slots) {
    for (const ArmyScriptSlot& s : slots.slots)
        if (s.handle != 0 && s.scripts.IsSetUp() && s.scripts.IsAnyRunning()) return true;
    return false;
}

// Runs the function at once, in contrast to CallArmyScriptExeCmnd, which queues a coroutine. Both
// return false for a stale handle.
bool CallArmyScriptFunction(ArmyScriptSlots& slots, uint32_t handle, const char* name, const varo::ScriptValue* args) {
    ArmyScriptSlot* s = LiveArmyScript(slots, handle);
    return s != nullptr && static_cast<bool>(s->scripts.CallNow(name, args));
}

bool CallArmyScriptExeCmnd(ArmyScriptSlots& slots, uint32_t handle, const varo::ScriptValue* args) {
    ArmyScriptSlot* s = LiveArmyScript(slots, handle);
    return s != nullptr && static_cast<bool>(s->scripts.QueueCoroutine("ExeCmnd", args, true));
}

// ---- area warnings ------------------------------------------------------------------------------

bool PickArmyAreaWarning(const ArmyCmdRecord& def, uint32_t cmdId, uint32_t* effectId, varo::TVector3* scale) {
    // Each effect has a natural size, and the scale stretches it to the shape. Where no branch
    // matches, as for a shape kind not listed, the function returns false and leaves both outputs
    // untouched.
    uint32_t effect = 0;
    varo::TVector3 size(1.0f, 1.0f, 1.0f);
    const ArmyAreaShape& shape = def.values.areaA;
    const float* p = shape.params;
    // This command is chosen by id before its shape is looked at, and keeps the scale of 1.
    if (cmdId == "cmd_cb00200_atk04_ball"_h) {
        effect = "eb00800"_h;
    } else if (shape.kind == 3) {
        // The parameters are half extents, so they are doubled: (10, 5) is a box 20 wide and 10
        // deep.
        const float w = 2.0f * p[0], d = 2.0f * p[1];
        // The depth test comes first to avoid dividing by zero; a box without depth is handled as
        // a long one.
        if (d > 0.0f && w / d > 1.0f) {
            effect = w > 15.0f ? "ea05300"_h : "ea05310"_h;
            // A box of 20 by 10 takes the large effect at a scale of exactly 1 by 1; one of 10 by
            // 5 does the same with the small effect.
            size = w > 15.0f ? varo::TVector3(w * 0.05f, 1.0f, d * 0.1f) : varo::TVector3(w * 0.1f, 1.0f, d * 0.2f);
        } else {
            effect = d > 17.0f ? "ea05200"_h : "ea05210"_h;
            // The long effects fit 5 by 25 and 3 by 12. A box 4 wide and 20 deep takes the large
            // one, scaled by 0.8 both ways.
            size = d > 17.0f ? varo::TVector3(w * 0.2f, 1.0f, d * 0.04f) : varo::TVector3(w / 3.0f, 1.0f, d / 12.0f);
        }
    } else if (shape.kind == 1 || shape.kind == 2) {
        const float r = p[0];
        // Three effects cover the radii. 3 gives the small one at 1.2, 6 the middle one at 1.2 and
        // 12 the large one at 1. The limits here must match those in the next line, or effect and
        // scale would no longer belong together.
        const float s = r < 3.75f ? r * 0.4f : (r >= 8.5f ? r / 12.0f : r * 0.2f);
        effect = r < 3.75f ? "ea05020"_h : (r >= 8.5f ? "ea05000"_h : "ea05010"_h);
        size = varo::TVector3(s, 1.0f, s);
    } else if (shape.kind == 5) {
        const float r = p[0];
        // The limit is pi/2, so the second parameter is an angle in radians; it selects the wide
        // or narrow effect and doesn't change the scale.
        const bool wide = p[1] > 1.57079633f;
        const bool large = r >= 11.5f;
        effect = wide ? (large ? "ea05500"_h : "ea05510"_h) : (large ? "ea05400"_h : "ea05410"_h);
        // A radius of 12 uses the large effect at 0.8 and a radius of 8 the small one at 1.
        const float s = large ? r / 15.0f : r / 8.0f;
        size = varo::TVector3(s, 1.0f, s);
    }
    if (effect == 0) return false;
    if (effectId != nullptr) *effectId = effect;
    if (scale != nullptr) *scale = size;
    return true;
}

// Returns the effect's object, or null when the record has no warning time, the shape has no
// warning, or the effect couldn't be created.
varo::CObject* ShowArmyCmdAreaWarning(CArmyBattleData& data, const ARMY_BTL_CMD& cmd) {
    if (cmd.def == nullptr || !(ArmyCmdDef::WarnTime(*cmd.def) > 0.0f)) return nullptr;
    if (cmd.source.kind == kArmyActorGimmick) {
        // An allied cannon's aim needs no warning.
        const ARMY_BTL_GIMMICK* g = GetArmyGimmick(data.gimmicks, cmd.source.handle);
        if (g != nullptr && g->kind == 3 && (g->side & kArmySidePlayer) != 0) return nullptr;
    }
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    if (!PickArmyAreaWarning(*cmd.def, cmd.cmdId, &request.effectId, &request.scale)) return nullptr;
    request.position = ArmyCmdDef::WarnAtTarget(*cmd.def) ? cmd.actionPos : cmd.sourcePos;
    if (cmd.def->values.areaA.kind == 3 && cmd.cmdId != "cmd_cb00200_atk04_ball"_h) {
        // Builds a quaternion for a turn about Y, which takes half the angle: a facing of pi/2
        // gives y and w of about 0.707 each.
        const float half = 0.5f * cmd.facing;
        request.rotation = {0.0f, std::sin(half), 0.0f, std::cos(half)};
    }
    varo::CEffectObjComponent* component = varo::CreateEffect(request);
    varo::CObject* effect = component != nullptr ? component->GetObject() : nullptr;
    if (effect == nullptr) return nullptr;
    varo::AddEffectObjFadeProperty(effect);
    component->SetLife(ArmyCmdDef::WarnTime(*cmd.def));
    return effect;
}

// ---- placement ----------------------------------------------------------------------------------

void CalcArmyCmdSourcePos(CArmyBattleData& data, ARMY_BTL_CMD& cmd, uint8_t event) {
    // Runs for one phase only: event 1 comes from prepare and 0 from execute, and a record asks
    // for one of them.
    if (cmd.def == nullptr || ArmyCmdDef::SourceEvent(*cmd.def) != event) return;
    const ArmyCmdPosSpec spec = BuildArmyCmdPosSpec(*cmd.def, cmd.childEntry);
    cmd.facing = ArmyCmdFacing(data, cmd, spec);
    // If the source has no object, the point already in the command stays, which for a child is
    // the one copied from its parent.
    GetArmyActorPlace(data, cmd.source, &cmd.sourcePos, nullptr);
    // From a joint of the source's model (its height stays the source's).
    varo::TVector3 joint;
    if (cmd.sourceJoint != 0 && ArmyActorJointPlace(data, cmd.source, cmd.sourceJoint, &joint)) {
        cmd.sourcePos.x = joint.x;
        cmd.sourcePos.z = joint.z;
    }
    // From the leader of the source's group: a character-led group's own, else its unit's.
    if ((spec.baseKind == 3 || spec.faceKind == 3) && cmd.source.kind == kArmyActorSoldier) {
        const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, cmd.source.handle);
        const ARMY_BTL_UNIT* unit = soldier != nullptr ? GetArmyUnit(data, soldier->unit) : nullptr;
        // The soldier's own group comes first and its unit's group second, so a soldier without a
        // group entry is still placed.
        const ARMY_BTL_GROUP* group =
            GetArmyTroop(data, soldier != nullptr && soldier->group != 0 ? soldier->group : unit != nullptr ? unit->group : 0u);
        const uint32_t leader = group == nullptr ? 0u : group->kind == 2 ? group->leaderSoldier : unit != nullptr ? unit->soldiers[0] : 0u;
        varo::TVector3 at;
        float yaw = 0.0f;
        if (leader != 0 && GetArmyActorPlace(data, ARMY_CMD_ACTOR_REF{leader, 0, kArmyActorSoldier, 8}, &at, &yaw)) {
            if (spec.baseKind == 3) cmd.sourcePos = at;
            // An order with facing kind 3 uses the direction given when it was created. In the
            // other cases that get here the leader's yaw applies, even if only the base kind asked
            // for the leader.
            cmd.facing = cmd.orderFlag != 0 && spec.faceKind == 3 ? cmd.fixedFacing : yaw;
        }
    }
    bool rotate = true;
    varo::TVector3 target;
    const bool hasTarget = GetArmyActorPlace(data, cmd.target, &target, nullptr);
    switch (spec.baseKind) {
        case 2:
            if (hasTarget) cmd.sourcePos = target;
            break;
        case 6:
            if (ArmyActorJointPlace(data, cmd.source, spec.joint, &joint)) cmd.sourcePos = joint;
            break;
        case 8:
        case 9:
            // From the world origin the offset is itself a world position, so it must not be
            // turned by the facing.
            cmd.sourcePos = varo::TVector3{};
            rotate = false;
            break;
        default:
            break;
    }
    // For kind 9 with an offset of (10, 0, 20) and a target at height 3, the point becomes (10, 3,
    // 20) once the offset is added.
    if ((spec.baseKind == 5 || spec.baseKind == 7 || spec.baseKind == 9) && hasTarget) cmd.sourcePos.y = target.y;
    // The ground snap belongs to the offset: without one the point stays exactly at its base and
    // no ray is cast.
    if (!IsZero(spec.offset)) {
        const varo::TVector3 offset = rotate ? RotateY(spec.offset, cmd.facing) : spec.offset;
        cmd.sourcePos = varo::TVector3{cmd.sourcePos.x + offset.x, cmd.sourcePos.y + offset.y, cmd.sourcePos.z + offset.z};
        SnapArmyCmdPoint(*cmd.def, cmd.sourcePos);
    }
    // Has to come before the facing below, which is taken from the line between both points.
    CalcArmyCmdActionPos(data, cmd, event);
    if (ArmyCmdDef::FaceAction(*cmd.def))
        cmd.facing = std::atan2(cmd.actionPos.x - cmd.sourcePos.x, cmd.actionPos.z - cmd.sourcePos.z);
    // Aimed from above the player: a command at the player's own figure starts from the tuned
    // offset, turned with the player.
    if (ArmyCmdDef::LeaderOffset(*cmd.def)) {
        // Finds the soldier being aimed at, a unit standing for its first soldier. The offset
        // applies only if that soldier's object is the player's.
        uint32_t aimed = 0;
        if (cmd.target.kind == kArmyActorUnit) {
            const ARMY_BTL_UNIT* unit = GetArmyUnit(data, cmd.target.handle);
            aimed = unit != nullptr ? unit->soldiers[0] : 0u;
        } else if (cmd.target.kind == kArmyActorSoldier) {
            aimed = cmd.target.handle;
        }
        const ARMY_BTL_CHARA* chara = aimed != 0 && GetArmySoldier(data, aimed) != nullptr ? SoldierChara(data, aimed) : nullptr;
        const uint32_t player = GetArmyPlayerChara(data);
        float yaw = 0.0f;
        if (chara != nullptr && player != 0 && chara->objHandle == player &&
            GetArmyActorPlace(data, ARMY_CMD_ACTOR_REF{aimed, 0, kArmyActorSoldier, 8}, nullptr, &yaw)) {
            const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
            const varo::TVector3 offset =
                RotateY(varo::TVector3(tuning.golaCmdTrgOffsetX, tuning.golaCmdTrgOffsetY, tuning.golaCmdTrgOffsetZ), yaw);
            // Added after the facing was computed and without a ground snap, so the start is
            // raised or shifted while the direction stays as aimed.
            cmd.sourcePos = varo::TVector3{cmd.sourcePos.x + offset.x, cmd.sourcePos.y + offset.y, cmd.sourcePos.z + offset.z};
        }
    }
    // Keeps the other phase's entry step from computing the place again.
    cmd.posDone = 1;
}

// Lets a caller place a command itself. A given action point wins; otherwise mode 1 uses the
// source point, 2 the target, and 5 the source point at the target's height, while other modes
// leave the action point alone. posDone then keeps the entry steps from placing the source again.
void SetArmyCmdPositions(CArmyBattleData& data, uint32_t handle, uint8_t mode, const varo::TVector3& sourcePos,
                         bool useActionPos, const varo::TVector3& actionPos) {
    ARMY_BTL_CMD* cmd = ArmyCmdSlot(data.cmdPool, handle);
    if (cmd == nullptr) return;
    cmd->sourcePos = sourcePos;
    if (useActionPos) {
        cmd->actionPos = actionPos;
    } else if (mode == 1) {
        cmd->actionPos = sourcePos;
    } else if (mode == 2) {
        cmd->actionPos = GetArmyTargetPos(data, cmd->target);
    } else if (mode == 5) {
        cmd->actionPos = varo::TVector3(sourcePos.x, GetArmyTargetPos(data, cmd->target).y, sourcePos.z);
    }
    cmd->posDone = 1;
}

void CalcArmyCmdActionPos(CArmyBattleData& data, ARMY_BTL_CMD& cmd, uint8_t event) {
    if (cmd.def == nullptr) return;
    // The action point follows its own event when the record sets that mode, and otherwise is
    // computed together with the source point.
    const uint8_t gate = ArmyCmdDef::PrepPosMode(*cmd.def) ? ArmyCmdDef::PrepEvent(*cmd.def) : ArmyCmdDef::SourceEvent(*cmd.def);
    if (gate != event) return;
    const ArmyCmdPosSpec spec = BuildArmyCmdPosSpec(*cmd.def, cmd.childEntry);
    // This is the source's or target's yaw and not cmd.facing, so a leader's or an order's
    // direction doesn't turn the second offset.
    const float facing = ArmyCmdFacing(data, cmd, spec);
    varo::TVector3 target;
    bool hasTarget = GetArmyActorPlace(data, cmd.target, &target, nullptr);
    // A fallen unit gives no aim, except to the rifles, which aim at it even then.
    const bool aimsAtDown = cmd.cmdId == "cmd_rifle"_h || cmd.cmdId == "cmd_melee_rifle"_h;
    if (hasTarget && !aimsAtDown && cmd.target.kind == kArmyActorUnit && !GetArmyActorPos(data, cmd.target, nullptr, false))
        hasTarget = false;
    // Without a usable target the earlier action point stays, so a child goes on with the one its
    // parent had.
    if (hasTarget) cmd.actionPos = target;
    bool rotate = true;
    varo::TVector3 joint;
    switch (spec.actionBase) {
        case 1:
        case 5:
            GetArmyActorPlace(data, cmd.source, &cmd.actionPos, nullptr);
            break;
        case 6:
        case 7:
            if (ArmyActorJointPlace(data, cmd.source, spec.actionJoint, &joint)) cmd.actionPos = joint;
            break;
        case 8:
        case 9:
            cmd.actionPos = varo::TVector3{};
            rotate = false;
            break;
        default:
            break;
    }
    // hasTarget may have been cleared above, so a fallen unit lends neither its place nor its
    // height.
    if ((spec.actionBase == 5 || spec.actionBase == 7 || spec.actionBase == 9) && hasTarget) cmd.actionPos.y = target.y;
    if (!IsZero(spec.offset2)) {
        const varo::TVector3 offset = rotate ? RotateY(spec.offset2, facing) : spec.offset2;
        cmd.actionPos = varo::TVector3{cmd.actionPos.x + offset.x, cmd.actionPos.y + offset.y, cmd.actionPos.z + offset.z};
        SnapArmyCmdPoint(*cmd.def, cmd.actionPos);
    }
}

// Creates the children of one phase from the record's link list. It first makes the random choice
// the list's mode asks for, then walks the entries in order and creates those that pass both phase
// and choice.
void SpawnArmyChildCmds(CArmyBattleData& data, ARMY_BTL_CMD& cmd, uint8_t phase, int32_t* outChild) {
    const ArmyLinkCmdRecord* list = cmd.def != nullptr ? cmd.def->link : nullptr;
    if (list == nullptr || list->data == nullptr || list->dataCount == 0) return;
    constexpr uint16_t kRandomChannel = 8;
    constexpr uint32_t kGroups = 32;
    const uint8_t mode = list->value2;
    // The choice: mode 1 one group of the entries, mode 2 one entry of each group.
    uint32_t pickedGroup = kGroups;
    int32_t pickedEntry[kGroups];
    for (int32_t& entry : pickedEntry) entry = -1;
    if (mode == 1) {
        uint8_t order[kGroups];
        uint32_t distinct = 0;
        for (uint32_t i = 0; i < list->dataCount; ++i) {
            // The remainder keeps the group inside the 32-entry arrays, so group 33 falls together
            // with group 1. The same reduction must be used wherever a group is compared.
            const uint8_t group = list->data[i].v16 % kGroups;
            bool seen = false;
            for (uint32_t g = 0; g < distinct; ++g) seen = seen || order[g] == group;
            if (!seen) order[distinct++] = group;
        }
        // Draws among the distinct groups and not among the entries: groups 0, 0 and 3 make two
        // choices. The count is at least 1, as an empty list has returned already.
        pickedGroup = order[varo::NextInt(kRandomChannel, distinct)];
    } else if (mode == 2) {
        for (uint32_t group = 0; group < kGroups; ++group) {
            uint32_t count = 0;
            for (uint32_t i = 0; i < list->dataCount; ++i) count += list->data[i].v16 % kGroups == group ? 1 : 0;
            if (count == 0) continue;
            uint32_t pick = varo::NextInt(kRandomChannel, count);
            for (uint32_t i = 0; i < list->dataCount; ++i) {
                if (list->data[i].v16 % kGroups != group) continue;
                // Counts down over the group's entries only. If these are 1, 4 and 6 and the draw
                // was 1, entry 1 lowers it to 0 and entry 4 is taken.
                if (pick-- == 0) {
                    pickedEntry[group] = static_cast<int32_t>(i);
                    break;
                }
            }
        }
    }
    bool spawned = false;
    for (uint32_t i = 0; i < list->dataCount; ++i) {
        const ArmyLinkCmdData& entry = list->data[i];
        const uint8_t group = entry.v16 % kGroups;
        // The choice above was made over the entries of all phases, so a chosen entry that belongs
        // to another phase spawns nothing here.
        if (entry.v3 != phase) continue;
        if (mode == 1 && group != pickedGroup) continue;
        if (mode == 2 && pickedEntry[group] != static_cast<int32_t>(i)) continue;
        ARMY_CMD_CREATE_INFO info;
        info.cmdId = entry.v1;
        info.source = cmd.source;
        info.target = cmd.target;
        // Neither record nor value is passed, so the child takes both from its own id. A full pool
        // or an unknown id gives 0, and the entry is skipped.
        const uint32_t handle = CreateArmyCmd(data, nullptr, info, 0);
        ARMY_BTL_CMD* child = handle != 0 ? ArmyCmdSlot(data.cmdPool, handle) : nullptr;
        if (child == nullptr) continue;
        spawned = true;
        // Replaces the start state CreateArmyCmd chose; the wait state works that out again when
        // the entry's delay is over.
        child->state = kArmyCmdWait;
        child->startDelay = entry.v4;
        // The parent's place serves as a starting value, which remains wherever the child's own
        // placement finds no object to read.
        child->sourcePos = cmd.sourcePos;
        child->facing = cmd.facing;
        child->actionPos = cmd.actionPos;
        // Points into the record's list and is read later during placement, so the command data
        // must stay loaded while the child lives.
        child->childEntry = &entry;
        child->isChild = 1;
        if (ArmyCmdDef::PosKind(*child->def) == 4) {
            // Placed from the parent: with an offset of (0, 0, 2) and a parent facing of pi/2, the
            // child stands 2 further along +X.
            const varo::TVector3 offset = RotateY(ArmyCmdDef::Offset(*child->def), cmd.facing);
            child->sourcePos = varo::TVector3{cmd.sourcePos.x + offset.x, cmd.sourcePos.y + offset.y, cmd.sourcePos.z + offset.z};
            // The drop carriers fly: their place stays off the ground.
            if (!IsArmyDropCarrierCmd(child->cmdId)) SnapArmyCmdPoint(*child->def, child->sourcePos);
            // The place is final now; without this the child's entry step would compute it again
            // from the source.
            child->posDone = 1;
        } else if (entry.v14 == 2) {
            // posDone stays unset here, so this is a provisional place that the child's own entry
            // step may still replace.
            GetArmyActorPlace(data, cmd.target, &child->sourcePos, nullptr);
        }
        // Reports the slot index and not the handle, since the update uses it to index the pool.
        // With several such entries the last one is reported.
        if (entry.f5 != 0 && outChild != nullptr) *outChild = static_cast<int32_t>(ArmySlotHandle{handle}.Slot());
    }
    // Set only after a real spawn, so when creation failed or no entry fitted this phase, a later
    // one can still try.
    if (spawned) cmd.childrenDone = 1;
}

}  // namespace vesk
