// The army battle's gimmicks: the structures that fight or block on either side of an army map
// (bases, gates, cannons, walls, oars, the flags left where a structure fell, and structures a
// unit's command builds). The area holds 64 gimmick records addressed by handles (a global
// serial in the high 16 bits, the slot in the low 16), the gimmicks' own easy-action list (area
// 36, 64 players) with the shared gimmick action configuration registered once per battle, the
// states of the mission's gimmick placements, and the presence bytes the end conditions read.
// Main thread only: the AI jobs read the records only while they run and every mutator here runs
// with them joined.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/army/commands/army_hit_collisions.h"
#include "game/chara/action/easy_action_manager.h"

namespace varo {
class CObject;
}

namespace vesk {

struct CArmyBattleData;
struct EaActPlayDesc;
struct EaActQueryState;
struct COL_GROUP_INFO;
struct COL_PART_INFO;
struct MapObject;
struct ArmyCommonGimmick;
struct ArmyCmdRecord;

inline constexpr uint8_t kArmyGimmickAreaId = 36;
inline constexpr uint32_t kArmyGimmickActCapacity = 64;
inline constexpr uint32_t kArmyGimmickSlots = 64;
inline constexpr uint32_t kArmyGimmickTargets = 6;

// Gimmick kinds (the definition's kind byte).
enum : uint8_t {
    kArmyGimmickBase = 1,
    kArmyGimmickGate = 2,
    kArmyGimmickCannon = 3,
    kArmyGimmickWall = 4,
    kArmyGimmickOar = 5,
    kArmyGimmickBaseFlag = 6,
    kArmyGimmickCannonFlag = 7,
    kArmyGimmickOarFlag = 8,
    kArmyGimmickCharaLike = 9,
};

inline constexpr uint32_t kArmyGimmickSideAlly = 0x20;
inline constexpr uint32_t kArmyGimmickSideEnemy = 0x40;
inline constexpr uint32_t kArmyGimmickAllyMask = 0xA3;
inline constexpr uint32_t kArmyGimmickEnemyMask = 0x5C;

// A gimmick handle: serial << 16 | slot; 0 is none.
struct ArmyGimmickHandle {
    static constexpr uint32_t Make(uint16_t serial, uint32_t slot) { return static_cast<uint32_t>(serial) << 16 | slot; }
    static constexpr uint32_t Slot(uint32_t handle) { return handle & 0xFFFFu; }
};

// One target slot: kind 0 empty, 1 unit, 2 soldier, 3 gimmick; part 8 = the whole target.
struct ARMY_BTL_TARGET {
    uint32_t handle = 0;
    uint8_t kind = 0;
    uint32_t part = 8;
};

struct ARMY_BTL_GIMMICK {
    uint32_t handle = 0;
    uint32_t mapObject = 0;
    ArmyHitKeySet shapeKeys;  // the model's shapes, in both hit lists
    ArmyHitKeySet searchKeys;  // the command's search shape
    uint32_t actPlayer = 0;
    uint32_t motionPlay = 0;
    uint32_t side = 0;
    uint32_t id = 0;
    uint32_t altId = 0;
    uint32_t defId = 0;
    uint8_t kind = 0;
    uint8_t effectiveLevel = 0;
    uint8_t level = 0;
    uint16_t* missionEnemies = nullptr;
    uint16_t missionEnemyCount = 0;
    varo::TVector3 position;
    float rotation = 0.0f;
    const ArmyCommonGimmick* def = nullptr;
    float hp = 0.0f, maxHp = 0.0f;
    float attack = 0.0f, defence = 0.0f;
    float settingValue = 0.0f;
    uint32_t builder = 0;
    uint32_t cmdId = 0;
    const ArmyCmdRecord* cmd = nullptr;
    float recastTimer = 0.0f;
    ARMY_BTL_TARGET targets[kArmyGimmickTargets];
    uint32_t cmdObject = 0;
    uint8_t aiming = 0;
    float bestTargetDistance = -1.0f;
    float turnYaw = 0.0f;
    float destructionTimer = 0.0f;
    uint8_t destructionPhase = 0;
    uint8_t removal = 0;
    uint32_t loopEffect = 0;
    uint8_t rebuildFlag = 0;
    float rebuildCost = 0.0f;
    uint32_t linked = 0;
    uint32_t source = 0;
    float rebuildRadius = 0.0f;
    float riseOffset = 0.0f;
    uint8_t appearPhase = 0;
    uint8_t appearing = 0;
    uint8_t startsHidden = 0;
    uint8_t loading = 0;
    uint8_t objective = 0;
    uint8_t destroyed = 0;
    uint8_t destructionDone = 0;
    uint8_t active = 0;
    uint8_t wasActive = 0;
    uint8_t hasDebris = 0;
    // In battle (an opposing group within its sight) and near one (within the hit-check range),
    // set by the engagement check; the sight radius is the gimmick's own.
    uint8_t engaged = 0, hittable = 0;
    float sightRadius = 0.0f;
    uint8_t engageTriggerDone = 0, appearTriggerDone = 0;
    uint8_t objectiveMarker = 0;
    uint8_t notMissionEnemy = 0;
    uint8_t cmdMarked = 0;
    uint8_t noModel = 0;
    uint8_t collisionsRegistered = 0;
    uint8_t skillBuilt = 0;
    uint32_t appearEffect = 0;
    uint32_t boneOffset = 0;
    float pitch = 0.0f, yawOffset = 0.0f;
    float aimRoll = 0.0f;  // handed to the barrel's bone offset as it stands
    float builderWait = 0.0f;
    uint8_t builderReleased = 0;
    uint32_t builderCopy = 0;
    float incomeTimer = 0.0f;
    uint8_t baseDeactivated = 0, linksReleased = 0;
    uint8_t rebuildVoice = 0;
};

// One per gimmick placement record of the mission, in record order.
struct ARMY_BTL_PLACEMENT_STATE {
    uint32_t id = 0;
    uint8_t enemy = 0;
    uint8_t deferred = 0;
    uint8_t created = 0;
    uint8_t objective = 1;
    uint8_t kind = 0;
};

// A creation request.
struct ARMY_BTL_GIMMICK_SETUP {
    uint32_t id = 0;
    uint32_t altId = 0;  // 0: the id
    uint32_t defId = 0;
    varo::TVector3 position;
    float rotation = 0.0f;
    uint32_t side = 0;
    uint8_t appearing = 0;
    uint8_t rebuildVoice = 0;
    uint32_t builder = 0;
    uint8_t active = 0;
    uint8_t skillBuilt = 0;
    uint8_t level = 0;  // 0: from the placement record
};

// A hit on a gimmick, and a heal.
struct ARMY_GIMMICK_HIT {
    float amount = 0.0f;
    uint8_t fatal = 0;
};

struct ARMY_BTL_GIMMICK_AREA {
    ARMY_BTL_GIMMICK records[kArmyGimmickSlots];
    EaActManager actions;  // the gimmicks' easy-action list
    uint32_t actConfigId = 0;  // the registered gimmick action configuration; 0 none
    uint32_t highWater = 0;  // one past the highest slot in use
    uint8_t running = 0;
    ARMY_BTL_PLACEMENT_STATE* placements = nullptr;
    uint32_t placementCount = 0;
    // The rebuild the player may start this frame: the flag's id (0 none) and its cost.
    uint32_t rebuildOfferId = 0;
    float rebuildOfferCost = 0.0f;
    // The progress of the rebuild at the offered flag, written by the player's command: the force
    // paid of the whole cost (total 0: none runs); the rebuild gauge shows it.
    float rebuildElapsed = 0.0f;
    float rebuildTotal = 0.0f;

