// The battle manager as far as the game-data queries, the field's drop items and the battle scene
// read it: the 195 battle-character records in order, each naming its slot of the battle character
// data, the running battle commands by handle, the pick-up requests the drop items leave for the
// battle, and the bytes the battle scene sets and clears (heads-up, intro, escape, the battle
// area). It is published while a battle runs (null otherwise). The battle's own per-frame work,
// beyond what the scene's frame asks of it here, lives with the battle core.
#pragma once

#include <cstdint>

#include "game/save/play_handles.h"

namespace vesk {

// One battle character.
struct BtlCharaWork {
    uint32_t inUse;  // 0: a free record
    CharaHandle charaHandle;
    uint32_t partyHandle;  // the party entry the character stands for
    uint32_t charaId;
    uint8_t down;
    uint8_t hidden;
    uint8_t awake;
    uint16_t dataHandle;  // the slot of its battle character data
    uint32_t objectHandle = 0;  // its field object (slot handle), 0 when none
    uint8_t cmdFlags = 0;  // its command flags; any set one blocks the golden ball's pick-up
    uint8_t unable = 0;  // held by a state that keeps it from acting
    uint8_t kindBits = 0;  // 0x70: one of the battle's enemies (the battle's start frames them)
};

// Down or otherwise unable to act.
inline bool IsBtlCharaIncapacitated(const BtlCharaWork& chara) {
    return chara.down != 0 || chara.unable != 0;
}

// A pick-up the field's drop items hand to the battle (kind 5 golden ball, 4 soul, 1 nice ball).
struct BTL_DROP_REQUEST {
    uint32_t serial;
    uint32_t kind;
    uint32_t charaId;
    uint32_t itemId;
};

struct BtlCmdHitRecord;

// A running battle command: its handle (slot in the low 16 bits, a generation above; 0 = free),
// the command's id, its hit template, three values and a byte its spawned objects carry, and the
// number of hit objects made for it so far.
struct BTL_CMD_INFO {
    uint32_t handle = 0;
    uint32_t cmdId = 0;
    const BtlCmdHitRecord* hitTemplate = nullptr;
    uint32_t values[3] = {};
    uint8_t byteValue = 0;
    uint32_t hitObjectCount = 0;
};

class CBattleManager {
public:
    static constexpr uint32_t kCharaCount = 195;
    static constexpr uint32_t kCmdCount = 64;
    static constexpr uint32_t kDropRequestCount = 32;

    // The running command of a handle: non-zero, its slot below 64 and stored with the same 32
    // bits; null otherwise.
    BTL_CMD_INFO* GetCmdInfo(uint32_t handle);
    // The in-use battle character whose field object is `objectHandle` (never for 0), or null.
    BtlCharaWork* FindCharaByObject(uint32_t objectHandle);

    // Clears the command info, command object and hit lists.
    void ClearLists();

    BtlCharaWork m_charas[kCharaCount] = {};
    BTL_CMD_INFO m_cmds[kCmdCount] = {};

    // ---- What the battle scene sets and reads.
    uint8_t hudBytes[2] = {};  // the battle heads-up shown (both set at the battle's start)
    uint8_t hudPair[2] = {};  // {visible, hidden}
    uint8_t hudMark = 0;
    uint8_t introMark = 0;  // the battle's camera intro runs
    uint8_t battleStartMark = 0;
    uint8_t resultFields[3] = {0, 1, 0};
    uint32_t fieldWord = 0;
    float miasmaTime = 0.0f;
    float targetRange = 0.0f;
    // The escape: escaping, its timer and step, and the flag the escape command sets.
    uint8_t escaping = 0;
    float escapeTimer = 0.0f;
    uint8_t escapeStep = 0;
    uint8_t escapeFlag = 0;
    // The camera event a production shot left (its first word; 0 none) and the battle camera's.
    uint32_t cameraEvent = 0;
    // The battle area: the controlled member leaves the battle beyond its radius + 1 (no area
    // while the radius is 0 or less).
    float areaCentre[3] = {};
    float areaRadius = 0.0f;
    // Stand requests the battle's end gives the characters whose action runs.
    uint8_t actionRunning[kCharaCount] = {};
    uint8_t standRequests[kCharaCount] = {};
    uint8_t closed = 0;  // the battle core closed the battle (victory)
    uint8_t cmdObjsVisible = 1;  // the battle command objects' models are shown
    float battleTime = 0.0f;  // the battle's frames, in seconds
    uint32_t lateUpdates = 0;

    BTL_DROP_REQUEST m_dropRequests[kDropRequestCount] = {};
    uint32_t m_dropRequestCount = 0;
    uint32_t m_dropRequestSerial = 0;
};

// One frame of the battle (its clock) and its late step.
void UpdateBattleFrame(CBattleManager& manager, float dt);
void UpdateBattleLate(CBattleManager& manager, float dt);
// True when the controlled member stands beyond the battle area's radius + 1, or the escape
// flag is set.
bool IsBattleLeft(const CBattleManager& manager, const float (&memberPosition)[3]);
// A stand request for every live battle character with a running action.
void EndBattleActions(CBattleManager& manager);
// The battle core's clean-up at a victory.
void CloseBattle(CBattleManager& manager);

// Appends {serial, kind, the character's id, item id} to the manager's pick-up requests; false when
// they are full or without a manager or character.
bool QueueBattleDropEffect(CBattleManager* manager, const BtlCharaWork* chara, uint32_t kind, uint32_t itemId);

// The running battle's manager, or null.
CBattleManager* GetBattleManager();
// Publishes a manager (null: none) and returns the previous one.
CBattleManager* SetBattleManager(CBattleManager* manager);

// The maximum and current hit points of the battle character data slot a record names; false
// when there is no battle character data, or the handle is not below 256 or its slot does not
// repeat it.
bool GetBtlRecordHitPoints(const BtlCharaWork& record, uint32_t& maxHp, uint32_t& hp);
// Experience for the battle character whose record's in-use word is `handle`, through its battle
// character data; false when no record or slot answers.
bool AddBtlCharaExp(const CBattleManager& manager, uint32_t handle, uint32_t amount);

}  // namespace vesk
