// The army battle's unit and soldier tables as far as the battle frame follows them: 44 units of
// up to ten soldiers each and 452 soldiers, each soldier played by one army character. Every
// reference between the army tables is a slot handle: the slot in the low 16 bits and the
// table's generation above (never 0; 0 means none). A handle counts only while its slot stores
// that very handle, so a freed or reused slot makes older handles absent. The units' own
// behaviour (creation, services, engagement) comes with the troop tables. Main thread, except the
// AI jobs, which touch the records of the groups dealt to them.
#pragma once

#include <bit>
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/math_types.h"
#include "game/army/ai/army_ai_choice.h"
#include "game/army/commands/army_hit_collisions.h"
#include "game/army/army_lists.h"
#include "game/data/army/army_config.h"
#include "game/data/army/army_passive_skill.h"

namespace vesk {

struct CArmyBattleData;

inline constexpr uint32_t kArmyUnitSlots = 44;
inline constexpr uint32_t kArmySoldierSlots = 452;
inline constexpr uint32_t kArmyUnitSoldiers = 10;
inline constexpr uint32_t kArmyPlayerUnits = 4;

// A slot handle of one army table: generation << 16 | slot.
struct ArmySlotHandle {
    uint32_t value = 0;
    static ArmySlotHandle Make(uint16_t generation, uint32_t slot) {
        return ArmySlotHandle{(static_cast<uint32_t>(generation) << 16) | (slot & 0xFFFFu)};
    }
    uint32_t Slot() const { return value & 0xFFFFu; }
};

// A table's generation counter, moved on before use: 65535 goes on with 1, never 0.
inline uint16_t NextArmyGeneration(uint16_t& counter) {
    counter = static_cast<uint16_t>(counter == 0xFFFFu ? 1u : counter + 1u);
    return counter;
}

// A table of `Count` records whose storage is padded to a power of two, so that the low bits of
// a handle pick a record without a bound test. The table's walks and indexes see the first
// `Count` records only; the padding records keep handle 0 for good, so no nonzero handle ever
// matches one.
template <class Record, uint32_t Count>
struct ArmySlotTable {
    static constexpr uint32_t kCount = Count;
    static constexpr uint32_t kMask = std::bit_ceil(Count) - 1;
    static_assert(kMask <= 0xFFFFu, "a table's slots fit a handle's 16 slot bits");

    Record& operator[](uint32_t slot) { return storage[slot]; }
    const Record& operator[](uint32_t slot) const { return storage[slot]; }
    Record* begin() { return storage; }
    Record* end() { return storage + Count; }
    const Record* begin() const { return storage; }
    const Record* end() const { return storage + Count; }
    static constexpr uint32_t size() { return Count; }

    // The record a handle's slot bits pick: one of the `Count` or a padding record.
    Record& Probe(uint32_t handle) { return storage[handle & kMask]; }

