// The field info window's game state and its quest title banner (see rpg_info_window.h).
#include "game/menu/windows/rpg_info_window.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/noun_grammar.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/model/bone_pose.h"
#include "engine/model/model.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/runtime/frame_clock.h"
#include "game/data/maps/map_name_text.h"
#include "game/event/event_controller.h"
#include "game/menu/menu_access.h"
#include "game/save/game_data_container.h"
#include "game/save/map_menu_hide_mask.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/map/menu_minimap.h"
#include "game/menu/menu_text_resolve.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"

namespace vesk {
namespace rpg_info_window_detail {

using varo::operator""_h;

// The state of one opened window: it starts cleared for each window the menu controller opens.
struct RpgInfoState {
    const varo::CMenuObject* window = nullptr;
    // Kept beside the window's address so that a window opened again at the same address is still
    // seen as a new one.
    uint32_t openSerial = 0;
    RPG_INFO_WINDOW_DATA data{};
    RPG_INFO_PURPOSE purpose{};
    uint8_t telopFlag = 0;
    // 0 while nothing is asked, 1 for a plain refresh, 2 for the navigated quest.
    uint8_t buttonRequest = 0;
    uint32_t areaId = 0;
    const varo::NounInfoRecord* areaName = nullptr;
};
// The one instance, reused for each window in turn. A pointer into it stays valid after the window
// closes but then shows the next window's state, so callers should fetch it anew instead of
// keeping it.
RpgInfoState g_state;

// The state of the open window, or null while none is open.
RpgInfoState* State() {
    const varo::CMenuObject* window = varo::GetMenuObject("rpg_info_window"_h);
    if (window == nullptr) return nullptr;
    // The reset happens here, on the first access after a window opens, and not at the opening
    // itself. Code that reads g_state without going through State() could therefore see the
    // previous window's values.
    if (g_state.window != window || g_state.openSerial != window->m_openSerial) {
        g_state = RpgInfoState{};
        g_state.window = window;
        g_state.openSerial = window->m_openSerial;
    }
    return &g_state;
}

bool IsEventRunning() {
    return GetEventController().IsEventRunning();
}

constexpr uint32_t kMinimapPart = "main_cmd_minimap"_h;
constexpr uint32_t kQuestPart = "main_cmd_quest"_h;
constexpr uint32_t kBannerDefaultSet = "Default"_h;

// The part shown or hidden by the switch bit (its model drawn only while no reason is left).
void SetRpgInfoPartShown(varo::CMenuObject& window, uint32_t part, bool shown) {
    if (varo::CMenuLayerObject* layer = window.FindLayerObject(part, 0))
        layer->SetHidden(shown, varo::CMenuLayerObject::kBitListHidden);
}

}  // namespace rpg_info_window_detail

using namespace rpg_info_window_detail;

void CMenuRpgInfo::Step() {
    CLuaMenuObject::Step();
    // Cleared after the script step, so a flag raised between two steps is still set when the next
    // script step runs, and is gone after it.
    m_frameFlags[0] = m_frameFlags[1] = 0;
    StepBanner();
    m_pulseTime += varo::GetFrameTime();
    // The sine's -1 to 1 is moved to 0 to 1 and then scaled to the range from m_pulseMin to
    // m_pulseMax. With 1.0 and 1.65, a sine of 0 gives 0.5 * 0.65 + 1.0 = 1.325.
    m_area.pulse = (std::sin(m_pulseTime * m_pulseSpeed) + 1.0f) * 0.5f * (m_pulseMax - m_pulseMin) + m_pulseMin;
    // The minimap's markers pulse with the window.
    if (CMenuMinimap* component = GetMinimapComponent()) component->m_markerPulse = m_area.pulse;
}

void CMenuRpgInfo::PostItemLine(uint32_t noticeClass, uint32_t itemId) {
    const bool same = m_itemLine.posts != 0 && m_itemLine.noticeClass == noticeClass && m_itemLine.itemId == itemId;
    m_itemLine.noticeClass = noticeClass;
    m_itemLine.itemId = itemId;
    // Two posts of class 1, item 5 give a count of 2; a post of class 2, item 5 then takes the
    // line over and starts again at 1.
    m_itemLine.posts = same ? m_itemLine.posts + 1 : 1;
}

RPG_INFO_ITEM_LINE CMenuRpgInfo::TakeItemLine() {
    const RPG_INFO_ITEM_LINE line = m_itemLine;
    m_itemLine = RPG_INFO_ITEM_LINE{};
    return line;
}

void CMenuRpgInfo::OnSetupMenu() {
    CLuaMenuObject::OnSetupMenu();
    m_keepWhenEmpty = 1;
}

// Looked up at each call and not stored, so no pointer outlives the layer's model; callers must
// expect null.
CMenuMinimap* CMenuRpgInfo::GetMinimapComponent() {
    varo::CMenuLayerObject* minimap = FindLayerObject(kMinimapPart, 0);
    return minimap != nullptr ? varo::FindComponent<CMenuMinimap>(minimap->GetModelObject()) : nullptr;
}

void CMenuRpgInfo::SetMainCmdVisible(bool visible) {
    SetRpgInfoPartShown(*this, kMinimapPart, visible);
    SetRpgInfoPartShown(*this, kQuestPart, visible);
}

// The banners form a chain of slot indices: m_currentBanner is its head and each next leads to the
// banner after it. The order of showing follows the chain, not the slot numbers. A request that
// matches any used slot, shown or waiting, only marks that slot and takes no new one.
bool CMenuRpgInfo::RequestWeaponTelop(uint32_t key, uint32_t iconValue) {
    for (WEAPON_TELOP_REQUEST& banner : m_banners) {
        if (banner.used != 0 && banner.key == key && banner.iconValue == iconValue) {
            banner.refresh = 1;
            return true;
        }
    }
    int16_t slot = -1;
    for (uint32_t i = 0; i < kBannerCount && slot < 0; ++i) {
        if (m_banners[i].used == 0) slot = static_cast<int16_t>(i);
    }
    if (slot < 0) return false;
    // A new banner starts with refresh set, which gives it one extra step in state 4 before it
    // closes.
    m_banners[slot] = WEAPON_TELOP_REQUEST{key, iconValue, -1, 1, 1};
    // With nothing shown the new slot becomes the head, and state 1 starts its run in the next
    // StepBanner.
    if (m_currentBanner < 0) {
        m_currentBanner = slot;
        m_bannerState = 1;
        return true;
    }
    // Appended after the last banner of the chain; the walk is bounded by the slot count.
    int16_t last = m_currentBanner;
    // Freed slots are used again, so the end has to be found by walking. If slot 0 has finished
    // while 1 and 2 remain, a new request takes slot 0 and the chain reads 1, 2, 0.
    for (uint32_t guard = 0; m_banners[last].next >= 0 && guard < kBannerCount; ++guard) last = m_banners[last].next;
    m_banners[last].next = slot;
    return true;
}

// The layer is looked up only when a banner is current. The slots are cleared even when the layer
// is missing or already closed, so no old link survives into the next request.
void CMenuRpgInfo::ClearWeaponTelops() {
    varo::CMenuLayerObject* layer = m_currentBanner >= 0 ? FindLayerObject(kBannerLayer, 0) : nullptr;
    if (layer != nullptr && !layer->IsClosed()) {
        layer->SetAnimationEndFrame(0, 2, kBannerDefaultSet);
        layer->ForceClose();
    }
    for (WEAPON_TELOP_REQUEST& banner : m_banners) banner = WEAPON_TELOP_REQUEST{};
    // Head and state are reset together with the slots; a head left in place would point
    // StepBanner at an empty slot.
    m_currentBanner = -1;
    m_bannerState = 0;
}

// Called from state 2 in each step until it succeeds. On false nothing has been changed yet, so
// the retry starts afresh.
bool CMenuRpgInfo::SetupBanner(varo::CMenuLayerObject& layer, const WEAPON_TELOP_REQUEST& banner) {
    constexpr uint32_t kBannerText = "_text_wp00"_h;
    const varo::CMenuText* text = varo::FindMenuLayerTextPart(layer, kBannerText);
    if (text == nullptr) return false;
    if (CMenuIconSwapComponent* icons = GetOrAddIconSwapComponent(layer)) {
        ICON_SWAP_REQUEST request;
        request.node = "_210_ic00"_h;
        request.textureSlot = "dic_01"_h;
        request.a = banner.iconValue;
        request.kind = CMenuIconSwapComponent::kItemIcon;
        // With this pair the icon node is asked to stay hidden until its texture is in place and
        // to show after that.
        request.showWhenApplied = 1;
        request.hideUntilApplied = 1;
        icons->SetIcon(request);
    }
    // The icon sits left of the centred text.
    const float width = CalcLayerTextSize(layer, kBannerText);
    // Slightly more than half the text's width plus a fixed gap: a width of 200 gives -110 - 30 =
    // -140. PlaceBannerIcon adds this to the locator's position.
    m_iconOffset[0] = -(width * 0.55f) - 30.0f;
    m_iconOffset[1] = -20.0f;
    m_iconOffset[2] = 0.0f;
    if (varo::CObject* model = layer.GetModelObject()) {
        const varo::TVector3& at = model->GetLocalPos();
        // The position is written only when it differs. The exact comparison works because the
        // same constants are written and compared.
        if (at.x != 0.0f || at.y != -60.0f || at.z != 0.0f) model->SetLocalPos(varo::TVector3{0.0f, -60.0f, 0.0f});
    }
    return true;
}

// Needs a current banner, since m_currentBanner is used as an index unchecked; StepBanner returns
// early without one.
void CMenuRpgInfo::FinishBanner() {
    WEAPON_TELOP_REQUEST& done = m_banners[m_currentBanner];
    // Read before the slot is reset, because the reset sets next to -1 and the rest of the chain
    // would be lost.
    const int16_t next = done.next;
    done = WEAPON_TELOP_REQUEST{};
    m_currentBanner = next;
    m_bannerState = next >= 0 ? 1 : 0;
}

void CMenuRpgInfo::PlaceBannerIcon(varo::CMenuLayerObject& layer) const {
    // The layer's model is left alone while it loads, and the pose is taken only once it is ready;
    // until then the icon simply isn't placed in this step.
    varo::gmdCObjModel* model = layer.IsLoading() ? nullptr : layer.m_pModel;
    varo::BONE_POSE* pose = model != nullptr && model->IsPoseReady() ? model->GetLocalPose() : nullptr;
    if (pose == nullptr) return;
    const uint16_t icon = model->FindBoneIndex("_pos_ic00"_h);
    const uint16_t locator = model->FindBoneIndex("_pos_bos_st01"_h);
    // 0xFFFF stands for a bone that was not found; used as an index it would reach outside the
    // pose.
    if (icon == 0xFFFF || locator == 0xFFFF) return;
    const varo::TVector4& at = pose[locator].translation;
    // Written anew in every step, so the icon follows the locator while the layer's animation
    // moves it. The w component is the locator's own.
    pose[icon].translation = varo::TVector4{at.x + m_iconOffset[0], at.y + m_iconOffset[1], at.z + m_iconOffset[2], at.w};
}

// Carries the head banner through its states: 1 waits for loading, 2 sets up and opens, 3 waits
// for the opening to end, 4 holds, 5 waits for the closing to end. A step makes at most one change
// of state. FinishBanner then starts the next banner at 1, or leaves state 0 when the chain is
// empty.
void CMenuRpgInfo::StepBanner() {
    if (m_currentBanner < 0) return;
    varo::CMenuLayerObject* layer = FindLayerObject(kBannerLayer, 0);
    if (layer == nullptr) return;  // the banners wait for their layer
    PlaceBannerIcon(*layer);
    WEAPON_TELOP_REQUEST& banner = m_banners[m_currentBanner];
    switch (m_bannerState) {
    case 1:
        if (!layer->IsLoading()) m_bannerState = 2;
        break;
    case 2:
        // Opening comes after a successful setup, so the layer isn't opened before its icon and
        // offset are set.
        if (SetupBanner(*layer, banner)) {
            NotifyOpenLayer(*layer);
            m_bannerState = 3;
        }
        break;
    case 3:
        // Both the animation's end and the layer's own opened state are needed before the hold
        // begins.
        if (layer->IsAnimationEnd(0, 0, kBannerDefaultSet) && layer->IsOpened()) m_bannerState = 4;
        break;
    case 4:
        // A banner asked for again keeps its layer up one more frame.
        if (banner.refresh == 0) {
            NotifyCloseLayer(*layer);
            m_bannerState = 5;
        }
        // Cleared in each step of state 4, so staying up needs a new request each time. A new
        // banner spends its first step here clearing the flag and closes in the second unless it
        // was asked for again.
        banner.refresh = 0;
        break;
    case 5:
        // FinishBanner resets the slot that banner refers to, so nothing after this may read it.
        if (layer->IsAnimationEnd(0, 2, kBannerDefaultSet) && layer->IsClosed()) FinishBanner();
        break;
    default: break;
    }
}

void RevealMapAroundPosition(const float (&position)[3]) {
    const RPG_INFO_AREA_BLOCK* area = GetRpgInfoAreaBlock();
    GameDataTableSet* data = GetGameDataContainer();
    if (area != nullptr && data != nullptr) RevealMapCells(*area, data->mapMenuHideMask, position);
}

// The mask is a grid of n by n cells laid over the map's width and depth. The circle's bounding
// box first narrows the rows and columns, then each cell left is tested by its distance to the
// point. Only x and z count; the height in position[1] is not used.
void RevealMapCells(const RPG_INFO_AREA_BLOCK& block, CGDDMapMenuHideMask& masks, const float (&position)[3]) {
    const RPG_INFO_AREA_BLOCK* area = &block;
    const uint32_t n = masks.GetHideMaskSize(&area->mapId);
    // A map without a mask, or without an extent, reveals nothing.
    if (n == 0 || !(area->width > 0.0f) || !(area->depth > 0.0f)) return;
    // The block counts floors from 1 and the mask from 0: floor 3 becomes 2, while 1, 0 and
    // negative values all become 0.
    const uint32_t floor = area->floor > 0 ? static_cast<uint32_t>(area->floor - 1) : 0;
    const float r = area->revealRadius;
    // Relative to the origin, which is the corner where cell 0 begins, so the cell edges below can
    // be plain multiples of the cell size.
    const float dx = position[0] - area->originX;
    const float dz = position[2] - area->originZ;
    const float cw = area->width / static_cast<float>(n);
    const float cd = area->depth / static_cast<float>(n);
    const float cells = static_cast<float>(n);
    // Turns a float into a cell bound from 0 to n. The negated test also sends NaN to 0, and both
    // limits are checked before the cast, because casting a negative or too large float to an
    // unsigned integer is undefined.
    auto clampCell = [n](float v) {
        if (!(v > 0.0f)) return 0u;
        const uint32_t i = v >= static_cast<float>(n) ? n : static_cast<uint32_t>(v);
        return i;
    };
    const uint32_t rowBegin = clampCell((dz - r) * cells / area->depth);
    // The end is exclusive, so 1 is added to take in the cell that holds the far edge; clamping to
    // n keeps the last index at n - 1.
    const uint32_t rowEnd = clampCell((dz + r) * cells / area->depth + 1.0f);
    // With n = 10, width 100, dx = 35 and r = 6, the begin is 2.9, cut to 2, and the end is 4.1 +
    // 1 = 5.1, cut to 5, so columns 2 to 4 are tested.
    const uint32_t columnBegin = clampCell((dx - r) * cells / area->width);
    const uint32_t columnEnd = clampCell((dx + r) * cells / area->width + 1.0f);
    for (uint32_t i = rowBegin; i < rowEnd; ++i) {
        for (uint32_t j = columnBegin; j < columnEnd; ++j) {
            // The squared distance from the point to the cell's rectangle (0 inside it).
            const float left = static_cast<float>(j) * cw, right = left + cw;
            const float top = static_cast<float>(i) * cd, bottom = top + cd;
            const float ex = dx < left ? left - dx : dx > right ? dx - right : 0.0f;
            const float ez = dz < top ? top - dz : dz > bottom ? dz - bottom : 0.0f;
            // Squares are compared, which saves the root. With dx = dz = 35, r = 6 and cells of
            // 10, the cell at column 2, row 2 is 5 away on both axes and fails with 50 against 36,
            // while column 2, row 3 passes with 25. The column goes in before the row.
            if (ex * ex + ez * ez <= r * r) masks.SetHideMaskBit(&area->mapId, floor, j, i);
        }
    }
}

CMenuRpgInfo* GetRpgInfoMenu() {
    CMenuController* controller = GetMenuController();
    // The cast gives null both when no such screen is found and when the screen is of another
    // class, so callers need just one check.
    return controller != nullptr ? dynamic_cast<CMenuRpgInfo*>(controller->FindScreen(kRpgInfoWindowName)) : nullptr;
}

// The address of a member inside the window, so it must not be used after the window is gone.
RPG_INFO_AREA_BLOCK* GetRpgInfoAreaBlock() {
    CMenuRpgInfo* window = GetRpgInfoMenu();
    return window != nullptr ? &window->GetAreaBlock() : nullptr;
}

void SetRpgInfoMenuFlag() {
    // The flag lasts until the window's next Step clears it, so a request that should hold longer
    // has to be raised again each frame.
    if (CMenuRpgInfo* window = GetRpgInfoMenu()) window->SetMenuFlag();
}

void ClearRpgInfoWeaponBanner() {
    if (CMenuRpgInfo* window = GetRpgInfoMenu()) window->ClearWeaponTelops();
}

float GetRpgInfoMinimapScale() {
    CMenuRpgInfo* window = GetRpgInfoMenu();
    const CMenuMinimap* minimap = window != nullptr ? window->GetMinimapComponent() : nullptr;
    return minimap != nullptr ? minimap->m_fMapZoomScaleRate : 1.0f;
}

void SetRpgInfoMinimapScale(float scale) {
    CMenuRpgInfo* window = GetRpgInfoMenu();
    if (CMenuMinimap* minimap = window != nullptr ? window->GetMinimapComponent() : nullptr)
        minimap->m_fMapZoomScaleRate = scale;
}

void SetRpgInfoQuestMessage() {
    // Reading the data goes through State(), so right after a window opens the stored text is
    // empty and that is what gets copied.
    const RPG_INFO_WINDOW_DATA* data = GetRpgInfoWindowData();
    const varo::CMenuLayerObject* quest = FindMenuLayerObject(kRpgInfoWindowName, kQuestPart, 0);
    if (data != nullptr && quest != nullptr) CopyMenuLayerText(*quest, "_text_fld_qst_mess01"_h, data->bannerText);
}

// The quest button shows and hides by the switch bit the window's own show and hide use
// (SetMainCmdVisible): its model is drawn only while no hide bit of the layer remains.
void SetQuestCommandVisible(bool show) {
    if (varo::CMenuObject* window = varo::GetMenuObject(kRpgInfoWindowName)) SetRpgInfoPartShown(*window, kQuestPart, show);
}

// Works on m_visible, apart from the switch bit that SetMainCmdVisible uses, so neither call
// undoes the other. Unlike the showing, the hiding also takes effect during an event.
void HideRpgInfoParts() {
    for (const uint32_t part : {kMinimapPart, kQuestPart}) {
        if (varo::CMenuLayerObject* layer = FindMenuLayerObject(kRpgInfoWindowName, part, 0)) layer->m_visible = 0;
    }
}

void ShowRpgInfoParts() {
    // Parts hidden before or during an event stay hidden until this is called again after it.
    if (IsEventRunning()) return;
    for (const uint32_t part : {kMinimapPart, kQuestPart}) {
        if (varo::CMenuLayerObject* layer = FindMenuLayerObject(kRpgInfoWindowName, part, 0)) layer->m_visible = 1;
    }
}

void UpdateRpgInfoQuestButton(bool hide) {
    varo::CMenuObject* window = varo::GetMenuObject(kRpgInfoWindowName);
    if (window == nullptr || IsEventRunning()) return;
    // Only hiding acts on the layer directly; in the other case the window gets an update event
    // for the part and its handling decides what is shown.
    if (hide) SetQuestCommandVisible(false);
    else window->NotifyEvent(varo::kMevUpdateLayer, kQuestPart, kQuestPart, 0);
}

RPG_INFO_WINDOW_DATA* GetRpgInfoWindowData() {
    RpgInfoState* state = State();
    return state != nullptr ? &state->data : nullptr;
}

RPG_INFO_PURPOSE* GetRpgInfoPurpose() {
    RpgInfoState* state = State();
    return state != nullptr ? &state->purpose : nullptr;
}

// Both flags and both texts are replaced together, so a null text clears the earlier one instead
// of leaving it beside the new flags.
void SetRpgInfoPurpose(bool mainPurpose, bool zaduzoravPurpose, const char* mainText, const char* alternativeText) {
    RPG_INFO_PURPOSE* purpose = GetRpgInfoPurpose();
    if (purpose == nullptr) return;
    purpose->mainPurpose = mainPurpose ? 1 : 0;
    purpose->zaduzoravPurpose = zaduzoravPurpose ? 1 : 0;
    varo::CopyWholeChars(purpose->mainText, sizeof purpose->mainText, mainText != nullptr ? mainText : "");
    varo::CopyWholeChars(purpose->alternativeText, sizeof purpose->alternativeText,
                         alternativeText != nullptr ? alternativeText : "");
}

void ClearRpgInfoQuestArea() {
    // The value-initialised block zeroes the three texts and the four flags. The purpose, area
    // name, telop flag and button request lie outside it and keep their values.
    if (RPG_INFO_WINDOW_DATA* data = GetRpgInfoWindowData()) *data = RPG_INFO_WINDOW_DATA{};
}

void SetRpgInfoTelopFlag(uint8_t value) {
    if (RpgInfoState* state = State()) state->telopFlag = value;
}

uint8_t GetRpgInfoTelopFlag() {
    const RpgInfoState* state = State();
    return state != nullptr ? state->telopFlag : 0;
}

void SetRpgInfoAreaName(uint32_t areaId) {
    RpgInfoState* state = State();
    if (state == nullptr) return;
    state->areaId = areaId;
    // The name is looked up once, here, and later reads return this stored pointer; id and name
    // are set together so that they always belong to the same area.
    state->areaName = GetAreaNameWord(areaId);
}

uint32_t GetRpgInfoAreaId() {
    const RpgInfoState* state = State();
    return state != nullptr ? state->areaId : 0;
}

const varo::NounInfoRecord* GetRpgInfoAreaName() {
    const RpgInfoState* state = State();
    return state != nullptr ? state->areaName : nullptr;
}

// Despite its name it records a request. The latest one wins: a navigated request followed by a
// plain one leaves 1.
bool GetRpgInfoQuestButton(bool navigated) {
    RpgInfoState* state = State();
    if (state == nullptr) return false;
    state->buttonRequest = navigated ? 2 : 1;
    return true;
}

// Reading leaves the request in place; it goes away through ClearRpgInfoQuestButtonRequest or with
// the next window's fresh state.
uint8_t GetRpgInfoQuestButtonRequest() {
    const RpgInfoState* state = State();
    return state != nullptr ? state->buttonRequest : 0;
}

void ClearRpgInfoQuestButtonRequest() {
    if (RpgInfoState* state = State()) state->buttonRequest = 0;
}

bool ShowQuestTitleTelop(bool waitForEvent) {
    RpgInfoState* state = State();
    CScnGameWorld* world = GetScnGameWorld();
    if (state == nullptr || world == nullptr) return false;
    CAPTION_MESSAGE message;
    message.valueA = state->data.bannerLayout != 0 ? "telop01_00"_h : "telop01_01"_h;
    message.valueB = state->data.storyStyle != 0 ? "_text_questtitle00"_h : "_text_questtitle01"_h;
    std::snprintf(message.title, sizeof message.title, "%s", "sy0101");
    // The count is the size of message.body, so that array must not grow beyond the 255 bytes of
    // bannerText, or the copy would run on into titleLine.
    std::memcpy(message.body, state->data.bannerText, sizeof message.body);
    // The copy takes raw bytes and may cut the text before its end, so the last byte is forced to
    // zero.
    message.body[sizeof message.body - 1] = '\0';
    if (waitForEvent && !IsEventRunning()) {
        message.flags |= 0x1;
        state->telopFlag = 1;
    }
    InfoQueue& captions = world->GetInfoQueue(kInfoQueueCaption);
    // Must come before the push: the new caption is of kind 2 as well and would be dropped with
    // the others.
    DropInfoMessagesOfKind2(captions);
    return PushInfoMessage(captions, 2, &message, 0) != 0;
}

bool ShowQuestTitleTelopPlain() {
    RpgInfoState* state = State();
    CScnGameWorld* world = GetScnGameWorld();
    if (state == nullptr || world == nullptr) return false;
    CAPTION_MESSAGE message;
    message.valueA = "telop01_00"_h;
    message.valueB = "_text_questtitle00"_h;
    // No title is set here, so it keeps the default of CAPTION_MESSAGE; the body is copied and
    // closed off as in ShowQuestTitleTelop.
    std::memcpy(message.body, state->data.bannerText, sizeof message.body);
    message.body[sizeof message.body - 1] = '\0';
    return PushInfoMessage(world->GetInfoQueue(kInfoQueueCaption), 3, &message, 0) != 0;
}

namespace rpg_info_window_detail {
// Kept outside RpgInfoState, so it can be set with no window open and isn't reset when one opens.
uint8_t g_floorInfoMode = 1;
}  // namespace rpg_info_window_detail

void SetFloorInfoNotice(uint8_t mode) {
    g_floorInfoMode = mode;
}

uint8_t GetFloorInfoNoticeMode() {
    return g_floorInfoMode;
}

}  // namespace vesk
