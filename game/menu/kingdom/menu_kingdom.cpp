// The kingdom mode's screen (see menu_kingdom.h): its frame step, requests and modes.
#include "game/menu/kingdom/menu_kingdom.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/effect/effect_manager.h"
#include "engine/foundation/float_convert.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/res_menu_data.h"
#include "engine/menu/resource_group.h"
#include "engine/runtime/frame_clock.h"
#include "game/data/game_data_root.h"
#include "game/data/kingdom/kingdom_fields.h"
#include "game/data/kingdom/kingdom_map_config.h"
#include "game/data/kingdom/kingdom_mode_config.h"
#include "game/menu/cursor_menu.h"
#include "game/menu/kingdom/kingdom_menu_camera.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_save_control.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/save/system_save_data.h"
#include "game/system/script_command_sets.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"

namespace vesk {

using varo::operator""_h;

namespace menu_kingdom_detail {

// The mode steps compare the top group's name with these two: the top mode rests while
// "kingdom_menu" is on top, the free mode while "kingdom_mode" is, and any other non-zero group
// moves the screen on.
constexpr uint32_t kTopGroup = "kingdom_menu"_h;
constexpr uint32_t kFreeGroup = "kingdom_mode"_h;
constexpr uint32_t kCursorLayer = "kingdom_mode_cursor"_h;
constexpr uint32_t kTopBgLayer = "kingdom_top_bg"_h;
constexpr uint32_t kTextLayer = "kingdom_menu_text"_h;
constexpr uint32_t kListMenu = "kingdom_menu_list"_h;
constexpr uint32_t kBuildingMenu = "kingdom_menu_building"_h;
constexpr uint32_t kEndMenu = "kingdom_menu_end"_h;
constexpr uint32_t kOpenAllFlag = "flg_kg_function_open_all"_h;
constexpr uint32_t kOpen03Flag = "flg_kg_function_open_03"_h;
constexpr uint8_t kBackTrigger = 144;
constexpr uint32_t kScreenEffects[3] = {"ee80000"_h, "ee80050"_h, "ee80100"_h};
constexpr uint32_t kResourceGroup = "kingdom"_h;


void RegisterKingdomScreenCommands(lua_State* L) {
    RegisterScriptCommands(L, ScriptCommandSet::kKingdom);
}

// The low 16 bits of a handle are its slot, so 0x00020005 means slot 5. The slot is checked
// against kKingdomBuildingCount before the status is asked. Null without a status or for a slot
// out of range. Handle 0 passes this check as slot 0, which is why OpenBuildingMenu rejects it by
// itself.
const KINGDOM_BUILDING_DATA_P* KingdomEntryOfHandle(uint32_t handle) {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    if (kingdom == nullptr || (handle & 0xFFFFu) >= kKingdomBuildingCount) return nullptr;
    return kingdom->GetBuilding(varo::CHandle{handle});
}

}  // namespace menu_kingdom_detail

using namespace menu_kingdom_detail;

// ---- Life of the screen -----------------------------------------------------------------------

void CMenuKingdom::Term() {
    // The screen gives back its own resources and pending requests before the base class ends.
    // ReleaseResources does nothing when they are not held, so a Term without a finished set-up
    // does no harm here.
    ReleaseResources();
    ReleaseKingdomWorkerCandidates();
    m_requests = {};
    m_reqEnterBuilding = 0;
    CMenuFacilityScreen::Term();
}

bool CMenuKingdom::OnInit() {
    if (!CMenuFacilityScreen::OnInit()) return false;
    // The kingdom commands are added only once the base set-up has succeeded; a failed one returns
    // before this.
    AddGroupScriptCommands(&RegisterKingdomScreenCommands);
    return true;
}

void CMenuKingdom::OnSetupMenu() {
    CMenuFacilityScreen::OnSetupMenu();
    ResetInput();
    m_pickHitPos = varo::TVector3();
    m_pickedBuilding = 0;
    ClearPresentation();
    // ClearPresentation resets only this screen's copy. SetBuilding(0) also clears the selected
    // building in the kingdom status, so both start with none.
    SetBuilding(0);
    for (Highlight& h : m_highlight) h = Highlight{};
    AcquireResources();
    const CSystemSaveData* system = GetSystemSaveDataPart();
    // Stays 0 when there is no system save data.
    m_reverseLR = system != nullptr && system->m_CameraRevrseLR != 0 ? 1 : 0;
}

// Takes the choice the top group's script holds in g_top_menu_state, which StepTopMode later uses
// to pick the mode. It is set to 0 first, so without a started script, or with a value of another
// type, the choice is 0, the free mode.
void CMenuKingdom::OnDecideFocus(uint32_t layerHash, uint32_t instance) {
    CMenuFacilityScreen::OnDecideFocus(layerHash, instance);
    m_topMenuState = 0;
    MENU_LUA_INFO* entry = GetLayerLua(GetTopGroup());
    if (entry == nullptr || entry->started == 0) return;
    const varo::ScriptValue state = entry->script.GetGlobal("g_top_menu_state");
    int32_t value = 0;
    if (state.type == varo::kScriptInt || state.type == varo::kScriptUnsigned) {
        // An unsigned value is read through the signed member; only its low byte is kept below, so
        // the sign makes no difference.
        value = state.value.i;
    } else if (state.type == varo::kScriptFloat) {
        value = varo::TruncToI32(state.value.f);
    } else if (state.type == varo::kScriptArray && state.count > 0 && state.value.p != nullptr) {
        // For an array only the first element counts, read as a 32-bit integer.
        value = *static_cast<const int32_t*>(state.value.p);
    }
    // Only the low byte survives and is then taken as signed: 258 becomes 2, and -1 (0xFF) stays
    // -1, which StepTopMode ignores.
    m_topMenuState = static_cast<int8_t>(static_cast<uint8_t>(value & 0xFF));
}

// Null without the data root. A table that is returned may still not be loaded, so callers test
// IsLoaded as well.
const GDSKingdomModeConfig* CMenuKingdom::ModeTable() {
    const GameDataRoot* root = GetGameDataRoot();
    return root != nullptr ? root->GetTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig) : nullptr;
}

