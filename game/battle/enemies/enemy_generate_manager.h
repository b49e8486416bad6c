// The enemy generate manager: every enemy the game places from data. It keeps one record per enemy
// group (`GENERATE_GROUP_INFO`: counts, three areas, activity) and one per enemy slot of a group
// (`GENERATE_CHARA_INFO`: life state, the field object and battle character standing for it, the
// options scripts set). Each field frame `Update` runs the slots through their states (waiting,
// ready, spawned, removal), tests the leader against the areas and shows the territory's edge.
// Both lists are keyed by id with a fixed capacity; a full list refuses additions. A slot outlasts
// its enemy. The manager is a world service (made by the game-systems setup, emptied when a field
// scene ends) and published only while it exists. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include <memory>

#include "game/data/maps/map_config.h"

namespace varo {
class IRand;
}

namespace vesk {

struct EncountRecord;
struct EnemyPlacementRecord;
struct FloorObjectEntry;
struct GENERATE_GROUP_INFO;

// Group kinds.
inline constexpr uint32_t kGenerateGroupField = 1;  // its enemies fight as battle characters on the field
inline constexpr uint32_t kGenerateGroupSymbol = 2;  // field symbols shown by distance
inline constexpr uint32_t kGenerateGroupFormation = 3;  // a battle scene's formation

// Slot states.
enum GenerateCharaState : uint32_t {
    kGenerateIdle = 0,
    kGenerateWaiting = 1,
    kGenerateReady = 2,
    kGenerateSpawned = 3,
    kGenerateRemove = 4,
};

// One enemy slot of a group.
struct GENERATE_CHARA_INFO {
    GENERATE_GROUP_INFO* group = nullptr;  // cached; refreshed by id when stale
    uint32_t id = 0;  // the list key
    uint32_t groupId = 0;
    uint32_t placementId = 0;
    uint8_t respawn = 0;  // waits and spawns again after a defeat
    float respawnTimer = 0.0f;
    uint8_t finished = 0;  // removed at the next update
    uint8_t removeWhenDefeated = 0;
    uint8_t extra = 0;  // counted in the group's extra counters
    uint8_t ignoreActive = 0;
    uint8_t spawnEngaged = 0;
    uint8_t optionA = 0;
    uint8_t holdRespawn = 0;  // stays waiting until the leader is 90 away from the group centre
    uint8_t stationary = 0;
    uint32_t state = kGenerateIdle;
    uint32_t fieldObject = 0;  // handle of its field object, 0 when none
    uint32_t fadeHandle = 0;  // its fade: the field object whose alpha the update drives, 0 none
    uint32_t encountId = 0;
    uint32_t charaParamId = 0;
    uint32_t charaBaseId = 0;  // the model the field object is made with
    uint8_t level = 0;
    uint8_t spawnBytes[3] = {};
    float position[4] = {};  // x, y, z, yaw
    float spawnExtra[4] = {};
    uint32_t spawnPointId = 0;
    uint64_t entryValue = 0;
    uint32_t battleChara = 0;  // handle of its battle character, 0 when none
    uint8_t active = 0;  // engaged; mirrors the group's active flag
    uint8_t noTarget = 0;
    uint8_t noDamage = 0;
    uint8_t hitEffectOnNoDamage = 0;
    uint8_t noDeath = 0;
    uint8_t summonCmdOut = 0;
    uint8_t noDisappearOnDeath = 0;
    uint8_t noHpBar = 0;
    uint8_t fieldOption = 0;
    uint8_t optionB = 0;
    uint8_t optionC = 0;
    uint8_t engagedFirst = 0;
    uint32_t summonValue = 0;
    uint8_t summonBytes[4] = {};
    float battleFloat = -1.0f;
    uint32_t summonValue2 = 0;
    float deathTriggerDelay = 0.0f;
    uint8_t optionD = 0;
    uint8_t optionE = 0;
    // Spawning from hits: the characters this slot's enemy spawned, the size of the group it
    // leads and, for a spawned slot, the slot that spawned it (0 none).
    uint8_t spawnChildren = 0;
    uint8_t spawnGroupSize = 0;
    uint32_t spawnParent = 0;
};

// One enemy group. Area A is its range (the leader in it sets `leaderInRange`), B its battle
// territory, C its placement area.
struct GENERATE_GROUP_INFO {
    uint32_t id = 0;  // the list key
    uint32_t placementId = 0;  // the id its triggers fire under
    int16_t quota = 0;  // most own enemies spawned in its life; 0 or less: no limit
    int16_t maxAlive = 0;
    int16_t spawned = 0;
    uint8_t alive = 0;
    uint8_t extraSpawned = 0;
    uint8_t extraDefeated = 0;
    uint8_t extraAlive = 0;
    int16_t defeated = 0;  // own and extra
    float respawnTime = 0.0f;  // 10 s when 0 or less
    uint32_t kind = kGenerateGroupField;
    uint8_t sharedActivation = 0;
    uint8_t seaGroup = 0;
    uint8_t groupActive = 0;  // engaged in battle
    uint8_t priority = 0;
    uint8_t leaderInRange = 0;
    uint8_t appearByDistance = 0;  // enemies appear within 80 and vanish beyond 90 of area B's centre
    uint8_t suppressed = 0;
    uint8_t ignoreActive = 0;
    uint8_t sizeClass = 0;
    uint8_t noStartTelop = 0;  // the spare byte the field reads when the battle starts: no start caption
    uint8_t fixedTerritory = 0;
    uint8_t noLevelCheck = 0;
    uint8_t nearClearEnabled = 0;
    uint8_t locked = 0;
    uint8_t keepOnRefresh = 0;
    uint8_t encountOption = 0;
    uint32_t encountValue = 0;
    uint8_t guardian = 0;
    uint8_t victoryTelopType = 0;
    uint8_t victoryMusicType = 0;
    // The player's lock-on while the group fights: 1 the battle locks for the player (see the
    // player's battle control), 0 the player's own lock key. From its encounter record.
    static constexpr uint8_t kLockOnAuto = 1;
    uint8_t lockOnMode = 0;
    uint8_t sequenceOption = 0;  // the option flag sequences set on the group (nothing reads it yet)
    uint32_t parentGroupId = 0;
    AreaShape areaA{};
    AreaShape areaB{};
    AreaShape areaC{};
    const void* spawnPoints = nullptr;
    const void* formation = nullptr;
};
// The battle scene and the field's battle areas name a group by its encounter.
using EnemyEncounter = GENERATE_GROUP_INFO;

// The status display's candidates: the nearest symbols, built anew each update.
struct NEAR_ENEMY_ENTRY {
    const GENERATE_CHARA_INFO* slot = nullptr;
    uint32_t fieldObject = 0;
    uint8_t questTarget = 0;
    float distanceSq = -1.0f;
};
struct NearEnemyList {
    static constexpr uint32_t kCapacity = 32;
    NEAR_ENEMY_ENTRY entries[kCapacity];
    uint32_t count = 0;
    int32_t farthest = -1;
    void Clear() { *this = NearEnemyList{}; }
    void Insert(const NEAR_ENEMY_ENTRY& entry);
};

struct ENEMY_GROUP_INFO {
    uint32_t nameHash = 0;  // 0: a free entry
    int32_t total = 0;  // members of the group
    int32_t defeated = 0;
    int32_t secondCount = 0;
};

struct ENEMY_GENERATE_INFO {
    uint32_t groupHash = 0;  // 0: a free entry
    uint32_t charaHandle = 0;
    int32_t levelValue = 0;  // the danger-level value the labyrinth last applied to it
};

// A spawn point's position (x, y, z, yaw) and the four values after it; zeros when absent.
void GetSpawnPointPos(uint32_t pointId, float (&position)[4], float (&extra)[4]);

class EnemyGenerateManager {
public:
    static constexpr uint32_t kListCapacity = 7168;
    static constexpr uint32_t kGroupCapacity = 128;
    static constexpr uint32_t kEnemyCapacity = 256;
    static constexpr uint32_t kPreloadCount = 5;
    static constexpr uint32_t kMarkerCapacity = 8;
    using EnemyCallback = void (*)(ENEMY_GENERATE_INFO& enemy, int32_t value);

