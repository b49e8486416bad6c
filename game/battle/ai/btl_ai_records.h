// The battle AI records and their manager: one BtlAiChara per AI-driven battle character in the
// 195 slots the battle manager embeds, and the think cycle each record runs once a frame: phase
// changes, a reserved, reacted or weighted choice, one step of the current action (a battle
// command through the issue-command callback, or a move handed to the move unit) and the move
// unit's step. Handles are checked by slot and serial; a stale one does nothing.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/battle/ai/battle_ai_types.h"
#include "game/battle/ai/btl_ai_move.h"

namespace vesk {

struct BtlCharaWork;
struct BattleAiPointMoveSet;

class BtlAiChara {
public:
    void Clear();
    void Setup(const BtlAiCreateRequest& request);
    void Think(float dt, const BtlAiThinkFlags& flags);
    // 0 nothing to do or dropped, 1 a command step was handled, 2 a move step went to the move
    // unit.
    int32_t ExecuteStep(bool busy, bool force);
    bool ReserveAction(const BtlAiActionRequest& request);
    void ResetThink();
    void StopMove();
    void RestartPhase();
    void UpdatePhase(float dt);
    void SelectThinkSet();
    void ReloadThinkSet();
    void ApplyThinkSetChange();
    bool HasActionOfKind(uint32_t kind, bool includeCurrent) const { return think.HasActionOfKind(kind, includeCurrent); }
    bool IsLastStep(uint32_t id) const { return id != 0 && id == lastStepId; }
    void FillThinkContext(BtlAiThinkContext& context, uint8_t list, uint8_t group) const;
    // The choice among the think slots (list 0) or the move slots (list 1); false when nothing
    // passes (btl_ai_choice.cpp).
    bool ChooseAction(BtlAiAction* out, uint32_t previousChoice, uint8_t list, uint8_t group);
    // The character's own table (null without one or while it loads) and the common one.
    const GDSBattleAI* GetConfig() const;
    uint32_t GetCharaParamId() const;
    BtlCharaWork* GetBattleChara() const;
    // ---- The movement code's side (btl_ai_move.cpp): the reaction against an incoming attack
    // (guard or back step; party members take none) and the destination of a point-move entry
    // written into the request block (false: the command is not issued).
    bool DecideReaction(BtlAiAction* out);
    bool FillPointMoveGoal(const BattleAiPointMoveSet& entry, BtlAiCmdRequestBlock& block);

    uint32_t handle = 0;
    uint32_t objectHandle = 0;
    uint32_t charaHandle = 0;
    uint64_t configHandle = 0;  // {slot << 32 | key} of the configuration list
    BtlAiThink think;
    BtlAiMove move;
    BtlAiCanActFn canAct = nullptr;
    BtlAiIssueCmdFn issueCmd = nullptr;
    uint32_t thinkSetIds[3] = {};
    uint8_t difficultyUsed = 0;
    float homeCentre[3] = {};
    float homeRadius = 0.0f;
    uint32_t leaderPath = 0;
    float leaderPathTimer = 0.0f;
    uint32_t lastStepId = 0;
    uint32_t lastCommand = 0;
    uint32_t currentThinkSet = 0;
    uint32_t nextThinkSet = 0;
    float avoidTimer = 0.0f;  // the avoid step's recast time
    const BattleAiPhase* phaseList = nullptr;
    float timeInPhase = 0.0f;
    uint8_t phase = 0;
    uint8_t previousPhase = 0;
    uint8_t active = 0;
    uint8_t serious = 0;  // the last think found its object in the serious stance
    uint8_t thinkSetChangePending = 0;
    uint8_t forcePhaseCheck = 0;
    // Attack tokens (btl_ai_move.cpp): as a target, the token's remaining time and its holder (an
    // AI handle); as an attacker, the engaged target's AI handle, the wait priority with its cap
    // (-1 none), waiting, holding and whether it takes part in the tokens at all.
    float tokenTimer = 0.0f;
    uint32_t tokenHolder = 0;
    uint32_t engagedTarget = 0;
    float waitPriority = 0.0f;
    float priorityCap = -1.0f;
    uint8_t waiting = 0;
    uint8_t holding = 0;
    uint8_t usesTokens = 0;
    uint32_t guardLevel = 0;  // 0-6: how readily it guards or steps back (0 never)

    // ---- What the battle core keeps with the record: the parameter word the enemy set-up gave,
    // the configuration key it holds a reference to (0 none; tried keeps a missing file from
    // being asked for again), the engaged and forced bytes the hit code reads, the move value of
    // the part conditions, the action stored to reserve again and the repeated-hit count.
    uint32_t paramWord = 0;
    uint32_t aiConfigKey = 0;
    uint8_t aiConfigTried = 0;
    uint8_t engaged = 0;
    uint8_t forced = 0;
    float moveValue = 0.0f;
    BtlAiAction stored;
    uint32_t lastAttacker = 0;
    uint32_t hitCount = 0;

    // The whole AI state back to its start: decision, reservation and hit count.
    void ResetState();
};
// Counts repeated hits by one attacker; another attacker starts the count again at 1.
void NoteAiHitBy(BtlAiChara& record, uint32_t attacker);

class BtlAiManager {
public:
    static constexpr uint32_t kRecordCount = kBtlAiRecordCount;
    static constexpr uint8_t kAreaId = 7;

