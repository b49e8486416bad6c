// The main menu screen: its open and close sequences, item selection and shared selection (see
// main_menu.h).
#include "game/menu/main/main_menu.h"

#include "engine/effect/effect_manager.h"
#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/input/res_input_ctrl.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/runtime/frame_clock.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/key_assign_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/items/inventory_menu_list.h"
#include "game/system/script_command_sets.h"
#include "game/system/run_trace.h"
#include "game/system/seam.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/menu/hud/field_menus.h"
#include "game/menu/main/inventory_view.h"
#include "game/menu/main/main_menu_screen.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_ctrl_text.h"
#include "game/menu/windows/save_load_menu.h"
#include "game/object/property_values.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
namespace main_menu_screen_detail {

// OnInit hands this function to the screen as the callback that adds the main menu's script
// commands to a Lua state.
void RegisterMainMenuCommands(lua_State* L) {
    RegisterScriptCommands(L, ScriptCommandSet::kMainMenu);
}


using varo::operator""_h;

constexpr uint32_t kMainBgLayer = "main_bg"_h;
constexpr uint32_t kMainCmdLayer = "main_cmd"_h;
constexpr uint32_t kMainTextLayer = "main_text"_h;
constexpr uint32_t kHelpListHeadLayer = "help_listhead"_h;
constexpr uint32_t kHelpTopGroup = "help_top"_h;
constexpr uint32_t kBattleItemGroup = "inventory_itembtl"_h;
constexpr uint32_t kStrategyStatusItemLayer = "strategy_chara_statusitem"_h;
constexpr uint32_t kLeafBookItemLayer = "leaf_book_topic_item"_h;
constexpr uint32_t kLeafBookBaseLayer = "leaf_book_topic_base"_h;
constexpr uint32_t kLeafBookNewsLayer = "leaf_book_news_base"_h;
constexpr uint32_t kBattleEffectBgLayer = "btl_elz_bg"_h;
constexpr uint32_t kBattleEffectIconLayer = "btl_elz_icon"_h;
constexpr uint32_t kBattleEffectListLayer = "btl_elz_effect_list"_h;
constexpr uint32_t kMouseMoveAreaName = "area"_h;
constexpr int32_t kLeafBookWheelStep = 45;
constexpr uint32_t kArmyBattleCtrl = "ARMY_BATTLE_CTRL"_h;
constexpr uint32_t kArmyBattleKeyScheme = 2;
constexpr uint32_t kMainBackFunction = "main_back"_h;
constexpr uint32_t kItemSelectProperty = "INVENTORY_SELECT_SINGLE_ITEMID"_h;
// Set once the closing fade has run out; the next opening of the background layer resets it.
constexpr uint8_t kDrawPriorityBehind = 3;
constexpr float kBgEffectFadeTime = 0.1f;
constexpr uint32_t kEquipListLayer = "equip_list"_h;

// The pages' lists (and the map page's title) the road trace names when they open and close.
const char* MainMenuPageListName(uint32_t layerHash) {
    // The map title stands for a page without a list, so its closing is traced without an entry
    // count.
    static constexpr const char* kPageLists[] = {"equip_list", "inventory_item_list", "quest_list", "map_title"};
    for (const char* name : kPageLists) {
        if (varo::CalcNameHash(name) == layerHash) return name;
    }
    return nullptr;
}

// A page's list opening, or closing with the number of entries it listed last.
void TraceMainMenuPage(varo::CMenuObject& screen, uint32_t layerHash, uint32_t instance, bool opens) {
    // The name doubles as the filter: it stays null for other instances, for layers outside the
    // table and while tracing is off, and nothing is looked up then.
    const char* name = instance == 0 && IsRoadTraceOn() ? MainMenuPageListName(layerHash) : nullptr;
    if (name == nullptr) return;
    if (opens) {
        TraceRoad("menu main_menu page %s opens", name);
        return;
    }
    if (layerHash == "map_title"_h) {
        TraceRoad("menu main_menu page %s closes", name);
        return;
    }
    // OnCloseLayer traces before it detaches the inventory view, so the count is read while the
    // view is still bound to the list. A layer without a view counts as 0.
    const varo::CMenuLayerObject* list = screen.FindLayerInstance(layerHash, 0);
    varo::CMenuListView* view = list != nullptr ? list->m_listView : nullptr;
    TraceRoad("menu main_menu page %s closes, %d listed", name, view != nullptr ? view->GetItemCount() : 0);
}

// A page's list switched to another tab, with the number of entries it lists there.
void TraceMainMenuPageTab(uint32_t layerHash, varo::CMenuListView& view) {
    const char* name = IsRoadTraceOn() ? MainMenuPageListName(layerHash) : nullptr;
    if (name != nullptr) TraceRoad("menu main_menu page %s tab %d, %d listed", name, view.GetTabIndex(), view.GetItemCount());
}

// The render pipeline's environment for the menu characters (their reflection probe), set up
// while the background is open; the pipeline takes the request at its next frame.
constexpr uint32_t kMenuCharaEnvironmentSetUp = 1;
constexpr uint32_t kMenuCharaEnvironmentRelease = 2;
// The pipeline holds a single request value, so a second request made before it takes the first
// replaces it.
void RequestMenuCharaEnvironment(uint32_t request) {
    varo::GetRenderPipeline().m_reflectionProbeRequest = request;
}

void PlayMainMenuSound(uint32_t cue) {
    PlayGameSoundCue(GetGameSoundManager(), nullptr, cue, nullptr);
}

// Points into the game data container rather than to a copy; null while there is no container,
// which callers have to check.
const CGDDPartyStatus* MainMenuPartyStatus() {
    const GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->partyStatus : nullptr;
}

// The army battle controls the help page explains: the control made active (from its resource
// when it is not) with the player's saved keys, or its default keys.
void EnableArmyBattleControls() {
    varo::CInputCtrlList& controls = varo::GetInputCtrlList();
    // Looked up first so that a control already in the list is reused and not inserted a second
    // time. With neither a control nor its resource the function leaves without touching the key
    // assignment.
    varo::CInputCtrl* control = controls.Find(kArmyBattleCtrl);
    if (control == nullptr) {
        varo::CResInputCtrl* resource =
            varo::TResListRegistry<varo::CResInputCtrl>::GetGlobalList().FindByHash(kArmyBattleCtrl);
        if (resource != nullptr) control = controls.Insert(varo::CInputCtrlList::kTimerAllocatorId, kArmyBattleCtrl, resource);
    }
    if (control == nullptr) return;
    control->SetEnabled(true);
    ApplySavedKeyAssign(kArmyBattleKeyScheme);  // falls back to the default keys itself
}

void DisableArmyBattleControls() {
    varo::CInputCtrlList& controls = varo::GetInputCtrlList();
    if (varo::CInputCtrl* control = controls.Find(kArmyBattleCtrl)) control->SetEnabled(false);
    controls.Remove(kArmyBattleCtrl);
}

}  // namespace main_menu_screen_detail

