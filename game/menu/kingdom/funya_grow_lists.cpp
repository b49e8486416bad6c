/*
 * Runs the laboratory's funya growth screen with two list views on one owner screen: one lists the
 * funya that can be raised, the other the items to feed them. The item view finds the funya view
 * through its layer, asks the layer script what the focused item is worth and has the funya view
 * preview it. Feeding starts in DecideItem and is played frame by frame by StepGiveItem, which
 * touches only the panel; when the time is up the script is called and the entry is read again
 * from the live status. Whatever the experience panel shows goes through the shared m_panel state
 * and is drawn by WriteExpPanel, so callers set the fields first and write once.
 */
#include "game/menu/kingdom/funya_grow_lists.h"

#include <algorithm>
#include <memory>
#include <cstdio>
#include <iterator>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/menu/text/menu_text_component.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/record_lookups.h"
#include "game/data/text_queries.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/menu/game_screens.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/kingdom/material_panel.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/save/access/party_operations.h"
#include "game/save/party/chara_status.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/save/access/item_queries.h"
#include "game/save/items/inventory_menu_list.h"
#include "game/data/items/item_config.h"

namespace vesk {

using varo::operator""_h;

constexpr uint16_t kFunyaGrowSummonTeam = 5;

// Works out where a gain would take the funya without changing the entry. With requirements of 100
// for level 2 and 150 for level 3, a level 1 funya holding 30 and gaining 200 has 230: 100 pays
// for level 2, the 130 left is short of 150, so the result is level 2, 20 still needed and a
// preview rate of about 0.87.
FUNYA_EXP_PREDICTION PredictFunyaExp(const FUNYA_GROW_ENTRY& entry, uint32_t gain) {
    FUNYA_EXP_PREDICTION result;
    uint32_t level = std::clamp<uint32_t>(entry.level, 1, kFunyaGrowMaxLevel);
    // Summed in 64 bits, as the held experience and the gain together could pass the 32-bit range.
    uint64_t total = static_cast<uint64_t>(entry.exp) + gain;
    while (level < kFunyaGrowMaxLevel) {
        // needByLevel[n] is the cost of the single step from n - 1 to n, not a running total, so
        // each level paid for is taken off before the next is compared. A requirement of 0 is
        // passed for free.
        const uint32_t need = entry.needByLevel[level + 1];
        if (total < need) break;
        total -= need;
        ++level;
        result.leveled = true;
    }
    result.level = level;
    result.max = level >= kFunyaGrowMaxLevel;
    // Below the top level the loop ended because total is less than this requirement, so the
    // subtraction cannot wrap.
    result.stillNeeded = result.max ? 0 : static_cast<uint32_t>(entry.needByLevel[level + 1] - total);
    if (result.max) {
        // At the top there is no next requirement to measure against. Arriving there with nothing
        // left over shows an empty preview; any surplus, or having been at the top already, shows
        // a full one.
        result.previewRate = result.leveled && total == 0 ? 0.0f : 1.0f;
    } else if (const uint32_t need = entry.needByLevel[level + 1]; need != 0) {
        result.previewRate = std::min(1.0f, static_cast<float>(total) / static_cast<float>(need));
    }
    return result;
}

// Fills the requirement table first, since the other fields are read from it. The table is indexed
// by level from 0 to kFunyaGrowMaxLevel inclusive; a level beyond that is stored as given but gets
// 0 for every derived requirement.
void FillFunyaGrowExp(FUNYA_GROW_ENTRY& entry, uint32_t typeId, uint32_t level, uint32_t exp) {
    // The development experience is worked in single precision and rounded half away from zero.
    for (uint32_t l = 0; l <= kFunyaGrowMaxLevel; ++l) {
        const int32_t need = DevelopExpForLevel(typeId, static_cast<uint8_t>(l));
        // A negative requirement becomes 0, because the unsigned table would otherwise hold a huge
        // one.
        entry.needByLevel[l] = need > 0 ? static_cast<uint32_t>(need) : 0u;
    }
    entry.level = level;
    entry.exp = exp;
    entry.nextLevelExp = level + 1 <= kFunyaGrowMaxLevel ? entry.needByLevel[level + 1] : 0u;
    entry.levelExp = level > 1 && level <= kFunyaGrowMaxLevel ? entry.needByLevel[level] : 0u;
    uint64_t toMax = 0;
    for (uint32_t l = level + 1; l <= kFunyaGrowMaxLevel; ++l) toMax += entry.needByLevel[l];
    // The cost of all levels still ahead less what is already held: with 200 and 300 left to pay
    // and 50 held, 450. It is 0 once the held experience covers the sum, and is capped at the
    // 32-bit limit.
    entry.expToMax = toMax > exp ? static_cast<uint32_t>(std::min<uint64_t>(toMax - exp, UINT32_MAX)) : 0u;
}

namespace funya_grow_detail {

const CharaListEntry* FunyaGrowStatus(CharaHandle handle) {
    const GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr && handle ? data->charaStatus.GetCharaStatusEntryOfHandle(handle) : nullptr;
}

// The kingdom text that names a favourite category's items ("fnya_kg_like_mt_txt_%02u" of the
// category minus 99), or null.
const char* FunyaFavouriteText(uint32_t category) {
    char id[40];
    std::snprintf(id, sizeof id, "fnya_kg_like_mt_txt_%02u", category - 99u);
    const TextEntry text = GetKingdomText(varo::CalcNameHash(id));
    // A missing text gives null and a text without a string gives "", and the difference matters:
    // ReadFunyaGrowEntry rejects the funya on null but accepts an empty string.
    if (text == nullptr) return nullptr;
    return *text != nullptr ? *text : "";
}

// The entry of a funya from its live status; false when the status or the type's development
// parameters are missing, or when no text names the type's favourite items (every type is meant
// to have one: a funya without it is left out rather than shown with an empty row).
bool ReadFunyaGrowEntry(FUNYA_GROW_ENTRY& entry, CharaHandle handle) {
    const CharaListEntry* status = FunyaGrowStatus(handle);
    const uint32_t typeId = status != nullptr ? status->status->param_id_crc.value : 0u;
    const CHARA_PARAM_INFO* param = typeId != 0 ? GetCharaParam(typeId) : nullptr;
    if (param == nullptr || param->funyaParams == nullptr) return false;
    const uint32_t category = param->funyaParams->favoCategory;
    const char* favourite = FunyaFavouriteText(category);
    if (favourite == nullptr) return false;
    entry.favoCategory = category;
    entry.favoText = favourite;
    entry.charaHandle = handle.value;
    entry.typeId = typeId;
    entry.modelHash = param->charaBaseId;
    // Only the low byte of the level is used. The status pointer needs no check of its own here,
    // because a null status gives a type id of 0 and has already been turned away.
    FillFunyaGrowExp(entry, typeId, status->status->nowLv & 0xFFu, status->status->nowExp);
    return true;
}

// Calls a function of the menu's layer script and does nothing when the controller, the screen or
// the script is absent, so callers need no check of their own.
void CallFunyaGrowScript(uint32_t menuId, const char* name, const varo::ScriptValue* args, int32_t count) {
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* screen = controller != nullptr ? controller->FindScreen(menuId) : nullptr;
    if (screen != nullptr && screen->HasLayerScript()) screen->CallLayerFunction(name, args, count);
}

}  // namespace funya_grow_detail

void CMenuFunyaGrowListView::RebuildFunyaList() {
    m_entries.clear();
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return;
    const auto& squads = data->partyStatus.m_InfoPermanent.partyFunyaList.m_buffer;
    for (const CharaHandle handle : data->partyStatus.m_FunyaCollection.handles) {
        // Empty places in the collection hold a null handle.
        if (!handle) continue;
        // The funya in the summon slot (team 5) is busy there and is not raised.
        const bool summoned = std::any_of(std::begin(squads), std::end(squads), [handle](const PARTY_FUNYA_INFO_P& squad) {
            return squad.teamId == kFunyaGrowSummonTeam && squad.charaHdl == handle;
        });
        FUNYA_GROW_ENTRY entry;
        if (!summoned && funya_grow_detail::ReadFunyaGrowEntry(entry, handle)) m_entries.push_back(entry);
    }
}

// Rereads the entry under the cursor in place. The list keeps its order and size, so entry
// pointers and the cursor index stay good.
void CMenuFunyaGrowListView::RefreshFocusedFunya() {
    const int32_t index = GetCursorIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return;
    FUNYA_GROW_ENTRY& entry = m_entries[static_cast<size_t>(index)];
    funya_grow_detail::ReadFunyaGrowEntry(entry, CharaHandle{entry.charaHandle});
}

bool CMenuFunyaGrowListView::SetupItem(varo::CMenuLayerObject&, int32_t index, bool) {
    // While the feeding animation runs the panel belongs to StepGiveItem, and filling it from here
    // would overwrite the moving bar. m_lastFocused is left alone in that case, so a newly focused
    // funya is still taken up by a later call.
    if (m_anim.animating != 0 || index < 0 || static_cast<size_t>(index) >= m_entries.size()) return true;
    // The panel, the script call and the model follow the cursor only, and only when it has moved;
    // without the second test each redraw of the same item would make the 3D model again.
    if (index != GetCursorIndex() || index == m_lastFocused) return true;
    m_lastFocused = index;
    ShowExpInfo(m_entries[static_cast<size_t>(index)]);
    funya_grow_detail::CallFunyaGrowScript(GetOwnerMenu(), "FunyaGrow_ChangeFocusUpdate", nullptr, 0);
    ShowFunyaModel(m_entries[static_cast<size_t>(index)]);
    return true;
}

CMenuFunyaGrowListView::~CMenuFunyaGrowListView() {
    // Looked up by search handle and not through a kept pointer, since the object can be gone
    // before the view. After a Detach the handle is 0 and there is nothing left to do.
    if (varo::CObject* object = m_charaObject != 0 ? varo::FindObjectBySearchHandle(m_charaObject) : nullptr)
        object->RequestDelete();
}

bool CMenuFunyaGrowListView::OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash, uint32_t instance) {
    varo::CMenuListView::OnEvent(eventHash, menuId, layerHash, instance);
    if (eventHash == "CMenuLayerObjectCloseStart"_h) {
        if (CKingdomMenuChara3D* chara = GetMenuChara()) chara->SetView(false, false);
    }
    return true;
}

