// The army battle manager: one object for the whole run that names the current army battle
// mission and, while a battle runs in the field, holds that battle's data block (null between
// battles). The block is made from memory area 36 when the army battle scene starts and given back
// when it ends; the mission id, the exit position and the won byte belong to the manager and
// outlive the block, so the field reads them after the scene has gone. This start of the army
// battle keeps its tables (units, soldiers, groups, army characters), the in-battle states'
// switches and flags, the result code (written once per battle), the mission's load and the
// fanfare. Main thread, except the AI jobs (army_ai_jobs.h).
#pragma once

#include <cassert>

#include <cstdint>

#include "engine/foundation/hash.h"

#include "game/army/ai/army_ai_jobs.h"
#include "game/army/army_areas.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_cmd_objs.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/army_groups.h"
#include "game/army/commands/army_hit_collisions.h"
#include "game/army/army_items.h"
#include "game/army/army_lists.h"
#include "game/army/commands/army_player_cmd.h"
#include "game/army/army_purpose.h"
#include "game/army/army_statuses.h"
#include "game/army/units/army_units.h"
#include "game/chara/action/easy_action_manager.h"
#include "game/chara/action/easy_route.h"

namespace varo {
class vrqCSequence_Res;
}

namespace vesk {

class IArmyBattleState;
class LightAnimeCtrl;
struct ArmyCmdEffectDefine;
struct ArmyCmdRecord;

// The army battle's own states (1..8); 0 once the mission is over.
inline constexpr uint32_t kArmyStateNone = 0;
inline constexpr uint8_t kArmyStateStart = 1;
inline constexpr uint8_t kArmyStateMain = 2;  // the fight
inline constexpr uint8_t kArmyStateBriefing = 3;  // the first state of every battle
inline constexpr uint8_t kArmyStateResult = 4;
inline constexpr uint8_t kArmyStateEvent = 5;
inline constexpr uint8_t kArmyStateMenu = 6;
inline constexpr uint8_t kArmyStateEndEvent = 7;
inline constexpr uint8_t kArmyStateEnd = 8;

// Result codes.
inline constexpr uint8_t kArmyResultRunning = 0;
inline constexpr uint8_t kArmyResultPlayerDown = 1;  // every player unit down
inline constexpr uint8_t kArmyResultFailed = 2;
inline constexpr uint8_t kArmyResultCleared = 4;

// The effect group of the army's own effects, built with the mission's resources.
inline constexpr uint32_t kArmyEffectGroup = varo::ConstCrc32("ArmyEffect");
// The resource group of the army's own textures, held while a battle is up.
inline constexpr uint32_t kArmyResourceGroup = varo::ConstCrc32("army");
// The army's own input control, in the list while a battle is up.
inline constexpr uint32_t kArmyBattleCtrl = varo::ConstCrc32("ARMY_BATTLE_CTRL");
// The trigger kinds the battle frame queues.
inline constexpr uint8_t kArmyTriggerStart = 202;
inline constexpr uint8_t kArmyTriggerAllEnemiesGone = 204;
inline constexpr uint8_t kArmyTriggerLost = 205;
inline constexpr uint8_t kArmyTriggerPlayerDown = 206;
inline constexpr uint8_t kArmyTriggerEnemyGenerationsGone = 210;
inline constexpr uint8_t kArmyTriggerSpecialGenerationsGone = 211;
inline constexpr uint8_t kArmyTriggerEnemyGimmicksGone = 212;
inline constexpr uint8_t kArmyTriggerGimmickClassGone = 191;
inline constexpr uint8_t kArmyTriggerMenuClosed = 62;

// The run switches of the block's tables: a table's step works only while its switch is set.
// The in-battle states set and clear them (the AI's own switch is `ai.enabled`).
struct ArmyRunSwitches {
    uint8_t skillTable = 0;
    uint8_t charas = 0;
    uint8_t commandPool = 0;
    uint8_t hitResults = 0;
    uint8_t generations = 0;
    uint8_t gimmickTable = 0;
    uint8_t itemList = 0;
};

// The latches of the falling-edge triggers (see StepArmyTriggerEdges).
inline constexpr uint32_t kArmyEdgeLatchCount = 7;

// One of the battle's eight position markers; key 0 is a free record.
struct ARMY_BTL_MARKER {
    uint32_t key = 0;
    uint32_t position[3] = {};
    uint32_t word = 0;
    float value = 0.0f;
};
inline constexpr uint32_t kArmyMarkerCount = 8;

// Where the player's army is to stand: set by a script before (or during) the battle, it takes the
// place of the mission's start position for the player's own group.
struct ArmyStartRequest {
    uint8_t set = 0;
    varo::TVector3 position;
    float yaw = 0.0f;  // radians
};

// The data block of a running army battle.
struct CArmyBattleData {
    // 0 running, 1 all player units down, 2 failed, 3 other, 4 cleared. A script ends the battle
    // by setting it too (the main state reads it once the end wait has run out).
    uint8_t m_result = 0;