using namespace main_menu_screen_detail;

CMainMenu::CMainMenu() {
    // A screen made anew starts outside any close, whatever an earlier one left behind.
    GetMainMenuScreen().closingStep = kCloseIdle;
}

// The property list stores a pointer to this object's request member, so it has to be withdrawn
// before the member goes away.
CMainMenu::~CMainMenu() {
    WithdrawItemSelectRequest();
    ReleaseNumberPrimitive(m_equipPanelDigits);
}

// Ends the screen's work without a regular close, so it has to undo whatever may still be active:
// the view's binding, the menu characters, the environment and the published request. The base
// class is terminated last.
void CMainMenu::Term() {
    if (m_inventoryView != nullptr && m_inventoryListLayer != 0) m_inventoryView->Detach();
    m_inventoryListLayer = 0;
    UnregisterAllMenuCharas(true);
    ReleaseMenuCharaEnvironment();
    WithdrawItemSelectRequest();
    // The closing step lives in the shared screen record, not in this object, so it is reset only
    // when this screen's own close was running.
    if (m_closing != 0) GetMainMenuScreen().closingStep = kCloseIdle;
    m_closing = 0;
    m_bgEffectHandle = 0;
    m_bgEffectFading = 0;
    ReleaseNumberPrimitive(m_equipPanelDigits);
    // Emptied after the release so that the destructor, which releases the same member again,
    // finds a blank record.
    m_equipPanelDigits = NUMBER_PRIMITIVE_INFO{};
    CLuaMenuObject::Term();
}

