// The battle manager as far as the game-data queries read it: the 195 battle-character records in
// order and the 256 slots of battle character data they name. It is published while a battle
// runs (null otherwise). The battle's own update and set-up live with the battle core.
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

// A slot of battle character data; valid when its own number repeats the slot's (1-255).
struct BtlCharaData {
    uint16_t number;
    uint32_t maxHp;
    uint32_t maxMp;
    uint32_t hp;
    float mp;
};

class CBattleManager {
public:
    static constexpr uint32_t kCharaCount = 195;
    static constexpr uint32_t kDataCount = 256;

    BtlCharaWork m_charas[kCharaCount] = {};
    BtlCharaData m_data[kDataCount] = {};
};

// The running battle's manager, or null.
CBattleManager* GetBattleManager();
// Publishes a manager (null: none) and returns the previous one.
CBattleManager* SetBattleManager(CBattleManager* manager);

// The maximum and current hit points of the data slot a record names; false when the handle is
// not below 256 or its slot does not repeat it.
bool GetBtlRecordHitPoints(const CBattleManager& manager, const BtlCharaWork& record, uint32_t& maxHp,
                           uint32_t& hp);

}  // namespace vesk