void CMenuKingdom::AcquireResources() {
    // The flag makes acquire and release a pair: a second set-up without a Term between takes no
    // second reference, and each release matches one acquire.
    if (m_resourcesHeld != 0) return;
    m_resourcesHeld = 1;
    for (uint32_t id : kScreenEffects) varo::LoadEffectResource(id);
    varo::AcquireResourceGroup(varo::GetResourceGroupRef(), kResourceGroup);
    LoadIconTextures();
    const GDSKingdomModeConfig* table = ModeTable();
    if (table == nullptr || !table->IsLoaded()) return;
    // The ids loaded here are not kept. ReleaseResources finds them by walking the same table, so
    // the two loops must pick the same fields and skip zero ids alike.
    for (uint32_t i = 0; i < table->m_selEffects.m_count; ++i) {
        const KingdomSelEffect& e = table->m_selEffects.m_pRecords[i];
        if (e.hash2 != 0) varo::LoadEffectResource(e.hash2);
        if (e.hash3 != 0) varo::LoadEffectResource(e.hash3);
    }
}

void CMenuKingdom::ReleaseResources() {
    if (m_resourcesHeld == 0) return;
    m_resourcesHeld = 0;
    // The release call takes the id's address, so the loop binds a reference to the array element
    // rather than a copy.
    for (const uint32_t& id : kScreenEffects) varo::ReleaseEffectResource(&id);
    varo::ReleaseResourceGroup(varo::GetResourceGroupRef(), kResourceGroup);
    ReleaseIconTextures();
    const GDSKingdomModeConfig* table = ModeTable();
    if (table == nullptr || !table->IsLoaded()) return;
    for (uint32_t i = 0; i < table->m_selEffects.m_count; ++i) {
        const KingdomSelEffect& e = table->m_selEffects.m_pRecords[i];
        if (e.hash2 != 0) varo::ReleaseEffectResource(&e.hash2);
        if (e.hash3 != 0) varo::ReleaseEffectResource(&e.hash3);
    }
}

// Scaled time: 1/60 s at a global scale of 0.5 gives 1/120 s, and a scale of 0 gives 0.
float CMenuKingdom::CurrentFrameTime() {
    return varo::GetFrameTime() * varo::GetGlobalTimeScale();
}

void CMenuKingdom::ClearMarkerSlots() {
    for (MarkerSlot& slot : m_markerSlots) slot = MarkerSlot{};
}

