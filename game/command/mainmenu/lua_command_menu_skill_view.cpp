// The main menu's skill list commands: the skill under the cursor, the list rebuilt for the
// selected member, and the list's type for the next rebuild. A missing layer or view gives 0 for
// the read and does nothing for the others.
#include <cstdint>

#include "engine/menu/menu_object.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/main/menu_skill_view.h"

namespace vesk::cmd_menu {

namespace {

CMenuSkillView* SkillViewCmdFind(varo::LuaCommandContext* context, uint32_t offset) {
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), offset);
    return layer != nullptr ? dynamic_cast<CMenuSkillView*>(layer->m_listView) : nullptr;
}

}  // namespace

// (layer, offset): the skill id under the list's cursor, 0 without one.
bool CMND_GET_NOW_SKILL_VIEW_SKILL_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return context->PushInt(0);
    const CMenuSkillView* view = SkillViewCmdFind(context, context->GetNumber(1));
    return context->PushUnsigned(view != nullptr ? view->GetCurrentSkillId() : 0u);
}

// (layer): the list rebuilt for the main menu's selected member, cursor and scroll at the top.
bool CMND_SEND_CHARA_HDL_TO_SKILL_VIEW(varo::LuaCommandContext* context, uint32_t) {
    CMenuSkillView* view = SkillViewCmdFind(context, 0);
    if (view == nullptr) return true;
    const CMainMenu* mainMenu = FindMainMenu();
    view->m_charaHandle = mainMenu != nullptr ? mainMenu->GetSelectedMemberHandle() : 0;
    view->BuildSkillList();
    view->ResetList();
    return true;
}

// (layer, type): the type the next rebuild uses (low 8 bits).
bool CMND_SET_SKILL_VIEW_TYPE(varo::LuaCommandContext* context, uint32_t) {
    if (CMenuSkillView* view = SkillViewCmdFind(context, 0)) view->m_viewType = static_cast<uint8_t>(context->GetNumber(1));
    return true;
}

}  // namespace vesk::cmd_menu
