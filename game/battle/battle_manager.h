// The battle manager as far as the game-data queries read it: the 195 battle-character records in
// order, each naming its slot of the battle character data, and the running battle commands by
// handle. It is published while a battle runs (null otherwise). The battle's own update and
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

    // The running command of a handle: non-zero, its slot below 64 and stored with the same 32
    // bits; null otherwise.
    BTL_CMD_INFO* GetCmdInfo(uint32_t handle);

    BtlCharaWork m_charas[kCharaCount] = {};
    BTL_CMD_INFO m_cmds[kCmdCount] = {};
};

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