void CMenuKingdom::ClearPresentation() {
    m_presentation = Presentation{};
}

// Keeps the presentation's building and the kingdom status's selected building equal. Change the
// building through here, after ClearPresentation, since clearing resets the first but not the
// second. The value is a handle stored as signed; 0 stands for no building.
void CMenuKingdom::SetBuilding(int32_t building) {
    m_presentation.building = building;
    if (CGDDKingdomStatus* kingdom = GetKingdomStatus())
        kingdom->SetSelectedBuilding(varo::CHandle{static_cast<uint32_t>(building)});
}

void CMenuKingdom::ResetInput() {
    m_moveVec = varo::TVector3();
    m_zoomDelta = m_rotateDelta = 0.0f;
    m_cursorPos[0] = m_cursorPos[1] = -1;
    m_pickPos[0] = m_pickPos[1] = -1;
    m_speedUp = m_decide = m_mouseMode = 0;
    m_drag = Drag{};
}

// ---- Frame step ---------------------------------------------------------------------------------

void CMenuKingdom::Step() {
    // The locks left by the last frame are read before they are cleared, so a busy mark set during
    // one frame takes effect in the next. m_scriptLock is not cleared here and holds for as long
    // as it stays set. m_modeBusy turns off the input but does not stop StepMode below, because
    // the mode that set it must go on stepping to finish.
    const bool wasLocked = m_modeBusy != 0 || m_scriptLock != 0 || m_busy != 0;
    const bool scriptLocked = m_scriptLock != 0, busy = m_busy != 0;
    m_busy = m_modeBusy = 0;
    m_inputEnable = wasLocked ? 0 : 1;
    m_func03Open = ReadFlag(kOpen03Flag) ? 1 : 0;
    m_allOpen = ReadFlag(kOpenAllFlag) ? 1 : 0;
    CMenuFacilityScreen::Step();
    // StepSubState sets this request after this point of the frame, so a presentation that ends
    // the screen closes it on the next Step. The closing sub-state is set before `before` is read
    // below, so it counts as a running one and no mode steps any more.
    if (m_endRequest != 0) {
        m_endRequest = 0;
        CloseKingdomMenus(true);
        m_prevMode = static_cast<uint8_t>(m_mode);
        m_subState = kSubClosing;
        m_subStep = 0;
        m_subTimer = 0.0f;
        m_mode = kModeClosed;
        m_step = 0;
        ClearMarkerSlots();
    }
    UpdateFrameTime();
    // Written as a negated comparison so that a NaN time stops here too. Marking the screen busy
    // keeps the input off and the mode still for the next frame as well.
    if (!(m_frameTime > 0.0f)) {
        m_busy = 1;
        return;
    }
    const int8_t before = m_subState;
    StepSubState();
    const int8_t after = m_subState;
    // A sub-state that was already running holds the mode still. When one has just started or just
    // ended, the mode steps once with `changed` true, so the free and list modes can set
    // themselves up again instead of reading input.
    if (after != kSubNone && after == before) return;
    // Uses the locks as they stood at the start of the frame. A request taken in StepSubState that
    // sets m_busy therefore holds the mode only from the next frame.
    if (scriptLocked || busy) return;
    StepMode(before != after);
}

// Takes one request and starts its sub-state. Zeroing the request's field is what marks it as
// taken; the others wait until StepSubState finds no sub-state running again. That is how one
// reservation, such as ReserveFinishDevelopment, plays several presentations in a row.
void CMenuKingdom::TakeRequest() {
    const KingdomRequest request = NextKingdomRequest(m_requests);
    // A presentation of a building starts afresh on that building.
    auto onBuilding = [this](int32_t& field) {
        ClearPresentation();
        SetBuilding(field);
        field = 0;
    };
    switch (request) {
    case KingdomRequest::kNone: return;
    case KingdomRequest::kFocus:
        m_busy = 1;
        FocusCameraOnBuilding(static_cast<uint32_t>(m_requests.focus));
        // The focus does not clear the presentation or change the selected building. Its target
        // goes into `value`, which BeginPresentation reads instead of `building` for the camera
        // wait.
        m_presentation.value = m_requests.focus;
        m_requests.focus = 0;
        break;
    case KingdomRequest::kConstruct: onBuilding(m_requests.construct); break;
    case KingdomRequest::kCastleLevelUp: onBuilding(m_requests.castleLevelUp); break;
    case KingdomRequest::kAbilityDone: onBuilding(m_requests.abilityDone); break;
    case KingdomRequest::kMainInfo: onBuilding(m_requests.mainInfo); break;
    case KingdomRequest::kCharaLevelUp: {
        // The building is saved around the clear, so a character's level-up leaves the selection
        // as it was.
        const int32_t kept = m_presentation.building;
        ClearPresentation();
        m_presentation.chara = static_cast<uint32_t>(m_requests.charaLevelUp);
        SetBuilding(kept);
        m_requests.charaLevelUp = 0;
        break;
    }
    case KingdomRequest::kMoney:
        ClearPresentation();
        m_presentation.money = m_requests.money;
        m_requests.money = 0;
        break;
    }
    StartSubState(KingdomRequestSubState(request));
    BeginPresentation();
}

