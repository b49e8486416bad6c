// The end window, inventory selection and tutorial commands of "funcLuaCommand": the end window
// opened once, an item selection armed on the main menu and the menu shown on its selection
// page, and tutorial pages and realtime hints queued, started, watched and ended on the field
// world's tutorial queue. Without a field there is no tutorial queue and the tutorial commands
// answer false.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/command/lua_command_general_handlers.h"
#include "game/field/world_hud.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/menu_access.h"
#include "game/save/access/item_queries.h"
#include "game/world/game_world.h"
#include "game/world/tutorial_queue.h"

namespace vesk::cmd_general {
namespace tutorial_cmd_detail {

constexpr uint32_t kItemSelectScreen = varo::ConstCrc32("inventory_itemsel");
// The selection kind that sends a piece over its category's capacity away.

bool ShowItemSelectScreen() { return CreateMenu(kMainMenuName, kItemSelectScreen); }

}  // namespace tutorial_cmd_detail

using namespace tutorial_cmd_detail;

bool CMND_END_WINDOW_OPEN(varo::LuaCommandContext* context, uint32_t argumentCount) {
    // An end window already open keeps its mode.
    OpenEndWindow(argumentCount >= 1 && context->GetBool(0) ? 1 : 0);
    return true;
}

// ---- Inventory selection ---------------------------------------------------------------------------

bool CMND_INVENTORY_SELECT_OPEN(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t item = context->HasMore() ? context->GetNumber() : 0;
    const uint8_t kind = static_cast<uint8_t>(context->HasMore() ? context->GetInt() : 0);
    const int32_t minLevel = context->HasMore() ? context->GetInt() : -1;
    const int32_t maxLevel = context->HasMore() ? context->GetInt() : -1;
    const int32_t required = context->HasMore() ? context->GetInt() : 0;
    const bool skipSpecial = context->HasMore() && context->GetBool();
    const uint32_t requestId = context->HasMore() ? context->GetNumber() : 0;
    const bool strict = context->HasMore() && context->GetBool();
    (void)argumentCount;
    if (FindMainMenu() == nullptr) return context->PushBool(false);
    const bool armed = OpenItemSelectMenu(item, nullptr, nullptr, kind, minLevel, maxLevel, required, skipSpecial ? 1 : 0,
                                          requestId, 0, strict ? 1 : 0);
    if (armed) ShowItemSelectScreen();
    return context->PushBool(armed);
}

bool CMND_GET_INVENTORY_SELECT_DONE(varo::LuaCommandContext* context, uint32_t) {
    const CMainMenu* menu = FindMainMenu();
    if (menu == nullptr) return false;
    return context->PushBool(menu->IsItemSelectActive()) && context->PushUnsigned(menu->GetItemSelectResultHandle()) &&
           context->PushUnsigned(menu->GetItemSelectResultId());
}

bool CMND_EXE_THROW_MENU_TO_OVER_ITEM(varo::LuaCommandContext* context, uint32_t) {
    if (FindMainMenu() == nullptr || !OpenNewEquipmentSelect(0)) return context->PushBool(false);
    ShowItemSelectScreen();
    return context->PushBool(true);
}

// ---- Tutorials ------------------------------------------------------------------------------------

bool CMND_START_TUTORIAL_WINDOW(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || argumentCount < 1) return false;
    return context->PushUnsigned(QueueTutorialPage(*world, context->GetNumber(0)));
}

bool CMND_START_TUTORIAL_REALTIME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || argumentCount < 1) return false;
    return context->PushUnsigned(QueueRealtimeHint(*world, context->GetNumber(0), 0));
}

bool CMND_RUN_TUTORIAL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    TutorialQueue& queue = world->GetTutorialQueue();
    // With its flag argument only a window tutorial whose request is still live starts, through
    // the menu scene when the flag is set.
    if (argumentCount == 1) {
        queue.StartHeadIfWindow(context->GetBool(0));
    } else {
        queue.StartHead();
    }
    return true;
}

bool CMND_IS_RUN_TUTORIAL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    const uint32_t id = argumentCount >= 1 ? context->GetNumber(0) : 0;
    const TutorialQueue& queue = world->GetTutorialQueue();
    const uint32_t shown = queue.GetCurrent().tutorialId;
    return context->PushBool(shown != 0 && (id == 0 || shown == id) && queue.IsRunning({}));
}

bool CMND_END_TUTORIAL(varo::LuaCommandContext*, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    CloseShownRealtimeHint(*world);  // the current request forgotten, the hint screen closed
    return true;
}

}  // namespace vesk::cmd_general