    // Both lists made with the full capacity. Each keeps its records in insertion order without
    // gaps; freeing closes the gap, so list order stays the order records were added.
    EnemyGenerateManager();
    ~EnemyGenerateManager();
    EnemyGenerateManager(const EnemyGenerateManager&) = delete;
    EnemyGenerateManager& operator=(const EnemyGenerateManager&) = delete;

    // Every slot's enemy removed and the slot freed, every group freed, generation disabled,
    // keep spawned set, the preloads released; the switches back to their defaults.
    void Reset();
    // The three areas and the spawn point and formation records of every group cleared.
    void ClearGroupAreas();
    void ReleasePreloads();

    // ---- Lists
    GENERATE_GROUP_INFO* FindEncounter(uint32_t groupId);
    const GENERATE_GROUP_INFO* FindEncounter(uint32_t groupId) const;
    GENERATE_CHARA_INFO* FindChara(uint32_t slotId);
    const GENERATE_CHARA_INFO* FindChara(uint32_t slotId) const;
    // A new group of the id (kind 1), or null for 0, an id taken or a full list.
    GENERATE_GROUP_INFO* AddGenerateGroup(uint32_t groupId, uint32_t kind);
    // A new slot of the group, or null for 0, an id taken or a full list.
    GENERATE_CHARA_INFO* AddGenerateChara(uint32_t slotId, uint32_t groupId);
    uint32_t GetGenerateGroupCount() const { return m_groupListCount; }
    uint32_t GetGenerateCharaCount() const { return m_charaListCount; }
    GENERATE_GROUP_INFO& GetGenerateGroup(uint32_t index) { return m_groupList[index]; }
    GENERATE_CHARA_INFO& GetGenerateChara(uint32_t index) { return m_charaList[index]; }
    // Frees the records (slots: their enemy is not touched); the rest keep their order.
    void FreeGenerateGroup(uint32_t groupId);
    void FreeGenerateChara(uint32_t slotId);
    // The first slot of the group with a field object, or null.
    const GENERATE_CHARA_INFO* FindSpawnedCharaOfGroup(uint32_t groupId) const;
    uint32_t CountReadyCharas(uint32_t groupId) const;
    // Some slot (of the group, any group for 0) is finished, to be removed, or ready and able to
    // spawn now.
    bool HasPendingWork(uint32_t groupId) const;
    // Defeats reached the target: the spawn quota when the group ignores active state (never with
    // no quota), else its spawns; extra spawns count on top.
    bool IsGroupDefeated(uint32_t groupId) const;
    // The slot may leave the ready state: its group is not engaged (unless the slot ignores that),
    // not suppressed, below its spawn quota and below its most alive.
    static bool CanSpawn(const GENERATE_CHARA_INFO& slot, const GENERATE_GROUP_INFO& group);

