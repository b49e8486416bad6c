// The table of screen classes by layout name (see menu_screen_factory.h).
#include "game/menu/menu_screen_factory.h"

#include <memory>
#include <new>

#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/announce_log.h"
#include "game/menu/battle_hud_menus.h"
#include "game/menu/caption_menu.h"
#include "game/menu/common_menu.h"
#include "game/menu/cursor_menu.h"
#include "game/menu/event_menu.h"
#include "game/menu/game_screens.h"
#include "game/menu/menu_kingdom.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/menu_end_window.h"
#include "game/menu/menu_general_window.h"
#include "game/menu/menu_loading_screen.h"
#include "game/menu/menu_popup.h"
#include "game/menu/menu_talk_win.h"
#include "game/menu/talk_icon_menu.h"
#include "game/menu/menu_random_dungeon.h"
#include "game/menu/rpg_info_window.h"
#include "game/menu/save_load_menu.h"

namespace vesk {
namespace menu_screen_factory_detail {

template <class T>
CLuaMenuObject* MakeScreenOf(uint8_t areaId) {
    void* memory = varo::AllocateFromAllocator(sizeof(T), areaId, {alignof(T) > 16 ? alignof(T) : 16, 0});
    return memory != nullptr ? ::new (memory) T() : nullptr;
}

struct SCREEN_CLASS {
    uint32_t menuId;
    CLuaMenuObject* (*make)(uint8_t areaId);
};

constexpr SCREEN_CLASS kScreenClasses[] = {
    {kRandomDungeonMenuName, &MakeScreenOf<CMenuRandomDungeon>},
    {varo::ConstCrc32("save_load_menu"), &MakeScreenOf<CMenuSaveLoad>},
    {kMainMenuName, &MakeScreenOf<CMainMenu>},
    {varo::ConstCrc32("general_window_ctrl"), &MakeScreenOf<CMenuGeneralWindow>},
    {varo::ConstCrc32("general_window"), &MakeScreenOf<CMenuGeneralWindow>},
    {varo::ConstCrc32("window_ctrl"), &MakeScreenOf<CMenuGeneralWindow>},
    {varo::ConstCrc32("end_window"), &MakeScreenOf<CMenuEndWindow>},
    {varo::ConstCrc32(kCommonMenuName), &MakeScreenOf<CCommonMenu>},
    {kBattleMenuName, &MakeScreenOf<CMenuBattle>},
    {kPlayerStatusMenuName, &MakeScreenOf<CMenuPlayerStatus>},
    {kCharaStatusMenuName, &MakeScreenOf<CMenuCharaStatus>},
    {varo::ConstCrc32("caption_menu"), &MakeScreenOf<CMenuCaption>},
    {varo::ConstCrc32("popup_menu"), &MakeScreenOf<CMenuPopup>},
    {kAnnounceLogMenuName, &MakeScreenOf<CMenuAnnounceLog>},
    {kEventMenuName, &MakeScreenOf<CMenuEventMenu>},
    {varo::ConstCrc32("talk_icon"), &MakeScreenOf<CTalkIconCtrl>},
    {kLoadingMenuName, &MakeScreenOf<CMenuLoading>},
    {kCursorMenuName, &MakeScreenOf<CMenuCursor>},
    {kRpgInfoWindowName, &MakeScreenOf<CMenuRpgInfo>},
    {varo::ConstCrc32("talk_window"), &MakeScreenOf<CMenuTalkWin>},
    {varo::ConstCrc32("talk_window_wevent"), &MakeScreenOf<CMenuTalkWin>},
    {varo::ConstCrc32("talk_window_subtitle"), &MakeScreenOf<CMenuTalkWin>},
    {CMenuArmyBattle::kName, &MakeScreenOf<CMenuArmyBattle>},
    {CMenuCook::kName, &MakeScreenOf<CMenuCook>},
    {CMenuDisenchant::kName, &MakeScreenOf<CMenuDisenchant>},
    {CMenuGeneralReception::kName, &MakeScreenOf<CMenuGeneralReception>},
    {CMenuKingdom::kName, &MakeScreenOf<CMenuKingdom>},
    {CMenuKingdomLaboratory::kName, &MakeScreenOf<CMenuKingdomLaboratory>},
    {CMenuKingdomPeople::kName, &MakeScreenOf<CMenuKingdomPeople>},
    {CMenuMusicObj::kName, &MakeScreenOf<CMenuMusicObj>},
    {CMenuOption::kName, &MakeScreenOf<CMenuOption>},
    {CMenuQuest::kName, &MakeScreenOf<CMenuQuest>},
    {CMenuQuestNotice::kName, &MakeScreenOf<CMenuQuestNotice>},
    {CMenuShop::kName, &MakeScreenOf<CMenuShop>},
    {CMenuTutorial::kName, &MakeScreenOf<CMenuTutorial>},
    {CMenuTutorial::kRenderTargetName, &MakeScreenOf<CMenuTutorial>},
};

// The kingdom's telops share one class under their eighteen names.
bool IsKingdomTelopName(uint32_t menuId) {
    for (uint32_t name : CMenuKingdomTelop::kNames) {
        if (name == menuId) return true;
    }
    return false;
}

}  // namespace menu_screen_factory_detail

CLuaMenuObject* CreateMenuScreenObject(uint32_t menuId, uint8_t areaId) {
    using namespace menu_screen_factory_detail;
    for (const SCREEN_CLASS& entry : kScreenClasses) {
        if (entry.menuId == menuId) return entry.make(areaId);
    }
    if (IsKingdomTelopName(menuId)) return MakeScreenOf<CMenuKingdomTelop>(areaId);
    return MakeScreenOf<CLuaMenuObject>(areaId);
}

void DestroyMenuScreenObject(CLuaMenuObject* screen, uint8_t areaId) {
    if (screen == nullptr) return;
    std::destroy_at(screen);
    varo::FreeToAllocator(screen, areaId);
}

}  // namespace vesk