// Input is held before the base step, so commands under the save screen are already cut off when
// that step runs. The close is stepped last, so one started earlier in the same call takes its
// first step at once.
void CMainMenu::Step() {
    HoldInputUnderSaveScreen();
    CLuaMenuObject::Step();
    if (m_inventoryView != nullptr && m_inventoryListLayer != 0) m_inventoryView->Update(varo::GetFrameTime());
    // The list's questions and notices wait for the window screen, which the view opens itself.
    StepInventoryViewWindows();
    UpdateMenuCharas();
    if (IsRunning()) UpdateBgEffect();
    if (m_closing != 0) StepClose();
}

bool CMainMenu::OnInit() {
    if (!CLuaMenuObject::OnInit()) return false;
    AddGroupScriptCommands(&main_menu_screen_detail::RegisterMainMenuCommands);
    return true;
}

void CMainMenu::OnSetupMenu() {
    // Both the start group and the battle selection are settled before the base set-up runs. A
    // selection that is already active is kept, so opening on the battle item group does not
    // overwrite another requester's request.
    if (m_startGroup == 0) SetStartGroup(m_currentScreen);
    if (m_startGroup == kBattleItemGroup && m_itemSelectActive == 0) BeginBattleItemSelect();
    CLuaMenuObject::OnSetupMenu();
}

// The function name arrives in `a`. Only "main_back" is handled here; any other goes to the base
// class, with the tab compared before and after to trace a switch.
void CMainMenu::OnFunction(uint32_t layerHash, uint32_t a, uint32_t b) {
    if (a != kMainBackFunction) {
        // A page's script may switch its inventory list's tab (the item page's left and right).
        const int32_t tabBefore = m_inventoryView != nullptr ? m_inventoryView->GetTabIndex() : 0;
        CLuaMenuObject::OnFunction(layerHash, a, b);
        if (m_inventoryView != nullptr && m_inventoryListLayer != 0 && m_inventoryView->GetTabIndex() != tabBefore)
            TraceMainMenuPageTab(m_inventoryListLayer, *m_inventoryView);
        return;
    }
    if (m_mainBackEnabled == 0) return;
    // The layer's script is asked first: a nonzero answer from its OnBack means it dealt with the
    // step back itself. A failed call or a 0 closes the whole menu.
    const varo::ScriptValue args[1] = {Integer(static_cast<int32_t>(layerHash))};
    int32_t handled = 0;
    if (CallLayerFunctionInt("OnBack", args, 1, &handled) && handled != 0) return;
    StartClose();
}

void CMainMenu::OnBack(uint32_t layerHash) {
    // Going back from the command layer leaves the menu altogether; from any other layer it is
    // left to the base class.
    if (layerHash == kMainCmdLayer) {
        StartClose();
        return;
    }
    CLuaMenuObject::OnBack(layerHash);
}

// After the base class and the trace, a layer takes at most one of three paths: an inventory list,
// the help list head or the background. The order for a list is bind, choose the tab, send the two
// list events, then set up the data.
void CMainMenu::OnOpenLayer(uint32_t layerHash, uint32_t instance) {
    CLuaMenuObject::OnOpenLayer(layerHash, instance);
    TraceMainMenuPage(*this, layerHash, instance, true);
    if (instance == 0 && GetInventoryListKind(layerHash) != InventoryListKind::kOther) {
        // An inventory list opened: the view is set up on it (once per open; it collects anew).
        if (m_inventoryView == nullptr) m_inventoryView = std::make_unique<CMenuInventoryEquipView>();
        // One view serves every list, so it lets go of a different list that is still bound before
        // it takes the new one.
        if (m_inventoryListLayer != 0 && m_inventoryListLayer != layerHash) m_inventoryView->Detach();
        m_inventoryListLayer = layerHash;
        m_inventoryView->BindList(m_menuId, layerHash);
        if (layerHash == kEquipListLayer) {
            // The equipment page lists what fits the slot being equipped; the other lists find
            // the tab they were left on when the page closes.
            m_tabBeforeEquipList = m_inventoryView->GetTab();
            // Set after the old tab is saved and before SetupData makes the first build. Slot 0
            // gives tab 1 and slot 3 gives tab 4.
            m_inventoryView->SetTab(static_cast<int32_t>(GetEquipSlotInventoryTab(m_selectedEquipSlot)));
        }
        // The view closed on its last list is suspended: this open starts it again.
        m_inventoryView->OnEvent(varo::CMenuListView::kEventOpenStart, m_menuId, layerHash, instance);
        m_inventoryView->OnEvent(varo::CMenuListView::kEventSetupDone, m_menuId, layerHash, instance);
        m_inventoryView->SetupData();
        return;
    }
    if (layerHash == kHelpListHeadLayer) {
        // Opened from the kingdom's help shortcut, the page starts where that help points.
        if (m_startGroup == kHelpTopGroup && HasLayerScript() && GetLayerScript().HasFunction("InitFromKingdomHelp"))
            GetLayerScript().Call("InitFromKingdomHelp", nullptr, 0, nullptr, 0);
        EnableArmyBattleControls();
        return;
    }
    if (layerHash != kMainBgLayer) return;
    // Undoes the priority that the previous close set to put the menu behind.
    ResetDrawPriority();
    CollectCostumeItems();
    RequestMenuCharaEnvironment(kMenuCharaEnvironmentSetUp);
    // Remembers that the request came from this screen; ReleaseMenuCharaEnvironment does nothing
    // without it.
    m_menuCharaEnvironment = 1;
    m_updatePartyOnClose = 1;
    m_saveDataLoaded = 0;
    m_partyModelsChanged = 0;
    if (m_playOpenSound != 0) PlayMainMenuSound("sy0001"_h);
    // A silenced open lasts for this open only.
    m_playOpenSound = 1;
}

