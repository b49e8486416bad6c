// The random dungeon's live state: the RandomDungeonManager (one for the run: which dungeon,
// where the player came from, the map markers, the snapshot that outlives a trip to a battle map)
// and the RandomDungeonFloor record of the floor the player stands on (danger level and gauge,
// momodama, the floor's kind flags and happening, and the FloorObjectLayout the placement
// builders fill). Every floor operation does nothing, and every floor query answers 0, null or
// its stated neutral value, while no floor record exists. Counts saturate: momodama 0..999, the
// gauge 0..100, the level 1..5, play-data counters 999,999,999. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/map/dungeon/map_floor_assembly.h"
#include "game/map/gimmicks/tbox_sp_effect.h"

namespace varo {
class vrqCSequence_Res;
}

namespace vesk {

struct RandomDungeonTopicSlot;
// A floor happening is one of the environment table's 52 topic slots, read as the table stores it.
using FloorHappening = RandomDungeonTopicSlot;

using varo::operator""_h;

// The long labyrinth with rules of its own (labyrinth_rules.h).
inline constexpr uint32_t kLabyrinthDungeonId = "r11"_h;
inline constexpr uint8_t kDangerLevelMin = 1;
inline constexpr uint8_t kDangerLevelMax = 5;
inline constexpr int32_t kMomodamaMax = 999;
inline constexpr uint32_t kFloorMarkerCapacity = 64;
inline constexpr uint32_t kQueuedHappeningCapacity = 8;
inline constexpr uint32_t kHappeningCount = 52;
inline constexpr uint8_t kHappeningFullRecovery = 51;
inline constexpr uint8_t kRandomDungeonAreaId = 36;

enum FloorMarkerKind : uint32_t {
    kFloorMarkerHealingStatue = 5,
    kFloorMarkerExit = 8,
    kFloorMarkerLastExit = 9,
};

struct FloorMarker {
    float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // x, y, z, yaw
    uint32_t id = 0;  // its place in the list + 1
    uint32_t kind = 0;
};

// One object the builders put on the floor. For battle ranges the fourth position float holds
// the range's size byte instead of a yaw.
struct FloorObjectEntry {
    uint32_t objectId = 0;  // a group, NPC or object id; 0 = empty
    uint32_t roomBlockId = 0;
    float position[4] = {};
    int32_t index = 0;  // meaning per array (FloorObjectLayout)
    const FloorObjectEntry* battleRange = nullptr;  // set by AssignBattleRanges
};

// The arrays of the layout in their order, for the queries by array.
enum FloorArray : uint8_t {
    kFloorNpcs,  // player-side NPCs
    kFloorBoxes,
    kFloorLockedBoxes,
    kFloorEnemies,
    kFloorBreakables,
    kFloorGathering,
    kFloorStrongEnemy,
    kFloorExtraEnemies,  // extra and large enemies
    kFloorGimmickEnemies,
    kFloorBattleRanges,
    kFloorArrayCount,
};
// The single points.
enum FloorPoint : uint8_t { kFloorArrival, kFloorExit, kFloorEscape, kFloorStatue, kFloorPointCount };

struct FloorObjectLayout {
    static constexpr uint16_t kCapacities[kFloorArrayCount] = {10, 70, 3, 40, 30, 30, 1, 10, 10, 40};

    FloorObjectEntry npcs[10];
    FloorObjectEntry boxes[70];
    FloorObjectEntry lockedBoxes[3];
    FloorObjectEntry enemies[40];
    FloorObjectEntry breakables[30];
    FloorObjectEntry gathering[30];
    FloorObjectEntry points[kFloorPointCount];
    FloorObjectEntry strongEnemy[1];
    FloorObjectEntry extraEnemies[10];
    FloorObjectEntry gimmickEnemies[10];
    FloorObjectEntry battleRanges[40];
    uint16_t counts[kFloorArrayCount] = {};
    uint16_t statueCount = 0;  // 0 or 1