    ARMY_BTL_GIMMICK_AREA() = default;
    ~ARMY_BTL_GIMMICK_AREA();
    ARMY_BTL_GIMMICK_AREA(const ARMY_BTL_GIMMICK_AREA&) = delete;
    ARMY_BTL_GIMMICK_AREA& operator=(const ARMY_BTL_GIMMICK_AREA&) = delete;
};

// With the data block: every record as new (no mission-enemy list held), no placement states,
// nothing counted. The destroy gives back what the records and the area still hold (the
// easy-action list, the placement states) and leaves them as constructed.
void ConstructArmyGimmickArea(ARMY_BTL_GIMMICK_AREA& area);
void DestroyArmyGimmickArea(ARMY_BTL_GIMMICK_AREA& area);
void ConstructArmyGimmickRecord(ARMY_BTL_GIMMICK& record);
void DestroyArmyGimmickRecord(ARMY_BTL_GIMMICK& record);
// Battle start: the easy-action list made (area 36, 64 entries and 64 players), the act config id,
// running and the records cleared, the placement states freed. False when the list cannot be made
// (the battle goes on without gimmick actions).
bool InitArmyGimmickArea(ARMY_BTL_GIMMICK_AREA& area);
// Battle end: every gimmick released, the list's references dropped and the list freed; the act
// config id forgotten, the placement states freed.
void ReleaseArmyGimmickArea(ARMY_BTL_GIMMICK_AREA& area);
// Once a battle (while the act config id is 0): "common/action/army/act_army_gimmic.cfg.bin"
// registered under the name "armyCommonGimmicAct" and the id kept. True when the area has one.
bool LoadArmyGimmickActConfig(ARMY_BTL_GIMMICK_AREA& area);
// True while the registered configuration's resource still loads; false when none is registered
// or nothing holds it.
bool IsArmyGimmickActLoading(const ARMY_BTL_GIMMICK_AREA& area);

// The mission's placements: one state per gimmick placement record, and a gimmick for each one
// that is not deferred and whose condition holds (enemy placements on side 0x40, others 0x20).
bool SpawnArmyMissionGimmicks(CArmyBattleData& data);
// A new gimmick from the setup; 0 for a missing definition, a full table, or a model whose object
// cannot be made (the slot is then given back).
uint32_t CreateArmyGimmick(CArmyBattleData& data, const ARMY_BTL_GIMMICK_SETUP& setup);
// Ends one gimmick: its object, player and record; the high-water count drops past free slots.
void ReleaseArmyGimmick(ARMY_BTL_GIMMICK_AREA& area, ARMY_BTL_GIMMICK& record);

ARMY_BTL_GIMMICK* GetArmyGimmick(ARMY_BTL_GIMMICK_AREA& area, uint32_t handle);
const ARMY_BTL_GIMMICK* GetArmyGimmick(const ARMY_BTL_GIMMICK_AREA& area, uint32_t handle);
// The first used record below the high-water count with that id; null for id 0 or none.
ARMY_BTL_GIMMICK* FindArmyGimmick(ARMY_BTL_GIMMICK_AREA& area, uint32_t id);
ARMY_BTL_GIMMICK* GetArmyGimmickSlot(ARMY_BTL_GIMMICK_AREA& area, uint32_t index);
ARMY_BTL_PLACEMENT_STATE* FindGimmickPlacementState(ARMY_BTL_GIMMICK_AREA& area, uint32_t id);
// The mission's placement record of the id: the kind byte of the gimmick it places and whether it
// places it on the enemy's side; false when the placement or its gimmick kind is not in the tables.
bool GetArmyPlacementKind(uint32_t id, uint8_t* kind, bool* enemy);
// A script's release of a placement (a deferred one, typically): its gimmick is made as the
// battle start makes the others, unless it stands or was made once already. False when the id is
// no placement of the mission.
bool ReleaseArmyPlacementGimmick(CArmyBattleData& data, uint32_t id);
// True while a used slot's object is being built.
bool IsArmyGimmickLoading(const ARMY_BTL_GIMMICK_AREA& area);
// The effective level (hard-mode scaled unless skill built), attack and defence.
void CalcArmyGimmickStats(ARMY_BTL_GIMMICK& record);
void DamageArmyGimmick(CArmyBattleData& data, uint32_t handle, const ARMY_GIMMICK_HIT& hit);
void HealArmyGimmick(CArmyBattleData& data, uint32_t handle, const ARMY_GIMMICK_HIT& heal);
// The priority of a gimmick kind when a unit picks one to attack.
uint8_t GetGimmickTargetPriority(uint32_t kind);

// The per-frame step (paused with dt 0): players, loop effects, built objects, builder waits,
// presence bytes, the engage and appear triggers, and the bases' income.
void UpdateArmyGimmicks(CArmyBattleData& data, float dt);

// ---- destruction and rebuild ----
// A destroyed gimmick's sequence: a removed flag fades out, a model with debris waits and fades,
// any other plays its destruction action; destruction done when it has finished.
void UpdateGimmickDestruction(CArmyBattleData& data, float dt, ARMY_BTL_GIMMICK& g);
// An appearing gimmick: a flag fades in once its source has gone; a structure rises from below.
void UpdateGimmickAppear(CArmyBattleData& data, float dt, ARMY_BTL_GIMMICK& g);
// A standing flag offers its rebuild when the player's troop stands within its radius facing it.
void UpdateGimmickRebuildPrompt(CArmyBattleData& data, ARMY_BTL_GIMMICK& g);
// The player's rebuild at the flag of that id: the ally structure is created first, and the flag
// is removed only when it came; otherwise the flag stays. True when rebuilt.
bool RebuildArmyGimmick(CArmyBattleData& data, uint32_t flagId);

// ---- the gimmick's actions ----
// The gimmick's easy-action player's callbacks (user data: the area; user parameter: the
// gimmick's handle). The play starts the motion on the model's animation (a loop plays on, a
// restart starts it again) at the request's rate (0.1 for a negative one); the query tells the
// player the running motion; both 0 without the gimmick's model.
int32_t PlayGimmickAnimation(EaActPlayDesc* desc, EaActQueryState* state, void* userData, void* userParam);
int32_t OnGimmickActQuery(EaActPlayDesc* desc, EaActQueryState* state, void* userData, void* userParam);
// The action of that serial (0: any) runs on the gimmick's player; false for a stale handle.
bool IsGimmickEaActPlaying(const ARMY_BTL_GIMMICK_AREA& area, uint32_t handle, uint32_t serial);
struct ARMY_GIMMICK_ACT {
    uint32_t actionId = 0;
    float time = -1.0f;  // its loop time; 0 or less: the action's own
    uint8_t flags = 0;
};
// The action started at once on the gimmick's player; its serial, 0 for a stale handle or player.
uint32_t PlayGimmickEaAct(ARMY_BTL_GIMMICK_AREA& area, uint32_t handle, const ARMY_GIMMICK_ACT& act);

// ---- the model's collision shapes ----
// The model object of a built gimmick, and its current collision set (the model's army hit set)
// with that set's index; null without a built model or a set with shapes.
varo::CObject* GetArmyGimmickModel(const ARMY_BTL_GIMMICK& g);
COL_GROUP_INFO* GetArmyGimmickColSet(const ARMY_BTL_GIMMICK& g, int32_t* setIndex);
// The entry name of the gimmick's shape `index`.
uint32_t GimmickCollisionName(const ARMY_BTL_GIMMICK& g, uint32_t index);
// One shape as a solid map volume: turned like the map object, sized by the shape's kind.
bool RegisterGimmickCollision(ARMY_BTL_GIMMICK_AREA& area, const MapObject& object, ARMY_BTL_GIMMICK& g,
                              const COL_PART_INFO& part, uint32_t index);
void UnregisterGimmickCollision(ARMY_BTL_GIMMICK_AREA& area, ARMY_BTL_GIMMICK& g, uint32_t index);
// Every shape of the model's "chara_col_real" set (else its current set) made solid, the map's
// volumes synchronised and the gimmick marked registered; the removal of the current set's
// shapes, which only synchronises for a model without a set.
void RegisterGimmickCollisions(ARMY_BTL_GIMMICK_AREA& area, const MapObject& object, ARMY_BTL_GIMMICK& g);
void UnregisterGimmickCollisions(ARMY_BTL_GIMMICK_AREA& area, const MapObject& object, ARMY_BTL_GIMMICK& g);
// A gate's passage: its first shape removed when it opens, registered again when it closes.
void OpenGateCollision(ARMY_BTL_GIMMICK_AREA& area, const MapObject& object, ARMY_BTL_GIMMICK& g);
void CloseGateCollision(ARMY_BTL_GIMMICK_AREA& area, const MapObject& object, ARMY_BTL_GIMMICK& g);

// ---- attacks, cannon aim and hit collisions (each frame, in this order) ----
inline constexpr uint32_t kArmyGimmickHitShapeMax = 64;
// Every gimmick's turn yaw follows its rotation; a cannon also turns its barrel (bone "c_c2")
// toward its first valid target at 20 degrees a second in yaw and in ballistic pitch, and aims
// while it turns.
void UpdateGimmickAim(CArmyBattleData& data, float dt, ARMY_BTL_GIMMICK& g);
// An armed, standing, active gimmick drops targets that are gone and, once its recast time has
// run out and it does not aim, issues its command at every held target (later ones of a volley
// delayed by up to half a second). A running volley blocks the next one.
void UpdateGimmickAttack(CArmyBattleData& data, float dt, ARMY_BTL_GIMMICK& g);
// A hittable standing objective keeps its model's army hit shapes (at most 64) in both hit lists;
// an engaged armed gimmick keeps its command's search shape in its side's list. Both go when
// their condition ends.
void UpdateGimmickHitCollision(CArmyBattleData& data, ARMY_BTL_GIMMICK& g);
// The ballistic barrel pitch from the muzzle to the target (negative raises the barrel); 0 for a
// target straight above or below, or one that cannot be reached.
float CalcCannonPitch(const varo::TVector3& muzzle, const varo::TVector3& target);
// The command record's recast time in seconds.
float ArmyCmdRecastTime(const ArmyCmdRecord& r);

// ---- state commands ----
// The first gimmick of the id becomes active (value not 0: a gate closes) or inactive (a gate
// opens, announced); a base switched off releases its links unless mode is 1. Nothing for a
// missing or destroyed gimmick or an unchanged value.
void SetArmyGimmickActive(CArmyBattleData& data, uint32_t id, uint8_t value, uint32_t mode);
// The gimmick goes over to the other side: targets forgotten, its hit collisions dropped until
// the next frames place them with the new side, its side motion played.
void TurnArmyGimmickSide(CArmyBattleData& data, ARMY_BTL_GIMMICK& g);

// ---- contacts and targets ----
struct ArmyContactEntry;
// The presence bytes anew (while running): deferred placements not yet created count as present,
// then every standing objective; enemy ones set [0], ally bases, cannons and oars [1]-[3].
void UpdateGimmickPresenceFlags(CArmyBattleData& data);
// A soldier ran into a gimmick: an opposing soldier walking into it (its heading to its unit's
// goal within 60 degrees of the contact direction) is blocked by it. True when blocked.
bool GimmickContactCallback(CArmyBattleData& data, uint32_t gimmick, const ArmyContactEntry& other,
                            const varo::TVector3& normal);
// The gimmick's search collision met `other`: a soldier, its unit or another gimmick becomes a
// target; cannons and oars only beyond their inside length; an oar fills its six slots from the
// last one and never holds one target twice; any other keeps the nearest in slot 0.
void GimmickTargetCallback(CArmyBattleData& data, uint32_t gimmick, const ArmyContactEntry& other);

// ---- predicates over one record ----
bool IsGimmickSkillBuilt(const ARMY_BTL_GIMMICK& g);
bool IsGateOpen(const ARMY_BTL_GIMMICK& g);
bool IsBreakableWall(const ARMY_BTL_GIMMICK& g);
bool IsInactiveBase(const ARMY_BTL_GIMMICK& g);
bool IsModelessBase(const ARMY_BTL_GIMMICK& g);
bool IsArmyGimmickObjective(const ARMY_BTL_GIMMICK& g);
bool IsArmyGimmickLiveObjective(const ARMY_BTL_GIMMICK& g);
bool HasAllyGimmickOfKind(const ARMY_BTL_GIMMICK_AREA& area, uint8_t kind);
bool HasEnemyGimmickObjective(const ARMY_BTL_GIMMICK_AREA& area);

// The definition record's fields by place: #2 kind, #3 model, #4 objective, #5 max HP, #6 and #8
// attack and defence at level 1, #7 command, #9 rebuild cost, #10 and #11 attack and defence at
// level 99, #12 motion file, #13 and #14 the drop item and its value.
uint32_t GimmickDefModel(const ArmyCommonGimmick& d);
uint32_t GimmickDefMotion(const ArmyCommonGimmick& d);
uint8_t GimmickDefKind(const ArmyCommonGimmick& d);
bool GimmickDefObjective(const ArmyCommonGimmick& d);

}  // namespace vesk