// The view is dealt with in a fixed order: the close event while it is still bound, then Detach,
// then the tab put back. Clearing the layer hash afterwards stops Step and Term from using the
// view until another list opens.
void CMainMenu::OnCloseLayer(uint32_t layerHash, uint32_t instance) {
    CLuaMenuObject::OnCloseLayer(layerHash, instance);
    TraceMainMenuPage(*this, layerHash, instance, false);
    if (m_inventoryView != nullptr && layerHash == m_inventoryListLayer && instance == 0) {
        // The close start hands a finished selection to its requester.
        m_inventoryView->OnEvent(varo::CMenuListView::kEventCloseStart, m_menuId, layerHash, instance);
        m_inventoryView->Detach();
        if (layerHash == kEquipListLayer) m_inventoryView->SetTab(static_cast<int32_t>(m_tabBeforeEquipList));
        m_inventoryListLayer = 0;
    }
    // (The battle item list's close would resume a paused battle; the battle keeps no pause
    // request yet.)
    if (layerHash == kMainBgLayer) {
        // The characters are unregistered in two stages, with false when the background starts to
        // close and with true when it has finished closing.
        UnregisterAllMenuCharas(false);
        if (m_updatePartyOnClose != 0) RefreshFieldParty();
    }
    if (layerHash == kHelpListHeadLayer) DisableArmyBattleControls();
}

// The menu characters' environment is kept until the background has closed fully, since they may
// be on show while it closes.
void CMainMenu::OnCloseEndLayer(uint32_t layerHash, uint32_t instance) {
    CLuaMenuObject::OnCloseEndLayer(layerHash, instance);
    if (layerHash == kMainBgLayer) {
        UnregisterAllMenuCharas(true);
        ReleaseMenuCharaEnvironment();
        m_bgEffectHandle = 0;
        m_bgEffectFading = 0;
    }
    if (layerHash == kMainTextLayer) ClearMainTextButtonGuide(instance);
}

void CMainMenu::ClearMainTextButtonGuide(uint32_t instance) {
    // The next page sets its own guide; a closed page's keys must not show in between.
    varo::CMenuLayerObject* layer = FindLayerInstance(kMainTextLayer, instance);
    CMenuCtrlTextComponent* text = layer != nullptr ? FindMenuCtrlText(layer->GetModelObject()) : nullptr;
    if (text == nullptr) return;
    static constexpr uint32_t kGuideParts[] = {"_text_guid_bt00"_h, "_text_guid_bt01"_h, "_text_guid_bt02"_h,
                                               "_text_guid_bt03"_h, "_text_guid_bt04"_h};
    for (const uint32_t part : kGuideParts) {
        // Each part is cleared twice, once for either value of the fifth argument, so neither
        // setting keeps an old key.
        text->SetTextId(part, 0, 0, 1, true, false);
        text->SetTextId(part, 0, 0, 1, false, false);
    }
}

// m_saveScreenOver records that this function took the input away, so it gives back only what it
// took. It takes effect once when the save screen appears and once when it is gone.
void CMainMenu::HoldInputUnderSaveScreen() {
    // The save screen reads its own keys: the commands under it must not close or move this menu.
    if (IsSaveLoadScreenWorking()) {
        if (m_saveScreenOver == 0 && m_closing == 0) {
            m_saveScreenOver = 1;
            m_inputEnable = 0;
        }
        return;
    }
    if (m_saveScreenOver == 0) return;
    m_saveScreenOver = 0;
    // A close that began in the meantime keeps the input off; its last step turns it on again.
    if (m_closing == 0) m_inputEnable = 1;
}