    FloorObjectEntry* Array(FloorArray array);
    const FloorObjectEntry* Array(FloorArray array) const;
    static uint16_t Capacity(FloorArray array) { return array < kFloorArrayCount ? kCapacities[array] : 0; }
    // Every entry and count back to empty.
    void Clear() { *this = FloorObjectLayout{}; }
};

struct MomodamaBank {
    enum State : uint8_t { kNone = 0, kOffered = 1, kCarried = 2, kUsed = 3 };
    uint32_t npcId = 0;
    uint8_t value = 0;
    uint8_t scaledValue = 0;
    uint8_t type = 0;  // 1, 2 or 3
    uint8_t state = kNone;
};

// One compass guide effect (compass_guides.h).
struct GuideEffectSlot {
    uint32_t effectHandle = 0;
    uint16_t objectIndex = 0;  // box slots: the target treasure-box record
    uint8_t active = 0;
    float fadeTime = 0.0f;  // 0 to 0.2 s
    uint8_t faded = 0;  // faded out by HideCompassGuides
};

// The values of a floor record, reset as a whole when a dungeon is entered or left.
struct RandomDungeonFloorValues {
    static constexpr uint32_t kBoxGuideCount = 70;

    float gaugeTimer = 0.0f;
    float gaugeRateScale = 1.0f;  // 1 + research bonus / 100
    float gaugeTimeFactor = 1.0f;  // from the happening
    float dangerGauge = 0.0f;  // 0-100 percent
    uint8_t dangerLevel = 1;
    uint8_t lastSeenLevel = 1;
    uint8_t started = 0;  // a floor of this dungeon was initialised
    uint8_t lastFloor = 0;  // the number of floors
    uint8_t floorType = 0;  // 0-2
    uint8_t detailType = 0;  // 0-3: "rd_color_type_01".."04"
    uint32_t boxGuideRange = 0;  // research values; 0 = guide off, 999 or more = unlimited
    uint32_t statueGuideRange = 0;
    uint32_t exitGuideRange = 0;
    FloorObjectLayout layout;
    uint8_t floorNumber = 1;  // read as at least 1
    uint8_t timeZoneType = 0;
    uint8_t happening = 0;  // 0-51 (52 reads as 0); 0 = none
    uint8_t pendingHappening = 0;
    uint8_t topicOverride = 0;
    uint8_t roomCount = 0;
    uint8_t statueChance = 0;  // 0-100
    uint8_t statueAllowed = 0;
    uint8_t counter = 0;  // raised by scripts, at most 100
    uint8_t battleCount = 0;  // battles the party fights on the floor; a battle's end lowers it
    uint8_t bossFloorA = 0;
    uint8_t bossFloorB = 0;
    uint8_t restFloor = 0;
    uint8_t strongEnemyFloor = 0;
    uint8_t zeroByte = 0;
    uint8_t alternativeLayout = 0;
    uint8_t gimmickFloor = 0;
    uint8_t bossFloor = 0;
    uint8_t tutorialFloor = 0;
    uint8_t specialExitFloor = 0;
    uint8_t encounterPhase = 0;
    uint8_t monsterMarks[4] = {};  // special, large, extra, gimmick
    int32_t momodama = 0;  // 0-999
    MomodamaBank bank;
    GuideEffectSlot baseGuide;
    GuideEffectSlot exitGuide;
    GuideEffectSlot statueGuide;
    GuideEffectSlot boxGuides[kBoxGuideCount];
    uint32_t lastPlayerHandle = 0;  // the guides' refresh state
    uint8_t forceGuideRefresh = 0;
    uint8_t compassOn = 0;
    uint8_t enemyLevelBase = 0;
    uint32_t startFloorMirror = 1;
    uint32_t queuedCount = 0;  // at most 8
    float queuedValues[kQueuedHappeningCapacity] = {};
    uint32_t drawnItemId = 0;
    uint32_t drawnItemCount = 0;
    uint8_t expBoosterOn = 0;  // the experience booster (random_dungeon_state.h)
    float expBoosterRate = 1.0f;
    // What the field tells the floor: whether the field went on when free movement last ended
    // (neither a map jump nor an event was asked for), and the floor's arrivals (the field's
    // first set-up after each dungeon init) with whether that set-up opened the heads-up itself.
    uint8_t fieldContinues = 0;
    uint8_t arrivalHudHandled = 0;
    uint32_t arrivals = 0;

