// The army battle's commands: every attack, shot, spell, skill, heal or summons of a soldier or
// a battlefield figure is one record of a pool of 256 in the data block, made from a record of
// the army command table and run through five states (wait, prepare, execute, wait for the end,
// finish). Each phase plays the command's action on the source's army character, fires the
// mission triggers of the phase and may spawn child commands. A command's handle is
// generation << 16 | slot with one process-wide generation counter; every query compares the
// full handle, so a handle whose slot was reused reads as a finished command. The AI jobs create
// commands concurrently (under the pool lock); everything else runs on the main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/math_types.h"
#include "engine/foundation/seq/script_value.h"
#include "engine/script/lua_script_set.h"
#include "game/army/army_lists.h"

namespace varo {
class CObject;
}

namespace vesk {

struct ArmyCmdRecord;
struct ArmyLinkCmdData;
struct CArmyBattleData;

inline constexpr uint32_t kArmyCmdSlots = 256;

// Command states; 0 is a free slot.
enum ArmyCmdState : uint8_t {
    kArmyCmdFree = 0,
    kArmyCmdWait = 1,
    kArmyCmdPrepare = 2,
    kArmyCmdExecute = 3,
    kArmyCmdWaitEnd = 4,
    kArmyCmdFinish = 5,
};

// Actor kinds of ARMY_CMD_ACTOR_REF.
inline constexpr uint8_t kArmyActorNone = 0;
inline constexpr uint8_t kArmyActorUnit = 1;
inline constexpr uint8_t kArmyActorSoldier = 2;
inline constexpr uint8_t kArmyActorGimmick = 3;

// The phases of the command triggers and of the child commands.
inline constexpr uint8_t kArmyCmdPhaseExecute = 0;
inline constexpr uint8_t kArmyCmdPhasePrepare = 1;
inline constexpr uint8_t kArmyCmdPhaseEnd = 2;

// Trigger kinds of a command's phases (execute, prepare, end): for the source's group or
// gimmick, and for the source's unit.
inline constexpr uint8_t kArmyTriggerGroupCmd[3] = {234, 233, 235};
inline constexpr uint8_t kArmyTriggerUnitCmd[3] = {237, 236, 238};

// Object kinds of a command record: below 2 the shot commands, 2 a march strategy (its use is
// told to the source's model), 7 the melee swings (no hit shape of their own).
inline constexpr uint8_t kArmyCmdObjMarchStrategy = 2;
inline constexpr uint8_t kArmyCmdObjMelee = 7;

// The named values of a command record that the commands read (the table keeps them by their
// place in the entry).
struct ArmyCmdDef {
    static uint8_t ObjKind(const ArmyCmdRecord& r);
    static uint8_t TargetRule(const ArmyCmdRecord& r);
    static float DefaultValue(const ArmyCmdRecord& r);
    static uint8_t HitSide(const ArmyCmdRecord& r);
    static uint8_t HitKind(const ArmyCmdRecord& r);
    static float ExecDelay(const ArmyCmdRecord& r);
    static uint32_t PrepareAction(const ArmyCmdRecord& r);
    static uint32_t ExecAction(const ArmyCmdRecord& r);
    static float PrepareTime(const ArmyCmdRecord& r);
    static uint8_t SourceEvent(const ArmyCmdRecord& r);
    static uint8_t PosKind(const ArmyCmdRecord& r);
    static float ExecTime(const ArmyCmdRecord& r);
    static varo::TVector3 Offset(const ArmyCmdRecord& r);
    static uint8_t FaceKind(const ArmyCmdRecord& r);
    static bool RouteCheck(const ArmyCmdRecord& r);
    static varo::TVector3 Offset2(const ArmyCmdRecord& r);
    static bool FaceAction(const ArmyCmdRecord& r);
    // A command at the player's own figure starts from the tuned offset above it (value 57).
    static bool LeaderOffset(const ArmyCmdRecord& r);
    static uint8_t WarnMode(const ArmyCmdRecord& r);
    static bool PrepPosMode(const ArmyCmdRecord& r);
    static uint8_t PrepEvent(const ArmyCmdRecord& r);
    // The ground warning's life (value 26) and whether it stands at the action position (value 59).
    static float WarnTime(const ArmyCmdRecord& r);
    static bool WarnAtTarget(const ArmyCmdRecord& r);
    // How the target position follows the command's position (1 the same, 2 the target's, 5 the
    // same with the target's height).
    static uint8_t TargetPosKind(const ArmyCmdRecord& r);
    // A parabola shot that lands spawns its follow-up hit and ends (value 52,
    // the flag after the second offset).
    static bool HitOnLanding(const ArmyCmdRecord& r);
    // A parabola shot at a unit of several soldiers aims at one of its rank, not its leader
    // (value 53).
    static bool AimPastLeader(const ArmyCmdRecord& r);
    // The knock-back a hit gives (0 none, 1-3 its strength, 4 a faint; value 35), the action a
    // knocked unit's figures play (value 36) and the push time of the player's figure, in
    // percent of the knock-back's strength (value 33).
    static uint8_t KnockBackLevel(const ArmyCmdRecord& r);
    static uint32_t HitAction(const ArmyCmdRecord& r);
    static float PushTime(const ArmyCmdRecord& r);
};

struct ARMY_BTL_CMD {
    uint32_t handle = 0;  // 0: free
    uint32_t cmdId = 0;
    const ArmyCmdRecord* def = nullptr;
    uint8_t state = kArmyCmdFree;
    uint8_t prevState = kArmyCmdFree;  // the state at the start of this frame
    ARMY_CMD_ACTOR_REF source;
    ARMY_CMD_ACTOR_REF target;
    float value = 0.0f;
    float execDelay = 0.0f;
    float prepareTimer = 0.0f;
    float startDelay = 0.0f;
    uint32_t actionInstance = 0;
    uint32_t nextAction = 0;  // an action queued to follow the prepare action
    varo::TVector3 sourcePos;
    float facing = 0.0f;
    varo::TVector3 actionPos;
    uint32_t sourceJoint = 0;
    uint8_t posDone = 0;
    uint8_t isChild = 0;
    uint8_t childrenDone = 0;
    uint8_t orderFlag = 0;
    uint16_t noAction = 0;
    float fixedFacing = 0.0f;
    const ArmyLinkCmdData* childEntry = nullptr;  // the child entry that spawned it
};

struct ARMY_CMD_CREATE_INFO {
    uint32_t cmdId = 0;
    const ArmyCmdRecord* def = nullptr;  // looked up from cmdId when null
    ARMY_CMD_ACTOR_REF target;
    ARMY_CMD_ACTOR_REF source;
    uint32_t sourceJoint = 0;
    float execDelay = 0.0f;  // the record's own when not above 0
    float value = 0.0f;
    uint8_t useValue = 0;  // else the record's default value
    uint8_t orderFlag = 0;
    uint16_t noAction = 0;
    float fixedFacing = 0.0f;
};

// The pool's run switch is the block's `run.commandPool`.
struct ArmyCmdPool {
    ARMY_BTL_CMD cmds[kArmyCmdSlots];
    varo::CMutualExclusive lock;  // guards the search for a free slot and its claim
    int32_t depth = 0;
};

// The army battle's four command script slots: a unit of a troop that loads its units' AI scripts
// keeps the handle of the slot its script runs in (ARMY_BTL_UNIT::scriptSlot), and the commands
// of its soldiers call its "ExeCmnd" as they execute. A slot's handle is generation << 16 | slot,
// with the slots' own generation counter.
inline constexpr uint32_t kArmyScriptSlotCount = 4;
struct ArmyScriptSlot {
    uint32_t handle = 0;  // 0: free
    varo::LuaScriptSet scripts;
    uint32_t dataLength = 0;
};
struct ArmyScriptSlots {
    ArmyScriptSlot slots[kArmyScriptSlotCount];
    uint16_t generation = 0;
};
// The script file `path` (`length` its name's length) in the first free slot: its set set up
// (unless it already is) with the game's script commands; the new handle (also written to
// `outHandle`), or 0 when all four are taken or the path is empty.
uint32_t CreateArmyScript(ArmyScriptSlots& slots, uint32_t* outHandle, const char* path, uint32_t length);
// Every slot's set released (its objects and queued calls) and the slot freed (battle end).
void ReleaseArmyScripts(ArmyScriptSlots& slots);
// Once a frame: a live slot's set starts once its script is loaded and then runs its calls.
void UpdateArmyScripts(ArmyScriptSlots& slots);
// Some live slot's script still holds a suspended coroutine.
bool IsArmyScriptBusy(ArmyScriptSlots& slots);
// The function `name` of the live slot `handle` called now (kept queued while its script is not
// running yet) with up to four values; false for a stale handle or a call that was not taken.
bool CallArmyScriptFunction(ArmyScriptSlots& slots, uint32_t handle, const char* name, const varo::ScriptValue* args);
// "ExeCmnd" of the live slot `handle` queued as a coroutine with the three values.
bool CallArmyScriptExeCmnd(ArmyScriptSlots& slots, uint32_t handle, const varo::ScriptValue* args);

// Zero-fills the records (both references on the whole actor) and makes the lock.
// The command table's record of `cmdId`; null for 0, an unknown id or no table.
const ArmyCmdRecord* FindArmyCmdRecord(uint32_t cmdId);
void InitArmyCmdPool(ArmyCmdPool& pool);
// The lock deleted (battle end).
void TermArmyCmdPool(ArmyCmdPool& pool);

// A new command; its handle (also written to `outHandle` when given), or 0 when the record is
// unknown, the source is empty, the pool is full or a heal finds no unit. `lock` is 1 only from
// the AI jobs: the slot's search and claim then run inside the pool's lock.
uint32_t CreateArmyCmd(CArmyBattleData& data, uint32_t* outHandle, const ARMY_CMD_CREATE_INFO& info, uint8_t lock);
// The per-frame update of every command while the pool's run switch is set (main thread, after
// the AI jobs are joined).
void UpdateArmyCmds(CArmyBattleData& data, float dt);
// The command jumps to its finish; nothing for a stale handle.
void CancelArmyCmd(ArmyCmdPool& pool, uint32_t handle);
// The definition's child list has an entry for the command's end (phase 2): cancelling the command
// runs that follow-up.
bool ArmyCmdHasEndFollowUp(const ArmyCmdRecord& def);
// The command's state; 0 for 0, a slot out of range or a handle whose slot holds another.
uint8_t GetArmyCmdState(const ArmyCmdPool& pool, uint32_t handle);
// State neither 0 nor finish.
bool IsArmyCmdRunning(const ArmyCmdPool& pool, uint32_t handle);
// The record of the handle's slot (1..255), whoever holds it now; null otherwise.
ARMY_BTL_CMD* ArmyCmdSlot(ArmyCmdPool& pool, uint32_t handle);
// The phase's mission triggers of the command's source (execute 0, prepare 1, end 2); true when
// any was taken.
bool FireArmyCmdTriggers(CArmyBattleData& data, const ARMY_BTL_CMD& cmd, uint8_t phase);

// The field object that shows an actor: a unit through its leader soldier, a soldier through
// its army character; 0 for a gimmick or an actor that is gone.
uint32_t GetArmyActorObject(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref);
// An actor's position and yaw from its field object (the reference's own, else the one above);
// false, nothing written, without one.
bool GetArmyActorPlace(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref, varo::TVector3* position, float* yaw);
// The position of a command's target reference (a unit, soldier or gimmick); the zero vector
// when it has gone.
varo::TVector3 GetArmyTargetPos(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref);

// Placement: the source position and facing (and through it the action position) of the
// event (1 entering prepare, 0 entering execute) when the record's event byte matches; sets
// `posDone`.
void CalcArmyCmdSourcePos(CArmyBattleData& data, ARMY_BTL_CMD& cmd, uint8_t event);
void CalcArmyCmdActionPos(CArmyBattleData& data, ARMY_BTL_CMD& cmd, uint8_t event);
// Places the command of `handle`'s slot (whoever holds it now) directly: its source position is
// `sourcePos`, its action position `actionPos` when `useActionPos` is set, else by `mode` (1 the
// source position, 2 the target's position, 5 the source position at the target's height, any
// other leaves it); the command then counts as placed. Nothing for handle 0 or a slot past the
// pool.
void SetArmyCmdPositions(CArmyBattleData& data, uint32_t handle, uint8_t mode, const varo::TVector3& sourcePos,
                         bool useActionPos, const varo::TVector3& actionPos);
// The ground warning of a command's first hit shape: its effect (by name hash) and scale; false
// (nothing written) for a shape that has none. A box's warning turns with the command's facing.
bool PickArmyAreaWarning(const ArmyCmdRecord& def, uint32_t cmdId, uint32_t* effectId, varo::TVector3* scale);
// The ground warning of the command at its action position (the record's warn-at-target byte)
// or its source position, living the record's warning time; nothing for a time not above 0, a
// shape without a warning, or an allied cannon's command. The warning effect's object, or null.
varo::CObject* ShowArmyCmdAreaWarning(CArmyBattleData& data, const ARMY_BTL_CMD& cmd);
// The child commands of one phase; the slot of a child whose entry asks to be reported goes to
// `outChild` (left alone otherwise).
void SpawnArmyChildCmds(CArmyBattleData& data, ARMY_BTL_CMD& cmd, uint8_t phase, int32_t* outChild);

}  // namespace vesk