// Two layers are filtered before the base class sees the move: the strategy status item asks its
// script, and the battle effect icon needs a pointer that really moved. The battle effect
// background then also reports the area under the pointer to the script.
void CMainMenu::OnMouseMove(uint32_t layerHash, uint32_t instance) {
    if (layerHash == kStrategyStatusItemLayer) {
        int32_t enabled = 0;
        // A failed call counts as a refusal, just like an answer below 1.
        if (!CallLayerFunctionInt("CallBack_IsMouseMoveEnable", nullptr, 0, &enabled) || enabled < 1) return;
    }
    if (layerHash == kBattleEffectIconLayer) {
        const varo::CMenuLayerObject* icon = FindLayerInstance(layerHash, instance);
        if (icon == nullptr || icon->m_pointerMoved <= 0.0f) return;
    }
    CLuaMenuObject::OnMouseMove(layerHash, instance);
    if (layerHash != kBattleEffectBgLayer) return;
    // The script may have closed the page: the layer is looked up after it ran.
    const varo::CMenuLayerObject* bg = FindLayerInstance(layerHash, instance);
    if (bg == nullptr || bg->m_pointerMoved <= 0.0f || !bg->HasCollisionAreas()) return;
    const varo::MENU_HIT_RESULT& hit = bg->m_hits[0];
    // The hit's area is used as an index, so it is checked against the layer's area count first; a
    // negative value means no area was hit.
    if (hit.area < 0 || static_cast<uint32_t>(hit.area) >= bg->m_areaCount) return;
    if (bg->m_areas[hit.area].nameHash != kMouseMoveAreaName) return;
    const varo::ScriptValue args[3] = {Integer(static_cast<int32_t>(layerHash)), Integer(static_cast<int32_t>(instance)),
                                       Integer(static_cast<int32_t>(hit.value1))};
    CallLayerFunction("OnMouseMoveArea", args, 3);
}

// Leaf book items bypass the base class. Releasing the button decides the entry under the list's
// cursor, but only when it happens where the press began.
void CMainMenu::OnMouseLUp(uint32_t layerHash, uint32_t instance) {
    if (layerHash != kLeafBookItemLayer) {
        CLuaMenuObject::OnMouseLUp(layerHash, instance);
        return;
    }
    varo::CMenuLayerObject* item = FindLayerInstance(layerHash, instance);
    if (item == nullptr) return;
    varo::CMenuLayerObject* base = FindLayerInstance(kLeafBookBaseLayer, 0);
    varo::CMenuListView* view = base != nullptr ? base->m_listView : nullptr;
    if (view != nullptr) {
        const varo::MENU_HIT_RESULT& hit = item->m_hits[0];
        const int32_t cursor = view->GetCursorIndex();
        // The release has to hit the focus position that was pressed, so pressing one entry and
        // letting go over another decides nothing.
        const bool onPressed = hit.focusPos >= 0 && hit.focusPos == item->GetPressedFocusPos();
        if (onPressed && item->m_pointerEnabled != 0 && cursor >= 0 && cursor < view->GetItemCount()) view->Decide();
        view->RefreshSelect(false);
    }
    // The decide may have changed the page: the item layer is looked up again.
    if (varo::CMenuLayerObject* again = FindLayerInstance(layerHash, instance)) {
        // Forgets the press and moves its start to the pointer, so that the finished click leaves
        // no press or distance behind.
        again->m_pressedArea = -1;
        again->m_pressPos[0] = again->m_pointer[0];
        again->m_pressPos[1] = again->m_pointer[1];
    }
}

void CMainMenu::OnMouseWheelUp(uint32_t layerHash, uint32_t instance) {
    CLuaMenuObject::OnMouseWheelUp(layerHash, instance);
    ScrollWheelTarget(layerHash, true);
}

void CMainMenu::OnMouseWheelDown(uint32_t layerHash, uint32_t instance) {
    CLuaMenuObject::OnMouseWheelDown(layerHash, instance);
    ScrollWheelTarget(layerHash, false);
}

