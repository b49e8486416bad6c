// The table of screen classes by layout name (see menu_screen_factory.h).
#include "game/menu/menu_screen_factory.h"

#include <memory>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/windows/announce_log.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/windows/caption_menu.h"
#include "game/menu/common_menu.h"
#include "game/menu/cursor_menu.h"
#include "game/menu/windows/event_menu.h"
#include "game/menu/game_screens.h"
#include "game/menu/kingdom/menu_kingdom.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/windows/menu_end_window.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/menu/windows/menu_loading_screen.h"
#include "game/menu/windows/menu_popup.h"
#include "game/menu/windows/menu_talk_win.h"
#include "game/menu/windows/talk_icon_menu.h"
#include "game/menu/map/menu_random_dungeon.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/menu/windows/save_load_menu.h"

namespace vesk {
namespace menu_screen_factory_detail {

template <class T>
CLuaMenuObject* MakeScreenOf(uint8_t areaId) {
    // The alignment is at least 16: a class aligned to 8 gets 16, one aligned to 32 keeps 32.
    void* memory = varo::AllocateFromAllocator(sizeof(T), areaId, {alignof(T) > 16 ? alignof(T) : 16, 0});
    // The object is built in place in the area's memory, so it must go back through
    // DestroyMenuScreenObject and not through delete. Without memory no constructor runs.
    return memory != nullptr ? ::new (memory) T() : nullptr;
}

// One row of either table, the fixed one or the one filled at start-up. The make function hides
// the concrete class, so the lookup code needs no case for each screen.
struct SCREEN_CLASS {
    uint32_t menuId;
    const char* name;  // the layout name whose CRC-32 the id is (checked below)
    CLuaMenuObject* (*make)(uint8_t areaId);
};

// Several names may share a class, as the three talk windows do, but each id should stand here
// once because the search stops at the first match.
constexpr SCREEN_CLASS kScreenClasses[] = {
    {kRandomDungeonMenuName, "random_dungeon_menu", &MakeScreenOf<CMenuRandomDungeon>},
    {varo::ConstCrc32("save_load_menu"), "save_load_menu", &MakeScreenOf<CMenuSaveLoad>},
    {kMainMenuName, "main_menu", &MakeScreenOf<CMainMenu>},
    {varo::ConstCrc32("general_window_ctrl"), "general_window_ctrl", &MakeScreenOf<CMenuGeneralWindow>},
    {varo::ConstCrc32("general_window"), "general_window", &MakeScreenOf<CMenuGeneralWindow>},
    {varo::ConstCrc32("window_ctrl"), "window_ctrl", &MakeScreenOf<CMenuGeneralWindow>},
    {varo::ConstCrc32("end_window"), "end_window", &MakeScreenOf<CMenuEndWindow>},
    {varo::ConstCrc32(kCommonMenuName), "common_menu", &MakeScreenOf<CCommonMenu>},
    {kBattleMenuName, "battle_menu", &MakeScreenOf<CMenuBattle>},
    {kPlayerStatusMenuName, "player_status_menu", &MakeScreenOf<CMenuPlayerStatus>},
    {kCharaStatusMenuName, "chara_status_menu", &MakeScreenOf<CMenuCharaStatus>},
    {varo::ConstCrc32("caption_menu"), "caption_menu", &MakeScreenOf<CMenuCaption>},
    {varo::ConstCrc32("popup_menu"), "popup_menu", &MakeScreenOf<CMenuPopup>},
    {kAnnounceLogMenuName, "announce_log", &MakeScreenOf<CMenuAnnounceLog>},
    {kEventMenuName, "event_menu", &MakeScreenOf<CMenuEventMenu>},
    {varo::ConstCrc32("talk_icon"), "talk_icon", &MakeScreenOf<CTalkIconCtrl>},
    {kLoadingMenuName, "loading_menu", &MakeScreenOf<CMenuLoading>},
    {kCursorMenuName, "cursor_menu", &MakeScreenOf<CMenuCursor>},
    {kRpgInfoWindowName, "rpg_info_window", &MakeScreenOf<CMenuRpgInfo>},
    {varo::ConstCrc32("talk_window"), "talk_window", &MakeScreenOf<CMenuTalkWin>},
    {varo::ConstCrc32("talk_window_wevent"), "talk_window_wevent", &MakeScreenOf<CMenuTalkWin>},
    {varo::ConstCrc32("talk_window_subtitle"), "talk_window_subtitle", &MakeScreenOf<CMenuTalkWin>},
    {CMenuCook::kName, "cook_menu", &MakeScreenOf<CMenuCook>},
    {CMenuDisenchant::kName, "disenchant_menu", &MakeScreenOf<CMenuDisenchant>},
    {CMenuGeneralReception::kName, "general_reception_menu", &MakeScreenOf<CMenuGeneralReception>},
    {CMenuKingdom::kName, "kingdom_menu", &MakeScreenOf<CMenuKingdom>},
    {CMenuKingdomLaboratory::kName, "kingdom_laboratory", &MakeScreenOf<CMenuKingdomLaboratory>},
    {CMenuKingdomPeople::kName, "kingdom_menu_list", &MakeScreenOf<CMenuKingdomPeople>},
    {CMenuMusicObj::kName, "music_menu", &MakeScreenOf<CMenuMusicObj>},
    {CMenuOption::kName, "option_menu", &MakeScreenOf<CMenuOption>},
    {CMenuQuest::kName, "zaduzorav_quest_menu", &MakeScreenOf<CMenuQuest>},
    {CMenuQuestNotice::kName, "quest_notice", &MakeScreenOf<CMenuQuestNotice>},
    {CMenuShop::kName, "shop_menu", &MakeScreenOf<CMenuShop>},
    {CMenuTutorial::kName, "tutorial_menu", &MakeScreenOf<CMenuTutorial>},
    {CMenuTutorial::kRenderTargetName, "tutorial_menu_rt", &MakeScreenOf<CMenuTutorial>},
    // The title's save message has no class of its own; it is listed for its name.
    {varo::ConstCrc32("save_message_menu"), "save_message_menu", &MakeScreenOf<CLuaMenuObject>},
};

// Some ids come from constants declared with their screens and could drift from the text beside
// them. Running this at compile time turns a mismatch into a build error. Rows added by
// RegisterMenuScreenClass are not covered.
constexpr bool ScreenNamesMatchTheirIds() {
    for (const SCREEN_CLASS& entry : kScreenClasses) {
        if (varo::ConstCrc32(entry.name) != entry.menuId) return false;
    }
    return true;
}
static_assert(ScreenNamesMatchTheirIds(), "a screen class's name and id disagree");

// The classes registered at start-up from above the menus.
constexpr uint32_t kRegisteredScreenCapacity = 4;
// Rows from g_registeredScreenCount on are unused and not searched.
SCREEN_CLASS g_registeredScreens[kRegisteredScreenCapacity] = {};
uint32_t g_registeredScreenCount = 0;

// The fixed table is searched first, then the registered rows in the order they were added. The
// pointer refers to static storage and stays valid.
const SCREEN_CLASS* FindScreenClass(uint32_t menuId) {
    for (const SCREEN_CLASS& entry : kScreenClasses) {
        if (entry.menuId == menuId) return &entry;
    }
    for (uint32_t i = 0; i < g_registeredScreenCount; ++i) {
        if (g_registeredScreens[i].menuId == menuId) return &g_registeredScreens[i];
    }
    return nullptr;
}

// The kingdom's telops share one class under their eighteen names.
bool IsKingdomTelopName(uint32_t menuId) {
    // These names are not in the fixed table, so FindMenuScreenClassName gives null for them
    // unless one has been registered.
    for (uint32_t name : CMenuKingdomTelop::kNames) {
        if (name == menuId) return true;
    }
    return false;
}

}  // namespace menu_screen_factory_detail

// Tries the listed and registered classes, then the telop names, and falls back to the plain
// class. An unknown id is therefore no error, and the caller cannot tell from the result that it
// was unknown.
CLuaMenuObject* CreateMenuScreenObject(uint32_t menuId, uint8_t areaId) {
    using namespace menu_screen_factory_detail;
    if (const SCREEN_CLASS* entry = FindScreenClass(menuId)) return entry->make(areaId);
    if (IsKingdomTelopName(menuId)) return MakeScreenOf<CMenuKingdomTelop>(areaId);
    return MakeScreenOf<CLuaMenuObject>(areaId);
}

const char* FindMenuScreenClassName(uint32_t menuId) {
    using namespace menu_screen_factory_detail;
    const SCREEN_CLASS* entry = FindScreenClass(menuId);
    return entry != nullptr ? entry->name : nullptr;
}

// The name pointer is stored, not copied, so the text must live as long as the table; a string
// literal does.
bool RegisterMenuScreenClass(uint32_t menuId, const char* name, CLuaMenuObject* (*make)(uint8_t areaId)) {
    using namespace menu_screen_factory_detail;
    if (menuId == 0 || make == nullptr) return false;
    // Checked before the room is, so registering a known id again succeeds even with all four
    // places taken. True can thus mean that the earlier make function stays in use and this one
    // was ignored.
    if (FindScreenClass(menuId) != nullptr) return true;
    // Four new ids fit; a fifth is refused.
    if (g_registeredScreenCount >= kRegisteredScreenCapacity) return false;
    g_registeredScreens[g_registeredScreenCount++] = {menuId, name, make};
    return true;
}

// The areaId must be the one given at creation, since nothing here records it with the screen.
// Null is ignored, so a failed creation can be passed in.
void DestroyMenuScreenObject(CLuaMenuObject* screen, uint8_t areaId) {
    if (screen == nullptr) return;
    // The destructor has to run before the memory goes back. It is called through the base class,
    // so CLuaMenuObject needs a virtual destructor for the derived screen to be torn down whole.
    std::destroy_at(screen);
    varo::FreeToAllocator(screen, areaId);
}

}  // namespace vesk
