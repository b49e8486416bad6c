// The army battle's command objects: what actually hits when a command fires. A table of 256 in
// the data block, each slot with its own generation counter (handle generation << 16 | slot).
// An object lives for its command record's lifetime (plus the creator's extra time, which also
// holds its first hit back), may hit once per hit interval (every frame without one) and hits
// directly: the command's target, the player's own soldier, or the units of a side around its
// source, or through its hit shape in the battle's collision lists (one of the two lists, by the
// side it hits), which follows it every frame. Every hit goes to the battle's hit-result list.
// Main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/army/commands/army_hit_collisions.h"
#include "game/army/army_lists.h"
#include "game/collision/col_info.h"

namespace varo {
class CObject;
}

namespace vesk {

struct ArmyCmdRecord;
struct ArmyContactEntry;
struct MapObject;
class CArmyHitCmdObj;
struct CArmyBattleData;

inline constexpr uint32_t kArmyCmdObjSlots = 256;

// The distinct targets a command object has struck, first come first kept: a full list takes
// no more.
struct ArmyCmdObjTargetList {
    static constexpr uint8_t kCapacity = 8;
    uint8_t capacity = kCapacity;
    uint8_t count = 0;
    uint32_t handles[kCapacity] = {};
};
// Adds `handle` (not 0) unless the list holds it or is full; true when it was added.
bool NoteArmyCmdObjTarget(ArmyCmdObjTargetList& list, uint32_t handle);

struct ARMY_CMD_OBJ {
    uint32_t handle = 0;  // 0: free
    const ArmyCmdRecord* def = nullptr;
    ARMY_CMD_ACTOR_REF source;
    ARMY_CMD_ACTOR_REF target;
    uint32_t cmdId = 0;
    float value = 0.0f;
    uint32_t state = 0;  // 1 active, 2 to be removed
    varo::TVector3 position;
    float yaw = 0.0f;
    float lifeLeft = 0.0f;
    float lifeTotal = 0.0f;
    float hitTimer = 0.0f;
    float hitDelay = 0.0f;
    uint32_t ownerId = 0;  // while set the object does not age out
    // Its hit shape in the collision lists (empty: none), with a copy of the shape's kind and sizes;
    // a shape that follows a joint of the source's army character names that character.
    ArmyHitKeySet colKeys;
    COL_SHAPE_KIND shape{};
    uint32_t attachObj = 0;  // the army character whose model carries the shape (0: none)
    uint32_t attachJoint = 0;  // the source model's joint its hit shape follows (0: none)
    uint32_t attachIndex = 0;  // that joint's node number + 1 in the model (0: not found)
    uint8_t hitEnabled = 0;
    uint8_t hitsOff = 0;
    uint8_t keep = 0;  // the owner keeps the object this frame
    uint32_t visual = 0;  // search handle of the object that carries it (0: none)
    uint32_t laserEffect = 0;
    uint8_t isCarrierMain = 0;  // a carrier's main part stops hitting instead of ending
    uint8_t isCarrier = 0;  // a two-part skill carrier: it does not age out
    uint8_t isLaser = 0;
    uint8_t isParabola = 0;
    uint8_t moving = 0;  // it follows its visual (or its carrier's or parabola's flight)
    uint8_t standEffect = 0;  // its visual is a standing effect
    uint32_t mainModel = 0;  // a carrier's two field objects (0: none)
    uint32_t subModel = 0;
    uint8_t mainFade = 0;  // the carrier models are shown while their fade flag is set
    uint8_t subFade = 0;
    float baseY = 0.0f;
    uint8_t hitPending = 0;  // a follow-up hit is due (spawned before the next command update)
    // A parabola shot's flight: its pitch, horizontal and launch speeds and the time flown; it
    // ends once its follow-up hit has been spawned when `endAfterHit` is set.
    float pitch = 0.0f;
    float hSpeed = 0.0f;
    float vSpeed = 0.0f;
    float flightTime = 0.0f;
    uint8_t endAfterHit = 0;
    // A skill carrier: its models wait for their build, its phase and the phase's clock
    // (`flightTime`); the way it travels, the main model's offset from the object (y: its
    // height), where a drop carrier lets its load fall, the laser's effect, bone offset and
    // pitch, the height it works from, and whether the load has been let go (2: it has landed).
    uint8_t mainPending = 0;
    uint8_t subPending = 0;
    uint8_t carrierPhase = 0;
    varo::TVector3 carrierDir;
    varo::TVector3 carrierOffset;
    varo::TVector3 dropTarget;
    uint32_t laserBone = 0;
    float laserPitch = 0.0f;
    float carrierBase = 0.0f;
    uint8_t dropped = 0;
    // What its hits reached (a hit result taken for them): units and soldiers, and gimmicks.
    ArmyCmdObjTargetList hitFighters;
    ArmyCmdObjTargetList hitGimmicks;
};

struct ArmyCmdObjBlock {
    ARMY_CMD_OBJ objs[kArmyCmdObjSlots];
    uint16_t generations[kArmyCmdObjSlots] = {};
    uint8_t running = 0;  // set by the battle's step while the battle runs
    // The skill carrier's command "cmd_skill_nc00030", found once the battle's tables are in.
    const ArmyCmdRecord* skillDef = nullptr;
};

struct ARMY_CMD_OBJ_CREATE_INFO {
    uint32_t cmdId = 0;
    const ArmyCmdRecord* def = nullptr;  // looked up from cmdId when null
    float value = 0.0f;
    ARMY_CMD_ACTOR_REF source;
    ARMY_CMD_ACTOR_REF target;
    varo::TVector3 position;
    varo::TVector3 aimPoint;
    float yaw = 0.0f;
    float lifeExtra = 0.0f;
    uint32_t attachJoint = 0;
    uint32_t ownerId = 0;
};

// The layer mask of an object's hit shape: what a shape of the command `def` fired by an owner of
// `ownerFlags` (a soldier's or gimmick's side flags) looks for.
uint32_t ArmyCmdObjColMask(const ArmyCmdRecord& def, uint32_t cmdId, uint32_t ownerFlags);

// A new object; its handle (also to `outHandle`), or 0 when the source is neither a soldier of a
// unit nor a gimmick that stands, the table is full or the record is unknown.
uint32_t CreateArmyCmdObj(CArmyBattleData& data, uint32_t* outHandle, const ARMY_CMD_OBJ_CREATE_INFO& info);
// The field object an actor of an effect stands for: the reference's own, a gimmick's, else its
// soldier's (a unit through its leader); 0 without one.
uint32_t HitEffectActorObject(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref);
// A command's hit effect (the hit phase of its command effect definition) from the source's field
// object to the target object, where the phase places it; nothing without a target object or a
// definition.
void PlayArmyCmdHitEffect(CArmyBattleData& data, uint32_t cmdId, const ARMY_CMD_ACTOR_REF& source,
                          uint32_t targetObject);
// The follow-up hit of a live object's shot where it lands: an object of the hit command its
// record links, with the shot's source, target, place and yaw, its value the hit command's
// default and its hits held back by the hit command's execute delay. The hit command's hit
// effect (the hit phase of its command effect definition) plays there between source and
// target; a magic or cannon hit on a unit that one struck since the unit's last update plays
// it reduced. Its handle; 0 for a stale handle, a record that links no hit command or a full
// table (then no effect either).
uint32_t SpawnArmyHitCmd(CArmyBattleData& data, uint32_t handle);
// The same follow-up hit for the command object an effect's hit names: the node's command id
// is the object's handle, its vector the hit point (position and aim) and its rotation the yaw;
// its hit effect always plays in full.
uint32_t SpawnArmyHitCmdFromEffect(CArmyBattleData& data, const CArmyHitCmdObj& node);
// While the block runs: every live object with `hitPending` spawns its follow-up hit, and the
// flag is cleared. The battle's step calls it each frame before the command objects move.
void FlushArmyCmdObjHits(CArmyBattleData& data);
// What a command object's hit shape touched: `other` a soldier's body (kind mask 0x87, part
// shapes with flag bit 0) or a gimmick's (0x60); `contact` the contact point, null when the
// collision reported none (the object's position serves). Pushes the hit results, tells the
// object's visual "OnHit" and ends a single-hit object. Nothing while the battle is paused.
void OnArmyCmdObjContact(CArmyBattleData& data, uint32_t objHandle, const ArmyContactEntry& other,
                         const varo::TVector3* contact);
// The collision callback of every command object's hit shape: `own` carries the object's handle
// as its owner id; the contact point comes from the pair test's result.
void OnArmyCmdObjHit(COL_INFO* own, COL_INFO* other, COL_HIT_RESULT* contact);
// The record of `handle` (in any state), or null for 0, a stale handle or a free slot.
ARMY_CMD_OBJ* FindArmyCmdObj(ArmyCmdObjBlock& block, uint32_t handle);
// The first live object created with `ownerId` (not 0), or null.
ARMY_CMD_OBJ* FindArmyCmdObjByOwner(ArmyCmdObjBlock& block, uint32_t ownerId);
// The frame: hits and ageing while the block runs and dt is not 0; removal of ended objects.
void UpdateArmyCmdObjs(CArmyBattleData& data, float dt);
// Battle end: every slot's hit shape leaves the collision lists, its carrier models are deleted
// and the slot is zero-filled.
void ReleaseArmyCmdObjs(CArmyBattleData& data);
// Battle start: `running`, the generations and `skillDef` cleared (the records are left as they are).
void ResetArmyCmdObjBlock(ArmyCmdObjBlock& block);
// `skillDef` from the command table ("cmd_skill_nc00030"; null when the table lacks it).
void BindArmyCmdObjSkillDef(ArmyCmdObjBlock& block);
// A parabola shot's launch from the object's place towards `aimPoint` (the shot definition's type
// "ArmyParabola"): the aim moved onto a soldier of the target's rank when the record asks, a
// rowing gimmick turning to the aim and launching from 1.5 units ahead with its hits held, the
// launch point at a cannon's "atc01" joint or raised by 4.5 (raised launches) or 0.5, and the
// speeds of the battle's parabola solve (randomised for soldiers; apex at the aim's height only
// for flat shots and raised launches). The shot's effect, turned along the launch, is its visual.
// No solution (an aim straight above or below): no visual, the object does not move.
void LaunchArmyParabola(CArmyBattleData& data, ARMY_CMD_OBJ& obj, const varo::TVector3& aimPoint);
// One frame of a parabola shot's flight (dt not 0): along its yaw at its horizontal speed, its
// height from the launch speed under gravity; the visual follows and pitches with the arc. A
// ground hit on the segment flown stops it, and when its record asks it spawns its follow-up hit
// at the next flush and ends. A visual that has gone ends it. A "cmd_oar" shot holds its hits for
// its first 0.2 s.
void FlyArmyParabola(CArmyBattleData& data, ARMY_CMD_OBJ& obj, float dt);

// The carrier commands: the three drop carriers "_cmd_skill_nc00030_01" to "_03" (a main model
// that flies over and a load it drops) and the laser carrier "cmd_skill_laser_01".
bool IsArmyDropCarrierCmd(uint32_t cmdId);
bool IsArmyLaserCarrierCmd(uint32_t cmdId);
// One carrier model of the object ("mdl_s40007010" the drop carriers' load, any other its main
// model): a field object "army_cmdobj%08x" (the load "...sub") of the model, turned with the
// object (a drop carrier a quarter turn more), placed at its offset, hidden and fully faded out
// until it is built; the drop target, the travel, the offset and the height come with it. The
// object's hits are held. False when no field object can be made.
bool CreateArmyCmdObjModel(CArmyBattleData& data, ARMY_CMD_OBJ& obj, uint32_t modelId);
// The carrier models' built report (`data` the object's handle): the model no longer pending
// plays its loop (the laser its stand motions on its two layers).
void OnArmyCmdObjModelReady(MapObject& object, varo::CObject* engineObject, void* data);
// A carrier's frame once its models are built: the laser comes down, charges, tilts, fires (its
// only phase with hits), follows and goes up again, then ends once faded out; a drop carrier
// fades in, comes down, flies over the drop point letting its load fall (hits from its landing
// on), hovers and goes up, then ends once faded out. The main model follows, pitched by its move.
// A carrier without its main model ends.
void UpdateArmyCarrier(CArmyBattleData& data, float dt, ARMY_CMD_OBJ& obj);

}  // namespace vesk
