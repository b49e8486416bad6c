// The quest screens' commands: the slot the order board last decided on, its phase, and whether a
// scout has an army unit (the board's list presets and the notice's quest are read in
// lua_command_menu_quest_screens.cpp). Screens are named by their menu-name hash and checked by class before use; a screen of
// another class counts as absent.
#include <cstdint>

#include "engine/menu/menu_object.h"
#include "game/command/lua_command_menu_handlers.h"
#include "game/data/chara_tables.h"
#include "game/data/quest_config.h"
#include "game/data/record_lookups.h"
#include "game/menu/game_screens.h"

namespace vesk::cmd_menu {
namespace menu_game_quest_detail {

CMenuQuest* MenuQuestScreen(uint32_t menuHash) { return dynamic_cast<CMenuQuest*>(varo::GetMenuObject(menuHash)); }

}  // namespace menu_game_quest_detail

using namespace menu_game_quest_detail;

// (screen): the decided order slot (-1 arrives as 4294967295) and 3 when it came from the
// accepted orders, else 0.
bool CMND_GET_CURRENT_QUEST_IDX_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuQuest* screen = argumentCount >= 1 ? MenuQuestScreen(context->GetNumber(0)) : nullptr;
    if (screen == nullptr || !context->ReserveResults(2)) return false;
    context->PushUnsigned(static_cast<uint32_t>(static_cast<int32_t>(screen->m_decidedSlot)));
    return context->PushUnsigned(screen->m_decidedFromAccepted ? 3u : 0u);
}

bool CMND_SET_CURRENT_QUEST_PHASE(varo::LuaCommandContext*, uint32_t) { return true; }

// (parameter id): whether the character's record names army unit data.
bool CMND_QUEST_SCOUT_CHARA_HAVE_ARMY_UNIT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount > 1) return false;
    const CHARA_PARAM_INFO* param = GetCharaParam(context->GetNumber(0));
    return context->PushBool(param != nullptr && param->armyBattleParams != nullptr);
}

}  // namespace vesk::cmd_menu