    // Records the result unless one is recorded already; false then.
    bool SetResult(uint8_t result) {
        if (m_result != 0) return false;
        m_result = result;
        return true;
    }

    // The army's own machine: its current state number and the one it came from (both 3,
    // Briefing, after the set-up); the current state's shared object once the scene started it.
    uint32_t currentState = 0;
    uint8_t previousState = 0;
    IArmyBattleState* m_pState = nullptr;
    uint8_t talkFlag = 0;  // a talk window of the mission waits
    uint32_t fanfareHandle = 0;
    uint32_t missionId = 0;
    uint32_t partySummary = 0;
    // The briefing's choice: the option (0 none, 1-3) and four option bytes the scripts write (0
    // off): units' HP, the heal amount, the advance gauge's drain and the special commands.
    uint8_t m_briefingOption = 0;
    uint8_t m_briefingHp = 0;
    uint8_t m_briefingHeal = 0;
    uint8_t m_briefingGauge = 0;
    uint8_t m_briefingSpecial = 0;
    // The army's military force, its value when the briefing was applied, and its cap.
    float m_militaryForce = 0.0f;
    float m_militaryForceStart = 0.0f;
    float m_militaryForceCap = 0.0f;
    // Hard mode (the briefing's choice) and the party's level taken when the battle starts
    // (army_progress.h).
    uint8_t m_hardMode = 0;
    uint8_t m_partyLevel = 0;
    // The kingdom points the briefing's choices cost (signed: a refund lowers it), paid in one
    // go when the player confirms, and the clear rank (1-4) the briefing recorded; 0 none yet.
    int32_t m_briefingUsedKingdomPoints = 0;
    uint8_t m_clearRank = 0;
    // The mission's loads: the data group "GameDataArmyBattle" once requested for this battle,
    // and the mission's trigger sequence (one counted reference; null when it has none).
    uint8_t dataGroupRequested = 0;
    uint8_t effectsPrebuilt = 0;  // the effect group "ArmyEffect" is built for this battle
    uint8_t resourceGroupHeld = 0;  // the resource group "army" is held for this battle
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
    ArmyStartRequest m_playerStart;
    // A warp of the player's figure asked for and not yet made: the player's step of the next
    // frame makes it (RequestPlayerWarp, ApplyPlayerWarp).
    uint8_t m_warpPending = 0;
    varo::TVector3 m_warpPos;
    float m_warpYaw = 0.0f;  // radians
    // The mission's own timers and the purpose guide shown with one of them (army_purpose.h).
    TimerList m_timers;
    ArmyPurposeBlock purpose;
    uint8_t charactersReleased = 0;
    // While set, "cmd_gather" calls nobody back.
    uint8_t gatherLock = 0;
    ArmyScriptSlots scripts;
    // The result table: three latches for each mission group of the mission enemy table (member
    // removed, member beaten, group beaten), zero-filled from area 36 once the mission is set up;
    // null without groups.
    uint8_t* m_pResultTable = nullptr;
    uint32_t m_resultTableCount = 0;
    // The army's default hit effects (melee, critical, hit, guard) and the military force's heal
    // and revive commands, looked up with the result table; null when their tables lack them.
    const ArmyCmdEffectDefine* m_defaultHitEffects[4] = {};
    const ArmyCmdRecord* m_forceCmdRecords[2] = {};
    uint8_t resultTableBuilt = 0;
    uint32_t playerObjectHandle = 0;  // the army's player object placed before its troop exists
    float battleTime = 0.0f;

