// The named menu access operations, answered by the published menu controller's screen table
// (see menu_access.h).
#include "game/menu/menu_access.h"

#include "game/menu/hud/field_menus.h"

#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/menu/menu_object.h"
#include "engine/object/component.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/menu/menu_cursor.h"
#include "engine/menu/menu_list_view.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_layer_parts.h"
#include "game/save/access/play_counters.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/menu/menu_render.h"
#include "engine/menu/text/menu_text_component.h"
#include "game/menu/battle/battle_popups.h"
#include "game/menu/common_menu.h"
#include "game/menu/windows/draw_letter_box.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/game_screens.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/menu_end_window.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/menu/menu_sound_cmd_property.h"
#include "game/menu/menu_text_resolve.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
using varo::operator""_h;

bool OpenMenuScreen(uint32_t nameHash, uint8_t value) {
    CMenuController* controller = GetMenuController();
    return controller != nullptr && controller->OpenScreen(nameHash, value);
}

// A screen that already exists is not opened again; it just gets the new start group. Otherwise
// the group can be set only after OpenScreen, when there is an object to hold it.
bool OpenMenuScreenInGroup(uint32_t nameHash, uint32_t startGroup) {
    CMenuController* controller = GetMenuController();
    if (controller == nullptr || nameHash == 0) return false;
    if (varo::CMenuObject* existing = varo::GetMenuObject(nameHash)) {
        existing->SetStartGroup(startGroup);
        return true;
    }
    // From here the answer tells whether the screen opened. It stays true even if no object is
    // found to take the start group.
    if (!controller->OpenScreen(nameHash, 1)) return false;
    if (varo::CMenuObject* screen = varo::GetMenuObject(nameHash)) screen->SetStartGroup(startGroup);
    return true;
}

