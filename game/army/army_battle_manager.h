// The army battle manager: one object for the whole run that names the current army battle
// mission and, while a battle runs in the field, holds that battle's data block (null between
// battles). The block is made from memory area 36 when the army battle scene starts and given back
// when it ends; the mission id, the exit position and the won byte belong to the manager and
// outlive the block, so the field reads them after the scene has gone. This start of the army
// battle keeps what the field and the army battle scene read and set: the result code (written
// once per battle), the army's own state machine's current and previous state numbers, the
// mission's load, the units' placement and the fanfare. Main thread only.
#pragma once

#include <cstdint>

#include "game/army/army_ai_jobs.h"
#include "game/army/army_gimmicks.h"
#include "game/army/army_groups.h"
#include "game/chara/easy_action_manager.h"
#include "game/chara/easy_route.h"

namespace varo {
class vrqCSequence_Res;
}

namespace vesk {

class IArmyBattleState;

// The army battle's own states (1..8); 0 once the mission is over. 4 is the result state.
inline constexpr uint32_t kArmyStateNone = 0;
inline constexpr uint8_t kArmyStateMain = 2;  // the fight
inline constexpr uint8_t kArmyStateResult = 4;

// One of the battle's eight position markers; key 0 is a free record.
struct ARMY_BTL_MARKER {
    uint32_t key = 0;
    uint32_t position[3] = {};
    uint32_t word = 0;
    float value = 0.0f;
};
inline constexpr uint32_t kArmyMarkerCount = 8;

// The data block of a running army battle.
struct CArmyBattleData {
    // 0 running, 1 all player units down, 2 failed, 3 other, 4 cleared.
    uint8_t m_result = 0;

    // Records the result unless one is recorded already; false then.
    bool SetResult(uint8_t result) {
        if (m_result != 0) return false;
        m_result = result;
        return true;
    }

    // The army's own machine: its current state number and the one it came from.
    uint32_t currentState = 1;
    uint8_t previousState = 0;
    IArmyBattleState* m_pState = nullptr;  // the current state's shared object, once started
    uint8_t talkFlag = 0;  // a talk window of the mission waits
    uint32_t fanfareHandle = 0;
    uint32_t missionId = 0;
    uint32_t partySummary = 0;
    uint8_t briefingOption = 0;
    // The mission's loads: the data group "GameDataArmyBattle" once requested for this battle,
    // and the mission's trigger sequence (one counted reference; null when it has none).
    uint8_t dataGroupRequested = 0;
    varo::vrqCSequence_Res* m_pTriggerSequence = nullptr;
    // The preload entries (category 5) of the mission's troops and their members are held.
    uint8_t preloadsAdded = 0;
    uint8_t commandLock = 0;
    uint8_t aiReady = 0;
    uint8_t placing = 0;  // the units are being placed
    uint8_t unitsPlaced = 0;
    // Held (counted) while the unit creation runs.
    uint8_t unitCreationLock = 0;
    uint8_t squadsSetUp = 0;  // the squads' set-up has finished
    ARMY_BTL_MARKER m_markers[kArmyMarkerCount];
    uint8_t charactersReleased = 0;
    uint8_t hudCreated = 0;
    // The mission groups' latch table: three bytes for each mission group of the mission enemy
    // table (member removed, member beaten, group beaten), zero-filled from area 36 once the
    // mission is set up; null without groups.
    uint8_t* hudData = nullptr;
    uint32_t hudEntryCount = 0;
    uint32_t playerObjectHandle = 0;  // the army's own player character (0 none)
    float battleTime = 0.0f;

    // ---- the AI side: the groups, the route list, the army characters' players, the AI jobs ----
    ARMY_BTL_GROUP groups[kArmyGroupSlots];
    uint32_t groupHighWater = 0;  // one past the highest group slot ever filled
    uint16_t groupGeneration = 0;
    EaRouteManager routes;  // the route list: 48 routes and followers
    EaActManager charaActions;  // the army characters' easy-action block
    ArmyGimmickArea gimmicks;
    uint8_t charasReleased = 0;
    ArmyAiJobBlock ai;
    ARMY_PLAYER_CMD playerCmd;  // the player's group command of this frame
    uint8_t paused = 0;  // the frame time was 0
};

class CArmyBattleManager {
public:
    uint32_t m_missionId = 0;  // the current mission's id (a name hash); 0 none
    CArmyBattleData* m_pData = nullptr;  // the running battle's block; null between battles
    // Where the field takes the party back to after the mission, when set.
    float m_exitPosition[3] = {};
    float m_exitYaw = 0.0f;  // radians
    uint8_t m_hasExitPosition = 0;
    uint8_t m_won = 0;  // 1 when the mission ended through the army's result state
    uint32_t m_stateWords[4] = {};