void CMainMenu::ScrollWheelTarget(uint32_t layerHash, bool up) {
    // The leaf book view takes its news scroll as the list events "scroll_y_up" (+value) and
    // "scroll_y_down" (-value), so one step of 45 goes the same way the battle effect list's does.
    static constexpr uint32_t kBattleEffectWheelLayers[] = {kBattleEffectBgLayer, kBattleEffectIconLayer,
                                                            "btl_elz_control"_h, "btl_elz_control_status"_h};
    // A target of 0 means the layer does not scroll. The news layer sends 45 to the leaf book
    // base, while the battle effect layers send 0 to their list, which leaves the event name alone
    // to tell the direction.
    uint32_t target = 0;
    int32_t step = 0;
    if (layerHash == kLeafBookNewsLayer) {
        target = kLeafBookBaseLayer;
        step = kLeafBookWheelStep;
    }
    for (const uint32_t layer : kBattleEffectWheelLayers) {
        if (layer == layerHash) target = kBattleEffectListLayer;
    }
    varo::CMenuLayerObject* list = target != 0 ? FindLayerInstance(target, 0) : nullptr;
    if (list != nullptr && list->m_listView != nullptr)
        list->m_listView->OnListEvent(up ? "scroll_y_up"_h : "scroll_y_down"_h, step);
}

void CMainMenu::ReleaseMenuCharaEnvironment() {
    // Only an environment this screen asked for is given back.
    if (m_menuCharaEnvironment == 0) return;
    RequestMenuCharaEnvironment(kMenuCharaEnvironmentRelease);
    m_menuCharaEnvironment = 0;
}

// Brings the field party into line with what was changed in the menu. The party is set up before
// its members are selected and marked, and the equipment models follow. Without a world nothing
// happens; without the field link the selecting, marking and HUD refresh still run.
void CMainMenu::RefreshFieldParty() {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    const IMainMenuField* field = Seam<IMainMenuField>::Get();
    const bool rebuilt = field != nullptr && field->SetupFieldParty(*world);
    SelectFieldPartyMembers(*world);
    MarkPartyMembersDirty(*world);
    if (field != nullptr) field->RefreshPartyEquipModels(*world);
    m_partyModelsChanged = rebuilt ? 1 : 0;
    RefreshBattleStatusHud();
}

// Only starts the sequence; StepClose carries it out over the following frames. A second call
// during a close is ignored, so the sound and the party refresh are not repeated. Input stays off
// until the close ends.
void CMainMenu::StartClose() {
    if (m_closing != 0) return;
    PlayMainMenuSound("sy0006"_h);
    if (m_updatePartyOnClose != 0) RefreshFieldParty();
    GetMainMenuScreen().closingStep = kCloseWaitParty;
    m_closing = 1;
    m_inputEnable = 0;
}

// Runs one step of the close per call, as each case returns. The order is: wait for the party to
// load, start the fade, wait for it, wait for the scene, finish. The step is kept in the shared
// record, so code outside this object can move it on.
void CMainMenu::StepClose() {
    MAIN_MENU_SCREEN& record = GetMainMenuScreen();
    switch (record.closingStep) {
        case kCloseWaitParty: {
            const IMainMenuField* field = Seam<IMainMenuField>::Get();
            if (CScnGameWorld* world = GetScnGameWorld()) {
                // Members or weapons still loading keep the step where it is, and it is tried
                // again on the next frame. Without a world there is no party to wait for.
                if (IsPartyLoading(*world) || (field != nullptr && field->IsPartyWeaponLoading(*world))) return;
            }
            if (field != nullptr && field->IsAnyFunyaUnitBusy()) return;
            record.closingStep = kCloseFadeOut;
            return;
        }
        case kCloseFadeOut:
            UnregisterAllMenuCharas(false);
            // The effect is faded only if it still exists and is not fading already. Otherwise no
            // fade time is set and the next step has nothing to wait for.
            if (m_bgEffectHandle != 0 && m_bgEffectFading == 0 && varo::GetEffectComponent(m_bgEffectHandle) != nullptr) {
                varo::SetEffectFadeOut(m_bgEffectHandle, kBgEffectFadeTime);
                m_bgEffectFading = 1;
                m_bgEffectFadeLeft = kBgEffectFadeTime;
            }
            record.closingStep = kCloseWaitFade;
            return;
        case kCloseWaitFade:
            // With frames of 0.04 seconds the 0.1 goes to 0.06, then 0.02, then below 0, so the
            // third call goes on to the next step.
            if (m_bgEffectFadeLeft > 0.0f) {
                m_bgEffectFadeLeft -= varo::GetFrameTime();
                if (m_bgEffectFadeLeft > 0.0f) return;
            }
            UnregisterAllMenuCharas(true);
            SetDrawPriority(kDrawPriorityBehind);
            if (const IMainMenuField* field = Seam<IMainMenuField>::Get()) field->EndMenuCamera();
            record.closingStep = kCloseWaitScene;
            return;
        // Nothing here ends the wait; FinishClose does, by moving the step on.
        case kCloseWaitScene:
            return;
        case kCloseFinish:
            // Cleared before OnCloseMenu so that a background layer closing as a result does not
            // refresh the party a second time; StartClose has already done so.
            m_updatePartyOnClose = 0;
            m_inputEnable = 1;
            OnCloseMenu();
            m_closing = 0;
            m_partyModelsChanged = 0;
            record.closingStep = kCloseIdle;
            return;
        default:
            // The step was reset under a running close (another screen closed ours): it ends.
            m_closing = 0;
            m_inputEnable = 1;
            return;
    }
}

