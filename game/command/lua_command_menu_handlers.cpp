// The built handlers of the "funcLuaMenuCommand" commands; every other command of the list answers
// false through the shared not-built handler until its subsystem writes it here (or in a file of its
// own) and marks its line Built.
#include "game/command/lua_command_menu_handlers.h"

#include "game/command/lua_command_kingdom.h"
#include "game/save/quest_timer.h"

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

}  // namespace vesk::cmd_menu
