// The reception desk's talk and choice state, set and read by its layer scripts on the named
// screen "general_reception_menu" (not the calling one): whether the talk has choices and from
// which text, the decided choice, the cancel cursor, the choice switch, the submenu to open next
// and the end of the reception. Without the screen the commands give false.
#include <cstdint>

#include "game/command/lua_command_menu_handlers.h"
#include "game/command/menu_command_lookup.h"
#include "game/menu/game_screens.h"

namespace vesk::cmd_menu {
namespace menu_game_reception_detail {

CMenuGeneralReception* ReceptionScreen() {
    return dynamic_cast<CMenuGeneralReception*>(FindNamedMenu("general_reception_menu"));
}

}  // namespace menu_game_reception_detail

using namespace menu_game_reception_detail;

// (has choices, text id, count): answers the first argument; with choices and a text id but no
// count it answers false and keeps the choices flag.
bool CMND_RECEPTION_SET_CHOICE_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuGeneralReception* screen = argumentCount >= 1 ? ReceptionScreen() : nullptr;
    if (screen == nullptr) return false;
    const bool hasChoices = context->GetBool(0);
    screen->m_choiceExist = hasChoices;
    if (hasChoices && argumentCount > 1) {
        if (argumentCount < 3) return false;
        screen->m_choiceTextId = context->GetNumber(1);
        screen->m_choiceNum = context->GetInt(2);
    }
    return context->PushBool(hasChoices);
}

bool CMND_RECEPTION_GET_CHOICE_INDEX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuGeneralReception* screen = argumentCount == 0 ? ReceptionScreen() : nullptr;
    if (screen == nullptr || !screen->m_choiceDecided || screen->m_choiceIdx < 0) return false;
    return context->PushInt(screen->m_choiceIdx);
}

// (flag): the reception ends; the talk has no choices from now on.
bool CMND_RECEPTION_END_NOTIFY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuGeneralReception* screen = argumentCount >= 1 ? ReceptionScreen() : nullptr;
    if (screen == nullptr) return false;
    screen->m_endNotified = true;
    screen->m_choiceExist = false;
    screen->m_endArg = context->GetBool(0);
    return true;
}

bool CMND_RECEPTION_SET_SUBMENU_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuGeneralReception* screen = argumentCount >= 1 ? ReceptionScreen() : nullptr;
    if (screen == nullptr) return false;
    screen->m_subMenuType = static_cast<uint8_t>(context->GetNumber(0));
    return true;
}

bool CMND_RECEPTION_SET_CANCEL_CURSOR_IDX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuGeneralReception* screen = argumentCount >= 1 ? ReceptionScreen() : nullptr;
    if (screen == nullptr) return false;
    screen->m_cancelCursorIdx = context->GetInt(0);
    return true;
}

bool CMND_RECEPTION_GET_CANCEL_CURSOR_IDX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuGeneralReception* screen = argumentCount == 0 ? ReceptionScreen() : nullptr;
    return screen != nullptr && context->PushInt(screen->m_cancelCursorIdx);
}

bool CMND_RECEPTION_SET_CHOICE_OPEN(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuGeneralReception* screen = argumentCount >= 1 ? ReceptionScreen() : nullptr;
    if (screen == nullptr) return false;
    screen->m_choiceOpen = context->GetBool(0);
    return true;
}

bool CMND_RECEPTION_GET_CHOICE_EXIST(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuGeneralReception* screen = argumentCount == 0 ? ReceptionScreen() : nullptr;
    return screen != nullptr && context->PushBool(screen->m_choiceExist);
}

}  // namespace vesk::cmd_menu