void CMenuFunyaGrowListView::Detach() {
    if (varo::CObject* object = m_charaObject != 0 ? varo::FindObjectBySearchHandle(m_charaObject) : nullptr)
        object->RequestDelete();
    // Cleared so that the destructor does not ask for the deletion again and a later OnSetup makes
    // a new object.
    m_charaObject = 0;
    varo::CMenuListView::Detach();
}

CKingdomMenuChara3D* CMenuFunyaGrowListView::GetMenuChara() const {
    return FindKingdomMenuChara3D(m_charaObject);
}

void CMenuFunyaGrowListView::ShowFunyaModel(const FUNYA_GROW_ENTRY& entry) {
    CKingdomMenuChara3D* chara = GetMenuChara();
    if (chara == nullptr) return;
    // Hidden first: the next update lets the previous funya go before the new one is made.
    chara->SetView(false, false);
    KingdomCharaSetup setup;
    // Without an action position of that name the setup keeps its default place.
    if (const float* place = CKingdomMenuChara3D::GetActionPosition(kModelPlace))
        setup.place = KingdomCharaPlace{place[0], place[1], place[2], place[3]};
    chara->SetView(true, false);
    setup.model = entry.modelHash;
    setup.motion = kMotionWarp;
    setup.reflectionProbe = 1;
    setup.objectValue = kModelObjectValue;
    chara->SetSetup(setup);
}