// Fills m_show for the sub-state just started, so it must come after StartSubState. Parts beyond
// KingdomPresentation::kParts are dropped.
void CMenuKingdom::BeginPresentation() {
    const uint32_t building =
        static_cast<uint32_t>(m_subState == kSubCameraWait ? m_presentation.value : m_presentation.building);
    m_show = KingdomPresentation{};
    StartKingdomPresentation(m_show, static_cast<uint8_t>(m_subState), building);
    m_show.eventValue = m_subState == kSubCharaLevelUp ? m_presentation.chara : 0u;
    m_show.eventChara = m_show.eventValue;
    const KingdomBdgDrawerCfg* parts = FindBuildingPartsOfHandle(building);
    const uint32_t count = parts != nullptr ? std::min<uint32_t>(parts->count, KingdomPresentation::kParts) : 0u;
    m_show.partTotal = count;
    for (uint32_t i = 0; i < count; ++i) {
        const KingdomBdgDrawerData* part = GetKingdomMapPart(parts->first + i);
        if (part == nullptr) continue;
        m_show.partNames[i] = KingdomPartObjectName(*part);
        m_show.partExtras[i] = static_cast<uint32_t>(KingdomPartExtraId(*part));
        uint32_t handle = 0;
        if (ResolvePartObject(m_show.partNames[i], &handle) != nullptr) {
            // Handles keep their part's index. With three parts of which the second has no object,
            // partTotal is 3, partCount is 2, and slot 1 has no handle; partCount must not be used
            // as a bound for the index.
            m_show.partHandles[i] = handle;
            ++m_show.partCount;
        }
    }
}

// Without a sub-state it looks for a request. With one, it steps the presentation and copies back
// what the rest of the screen reads: the busy mark, the character handle, the end request and the
// step and timer. The closing sub-state has no way out here.
void CMenuKingdom::StepSubState() {
    if (m_subState == kSubNone) {
        TakeRequest();
        return;
    }
    if (m_subState == kSubClosing) return;
    m_show.busy = 0;
    if (StepKingdomPresentation(m_show, m_frameTime, this)) {
        if (m_show.busy != 0) m_busy = 1;
        m_chara3dHandle = m_show.chara3dHandle;
        if (m_show.endRequest != 0) {
            m_show.endRequest = 0;
            m_endRequest = 1;
        }
        m_subStep = m_show.subStep;
        m_subTimer = m_show.subTimer;
        if (m_show.subState == kKingdomSubNone) StartSubState(kSubNone);
        return;
    }
    // A sub-state without steps of its own ends at once and gives the menus back.
    StartSubState(kSubNone);
    // Undoes the suspension the Reserve calls made; without it the kingdom's screens would stay
    // suspended after a request that has nothing to play.
    SuspendMenus(false);
}

// Only the free and list modes need to know that a sub-state has just begun or ended. The closed
// mode and unknown values do nothing.
void CMenuKingdom::StepMode(bool changed) {
    switch (m_mode) {
    case kModeTop: StepTopMode(); break;
    case kModeFree: StepFreeMode(changed); break;
    case kModeList: StepListMode(changed); break;
    case kModeBuilding: StepBuildingMode(); break;
    case kModeGold: StepGoldCollection(); break;
    case kModeMaterial: StepMaterialMode(); break;
    default: break;
    }
}