    Record storage[kMask + 1];
};

// The record of `handle` in a table whose records store their own handle in `handle`; null for
// 0, a slot out of range or a slot holding another handle.
//
// The masked slot stays inside the storage, so the found path is one load and one compare of the
// whole stored word: a slot past the table lands on a padding record (handle 0) or on a record
// whose own handle has other slot bits. The zero test only keeps handle 0 off a free slot 0.
template <class Record, uint32_t Count>
inline Record* ResolveArmySlot(ArmySlotTable<Record, Count>& table, uint32_t handle) {
    Record* record = &table.Probe(handle);
    return ((record->handle == handle) & (handle != 0)) ? record : nullptr;
}

// Unit types.
enum ArmyUnitType : uint8_t {
    kArmyUnitNone = 0,
    kArmyUnitSword = 1,
    kArmyUnitSpear = 2,
    kArmyUnitHammer = 3,
    kArmyUnitArcher = 4,
    kArmyUnitRifle = 5,
    kArmyUnitWand = 6,
    kArmyUnitShield = 7,
};

// Unit flag bit 1: the unit follows the player's group.
inline constexpr uint32_t kArmyUnitFollowsPlayer = 0x2;

// A character's army parameters that a unit is made from: its level-1 and level-99 attack and
// defence (whole numbers), its hit points and its passive skill.
struct ArmyUnitParamBlock {
    int32_t attack1 = 0;
    int32_t defence1 = 0;
    int32_t attack99 = 0;
    int32_t defence99 = 0;
    float hp = 0.0f;
    uint32_t passiveSkill = 0;
};

// The unit's voice cues, in their order on the unit.
enum ArmyUnitVoice : uint8_t {
    kArmyVoiceRecovery = 0,
    kArmyVoiceHurt1 = 1,
    kArmyVoiceHurt2 = 2,
    kArmyVoiceDefeat = 3,
    kArmyVoiceRequest0 = 4,  // then the request voices of kinds 1 and 2
    kArmyUnitVoiceCount = 7,
};

// One of a unit's three commands: its id and its command record (null for id 0 or none).
struct ARMY_BTL_UNIT_CMD_SLOT {
    uint32_t cmdId = 0;
    const struct ArmyCmdRecord* record = nullptr;
};

// The dead flag is the unit's defeated flag; `reviving` its revive-requested flag; `group` the
// troop it belongs to.
// A unit's skill as its command panel shows it: the skill's icon, the military force it costs
// and its recast (seconds left of the total).
struct ARMY_UNIT_SKILL_STATE {
    uint32_t iconId = 0;
    float powerCost = 0.0f;
    float recastLeft = 0.0f;
    float recastTotal = 0.0f;
};

struct ARMY_BTL_SOLDIER;

struct ARMY_BTL_UNIT {
    uint32_t handle = 0;
    // Beside the handle: a lookup's check and the hit points the walks read share a cache line.
    float hp = 0.0f;
    float maxHp = 0.0f;
    uint32_t soldiers[kArmyUnitSoldiers] = {};  // the first is the unit's leader
    // The soldiers' records as ResolveArmyUnitSoldiers found them (null: none), good while the
    // table's link epoch is still the one kept here (0: never resolved).
    ARMY_BTL_SOLDIER* resolvedSoldiers[kArmyUnitSoldiers] = {};
    uint32_t resolvedEpoch = 0;
    uint32_t group = 0;
    uint32_t sideFlags = 0;  // 0x01: a unit of the player's group
    uint32_t unitFlags = 0;
    uint8_t type = kArmyUnitNone;
    uint8_t dead = 0;  // 0 alive
    uint8_t leader = 0;
    uint8_t reviving = 0;  // a dead unit coming back still counts for the defeat check
    uint32_t skill = 0;  // the unit's skill-table entry
    ARMY_UNIT_SKILL_STATE skillState;
    uint32_t frameWord = 0;  // cleared while the battle is paused
    uint32_t missionId = 0;  // the id the mission's triggers know the unit by; 0 none
    uint8_t level = 0;
    float attack = 0.0f;  // the unit's computed attack and defence
    float defence = 0.0f;
    uint32_t nameId = 0;  // the text id of its name
    uint8_t defeatVoice = 0;  // 1 or 2: the variant of the defeat voice it has earned; 0 none
    // A player unit's leading game character (a character status handle; 0 none) and the
    // reaction it plays when it next reacts (kind 0: the level-up reaction).
    uint32_t charaStatus = 0;
    uint8_t reactionPending = 0;
    uint8_t reactionKind = 0;
    // The effect its shield shows when hit (0: none) and the time before it may show again.
    uint32_t shieldEffect = 0;
    float shieldEffectTimer = 0.0f;
    // A soldier of it has a "hit_core01" body part: only hits on that part do full damage.
    uint8_t core = 0;
    // The time before a hit may knock its soldiers back again.
    float knockBackCool = 0.0f;
    // Struck since the battle began by a ranged unit (archers, rifles, wands) or a close-combat one.
    uint8_t hitByRanged = 0;
    uint8_t hitByClose = 0;
    // Built into a group that carries the rebuild byte.
    uint8_t rebuild = 0;