bool CMenuFunyaGrowListView::OnSetup(varo::CMenuLayerObject&) {
    // The object is made once and kept over repeated setups; the list and the panel below are
    // renewed each time.
    if (m_charaObject == 0) {
        const varo::CMenuObject* laboratory = varo::GetMenuObject(CMenuKingdomLaboratory::kName);
        if (laboratory == nullptr) laboratory = GetOwnerScreen();
        // Made from the laboratory's area only: an object of no area would never be freed.
        if (laboratory != nullptr) {
            if (varo::CObject* object = varo::CreatePooledObject(laboratory->m_layerModelHeapId,
                                                                 "funya_grow_menu_chara_3d", nullptr, 0)) {
                m_charaObject = object->GetSearchHandle();
                AddKingdomMenuChara3D(object);
            }
        }
    }
    // No item has this index, so the first focused item is taken as new and fills the panel, even
    // when it is the one that was focused before.
    m_lastFocused = -1;
    RebuildFunyaList();
    // The preview and gain parts wait hidden until an item is focused or fed.
    m_panel.preBarShown = false;
    m_panel.gainBarShown = false;
    WriteExpPanel();
    SetCoinText(GetOwnerMenu(), "labo_money"_h);
    ResetList();
    return true;
}

void CMenuFunyaGrowListView::Update(float frameTime) {
    // Stepped before the base frame, so that on the frame that ends the animation the guard in
    // SetupItem is already lifted when the base update runs.
    StepGiveItem(frameTime);
    varo::CMenuListView::Update(frameTime);
}

