// The handlers of the "funcLuaMenuTutorialCommand" commands, one per command and named after it; the
// subsystem of main menu and field menus serves them. A handler tests its argument count first and answers
// false when arguments or its target are missing; values it pushes are what the script receives.
#pragma once

#include <cstdint>

#include "engine/script/command_table.h"

namespace vesk::cmd_menu_tutorial {

bool CMND_MENU_TUTORIAL_GET_TUTORIAL_ID_FROM_RT(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_MENU_TUTORIAL_GET_TUTORIAL_TITLE_ID_FROM_RT(varo::LuaCommandContext* context,
                                                      uint32_t argumentCount);
bool CMND_MENU_TUTORIAL_GET_TUTORIAL_MSG_ID_FROM_RT(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_MENU_TUTORIAL_GET_TUTORIAL_ID_FROM_WIN(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_MENU_TUTORIAL_GET_TUTORIAL_TITLE_ID_FROM_WIN(varo::LuaCommandContext* context,
                                                       uint32_t argumentCount);
bool CMND_MENU_TUTORIAL_GET_TUTORIAL_MSG_ID_FROM_WIN(varo::LuaCommandContext* context,
                                                     uint32_t argumentCount);
bool CMND_MENU_TUTORIAL_GET_POS_INFO(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_MENU_TUTORIAL_IS_CHECK_ACTION(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_MENU_TUTORIAL_CHECK_ACTION_DONE(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_MENU_TUTORIAL_GET_PLAYING_TIME(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_MENU_TUTORIAL_GET_TEXPACK_NAME(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_MENU_TUTORIAL_CHECK_TALK_RUNNING(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_MENU_TUTORIAL_GET_PAGE_NUM(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_MENU_TUTORIAL_GET_PAGE_TEXTURE_INFO(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_MENU_TUTORIAL_CLEAR_INFO(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_MENU_TUTORIAL_IS_DRAW_BTN_INFO(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_MENU_TUTORIAL_IS_BACK_BTN_CLOSE(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_MENU_TUTORIAL_GET_TUTORIAL_ICON_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_MENU_TUTORIAL_GET_CMD_AVOID_TEXT(varo::LuaCommandContext* context, uint32_t argumentCount);
bool CMND_MENU_TUTORIAL_GET_TEXT_MODE(varo::LuaCommandContext* context, uint32_t argumentCount);

}  // namespace vesk::cmd_menu_tutorial