// Remembers only one mode back. Every change restarts at step 0 without marker slots, so a mode
// can rely on its first step running.
void CMenuKingdom::ChangeMode(int8_t mode) {
    m_prevMode = static_cast<uint8_t>(m_mode);
    m_mode = mode;
    m_step = 0;
    ClearMarkerSlots();
}

// Uses up the remembered mode: until the next ChangeMode there is none to return to.
void CMenuKingdom::ReturnToPrevMode() {
    m_mode = static_cast<int8_t>(m_prevMode);
    m_prevMode = kNoPrevMode;
    m_step = 0;
    ClearMarkerSlots();
}

void CMenuKingdom::StartSubState(int8_t subState) {
    m_subState = subState;
    m_subStep = 0;
    m_subTimer = 0.0f;
}

// ---- Modes --------------------------------------------------------------------------------------

void CMenuKingdom::StepTopMode() {
    const uint32_t group = GetTopGroup();
    // Group 0 means no group is on top, so the choice is not made yet.
    if (group == 0 || group == kTopGroup) return;
    m_returnToFree = 0;
    switch (group) {
    case "kingdom_gold"_h:
        m_modeGroup = group;
        ChangeMode(kModeGold);
        return;
    case "kingdom_mat"_h:
        m_modeGroup = group;
        ChangeMode(kModeMaterial);
        return;
    case "kingdom_help"_h:
        // No menu of our own is opened for the help, so StepListMode goes from step 0 straight to
        // 100, sends the back, and waits in 101 for the help group to leave the top.
        m_openMenu = m_openMenuGroup = 0;
        m_modeGroup = group;
        ChangeMode(kModeList);
        // The help pages belong to the main menu, which the field's menu scene opens over us.
        (void)OpenKingdomHelp();
        return;
    default: break;
    }
    switch (m_topMenuState) {
    case 1:
    case 2:
    case 3:
        m_openMenu = kListMenu;
        // State 1 opens the list menu with start group 0; 2 and 3 name the building and ability
        // groups.
        m_openMenuGroup = m_topMenuState == 2 ? "kingdom_building_top"_h
                          : m_topMenuState == 3 ? "kingdom_ability_top"_h
                                                : 0u;
        m_modeGroup = group;
        ChangeMode(kModeList);
        return;
    // The free mode. The cursor layer opens and takes control as the top background closes, and
    // the groups' scripts are told before the mode changes.
    case 0:
        SendLayerEvent(varo::kMevOpenLayer, kCursorLayer, 0);
        SetCtrlLayerEnable(kCursorLayer, true);
        SendLayerEvent(varo::kMevCloseLayer, kTopBgLayer, 0);
        CallGroups("OnTopToFree");
        ChangeMode(kModeFree);
        return;
    default: return;
    }
}

// Looks first for a building to enter, then for a group that has left the map, and reads the map
// input only if neither happened and nothing has just changed. The selection, panel, markers and
// cursor are then updated in all three cases, also on the frame in which the mode is left.
void CMenuKingdom::StepFreeMode(bool changed) {
    const uint32_t group = GetTopGroup();
    if (m_reqEnterBuilding != 0) {
        // The request stays pending until the status panel has finished moving; until then the
        // whole step is skipped, input included.
        if (!IsStatusPanelIdle()) return;
        CallGroups("OnFreeToBuilding");
        ClearPresentation();
        SetBuilding(m_reqEnterBuilding);
        m_reqEnterBuilding = 0;
        ChangeMode(kModeBuilding);
        changed = true;
    } else if (group != 0 && group != kFreeGroup) {
        CallGroups("OnFreeToTop");
        ClearPresentation();
        SetBuilding(0);
        ChangeMode(kModeTop);
        changed = true;
    } else if (!changed) {
        EnableCursorControl();
        // The order matters: the input read here moves the camera, and the building is picked
        // after that.
        ReadMapInput();
        ApplyCameraInput();
        PickBuilding();
    }
    UpdateSelectedBuilding(changed);
    UpdateStatusPanel(changed);
    UpdateBuildingMarkers();
    UpdateCursorLayer();
    // The kingdom cursor stands in for the menu pointer over the map.
    SuppressMenuCursorOnce();
}

