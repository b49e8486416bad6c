// Small services of the menu scripts: the version texts, the package region with the game
// language, the system menu's item count and whether the menu scene was asked for the system
// menu, the field info window's two state flags, and the license screen's text slide.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/app/app_init.h"
#include "engine/file/file_access.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/model/model_requests.h"
#include "engine/object/component_lookup.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/command/general/script_texture_handles.h"
#include "game/data/events/npc_talk_config.h"
#include "game/data/record_lookups.h"
#include "game/data/events/tutorial_setting_config.h"
#include "game/menu/windows/event_menu.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/windows/menu_eula_view.h"
#include "game/save/access/chara_appearance.h"
#include "game/world/game_world.h"
#include "game/world/map/map_queries.h"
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

// The window record of the tutorial that a tutorial message record names (its second hash), or
// null when either record is missing.
const GDSTutorialSettingConfig::WindowRecord* FindMessageTutorialWindow(uint32_t messageId) {
    const GDSTutorialSettingConfig* table = GetTutorialSettingConfig();
    const GDSTutorialSettingConfig::TutorialRecord* message = table != nullptr ? table->FindTutorial(messageId) : nullptr;
    return message != nullptr ? table->FindWindow(message->seenFlag) : nullptr;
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

// (tutorial message id): the title text id of the tutorial it belongs to; 0 when a record is
// missing.
bool CMND_MENU_TUTORIAL_GET_TITLE_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const GDSTutorialSettingConfig::WindowRecord* window = FindMessageTutorialWindow(context->GetNumber(0));
    return context->PushUnsigned(window != nullptr ? window->hashes[2] : 0u);
}

// (tutorial message id): the message text id of the tutorial it belongs to; 0 when a record is
// missing.
bool CMND_MENU_TUTORIAL_GET_MESSAGE_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const GDSTutorialSettingConfig::WindowRecord* window = FindMessageTutorialWindow(context->GetNumber(0));
    return context->PushUnsigned(window != nullptr ? window->hashes[3] : 0u);
}

// (tutorial id): the tutorial's window opened at once, true when it opened; false without the field
// world, while another window tutorial is waiting, or for a tutorial without a window record (whose
// request is dropped, so the next open is not refused).
bool CMND_MENU_TUTORIAL_OPEN_WINDOW(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return context->PushBool(false);
    TutorialQueue& queue = world->GetTutorialQueue();
    if (!queue.SetPending(context->GetNumber(0))) return context->PushBool(false);
    const bool opened = queue.ShowPendingNow();
    if (!opened) queue.DropPending();
    return context->PushBool(opened);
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

// (text index): the license text the view shows next, marked changed only when it differs from
// the one it had; the same failures as the slide above.
bool CMND_EULA_MENU_TEXT_UPDATE(varo::LuaCommandContext* context, uint32_t) {
    varo::CMenuLayerObject* layer = FindNamedLayer(kEulaMenuName, kEulaMenuName, 0);
    if (layer == nullptr || layer->GetModelObject() == nullptr) return false;
    CMenuEulaView* view = FindMenuEulaView();
    if (view == nullptr) return context->PushBool(false);
    const int32_t index = context->GetInt(0);
    view->m_textChanged = index != view->m_textIndex;
    view->m_textIndex = index;
    return true;
}

// (picture file name): the picture of the menu's image folder asked for in the calling screen's
// resource area, handed to the script as a texture handle; a null handle for a name that would
// leave the folder or not fit, without a calling screen, or when the request fails.
bool CMND_EVENT_ONE_PICTURE_LOAD_TEXTURE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount > 1) return false;
    const char* name = context->GetString(0);
    const varo::CMenuObject* menu = GetCallingMenu(context);
    char path[128];
    const int written = IsMenuImageNameSafe(name) ? std::snprintf(path, sizeof path, "#/menu/image/%s", name) : -1;
    if (menu == nullptr || written < 0 || static_cast<size_t>(written) >= sizeof path) return context->PushUserData(nullptr);
    varo::CResTexture* texture = varo::RequestTextureLoad(menu->m_layerModelHeapId, path, true);
    return context->PushUserData(MakeScriptTextureHandle(texture));
}

// (NPC or character id): the face icon of the NPC's character (or of the character), asked for in
// the calling screen's model area and handed over as a texture handle (null without a calling
// screen), with its icon folder and icon name; false when the character has no base record.
bool CMND_WEVENT_LOAD_FACE_TEXTURE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount > 1) return false;
    uint32_t charaId = context->GetNumber(0);
    if (const NpcBaseRecord* npc = FindNpcRecord(charaId)) charaId = npc->charaId;
    const CHARA_BASE_INFO* record = charaId != 0 ? GetCharaBase(charaId) : nullptr;
    if (record == nullptr) return false;
    // A character without an icon name has no face file: its handle is null, its names still come.
    char path[kCharaIconPathCapacity];
    const bool hasFile = BuildCharaIconFile(path, record);
    const varo::CMenuObject* menu = GetCallingMenu(context);
    varo::CResTexture* texture =
        menu != nullptr && hasFile ? varo::RequestTextureLoad(menu->m_layerModelHeapId, path, true) : nullptr;
    const char* folder = GetCharaIconFolder(record);
    const char* name = GetCharaIconName(record);
    context->PushUserData(MakeScriptTextureHandle(texture));
    context->PushString(folder != nullptr ? folder : "");
    return context->PushString(name != nullptr ? name : "");
}

}  // namespace vesk::cmd_menu