    void SetFieldContinues(bool continues) { fieldContinues = continues ? 1 : 0; }
    // One arrival counted; `hudHandled`: the set-up opened the deferred heads-up.
    void RunArrivalStep(bool hudHandled) {
        ++arrivals;
        arrivalHudHandled = hudHandled ? 1 : 0;
    }
};

// The floor record (memory area 36): its values and what it holds beyond a reset.
struct RandomDungeonFloor : RandomDungeonFloorValues {
    CRandomDungeonTBoxSPEffect tboxEffect;
    varo::vrqCSequence_Res* triggerSequence = nullptr;  // "RandomDungeonTriggerSequence"
};

enum MonsterMark : uint8_t { kMarkSpecial, kMarkLarge, kMarkExtra, kMarkGimmick };

struct RandomDungeonSnapshot {
    float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float entryPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    uint32_t dungeonId = 0;
    uint32_t mapId = 0;
    uint32_t entryMapId = 0;
    uint32_t momodama = 0;
    float dangerGauge = 0.0f;
    uint8_t dangerLevel = 0;
    uint8_t floorNumber = 0;
    uint8_t dungeonKind = 0;
    uint8_t lastFloor = 0;
    uint8_t floorType = 0;
    uint8_t detailType = 0;
    uint8_t enemyLevelBase = 0;
    uint8_t valid = 0;
};

// Where the player enters a floor when it is not the floor's own arrival point (a return from a
// battle map or an event): the entry block (position and yaw; all zero when not in use), a
// second block and the saved entry fields, the last of which is the entry mark. The floor's init
// uses them once and zeroes them.
struct RandomDungeonEntry {
    float block[4] = {};
    float secondBlock[4] = {};
    uint8_t savedFields[27] = {};
    uint8_t mark = 0;

    bool IsBlockInUse() const { return block[0] != 0.0f || block[1] != 0.0f || block[2] != 0.0f || block[3] != 0.0f; }
};
static_assert(sizeof(RandomDungeonEntry::savedFields) + sizeof(RandomDungeonEntry::mark) == 28);

struct RandomDungeonManager {
    uint32_t dungeonId = 0;  // CRC-32 of the dungeon name; 0 = none
    uint8_t dungeonKind = 0;
    RandomDungeonFloor* floor = nullptr;  // null while no dungeon is entered
    uint32_t entryMapId = 0;
    float entryPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    FloorMarker* markers = nullptr;  // 64, memory area 36, made at the first entry
    int32_t markerCount = 0;
    uint8_t leftLabyrinth = 0;
    uint8_t restorePending = 0;  // set by a field battle request that saved the snapshot
    RandomDungeonSnapshot snapshot;
    uint8_t status = 0;
    uint32_t startFloor = 1;
    uint8_t progress = 0;  // the game-progress byte at the entry
    RandomDungeonEntry entry;
    // The floor's heads-up menu is opened by free movement's map-entry set-up, not the floor init.
    uint8_t deferredHud = 0;
    // The floor number the dungeon init state last reported on its way out (0: none yet).
    uint8_t reportedFloor = 0;

