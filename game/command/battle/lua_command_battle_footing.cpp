// The battle commands over the footings of the running battle: a preset placed, every footing
// reset or deleted, whether the player stands on one, and the footings' commands played for a
// battle character. Without a battle manager each answers false.
#include "game/battle/battle_manager.h"
#include "game/battle/footing_manager.h"
#include "game/command/battle/lua_command_battle_handlers.h"

namespace vesk::cmd_battle {

bool CMND_CREATE_PRESET_FOOTING(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (argumentCount < 1 || battle == nullptr) return false;
    battle->GetFootingManager().CreatePresetFooting(context->GetNumber(0));
    return true;
}

// Footings of a preset go with the others; removing one preset alone does nothing.
bool CMND_DELETE_PRESET_FOOTING(varo::LuaCommandContext*, uint32_t argumentCount) {
    return argumentCount >= 1 && GetBattleManager() != nullptr;
}

bool CMND_DELETE_ALL_FOOTING(varo::LuaCommandContext* context, uint32_t) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr) return false;
    battle->GetFootingManager().DeleteAllFootings();
    return context->PushBool(true);
}

bool CMND_RESET_ALL_FOOTING(varo::LuaCommandContext* context, uint32_t) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr) return false;
    battle->GetFootingManager().ResetAllFootings();
    return context->PushBool(true);
}

bool CMND_CHECK_RIDEON_FOOTING(varo::LuaCommandContext* context, uint32_t) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr) return false;
    return context->PushBool(battle->GetFootingManager().playerOnFooting == 1);
}

bool CMND_FOOTING_CMD_PLAY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (argumentCount < 1 || battle == nullptr) return false;
    const uint32_t chara = context->GetNumber(0);
    if (battle->GetChara(chara) == nullptr) return context->PushBool(false);
    battle->GetFootingManager().PlayFootingCommands(chara);
    return context->PushBool(true);
}

}  // namespace vesk::cmd_battle