    // ---- Encounters of the battle scene and the field's battle areas (a group by id)
    // Places the group `encounterId` (a formation group, made when missing) with its territory
    // centred at `centre` facing `yaw`; false when the list is full or the id is 0.
    bool PlaceEncounter(uint32_t encounterId, float yaw, const float (&centre)[3]);
    // The group's defeats reached its spawn quota plus its extra spawns (true without the group:
    // it holds nothing to defeat).
    bool IsQuotaMet(uint32_t encounterId) const;
    uint32_t CountActiveEntries(uint32_t encounterId) const { return CountReadyCharas(encounterId); }
    bool IsEncounterBusy(uint32_t encounterId) const { return encounterId != 0 && HasPendingWork(encounterId); }
    bool IsBusy() const { return HasPendingWork(0); }
    // A whole copy of the group's area B (the territory), its radius 0.5 larger when positive;
    // false and every field 0 without the group, so nothing the caller's record held survives.
    bool GetGroupPos(uint32_t encounterId, AreaShape& out) const;

    // ---- Activity and engagement
    bool SetGroupActive(uint32_t groupId, bool active);
    void SetAllGroupsActive(bool active);
    bool SetCharaActive(uint32_t slotId, bool active);
    // Brings the battle characters' active flags in line with their slots (unless groups only),
    // deactivates engaged groups that have nobody left, and answers the engaged group with the
    // highest priority (the first of equals), 0 when none.
    uint32_t SyncActiveFlags(bool groupsOnly);
    // May the slot's enemy start a field battle with the party at the point.
    bool CanEngage(uint32_t slotId, const float (&point)[3], int32_t partyLevel) const;
    // 0 absent or not engaged, 1 fixed territory, 2 inside (or no territory), 3 outside.
    uint32_t GetTerritoryState(uint32_t groupId, const float (&point)[3]) const;
    bool IsOutsideTerritory(uint32_t groupId, const float (&point)[3]) const;