    void ReportFloorNumber(uint8_t number) { reportedFloor = number; }
};

RandomDungeonManager& GetRandomDungeonState();
// The floor record, or null.
RandomDungeonFloor* GetRandomDungeonFloor();
bool HasFloorManager();
// The active floor's number, at least 1; 0 without a floor record.
uint8_t GetRandomDungeonFloorNumber();
bool IsLabyrinthDungeon();  // the current dungeon is "r11"

// ---- Manager life ------------------------------------------------------------------------
// Dungeon 0, no floor, default vectors, empty markers, snapshot cleared, start floor 1. A floor
// or marker list still held is given back first.
// Builds the floor record in `block` (its size, zeroed): the gauge scale and time factor 1, level
// and last seen level 1, floor number 1, the layout, guides and queue empty, the compass off.
RandomDungeonFloor* ConstructRandomDungeonFloor(void* block);
void ConstructRandomDungeonManager();
// Clears dungeon id, kind and status; stores where the player came from; makes the floor record
// (constructed, then reset) and the marker list when missing; copies the progress byte. False
// when the floor record or the marker list cannot be made (nothing is entered then).
bool EnterRandomDungeon(uint32_t entryMapId, const float (&entryPosition)[4]);
// ReleaseRandomDungeonFloor, then the restore flag, the snapshot and the status cleared.
void InitRandomDungeonManager();
// The floor record cleared and freed, the marker list freed. Safe without either.
void ReleaseRandomDungeonFloor();
// With a field world: the dungeon's values for the trip to a battle map (valid afterwards).
void SaveDungeonSnapshot(uint32_t mapId, const float (&position)[4]);
// Writes the snapshot back into a floor record entered for it (momodama within 999 plus what was
// gathered meanwhile, gauge within 0..100, level, floor values); false without a valid snapshot
// or a floor record.
bool RestoreDungeonSnapshot();
// The dungeon init state's clear: both vectors, the ids and values, the valid flag.
void ClearDungeonSnapshot();

// ---- Floor record life ---------------------------------------------------------------------
// New dungeon: the record's fields back to their construction values, the floor number from the
// start floor, the floor-info notice in mode 0.
void ResetRandomDungeonFloor(RandomDungeonFloor& floor);
// Leaving: the screen closed, the party refreshed without a happening status, the fields reset,
// the trigger sequence unbound and released, the floor resources and guide effects given back;
// the floor-info notice in mode 1 unless the snapshot is valid.
void ClearRandomDungeonFloor(RandomDungeonFloor& floor);

// ---- Danger and momodama -------------------------------------------------------------------
// Level within 1..5, gauge 0, the level trophies and the level-5 counter; the level (0 without a
// floor record).
uint8_t SetDungeonDangerLevel(int32_t level);
// The level moved by delta within 1..5 (at a limit the gauge becomes 100 at 5, 0 at 1); the
// change applied.
int16_t ShiftDangerLevel(int32_t delta);
// Adds percent to the gauge; every full 100 moves the level; the level change applied.
int16_t AddDangerGauge(float percent);
// The gauge's growth with time (nothing in "r11", on the last, boss and rest floors, at level 5
// with a full gauge, or while the seconds-per-percent value is not positive).
void UpdateDangerGauge(float dt);
// A full gauge below level 5 raises the level; a changed level is applied to the enemies.
void CheckDangerLevelUp();
void SetDangerGauge(float value);  // within 0..100
void SetDangerGaugeInt(int8_t value);
// The happening's multiplier (flag bit 6), then within 0..999; a gain also counts towards the
// play data's total. Without a floor record, while the snapshot is valid, the value waits in the
// play data for the next restore.
void AddMomodama(int32_t value);
void SetMomodama(int32_t value);  // within 0..999
// A pink soul picked up on a floor: the floor's momodama count takes it (as AddMomodama, which
// also keeps it in the play data for the next restore while no floor record exists).
void AddRandomDungeonPinkSoul(uint32_t amount);
// The field's per-frame step while a floor record exists.
void UpdateRandomDungeonFloor(float dt);

// ---- Layout queries --------------------------------------------------------------------------
// Entry i of an array; null past its capacity (the battle-range query answers the first entry).
const FloorObjectEntry* GetFloorEntry(FloorArray array, uint32_t i);
uint16_t GetFloorEntryCount(FloorArray array);
const FloorObjectEntry* GetFloorPoint(FloorPoint point);
uint16_t GetFloorStatueCount();
// False (out untouched) without a floor record.
bool GetFloorArrivalPosition(float (&out)[4]);
// The entry with the object id among the player-side NPCs (up to the first empty entry), boxes,
// locked boxes or gathering points; null for other arrays or when absent.
const FloorObjectEntry* FindFloorEntryById(FloorArray array, uint32_t objectId);
// Running enemy index: the enemies, then the gimmick enemies, then the extra and large enemies,
// then the strong enemy for any larger index.
FloorObjectEntry* GetFloorEnemyEntry(uint32_t i);
uint32_t CountFloorEnemies();
// 1 enemy, 3 gimmick, 4 extra/large, 2 strong; 0 without a floor record.
uint8_t GetFloorEnemyKind(uint32_t i);

// ---- Floor queries -----------------------------------------------------------------------------
uint8_t GetDungeonDangerLevel();
int32_t GetDangerGaugeInt();  // truncated toward minus infinity
float GetDangerGaugeRate();  // gauge / 100
int32_t GetMomodamaCount();
uint8_t GetFloorLastFloor();
uint8_t GetFloorType();
uint8_t GetFloorDetailType();
uint8_t GetFloorTimeZoneType();
uint8_t GetFloorHappening();
bool IsHappeningFloor();
// The current happening's slot (indexes above 51 read as slot 0); null while the environment
// table is not ready or without a floor record.
const FloorHappening* GetCurrentHappening();
bool TestHappeningFlag(uint32_t bit);
uint32_t GetHappeningTopicText();
uint32_t GetHappeningPartyStatus();
uint32_t GetHappeningBattleWord();
// The value for battle code while flag bit 12 is set; 0 otherwise.
uint32_t GetHappeningBattleValue();
bool IsStrongEnemyHappening();  // flag bit 1
bool IsLastFloor();
// Floor + 1: the last floor, or in the environment's rest, tutorial, boss or special-exit lists
// (floor 1 without a floor record).
bool IsNextFloorLast();
bool IsNextFloorRest();
bool IsNextFloorTutorial();
bool IsNextFloorBoss();
bool IsNextFloorSpecialExit();
// The 13 bytes for the floor assembly; all 0 (and false) without a floor record.
bool GetFloorFlags(FloorFlags* out);
// The first queued happening value (1.0 when none); popping drops it.
float PeekQueuedHappeningValue();
void PopQueuedHappeningValue();
// Queues a value; false when 8 wait.
bool QueueHappeningValue(float value);
bool IsCompassOn();
// A happening with this flag bit scales the experience of the enemies defeated on the floor by
// the happening's value.
inline constexpr uint32_t kHappeningExpBit = 4;
// The experience rate of the floor: the current happening's value while it carries the experience
// bit (true); false (rate 1) otherwise and without a floor record.
bool GetFloorExpRate(float& rate);
// The labyrinth's experience booster, kept for the dungeon run: while it is on, defeated enemies'
// experience is multiplied by its rate. Switching it on needs a floor record (false without one).
bool SetLabyrinthExpBooster(bool on, float rate);
// True while the booster is on, with its rate; false (rate 1) while off or without a floor record.
bool GetLabyrinthExpBooster(float& rate);

// ---- Setters for scripts -------------------------------------------------------------------------
void SetFloorDetailType(uint8_t type);
// Chance += delta within 0..100 (0 when the sum is not positive).
void AddStatueChance(int32_t delta);
void SetTopicOverride();
void IncrementFloorCounter();  // at most 100
void SetRandomDungeonStartFloor(uint32_t floor);

// ---- Dungeon records, thresholds, markers, bank ----------------------------------------------------
bool IsDungeonCleared(uint32_t dungeonId);
void SetDungeonCleared(uint32_t dungeonId);
bool IsCurrentDungeonCleared();
// ceil((f × 0.5)² / 300 × a), at least 2 (f = the floor number, 0 without a floor record).
int32_t GetMomodamaThreshold(int32_t base);
// trunc(the danger level's value) + the enemy level base; 0 without a floor record.
int32_t GetEnemyLevelForFloor();
// Appends a marker at the entry (its id also written into the entry's object id); false when 64
// are held or there is no list.
bool AddFloorMarker(FloorObjectEntry& entry, uint32_t kind);
void ClearFloorMarkers();
// r = Next(0) mod 100 of generator 10: below 10 half the value (type 1), below 70 1.2 times
// (type 2), else twice (type 3); state offered.
void OfferMomodamaBank(uint32_t npcId, uint8_t value);
const MomodamaBank* GetMomodamaBank();
void SetMomodamaBankUsed();
void ClearMomodamaBank();
// The entrance's open flag (a global bit flag of its record) set: 1 when it was newly set, 0 when
// it was already set; an unknown entrance or id 0 changes nothing and gives 1.
int32_t OpenDungeonEntrance(uint32_t entranceId);
// The floor's momodama rate byte as a multiplier, at least 1.0; 0.0 without a floor record.
float GetMomodamaRate();

// ---- Enemies and rooms ---------------------------------------------------------------------------
// An extra or large enemy stands in the room.
bool IsGimmickRoomExcluded(uint32_t roomBlockId);
// Every placed enemy group ("r%x_i%x" of its room and entry) is defeated; the first form also
// counts the extra/large and gimmick enemies. True without a floor or an enemy manager.
bool AreFloorEnemiesDefeated();
bool AreBaseEnemiesDefeated();
// Links each enemy to the nearest battle range of its room that reaches it (moving the enemy
// toward a range that almost does), after the floor was assembled.
void AssignBattleRanges();

// The game's writes: the dungeon's name (when its record has one), the topic (happening 0's while
// the floor overrides it), and always momodama, floor (at least 1), level, gauge x 10 (toward
// minus infinity) and compass; all 0 without a floor record. Nothing without the screen.
void UpdateRandomDungeonHud();

// The generated enemies are the battle's, above the map: a new danger level's value reaches each
// of them, and a floor asks whether its enemy groups are defeated, through this seam
// (game/system/seam.h); without an answer the enemies keep their level and every group counts as
// defeated.
class IDungeonEnemies {
public:
    virtual void ApplyLevel(int32_t value) const = 0;
    // Whether the enemy generate manager exists.
    virtual bool HasEnemies() const = 0;
    // Whether the group named by `nameHash` is defeated; true when there is no such group.
    virtual bool IsGroupDefeated(uint32_t nameHash) const = 0;

protected:
    ~IDungeonEnemies() = default;
};

}  // namespace vesk