// Moves the bar from the held experience to the held experience plus the gain over the given
// duration, in three parts: the first frame lays out the requirements to cross, each frame places
// the bar, and the last one hands over to the script. Without a selected entry the level counts as
// 0 and only the time is waited out.
void CMenuFunyaGrowListView::StepGiveItem(float frameTime) {
    if (m_anim.animating == 0) return;
    const FUNYA_GROW_ENTRY* entry = GetSelectedEntry();
    GIVE_ITEM_ANIM& a = m_anim;
    a.elapsed += frameTime;
    // A funya below level 1 has no requirement to walk: the bar only waits out the duration.
    const uint32_t level = entry != nullptr ? std::min(entry->level, kFunyaGrowMaxLevel) : 0u;
    if (a.firstFrame != 0) {
        a.firstFrame = 0;
        for (uint32_t& need : a.need) need = 0;
        if (level >= 1) {
            a.running = static_cast<float>(entry->exp);
            uint32_t l = level;
            // need[n - 1] holds the cost of leaving level n. For level 3 with 40 held, 100 to
            // reach level 4 and a gain of 160, need[2] is 100; 60 of the gain completes it, the
            // 100 left opens need[3], and if that is 150 the walk ends there.
            a.need[l - 1] = entry->nextLevelExp;
            int64_t remaining = m_giveItem.gain;
            int64_t cur = entry->exp;
            int64_t next = entry->nextLevelExp;
            // Each level crossed starts from 0 towards its own requirement.
            while (remaining > 0) {
                remaining -= next - cur;
                // Stops when the gain does not complete the current level, or when the next slot
                // would lie past the last one the bar uses.
                if (remaining < 0 || l + 1 > kFunyaGrowMaxLevel - 1) break;
                a.need[l] = entry->needByLevel[std::min(l + 2, kFunyaGrowMaxLevel)];
                cur = 0;
                next = a.need[l];
                ++l;
                if (next == 0) break;
            }
        }
        a.barMax = level >= 1 ? static_cast<float>(a.need[level - 1]) : 0.0f;
        m_panel.gainBarShown = true;
        WriteExpPanel();
    }
    if (a.elapsed >= m_giveItem.duration) {
        a.animating = 0;
        a.elapsed = 0.0f;
        // The give is closed before the script is called, so a DecideItem made from the callback
        // is not refused.
        m_giveItem.pending = false;
        m_panel.gainBarShown = false;
        m_panel.preBarShown = false;
        WriteExpPanel();
        const varo::ScriptValue args[2] = {CLuaMenuObject::Unsigned(m_giveItem.itemId), CLuaMenuObject::Integer(m_giveItem.gain)};
        funya_grow_detail::CallFunyaGrowScript(GetOwnerMenu(), "CallBack_GiveItem", args, 2);
        // Reread between the two script calls, so the first runs before the entry is renewed and
        // the second finds the new level and experience in it.
        RefreshFocusedFunya();
        funya_grow_detail::CallFunyaGrowScript(GetOwnerMenu(), "CallBack_GiveItem_and_UpdateFunyaData", nullptr, 0);
        return;
    }
    if (level < 1) return;
    const uint32_t last = kFunyaGrowMaxLevel - 1;
    uint32_t i = std::min<uint32_t>(a.levelsGained + level - 1, last);
    // The fallback to 1 keeps a duration of 0 from being divided by.
    const float share = m_giveItem.duration > 0.0f ? std::min(a.elapsed / m_giveItem.duration, 1.0f) : 1.0f;
    // running starts as the held experience and loses each requirement that is crossed, so value
    // is counted from the start of the current level. In the example above it goes from 40 to -60
    // on reaching level 4, and the full gain of 160 then ends at 100 of 150.
    float value = share * static_cast<float>(m_giveItem.gain) + a.running;
    // At most one level is crossed in a frame. When a large gain covers more, the clamp below
    // holds the bar at full until the next frame takes the next level.
    if (a.need[i] != 0 && value >= static_cast<float>(a.need[i])) {
        ++a.levelsGained;
        value -= static_cast<float>(a.need[i]);
        a.running -= static_cast<float>(a.need[i]);
        i = std::min(i + 1, last);
        a.barMax = static_cast<float>(a.need[i]);
        // A new level's bar starts without the preview of the old one.
        m_panel.preview = 0.0f;
        m_panel.preBarShown = false;
    }
    const float requirement = static_cast<float>(a.need[i]);
    m_panel.level = std::min<uint32_t>(a.levelsGained + level, kFunyaGrowMaxLevel);
    m_panel.range = requirement;
    m_panel.bar = requirement > 0.0f ? std::clamp(value / requirement, 0.0f, 1.0f) : 0.0f;
    m_panel.stillNeeded = value < requirement ? static_cast<uint32_t>(requirement - value) : 0u;
    m_panel.nextLevelFont = false;
    WriteExpPanel();
}