    // ---- The frame
    void Update(float dt);
    void ShowBoundaryEffect(const float (&point)[3], uint8_t sizeClass);
    void PreloadSpawnedResources();
    // Takes the map's groups up for generation: generation enabled, the map's group kind kept.
    void SetupMapGroups(uint32_t kind, bool keepCommon);

    // ---- Slots' enemies
    // Makes the slot's field object (and its battle character while a battle runs); the field
    // object's handle, 0 on failure.
    uint32_t SpawnChara(uint32_t slotId);
    // Books the spawn: state 3 with the object; the group's counts rise unless it was spawned.
    GENERATE_CHARA_INFO* MarkCharaSpawned(uint32_t slotId, uint32_t fieldObject);
    // Removes the slot's field object and battle character; the handles stay for the caller.
    bool RemoveChara(uint32_t slotId);
    // Books a removed enemy in its group and resets the slot's spawn data.
    void OnCharaDefeated(uint32_t slotId);
    // Spawned enemies around an arrival point go back to waiting and hold their respawn.
    void ClearNearPoint(const float (&point)[3], bool includeFieldGroups);
    bool RequestCharaRemove(uint32_t slotId);

    // ---- Defeats reported by the battle core, delayed triggers, removals after a battle
    // The battle core's report of an enemy's death: trigger 154 now (for the slot id, else the
    // parameter id), 155 after the slot's death trigger delay (3 s when none is set).
    void StartCharaDeathDelay(uint32_t slotId, uint32_t charaParamId);
    // Timer callbacks ({placement id} and {slot id, parameter id}); each answers 0 (remove).
    static int32_t OnGroupDelayTimer(uint32_t* args, uintptr_t userData);
    static int32_t OnCharaDelayTimer(uint32_t* args, uintptr_t userData);
    // The slot's live battle character hits itself with "common_suicide"; nothing for a symbol
    // or a character already dead or dying.
    void Suicide(uint32_t slotId);
    // With `wholePlacement` every slot of the enemy placement record `id`, else the slot `id`.
    void SuicidePlacement(uint32_t id, bool wholePlacement);
    // The battle scene's end: enemies whose NPC entry asks for it, and every enemy of the group
    // that fought, are handed back (state 4) and their battle characters forget their objects.
    void RemoveDefeatedAfterBattle();
    void RemoveGroupAfterBattle(uint32_t groupId);

    // ---- Marker lists of the field HUD (group ids, slot ids, character parameter ids)
    void AddMarker(uint32_t list, uint32_t id);
    void ClearMarkers();
    void RefreshMarkers();

    uint8_t placementMark = 0;
    uint8_t battleArea = 0;  // the field's battle area is registered
    uint8_t generationEnabled = 0;  // slots may leave the waiting and ready states
    uint8_t keepSpawned = 1;  // while clear every spawned enemy fades out and is removed
    uint8_t markersChanged = 0;
    uint8_t spawnsChanged = 0;
    uint32_t mapKind = 0;  // the kind the map's groups were taken up with (1 or 2)
    uint32_t boundaryEffect = 0;  // the territory edge's effect handle, 0 none
    uint32_t preloads[kPreloadCount] = {};
    uint32_t markers[3][kMarkerCapacity] = {};
    uint32_t markerCounts[3] = {};
    NearEnemyList nearEnemies;
    uint32_t lastActiveGroup = 0;  // the last answer of SyncActiveFlags

    // ==== Slot and group options, groups from placement data, enemy choice ====
    // The generator the choices draw from; null: random channel kEnemyRandomChannel.
    varo::IRand* random = nullptr;
    static constexpr uint16_t kEnemyRandomChannel = 4;
    uint16_t monsterSerial = 1;  // the number of the next added monster's name (never 0)

