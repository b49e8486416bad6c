// Battle footings: temporary platforms a battle or a battle event puts on the field. A footing is
// an effect object with a box collision under it, placed from a preset of the footing table. It
// appears when its condition holds or its level has been reached (never while the player stands
// on its place), vanishes after its life time and comes back after its respawn time, reports
// through trigger kinds when the player steps on it, and can fire up to two battle commands while
// the player stands on it or while its group is touched. The battle manager holds the one manager
// and steps it every frame. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/list_data.h"
#include "engine/foundation/math_types.h"
#include "game/data/maps/map_config.h"

namespace vesk {

struct ConditionBuffer;
struct FootingCommand;
struct FootingEntry;

// Trigger kinds a footing reports with its trigger id (181 spawned, 179 stood on), and those of the
// manager (180 left all footings with a level, id 0; 183 the stage counter's hash).
inline constexpr uint8_t kTriggerFootingStoodOn = 179;
inline constexpr uint8_t kTriggerFootingLeft = 180;
inline constexpr uint8_t kTriggerFootingSpawned = 181;
inline constexpr uint8_t kTriggerFootingStage = 183;
// A footing command whose first effect entry has this id fires a generated enemy's bullet.
inline constexpr int32_t kFootingBulletEffectEntry = 1007;

class CFootingManager {
public:
    static constexpr uint32_t kCapacity = 64;
    static constexpr uint8_t kAreaId = 7;
    static constexpr uint32_t kMaxSpawnFailures = 1024;
    static constexpr int8_t kMaxStageCounter = 65;

    // One of a footing's two commands. The preset's 32-bit value means a start delay for the first
    // command and a chance in percent for the second: each reading has its own field.
    struct FOOTING_COMMAND {
        float offset[3] = {};
        uint32_t commandId = 0;  // 0: none
        int32_t groupBit = -1;  // 0-63; -1 none
        float interval = 0.0f;
        float holdTime = 0.0f;
        float timer = 0.0f;
        float awayTimer = 0.0f;
        float startDelay = 0.0f;  // the first command: the timer must have reached it to start
        uint32_t chance = 0;  // the second command: percent a random 0-99 must stay below
        uint8_t positionMode = 0;  // 0 fixed offset, 1 random within the offset, other none
        int8_t maxCount = -1;  // -1 unlimited
        uint8_t count = 0;
        int8_t level = -1;  // -1 none: at the manager's stage counter the interval doubles
        uint8_t battleRequest = 0;  // the command is a command request of the battle character
        uint8_t requestBytes[2] = {};
        uint8_t started = 0;
    };

    struct SETTING_FOOTING_INFO {
        varo::hash32 id;  // the list key
        uint32_t effectId = 0;
        uint32_t objectHandle = 0;  // the footing's effect object (search handle); 0 none
        const ConditionBuffer* condition = nullptr;  // for the first spawning; null none
        AreaShape area{};  // kind box, half extents from the size
        varo::TVector3 position;
        float yaw = 0.0f;
        varo::TVector3 size;  // width, height, depth
        float spawnDelay = 0.0f;
        float spawnTimer = 0.0f;
        float follow = 0.0f;  // above 0: the place follows the effect object
        float lifeTime = 0.0f;  // 0 or less: stays
        float lifeTimer = 0.0f;
        float respawnTime = 0.0f;  // 0 or less: never comes back
        float respawnTimer = 0.0f;
        uint32_t spawnFailures = 0;
        uint32_t triggerId = 0;
        FOOTING_COMMAND commands[2];
        int8_t level = -1;
        int8_t requiredLevel = -1;  // -1 any
        uint8_t spawned = 0;
        uint8_t deleteRequest = 0;
        uint8_t conditionPassed = 0;
        uint8_t playerOn = 0;
        uint8_t triggerSent = 0;
        uint8_t announces = 0;
        static constexpr auto kListKey = &SETTING_FOOTING_INFO::id;
    };
    using List = varo::CListData<SETTING_FOOTING_INFO, varo::hash32, varo::CListDataMemory<1>,
                                 varo::CListDataRefIF<SETTING_FOOTING_INFO, varo::hash32, 1>>;

    // The list (64 from memory area 7) with every manager field 0; false when it cannot be made.
    bool InitFootingManager();
    // Every footing deleted with its object, the fields 0, the list released.
    void TermFootingManager();

    // A footing from a preset item under `id`: false for a full list, a listed id or no item.
    bool AddFooting(const FootingEntry* item, uint32_t id);
    // Every item of the preset that has a place; false for id 0 or an unknown preset.
    bool CreatePresetFooting(uint32_t presetId);
    // Every footing deleted as above, both touch masks 0.
    void ResetAllFootings();
    // Every footing removed with its collision and its effect object deleted, then the manager's
    // fields 0. The list stays made and takes footings again.
    void DeleteAllFootings();
    bool IsNearFooting(uint32_t id, const varo::TVector3& position, float distance) const;
    // Whether the player stands on the spawned footing; 0 for any other.
    uint8_t IsFootingTouched(uint32_t id) const;
    bool CanAddFooting(uint32_t id) const;
    // Both commands of every footing for the battle character (the second with its chance roll).
    void PlayFootingCommands(uint32_t battleChara);
    // The frame's step: spawning, occupancy, the commands' timers, life and respawn.
    void UpdateFootings(float dt);

    SETTING_FOOTING_INFO* Find(uint32_t id) { return m_footings.FindByKey(varo::hash32{id}); }
    const SETTING_FOOTING_INFO* Find(uint32_t id) const { return m_footings.FindByKey(varo::hash32{id}); }
    List& GetFootings() { return m_footings; }

    uint64_t touchMask[2] = {};
    uint8_t playerOnFooting = 0;
    uint8_t touched = 0;
    int8_t level = 0;
    uint8_t pickUpPlayed = 0;
    int8_t stageCounter = 0;
    uint8_t announce = 0;

private:
    void ClearFields();
    // The footing's collision removed and its effect let go to fade by itself; the record removed.
    void DeleteFooting(SETTING_FOOTING_INFO& footing);
    void SpawnFooting(SETTING_FOOTING_INFO& footing, const varo::TVector3& player, float dt);
    void DespawnFooting(SETTING_FOOTING_INFO& footing);
    void RespawnFooting(SETTING_FOOTING_INFO& footing);
    void PlayFootingCommand(uint32_t battleChara, FOOTING_COMMAND& command, const varo::TVector3& place,
                            bool chanceRoll);
    // A command given without a battle request: the command effect of the command's id started at
    // `at` for the battle character, with that character's hit. False when nothing played.
    static bool PlayFootingEffectCommand(uint32_t battleChara, uint32_t commandId, const varo::TVector3& at);
    // Step 5 of the update for one footing; true when it counts as occupied.
    bool StepFootingCommands(SETTING_FOOTING_INFO& footing, float dt, uint64_t (&masks)[2]);

    List m_footings;
};

}  // namespace vesk