    BtlAiManager() = default;
    ~BtlAiManager();
    BtlAiManager(const BtlAiManager&) = delete;
    BtlAiManager& operator=(const BtlAiManager&) = delete;

    // The 195 records from memory area 7, zero-filled; false when the area cannot give them.
    bool Init();
    // Every record cleared, the records given back.
    void Clear();
    void SetCallbacks(BtlAiCanActFn canAct, BtlAiIssueCmdFn issue) {
        m_canAct = canAct;
        m_issueCmd = issue;
    }
    // The command facts the AI reads (installed with the battle manager; none: nothing found).
    void SetCmdLookup(BtlAiCmdLookupFn lookup) { m_cmdLookup = lookup; }
    bool LookUpCmd(uint32_t cmdId, BtlAiCmdFacts* out) const;

    // A new record for the request; 0 when every slot is used (the character has no AI).
    uint32_t Create(const BtlAiCreateRequest& request);
    void Delete(uint32_t aiHandle);
    BtlAiChara* Get(uint32_t aiHandle);
    // The record driving a battle character; null for none.
    BtlAiChara* GetRecord(uint32_t charaHandle);
    // The record of a battle character cleared (its configuration reference given back).
    void ReleaseRecord(uint32_t charaHandle);

    bool Think(const BtlAiThinkBlock& block);
    bool ReserveAction(uint32_t aiHandle, const BtlAiActionRequest& request);
    bool ResetThink(uint32_t aiHandle);
    bool StopMove(uint32_t aiHandle);
    bool ReloadThinkSet(uint32_t aiHandle);
    bool RestartPhase(uint32_t aiHandle);
    bool HasActionOfKind(uint32_t aiHandle, uint32_t kind, bool includeCurrent);

    // ---- Attack tokens (btl_ai_move.cpp), records named by AI handle. True when the attacker
    // must wait for the token of the target (a battle character); a target without a record
    // never makes anyone wait.
    bool RequestAttackToken(BtlAiChara& attacker, uint32_t targetBattleHandle);
    // Once a frame before the battle characters are updated: tokens run down and pass to the
    // waiter with the highest wait priority.
    void UpdateTokens(float dt);
    void OnAttackLanded(uint32_t attacker, uint32_t target);
    void SetUsesTokens(uint32_t handle, bool flag);
    void SetReachTarget(uint32_t handle, BtlCharaWork* reference);

    // Both suspend bytes, set and cleared together by the scene and event code.
    void SetSuspended(bool suspended) { m_actionsSuspended = m_movesSuspended = suspended ? 1 : 0; }

    uint32_t GetCapacity() const { return m_records != nullptr ? kRecordCount : 0; }
    BtlAiChara* GetAt(uint32_t slot) { return m_records != nullptr && slot < kRecordCount ? &m_records[slot] : nullptr; }
    uint16_t GetSerial() const { return m_serial; }
    void SetSerial(uint16_t serial) { m_serial = serial; }

    uint8_t m_actionsSuspended = 0;
    uint8_t m_movesSuspended = 0;

    // The roster the target scans share while an AI pass runs (see BtlAiRoster); null outside
    // one, where each choice reads the characters itself.
    void BeginPass() {
        m_roster.active = 1;
        m_roster.built = 0;
    }
    void EndPass() { m_roster.active = m_roster.built = 0; }
    void ForgetRoster() { m_roster.built = 0; }
    BtlAiRoster* GetPassRoster() { return m_roster.active != 0 ? &m_roster : nullptr; }

private:
    BtlAiCanActFn m_canAct = nullptr;
    BtlAiIssueCmdFn m_issueCmd = nullptr;
    BtlAiCmdLookupFn m_cmdLookup = nullptr;
    BtlAiChara* m_records = nullptr;
    uint16_t m_serial = 0;
    BtlAiRoster m_roster;
};
// The battle AI of the running battle manager; without one, an empty manager (no records).
BtlAiManager& GetBtlAiManager();

// The command facts read from the battle command table: found, command type, category (its
// gauge kind) and sub-records; the info flags, target class and attack distance keep their
// defaults until the command info is read.
bool LookUpBtlAiCmdInTable(uint32_t cmdId, BtlAiCmdFacts* out);

struct CHARA_PARAM_INFO;
// The model-bound AI set-up of an enemy whose model is ready: its own AI settings are taken
// once, then its record is made (when missing) and keeps the parameter's second word.
void SetupEnemyAi(uint32_t battleHandle, const CHARA_PARAM_INFO& param);

// The ordered-attack variant drawn on random channel 3 by the squared horizontal distance to the
// target (bands above 49, above 20, else): 0 with `keep` set keeps the command, else the
// alternate command's variant 4, 8, 1 or 2.
uint8_t DrawOrderedAttackVariant(float d2, bool* keep);

class CBattleManager;
// The battle frame's AI pass: the think cycle of every battle character whose AI is not off.
void UpdateBtlAiPass(CBattleManager& battle, float dt);

struct MapObject;
// The battle core's per-character query behind CBattleManager::QueryCharaValue; none installed
// answers the value unchanged.
using BtlCharaQueryFn = uint32_t (*)(BtlCharaWork& chara, const MapObject* object, uint32_t value);
BtlCharaQueryFn SetBtlCharaQuery(BtlCharaQueryFn query);

}  // namespace vesk