    // ---- the tables: units and soldiers, groups, army characters, gimmicks ----
    ArmyUnitTable unitTable;
    ArmyStatusTable statuses;
    ARMY_BTL_ITEM_AREA items;
    ARMY_BTL_GROUP groups[kArmyGroupSlots];
    uint32_t groupHighWater = 0;  // one past the highest group slot ever filled
    // Each group slot's entered areas, for the groups a generation made (army_areas.h).
    ArmyAreaWatch areaWatch[kArmyGroupSlots];
    uint16_t groupGeneration = 0;
    ArmySlotTable<ARMY_BTL_CHARA, kArmyCharaSlots> charas;
    EaRouteManager routes;  // the route list: 48 routes and followers
    EaActManager charaActions;  // the army characters' easy-action block
    ARMY_BTL_GIMMICK_AREA gimmicks;
    // The link list: which troop a base gimmick (by its id) sent; when the base falls or is
    // switched off, the troops tied to it go with it (ReleaseArmyBaseLinks).
    struct ArmyBaseLink {
        uint32_t baseId = 0;  // 0: free
        uint32_t troop = 0;
    } baseLinks[kArmyGroupSlots];
    // The two hit-collision lists the gimmicks (and the units' attacks and bodies) meet in.
    CColInfoList hitListA;
    CColInfoList hitListB;
    // The command objects' visuals hidden, and their hit shapes kept from hitting.
    uint8_t cmdObjsHidden = 0;
    // The player leader's yaw of the last frame that ran: the command areas keep it while paused.
    float pausedLeaderYaw = 0.0f;
    uint8_t cmdObjHitsOff = 0;
    // Passed as the second flag of every gimmick search shape.
    uint8_t searchShapeFlag = 1;
    uint8_t charasReleased = 0;
    // While set the army characters neither turn in place nor start turn motions.
    uint8_t charaMoveLock = 0;
    ArmyAiJobBlock ai;
    ARMY_PLAYER_CMD playerCmd;  // the player's group command of this frame
    ArmyKeyedList<ArmyHitResultList> hitResults;
    ArmyKeyedList<ArmyGenerateList> generations;

