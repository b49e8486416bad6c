// The general script command that lengthens the recast of a battle character's AI action: each
// think slot of that action waits longer by the added percentage, up to the limit.
#include <cstdint>

#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/command/general/lua_command_general_handlers.h"

namespace vesk::cmd_general {

bool CMND_SET_RECAST_DECAY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    CBattleManager* battle = GetBattleManager();
    const uint32_t handle = context->GetNumber(0);
    if (battle == nullptr || battle->GetChara(handle) == nullptr) return false;
    // A character without an AI record has no recast entries to change.
    if (BtlAiChara* record = GetBtlAiManager().GetRecord(handle)) {
        record->think.AddIntervalBonus(context->GetNumber(1), context->GetFloat(2), context->GetFloat(3));
    }
    return true;
}

}  // namespace vesk::cmd_general
