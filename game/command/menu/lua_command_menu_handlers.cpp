// The built handlers of the "funcLuaMenuCommand" commands; every other command of the list answers
// false through the shared not-built handler until its subsystem writes it here (or in a file of its
// own) and marks its line Built.
#include "game/command/menu/lua_command_menu_handlers.h"

#include "engine/foundation/hash.h"
#include "game/command/kingdom/lua_command_kingdom.h"
#include "game/object/property_values.h"
#include "game/world/quest_timer.h"

namespace vesk::cmd_menu {

bool CMND_ADD_KINGDOM_COMMAND(varo::LuaCommandContext* context, uint32_t) {
    // Gives the calling script the kingdom commands; no other script state changes.
    funcLuaKingdomCommand(context->L);
    return true;
}

bool CMND_CHECK_NAVI_QUEST_IS_TIMER_QUEST(varo::LuaCommandContext* context, uint32_t) {
    return context->PushBool(IsNaviQuestTimerQuest());
}

bool CMND_QUEST_TIMER_START(varo::LuaCommandContext*, uint32_t) {
    return StartQuestTimer();
}

bool CMND_GET_TIMER_QUEST_TIME_STRING(varo::LuaCommandContext* context, uint32_t) {
    char text[kQuestTimerTextCapacity];
    return BuildQuestTimerText(text) && context->PushString(text);
}

bool CMND_DECIDE_TITLE_MENU(varo::LuaCommandContext* context, uint32_t argumentCount) {
    // The title reads the choice as "TitleNextState"; a second choice replaces the first.
    if (argumentCount < 1) return false;
    constexpr uint32_t kTitleNextState = varo::ConstCrc32("TitleNextState");
    const int32_t state = context->GetInt() & 0xFF;
    while (PropertyValues::Remove(kTitleNextState)) {
    }
    return PropertyValues::Put(kTitleNextState, 0, varo::ParamValue::Int(state));
}

}  // namespace vesk::cmd_menu