// Does none of the closing itself: it sets the step, and the next StepClose of a running close
// acts on it.
void CMainMenu::FinishClose() {
    GetMainMenuScreen().closingStep = kCloseFinish;
}

uint8_t CMainMenu::GetCloseState() const {
    return GetMainMenuScreen().closingStep;
}

// Stores the request in this object and publishes a pointer to it as a property, which is how the
// inventory view can find it. The callback and the active flag are set only after publishing has
// worked, so a false result starts no selection. A request with no item, kind or request id
// publishes nothing but still sets the callback.
bool CMainMenu::BeginItemSelect(const ITEM_SELECT_REQUEST& request, ItemSelectCallback callback, void* user) {
    if (request.itemId != 0 || request.selectKind != 0 || request.requestId != 0) {
        m_itemSelectRequest = request;
        PropertyValueList* list = PropertyValues::GetList();
        if (list == nullptr) return false;
        const varo::ParamValue value = varo::ParamValue::Pointer(&m_itemSelectRequest);
        // An existing value is replaced in place; a new element is added only when there is none,
        // so repeated selections do not pile up.
        if (!ReplacePropertyValue(*list, kItemSelectProperty, value)) {
            // A full list refuses: another owner's values are never dropped for this one.
            PROPERTY_VALUE element;
            element.m_nameHash = kItemSelectProperty;
            element.m_group = static_cast<int32_t>(kMainMenuName);
            element.m_value = value;
            if (AddPropertyValue(*list, element) == nullptr) return false;
        }
    }
    // Both kinds silence the menu's own opening sound for the next open, and kind 1 plays its own
    // cue straight away instead.
    if (request.selectKind == 1) {
        m_playOpenSound = 0;
        PlayMainMenuSound("sy0029"_h);
    } else if (request.selectKind == 20) {
        m_playOpenSound = 0;
    }
    m_itemSelectResultId = 0;
    m_itemSelectResultHandle = 0;
    m_itemSelectCallback = callback;
    m_itemSelectUser = user;
    m_itemSelectActive = 1;
    return true;
}

// The callback is taken out of the members before it runs, so it can start another selection
// without having the new callback wiped afterwards. It receives pointers to the two result
// members, which BeginItemSelect sets to 0, so it has to read them before starting one.
void CMainMenu::SetItemSelectResult(uint32_t itemHandle, uint32_t itemId) {
    m_itemSelectActive = 0;
    m_itemSelectResultId = itemId;
    m_itemSelectResultHandle = itemHandle;
    ItemSelectCallback callback = m_itemSelectCallback;
    void* user = m_itemSelectUser;
    m_itemSelectCallback = nullptr;
    m_itemSelectUser = nullptr;
    if (callback != nullptr) callback(&m_itemSelectResultHandle, &m_itemSelectResultId, user);
}

void CMainMenu::WithdrawItemSelectRequest() {
    PropertyValueList* list = PropertyValues::GetList();
    if (list == nullptr) return;
    const PROPERTY_VALUE* element = FindPropertyValue(*list, kItemSelectProperty);
    // The type is checked before the pointer is read, and the pointer has to be this object's
    // request, so a value published by another owner stays.
    if (element != nullptr && element->m_value.m_type == varo::kParamPointer &&
        element->m_value.GetPointer() == &m_itemSelectRequest)
        RemovePropertyValue(*list, kItemSelectProperty);
}