// Steps: 0 creates the menu, 1 waits until it is gone, 100 sends the back to the group that opened
// it, 101 waits for that group to leave the top. Then the mode returns to the previous one, or
// goes on to the free mode when that was asked for.
void CMenuKingdom::StepListMode(bool changed) {
    if (changed && m_returnToFree != 0) {
        m_returnToFree = 0;
        m_returnFromList = 1;
        // No branch below handles 200, so the opening and waiting steps are skipped and the mode
        // ends in this same frame.
        m_step = 200;
    }
    bool ends = m_returnFromList != 0;
    if (m_step == 0) {
        if (m_openMenu == 0) {
            m_step = 100;
        } else {
            CreateKingdomMenu(m_openMenu, m_openMenuGroup);
            m_step = 1;
        }
    } else if (m_step == 1) {
        HideStatusPanel();
        // A menu that never came up is also null here, so the mode moves on instead of waiting for
        // it.
        if (varo::GetMenuObject(m_openMenu) == nullptr) m_step = 100;
    } else if (m_step == 100) {
        OnBack(kTextLayer);
        m_step = 101;
    } else if (m_step == 101) {
        const uint32_t group = GetTopGroup();
        if (group != 0 && group != m_modeGroup) ends = true;
    }
    if (!ends) return;
    const bool toFree = m_returnFromList != 0;
    m_returnFromList = 0;
    m_openMenu = m_openMenuGroup = 0;
    m_modeGroup = 0;
    // Returning comes before EnterFreeMode so that the right mode is remembered. Opened from the
    // top mode, the list first gives way to the top, and ChangeMode then stores the top, not the
    // list, as the free mode's previous one.
    ReturnToPrevMode();
    if (!toFree) return;
    m_pickHitPos = varo::TVector3();
    m_pickedBuilding = 0;
    EnterFreeMode(true);
}

// Steps: 0 opens the building's menu, 1 waits until it is gone, 10 applies the layout, 100 gives
// the map back. The tests for 10 and 100 are separate ifs, so a step set to 100 above them
// finishes in the same frame. A building whose menu cannot be opened goes from 0 to 100 and skips
// the layout change.
void CMenuKingdom::StepBuildingMode() {
    if (m_step == 0) {
        if (!OpenBuildingMenu(static_cast<uint32_t>(m_presentation.building), false)) {
            m_step = 100;
        } else {
            m_step = 1;
            PlayStatusPanelAnime(false);
            CloseMarkerLayers();
            SendLayerEvent(varo::kMevCloseLayer, kCursorLayer, 0);
            return;
        }
    } else if (m_step == 1) {
        if (varo::GetMenuObject(m_openMenu) == nullptr) m_step = 10;
        return;
    }
    if (m_step == 10) {
        // The map's people finish their set-up before a changed worker layout puts them anew.
        if (IsNpcControllerBusy()) return;
        if (const IKingdomMapRefresh* refresh = Seam<IKingdomMapRefresh>::Get()) refresh->ApplyKingdomLayoutChange();
        m_step = 100;
    }
    if (m_step == 100) {
        m_step = 101;
        m_pickHitPos = varo::TVector3();
        m_pickedBuilding = 0;
        SendLayerEvent(varo::kMevOpenLayer, kCursorLayer, 0);
        PlayStatusPanelAnime(true);
        CallGroups("OnBuildingToFree");
        UpdateNumInfo();
        m_openMenu = m_openMenuGroup = 0;
        // This sets m_step back to 0, so the 101 above does not outlast the call.
        ReturnToPrevMode();
    }
}

// The collection keeps its own state in m_gold, apart from the m_show of the sub-states, and this
// step carries its results over to the screen.
void CMenuKingdom::StepGoldCollection() {
    StepGoldMode(m_gold, this);
    // The mark is moved to the screen's flag and cleared, so the collection must raise it anew in
    // each frame it wants the input off.
    if (m_gold.modeBusy != 0) m_modeBusy = 1;
    m_gold.modeBusy = 0;
    m_chara3dHandle = m_gold.chara3dHandle;
    if (m_gold.reqMoney != 0) {
        // The collected money flies into its panel (sub-state 7), which then shows the new sum.
        m_requests.money = static_cast<int32_t>(std::min<uint32_t>(m_gold.reqMoney, 0x7FFFFFFFu));
        m_gold.reqMoney = 0;
    }
    if (m_gold.modeDone == 0) return;
    // Cleared as a whole so that the next visit starts from the first step.
    m_gold = KingdomPresentation{};
    m_modeGroup = 0;
    ReturnToPrevMode();
}

