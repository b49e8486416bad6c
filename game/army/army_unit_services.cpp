// Services over the army's units and groups (see army_unit_services.h).
#include "game/army/army_unit_services.h"

#include <cassert>

#include "game/army/army_battle_manager.h"

namespace vesk {

uint8_t OppositeArmySideFlags(uint8_t flags) {
    if ((flags & 0x02) != 0) return 0x04;
    if ((flags & 0x04) != 0) return 0x02;
    if ((flags & 0x80) != 0) return 0x10;
    if ((flags & 0x10) != 0) return 0x80;
    return flags;
}

void ChangeArmyGroupSide(CArmyBattleData& data, ARMY_BTL_GROUP& group, uint8_t flags, bool keepBase) {
    assert(data.ai.jobsRunning == 0 && "the army tables change only while no AI job runs");
    group.side = flags;
    group.target = ARMY_CMD_ACTOR_REF{};
    for (uint32_t k = 0; k < 4; ++k) {
        ARMY_BTL_UNIT* unit = GetArmyUnit(data, group.members[k]);
        if (unit == nullptr || unit->dead != 0) continue;
        unit->sideFlags = flags;
        unit->target = ARMY_CMD_ACTOR_REF{};
        unit->targetIsWall = 0;
        unit->engaged = 0;
        for (uint32_t soldierHandle : unit->soldiers) {
            ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, soldierHandle);
            if (soldier == nullptr) continue;
            soldier->flags = flags;
            if ((flags & 0x09) != 0 || keepBase) continue;
            if (ARMY_BTL_CHARA* chara = FindArmyChara(data, soldier->chara)) chara->baseFlags = flags;
        }
    }
}

}  // namespace vesk