    // ---- the player, the switches and the flags of the in-battle states ----
    uint32_t m_playerUnit[kArmyPlayerUnits] = {};
    ArmyRunSwitches run;
    uint8_t m_inputEnabled = 0;
    uint8_t m_commandEnabled = 0;
    float m_commandGauge = 0.0f;
    float m_commandGaugeMax = 0.0f;
    // The army features the story has opened: skills, the advance gauge, the shock command,
    // rebuilding and the return (read from their global flags at set-up).
    uint8_t m_features[5] = {};
    uint8_t itemsBusy = 0;  // item models still load
    // Summaries the generation list and the gimmick table keep: [0] something of the enemy
    // side is pending or alive, [1] (generations) something of the 0x98 kinds is; gimmicks
    // [1..3] of the classes 1, 3 and 5.
    uint8_t generationSummary[2] = {};
    uint8_t gimmickSummary[4] = {};
    uint8_t m_edgeLatches[kArmyEdgeLatchCount] = {};
    // The field triggers of the mission groups (army_mission_groups.h), each fired once a battle.
    uint8_t m_fieldLatches[7] = {};
    ArmyCmdPool cmdPool;
    ArmyCmdObjBlock cmdObjs;
    float m_specialGauge = 0.0f;  // 0..100
    uint8_t m_startTriggerFired = 0;
    uint8_t m_mainEntered = 0;
    uint8_t m_battleRunning = 0;
    uint8_t m_playerPlaced = 0;
    uint8_t m_startChosen = 0;
    uint8_t m_fadeClosed = 0;  // the battle's black-out was made (once a battle)
    uint8_t m_victoryTalkPending = 0;
    uint8_t m_paused = 0;  // the frame time was 0
    uint8_t m_eventReturned = 0;
    uint8_t m_menuLocked = 0;
    uint8_t m_eventHold = 0;
    uint8_t colCycle[2] = {};  // the soldiers' attack and melee collision cycles
    float announceCooldown = 0.0f;
    uint32_t m_resultBgm = 0;
    float m_endWait = 0.0f;  // seconds before the result takes effect
    float m_chaseFov = 1.0471976f;  // the chase camera's field of view at set-up
    // The player's command step (army_player_cmd.h) and the skill-time camera (army_camera.h).
    ArmyPlayerControl player;
    uint8_t m_skillMusicLowered = 0;
    uint8_t m_bossCamActive = 0;  // the giant's great attack holds the boss camera
    // The giant battle's boss camera: its blend toward the great-attack values (seconds, up to
    // meteor_proj_change_time), whether its first values went to the camera, a hold on it, the
    // giant's shadow projection values of this frame (near, far, reference far, lowest and highest
    // height, light distance, resolution scale), and the chase camera's own values it replaced.
    float m_bossCamBlend = 0.0f;
    uint8_t m_bossCamRecalced = 0;
    uint8_t m_skillCamBlock = 0;
    float m_bossProj[7] = {};
    // The frame light's own shadow projection values the boss camera replaced, and whether it did.
    float m_fieldProj[7] = {};
    uint8_t m_bossProjSaved = 0;
    struct {
        varo::TVector3 posOffset, refOffset;
        float length = 0.0f, rotBase = 0.0f, rotMin = 0.0f, rotMax = 0.0f, yawMin = 0.0f, yawMax = 0.0f;
    } m_chaseSaved;
    // The boss map's own light animation, added once its loads are done; removed at the end.
    uint32_t lightAnimId = 0;
    uint8_t lightOwned = 0;
    LightAnimeCtrl* lightAnime = nullptr;
    // The party leader lit by that light set: its field object, which then follows no map light
    // until the boss camera ends (0: none held).
    uint32_t m_leaderLightHeld = 0;
};

// The lookups by handle (null for 0, a slot out of range or a slot holding another handle). They
// only read, so the AI jobs may call them while the main thread waits.
inline ARMY_BTL_UNIT* GetArmyUnit(CArmyBattleData& data, uint32_t handle) {
    return ResolveArmySlot(data.unitTable.units, handle);
}
inline ARMY_BTL_SOLDIER* GetArmySoldier(CArmyBattleData& data, uint32_t handle) {
    return ResolveArmySlot(data.unitTable.soldiers, handle);
}

// Checks every unit's soldier handles once (main thread, no AI job running) and keeps the records
// found on the unit for the walks below, until a link changes.
void ResolveArmyUnitSoldiers(CArmyBattleData& data);

// Calls fn(soldier) for each of the unit's soldiers whose handle is live, in list order: the
// records resolved this frame while no link has changed since, else each handle looked up. Only
// reads, like the lookups (the AI jobs walk with it); fn may change links: the rest of the walk
// then looks up.
template <class Fn>
inline void ForEachArmyUnitSoldier(CArmyBattleData& data, const ARMY_BTL_UNIT& unit, Fn&& fn) {
    for (uint32_t k = 0; k < kArmyUnitSoldiers; ++k) {
        ARMY_BTL_SOLDIER* soldier = unit.resolvedEpoch == data.unitTable.linkEpoch
                                        ? unit.resolvedSoldiers[k]
                                        : GetArmySoldier(data, unit.soldiers[k]);
        assert(soldier == GetArmySoldier(data, unit.soldiers[k]) && "a link changed without its epoch");
        if (soldier != nullptr) fn(*soldier);
    }
}

// One entry of the manager's item list: item id 0 is a free entry.
struct ArmyItemPickup {
    uint32_t itemId = 0;
    uint32_t count = 0;
};
inline constexpr uint32_t kArmyItemPickupCount = 128;

class CArmyBattleManager {
public:
    uint32_t m_missionId = 0;  // the current mission's id (a name hash); 0 none
    CArmyBattleData* m_pData = nullptr;  // the running battle's block; null between battles
    // Where the field takes the party back to after the mission, when set.
    float m_returnPos[3] = {};
    float m_exitYaw = 0.0f;  // radians
    uint8_t m_hasReturnPos = 0;
    uint8_t m_won = 0;  // 1 when the mission ended through the army's result state
    uint32_t m_stateWords[4] = {};
    // The items a battle won (its reward draw) and picked up, granted in the field once a cleared
    // battle is over (army_rewards.h). Used entries form a prefix.
    ArmyItemPickup m_itemPickups[kArmyItemPickupCount];
    uint8_t m_cleared = 0;  // the battle ended with the mission cleared
    uint8_t m_itemsGranted = 0;  // the list has reached the inventory
    // The white flashes after a boss falls: seconds of real time since the start, running, the
    // screen white (a fade back is due), and the next of the four flashes.
    float m_flashTime = 0.0f;
    uint8_t m_flashActive = 0;
    uint8_t m_flashLit = 0;
    uint8_t m_flashIndex = 0;
    // The field object of the player's own army character, kept for the battle camera.
    uint32_t m_playerArmyObj = 0;
    // The most enemy units that stood on the field at one time in the last battle (the troops'
    // frame counts them), kept after the battle for the end-of-run report.
    uint32_t m_mostEnemyUnits = 0;
    // How near (metres, on the ground) an enemy troop came to the player's troop in the last
    // battle; -1 when none stood with the player's troop.
    float m_closestEnemyApproach = -1.0f;
    // How many times a unit's engagement sensor gave it a target in the last battle (kept for the
    // end-of-run report).
    uint32_t m_unitTargetsTaken = 0;
    // The player's unit slots (bit k: slot k) whose unit took a target in the last battle.
    uint8_t m_playerUnitsTargeting = 0;
    // What the last battle's fight cost (kept for the end-of-run report): the soldiers blown away
    // on the player's side and on the enemy side, the enemy troops beaten, and whether the field
    // found no enemy forces left (trigger 226) and the mission's timers ran out (trigger 208).
    uint32_t m_soldiersLost[2] = {};
    uint32_t m_enemyTroopsBeaten = 0;
    uint8_t m_noEnemyForcesLeft = 0;
    uint8_t m_missionTimerEnded = 0;

