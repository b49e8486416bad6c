// Small services of the menu scripts: the version texts, the package region with the game
// language, the system menu's item count and whether the menu scene was asked for the system
// menu, the field info window's two state flags, and the license screen's text slide.
#include <cstdint>

#include "engine/app/app_init.h"
#include "engine/file/file_access.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/object/component_lookup.h"
#include "game/command/lua_command_menu_handlers.h"
#include "game/command/menu_command_lookup.h"
#include "game/menu/field_hud_menus.h"
#include "game/menu/menu_eula_view.h"
#include "game/world/scene_state_trg.h"

namespace vesk::cmd_menu {
namespace menu_game_system_detail {

using varo::operator""_h;

constexpr const char* kMenuAppVersionText = "3.01";
constexpr const char* kMenuSystemVersionText = "0.48.00.04";
constexpr int32_t kSystemMenuItemCount = 5;
constexpr uint32_t kSystemMenuName = "system_menu"_h;
constexpr uint32_t kEulaMenuName = "end_user_license_menu"_h;

CMenuEulaView* FindMenuEulaView() {
    varo::CMenuLayerObject* layer = FindNamedLayer(kEulaMenuName, kEulaMenuName, 0);
    return layer != nullptr ? varo::FindComponent<CMenuEulaView>(layer->GetModelObject()) : nullptr;
}

}  // namespace menu_game_system_detail

using namespace menu_game_system_detail;

bool CMND_GET_APP_VERSION_TEXT(varo::LuaCommandContext* context, uint32_t) {
    return context->PushString(kMenuAppVersionText);
}

bool CMND_GET_SYSTEM_VERSION_TEXT(varo::LuaCommandContext* context, uint32_t) {
    return context->PushString(kMenuSystemVersionText);
}

// The package region and the game language code.
bool CMND_GET_PACKAGE_REGION(varo::LuaCommandContext* context, uint32_t) {
    if (!context->ReserveResults(2)) return false;
    context->PushInt(varo::GetCpkRegionCode());
    return context->PushInt(varo::GetGameLanguage());
}

bool CMND_GET_SYSTEM_MENU_ITEM_NUM(varo::LuaCommandContext* context, uint32_t) {
    return context->PushInt(kSystemMenuItemCount);
}

// Whether the request reserved for the menu scene names the system menu.
bool CMND_IS_STARTUP_SCENE_SYSTEM_MENU(varo::LuaCommandContext* context, uint32_t) {
    return context->PushBool(GetScnStateTrg().m_menu.words[0] == kSystemMenuName);
}

// (kind 1 or 2): the info window's refresh flag (1) or caption flag (2); false for other kinds or
// without the window.
bool CMND_RPG_INFO_WINDOW_GET_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t kind = context->GetNumber(0);
    const RPG_INFO_WINDOW_STATE* window = GetRpgInfoWindowState();
    if (kind == 0 || window == nullptr) return false;
    if (kind == 1) return context->PushBool(window->refresh != 0);
    if (kind == 2) return context->PushBool(window->captionVisible != 0);
    return context->PushBool(false);
}

// The license text scrolls with the right stick during the view's next update.
bool CMND_EULA_MENU_SET_ENABLE_SLIDE_TEXT(varo::LuaCommandContext* context, uint32_t) {
    varo::CMenuLayerObject* layer = FindNamedLayer(kEulaMenuName, kEulaMenuName, 0);
    if (layer == nullptr || layer->GetModelObject() == nullptr) return false;
    CMenuEulaView* view = FindMenuEulaView();
    if (view == nullptr) return context->PushBool(false);
    view->m_scroll_enable = true;
    return true;
}

}  // namespace vesk::cmd_menu