    bool IsBattleRunning() const { return m_pData != nullptr; }
    // Whether the current mission is the giant battle "mi9600".
    bool IsArmyMission9600() const;
};

CArmyBattleManager& GetArmyBattleManager();
// Whether the mission is among the army's cleared missions (the mission flag status's clear
// records); false for 0 or without the play data.
bool IsArmyMissionCleared(uint32_t missionId);
// The object handle of the running army battle's own player character; 0 between battles or
// while it has none.
uint32_t GetArmyPlayerChara();

// The block made (memory area 36) and installed, the manager's state words and result cleared,
// then its route list, army characters' players and AI jobs set up (a part that cannot be made
// stays empty and the battle runs without it); false (no block) when the area gives no memory. A
// block already there is released first.
bool CreateArmyBattleData();
// The block destroyed and given back; the mission id, exit position and won byte stay.
void ReleaseArmyBattleData();

// The mission's number in the mission table (the "%04u" of its "mi" names); false, 0 written,
// for id 0, an id the loaded mission table does not hold, or no loaded table.
bool GetArmyMissionNumber(uint32_t missionId, uint32_t* number);

// The mission's set-up, in the order the army battle scene calls it.
void SummarizeArmyParty(CArmyBattleData& data);
void ApplyArmyBriefingSetting(CArmyBattleData& data, uint8_t option);
// The mission's resources, the tags "LG", "VLG" and "MISSION" (its number, "%04u"): the data
// group "GameDataArmyBattle", the mission's trigger sequence "ArmyBattleMissionTriggerSequence",
// and, once a battle, the gimmick action configuration. Nothing for 0 or an id the mission table
// does not hold: the set-up then goes on with empty tables.
void LoadArmyBattleResources(CArmyBattleData& data, uint32_t missionId);
// True while the data group loads, the trigger sequence is requested but not ready, or the
// gimmick action configuration loads.
bool IsArmyBattleLoading(const CArmyBattleData& data);
// The name hash of the mission's trigger sequence, once it is loaded; 0 without one or while it
// loads.
uint32_t GetArmyTriggerSequenceId(const CArmyBattleData& data);
// Adds (or, with `release`, removes) the preload entries (category 5) of the mission enemy
// table: for every generate entry, every troop its groups name (a troop record found by that
// id), the troop's model id, and for each of the troop's members whose character parameter
// record leads to a character base record, the record's character id and the base record's
// second part id. Ids of 0 are skipped. Adding twice holds nothing twice; removing without an
// add does nothing.
void SetArmyPreload(CArmyBattleData& data, bool release);
// True while a category-5 preload object still loads.
bool IsArmyPreloadBusy();
void SetupArmyAi(CArmyBattleData& data);
// The mission's path files registered with the route list, under the CRC-32 of the path name:
// the paths the generate entries' groups name, then the mission's route names; each file is
// "common/army_battle/mission/mi%04u/path/%s.path.bin" of the mission number and the name. A
// route already registered is reused. Nothing without a mission number.
void LoadArmyMissionPaths(CArmyBattleData& data);
// True while a registered path file still loads.
bool IsArmyPathLoading(const CArmyBattleData& data);
// The eight position markers freed (all records zero).
void ResetArmyMarkers(CArmyBattleData& data);
void PlaceArmyUnits(CArmyBattleData& data, uint32_t mode);
// The unit creation lock, counted: taken around the unit creation, free once every taker let go.
void LockArmyUnitCreation(CArmyBattleData& data);
void UnlockArmyUnitCreation(CArmyBattleData& data);
inline bool IsArmyUnitCreationLocked(const CArmyBattleData& data) { return data.unitCreationLock != 0; }
void UpdateArmyCharacters(CArmyBattleData& data, uint32_t mode);
// True while an army character's action data still loads.
bool IsAnyArmyCharaLoading(const CArmyBattleData& data);
// The squads' set-up closed (the placing is over).
void FinishArmySquadSetup(CArmyBattleData& data);
// The mission groups' latch table made afresh (three zero bytes per group; none when the mission
// enemy table is not loaded, has no groups or area 36 gives no memory).
void CreateArmyHudData(CArmyBattleData& data);
// One frame of the army battle: the state machine, then, unless paused (a frame time of 0), the
// AI frame and the army characters' update.
void UpdateArmyBattle(CArmyBattleData& data, float dt);
// A won mission's result applied.
void ApplyArmyMissionResult(CArmyBattleData& data);
void ReleaseArmyCharacters(CArmyBattleData& data);

}  // namespace vesk