// The group's own scripts run this mode; the screen only waits for another group to come on top.
// Group 0 does not count as leaving.
void CMenuKingdom::StepMaterialMode() {
    const uint32_t group = GetTopGroup();
    if (group == 0 || group == m_modeGroup) return;
    m_modeGroup = 0;
    ReturnToPrevMode();
}

// Enters the free mode other than through the top menu's choice. With `allGroups` the scripts are
// called through CallAllGroupScripts rather than CallGroupScripts.
void CMenuKingdom::EnterFreeMode(bool allGroups) {
    SendLayerEvent(varo::kMevOpenLayer, kCursorLayer, 0);
    EnableCursorControl();
    SendLayerEvent(varo::kMevCloseLayer, kTopBgLayer, 0);
    if (allGroups) CallAllGroupScripts("OnTopToFree", nullptr, 0);
    else CallGroups("OnTopToFree");
    ChangeMode(kModeFree);
}

void CMenuKingdom::EnableCursorControl() {
    SetCtrlLayerEnable(kCursorLayer, true);
}

// ---- What the kingdom code asks ----------------------------------------------------------------

void CMenuKingdom::UpdateMoneyInfo() {
    CallAllGroupsWithHash("UpdateMoneyInfo", "kingdom_menu_info_money"_h);
}

void CMenuKingdom::UpdateNumInfo() {
    CallAllGroupsWithHash("UpdateNumInfo", "kingdom_menu_info_num"_h);
}

void CMenuKingdom::SuspendMenus(bool suspend) {
    SuspendKingdomScreens(suspend);
}

// False for handle 0, for a building without an entry or configuration, and, with
// `requireAllOpen`, while the all-open flag is off. True says that the building was found, not
// that its screen came up; StepBuildingMode finds that out by looking for m_openMenu.
bool CMenuKingdom::OpenBuildingMenu(uint32_t buildingHandle, bool requireAllOpen) {
    if (buildingHandle == 0 || (requireAllOpen && !ReadFlag(kOpenAllFlag))) return false;
    const KINGDOM_BUILDING_DATA_P* entry = KingdomEntryOfHandle(buildingHandle);
    const KingdomBuildingRecord* config = entry != nullptr ? CGDDKingdomStatus::FindBuildingConfigOf(entry) : nullptr;
    if (config == nullptr) return false;
    m_openMenu = kBuildingMenu;
    m_openMenuGroup = KingdomBuildingMenuGroup(kingdom::Type(*config), entry->level, kingdom::Function(*config));
    CreateKingdomMenu(kBuildingMenu, m_openMenuGroup);
    return true;
}

// Offers the back in a fixed order: a group other than the top one handles it itself, an open end
// menu swallows it, then a trigger script may take it, then the end menu, and last the base class.
void CMenuKingdom::OnBack(uint32_t layerHash) {
    if (GetTopGroup() != kTopGroup) {
        CMenuFacilityScreen::OnBack(layerHash);
        return;
    }
    if (IsKingdomEndMenuOpen()) return;
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr && QueueTriggerCommand(*world, kBackTrigger, 0, 0)) {
        // Step clears m_busy by itself but not this lock, so the input and the mode stay stopped
        // beyond the next frame.
        m_scriptLock = 1;
        return;
    }
    if (ReadFlag(kOpenAllFlag) && world != nullptr && world->IsReturnKingdomRoomEnabled()) {
        OpenEndMenu();
        return;
    }
    // Neither a script nor the end menu takes the back: the top menu's back closes the screen as
    // any script screen's does, which ends the kingdom mode.
    CMenuFacilityScreen::OnBack(layerHash);
}

void CMenuKingdom::OpenEndMenu() {
    if (IsKingdomEndMenuOpen()) return;
    PlayUiSound("sy0006"_h);
    CreateKingdomMenu(kEndMenu, 0);
    // Makes the next Step run without input and without a mode step, so the press that opened the
    // menu is not followed up on the map.
    m_busy = 1;
}