const FUNYA_GROW_ENTRY* CMenuFunyaGrowListView::GetSelectedEntry() const {
    const int32_t index = GetCursorIndex();
    return index >= 0 && static_cast<size_t>(index) < m_entries.size() ? &m_entries[static_cast<size_t>(index)]
                                                                        : nullptr;
}

// The request is recorded in m_motion even when there is no menu character. The serial goes up
// each time, so asking for the same motion twice can still be told apart.
void CMenuFunyaGrowListView::PlayMotion(uint32_t motion, bool loop) {
    m_motion.motion = motion;
    m_motion.startTime = 0.0f;
    m_motion.loop = loop;
    m_motion.blendTime = 0.3f;
    m_motion.speed = -1.0f;
    ++m_motion.serial;
    if (CKingdomMenuChara3D* chara = GetMenuChara()) {
        KingdomCharaMotion request;
        request.motion = motion;
        request.param1 = 0.3f;
        request.param2 = -1.0f;
        request.loop = loop ? 1 : 0;
        chara->SetMotion(request);
    }
}

// Starts the feeding animation and returns false while an earlier one is pending. Neither the item
// nor the experience changes here; the fresh animation state matters because StepGiveItem builds
// its requirement table only when firstFrame is set.
bool CMenuFunyaGrowListView::DecideItem(int32_t gain, uint32_t itemId, float duration) {
    if (m_giveItem.pending) return false;
    m_giveItem = GIVE_ITEM{gain, itemId, duration, true};
    m_anim = GIVE_ITEM_ANIM{};
    m_anim.animating = 1;
    m_anim.firstFrame = 1;
    return true;
}