    // ---- what the AI keeps on the unit ----
    // Its path-search route (0 none) and the request the unit table's frame applies to it.
    uint32_t routeHandle = 0;
    ARMY_ROUTE_REQUEST routeRequest;
    varo::TVector3 position;
    float yaw = 0.0f;
    uint8_t soldierSteps = 0;  // soldiers it shows (0-10), following its hit points in ten steps
    ARMY_CMD_ACTOR_REF target;  // what it fights; cleared when the target is gone
    uint8_t engaged = 0;
    uint32_t partIndex = 8;  // the body part of a soldier target it aims at (8: the whole one)
    uint8_t livePass = 0;  // soldiers that resolved in the last pass
    uint8_t slotTaken[kArmyUnitSoldiers] = {};  // formation slots taken in this pass
    uint8_t allInPlace = 1;  // every follower stood in its formation slot in the last pass
    // The requests A, B and C its soldiers and commands raise during a pass (A: a soldier plays
    // its normal attack); cleared after every pass.
    uint8_t passRequests[3] = {};
    // Set by the area sensors during the frame; cleared once the AI has read them.
    uint8_t areaContact[4] = {};
    // Target upkeep written by the engagement sensor: a new target may be taken once the change
    // timer ran out (or the expired byte is set); the reset timer is refreshed while the sensor
    // touches anything; the sneak timer is the sneak-attack check's own countdown.
    float targetChangeTimer = 0.0f;
    float targetResetTimer = 0.0f;
    float sneakTimer = 0.0f;
    uint8_t targetTimerExpired = 0;
    uint8_t targetAnyEnemy = 0;  // the unit fights whatever enemy comes; the sensor picks none
    uint8_t targetIsWall = 0;  // the target is a wall gimmick
    uint8_t areaIndex = 0;  // which of the player's four command areas is this unit's (0-3)
    // The unit step's result: its place and facing this frame (also kept as its formation point)
    // and the place less the group's reference point; a sibling's target it looks at while it has
    // none, for two seconds at a time; its running command; whether its group warped this pass;
    // and the unit table's mark that keeps it out of this frame's sensing.
    varo::TVector3 movePoint;
    float moveYaw = 0.0f;
    varo::TVector3 formationPoint;
    varo::TVector3 formationOffset;
    ARMY_CMD_ACTOR_REF watchTarget;
    float watchTimer = 0.0f;
    uint32_t unitCommand = 0;
    uint8_t warpedFromGroup = 0;
    uint8_t excludedThisFrame = 0;
    // The type-advantage link: the enemy unit it points at (and last frame's), the unit it is
    // engaged with and the unit engaged with it (player's group only), the search timer and the
    // link's effect.
    uint32_t linkUnit = 0;
    uint32_t prevLinkUnit = 0;
    uint32_t engagedUnit = 0;
    uint32_t engagedBy = 0;
    float linkSearchTimer = 0.0f;
    uint32_t linkEffect = 0;
    // The tension-up effect at its leader and the time before it may start again.
    uint32_t tensionEffect = 0;
    float tensionEffectCooldown = 0.0f;

    // The pair of values a mission's script gives a player unit (both the same when set).
    float scriptValues[2] = {};

