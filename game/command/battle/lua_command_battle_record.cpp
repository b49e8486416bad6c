// The battle outcome and miasma reads of "funcLuaCommand": the two ids the battle outcome record
// keeps for the scripts (the current miasma battle's id and its special monster, or miasma
// parameter, id), the rewards a miasma record names, and the reward row that the number of
// defeated miasma monsters reaches. Without the game data the ids read 0; without the special
// monster table there is no record and no reward row.
#include <cstdint>

#include "game/command/general/lua_command_general_handlers.h"
#include "game/data/loaded_table.h"
#include "game/data/battle/special_monster_config.h"
#include "game/save/game_data_container.h"

namespace vesk::cmd_general {

bool CMND_GET_BTLID_MIASMA_PARAMID(varo::LuaCommandContext* context, uint32_t) {
    const GameDataTableSet* data = GetGameDataContainer();
    const uint32_t battleId = data != nullptr ? data->battleOutcome.scriptIds[0] : 0;
    const uint32_t paramId = data != nullptr ? data->battleOutcome.scriptIds[1] : 0;
    return context->PushUnsigned(battleId) && context->PushUnsigned(paramId);
}

// (miasma parameter id) -> the record's two rewards, each an id and a value, as the data gives
// them; four zeros and false for id 0 or an id without a record.
bool CMND_GET_MIASMA_REWARDID_BY_PARAMID(varo::LuaCommandContext* context, uint32_t) {
    const auto* monsters = LoadedGameTable<GDSSpecialMonsterConfig>(GameDataSlot::SpecialMonsterConfig);
    const uint32_t id = context->GetNumber(0);
    const SpecialMonsterRecord* record = monsters != nullptr && id != 0 ? monsters->FindSpecialMonster(id) : nullptr;
    if (!context->ReserveResults(4)) return false;
    if (record == nullptr) {
        for (int i = 0; i < 4; ++i) context->PushInt(0);
        return false;
    }
    return context->PushUnsigned(record->hash5) && context->PushInt(record->value6) &&
           context->PushUnsigned(record->hash7) && context->PushInt(record->value8);
}

// The reward row whose count is the number of miasma monsters defeated so far (their flags set).
bool CMND_GET_MIASMA_TOTAL_REWARD(varo::LuaCommandContext* context, uint32_t) {
    const auto* monsters = LoadedGameTable<GDSSpecialMonsterConfig>(GameDataSlot::SpecialMonsterConfig);
    return context->PushUnsigned(monsters != nullptr ? monsters->GetSpecialMonsterReward() : 0);
}

}  // namespace vesk::cmd_general