// Shows the entry as it stands, with no preview: 30 held of 120 gives 90 still needed and a bar of
// 0.25. The bar is full at the top level or when the requirement is already met, and empty when
// there is no requirement below the top, which also avoids dividing by 0.
void CMenuFunyaGrowListView::ShowExpInfo(const FUNYA_GROW_ENTRY& entry) {
    m_panel.level = entry.level;
    m_panel.stillNeeded = entry.nextLevelExp > entry.exp ? entry.nextLevelExp - entry.exp : 0;
    m_panel.nextLevelFont = false;
    m_panel.max = entry.level >= kFunyaGrowMaxLevel;
    m_panel.bar = m_panel.max || (entry.nextLevelExp != 0 && entry.exp >= entry.nextLevelExp) ? 1.0f
                  : entry.nextLevelExp == 0                                                    ? 0.0f
                      : static_cast<float>(entry.exp) / static_cast<float>(entry.nextLevelExp);
    m_panel.preview = 0.0f;
    m_panel.range = static_cast<float>(entry.nextLevelExp);
    m_panel.preBarShown = false;
    WriteExpPanel();
    // The items the funya likes best, named on the panel.
    varo::CMenuObject* screen = GetOwnerScreen();
    if (varo::CMenuLayerObject* layer = screen != nullptr ? screen->FindLayerObject("funya_grow_exp_info"_h, 0) : nullptr)
        varo::SetMenuLayerText(*layer, "text_favo_item"_h, entry.favoText != nullptr ? entry.favoText : "");
}

// Shows what a gain would do, leaving the entry alone. With 30 held of 100, a gain of 20 keeps the
// bar at 0.3 and sets the preview to 0.5, because the preview rate includes what is already held.
void CMenuFunyaGrowListView::ShowExpPrediction(uint32_t gain, const FUNYA_GROW_ENTRY& entry) {
    const FUNYA_EXP_PREDICTION prediction = PredictFunyaExp(entry, gain);
    m_panel.level = prediction.level;
    m_panel.stillNeeded = prediction.stillNeeded;
    m_panel.nextLevelFont = prediction.leveled;
    m_panel.max = prediction.max;
    // A preview that reaches another level empties the current bar and shows the preview part;
    // a funya already at the top keeps its full bar.
    m_panel.bar = prediction.leveled            ? 0.0f
                  : entry.nextLevelExp == 0     ? (prediction.max ? 1.0f : 0.0f)
                                                : std::min(1.0f, static_cast<float>(entry.exp) / static_cast<float>(entry.nextLevelExp));
    m_panel.preview = prediction.previewRate;
    m_panel.preBarShown = prediction.leveled;
    WriteExpPanel();
}