    // ---- what the unit is made of ----
    uint32_t partyCharaId = 0;  // the party character it stands for; 0 for other units
    uint32_t charaParamId = 0;
    uint32_t leaderCharaId = 0;  // the character bases of its first soldier and of the others
    uint32_t soldierCharaId = 0;
    float baseHp = 0.0f;
    uint8_t baseLevel = 0;  // `level` is the effective level worked out from it
    uint8_t fixedLevel = 0;  // the level is never scaled for hard mode
    uint8_t playerSlot = 0;
    uint8_t playerOrder = 0;
    uint8_t solo = 0;  // its kind is one figure, not a crowd of soldiers
    float speed = 0.0f;  // its moving speed from its army records (0: none given)
    uint8_t hasArmyParams = 0;
    ArmyUnitParamBlock armyParams;
    const ArmyPassiveSkillRecord* passive = nullptr;  // its passive skill; null for none
    uint32_t statusRecord = 0;  // its record of the status table
    uint32_t liveHitEffects = 0;  // hit effects shown on its soldiers
    // Which of the four default hit effects (melee, critical, hit, guard) its attacks showed
    // this frame: each at most once a frame, cleared before the frame's hits land.
    uint8_t defaultHitEffectShown[4] = {};
    // A magic or cannon follow-up hit landed on it since its last update: further ones show
    // their hit effect in its reduced form until the update clears these.
    uint8_t magicHitShown = 0;
    uint8_t cannonHitShown = 0;
    // The voice it was asked for (kinds 0-2), played once a frame, and its seven voice cues.
    uint8_t voiceRequest = 0;
    uint8_t voiceKind = 0;
    uint32_t voices[kArmyUnitVoiceCount] = {};
    // The sound bank its character's voices lie in (the army's character voice list, by the
    // character base); 0: whichever loaded bank holds the cue.
    uint32_t voiceBank = 0;
    // Its unit type's reach: the first size of the type's engagement shape (0 without the type).
    float typeReach = 0.0f;
    // What its damage and healing keep: a fall into its troop's merge target, the revive timer
    // and the passive revives each used once.
    uint8_t mergeRequest = 0;
    float reviveTimer = 0.0f;
    uint8_t friendReviveUsed = 0;
    uint8_t reviveOnceUsed = 0;
    uint8_t deadHealUsed = 0;
    // What its defeat brings the player (its character's army info): the experience rate, the
    // gold base and its drop; and what its troop's frame keeps.
    uint8_t hasArmyInfo = 0;
    uint32_t expRate = 0;
    uint32_t goldBase = 0;
    uint32_t dropItem = 0;
    uint32_t dropRate = 0;
    uint8_t noAnnounce = 0;
    uint8_t orderIndex = 0;
    uint8_t shownLeader = 0;
    uint32_t building = 0;  // non-zero while it builds or is being summoned
    uint32_t summoning = 0;
    // Its first job byte: a summon or build job of its command runs (or a command's effect set it);
    // the second is `mergeRequest`.
    uint8_t summonJob = 0;
    // The command script slot its AI script runs in (0 none): its soldiers' commands call it.
    uint32_t scriptSlot = 0;
    // The target upkeep: the last target remembered for its keep time, the flags that hold the
    // reset timer up, block the sneak-attack search or keep the unit from engaging, the idle
    // flag of a unit not yet in the fight, and whether it may engage this frame.
    ARMY_CMD_ACTOR_REF lastTarget;
    float lastTargetKeep = 0.0f;
    uint8_t targetCheck = 0;
    uint8_t searchBlocked = 0;
    uint8_t keepReset = 0;
    uint8_t engageOff = 0;
    uint8_t idle = 0;
    uint8_t canEngage = 0;
    // What its creation took from the request and the tables: the side it started with, the
    // mission logic's value, its command and the three command slots of its unit type, its
    // character's records, and its marker on the map (-1: none).
    uint32_t startSide = 0;
    uint32_t value = 0;
    uint32_t cmdId = 0;
    const struct ArmyCmdRecord* cmdRecord = nullptr;
    ARMY_BTL_UNIT_CMD_SLOT cmdSlots[3];
    const struct CHARA_BASE_INFO* charaBase = nullptr;
    const struct BattleParamRecord* armyChara = nullptr;
    int32_t mapActor = -1;
    // Its engagement sensor in the hit lists, registered without a size: the first sensor update
    // sizes it (the dirty byte).
    ArmyHitKeySet bodyKeys;
    uint8_t bodyRegistered = 0;
    uint8_t sensorDirty = 0;
    // A player unit's command area in the hit lists (none registered: lists 0) and the command
    // record whose first hit shape sizes it.
    ArmyHitKeySet areaShape;
    const struct ArmyCmdRecord* areaConfig = nullptr;
};
// Unit flag bit 3: the unit keeps its engagement while its leader runs or starts a command.
inline constexpr uint32_t kArmyUnitKeepsEngagement = 0x8;

// Soldier flag bit 0: a soldier of the player's own group.
inline constexpr uint32_t kArmySoldierOfPlayerGroup = 0x1;

// One hit part of a soldier of several parts: active, the part's name in the model's set and
// where it stood at the last update.
struct ARMY_SOLDIER_PART {
    uint8_t active = 0;
    uint32_t partId = 0;
    varo::TVector3 position;
};
inline constexpr uint32_t kArmySoldierPartSlots = 8;
// The name of the body part a unit's core is (see ARMY_BTL_UNIT::core).
inline constexpr uint32_t kArmyCorePartId = varo::ConstCrc32("hit_core01");

struct ARMY_BTL_SOLDIER {
    uint32_t handle = 0;
    uint32_t chara = 0;  // the army character that plays the soldier
    uint32_t unit = 0;  // the unit it belongs to
    uint32_t flags = 0;
    // The command it prepares: set once its route allows the command to go on; the skip byte
    // ends the prepare at once.
    uint8_t prepareFlag = 0;
    uint8_t prepareSkip = 0;
    // The reported child command of its last command, while that child runs.
    uint32_t childCmd = 0;
    uint32_t childCmdId = 0;
    uint8_t childRunning = 0;

