// Handlers of the "funcLuaMenuTutorialCommand" commands. A handler whose subsystem is not built yet answers
// false (the script receives false); the subsystem completes it here in place, or moves its definition to its
// own file and deletes the line here. The declaration in the header is the contract.
#include "game/command/lua_command_menu_tutorial_handlers.h"

namespace vesk::cmd_menu_tutorial {

bool CMND_MENU_TUTORIAL_GET_TUTORIAL_ID_FROM_RT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_TUTORIAL_GET_TUTORIAL_TITLE_ID_FROM_RT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_TUTORIAL_GET_TUTORIAL_MSG_ID_FROM_RT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_TUTORIAL_GET_TUTORIAL_ID_FROM_WIN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_TUTORIAL_GET_TUTORIAL_TITLE_ID_FROM_WIN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_TUTORIAL_GET_TUTORIAL_MSG_ID_FROM_WIN(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_TUTORIAL_GET_POS_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_TUTORIAL_IS_CHECK_ACTION(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_TUTORIAL_CHECK_ACTION_DONE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_TUTORIAL_GET_PLAYING_TIME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_TUTORIAL_GET_TEXPACK_NAME(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_TUTORIAL_CHECK_TALK_RUNNING(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_TUTORIAL_GET_PAGE_NUM(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_TUTORIAL_GET_PAGE_TEXTURE_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_TUTORIAL_CLEAR_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_TUTORIAL_IS_DRAW_BTN_INFO(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_TUTORIAL_IS_BACK_BTN_CLOSE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_TUTORIAL_GET_TUTORIAL_ICON_TYPE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_TUTORIAL_GET_CMD_AVOID_TEXT(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool CMND_MENU_TUTORIAL_GET_TEXT_MODE(varo::LuaCommandContext*, uint32_t) {
    return false;
}

}  // namespace vesk::cmd_menu_tutorial