// The panel's texts, on the growth screen's "funya_grow_exp_info" layer when it is there.
void CMenuFunyaGrowListView::WriteExpPanel() const {
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* layer = screen != nullptr ? screen->FindLayerObject("funya_grow_exp_info"_h, 0) : nullptr;
    if (layer == nullptr) return;
    const varo::CMenuNamingSetting* naming = GetNamingSetting(*layer);
    const auto named = [naming](uint32_t group) {
        const uint32_t name = naming != nullptr ? naming->GetName(group, 0) : 0u;
        // A group the layer does not name is used as the node's own name.
        return name != 0 ? name : group;
    };
    char text[16];
    if (varo::CMenuText* part = varo::FindMenuLayerTextPart(*layer, "text_lv"_h)) {
        std::snprintf(text, sizeof(text), "%u", m_panel.level);
        part->SetString(text);
        // A previewed level above the current one is told apart by its font (the fonts are the
        // layer's naming groups; without one the text keeps its own).
        const uint32_t font = naming != nullptr ? naming->GetName(m_panel.nextLevelFont ? "font_lv_next"_h : "font_lv"_h, 0) : 0u;
        if (font != 0) part->SetFontId(font);
    }
    if (varo::CMenuText* part = varo::FindMenuLayerTextPart(*layer, "text_next_lv_exp"_h)) {
        std::snprintf(text, sizeof(text), "%u", m_panel.stillNeeded);
        part->SetString(text);
    }
    layer->SetNodeVisibleInTree(named(kPreBarNode), m_panel.preBarShown);
    layer->SetNodeVisibleInTree(named(kGainBarNode), m_panel.gainBarShown);
    // The bar: track 0 the experience held, track 1 the preview; set up again when a track
    // lost its animation.
    varo::CObject* model = layer->GetModelObject();
    auto* rates = model != nullptr ? dynamic_cast<varo::CMenuRateAnimeCtrl*>(model->FindProperty("CMenuRateAnimeCtrl"_h, false))
                                   : nullptr;
    varo::CMenuRateAnimeCtrl::RateAnimeEntry* bar = rates != nullptr ? rates->FindEntry(kExpBarEntry) : nullptr;
    if (bar == nullptr) return;
    for (const varo::CMenuRateAnimeCtrl::RateTrack& track : bar->tracks) {
        if (track.nameHash != 0 && track.playHandle == 0) {
            rates->Setup(bar, 0);
            // Setup takes the whole entry and not one track, so one call is enough however many
            // tracks lost their animation.
            break;
        }
    }
    bar->minimum = 0.0f;
    bar->maximum = m_panel.range;
    rates->SetRate(bar, 0, m_panel.bar);
    rates->SetRate(bar, 1, m_panel.preview);
}

// Answers 0 when the layer, the view or a selected funya is missing, and callers take 0 as no
// favourite.
uint32_t CMenuFunyaGrowItemListView::GetFocusedFunyaFavourite() const {
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* layer = screen != nullptr ? screen->FindLayerObject("funya_grow_list"_h, 0) : nullptr;
    const auto* funya = layer != nullptr ? dynamic_cast<const CMenuFunyaGrowListView*>(layer->m_listView) : nullptr;
    const FUNYA_GROW_ENTRY* entry = funya != nullptr ? funya->GetSelectedEntry() : nullptr;
    return entry != nullptr ? entry->favoCategory : 0u;
}

void CMenuFunyaGrowItemListView::RebuildItemList() {
    m_items.clear();
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return;
    // The list is large (2,510 rows with their sort work): made for the rebuild, not kept.
    auto list = std::make_unique<InventoryAggregate>(&data->inventoryStatus);
    list->AddConsumables(0, nullptr);
    list->AddConsumables(kInvCollectConsumeSecond, nullptr);
    list->AddEquipment(kInvCollectConsumeSecond, nullptr);
    list->Sort(19, true);
    for (const VS_INVINFO_MENU* row : *list) {
        // Handle and count are copied out, because the aggregate and its rows go away at the end
        // of this function.
        if (row != nullptr && row->handle) m_items.push_back(FOCUSED_ITEM{row->handle, row->count});
    }
    const uint32_t favourite = GetFocusedFunyaFavourite();
    // With no favourite the list stays in its sorted order.
    if (favourite == 0) return;
    MoveFavouritesFirst(m_items, [favourite](const FOCUSED_ITEM& item) {
        const ItemHeader* record = GetItemRecordOfHandle(item.handle);
        return record != nullptr && record->category == favourite;
    });
}

bool CMenuFunyaGrowItemListView::OnSetup(varo::CMenuLayerObject&) {
    SetCoinText(GetOwnerMenu(), "labo_money"_h);
    RebuildItemList();
    ResetList();
    return true;
}

void CMenuFunyaGrowItemListView::ShowNode(varo::CMenuLayerObject& layer, uint32_t node, bool on) const {
    const varo::CMenuNamingSetting* naming = GetNamingSetting(layer);
    layer.SetNodeVisibleInTree(naming != nullptr ? naming->GetName(node, 0) : node, on);
}