uint32_t CMainMenu::GetSelectedMemberHandle() const {
    const CGDDPartyStatus* party = MainMenuPartyStatus();
    // Valid member indices are 0 to 6; a larger one gives 0, the value for no member.
    if (party == nullptr || m_selectedMember >= 7) return 0;
    return party->m_Collection.handles[m_selectedMember].value;
}

// Translates the save-side handle into the battle one by searching the party's work entries. It
// gives 0 when no member is selected or no entry carries the handle.
uint32_t CMainMenu::GetSelectedMemberBattleHandle() const {
    const uint32_t handle = GetSelectedMemberHandle();
    const CGDDPartyStatus* party = MainMenuPartyStatus();
    if (handle == 0 || party == nullptr) return 0;
    for (const PartyMemberWork& member : party->work.members) {
        if (member.handle.value == handle) return member.battleCharaHandle;
    }
    return 0;
}

// Null without a controller, without the screen, or when the screen found is of another class, so
// callers test a single result.
CMainMenu* FindMainMenu() {
    CMenuController* controller = GetMenuController();
    return controller != nullptr ? dynamic_cast<CMainMenu*>(controller->FindScreen(kMainMenuName)) : nullptr;
}

// Only prepares the selection on a main menu object that already exists; it does not open the
// screen. OpenItemSelectMenuWithGroup adds that step.
bool OpenItemSelectMenu(uint32_t itemId, ItemSelectCallback callback, void* user, uint8_t selectKind,
                        int32_t minLevel, int32_t maxLevel, int32_t requiredValue, uint8_t skipSpecial,
                        uint32_t requestId, int32_t argument, uint8_t strict) {
    CMainMenu* menu = FindMainMenu();
    if (menu == nullptr) return false;
    ITEM_SELECT_REQUEST request;
    request.itemId = itemId;
    request.selectKind = selectKind;
    request.minLevel = minLevel;
    request.maxLevel = maxLevel;
    request.requiredValue = requiredValue;
    request.requestId = requestId;
    request.argument = argument;
    request.skipSpecial = skipSpecial;
    request.strict = strict;
    return menu->BeginItemSelect(request, callback, user);
}

bool OpenItemSelectMenuWithGroup(uint32_t group, uint32_t itemId, ItemSelectCallback callback, void* user,
                                 uint8_t selectKind, int32_t minLevel, int32_t maxLevel, int32_t requiredValue,
                                 uint8_t skipSpecial, uint32_t requestId, int32_t argument, uint8_t strict) {
    // The request is in place before the menu is created, so the first list opened can read it. If
    // the selection is refused, no menu is created.
    return OpenItemSelectMenu(itemId, callback, user, selectKind, minLevel, maxLevel, requiredValue, skipSpecial,
                              requestId, argument, strict) &&
           CreateMenu(kMainMenuName, group);
}

// Only the kind is set and no callback is given, so the result stays in the members for whoever
// asks.
bool CMainMenu::BeginBattleItemSelect() {
    ITEM_SELECT_REQUEST battle;
    battle.selectKind = kItemSelectBattle;
    return BeginItemSelect(battle, nullptr, nullptr);
}

bool OpenBattleItemSelect() {
    CMainMenu* menu = FindMainMenu();
    return menu != nullptr && menu->BeginBattleItemSelect();
}

// Tries the given category first and then 1 to 6 until a piece turns up: category 3 tries 3, 1, 2,
// 3, 4, 5, 6, while 0 goes straight to 1. The selection is strict and is not started when no
// category has such a piece.
bool OpenNewEquipmentSelect(uint8_t category) {
    OVER_PIECE piece;
    bool found = category != 0 && FindOverPieceOfCategory(piece, category);
    for (uint8_t tried = 1; !found && tried <= 6; ++tried) found = FindOverPieceOfCategory(piece, tried);
    return found && OpenItemSelectMenu(piece.itemId, nullptr, nullptr, kItemSelectOverEquipment, -1, -1, 0, 0, 0, 0, 1);
}

// The return value tells only whether there was a main menu to take the result, not whether a
// callback ran.
int32_t SetItemSelectResult(uint32_t itemHandle, uint32_t itemId) {
    CMainMenu* menu = FindMainMenu();
    if (menu == nullptr) return 0;
    menu->SetItemSelectResult(itemHandle, itemId);
    return 1;
}

}  // namespace vesk