    bool IsBattleRunning() const { return m_pData != nullptr; }
    // Whether the current mission is the giant battle "mi9600".
    bool IsArmyMission9600() const;
};

CArmyBattleManager& GetArmyBattleManager();

// Who holds the game's controls while an army battle is up: its menu (the Briefing and Menu
// states, which lock the field's controls while their menu scene runs), its own fight (the Main
// state once its first frame has let the army run), or neither (no battle, the machine not yet
// started, or the start sequence, the events, the result and the end). The field's screens that
// follow the party (the talk icons) stand still while it is not 0.
inline constexpr uint8_t kArmyControlNone = 0;
inline constexpr uint8_t kArmyControlMenu = 1;
inline constexpr uint8_t kArmyControlBattle = 2;
uint8_t ArmyBattleControlMode(const CArmyBattleData& data);
// The running battle's mode; 0 between battles.
uint8_t ArmyBattleControlMode();
// A mission's clear is the saved global bit flag "clear_ab_mi%04u" of its number: set when the
// field takes over after the won battle, read by the scripts, the mission lists and the field.
// Both do nothing (false) for 0 or a mission the loaded mission table does not hold.
bool IsArmyMissionCleared(uint32_t missionId);
void SetArmyMissionCleared(uint32_t missionId);
// The field's step after a won battle (after trigger 90): the running mission is marked cleared,
// and the trophies of the cleared-mission count (condition kind 26) whose threshold is reached
// are unlocked.
void OnArmyMissionClearedInField();
// The object handle of the running army battle's own player character: group slot 0, its leader
// soldier, that soldier's army character and its field object; before the troop exists, the
// player object placed for it. 0 between battles or while it has none.
uint32_t GetArmyPlayerChara();
uint32_t GetArmyPlayerChara(CArmyBattleData& data);
// The player's army put at its start request at once: its troop (slot 0) stands and heads there
// with a warp request, the field object of its own character is placed there at its next update,
// and the AI re-settles the group at once (its units and soldiers placed around it). Nothing
// without a start request or a player troop.
void WarpArmyPlayerNow(CArmyBattleData& data);

// The block made (memory area 36) and installed, the manager's state words and result cleared,
// then InitArmyBattleData; false (no block, no set-up) when the area gives no memory. A block
// already there is released first, so a second creation never leaks the first.
bool CreateArmyBattleData();
// TermArmyBattleData, then the block destroyed and given back; the mission id, exit position and
// won byte stay.
void ReleaseArmyBattleData();
// The block's set-up: its route list, army characters' players and AI jobs (a part that cannot be
// made stays empty and the battle runs without it), both state numbers 3 (Briefing), the result
// and edge latches cleared, the command gauge at 100 and the chase camera's field of view taken.
void InitArmyBattleData(CArmyBattleData& data);
// The block's tear-down: every list and table it holds given back (see the definition).
void TermArmyBattleData(CArmyBattleData& data);
// One frame of the battle; nothing until the scene started the machine (m_pState set). With a
// frame time of 0 (paused) the state machine and the end wait run, the lists, AI and army
// characters do not.
void StepArmyBattleData(CArmyBattleData& data, float dt);
// The falling-edge triggers of the generation and gimmick summaries (run by the step in state 2).
void StepArmyTriggerEdges(CArmyBattleData& data);
// The trigger id of a gimmick class's "all gone" edge: the name hash of "1", "3" or "2" for the
// classes 1, 3 and 5; 0 for any other.
uint32_t ArmyGimmickClassTriggerId(uint8_t gimmickClass);

// The mission's number in the mission table (the "%04u" of its "mi" names); false, 0 written,
// for id 0, an id the loaded mission table does not hold, or no loaded table.
bool GetArmyMissionNumber(uint32_t missionId, uint32_t* number);

// The mission's set-up, in the order the army battle scene calls it.
void SummarizeArmyParty(CArmyBattleData& data);
// The briefing's choice applied: the military force from the mission's base force, plus the
// bonus of the chosen option (1-3), times the difficulty's rate, capped at 99999. A missing
// mission record leaves the force as it is. `recompute` works out again the statistics of every
// gimmick and every troop's member unit above level 1. The player's units are then set up for the
// party (SetUpPlayerUnits), keeping those whose character stayed.
void ApplyArmyBriefingSetting(CArmyBattleData& data, bool recompute);
// One battle more for each party member in party slots 0-3 with a valid character (at most
// 999,999,999), marking those members as the ones who took part.
void CountPartyBattles();
// Once a battle (`m_fadeClosed`): the screen's main fade made clear and then black at once, so the
// briefing closes behind black and the battle's start fades the field in.
void BlackOutForBattle(CArmyBattleData& data);
// The mission's resources, the tags "LG", "VLG" and "MISSION" (its number, "%04u"): the data
// group "GameDataArmyBattle", the mission's trigger sequence "ArmyBattleMissionTriggerSequence",
// and, once a battle, the gimmick action configuration. Nothing for 0 or an id the mission table
// does not hold: the set-up then goes on with empty tables.
void LoadArmyBattleResources(CArmyBattleData& data, uint32_t missionId);
// True while the data group loads, the trigger sequence is requested but not ready, the gimmick
// action configuration loads or the resource group "army" loads. Once none is loading the giant battle "mi9600" adds its own
// light animation (once a battle: the owned flag guards it; the tear-down takes it away).
bool IsArmyBattleLoading(CArmyBattleData& data);
// Once the loads have ended: the data folder's name of the mission's trigger sequence when it did
// not load (missing or empty: the mission can then never be won or lost), else null.
const char* FindArmyTriggerSequenceFault(const CArmyBattleData& data);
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
// The mission's generations listed (one entry for each generate row of the mission enemy table,
// AddArmyGenerate) and the army's tables set running; the groups come from the generations.
void PlaceArmyUnits(CArmyBattleData& data, uint32_t mode);
// The unit creation lock, counted: taken around the unit creation, free once every taker let go.
void LockArmyUnitCreation(CArmyBattleData& data);
void UnlockArmyUnitCreation(CArmyBattleData& data);
inline bool IsArmyUnitCreationLocked(const CArmyBattleData& data) { return data.unitCreationLock != 0; }
void UpdateArmyCharacters(CArmyBattleData& data, uint32_t mode);
// True while a character (not one left inert by a failed load) waits for its model or action data.
bool IsAnyArmyCharaLoading(const CArmyBattleData& data);
// The squads' set-up closed (the placing is over).
void FinishArmySquadSetup(CArmyBattleData& data);
// The result table made afresh (three zero bytes per mission group; none when the mission enemy
// table is not loaded, has no groups or area 36 gives no memory), and the default hit effects
// and force commands looked up.
void BuildArmyResultTable(CArmyBattleData& data);
// The manager's frame: the running battle's step (when a block exists), then the finishing
// flashes.
void UpdateArmyBattleManager(float dt);
// The frozen tables kept showing while the fight stands still (states Main, Event and Menu
// only): the status, unit, gimmick and item tables whose run switch is off step with a still
// frame, and the command objects too while the player's input is off.
void RefreshFrozenTables(CArmyBattleData& data);
// The four white flashes after a boss falls, started in the lit phase: the first frame only fades
// the screen back (0.9 s); flashes follow 2.2, 4.1 and 7.0 s of real time after the start.
void StartArmyFinishFlashes();
// One frame of the flashes (nothing while none runs or for a frame time of 0 or less). Their
// clock runs in real time: the frame time divided by the global time scale (a scale of 0 or less
// counts the frame time as it is, so a stopped world cannot stall or overflow the clock).
void UpdateArmyFinishFlashes(float dt);

// The boss pick-up shot: how long the slow motion holds, how long its return to 1.0 takes, the
// slow time scale, and the camera's seven values (the seventh sent only with `sendLast`).
struct ArmyPickUpCameraSettings {
    float holdTime = 0.0f;
    float fadeTime = 0.0f;
    float slowScale = 1.0f;
    float values[7] = {};
    uint8_t sendLast = 0;
};
// "PlayPickUpCamera" sent to the current camera with 30.0, the target and the camera values (eight
// or nine words); with a hold time above 0 the time scale drops to the slow scale at once and
// returns to 1.0 over the fade time once the hold time has passed.
void PlayArmyPickUpCamera(uint32_t target, const ArmyPickUpCameraSettings& settings);
// A unit's building or summoning ends (EndUnitBuildState): the mode's action leaves its soldiers,
// its mode words are cleared and it asks to merge; a unit in neither mode only has its mode-end
// (merge) byte set.
void EndArmyUnitMode(CArmyBattleData& data, ARMY_BTL_UNIT& unit);
// A won mission's result applied (the field records the clear once the scene is gone).
void ApplyArmyMissionResult(CArmyBattleData& data);
// The army characters ended (once per battle).
void ReleaseArmyCharacters(CArmyBattleData& data);

// A sound of the army battle through the game sound manager (nothing for 0).
void PlayArmySound(uint32_t soundId);
// A random sound of the army's common table: drawn below 100 in mode 1 (the rest stays silent),
// else below the lottery's total weight; nothing without the lottery or with a total of 0. With
// `cooldown`, nothing while the announcement cool-down runs, and a sound played sets it to
// `continuousVoiceInterval`.
void PlayArmyVoiceLot(uint32_t lotteryId, bool cooldown);


}  // namespace vesk