bool CMenuKingdom::IsNpcControllerBusy() {
    const IKingdomMapRefresh* refresh = Seam<IKingdomMapRefresh>::Get();
    return refresh != nullptr && refresh->IsNpcWorkPending();
}

bool CMenuKingdom::IsKingdomEndMenuOpen() {
    return varo::GetMenuObject(kEndMenu) != nullptr;
}

// Asking has effects: it marks the screen busy and locks the input of the building and list menus
// if they exist, even when the answer is false. Besides the base class's reasons, a running
// sub-state, a waiting request and a moving camera count as busy; the closing sub-state does not.
bool CMenuKingdom::IsBusy() {
    m_busy = 1;
    for (uint32_t name : {kBuildingMenu, kListMenu}) {
        if (varo::CMenuObject* menu = varo::GetMenuObject(name)) menu->m_inputLock = 1;
    }
    if (m_subState != kSubNone && m_subState != kSubClosing) return true;
    if (NextKingdomRequest(m_requests) != KingdomRequest::kNone) return true;
    const IKingdomMenuCamera* camera = Seam<IKingdomMenuCamera>::Get();
    if (camera != nullptr && camera->IsMoving()) return true;
    return CMenuFacilityScreen::IsBusy();
}

// One building goes into three requests, which TakeRequest plays one after another. The menus are
// suspended at once, before the first is taken.
void CMenuKingdom::ReserveFinishDevelopment(uint32_t buildingHandle) {
    SuspendMenus(true);
    const int32_t b = static_cast<int32_t>(buildingHandle);
    m_requests.focus = m_requests.abilityDone = m_requests.mainInfo = b;
}

void CMenuKingdom::ReserveCharaLevelUp(uint32_t charaId) {
    SuspendMenus(true);
    m_requests.charaLevelUp = static_cast<int32_t>(charaId);
}

bool CMenuKingdom::ReserveBuildingLevelUp(uint32_t buildingHandle) {
    SuspendMenus(true);
    const KINGDOM_BUILDING_DATA_P* entry = KingdomEntryOfHandle(buildingHandle);
    const KingdomBuildingRecord* config = entry != nullptr ? CGDDKingdomStatus::FindBuildingConfigOf(entry) : nullptr;
    const int32_t b = static_cast<int32_t>(buildingHandle);
    m_requests.focus = b;
    // The castle has a presentation of its own and gets no main info request. A building without a
    // configuration is treated as an ordinary one. The result is true in both cases.
    if (config != nullptr && kingdom::Type(*config) == kKingdomTypeCastle) {
        m_requests.castleLevelUp = b;
    } else {
        m_requests.construct = b;
        m_requests.mainInfo = b;
    }
    return true;
}

// ---- Helpers ------------------------------------------------------------------------------------

bool CMenuKingdom::CreateKingdomMenu(uint32_t menuId, uint32_t startGroup) {
    return OpenMenuScreenInGroup(menuId, startGroup);
}

// The layer's hash is passed for both of the hashes NotifyEvent takes.
void CMenuKingdom::SendLayerEvent(uint32_t eventId, uint32_t layerHash, uint32_t instance) {
    NotifyEvent(eventId, layerHash, layerHash, instance);
}

void CMenuKingdom::CallGroups(const char* name) {
    CallGroupScripts(name, nullptr, 0);
}

void CMenuKingdom::CallAllGroupsWithHash(const char* name, uint32_t hash) {
    const varo::ScriptValue arg = Unsigned(hash);
    CallAllGroupScripts(name, &arg, 1);
}

bool CMenuKingdom::ReadFlag(uint32_t hash) const {
    return GetGlobalBitFlag(&hash);
}

void CMenuKingdom::SetLayerHidden(uint32_t layerHash, uint32_t instance, bool hidden) {
    // The layer's setter takes "on" as shown: hiding sets the screen's reason bit.
    if (varo::CMenuLayerObject* layer = FindLayerInstance(layerHash, instance)) layer->SetHidden(!hidden, kScreenHideBit);
}

bool CMenuKingdom::IsLayerLoading(uint32_t layerHash, uint32_t instance) const {
    const varo::CMenuLayerObject* layer = FindLayerInstance(layerHash, instance);
    // A layer that is not found counts as not loading, so waiting on it ends.
    return layer != nullptr && layer->IsLoading();
}

}  // namespace vesk