    // ---- Slot queries
    GENERATE_CHARA_INFO* FindCharaEntry(uint32_t slotId) { return FindChara(slotId); }
    uint32_t GetCharaGroupId(uint32_t slotId) const;
    uint32_t GetCharaGroupKind(uint32_t slotId) const;

    // ---- Setters on one slot; nothing for an absent slot. The mirrored ones also write the live
    // battle character, and a spawn copies them to the next one.
    void SetCharaNoDeath(uint32_t slotId, bool value);
    void SetCharaValue(uint32_t slotId, bool noDisappearOnDeath);
    void SetCharaNoDeathMotion(uint32_t slotId, bool value);  // the battle character only
    void SetCharaNoHpBar(uint32_t slotId, bool value);
    void SetCharaSummonCmdOut(uint32_t slotId, uint8_t value);
    // A summoned enemy's bond to whom it belongs: its parent's battle handle with the parent-link
    // byte (summon value, summon byte 1), the linked byte (summon byte 2) and the summon option
    // (summon byte 3).
    void SetCharaSummonByte3(uint32_t slotId, uint8_t value);
    void SetCharaSummonValue(uint32_t slotId, uint32_t value, uint8_t byte1);
    void SetSummonFlag(uint32_t slotId);
    void SetCharaBattleFloat(uint32_t slotId, float value);
    void SetCharaOptionsDE(uint32_t slotId, uint8_t e, uint8_t d);
    void SetCharaDeathTriggerDelay(uint32_t slotId, float seconds);  // the slot only
    // Unless spawned: ready, with the respawn byte; true when set.
    bool SetCharaReady(uint32_t slotId, bool respawn);

    // ---- Setters on the slots of a group (only the one slot when `slotId` is not 0)
    void SetGroupCharaFlag(uint32_t groupId, bool noTarget, uint32_t slotId);
    void SetGroupCharaNoDamage(uint32_t groupId, bool noDamage, uint32_t slotId, bool hitEffect);
    void SetGroupOptionA(uint32_t groupId, bool value);
    void SetGroupSpawnEngaged(uint32_t groupId);  // its ready slots
    void SetGroupIgnoreActive(uint32_t groupId);  // its ready slots
    // Every slot not spawned: ready, the respawn byte, not extra, the field option; true.
    bool ResetGroupCharasReady(uint32_t groupId, bool respawn, uint8_t fieldOption);

    // ---- Groups from placement data
    // The EnemyPlacementConfig record, else the EnemyPlacementConfigCommon one, else null.
    static const EnemyPlacementRecord* FindPlacementRecord(uint32_t placementId);
    // Flags: byte 0 force ready, byte 1 keep on refresh, byte 2 stationary (random dungeons).
    GENERATE_GROUP_INFO* CreateGroupFromPlacement(const EnemyPlacementRecord& record, uint32_t kind, uint32_t flags);
    GENERATE_GROUP_INFO* CreateRandomDungeonGroup(const EnemyPlacementRecord& record, uint32_t kind, uint32_t flags,
                                                  const FloorObjectEntry* entry);
    static uint32_t MakeRandomDungeonGroupId(const FloorObjectEntry& entry);
    void LoadGroupArea(GENERATE_GROUP_INFO& group, uint32_t areaId);
    static void SetGroupSizeClass(AreaShape& areaB, AreaShape& areaA, uint8_t sizeClass);
    // Creates the group (kind 1) when missing, then makes its slots ready; false without a record
    // or room.
    bool EnsureGroupReady(uint32_t placementId, uint32_t flags);
    // A monster added to the group under the next "add_monster_%u" name; false when that slot
    // exists or the list is full.
    bool AddMonster(uint32_t groupId, const GENERATE_CHARA_INFO& spawn, uint32_t* outId);
    // The child group's defeats count to the parent; true when both groups and the child's record
    // exist.
    bool LinkChildPlacement(uint32_t childPlacementId, uint32_t parentGroupId);
    // Marks the group's slots finished and frees the group.
    void DropGroup(uint32_t groupId);

