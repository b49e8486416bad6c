// The battle AI records: one BtlAiChara per battle character slot (195), holding what the battle
// core asks of the AI: its decision state (selected command, phase, move value, the engaged and
// forced bytes), the reserved action with its pending mark, the action stored to reserve again,
// the repeated-hit count and the parameter word the enemy AI was set up with. A record is live
// only while it repeats its battle character's handle; every operation on another does nothing.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/battle/btl_ai_move.h"

namespace vesk {

class CBattleManager;

// An AI action: its id (an action hash or a command id), mode, six parameter words, an index, an
// option byte and the force byte that lets it replace a pending reservation.
struct BTL_AI_ACTION {
    uint32_t actionId = 0;
    uint8_t mode = 0;
    uint32_t params[6] = {};
    int16_t index = 0;
    uint8_t option = 0;
    uint8_t force = 0;
    // An avoid step: while one is reserved or running every hit that reaches the avoid check
    // misses.
    uint8_t evading = 0;
};

struct BtlAiChara {
    uint32_t handle = 0;  // the battle character's handle; 0 free
    uint32_t paramWord = 0;  // what the enemy AI set-up was given
    // The enemy's own AI settings: the configuration list key it holds a reference to (0 none),
    // given back with the record; tried keeps a missing file from being asked for again.
    uint32_t aiConfigKey = 0;
    uint8_t aiConfigTried = 0;
    // The decision state.
    uint32_t selectedCmd = 0;
    uint32_t thinkState = 0;
    int32_t phase = 0;
    float moveValue = 0.0f;
    uint8_t forcePhaseSelect = 0;
    uint8_t engaged = 0;
    uint8_t forced = 0;
    // The reservation and the action stored to reserve again.
    BTL_AI_ACTION reserved;
    uint8_t reservedPending = 0;
    BTL_AI_ACTION stored;
    // The action being carried out: the AI core's decision moves the reservation here when it
    // starts it (sequences ask whether one of a kind runs).
    BTL_AI_ACTION current;
    // Repeated hits by one attacker.
    uint32_t lastAttacker = 0;
    uint32_t hitCount = 0;

    // ---- Movement, attack tokens and reactions (btl_ai_move.h): the move unit; as a target,
    // the token's remaining time and its holder (a record handle); as an attacker, the engaged
    // target's record, the wait priority with its cap (-1 none), waiting, holding and whether
    // it takes part in the tokens at all; the guard level of its reactions (0 none) and the
    // avoid step's recast time.
    BtlAiMove move;
    float tokenTimer = 0.0f;
    uint32_t tokenHolder = 0;
    uint32_t engagedTarget = 0;
    float waitPriority = 0.0f;
    float priorityCap = -1.0f;
    uint8_t waiting = 0;
    uint8_t holding = 0;
    uint8_t usesTokens = 0;
    uint8_t guardLevel = 0;
    float avoidRecast = 0.0f;

    // Stores the action unless one is pending and the new one is not forced; true when stored.
    bool ReserveAction(const BTL_AI_ACTION& action);
    // The decision state back to its start (the reservation stays).
    void ResetThink();
    // The whole AI state back to its start: decision, reservation and hit count.
    void ResetState();
};
// Counts repeated hits by one attacker; another attacker starts the count again at 1.
void NoteAiHitBy(BtlAiChara& record, uint32_t attacker);

class BtlAiManager {
public:
    static constexpr uint32_t kRecordCount = 195;
    // The record of a battle character handle, made afresh; null for handle 0 or a slot beyond
    // the table.
    BtlAiChara* CreateRecord(uint32_t battleHandle);
    // The record cleared; the AI settings reference it held goes back to the list.
    void ReleaseRecord(uint32_t battleHandle);
    BtlAiChara* GetRecord(uint32_t battleHandle);
    void Clear();

    // ---- Attack tokens (btl_ai_move.cpp). True when the attacker must wait for the target's
    // token; a target without a record never makes anyone wait.
    bool RequestAttackToken(BtlAiChara& attacker, uint32_t targetBattleHandle);
    // Once a frame before the battle characters are updated: tokens run down and pass to the
    // waiter with the highest wait priority; the avoid recast times run down.
    void UpdateTokens(float dt);
    void OnAttackLanded(uint32_t attacker, uint32_t target);
    void SetUsesTokens(uint32_t handle, bool flag);
    void SetReachTarget(uint32_t handle, BtlCharaWork* reference);

    BtlAiChara m_records[kRecordCount];
};
BtlAiManager& GetBtlAiManager();

struct CHARA_PARAM_INFO;
// The model-bound AI set-up of an enemy whose model is ready: its record (made when missing)
// keeps the parameter's second word and, once, loads the enemy's own AI settings file.
void SetupEnemyAi(uint32_t battleHandle, const CHARA_PARAM_INFO& param);

struct BtlCharaWork;
struct MapObject;
// The battle core's per-character query behind CBattleManager::QueryCharaValue; none installed
// answers the value unchanged.
using BtlCharaQueryFn = uint32_t (*)(BtlCharaWork& chara, const MapObject* object, uint32_t value);
BtlCharaQueryFn SetBtlCharaQuery(BtlCharaQueryFn query);

}  // namespace vesk
