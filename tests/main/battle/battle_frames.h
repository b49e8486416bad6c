// The fixture of the field battle's program-level tests, on a field resting in free movement, and
// the duel the hit tests share: the damage entry they land and the two battle data slots.
#pragma once

#include <cstdint>

#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/data/battle/battle_cmd.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/support/program_fixture.h"

namespace varo::test {

class BattleFrames : public ProgramFrames {
protected:
    BattleFrames() : ProgramFrames(test::ProgramRest::kField) {}
    // A new field object of that name in the running field world (no model asked for).
    static uint32_t MakeFieldObject(const char* name) {
        vesk::MAP_OBJECT_DESC info;
        info.name = name;
        return vesk::GetScnGameWorld()->GetMapObjects().CreateMapObject(info);
    }
};

// The damage entry the hit tests land: status effect 1000 at full rate on the attacker's enemies.
inline vesk::BtlCmdSteffRecord DamageSteffOnEnemies() {
    vesk::BtlCmdSteffRecord entry{};
    entry.steffId = 1000;
    entry.params[1].f = 1.0f;
    entry.params[1].type = 2;
    entry.byteValue = 3;  // enemies of the attacker
    return entry;
}

// Battle data slots 250 (attacker) and 251 (target), fresh with 1,000 of 1,000 HP.
inline void ResetDuelSlots(vesk::CBtlCharaDataTable& table) {
    for (uint16_t s : {uint16_t(250), uint16_t(251)}) {
        table.m_slots[s] = vesk::BtlCharaData{};
        table.m_slots[s].handle = vesk::SlotHandle{s};
        table.m_slots[s].maxHp = 1000;
        table.m_slots[s].curHp = 1000;
    }
}

// A party fighter on field object `object` (0: none) whose battle data is slot 250, fresh with
// `hp` of 1,000 HP; 0 when the battle has no free record.
inline uint32_t AddPartyFighterOnSlot250(vesk::CBattleManager& battle, vesk::CBtlCharaDataTable& table, uint32_t object,
                                         uint32_t hp) {
    const uint32_t member = battle.AddEnemyChara(object, 0);
    if (member == 0) return 0;
    battle.GetChara(member)->sideFlags = vesk::kBtlSideParty;
    battle.GetChara(member)->dataHandle = 250;
    vesk::BtlCharaData& data = table.m_slots[250];
    data = vesk::BtlCharaData{};
    data.handle = vesk::SlotHandle{250};
    data.maxHp = 1000;
    data.curHp = hp;
    return member;
}

}  // namespace varo::test