    // ---- Enemy choice and spawning
    // Fills the slot's encounter, character, level and spawn place; false (slot unchanged) when a
    // record on the way is missing.
    bool ChooseEnemy(uint32_t slotId);
    // An encounter id among the records of the key (0 when none); an entry index by weight (the
    // entry count when none can be drawn).
    uint32_t PickEncountId(uint32_t key);
    uint32_t PickWeightedEntry(const EncountRecord& record);
    uint8_t RollEnemyLevel(int32_t base, int32_t range);
    // A free spawn point of the group's area, 0 when none.
    uint32_t PickSpawnPoint(const GENERATE_GROUP_INFO& group);
    // A spawn point of the area `areaId` for an extra enemy of the group: one its extra enemies do
    // not hold (nor, with `avoidBattleCharas`, any battle character); 0 when the area has no room.
    uint32_t PickSummonSpawnPoint(const GENERATE_GROUP_INFO& group, uint32_t areaId, bool avoidBattleCharas);
    // Places the group's slots in a formation around the base; false when it fell back to one
    // enemy or failed.
    bool SpawnGroupInFormation(uint32_t groupId, const float (&base)[4]);
    // The model a spawn makes: a sea symbol group's own sea model (and `sea` set), else the chosen
    // character's base id.
    static uint32_t GetSpawnModelId(const GENERATE_GROUP_INFO* group, const GENERATE_CHARA_INFO& slot, bool* sea);
    using LevelFunction = int32_t (*)(int32_t level, float x);
    void ApplyLevelToSpawned(LevelFunction f, float x);
    void AddLevelToSpawned(float n);
    void ScaleLevelOfSpawned(float factor);

    // ---- Groups and generated enemies of the labyrinth
    // The group of a name hash; null for 0 or an unknown group.
    ENEMY_GROUP_INFO* FindGroup(uint32_t nameHash);
    // A new group (or the existing one, its total replaced); null for 0 or a full list.
    ENEMY_GROUP_INFO* AddGroup(uint32_t nameHash, int32_t total);
    // False for group 0 or a full list.
    bool AddEnemy(uint32_t groupHash, uint32_t charaHandle);
    // Calls the callback with each generated enemy, in list order, and the value.
    void ForEachEnemy(EnemyCallback callback, int32_t value);
    uint32_t GetGroupCount() const { return m_groupCount; }
    uint32_t GetEnemyCount() const { return m_enemyCount; }

private:
    GENERATE_GROUP_INFO* RefreshGroup(GENERATE_CHARA_INFO& slot);
    void UpdateSlot(GENERATE_CHARA_INFO& slot, const float* leader, float dt);
    void UpdateSpawnedSlot(GENERATE_CHARA_INFO& slot, GENERATE_GROUP_INFO& group, const float* leader);
    void FadeOutAndRemove(GENERATE_CHARA_INFO& slot);
    void ClearHate(const GENERATE_CHARA_INFO& slot) const;
    void ResetSpawnData(GENERATE_CHARA_INFO& slot) const;

    void FreeFinishedCharas();

    std::unique_ptr<GENERATE_GROUP_INFO[]> m_groupList;
    uint32_t m_groupListCount = 0;
    std::unique_ptr<GENERATE_CHARA_INFO[]> m_charaList;
    uint32_t m_charaListCount = 0;
    uint8_t m_freePending = 0;  // a slot finished this frame waits to be freed
    ENEMY_GROUP_INFO m_groups[kGroupCapacity];
    uint32_t m_groupCount = 0;
    ENEMY_GENERATE_INFO m_enemies[kEnemyCapacity];
    uint32_t m_enemyCount = 0;
};

// The published manager, or null while the world services do not hold one.
EnemyGenerateManager* GetEnemyGenerateManager();
// The process-wide instance the world service publishes (made or not).
EnemyGenerateManager& GetEnemyGenerateManagerInstance();
// Publishes a manager (null: none) and returns the previous one. For the service and tests.
EnemyGenerateManager* SetEnemyGenerateManager(EnemyGenerateManager* manager);

// The field's generator step: the published manager's frame.
void UpdateEnemyGenerator(float dt);

}  // namespace vesk