bool CMenuFunyaGrowItemListView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool refresh) {
    // A reserved rebuild is done before the index is tested, so the index is checked against the
    // new list and not the old one.
    if (m_updateReserved) Rebuild();
    if (index < 0 || static_cast<size_t>(index) >= m_items.size()) return false;
    const ItemHeader* record = GetItemRecordOfHandle(m_items[static_cast<size_t>(index)].handle);
    ShowNode(item, "_210_favo_ic00"_h, record != nullptr && record->category == m_favoCategory);
    const bool cursor = index == GetCursorIndex();
    // A plain pass goes on only for a cursor item whose details are not shown yet; a refresh fills
    // every item it is called for. The favourite icon above is set in both cases.
    if (!refresh && (!cursor || index == m_lastDetailed)) return true;
    if (record == nullptr) return true;
    const uint32_t itemId = record->itemId;
    // The count is asked for again here and not taken from the row stored at the last rebuild.
    const uint32_t held = GetItemCountResolved(itemId, false, false, false);
    if (item.m_nameHash == "funya_grow_mat_listitem"_h) {
        FillItemInfoPanel(item, GetNamingSetting(item), itemId, held);
        char text[16];
        std::snprintf(text, sizeof(text), "%u", held);
        varo::SetMenuLayerText(item, "text_itemexp"_h, text);
    }
    if (!cursor) return true;
    // Set before the script is called below: the call passes only the number 1, so it does not
    // itself say which item is focused.
    m_focusedItemId = itemId;
    m_lastDetailed = index;
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr) return true;
    if (varo::CMenuLayerObject* detail = screen->FindLayerObject("funya_grow_mat_detail_infoitem"_h, 0))
        FillItemInfoPanel(*detail, GetNamingSetting(*detail), itemId, held);
    int32_t gain = 0;
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* script = controller != nullptr ? controller->FindScreen(GetOwnerMenu()) : nullptr;
    if (script != nullptr && script->HasLayerScript()) {
        const varo::ScriptValue arg = CLuaMenuObject::Integer(1);
        float value = 0.0f;
        if (script->CallLayerFunctionFloat("CalcExpFromSelectFunyaAndItem", &arg, 1, &value))
            gain = static_cast<int32_t>(value);
    }
    m_lastGain = gain;
    varo::CMenuLayerObject* funyaLayer = screen->FindLayerObject("funya_grow_list"_h, 0);
    auto* funya = funyaLayer != nullptr ? dynamic_cast<CMenuFunyaGrowListView*>(funyaLayer->m_listView) : nullptr;
    const FUNYA_GROW_ENTRY* entry = funya != nullptr ? funya->GetSelectedEntry() : nullptr;
    if (varo::CMenuLayerObject* expLayer = screen->FindLayerObject("funya_grow_mat_detail_info_exp"_h, 0)) {
        char text[16];
        std::snprintf(text, sizeof(text), "%d", gain);
        varo::SetMenuLayerText(*expLayer, "_text_exp_num00"_h, text);
        const uint32_t favourite = entry != nullptr ? entry->favoCategory : 0u;
        // The test against 0 keeps an item of category 0 from being marked as a favourite when no
        // funya is selected.
        ShowNode(*expLayer, "_210_favo_ic01"_h, favourite != 0 && favourite == record->category);
    }
    // A negative result gives nothing to preview.
    if (entry != nullptr) funya->ShowExpPrediction(gain > 0 ? static_cast<uint32_t>(gain) : 0u, *entry);
    return true;
}

void CMenuFunyaGrowItemListView::Rebuild() {
    RebuildItemList();
    // Cleared before the redraw, so that a SetupItem reached through it does not start another
    // rebuild.
    m_updateReserved = false;
    ++m_rebuildCount;
    ForceRedraw();
}

}  // namespace vesk
