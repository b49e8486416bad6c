// The named menu access operations, answered by the published menu controller's screen table
// (see menu_access.h).
#include "game/menu/menu_access.h"

#include "engine/foundation/hash.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/menu/menu_object.h"
#include "engine/object/component.h"
#include "game/menu/battle_popups.h"
#include "game/menu/draw_letter_box.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_end_window.h"

namespace vesk {
using varo::operator""_h;

bool OpenMenuScreen(uint32_t nameHash, uint8_t value) {
    CMenuController* controller = GetMenuController();
    return controller != nullptr && controller->OpenScreen(nameHash, value);
}

bool OpenEndWindow(uint8_t noSave) {
    constexpr uint32_t kEndWindowHash = varo::ConstCrc32(kEndWindowName);
    // A window already shown keeps its own flag.
    if (IsMenuScreenOpen(kEndWindowHash)) return true;
    if (!OpenMenuScreen(kEndWindowHash, noSave)) return false;
    if (auto* screen = dynamic_cast<CMenuEndWindow*>(varo::GetMenuObject(kEndWindowHash))) screen->SetNoSave(noSave != 0);
    return true;
}

bool IsMenuScreenOpen(uint32_t nameHash) {
    const CMenuController* controller = GetMenuController();
    return controller != nullptr && controller->IsScreenOpen(nameHash);
}

bool FindBrokenMenuScreenFile(uint32_t nameHash, char* out, uint32_t capacity) {
    CMenuController* controller = GetMenuController();
    return controller != nullptr && controller->FindBrokenScreenFile(nameHash, out, capacity);
}

bool CloseMenuScreen(uint32_t nameHash) {
    CMenuController* controller = GetMenuController();
    return controller != nullptr && controller->CloseScreen(nameHash);
}

bool SetMenuLayerOpen(uint32_t menuId, uint32_t layerHash, uint32_t offset, bool open) {
    varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    return menu != nullptr && menu->SetLayerOpen(layerHash, offset, open);
}

bool IsMenuBusy(uint32_t menuId) {
    const varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    return menu != nullptr && menu->IsBusy();
}

void SuspendMenu(uint32_t menuId, bool suspend) {
    varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    if (menu == nullptr) return;
    if (suspend) menu->OnSuspendMenu(1);
    else menu->OnResumeMenu(1);
}

void SetMenuInputEnable(uint32_t menuId, bool enable) {
    if (varo::CMenuObject* menu = varo::GetMenuObject(menuId)) menu->m_inputEnable = enable ? 1 : 0;
}

bool IsTitleInputEnabled() {
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* window = controller != nullptr ? controller->FindScreen("title_menu_win"_h) : nullptr;
    if (window == nullptr) return true;
    int32_t enabled = 0;
    return window->CallLayerFunctionInt("IsInputEnable", nullptr, 0, &enabled) && enabled != 0;
}

bool EnableMenuControl() {
    CMenuController* controller = GetMenuController();
    return controller != nullptr &&
           controller->GetMenuInput()->SetInputCtrl(varo::CMenuInput::kMenuCtrlKey, varo::CMenuInput::kMenuCtrlKey);
}

void DropCurrentMenuInput() {
    if (CMenuController* controller = GetMenuController()) controller->GetMenuInput()->ReleaseInputCtrl();
}

void SetMenuInputLock(bool locked) {
    if (CMenuController* controller = GetMenuController()) controller->GetMenuInput()->SetInputLock(locked ? 1 : 0);
}

void SetRpgInfoQuestButtonVisible(bool show) {
    varo::CMenuObject* window = varo::GetMenuObject("rpg_info_window"_h);
    varo::CMenuLayerObject* layer = window != nullptr ? window->FindLayerObject("main_cmd_quest"_h, 0) : nullptr;
    if (layer != nullptr) layer->m_visible = show ? 1 : 0;
}

void HideRpgInfoParts() {
    varo::CMenuObject* window = varo::GetMenuObject("rpg_info_window"_h);
    if (window == nullptr) return;
    for (const uint32_t part : {"main_cmd_minimap"_h, "main_cmd_quest"_h}) {
        if (varo::CMenuLayerObject* layer = window->FindLayerObject(part, 0)) layer->m_visible = 0;
    }
}

void SetLetterBox(bool on) {
    if (CDrawLetterBox* box = GetDrawLetterBox()) box->m_requested = on;
}

void SetMenuActive(uint32_t menuId, bool active) {
    if (varo::CMenuObject* menu = varo::GetMenuObject(menuId)) menu->SetActive(active);
}

void SetMenuVisible(uint32_t menuId, bool visible) {
    if (varo::CMenuObject* menu = varo::GetMenuObject(menuId)) menu->SetVisible(visible);
}

bool CreateMenu(uint32_t menuId, uint32_t screenId) {
    if (!OpenMenuScreen(menuId, 1)) return false;
    if (varo::CMenuObject* menu = varo::GetMenuObject(menuId)) menu->m_currentScreen = screenId;
    return true;
}

void SuspendMenuCategory(uint16_t category, bool instant) {
    if (CMenuController* controller = GetMenuController()) controller->SuspendMenus(category, instant);
}

void ResumeMenuCategory(uint16_t category, bool instant) {
    if (CMenuController* controller = GetMenuController()) controller->ResumeMenus(category, instant);
}

void HideAllMenus(bool hide) {
    const CMenuController* controller = GetMenuController();
    if (controller == nullptr) return;
    const MENU_OPEN_REQUEST* screens = controller->GetOpenScreens();
    for (uint32_t i = 0; i < controller->GetOpenScreenCount(); ++i) {
        varo::CMenuObject* menu = varo::GetMenuObject(screens[i].nameHash);
        if (menu == nullptr || menu->m_hideExempt != 0) continue;
        menu->SetActive(!hide);
        menu->SetVisible(!hide);
    }
}

void SetMenusHidden(bool hidden) {
    HideAllMenus(hidden);
    BattlePopupTable& popups = GetBattlePopupTable();
    popups.hiddenBits = hidden ? popups.hiddenBits | kPopupsHidden : popups.hiddenBits & ~kPopupsHidden;
}

bool IsMenuLayerShown(uint32_t menuId, uint32_t layerHash) {
    const varo::CMenuLayerObject* layer = FindMenuLayerObject(menuId, layerHash, 0);
    return layer != nullptr && layer->m_open != 0 && layer->m_closing == 0;
}

varo::CMenuLayerObject* FindMenuLayerObject(uint32_t menuId, uint32_t layerHash, uint32_t n) {
    varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    return menu != nullptr ? menu->FindLayerObject(layerHash, n) : nullptr;
}

bool PostMenuBack(uint32_t menuId) {
    CMenuController* controller = GetMenuController();
    if (controller == nullptr || varo::GetMenuObject(menuId) == nullptr) return false;
    return controller->QueueCommand(menuId, 0, "CMD_BACK"_h);
}

namespace menu_access_detail {
constexpr uint32_t kHudMenus[3] = {"player_status_menu"_h, "rpg_info_window"_h, "battle_menu"_h};
}  // namespace menu_access_detail

void EnterSceneHudMode(int32_t mode, uint32_t) {
    if (mode == 1) {
        for (uint32_t hud : menu_access_detail::kHudMenus) {
            if (varo::CMenuObject* menu = varo::GetMenuObject(hud)) menu->SetDrawPriority(3);
        }
    } else if (mode == 2 || mode == 3) {
        // Mode 3 takes the heads-up away at once.
        SuspendMenuCategory(1, mode == 3);
    }
}

void LeaveSceneHudMode(int32_t mode, uint32_t) {
    if (mode == 1) {
        for (uint32_t hud : menu_access_detail::kHudMenus) {
            if (varo::CMenuObject* menu = varo::GetMenuObject(hud)) menu->ResetDrawPriority();
        }
    } else if (mode == 2 || mode == 3) {
        ResumeMenuCategory(1, false);
    }
    if (mode == 2) {
        varo::CCamera* camera = varo::GetCamera(0);
        if (varo::CComponent* kingdom = varo::FindCameraComponent("CCameraCtrlKingdom"_h); kingdom != nullptr && camera != nullptr)
            camera->RemoveProperty(kingdom);
        if (varo::CComponent* chase = varo::FindCameraComponent("CCameraCtrlChase"_h)) chase->SetEnable(true);
    }
}

bool SetKingdomCamera() {
    if (varo::GetCamera(0) == nullptr) return false;
    varo::CComponent* kingdom = varo::FindCameraComponent("CCameraCtrlKingdom"_h);
    if (kingdom == nullptr) kingdom = dynamic_cast<varo::CComponent*>(varo::AddMainCameraComponent("CCameraCtrlKingdom"_h));
    if (kingdom == nullptr) return false;
    kingdom->SetEnable(true);
    if (varo::CComponent* chase = varo::FindCameraComponent("CCameraCtrlChase"_h)) chase->SetEnable(false);
    return true;
}

bool CallMenuScriptInt(uint32_t menuId, const char* function, int32_t* out) {
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* screen = controller != nullptr ? controller->FindScreen(menuId) : nullptr;
    if (screen == nullptr || function == nullptr || out == nullptr) return false;
    int32_t answer = 0;
    if (!screen->CallLayerFunctionInt(function, nullptr, 0, &answer)) return false;
    *out = answer;
    return true;
}

uint32_t GetMenuOpenRequestCount() {
    const CMenuController* controller = GetMenuController();
    return controller != nullptr ? controller->GetOpenScreenCount() : 0;
}

const MENU_OPEN_REQUEST* GetMenuOpenRequests() {
    static const MENU_OPEN_REQUEST kNoScreens[1] = {};
    const CMenuController* controller = GetMenuController();
    return controller != nullptr ? controller->GetOpenScreens() : kNoScreens;
}

void ResetMenuOpenRequests() {
    if (CMenuController* controller = GetMenuController()) controller->RemoveAllMenus();
}

}  // namespace vesk