    // ---- what the AI keeps on the soldier ----
    // Its path-search route (0 none); bit 0 of the pass flags asks the unit table's frame to
    // release it (the soldier step raises it when the soldier is moved by hand).
    uint32_t routeHandle = 0;
    uint8_t passFlags = 0;
    ArmySoldierChoice choice;
    uint32_t runningCmd = 0;  // the command it runs (a command pool handle)
    uint8_t inSlot = 0;  // it stands in its formation slot
    uint8_t inUnitCommand = 0;  // it plays its unit's running command with it
    uint8_t contact = 0;  // cleared after a pass with its attack check
    uint8_t cmdContact = 0;  // its attack sensor touched something while it ran a command at fixed speed
    uint8_t secondaryTrigger = 0;
    uint8_t fixedSpeedMove = 0;  // it moves at its fixed speed
    // Its group warped: the soldier step places it by warp (the request and its second byte).
    uint8_t warpRequest[2] = {};
    // A soldier of one of the player's own units is set down by its leader (the leader by the
    // player) on its next pass; spent by that pass.
    uint8_t snapRequest = 0;
    // The speed-up effect on its model and the time before it may start again.
    uint32_t speedUpEffect = 0;
    float speedUpEffectCooldown = 0.0f;
    // Both advance bytes set: its unit stands 5 ahead of its formation place.
    uint8_t advance[2] = {};
    uint8_t independent = 0;  // it acts alone, not as part of its unit's body
    // Its own step's state: the cool-downs before its next command (A its normal command, B its
    // unit's primary one), the small random spread of its ring place, its battle-line slot
    // (unit-local), the delay before it sets off, whether its group moved last pass and where
    // its character stood at the end of the last pass.
    float cooldownA = 0.0f;
    float cooldownB = 0.0f;
    float spreadDistance = 0.0f;
    float spreadAngle = 0.0f;
    varo::TVector3 slotOffset;
    uint8_t lineSlot = 0;
    float startDelay = 0.0f;
    uint8_t wasMoving = 0;
    varo::TVector3 prevPosition;
    // Stuck recovery: how long it has stood stuck, and whether it moved freely (its request's
    // free-turn byte) or was advanced or warped on the last pass.
    float stuckTimer = 0.0f;
    // How long an advance that follows (both advance bytes) may still run.
    float advanceTimer = 0.0f;
    // A soldier of the player's unit steers round the player for a moment once it has had to.
    float avoidTimer = 0.0f;
    // Where its group's target stood when its running command was made.
    varo::TVector3 cmdTargetPoint;
    // Its unit's secondary command, started at the soldier its contact named (secondaryTarget)
    // when the contact raised secondaryTrigger, at most once per its recast time.
    uint32_t secondaryCmdId = 0;
    const struct ArmyCmdRecord* secondaryCmdDef = nullptr;
    // The command a special group's soldier ran or chose last (kept when its choice is let go).
    uint32_t prevCmdId = 0;
    uint32_t secondaryTarget = 0;
    float secondaryCooldown = 0.0f;
    uint8_t freeLastPass = 0;
    uint8_t advancedLastPass = 0;
    // A target of its own, apart from its unit's: while it holds one (for `targetTimer` seconds)
    // it stands facing it, counts as touching what it fights, aims its attack sensor and its
    // command at it. Cleared (handle 0, kind 0, part 8) when the time is up or it is warped.
    ARMY_CMD_ACTOR_REF target;
    float targetTimer = 0.0f;
    uint8_t hasTarget = 0;