bool OpenEndWindow(uint8_t noSave) {
    constexpr uint32_t kEndWindowHash = varo::ConstCrc32(kEndWindowName);
    // A window already shown keeps its own flag.
    if (IsMenuScreenOpen(kEndWindowHash)) return true;
    // The flag travels twice, as the screen's open value and through SetNoSave on the window
    // object. Any nonzero noSave becomes true in the second.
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

bool WatchBrokenMenuScreen(uint32_t nameHash, bool watched) {
    CMenuController* controller = GetMenuController();
    return controller != nullptr && controller->SetBrokenScreenWatched(nameHash, watched);
}

bool CloseMenuScreen(uint32_t nameHash) {
    CMenuController* controller = GetMenuController();
    return controller != nullptr && controller->CloseScreen(nameHash);
}

// The offset picks the instance among layers sharing the hash. False covers a missing menu as well
// as a refusal by the menu itself.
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

// Without the title window, input counts as enabled. With the window there, a failed script call
// counts as disabled, since the call must succeed and also answer nonzero.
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

void RequestCommonMenu(uint32_t menuId, uint32_t layerHash, int32_t drawPriority) {
    if (CCommonMenu* common = GetCommonMenu()) common->PushBackground(menuId, layerHash, drawPriority);
}

// Menu and layer are passed as 0, so this background is requested without naming a layer, unlike
// RequestCommonMenu.
void PushCommonBackground(int32_t drawPriority) {
    if (CCommonMenu* common = GetCommonMenu()) common->PushBackground(0, 0, drawPriority);
}

void PopCommonBackground() {
    if (CCommonMenu* common = GetCommonMenu()) common->PopBackground();
}

void SetCommonBackgroundVisible(bool show) {
    if (CCommonMenu* common = GetCommonMenu()) common->SetBackgroundVisible(show);
}

bool IsCommonMenuBackgroundOpen() {
    const CCommonMenu* common = GetCommonMenu();
    return common != nullptr && common->IsBackgroundOpen();
}

void SetCommonMenuDrawPriority(uint8_t priority) {
    if (CCommonMenu* common = GetCommonMenu()) common->SetDrawPriority(priority);
}

void ResetCommonMenuDrawPriority() {
    if (CCommonMenu* common = GetCommonMenu()) common->ResetDrawPriority();
}

// Only names still at 0 receive defaults, so a list that sets its own object, layer or bone keeps
// them. This happens before the common menu is looked up, so the view is completed even when there
// is no common menu.
void SetupNewIconLayer(varo::CMenuListView& view, uint32_t material) {
    if (view.m_newIconObjName[0] == 0) view.m_newIconObjName[0] = varo::ConstCrc32(kCommonMenuName);
    if (view.m_newIconName[0] == 0) view.m_newIconName[0] = "cmn_new_icon"_h;
    if (view.m_newIconBoneName[0] == 0) view.m_newIconBoneName[0] = "mc02"_h;
    CCommonMenu* common = GetCommonMenu();
    if (common == nullptr) return;
    int32_t priority = 0;
    int16_t hAlign = 0;
    int16_t vAlign = 0;
    varo::CMenuObject* owner = view.GetOwnerScreen();
    varo::CMenuLayerObject* item = owner != nullptr ? owner->FindLayerObject(view.m_listItemName, 0) : nullptr;
    // The first row's render component serves as the pattern for the mark. If the screen, row,
    // model or component is missing, priority and alignments stay at 0 and the request is still
    // made.
    const auto* render = item != nullptr && item->m_model != nullptr
                             ? dynamic_cast<const varo::CMenuRenderComponent*>(item->m_model->FindProperty("CMenuRenderComponent"_h))
                             : nullptr;
    if (render != nullptr) {
        // One above the row, so the mark is drawn with a higher priority than the item it belongs
        // to: a row at 4 gives 5.
        priority = static_cast<int32_t>(render->m_drawPriority) + 1;
        hAlign = static_cast<int16_t>(render->m_screenHAlign);
        vAlign = static_cast<int16_t>(render->m_screenVAlign);
    }
    common->SetNewMarkRequest(view.GetOwnerMenu(), view.GetListLayer(), material, priority, hAlign, vAlign);
}

// Switches the layer's control, cursor drawing and list input together, so that a list without
// focus shows no cursor and takes no input. Nothing changes unless the menu and the layer's first
// instance both exist.
void SetListLayerActive(bool active, uint32_t menuId, uint32_t layerHash, uint8_t rowCount) {
    varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    varo::CMenuLayerObject* layer = menu != nullptr ? menu->FindLayerObject(layerHash, 0) : nullptr;
    if (layer == nullptr) return;
    menu->SetCtrlLayerEnable(layerHash, active);
    if (auto* cursor = varo::FindComponent<varo::CMenuCursorCtrl>(layer->GetModelObject())) cursor->m_isDrawEnable = active;
    if (varo::CMenuListView* view = layer->m_listView) {
        view->SetInputEnable(active);
        // The selection is refreshed only on activation, after input has been enabled again.
        if (active) view->RefreshSelect(false);
    }
    // The focus range is likewise set only on activation; a list being switched off keeps its last
    // range.
    if (active) layer->SetFocusRange(layer->m_focusGroup, rowCount);
}

// Moves a list window to the front together with its title, rows, scroll bar and common
// background, or puts it back. Calls with active true and false are meant as a pair, since the
// second undoes the priorities, title layer and pointer flags set by the first. A layer hash of 0
// means the window has no such part.
void SetListLayerFocusWithCommonMenu(bool active, uint32_t menuId, uint32_t listLayer, const uint32_t* rowLayers,
                                     uint32_t rowCount, uint32_t titleLayer, uint32_t scrollLayer, uint32_t focusCount) {
    constexpr uint32_t kMaxFocusRows = 5;
    constexpr uint8_t kFrontPriority = 3;
    varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    if (menu == nullptr) return;
    SetListLayerActive(active, menuId, listLayer, static_cast<uint8_t>(focusCount));
    const uint8_t priority = active ? kFrontPriority : 0;
    // Writes the priority into a layer's first instance and passes over hash 0 or a missing layer,
    // so the calls below need no tests of their own.
    auto place = [&](uint32_t layerHash) {
        if (varo::CMenuLayerObject* layer = layerHash != 0 ? menu->FindLayerObject(layerHash, 0) : nullptr)
            layer->m_drawPriority = priority;
    };
    varo::CMenuLayerObject* list = listLayer != 0 ? menu->FindLayerObject(listLayer, 0) : nullptr;
    if (active) {
        // The title must be open before its object is adjusted. Clearing m_closing takes back a
        // close that may still be running from an earlier deactivation.
        if (titleLayer != 0 && menu->SetLayerOpen(titleLayer, 0, true)) {
            if (varo::CMenuLayerObject* title = menu->FindLayerObject(titleLayer, 0)) {
                title->m_closing = 0;
                title->m_immediate = 1;  // shown without its opening motion
            }
        }
        SetCommonMenuDrawPriority(kFrontPriority);
        // The background sits just below the list; it goes once the title layer does.
        const int32_t listPriority = list != nullptr ? static_cast<int32_t>(list->GetDrawPriority()) : 0;
        // A list at priority 3 puts the background at 2. A missing list counts as 0, which gives
        // -1.
        RequestCommonMenu(menuId, titleLayer, listPriority - 1);
    } else {
        if (titleLayer != 0) menu->SetLayerOpen(titleLayer, 0, false);
        ResetCommonMenuDrawPriority();
    }
    place(listLayer);
    // At most five rows are handled, however large rowCount is, and a null rowLayers skips the
    // loop altogether.
    for (uint32_t i = 0; rowLayers != nullptr && i < rowCount && i < kMaxFocusRows; ++i) {
        place(rowLayers[i]);
        // While active, only rows inside the focus count take the pointer: with a count of 2, rows
        // 0 and 1 do and rows 2 to 4 do not. Deactivation enables them all again, so the next use
        // starts from a full set.
        if (varo::CMenuLayerObject* row = rowLayers[i] != 0 ? menu->FindLayerObject(rowLayers[i], 0) : nullptr)
            row->m_pointerEnabled = !active || i < focusCount ? 1 : 0;
    }
    place(scrollLayer);
    place(titleLayer);
}

// Asks for a message window with a background, and sets replace in the request. Only the text id
// is filled in; the other fields keep their defaults.
bool OpenGeneralMessage(uint32_t textId) {
    GENERAL_WINDOW_MSG message;
    message.head.textId = textId;
    GENERAL_WINDOW_REQUEST request;
    request.message = &message;
    request.withBackground = true;
    request.replace = true;
    return OpenGeneralWindow(request);
}

// There are two general window objects, fetched with true and false, and either one being open is
// enough.
bool IsGeneralWindowOpen() {
    const CMenuGeneralWindow* ctrl = GetGeneralWindowMenu(true);
    const CMenuGeneralWindow* timed = GetGeneralWindowMenu(false);
    return (ctrl != nullptr && ctrl->IsWindowOpen()) || (timed != nullptr && timed->IsWindowOpen());
}

// Reads only the window fetched with true, so a window shown through the other object never
// affects the result. 0 also stands for no window at all.
uint8_t GetGeneralWindowResult() {
    const CMenuGeneralWindow* ctrl = GetGeneralWindowMenu(true);
    return ctrl != nullptr ? ctrl->GetResultByte() : 0;
}

// Being found is not enough: the layer must have its visible flag set, no hide bit left, and pass
// both its shown and drawn tests.
bool IsEventSkipShown() {
    const varo::CMenuLayerObject* skip = FindMenuLayerObject("event_menu"_h, "skip_cmd"_h, 0);
    return skip != nullptr && skip->m_visible != 0 && skip->m_hideBits == 0 && skip->IsShown() && skip->IsDrawn();
}

// The screen is found by name and then checked by type, so the value is dropped when the option
// screen is not there.
void SetOptionMenuValue(uint32_t value) {
    CMenuController* controller = GetMenuController();
    auto* option = controller != nullptr ? dynamic_cast<CMenuOption*>(controller->FindScreen(CMenuOption::kName)) : nullptr;
    if (option != nullptr) option->SetOptionValue(value);
}

void ClearMainMenuFlagA() {
    if (CMainMenu* menu = FindMainMenu()) menu->m_stateFlagA = 0;
}

void ClearMainMenuFlagB() {
    if (CMainMenu* menu = FindMainMenu()) menu->m_stateFlagB = 0;
}

// Text id 0 is answered with null before any screen is searched.
const char* FindMenuText(uint32_t menuId, uint32_t textId) {
    CMenuController* controller = GetMenuController();
    const CLuaMenuObject* screen = controller != nullptr && textId != 0 ? controller->FindScreen(menuId) : nullptr;
    return screen != nullptr ? screen->FindMenuText(textId, 0) : nullptr;
}

void SetAllMenusVisible(bool visible) {
    if (CMenuController* controller = GetMenuController()) controller->SetAllMenusVisible(visible);
}

void RefreshAllCtrlTexts() {
    if (CMenuController* controller = GetMenuController()) controller->RefreshAllCtrlTexts();
}

// Id 0 means no sound, which lets PlayMenuEventSound pass on its lookup result untested.
void PlayUiSound(uint32_t soundId) {
    CGameSoundManager* sound = GetGameSoundManager();
    if (sound != nullptr && soundId != 0) PlayGameSoundCue(sound, nullptr, soundId, nullptr);
}

void PlayMenuEventSound(varo::CMenuObject*, varo::CMenuLayerObject* layer, uint32_t eventHash, uint32_t a, int32_t b) {
    // The sound commands belong to the layer's model, so an event without a layer or model is
    // silent. The menu argument is not used.
    varo::CObject* model = layer != nullptr ? layer->m_model : nullptr;
    // An object on its way out (inactive) plays nothing.
    if (model == nullptr || model->HasFlag(varo::kObjectPendingDelete)) return;
    auto* commands = dynamic_cast<CMenuSoundCmdProperty*>(model->FindProperty("CMenuSoundCmdProperty"_h));
    // A model without the sound property gets one created through the class registry. The second
    // null test covers a creation that yields nothing or an object of another type.
    if (commands == nullptr)
        commands = dynamic_cast<CMenuSoundCmdProperty*>(varo::CreateRegisteredObject(model, 0, "CMenuSoundCmdProperty"_h));
    if (commands == nullptr) return;
    PlayUiSound(commands->GetCommandSound(eventHash, static_cast<int32_t>(a), b));
}

void SetLetterBox(bool on) {
    if (CDrawLetterBox* box = GetDrawLetterBox()) box->m_requested = on;
}

// Despite the general name, the result is the width alone, measured without a box or outline. A
// part without a font gives 0, and a null message is measured as an empty string.
uint16_t CalcLayerTextSize(const varo::CMenuLayerObject& layer, uint32_t partHash) {
    const varo::CMenuText* text = partHash != 0 ? varo::FindMenuLayerTextPart(layer, partHash) : nullptr;
    if (text == nullptr || text->GetFont() == nullptr) return 0;
    uint16_t width = 0, height = 0;
    const char* message = text->GetMessage();
    text->CalcStringSize(&width, &height, message != nullptr ? message : "", false, 0.0f, 0.0f, false);
    return width;
}

bool SetCoinText(uint32_t menuId, uint32_t layerHash) {
    varo::CMenuLayerObject* layer = FindMenuLayerObject(menuId, layerHash, 0);
    return layer != nullptr && SetCoinLayerText(*layer);
}

bool SetCoinLayerText(const varo::CMenuLayerObject& layer) {
    // Sixteen bytes are enough for any 32-bit number: the longest, -2147483648, needs eleven
    // characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", GetMoney());
    // Copied: the layout text would otherwise point at this stack buffer.
    return CopyMenuLayerText(layer, "_text_num_coin"_h, text);
}

bool SetLayerTitleText(uint32_t menuId, uint32_t layerHash, const char* text) {
    constexpr uint32_t kTitleText = "text_title"_h;
    // A null text skips the layer search and ends in the same false as a missing layer, so an
    // existing title is not wiped by a null.
    varo::CMenuLayerObject* layer = text != nullptr ? FindMenuLayerObject(menuId, layerHash, 0) : nullptr;
    if (layer == nullptr) return false;
    // A layout whose parts are named through its naming table keeps the title's part there.
    varo::CObject* model = layer->GetModelObject();
    const auto* naming = model != nullptr ? dynamic_cast<const varo::CMenuNamingSetting*>(
                                                model->FindProperty("CMenuNamingSetting"_h, false))
                                          : nullptr;
    // An answer of 0 from the naming table falls back to the plain "text_title" part, as does a
    // layout without the table.
    const uint32_t named = naming != nullptr ? naming->GetName(kTitleText, 0) : 0;
    return CopyMenuLayerText(*layer, named != 0 ? named : kTitleText, text);
}

namespace menu_access_detail {
// The part's string measured, and its text box; false without the part.
bool MeasureLayerTextPart(const varo::CMenuLayerObject& layer, uint32_t partHash, bool useBox, bool useOutline,
                          uint16_t* width, uint16_t* height, float* boxWidth, float* boxHeight,
                          varo::CMenuText** partOut) {
    // Part hash 0 counts as no part. On this early return none of the outputs are written, so
    // callers start theirs at zero.
    varo::CMenuText* text = partHash != 0 ? varo::FindMenuLayerTextPart(layer, partHash) : nullptr;
    if (text == nullptr) return false;
    // The box is the text's node box in the layout (0 when the layout gives none).
    const varo::CMenuTextObject* entry = varo::GetMenuText(text->GetLayerTextHandle());
    *boxWidth = entry != nullptr ? entry->boxWidth : 0.0f;
    *boxHeight = entry != nullptr ? entry->boxHeight : 0.0f;
    // The box is reported in either case, but limits the measuring only when useBox is set;
    // otherwise zeros are passed in its place.
    const char* message = text->GetMessage();
    text->CalcStringSize(width, height, message != nullptr ? message : "", useBox, useBox ? *boxWidth : 0.0f,
                         useBox ? *boxHeight : 0.0f, useOutline);
    // The part itself is optional, as GetTextFillRatio needs only the sizes.
    if (partOut != nullptr) *partOut = text;
    return true;
}
}  // namespace menu_access_detail

// The ratio is not capped, so a value above 1 means overflow: a text 150 wide in a box of 100
// gives 1.5. A missing part and a box without size both give 0.
float GetTextFillRatio(const varo::CMenuLayerObject& layer, bool horizontal, uint32_t partHash) {
    uint16_t width = 0, height = 0;
    float boxWidth = 0.0f, boxHeight = 0.0f;
    if (!menu_access_detail::MeasureLayerTextPart(layer, partHash, false, false, &width, &height, &boxWidth, &boxHeight,
                                                  nullptr))
        return 0.0f;
    const float box = horizontal ? boxWidth : boxHeight;
    return box > 0.0f ? (horizontal ? width : height) / box : 0.0f;
}

// Turns the share of the box that a text leaves free into an animation rate. True means the text
// was measured, even if there was no rate controller to receive the value.
bool SetTextOverflowGauge(varo::CMenuLayerObject& layer, bool horizontal, uint32_t rateEntry, uint32_t partHash,
                          int32_t track, bool storeSize, bool useBox, bool useOutline) {
    uint16_t width = 0, height = 0;
    float boxWidth = 0.0f, boxHeight = 0.0f;
    varo::CMenuText* text = nullptr;
    if (!menu_access_detail::MeasureLayerTextPart(layer, partHash, useBox, useOutline, &width, &height, &boxWidth,
                                                  &boxHeight, &text))
        return false;
    const float measured = horizontal ? width : height;
    const float box = horizontal ? boxWidth : boxHeight;
    // No box: any text fills it.
    const float ratio = box > 0.0f ? measured / box : 1.0f;
    // Only a width can be stored, so storeSize has no effect for a vertical gauge.
    if (storeSize && horizontal) text->m_placedWidth = measured;
    varo::CObject* model = layer.GetModelObject();
    // The rate controller is not looked up while the layer is loading. The caller has to call
    // again afterwards for the rate to be set.
    auto* rates = model != nullptr && !layer.IsLoading()
                      ? dynamic_cast<varo::CMenuRateAnimeCtrl*>(model->FindProperty("CMenuRateAnimeCtrl"_h, false))
                      : nullptr;
    // The rate runs against the fill and stays at 0 or above for an overflowing text. 30 in a box
    // of 120 gives 1 - 0.25 = 0.75, while 150 in a box of 100 is capped at 1 and gives 0.
    if (rates != nullptr) rates->SetRateById(rateEntry, track, 1.0f - (ratio < 1.0f ? ratio : 1.0f));
    return true;
}

void SetMenuActive(uint32_t menuId, bool active) {
    if (varo::CMenuObject* menu = varo::GetMenuObject(menuId)) menu->SetActive(active);
}

void SetMenuVisible(uint32_t menuId, bool visible) {
    if (varo::CMenuObject* menu = varo::GetMenuObject(menuId)) menu->SetVisible(visible);
}

// The screen id is stored after opening, once the object can be found. If the menu was already
// open and OpenMenuScreen succeeds, its current screen is overwritten too.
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

void CloseMenuCategory(uint16_t category, bool instant) {
    if (CMenuController* controller = GetMenuController()) controller->CloseMenus(category, instant);
}

void CloseAllMenus() {
    if (CMenuController* controller = GetMenuController()) controller->CloseAllMenus();
}

// Menu id 0 is ignored here and does not reach the controller.
void DestroyMenuObject(uint32_t menuId) {
    CMenuController* controller = GetMenuController();
    if (controller != nullptr && menuId != 0) controller->DestroyMenu(menuId);
}

void DestroyAllMenus() {
    if (CMenuController* controller = GetMenuController()) controller->DestroyAllMenus();
}

// Go by the call, not the name: this reports that the menu is setting up its layers, and is not
// the counterpart to read back what SetMenuActive wrote.
bool IsMenuActive(uint32_t menuId) {
    const varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    return menu != nullptr && menu->IsSettingUpLayers();
}

// The menu has to be running. A layer counts while it is not closed, and also when it is closed
// but its first track already has a request waiting.
bool IsMenuLayerActive(uint32_t menuId, uint32_t layerHash) {
    const varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    if (menu == nullptr || !menu->IsRunning() || layerHash == 0) return false;
    const varo::CMenuLayerObject* layer = menu->FindLayerInstance(layerHash, 0);
    return layer != nullptr && (layer->m_tracks[0].request != 0 || !layer->IsClosed());
}

// Tests just the second track: idle, with no request waiting. It does not look at whether the
// layer is open, which IsMenuLayerShown does.
bool IsMenuLayerFullyActive(uint32_t menuId, uint32_t layerHash) {
    const varo::CMenuLayerObject* layer = FindMenuLayerObject(menuId, layerHash, 0);
    return layer != nullptr && layer->m_tracks[1].state == varo::MENU_LAYER_TRACK::kIdle && layer->m_tracks[1].request == 0;
}

void SetMenuLayerFocus(uint32_t menuId, uint32_t layerHash, int32_t position) {
    if (varo::CMenuLayerObject* layer = FindMenuLayerObject(menuId, layerHash, 0)) layer->SetFocusPos(position, true);
}

// The event goes out only if the layer's first instance exists, so the menu is never notified
// about a layer it does not have.
void SendMenuLayerUpdate(uint32_t menuId, uint32_t layerHash) {
    varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    if (menu == nullptr || menu->FindLayerInstance(layerHash, 0) == nullptr) return;
    menu->NotifyEvent(varo::kMevUpdateLayer, layerHash, layerHash, 0);
}

// Walks the controller's open screens and sets activity and visibility together. No earlier state
// is remembered: hide false switches on every listed menu that is not exempt, including one that
// was hidden on its own before.
void HideAllMenus(bool hide) {
    const CMenuController* controller = GetMenuController();
    if (controller == nullptr) return;
    const MENU_OPEN_REQUEST* screens = controller->GetOpenScreens();
    for (uint32_t i = 0; i < controller->GetOpenScreenCount(); ++i) {
        varo::CMenuObject* menu = varo::GetMenuObject(screens[i].nameHash);
        // An entry in the open list may have no menu object to go with it, so it is skipped.
        // Exempt menus keep their state in both directions.
        if (menu == nullptr || menu->m_hideExempt != 0) continue;
        menu->SetActive(!hide);
        menu->SetVisible(!hide);
    }
}

void SetMenusHidden(bool hidden) {
    HideAllMenus(hidden);
    BattlePopupTable& popups = GetBattlePopupTable();
    // Only this one bit is set or cleared; other reasons for hiding the popups, kept in the same
    // field, stay in force.
    popups.hiddenBits = hidden ? popups.hiddenBits | kPopupsHidden : popups.hiddenBits & ~kPopupsHidden;
}

// The value matters only when on is true; switching off returns the menu to its own priority.
void SetMenuDrawPriority(uint32_t menuId, bool on, uint8_t value) {
    varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    if (menu == nullptr) return;
    if (on) menu->SetDrawPriority(value);
    else menu->ResetDrawPriority();
}

// A layer that has begun to close no longer counts as shown, even while its open flag is still
// set.
bool IsMenuLayerShown(uint32_t menuId, uint32_t layerHash) {
    const varo::CMenuLayerObject* layer = FindMenuLayerObject(menuId, layerHash, 0);
    return layer != nullptr && layer->m_open != 0 && layer->m_closing == 0;
}

varo::CMenuLayerObject* FindMenuLayerObject(uint32_t menuId, uint32_t layerHash, uint32_t n) {
    varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    return menu != nullptr ? menu->FindLayerObject(layerHash, n) : nullptr;
}

// The menu must exist at the time of the call. True means the back command was queued, not that
// the menu has already acted on it.
bool PostMenuBack(uint32_t menuId) {
    CMenuController* controller = GetMenuController();
    if (controller == nullptr || varo::GetMenuObject(menuId) == nullptr) return false;
    return controller->QueueCommand(menuId, 0, "CMD_BACK"_h);
}

namespace menu_access_detail {
// Both overlay functions walk this one list, so each menu raised at the start is also reset at the
// end. A menu added here is covered by both.
constexpr uint32_t kHudMenus[3] = {"player_status_menu"_h, "rpg_info_window"_h, "battle_menu"_h};
}  // namespace menu_access_detail

// Mode 1 keeps the heads-up menus and raises them to priority 3, with the minimap flag off. Modes
// 2 and 3 suspend them instead, and other values do nothing. EndMenuOverlay must get the same
// mode, because nothing here records which one was begun.
void BeginMenuOverlay(int32_t mode) {
    if (mode == 1) {
        for (uint32_t hud : menu_access_detail::kHudMenus) SetMenuDrawPriority(hud, true, 3);
        SetRpgInfoMinimapFlag(0);
    } else if (mode == 2 || mode == 3) {
        // Mode 3 takes the heads-up away at once.
        if (mode == 3) SuspendFieldMenuCategory();
        else SuspendMenuCategory(1, false);
    }
}

void EndMenuOverlay(int32_t mode) {
    if (mode == 1) {
        for (uint32_t hud : menu_access_detail::kHudMenus) SetMenuDrawPriority(hud, false, 0);
        SetRpgInfoMinimapFlag(1);
    } else if (mode == 2 || mode == 3) {
        // Modes 2 and 3 suspend in different ways but share this one way back.
        ResumeFieldMenuCategory(false);
    }
    // Mode 2 also hands the camera back: the kingdom control is removed first, then the chase
    // control enabled, so the two do not run side by side.
    if (mode == 2) {
        varo::CCamera* camera = varo::GetCamera(0);
        // Removal needs both the component and camera 0. The chase control below is enabled
        // regardless of whether anything was removed.
        if (varo::CComponent* kingdom = varo::FindCameraComponent("CCameraCtrlKingdom"_h); kingdom != nullptr && camera != nullptr)
            camera->RemoveProperty(kingdom);
        if (varo::CComponent* chase = varo::FindCameraComponent("CCameraCtrlChase"_h)) chase->SetEnable(true);
    }
}

bool CallMenuScriptInt(uint32_t menuId, const char* function, int32_t* out) {
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* screen = controller != nullptr ? controller->FindScreen(menuId) : nullptr;
    if (screen == nullptr || function == nullptr || out == nullptr) return false;
    // The answer goes into a local first, so the caller's value is untouched when the script call
    // fails.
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
    // Without a controller the caller still gets a valid pointer to one empty entry, while
    // GetMenuOpenRequestCount gives 0. Loops should be bounded by that count, not by the pointer.
    static const MENU_OPEN_REQUEST kNoScreens[1] = {};
    const CMenuController* controller = GetMenuController();
    return controller != nullptr ? controller->GetOpenScreens() : kNoScreens;
}

void ResetMenuOpenRequests() {
    if (CMenuController* controller = GetMenuController()) controller->RemoveAllMenus();
}

// Null can mean no menu, no such layer or a layer without a list view; the caller cannot tell
// these apart.
varo::CMenuListView* FindMenuLayerListView(uint32_t menuId, uint32_t listLayer) {
    varo::CMenuObject* screen = varo::GetMenuObject(menuId);
    varo::CMenuLayerObject* list = screen != nullptr ? screen->FindLayerInstance(listLayer, 0) : nullptr;
    return list != nullptr ? list->m_listView : nullptr;
}

}  // namespace vesk
