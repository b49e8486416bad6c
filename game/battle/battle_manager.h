// The battle manager as far as the game-data queries and the field's drop items read it: the 195
// battle-character records in order, each naming its slot of the battle character data, the
// running battle commands by handle, and the pick-up requests the drop items leave for the
// battle. It is published while a battle runs (null otherwise). The battle's own update and
// set-up live with the battle core.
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

    BtlCharaWork m_charas[kCharaCount] = {};
    BTL_CMD_INFO m_cmds[kCmdCount] = {};
    BTL_DROP_REQUEST m_dropRequests[kDropRequestCount] = {};
    uint32_t m_dropRequestCount = 0;
    uint32_t m_dropRequestSerial = 0;
};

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