    uint32_t group = 0;  // its troop
    uint8_t leader = 0;  // the first soldier of its unit
    // What its healing or creation sets: it waits for its character, it joins its unit (for the
    // join time), it came back through the military force's heal.
    uint8_t waiting = 0;
    uint8_t joining = 0;
    float joinTimer = 0.0f;
    uint8_t joinedByForceHeal = 0;
    uint32_t hitEffect = 0;  // the hit effect shown on it; 0 none
    uint32_t attackCmd = 0;  // the command it attacks with (its unit type's first)
    uint8_t gathered[2] = {};  // set when its rejoining fade has erased it
    uint8_t setupFlag = 0;
    // A gimmick it ran into holds it (block kind 3: a gimmick) until the movement lets it go.
    uint8_t blocked = 0;
    float blockFactor = 0.0f;
    uint8_t blockKind = 0;
    uint32_t blockGimmick = 0;
    uint8_t blockedAgain = 0;
    // A giant is hit as itself (by part) once its troop has no member units left.
    uint8_t giant = 0;
    // The shapes it is hit on, one per part of its model's army hit set (list by its side), and
    // for a model of several parts the table of parts 0-7: a part that is not active takes no
    // hits. `hasParts` marks that the table is in use. While `noCollision` is set the shapes
    // are neither made nor moved. (The hit list's chain says how many shapes there are.)
    ArmyHitKeySet partKeys;
    ARMY_SOLDIER_PART parts[kArmySoldierPartSlots];
    uint8_t hasParts = 0;
    uint8_t noCollision = 0;
    // Its attack sensor in the hit lists, registered without a size (sized by its first sensor
    // update, the dirty byte): the soldier's attack shape.
    ArmyHitKeySet bodyKeys;
    uint8_t bodyRegistered = 0;
    uint8_t sensorDirty = 0;
};

// A player unit that left the field, kept so it can come back as it was.
struct ARMY_BTL_KEPT_UNIT {
    uint32_t troopId = 0;
    uint32_t unitId = 0;
    float hp = 0.0f;
    uint32_t statusRecord = 0;
};
// A unit waiting to be placed.
struct ARMY_BTL_PENDING_UNIT {
    uint32_t unit = 0;
    uint32_t key = 0;
    uint8_t pending = 0;
};
inline constexpr uint32_t kArmyKeptUnitCount = 4;
inline constexpr uint32_t kArmyPendingUnitCount = 4;
// An entry of the unit area's third list: no step of the battle reads or writes it, so its four
// words carry no meaning here; the area empties it with its other lists.
struct ARMY_BTL_SPARE_UNIT_ENTRY {
    uint32_t words[4] = {};
};
inline constexpr uint32_t kArmySpareUnitEntryCount = 4;

// The units' and soldiers' tables of the data block, with their generation counters.
struct ArmyUnitTable {
    ArmySlotTable<ARMY_BTL_UNIT, kArmyUnitSlots> units;
    ArmySlotTable<ARMY_BTL_SOLDIER, kArmySoldierSlots> soldiers;
    ARMY_BTL_KEPT_UNIT kept[kArmyKeptUnitCount];
    ARMY_BTL_PENDING_UNIT pendingUnits[kArmyPendingUnitCount];
    ARMY_BTL_SPARE_UNIT_ENTRY spare[kArmySpareUnitEntryCount];
    uint16_t unitGeneration = 0;
    uint16_t soldierGeneration = 0;
    // Moved on (never to 0) whenever a soldier record gets or loses its handle or a unit's soldier
    // list changes: the units' resolved soldiers are good only while it stays.
    uint32_t linkEpoch = 1;
    uint8_t running = 0;  // the table's run switch
    // The area's scratch buffer, taken afresh at every battle start; null between battles.
    void* workBuffer = nullptr;
};
inline constexpr uint32_t kArmyUnitWorkBufferSize = 13312;

// Every unit's resolved soldiers go stale: a soldier record got or lost its handle, or a unit's
// soldier list changed.
inline void MarkArmySoldierLinksChanged(ArmyUnitTable& table) {
    table.linkEpoch = table.linkEpoch == 0xFFFFFFFFu ? 1u : table.linkEpoch + 1u;
}

// The lookups by handle, GetArmyUnit and GetArmySoldier, are inline in army_battle_manager.h,
// where the battle data is complete: the AI and the troop frame call them for every unit and
// soldier they touch.
// The soldier in slot 0-9 of the unit; null for slot 10 or more or an empty slot.
ARMY_BTL_SOLDIER* GetUnitSoldier(CArmyBattleData& data, const ARMY_BTL_UNIT& unit, uint32_t slot);
// The soldier's part 0-7 while that slot of its part table is in use; null otherwise.
const ARMY_SOLDIER_PART* GetSoldierPart(const ARMY_BTL_SOLDIER& soldier, uint32_t part);
// The slots by index, whatever their state; null at or beyond the capacity.
ARMY_BTL_UNIT* GetArmyUnitSlot(CArmyBattleData& data, uint32_t index);
ARMY_BTL_SOLDIER* GetArmySoldierSlot(CArmyBattleData& data, uint32_t index);
// A unit slot back to its empty state: every field cleared, its actor references aiming at the
// whole soldier (part 8) and no map actor (-1). The creation and the release both start from it.
void ResetArmyUnit(ARMY_BTL_UNIT& unit);
// The soldier's handle into the unit's first empty soldier slot; nothing when all ten are used.
void AddUnitSoldier(ARMY_BTL_UNIT& unit, uint32_t soldier);

// A unit's set-up. The army info and the army parameter block are the character's (its
// CharaParam record's); the party status is the party character's status handle (0 for any
// other unit).
struct ARMY_BTL_UNIT_SETUP {
    uint32_t unitId = 0;
    uint32_t charaParamId = 0;
    uint32_t partyCharaStatus = 0;
    const ArmyUnitInfo* armyInfo = nullptr;
    const ArmyUnitParamBlock* armyParams = nullptr;
    uint32_t leaderCharaId = 0;
    uint8_t level = 0;
    float hp = 0.0f;  // replaces the hit points when above 0
    uint32_t value = 0;
    uint32_t sideFlags = 0;
    uint32_t troop = 0;
    uint8_t orderIndex = 0;
    uint8_t lowSlots = 0;
    uint8_t fixedLevel = 0;
};
// Units past this many hit points are cut to it unless they are solo.
inline constexpr float kArmyUnitHpCap = 99999.0f;
// A new unit from its set-up (the caller adds it to its troop); its handle, or 0 without army
// info or with no free slot. Only the player's units (side bit 0) or a low-slots request search
// slots 0-7. Without its character's parameter records the unit is made with 0 hit points and no
// statistics. A player's unit whose command asks for it gets its command area
// (RegisterArmyUnitArea).
uint32_t CreateArmyUnit(CArmyBattleData& data, const ARMY_BTL_UNIT_SETUP& setup);
// The unit's marker on the map taken off (its index -1 again); nothing when it has none.
void RemoveArmyUnitMapActor(ARMY_BTL_UNIT& unit);
// The unit's seven voice cue ids from the character base's id name (see kArmyVoice*).
void MakeArmyUnitVoices(const char* baseName, uint32_t baseId, uint32_t (&voices)[kArmyUnitVoiceCount]);

// Hit points x 100 / maximum; 0 when the maximum is 0.
float GetUnitHpRate(const ARMY_BTL_UNIT& unit);
// The soldiers the unit shows for its hit points: 0 at 0 or less (or a maximum of 0), else the
// ceiling of 10 x hit points / maximum within 1..10.
uint8_t CalcSoldierSteps(const ARMY_BTL_UNIT& unit);
// (attack + defence) x enemyMillitaryForceFactor + maximum hit points, truncated (at least 0).
uint32_t CalcUnitWarPotential(const ARMY_BTL_UNIT& unit);
// The enemy's war potential: CalcUnitWarPotential's sum over the enemy gimmicks that stand (in
// use, not destroyed, active) and the standing units of the enemy groups still on the field (all
// four members of a kind-2 group, else its first). 0 between battles.
uint32_t CalcArmyEnemyWarPotential();
bool IsPartyUnit(const ARMY_BTL_UNIT& unit);
// Its kind is solo, or its side shares a bit with 0x98.
bool IsSoloUnit(const ARMY_BTL_UNIT& unit);
// The effective level (scaled for hard mode unless party or fixed), and from it: a party unit's
// hit points (raised by the briefing's hit-point option), attack and defence from its party
// character; any other unit's attack and defence between its level-1 and level-99 values.
void CalcArmyUnitStats(CArmyBattleData& data, ARMY_BTL_UNIT& unit);
// attack1 + (attack99 - attack1) / 98 x (level - 1) in single precision, in the order the
// figures were tuned with, truncated and never below 0.
uint32_t ArmyLevelValue(int32_t value1, int32_t value99, uint8_t level);
// A voice of kind 0-2 for the unit: taken when none is pending, when the pending one is not kind
// 0, or when the new one is kind 0 (kind 0 wins).
void RequestUnitVoice(ARMY_BTL_UNIT& unit, uint8_t kind);
// One of the unit's seven voice cues (kArmyVoice*), played in its character's voice bank.
void PlayArmyUnitVoice(const ARMY_BTL_UNIT& unit, uint32_t slot);
// Once a frame: each standing unit's requested voice played and the request cleared.
void PlayUnitVoices(CArmyBattleData& data);

// The kept entry of both ids, the pending entry of that unit handle (the key), the pending slot
// by index (below 4); null otherwise.
ARMY_BTL_KEPT_UNIT* FindKeptUnit(CArmyBattleData& data, uint32_t troopId, uint32_t unitId);
ARMY_BTL_PENDING_UNIT* FindPendingUnit(CArmyBattleData& data, uint32_t key);
ARMY_BTL_PENDING_UNIT* GetPendingUnitSlot(CArmyBattleData& data, uint32_t index);
// The entry copied into the first free pending entry; false for a unit handle of 0 or all four
// used.
bool AddPendingUnit(CArmyBattleData& data, const ARMY_BTL_PENDING_UNIT& entry);
// Whether the unit of `handle` counts for the defeat check: present and alive, or down but
// reviving.
bool IsArmyUnitStanding(CArmyBattleData& data, uint32_t handle);

}  // namespace vesk
