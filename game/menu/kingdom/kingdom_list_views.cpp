/*
 * Fills and drives the scrolling lists of the kingdom menus: residents, buildings, abilities,
 * ability recipes, building materials and cookable dishes. A view gathers its rows or ids from the
 * kingdom status and the loaded tables, resets the base list, and is then asked through SetupItem
 * to draw one reused row layer at a time. The row under the cursor also records the selection and
 * refreshes the side panels. A remembered index (m_lastShown, or m_detailIndex for dishes) tells
 * which row those panels show; set-up gives it the row count, which no row index equals, so the
 * first cursor row counts as new. Guides and some panels are updated by script functions of the
 * owning menu. The cooking view also makes the dish and steps the banners that follow.
 */
#include "game/menu/kingdom/kingdom_list_views.h"

#include <algorithm>
#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object.h"
#include "game/data/items/item_config.h"
#include "game/data/record_lookups.h"
#include "game/data/text_queries.h"
#include "game/menu/common_menu.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/kingdom/material_panel.h"
#include "game/menu/menu_item_name.h"
#include "game/save/items/inventory_status.h"
#include "engine/save/user_achievement_controller.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/kingdom/kingdom_fields.h"
#include "game/data/events/event_condition.h"
#include "game/data/kingdom/kingdom_mode_config.h"
#include "game/data/kingdom/kingdom_tables.h"
#include "game/data/loaded_table.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/achievement_manager.h"
#include "game/data/items/trophy_config.h"
#include "game/save/play_data.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/menu/kingdom/kingdom_develop_info.h"
#include "game/menu/main/skill_info_panel.h"
#include "game/data/battle/battle_config.h"
#include "game/menu/kingdom/kingdom_people_chart.h"
#include <initializer_list>
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/menu_text_resolve.h"
#include "game/menu/game_screens.h"
#include "game/menu/main/inventory_view.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_input.h"
#include <new>

namespace vesk {

using varo::operator""_h;

// ---- People list -------------------------------------------------------------------------------

namespace kingdom_people_list_detail {

constexpr uint32_t kPeopleMenu = varo::ConstCrc32("kingdom_menu_list");
constexpr uint32_t kPeopleListLayer = varo::ConstCrc32("kingdom_people_list");
constexpr uint32_t kPeopleItemLayer = varo::ConstCrc32("kingdom_people_listitem");
constexpr uint32_t kPeopleChartLayer = varo::ConstCrc32("kingdom_people_chart_data");
constexpr uint32_t kPeopleBarLayer = varo::ConstCrc32("kingdom_people_bar");
constexpr uint32_t kPeoplePlaceLayer = varo::ConstCrc32("kingdom_people_place");
constexpr uint32_t kPeopleBodyLayer = varo::ConstCrc32("kingdom_people_listbody");
constexpr uint32_t kPeopleListAllResidents = 31;

// Key number: the value compared (see PeopleSortValue), its direction and its texts.
constexpr struct {
    // The position in this array is the key number. SetupSortKeys copies the hashes into
    // m_sortTable, the text becomes a line of the sort window, and the description is shown while
    // the window's cursor rests on that line.
    const char* text;
    const char* description;
    // 1 puts larger values first. Sort uses the flag for the compared value and, for keys 0 to 7,
    // also to choose the direction in which ties are ordered.
    uint8_t descending;
} kPeopleSortKeys[CMenuKingdomPeopleListView::kSortKeyCount] = {
    {"kingdom_menu_sort_txt_02", "desc_kingdom_menu_sort_txt_02", 0},
    {"kingdom_menu_sort_txt_03", "desc_kingdom_menu_sort_txt_03", 1},
    {"kingdom_menu_sort_txt_04", "desc_kingdom_menu_sort_txt_04", 1},
    {"kingdom_menu_sort_txt_05", "desc_kingdom_menu_sort_txt_05", 1},
    {"kingdom_menu_sort_txt_06", "desc_kingdom_menu_sort_txt_06", 1},
    {"kingdom_menu_sort_txt_07", "desc_kingdom_menu_sort_txt_07", 1},
    {"kingdom_menu_sort_txt_08", "desc_kingdom_menu_sort_txt_08", 1},
    {"kingdom_menu_sort_txt_09", "desc_kingdom_menu_sort_txt_09", 0},
    // Keys 8 and 9 sort alike; key 8 shows key 9's description.
    {"kingdom_menu_sort_txt_18", "desc_kingdom_menu_sort_txt_19", 1},
    {"kingdom_menu_sort_txt_19", "desc_kingdom_menu_sort_txt_19", 1},
    {"kingdom_menu_sort_txt_20", "desc_kingdom_menu_sort_txt_20", 0},
};

// The development power kind a building function works with: 3 technology (kind 1), 4 kind 2,
// 5 kind 3, every other function kind 0.
uint32_t PeoplePowerKindOf(uint32_t function) {
    switch (function) {
        case 3: return 1;
        case 4: return 2;
        case 5: return 3;
        default: return 0;
    }
}

// The item's power of kind k: kinds 2 and 3 are the fourth and third word of the rank's entry.
uint32_t PeopleItemPower(const CMenuKingdomPeopleListView::PEOPLE_ITEM& item, uint32_t kind) {
    // FillItemFrom leaves hasPowers at 0 for residents of rank 3 and up, and a blank row has it at
    // 0 as well, so both count as power 0 when sorting.
    if (item.hasPowers == 0) return 0;
    static constexpr uint32_t kWord[4] = {0, 1, 3, 2};
    // The mask keeps the index inside kWord whatever the caller passes. Sort calls with key - 3,
    // so key 5 gives kind 2 and reads powers[3], while key 6 gives kind 3 and reads powers[2].
    return item.powers[kWord[kind & 3]];
}

// A threshold of 0 means there is no rank-up to reach, as does a resident who is not found.
// Experience is compared in whole hundreds: with a threshold of 5, exp 499 divides to 4 and fails,
// and exp 500 passes.
bool PeopleCanRankUp(const CGDDKingdomStatus& kingdom, varo::CHandle resident) {
    const KINGDOM_CHARA_DATA_P* r = kingdom.GetResident(resident);
    const uint32_t threshold = r != nullptr ? kingdom.GetRankUpExp(resident) : 0;
    return threshold != 0 && r->exp / 100 >= threshold;
}

// The list view on the people list layer, found afresh (a window answers frames later).
CMenuKingdomPeopleListView* FindPeopleListView(uint32_t listLayer) {
    // The cast gives null both when no list view is found and when the view on that layer is of
    // another type, so the callers need just one test.
    return dynamic_cast<CMenuKingdomPeopleListView*>(FindMenuLayerListView(kPeopleMenu, listLayer));
}

// The user value carries the hash of the list layer and not a view pointer. If the view has gone
// by the time the window answers, the lookup finds nothing and the call has no effect.
void PeopleSortCursorFn(int32_t index, void* user) {
    if (auto* view = FindPeopleListView(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user))))
        view->OnSortCursor(index);
}

void PeopleSortDecideFn(int32_t index, void* user) {
    if (auto* view = FindPeopleListView(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user))))
        view->OnSortDecide(index);
}

}  // namespace kingdom_people_list_detail

// The row's power is compared with that of the worker already chosen. With a chosen worker of 40,
// a row of 55 gets the up font, 30 the down font and 40 the plain one; without a chosen worker the
// plain font is used.
const char* GetPeoplePowerFont(bool workerSelected, uint32_t workerPower, uint32_t power) {
    if (workerSelected && workerPower < power) return "info_s_para01_up_font";
    if (workerSelected && workerPower > power) return "info_s_para01_down_font";
    return "list_s_name01_font";
}

// OnSetup builds the aggregate just when the pointer is null, so dropping it here is what makes
// the next attach gather the residents again.
void CMenuKingdomPeopleListView::Detach() {
    m_items.clear();
    m_aggregate.reset();
    varo::CMenuListView::Detach();
}

// At the start of opening, the frame flag is cleared so that the next row drawn sets up the
// new-mark layer again. The worker's row is focused and the chart drawn before the base class
// handles the event.
bool CMenuKingdomPeopleListView::OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash, uint32_t instance) {
    if (eventHash == kEventOpenStart) {
        m_frameBound = 0;
        FocusWorkerRow();
        UpdateChartPanel(false);
    }
    return varo::CMenuListView::OnEvent(eventHash, menuId, layerHash, instance);
}

void CMenuKingdomPeopleListView::Update(float frameTime) {
    varo::CMenuListView::Update(frameTime);
    StepInventoryViewWindows();
}

bool CMenuKingdomPeopleListView::OnSetup(varo::CMenuLayerObject& list) {
    // SelectDefaultKey replaces this with a position in m_keys. When the building offers no keys
    // it stays as it is, and Sort then returns without touching the rows.
    m_sortIndex = kNoSortKey;
    m_items.clear();
    m_selection.resident = 0;
    if (GetOwnerScreen() == nullptr) return false;
    list.SetNodeVisible("_240_cnt_bg00"_h, false);
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    // The aggregate outlives a set-up: a second OnSetup on the same attach reuses the gathered
    // residents, RefillAggregate replaces its content and Detach frees it. A failed allocation
    // fails the set-up.
    if (m_aggregate == nullptr) {
        m_aggregate.reset(new (std::nothrow) KingdomCharaAggregate());
        if (m_aggregate == nullptr) return false;
        // Every resident, those working elsewhere too (the list shows where each one works).
        if (kingdom != nullptr) m_aggregate->BuildResidentList(*kingdom, kingdom_people_list_detail::kPeopleListAllResidents, false);
    }
    // Cleared before the lookup so that a missing building leaves no old context. Id 0 then means
    // no building: the work value is 0, the power kind is 0 and the general sort keys apply.
    m_selection.buildingId = m_selection.iconHash = m_selection.function = 0;
    m_contextKind = 0;
    // The building the kingdom screen is showing gives the list its context.
    const varo::CHandle selected{GetSelectingBuilding()};
    const KINGDOM_BUILDING_DATA_P* building = kingdom != nullptr ? kingdom->GetBuilding(selected) : nullptr;
    const KingdomBuildingRecord* record = CGDDKingdomStatus::FindBuildingConfigOf(building);
    if (record != nullptr) {
        m_selection.buildingId = record->id;
        m_selection.iconHash = GetBuildingIcon(selected);
        m_selection.function = kingdom::Function(*record);
        m_contextKind = kingdom::Type(*record);
    }
    // The order matters. BuildItems needs the building id for the suited mark, SetupSortKeys needs
    // the building's kind and function, and SelectDefaultKey searches the keys just set and sorts
    // the rows just built.
    BuildItems();
    SetupSortKeys();
    SelectDefaultKey();
    return true;
}

bool CMenuKingdomPeopleListView::OnSetupEnd(varo::CMenuLayerObject&) {
    using namespace kingdom_people_list_detail;
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr) return false;
    varo::CMenuLayerObject* chart = screen->FindLayerInstance(kPeopleChartLayer, 0);
    varo::CMenuLayerObject* bar = screen->FindLayerInstance(kPeopleBarLayer, 0);
    // The chart needs its naming table, and the bar needs its rate animation component as tested
    // below. Until both layers are ready the method returns false and neither resets the list nor
    // moves the focus.
    if (!IsMenuLayerReady(chart) || varo::FindLayerNamingSetting(*chart) == nullptr || !IsMenuLayerReady(bar)) return false;
    if (bar->GetModelObject()->FindProperty("CMenuRateAnimeCtrl"_h, false) == nullptr) return false;
    ResetList();
    FocusWorkerRow();
    return true;
}

uint32_t CMenuKingdomPeopleListView::PowerKind() const {
    return m_selection.buildingId != 0 ? kingdom_people_list_detail::PeoplePowerKindOf(m_selection.function) : 0u;
}

// The power this resident would bring to the building the list was opened for, in the kind that
// building's function uses. Without a building there is nothing to measure against and the result
// is 0.
uint16_t CMenuKingdomPeopleListView::GetWorkValue(varo::CHandle resident) const {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    if (m_selection.buildingId == 0 || kingdom == nullptr) return 0;
    return kingdom->GetResidentDevPower(resident, PowerKind(), m_selection.buildingId);
}

// Two outcomes must be told apart by the callers. False means the resident or the kingdom status
// is not there, and they stop building rows. True with an empty item.resident means the character
// has no usable table data, and they pass over that record.
bool CMenuKingdomPeopleListView::FillItemFrom(PEOPLE_ITEM& item, const VS_KINGDOM_CHARA_AGG_INFO& record) const {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const KINGDOM_CHARA_DATA_P* r = kingdom != nullptr ? kingdom->GetResident(record.handle) : nullptr;
    if (r == nullptr) return false;
    const CHARA_BASE_INFO* base = GetCharaBaseOfStatus(r->charaHdl);
    const CHARA_PARAM_INFO* param = GetCharaStatusParam(r->charaHdl);
    const CraftParamRecord* entry = kingdom::Entry(param);
    if (base == nullptr || entry == nullptr) return true;  // skipped: the row stays blank
    item.resident = r->hdl;
    item.exp = r->exp;
    item.rank = r->rank;
    // Power entries are read for ranks 0 to 2 only. The flag is set before the loop, and the loop
    // tests it, so ranks is not indexed with a rank of 3 or more; such a resident keeps the
    // default powers.
    item.hasPowers = r->rank < 3 ? 1 : 0;
    for (uint32_t k = 0; k < 4 && item.hasPowers != 0; ++k) item.powers[k] = entry->ranks[r->rank][k];
    // Whether the resident suits the building is worked out once here. The match icon in the row
    // and sort key 2 both read this stored value.
    item.recommended = m_selection.buildingId != 0 && kingdom->IsResidentSuited(r->hdl, m_selection.buildingId, false) ? 1 : 0;
    item.sortOrder = kingdom::Order(*entry);
    // A character without a name text gets 0 and so comes first under key 7, which sorts upwards.
    item.nameOrder = base->nameText != nullptr ? kingdom::OrderValue(*base) : 0;
    return true;
}

// An active skill filter takes over the whole job, so a refill or a new set-up keeps showing the
// filtered residents.
void CMenuKingdomPeopleListView::BuildItems() {
    if (m_skillFilter != 0) {
        SetSkillFilter(m_skillFilter);
        return;
    }
    const uint32_t count = m_aggregate != nullptr ? m_aggregate->GetCount() : 0u;
    if (count != m_items.size()) m_items.clear();
    if (count == 0) return;
    // The list is given one row per record and the usable ones are packed to the front. With five
    // records of which one has no table data, rows 0 to 3 are filled and row 4 stays blank until a
    // sort moves it. SetupItem finds no resident for a blank row and draws nothing.
    m_items.assign(count, PEOPLE_ITEM{});
    uint32_t next = 0;
    for (uint32_t i = 0; i < count; ++i) {
        PEOPLE_ITEM candidate;
        if (!FillItemFrom(candidate, *m_aggregate->At(i))) break;
        if (candidate.resident) m_items[next++] = candidate;
    }
}

void CMenuKingdomPeopleListView::SetupSortKeys() {
    using namespace kingdom_people_list_detail;
    for (uint32_t k = 0; k < kSortKeyCount; ++k) {
        m_sortTable[k] = {varo::CalcNameHash(kPeopleSortKeys[k].text), varo::CalcNameHash(kPeopleSortKeys[k].description),
                          kPeopleSortKeys[k].descending};
    }
    static constexpr uint16_t kKind3[] = {0, 7, 2};
    static constexpr uint16_t kKind2[] = {0, 7, 1};
    static constexpr uint16_t kTraining[] = {0, 7, 9, 10};
    static constexpr uint16_t kOther[] = {0, 7, 3, 4, 5, 6, 8};
    // m_keys holds key numbers, and m_sortIndex is a position in m_keys, not a key. With the
    // training keys, position 3 means key 10. The general set stands when there is no building or
    // when none of the cases below applies.
    const uint16_t* keys = kOther;
    uint16_t count = 7;
    if (m_selection.buildingId != 0) {
        if (m_contextKind == 3) {
            keys = kKind3, count = 3;
        } else if (m_contextKind == 2) {
            keys = kKind2, count = 3;
        } else if (m_selection.function == kKingdomFunctionTraining) {
            // Tested before kind 4, so a training building of kind 4 still gets its own keys. A
            // kind 4 building with another function gets no keys and cannot be sorted.
            keys = kTraining, count = 4;
        } else if (m_contextKind == 4) {
            keys = nullptr, count = 0;
        }
    }
    m_keyCount = count;
    for (uint16_t i = 0; i < count; ++i) m_keys[i] = keys[i];
}

void CMenuKingdomPeopleListView::SelectDefaultKey() {
    uint16_t wanted = 0;
    if (m_selection.buildingId != 0) {
        if (m_contextKind == 3) wanted = 2;
        else if (m_contextKind == 2) wanted = 1;
        else if (m_selection.function == kKingdomFunctionTraining) wanted = 10;
    }
    for (uint16_t i = 0; i < m_keyCount; ++i) {
        // The position is stored, not the key number. A building of kind 3 wants key 2, which is
        // at position 2; a training building wants key 10, which is at position 3 of its set. When
        // the wanted key is not in the set the index is left unchanged.
        if (m_keys[i] == wanted) m_sortIndex = static_cast<uint8_t>(i);
    }
    Sort();
}

void CMenuKingdomPeopleListView::Sort() {
    // This also covers an empty key set, where no index is in range. The rows keep the order
    // BuildItems gave them, and neither the list nor m_lastShown is reset here.
    if (m_sortIndex >= m_keyCount) return;
    const uint16_t key = m_keys[m_sortIndex];
    const bool descending = m_sortTable[key].descending != 0;
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const size_t n = m_items.size();
    // The compared value of each row is worked out once, before the sort, because key 1 asks the
    // kingdom status for it. The values must then be swapped together with the rows, or the
    // comparisons would look at another resident's value.
    std::vector<uint32_t> values(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const PEOPLE_ITEM& item = m_items[i];
        switch (key) {
            case 0: values[i] = item.sortOrder; break;
            case 1:
                // A blank row has no resident to ask about and counts as 0, as does any row while
                // there is no kingdom status.
                values[i] = kingdom != nullptr && item.resident
                                ? kingdom->GetResidentDevPower(item.resident, PowerKind(), m_selection.buildingId)
                                : 0u;
                break;
            case 2: values[i] = item.recommended; break;
            case 3:
            case 4:
            case 5:
            case 6: values[i] = kingdom_people_list_detail::PeopleItemPower(item, key - 3u); break;
            case 7: values[i] = item.nameOrder; break;
            // Keys 8, 9 and 10 compare the rank first; experience decides between equal ranks
            // further down.
            default: values[i] = item.rank; break;
        }
    }
    // An exchange sort, as the list has always sorted: the order of ties it leaves is part of
    // what the player sees.
    for (size_t i = 0; i + 1 < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            const PEOPLE_ITEM& a = m_items[i];
            const PEOPLE_ITEM& b = m_items[j];
            bool swap;
            if (values[i] != values[j]) {
                swap = descending ? values[i] < values[j] : values[i] > values[j];
            } else if (key >= 8) {
                // Equal ranks are ordered by experience in the same direction as the rank: keys 8
                // and 9 put more experience first, key 10 less. When that is equal too, the
                // smaller sortOrder comes first for all three.
                if (a.exp != b.exp) swap = key == 10 ? a.exp > b.exp : a.exp < b.exp;
                else swap = a.sortOrder > b.sortOrder;
            } else {
                // For the keys below 8 the tie order turns with the direction. Two residents of
                // equal power with sortOrder 4 and 9 stand as 4, 9 under key 3, which is
                // descending; two with the same name order stand as 9, 4 under key 7, which is
                // ascending.
                swap = descending ? a.sortOrder > b.sortOrder : a.sortOrder < b.sortOrder;
            }
            if (!swap) continue;
            std::swap(m_items[i], m_items[j]);
            std::swap(values[i], values[j]);
        }
    }
    ResetList();
    m_lastShown = static_cast<int32_t>(m_items.size());
}

bool CMenuKingdomPeopleListView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool refresh) {
    using namespace kingdom_people_list_detail;
    const int32_t cursor = GetCursorIndex();
    // A refresh draws whatever row is asked for. Otherwise a row is drawn just when it is the
    // cursor row and the cursor has moved since the last draw: with the cursor going from 3 to 4,
    // row 4 passes and the others return at once.
    if (!refresh && (cursor == m_lastShown || index != cursor)) return true;
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr || GetListLayerObject() == nullptr) return false;
    // Row layers are reused for different residents, so the parts are blanked before the lookup. A
    // row that ends early, because it is blank or its resident has gone, then shows nothing of the
    // one drawn there before.
    CopyMenuLayerText(item, "_text_scout_name01"_h, "");
    item.SetNodeVisible("_210_scout_list_ch00"_h, false);
    item.SetNodeVisible("_210_scout_list_home_ic00"_h, false);
    item.SetNodeVisible("_220_scout_list_match_ic00"_h, false);
    CopyMenuLayerText(item, "_text_scout_list_match_01"_h, "");
    item.SetNodeVisible("_210_scout_list_dev_ic00"_h, false);
    // Needed once per opening. OnEvent clears the flag at the start of opening, and the first row
    // drawn after that does the set-up, before the new marks are touched.
    if (m_frameBound == 0) {
        m_frameBound = 1;
        SetupNewIconLayer(*this, "mc_list01_bg01_mat_01"_h);
    }
    // The slot is the number of the reused layer copy and not the index in the list. The new marks
    // are addressed by slot, and the mark is cleared here since the copy may have shown another
    // resident.
    const int32_t slot = static_cast<int32_t>(item.m_instance);
    UpdateNewIcon(slot, false, 0);
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const PEOPLE_ITEM* entry = index >= 0 ? GetItem(static_cast<uint32_t>(index)) : nullptr;
    const KINGDOM_CHARA_DATA_P* resident = entry != nullptr && kingdom != nullptr ? kingdom->GetResident(entry->resident) : nullptr;
    const CHARA_BASE_INFO* base = resident != nullptr ? GetCharaBaseOfStatus(resident->charaHdl) : nullptr;
    if (base == nullptr) return true;
    char name[256] = "";
    // When the grammar cannot form the name, or there is no name text, the plain name string is
    // used, and an empty text if that is missing too.
    if (base->nameText == nullptr || !varo::FormatNameByGrammar(name, sizeof name, base->nameText, base->nameString)) {
        std::snprintf(name, sizeof name, "%s", base->nameString != nullptr ? base->nameString : "");
    }
    CopyMenuLayerText(item, "_text_scout_name01"_h, name);
    const bool face = SetMemberFaceIcon(*screen, item.m_nameHash, item.m_instance, 0, 2, "cp00010_dic00"_h, base->charaId,
                                        "_210_scout_list_ch00"_h);
    // The face node is shown only if an icon was set, so a failed lookup leaves the place empty.
    item.SetNodeVisible("_210_scout_list_ch00"_h, face);
    item.SetNodeVisible("_210_scout_list_home_ic00"_h, resident->buildingID != 0);
    if (m_selection.buildingId != 0 && m_selection.function != 0) {
        if (entry->recommended != 0) {
            item.SetNodeVisible("_220_scout_list_match_ic00"_h, true);
            const char* match = TextOf(GetKingdomText("workers_list_topics_msg_04"_h));
            CopyMenuLayerText(item, "_text_scout_list_match_01"_h, match != nullptr ? match : "");
        }
        const uint32_t f = m_selection.function;
        // Only functions 2 to 5 show a power number, and only for a resident who has power entries
        // at all. The number is the work value for this building, coloured by comparison with the
        // chosen worker.
        if (entry->hasPowers != 0 && f >= 2 && f <= 5) {
            const uint16_t power = GetWorkValue(entry->resident);
            char text[16];
            std::snprintf(text, sizeof text, "%4d", static_cast<int32_t>(power));
            CopyMenuLayerText(item, "_text_list_dev_param_00"_h, text);
            const char* font = GetPeoplePowerFont(static_cast<bool>(m_selectedWorker), m_selectedWorkerPower, power);
            varo::SetMenuLayerTextFont(item, "_text_list_dev_param_00"_h, varo::CalcNameHash(font));
            if (m_selection.iconHash != 0) {
                if (CMenuIconSwapComponent* icons = GetOrAddIconSwapComponent(item)) {
                    ICON_SWAP_REQUEST request;
                    request.node = "_210_scout_list_dev_ic00"_h;
                    request.textureSlot = "kdm_dic01"_h;
                    request.a = "common"_h;
                    request.b = "common"_h;
                    request.c = m_selection.iconHash;
                    request.kind = CMenuIconSwapComponent::kGroupTexture;
                    icons->SetIcon(request);
                }
                item.SetNodeVisible("_210_scout_list_dev_ic00"_h, true);
            }
        } else {
            // The power text is not among the parts blanked at the top, so a row without a power
            // to show has to clear the former number here.
            CopyMenuLayerText(item, "_text_list_dev_param_00"_h, "");
        }
    }
    // A local copy is used because the flag functions take a pointer to the id. The mark is
    // decided before the cursor branch sets the flag, so a new resident keeps the mark for this
    // draw and loses it when the row is next drawn.
    uint32_t seenId = resident->paramID;
    if (!GetGlobalNewFlag(&seenId)) UpdateNewIcon(slot, true, 0);
    if (index == cursor) {
        m_lastShown = index;
        // The resident under the cursor has to be stored first: the chart panel draws whoever is
        // stored here.
        m_selection.resident = entry->resident.value;
        UpdateChartPanel(true);
        SetGlobalNewFlag(&seenId);
        if (m_selection.buildingId != 0) CallMenuScreenFunction(GetOwnerMenu(), "DevelopPowerDrawUpdate_WithPeopleList", nullptr, 0);
        UpdateGuideText();
    }
    return true;
}

// Draws the chart of the resident under the cursor and opens the chart and bar layers if the chart
// is still closed. Nothing is opened when the drawing fails, so the layers do not come up without
// their content. openPlace is passed straight on to the chart drawing.
void CMenuKingdomPeopleListView::UpdateChartPanel(bool openPlace) {
    using namespace kingdom_people_list_detail;
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr || screen->FindLayerObject(kPeopleListLayer, 0) == nullptr) return;
    varo::CMenuLayerObject* chart = screen->FindLayerObject(kPeopleChartLayer, 0);
    if (chart == nullptr) return;
    if (!DrawKingdomPeopleChart(*screen, kPeopleBarLayer, kPeoplePlaceLayer, kPeopleChartLayer,
                                varo::CHandle{m_selection.resident}, openPlace))
        return;
    if (!chart->IsClosed()) return;
    screen->NotifyEvent(varo::kMevOpenLayer, kPeopleChartLayer, kPeopleChartLayer, 0);
    screen->NotifyEvent(varo::kMevOpenLayer, kPeopleBarLayer, kPeopleBarLayer, 0);
}

// The guide is left alone while the list body is not enabled or a general window is open, since
// the keys then belong to something else. For a building the mode is 3 when it is of kind 4
// without training and 0 otherwise. Without a building it is 5 when the resident under the cursor
// can rank up and 6 when not.
void CMenuKingdomPeopleListView::UpdateGuideText() {
    using namespace kingdom_people_list_detail;
    varo::CMenuObject* screen = GetOwnerScreen();
    const varo::MENU_CTRL_ENTRY* body = screen != nullptr ? screen->FindCtrlEntry(kPeopleBodyLayer) : nullptr;
    if (body == nullptr || body->enabled == 0) return;
    CMenuGeneralWindow* windows = GetGeneralWindowMenu(false);
    if (windows != nullptr && windows->IsWindowOpen()) return;
    int32_t mode;
    if (m_selection.buildingId != 0) {
        mode = m_contextKind == 4 && m_selection.function != kKingdomFunctionTraining ? 3 : 0;
    } else {
        const CGDDKingdomStatus* kingdom = GetKingdomStatus();
        mode = kingdom != nullptr && PeopleCanRankUp(*kingdom, GetSelectedResident()) ? 5 : 6;
    }
    const varo::ScriptValue args[2] = {CLuaMenuObject::Integer(1), CLuaMenuObject::Integer(mode)};
    CallMenuScreenFunction(GetOwnerMenu(), "UpdateGuideText", args, 2);
}

// Puts the cursor on the chosen worker, or on row 0 when none is chosen or he is not listed. The
// row is limited to the last item, and an empty list keeps row 0.
void CMenuKingdomPeopleListView::FocusWorkerRow() {
    int32_t row = 0;
    for (size_t i = 0; m_selectedWorker && i < m_items.size(); ++i) {
        if (m_items[i].resident == m_selectedWorker) row = static_cast<int32_t>(i);
    }
    const int32_t count = GetItemCount();
    if (count > 0 && row > count - 1) row = count - 1;
    PageMove(row);
    // Comes after PageMove so that the focus is set from the scroll state as it is after the move.
    FocusItem(m_scroll.cursorRow, m_scroll.cursorColumn, m_scroll.showFocus != 0);
}

bool CMenuKingdomPeopleListView::OnListEvent(uint32_t eventHash, int32_t) {
    if (eventHash != "open_sort_menu"_h) return false;
    OpenSortWindow();
    return true;
}

void CMenuKingdomPeopleListView::OpenSortWindow() {
    using namespace kingdom_people_list_detail;
    // With no keys, or with fewer than two rows, there is nothing to sort and the window is not
    // opened.
    if (m_keyCount == 0 || m_items.size() < 2) return;
    // The window screen need not be open: the window's request opens it. A window it shows now
    // gives way to the sort window.
    CMenuGeneralWindow* windows = GetGeneralWindowMenu(false);
    if (windows != nullptr && windows->IsWindowOpen()) windows->CloseWindow();
    if (GetOwnerScreen() == nullptr) return;
    const varo::ScriptValue args[2] = {CLuaMenuObject::Integer(0), CLuaMenuObject::Integer(1)};
    CallMenuScreenFunction(GetOwnerMenu(), "UpdateGuideText", args, 2);
    uint32_t texts[kSortKeyCount] = {};
    // The texts are laid out by position in m_keys. The index the window hands back is therefore a
    // position too, which is what OnSortCursor and OnSortDecide expect.
    for (uint16_t i = 0; i < m_keyCount; ++i) texts[i] = m_sortTable[m_keys[i]].text;
    // The hash of the list layer travels through the window as its user pointer, and the two
    // callbacks turn it back into a layer to look the view up again.
    void* user = reinterpret_cast<void*>(static_cast<uintptr_t>(GetListLayer()));
    GENERAL_WINDOW_SORT sort = MakeListChoiceWindow("kingdom_menu_sort_txt_01"_h, texts, m_keyCount,
                                                    static_cast<int8_t>(m_sortIndex < m_keyCount ? m_sortIndex : 0),
                                                    &PeopleSortCursorFn, &PeopleSortDecideFn, user);
    sort.head.scriptNumber = 2.0f;
    sort.head.values[6] = GetOwnerMenu();
    OpenInventoryViewChoiceWindow(sort);
}

void CMenuKingdomPeopleListView::OnSortCursor(int32_t index) {
    // An index outside the offered keys is ignored. The check also protects the two nested
    // lookups, the position into m_keys and then the key into m_sortTable.
    if (index < 0 || index >= m_keyCount) return;
    const varo::ScriptValue arg = CLuaMenuObject::Unsigned(m_sortTable[m_keys[index]].description);
    CallMenuScreenFunction(GetOwnerMenu(), "UpdateBottomTextCrc_People", &arg, 1);
}

void CMenuKingdomPeopleListView::OnSortDecide(int32_t index) {
    // The guide was switched when the window opened, so it is set back before the early return
    // below. A choice out of range or of the key already in use changes nothing else.
    UpdateGuideText();
    if (index < 0 || index >= m_keyCount || index == m_sortIndex) return;
    m_sortIndex = static_cast<uint8_t>(index);
    Sort();
    ForceRedraw();
    // The rows have moved under the cursor, so the same screen position is focused again. The
    // cursor keeps its place and not its resident.
    FocusItem(m_scroll.cursorRow, m_scroll.cursorColumn, m_scroll.showFocus != 0);
}

uint32_t CMenuKingdomPeopleListView::SetSkillFilter(uint32_t skillId) {
    // Stored even when nothing matches, so a later BuildItems applies the same filter again.
    m_skillFilter = skillId;
    uint32_t count = 0;
    const uint32_t records = m_aggregate != nullptr ? m_aggregate->GetCount() : 0u;
    // The matching records are counted first to size the list, and a second pass fills it. With
    // skill ids 7, 3, 7 and filter 7 the count is 2, and the first and third record become rows 0
    // and 1.
    for (uint32_t i = 0; i < records; ++i) count += m_aggregate->At(i)->skillId == skillId ? 1u : 0u;
    if (count != m_items.size()) m_items.clear();
    if (count == 0) return 0;
    m_items.assign(count, PEOPLE_ITEM{});
    uint32_t next = 0;
    for (uint32_t i = 0; i < records && next < count; ++i) {
        const VS_KINGDOM_CHARA_AGG_INFO& record = *m_aggregate->At(i);
        if (record.skillId != skillId) continue;
        PEOPLE_ITEM candidate;
        // A missing resident ends the build with 0, before the list is reset and m_lastShown is
        // set.
        if (!FillItemFrom(candidate, record)) return 0;
        if (candidate.resident) m_items[next++] = candidate;
    }
    ResetList();
    m_lastShown = static_cast<int32_t>(m_items.size());
    return count;
}

void CMenuKingdomPeopleListView::UpdateRankUpMarks() {
    using namespace kingdom_people_list_detail;
    UpdateGuideText();
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    varo::CMenuObject* screen = GetOwnerScreen();
    const int32_t copies = m_scroll.locatorNum;
    if (kingdom == nullptr || screen == nullptr || copies <= 0) return;
    // Turns the first shown row into an item index. A list with two items per row whose first
    // shown row is 3 starts at item 6; a lineNum of 0 counts as 1.
    const int32_t first = GetFirstShownRow() * (m_scroll.lineNum > 0 ? m_scroll.lineNum : 1);
    for (int32_t i = first; i < first + copies && i < GetItemCount(); ++i) {
        // Layer copies are used in rotation, so an item's slot is its index modulo their number.
        // With 10 copies and the first shown item 12, items 12 to 19 lie in slots 2 to 9 and items
        // 20 and 21 in slots 0 and 1.
        const int32_t slot = i % copies;
        const varo::CMenuLayerObject* item = screen->FindLayerInstance(kPeopleItemLayer, static_cast<uint32_t>(slot));
        const bool mark = item != nullptr && item->m_open != 0 && PeopleCanRankUp(*kingdom, m_items[static_cast<size_t>(i)].resident);
        // Mark 1 is the rank-up mark, while SetupItem uses mark 0 for a new resident. A copy that
        // is missing or not open gets its mark switched off.
        UpdateNewIcon(slot, mark, 1);
    }
}

// The power the selected building would have if the resident under the cursor took the place of
// the chosen worker. With a building power of 100, a chosen worker of 20 and a candidate of 35 it
// gives 115. With the cursor on the chosen worker himself the power is returned unchanged.
uint32_t CMenuKingdomPeopleListView::GetAllDevelopPower() const {
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const varo::CHandle building = kingdom != nullptr ? kingdom->GetSelectedBuilding() : varo::CHandle{};
    if (kingdom == nullptr || kingdom->GetBuilding(building) == nullptr) return 0;
    const uint32_t power = kingdom->GetDevPower(building);
    const varo::CHandle resident = GetSelectedResident();
    if (resident == m_selectedWorker) return power;
    const KINGDOM_CHARA_DATA_P* r = kingdom->GetResident(resident);
    // Someone who already works in this building adds nothing, because his power is taken as part
    // of the building's own. In the example of 100 and 20 above, such a candidate gives 80.
    const uint32_t added = r != nullptr && r->buildingID != m_selection.buildingId ? GetWorkValue(resident) : 0u;
    return power + added - m_selectedWorkerPower;
}

// Gathers the residents anew by the given flags, then rebuilds the rows and goes back to the
// default sort key, so a key the player had picked is dropped. Nothing happens before the first
// OnSetup has made the aggregate.
void CMenuKingdomPeopleListView::RefillAggregate(uint8_t flags) {
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    if (m_aggregate == nullptr) return;
    m_aggregate->Clear();
    if (kingdom != nullptr) m_aggregate->BuildResidentList(*kingdom, flags, false);
    BuildItems();
    SelectDefaultKey();
}

void CMenuKingdomPeopleListView::SetSelectedWorker(varo::CHandle resident) {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    m_selectedWorker = resident;
    // The power is taken once, for the building and function known at this moment, so OnSetup must
    // have set the building first. Without a building or a known resident it is 0. The row colours
    // and GetAllDevelopPower work with this stored number.
    m_selectedWorkerPower = kingdom != nullptr && kingdom->GetResident(resident) != nullptr ? GetWorkValue(resident) : 0u;
}

varo::CHandle CMenuKingdomPeopleListView::GetSelectedWorkplaceHandle() const {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const KINGDOM_CHARA_DATA_P* person = kingdom != nullptr ? kingdom->GetResident(GetSelectedResident()) : nullptr;
    const KINGDOM_BUILDING_DATA_P* building =
        person != nullptr && person->buildingID != 0 ? kingdom->FindBuildingById(person->buildingID) : nullptr;
    return building != nullptr ? building->hdl : varo::CHandle{};
}

// ---- Building and ability lists ----------------------------------------------------------------

namespace kingdom_building_list_detail {

constexpr uint32_t kListFrameMaterial = varo::ConstCrc32("mc_cnt_bg00_mat_01");
constexpr uint32_t kStatusLayer = varo::ConstCrc32("kingdom_mode_status");
constexpr uint32_t kStatusBlankLayer = varo::ConstCrc32("kingdom_mode_status_blank");
constexpr uint32_t kStatusFaceLayer = varo::ConstCrc32("kingdom_mode_status_face");
constexpr uint32_t kAbilityInfoLayer = varo::ConstCrc32("kingdom_ability_info");
constexpr uint32_t kAbilityMeterLayer = varo::ConstCrc32("kingdom_ability_meter");
constexpr uint32_t kAbilityPlaceLayer = varo::ConstCrc32("kingdom_ability_place");
constexpr uint32_t kAbilityBodyLayer = varo::ConstCrc32("kingdom_ability_listbody");
constexpr uint32_t kPanelNode = varo::ConstCrc32("kdm00");
constexpr uint32_t kFaceCopies = 6;

// The number of building slots the kingdom uses.
uint32_t CountUsedBuildingSlots(const CGDDKingdomStatus& kingdom) {
    // A slot counts as used when it holds a handle. The callers use the count as a limit on the
    // building table and look at no record past that many.
    uint32_t used = 0;
    for (const KINGDOM_BUILDING_DATA_P& entry : kingdom.m_Parmanent.m_buildingData) used += entry.hdl ? 1u : 0u;
    return used;
}

// A name word of the kingdom as the language's grammar forms it; "" without the word.
void FormatKingdomName(char (&out)[256], uint32_t textId) {
    const char* plain = GetKingdomNounTextOrEmpty(textId);
    // When the grammar cannot form the word, the plain form is copied instead, so the buffer is
    // written in either case.
    if (!varo::FormatNameByGrammar(out, sizeof out, GetKingdomNounText(textId), plain))
        std::snprintf(out, sizeof out, "%s", plain != nullptr ? plain : "");
}

}  // namespace kingdom_building_list_detail

namespace {

// A panel's text by the name its naming table gives the part (the part's own name without one).
bool SetNamedPanelText(varo::CMenuLayerObject& layer, uint32_t part, const char* text) {
    const varo::CMenuNamingSetting* naming = varo::FindLayerNamingSetting(layer);
    const uint32_t named = naming != nullptr ? naming->GetName(part, 0) : 0u;
    return varo::SetMenuLayerText(layer, named != 0 ? named : part, text);
}

}  // namespace

namespace kingdom_building_list_detail {

void SendLayerOpen(varo::CMenuObject& screen, uint32_t layer, uint32_t copy = 0) {
    screen.NotifyEvent(varo::kMevOpenLayer, layer, layer, copy);
}

// The screen's layer script function with whole-number arguments (handles and hashes unsigned).
void CallScreenIntegers(uint32_t menu, const char* name, std::initializer_list<uint32_t> values) {
    varo::ScriptValue args[4];
    int32_t n = 0;
    for (uint32_t v : values) {
        // The script call gets four values at most; further ones are dropped. Handles and hashes
        // go as unsigned so that a set top bit does not turn them negative.
        if (n < 4) args[n++] = CLuaMenuObject::Unsigned(v);
    }
    CallMenuScreenFunction(menu, name, args, n);
}

}  // namespace kingdom_building_list_detail

void CMenuKingdomBuildingListView::Detach() {
    m_buildingIds.clear();
    // Cleared together with the ids. If it stayed set, the next OnSetup would believe the empty
    // list to be the gathered one.
    m_idsBuilt = 0;
    varo::CMenuListView::Detach();
}

bool CMenuKingdomBuildingListView::OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash, uint32_t instance) {
    if (eventHash == kEventOpenStart) SetupNewIconLayer(*this, kingdom_building_list_detail::kListFrameMaterial);
    return varo::CMenuListView::OnEvent(eventHash, menuId, layerHash, instance);
}

bool CMenuKingdomBuildingListView::OnSetup(varo::CMenuLayerObject& list) {
    if (GetOwnerScreen() == nullptr) return false;
    list.SetNodeVisible("_240_cnt_bg00"_h, false);
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const auto* mode = LoadedGameTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
    // Gathered once per view: a second set-up keeps the ids.
    if (m_idsBuilt == 0 && kingdom != nullptr && mode != nullptr) {
        const uint32_t usedSlots = kingdom_building_list_detail::CountUsedBuildingSlots(*kingdom);
        // Levels above 4 count as 4, so a building that needs more than 4 is not listed at any
        // castle level. With castle level 1, a building that needs 2 is left out and one that
        // needs 1 is listed.
        const uint8_t castle = std::min<uint8_t>(GetCastleLevel(), 4);
        for (uint32_t i = 0; i < usedSlots && i < mode->m_buildings.GetCount(); ++i) {
            const KingdomBuildingRecord* record = mode->m_buildings.At(static_cast<int32_t>(i));
            if (record != nullptr && kingdom::CastleLevelNeeded(*record) <= castle) m_buildingIds.push_back(record->id);
        }
        // Set once the gathering has run, even if no building qualified. While the kingdom status
        // or the table is not there it stays 0, and a later set-up tries again.
        m_idsBuilt = 1;
    }
    ResetList();
    m_lastShown = GetItemCount();
    return true;
}

bool CMenuKingdomBuildingListView::OnSetupEnd(varo::CMenuLayerObject&) {
    ResetList();
    return true;
}

bool CMenuKingdomBuildingListView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool refresh) {
    const int32_t cursor = GetCursorIndex();
    if (!refresh && (cursor == m_lastShown || index != cursor)) return true;
    return FillItem(item, index);
}

varo::CHandle CMenuKingdomBuildingListView::GetSelectedBuildingHandle() const {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const KINGDOM_BUILDING_DATA_P* entry =
        kingdom != nullptr && m_selectedBuildingId != 0 ? kingdom->FindBuildingById(m_selectedBuildingId) : nullptr;
    return entry != nullptr ? entry->hdl : varo::CHandle{};
}

bool CMenuKingdomBuildingListView::FillItem(varo::CMenuLayerObject& item, int32_t index) {
    if (GetListLayerObject() == nullptr) return false;
    // Blanked before the checks below, so a reused row that fails one of them shows nothing of the
    // building it held before.
    for (uint32_t text : {"_text_bld_name01"_h, "_text_scout_num_00"_h, "_text_scout_slh_00"_h, "_text_scout_max_00"_h})
        CopyMenuLayerText(item, text, "");
    item.SetNodeVisible("_210_scout_num_ico00"_h, false);
    const int32_t slot = static_cast<int32_t>(item.m_instance);
    UpdateNewIcon(slot, false, 0);
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const auto* mode = LoadedGameTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
    if (index < 0 || index >= GetItemCount() || kingdom == nullptr || mode == nullptr) return false;
    const uint32_t id = m_buildingIds[static_cast<size_t>(index)];
    const KingdomBuildingRecord* record = mode->FindBuilding(id);
    const KINGDOM_BUILDING_DATA_P* entry = kingdom->FindBuildingById(id);
    if (record == nullptr || entry == nullptr || !entry->hdl) return false;
    // Level 0 is a plot without a building: the row then shows the vacant land text and no worker
    // numbers or new mark.
    const bool built = entry->level > 0;
    char name[256] = "";
    if (built) {
        kingdom_building_list_detail::FormatKingdomName(name, kingdom::NameTextId(*record));
        if (!IsKingdomItemSeen(id)) UpdateNewIcon(slot, true, 0);
        char number[16];
        // The row reads as workers, slash, places: three workers in a building for five give 3,
        // the slash word and 5 in three separate texts.
        std::snprintf(number, sizeof number, "%d", static_cast<int32_t>(CountBuildingWorkers(entry->hdl)));
        CopyMenuLayerText(item, "_text_scout_num_00"_h, number);
        std::snprintf(number, sizeof number, "%d", static_cast<int32_t>(GetBuildingWorkerPlaceMax(entry->hdl)));
        CopyMenuLayerText(item, "_text_scout_max_00"_h, number);
        const char* slash = TextOf(GetSystemTextById("sysmes_unit_slash"_h, 0));
        CopyMenuLayerText(item, "_text_scout_slh_00"_h, slash != nullptr ? slash : "");
        item.SetNodeVisible("_210_scout_num_ico00"_h, true);
    } else {
        const char* vacant = TextOf(GetKingdomText("building_vacant_land_msg_01"_h));
        std::snprintf(name, sizeof name, "%s", vacant != nullptr ? vacant : "");
    }
    CopyMenuLayerText(item, "_text_bld_name01"_h, name);
    if (index == GetCursorIndex()) {
        m_lastShown = index;
        // Stored before the panel is updated, because UpdateStatusPanel gets its building handle
        // from this id.
        m_selectedBuildingId = id;
        UpdateStatusPanel(!built);
        // A vacant plot is not marked as seen, so its building can still show the new mark once it
        // has been built.
        if (built) MarkKingdomItemSeen(id);
    }
    kingdom_building_list_detail::CallScreenIntegers(
        GetOwnerMenu(), "UpdateDevIcon", {entry->hdl.value, item.m_nameHash, item.m_instance});
    return true;
}

void CMenuKingdomBuildingListView::UpdateStatusPanel(bool vacant) {
    using namespace kingdom_building_list_detail;
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* status = screen != nullptr ? screen->FindLayerObject(kStatusLayer, 0) : nullptr;
    varo::CMenuLayerObject* blank = screen != nullptr ? screen->FindLayerObject(kStatusBlankLayer, 0) : nullptr;
    const varo::CHandle handle = GetSelectedBuildingHandle();
    // The handle comes from m_selectedBuildingId, so that must be set before the call. Without it,
    // or without both panel layers, no panel is changed.
    if (status == nullptr || blank == nullptr || !handle) return;
    const uint32_t menu = GetOwnerMenu();
    const bool blankOpen = !blank->IsClosed();
    if (vacant) {
        if (blankOpen) {
            status->SetNodeVisibleInTree(kPanelNode, false);
            blank->SetNodeVisibleInTree(kPanelNode, true);
        } else {
            SendLayerOpen(*screen, kStatusBlankLayer);
        }
        CallScreenIntegers(menu, "UpdateBuildingStatusBlankSimple_buildingList", {handle.value, kStatusBlankLayer});
        // A plot without a building has no workers to show, so the face copies that exist are
        // hidden.
        for (uint32_t copy = 0; copy < kFaceCopies; ++copy) {
            if (varo::CMenuLayerObject* face = screen->FindLayerObject(kStatusFaceLayer, copy))
                face->SetNodeVisibleInTree(kPanelNode, false);
        }
        return;
    }
    if (blankOpen) {
        status->SetNodeVisibleInTree(kPanelNode, true);
        blank->SetNodeVisibleInTree(kPanelNode, false);
    } else {
        SendLayerOpen(*screen, kStatusLayer);
    }
    CallScreenIntegers(menu, "UpdateBuildingStatusSimple_buildingList", {handle.value, kStatusLayer});
    for (uint32_t copy = 0; copy < kFaceCopies; ++copy) {
        varo::CMenuLayerObject* face = screen->FindLayerObject(kStatusFaceLayer, copy);
        if (face == nullptr) continue;
        // A face copy that is already open is made visible again, since a vacant plot may have
        // hidden it; a closed one is opened. The script then fills it, told by the copy number
        // which one it is.
        if (!face->IsClosed()) face->SetNodeVisibleInTree(kPanelNode, true);
        else SendLayerOpen(*screen, kStatusFaceLayer, copy);
        CallScreenIntegers(menu, "UpdateBuildingStatusFaceSimple_buildingList", {handle.value, kStatusFaceLayer, copy});
    }
}

void CMenuKingdomAbilityListView::Detach() {
    m_abilityIds.clear();
    varo::CMenuListView::Detach();
}

bool CMenuKingdomAbilityListView::OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash, uint32_t instance) {
    if (eventHash == kEventOpenStart) {
        m_frameBound = 0;
        // Done at the start of opening so that the list comes up with the ability in development
        // under the cursor.
        SelectDevelopingAbility();
    }
    return varo::CMenuListView::OnEvent(eventHash, menuId, layerHash, instance);
}

// Gathers the abilities to list in one of two ways: those of the context building in the order of
// its own rows, or, without a context, those of the built buildings in ability table order. False
// means the data is missing or does not agree, and OnSetup fails with it.
bool CMenuKingdomAbilityListView::BuildAbilityIds() {
    m_abilityIds.clear();
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const auto* mode = LoadedGameTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
    if (kingdom == nullptr || mode == nullptr) return false;
    if (m_contextBuildingId != 0) {
        const KingdomBuildingAbilityCfg* range = GetBuildingAbilityRange(m_contextBuildingId);
        if (mode->FindBuilding(m_contextBuildingId) == nullptr || kingdom->FindBuildingById(m_contextBuildingId) == nullptr)
            return false;
        // A building without an ability range is a valid case: the loop does not run, and the list
        // is empty but successful.
        for (int32_t i = 0; range != nullptr && i < range->count; ++i) {
            const KingdomAbilityHave* row = GetBuildingAbilityRow(uint32_t{range->first} + static_cast<uint32_t>(i));
            if (row != nullptr) m_abilityIds.push_back(row->abilityId);
        }
        return true;
    }
    // Every built building's abilities (the records within the used slots), in the ability
    // table's order; the buildings' own lists must count as many.
    uint32_t expected = 0;
    const uint32_t usedSlots = kingdom_building_list_detail::CountUsedBuildingSlots(*kingdom);
    for (uint32_t i = 0; i < usedSlots && i < mode->m_buildings.GetCount(); ++i) {
        const KingdomBuildingRecord* record = mode->m_buildings.At(static_cast<int32_t>(i));
        const KINGDOM_BUILDING_DATA_P* entry = record != nullptr ? kingdom->FindBuildingById(record->id) : nullptr;
        if (entry != nullptr && entry->level > 0) expected += CountBuildingAbilities(record->id);
    }
    // Ends as soon as the expected number is found. Abilities without a building, or whose
    // building is missing or at level 0, are passed over.
    for (uint32_t i = 0; i < mode->m_abilities.GetCount() && m_abilityIds.size() < expected; ++i) {
        const KingdomAbilityRecord* ability = mode->m_abilities.At(static_cast<int32_t>(i));
        const KINGDOM_BUILDING_DATA_P* place =
            ability != nullptr && ability->building != nullptr ? kingdom->FindBuildingById(ability->building->id) : nullptr;
        if (place != nullptr && place->level > 0) m_abilityIds.push_back(ability->id);
    }
    // The two sources must agree. If the built buildings count 4 and 3 abilities, 7 are expected;
    // should the table yield just 6, the list is dropped and the set-up fails instead of showing a
    // partial one.
    if (m_abilityIds.size() != expected) {
        m_abilityIds.clear();
        return false;
    }
    return true;
}

// Moves the selection to the ability the context building is developing. Row 0 is taken when the
// list covers the whole kingdom, when nothing is being developed, or when the ability is not in
// the list.
void CMenuKingdomAbilityListView::SelectDevelopingAbility() {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const KINGDOM_BUILDING_DATA_P* context =
        kingdom != nullptr && m_contextBuildingId != 0 ? kingdom->FindBuildingById(m_contextBuildingId) : nullptr;
    int32_t index = 0;
    for (size_t i = 0; context != nullptr && context->devAbilityID.value != 0 && i < m_abilityIds.size(); ++i) {
        if (m_abilityIds[i] == context->devAbilityID.value) index = static_cast<int32_t>(i);
    }
    SetSelectIndex(index);
}

bool CMenuKingdomAbilityListView::OnSetup(varo::CMenuLayerObject& list) {
    m_lastShown = 0;
    m_panelsOpened = 0;
    if (GetOwnerScreen() == nullptr) return false;
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const KINGDOM_BUILDING_DATA_P* selected =
        kingdom != nullptr && kingdom->GetSelectedBuilding() ? GetBuildingRecord(kingdom->GetSelectedBuilding()) : nullptr;
    // 0 stands for no selected building, and the list then covers the whole kingdom. The choice
    // also decides whether the place panel is used and which guide group is sent, so it is made
    // before the ids are gathered.
    m_contextBuildingId = selected != nullptr ? selected->buildingID.value : 0u;
    if (!BuildAbilityIds()) return false;
    list.SetNodeVisible("_240_cnt_bg00"_h, false);
    ResetList();
    m_lastShown = GetItemCount();
    return true;
}

bool CMenuKingdomAbilityListView::OnSetupEnd(varo::CMenuLayerObject&) {
    using namespace kingdom_building_list_detail;
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr) return false;
    varo::CMenuLayerObject* meter = screen->FindLayerObject(kAbilityMeterLayer, 0);
    if (!IsMenuLayerReady(screen->FindLayerObject(kAbilityInfoLayer, 0)) || !IsMenuLayerReady(meter)) return false;
    // The place panel tells which building develops an ability. It is used, and so waited for,
    // just when the list is not opened for one building.
    if (m_contextBuildingId == 0 && !IsMenuLayerReady(screen->FindLayerObject(kAbilityPlaceLayer, 0))) return false;
    if (meter->GetMenuAnimation() != nullptr) meter->PlayAnimation("scroll"_h, 0, "Default"_h);
    ResetList();
    SelectDevelopingAbility();
    return true;
}

bool CMenuKingdomAbilityListView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool refresh) {
    const int32_t cursor = GetCursorIndex();
    bool developing = false;
    if (index >= 0 && index < GetItemCount()) {
        const uint32_t id = m_abilityIds[static_cast<size_t>(index)];
        const KINGDOM_BUILDING_DATA_P* place = GetAbilityBuildingRecord(id);
        // States below done are running and ready to finish. Such a row passes the check below on
        // each call, cursor or not, so that its percentage keeps up with the progress.
        developing = GetDevelopProgress(id, place != nullptr ? place->hdl : varo::CHandle{}).state < kKingdomDevelopDone;
    }
    if (!refresh && !developing && (cursor == m_lastShown || index != cursor)) return true;
    return FillItem(item, index);
}

bool CMenuKingdomAbilityListView::FillItem(varo::CMenuLayerObject& item, int32_t index) {
    using namespace kingdom_building_list_detail;
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr || GetListLayerObject() == nullptr) return false;
    CopyMenuLayerText(item, "_text_dev_name01"_h, "");
    CopyMenuLayerText(item, "_text_dev_per01"_h, "");
    for (uint32_t node : {"_210_dev_list_ic00"_h, "_210_dev_list_ic01"_h, "_210_dev_list_ic02"_h})
        item.SetNodeVisible(node, false);
    if (m_frameBound == 0) {
        m_frameBound = 1;
        SetupNewIconLayer(*this, kListFrameMaterial);
    }
    const int32_t slot = static_cast<int32_t>(item.m_instance);
    UpdateNewIcon(slot, false, 0);
    if (index < 0 || index >= GetItemCount()) return true;
    const uint32_t id = m_abilityIds[static_cast<size_t>(index)];
    const KingdomAbilityRecord* ability = FindAbilityConfig(id);
    if (ability == nullptr) return true;
    // An ability without a condition is available from the start. One whose condition fails shows
    // a substitute text in grey, without state icon, percentage or new mark.
    const bool available = ability->condition == nullptr || EvaluateCondition(ability->condition);
    const KINGDOM_BUILDING_DATA_P* place = GetAbilityBuildingRecord(id);
    const varo::CHandle placeHandle = place != nullptr ? place->hdl : varo::CHandle{};
    const KINGDOM_DEVELOP_PROGRESS progress = GetDevelopProgress(id, placeHandle);
    char name[256] = "";
    if (available) {
        FormatKingdomName(name, kingdom::NameTextId(*ability));
        CopyMenuLayerText(item, "_text_dev_name01"_h, name);
        varo::SetMenuLayerTextFont(item, "_text_dev_name01"_h,
                                   progress.state == kKingdomDevelopDone ? "list_name01_font_gy"_h : "list_name01_font"_h);
        char icon[32];
        // The state number is written into the node name, so state 2 shows _210_dev_list_ic02. The
        // values of KingdomDevelopState are therefore tied to the names in the layout and cannot
        // be renumbered alone.
        std::snprintf(icon, sizeof icon, "_210_dev_list_ic%02d", static_cast<int32_t>(progress.state));
        item.SetNodeVisible(varo::CalcNameHash(icon), true);
        // A percentage is of use only while the ability is in development. For the two other
        // states the text stays blank, as cleared at the top.
        if (progress.state == kKingdomDevelopRunning || progress.state == kKingdomDevelopReady) {
            const char* unit = TextOf(GetSystemTextById("sysmes_unit_percent"_h, 0));
            char percent[32];
            std::snprintf(percent, sizeof percent, "%u%s", CalcDevelopPercent(progress.current, progress.required),
                          unit != nullptr ? unit : "");
            CopyMenuLayerText(item, "_text_dev_per01"_h, percent);
            varo::SetMenuLayerTextFont(item, "_text_dev_per01"_h,
                                       progress.state == kKingdomDevelopReady ? "kdm_s_count03_font"_h : "ex_s_name03_font"_h);
        }
        if (!IsKingdomItemSeen(id)) UpdateNewIcon(slot, true, 0);
    } else {
        char preset[kKingdomTextCapacity] = {};
        // If the text cannot be built, the buffer is emptied so that nothing half-written is
        // shown.
        if (!BuildKingdomPresetText(preset, ability->value11)) preset[0] = '\0';
        CopyMenuLayerText(item, "_text_dev_name01"_h, preset);
        varo::SetMenuLayerTextFont(item, "_text_dev_name01"_h, "list_name01_font_gy"_h);
    }
    if (index != GetCursorIndex()) return true;
    m_lastShown = index;
    // Stored before UpdateGuide runs, which looks up the recipe of this ability.
    m_selectedAbilityId = id;
    if (m_panelsOpened == 0) OpenPanels();
    varo::CMenuLayerObject* info = screen->FindLayerObject(kAbilityInfoLayer, 0);
    varo::CMenuLayerObject* meter = screen->FindLayerObject(kAbilityMeterLayer, 0);
    if (info != nullptr && meter != nullptr) {
        const CGDDKingdomStatus* kingdom = GetKingdomStatus();
        const bool context = m_contextBuildingId != 0;
        varo::CMenuLayerObject* placeLayer = context ? nullptr : screen->FindLayerObject(kAbilityPlaceLayer, 0);
        // For a list opened from a building the progress is read at that building. Otherwise it is
        // read at the building that develops the ability, and the place panel is passed along to
        // name it.
        const varo::CHandle building = context && kingdom != nullptr ? kingdom->GetSelectedBuilding() : placeHandle;
        ShowDevelopInfo(id, *info, *meter, placeLayer, building);
    }
    // Only an available ability counts as seen. One that is still locked keeps its new mark for
    // the time it becomes available.
    if (available) MarkKingdomItemSeen(id);
    UpdateGuide(available);
    return true;
}

void CMenuKingdomAbilityListView::OpenPanels() {
    using namespace kingdom_building_list_detail;
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* info = screen != nullptr ? screen->FindLayerObject(kAbilityInfoLayer, 0) : nullptr;
    varo::CMenuLayerObject* meter = screen != nullptr ? screen->FindLayerObject(kAbilityMeterLayer, 0) : nullptr;
    if (info == nullptr || meter == nullptr) return;
    // Set once both layers have been found. If one is missing the flag stays 0, and the next draw
    // of the cursor row tries again; OnSetup clears it for a new set-up.
    m_panelsOpened = 1;
    // When the info layer is already open, the panels are just made visible again and not opened a
    // second time.
    if (!info->IsClosed()) {
        info->SetNodeVisibleInTree(kPanelNode, true);
        meter->SetNodeVisibleInTree(kPanelNode, true);
        varo::CMenuLayerObject* place = screen->FindLayerObject(kAbilityPlaceLayer, 0);
        if (m_contextBuildingId == 0 && place != nullptr) place->SetNodeVisibleInTree(kPanelNode, true);
        return;
    }
    for (uint32_t layer : {kAbilityInfoLayer, kAbilityMeterLayer, kAbilityPlaceLayer}) SendLayerOpen(*screen, layer);
}

// Chooses the guide line by building, availability, recipe and development. Without a building the
// group is 3, with mode 3 for an available ability that has a recipe and 4 otherwise. With a
// building the group is 0: an available ability with a recipe gives 2 while the building develops
// something and 0 while it does not, and one without a recipe gives 1 and 9.
void CMenuKingdomAbilityListView::UpdateGuide(bool available) {
    using namespace kingdom_building_list_detail;
    varo::CMenuObject* screen = GetOwnerScreen();
    const varo::MENU_CTRL_ENTRY* body = screen != nullptr ? screen->FindCtrlEntry(kAbilityBodyLayer) : nullptr;
    if (body == nullptr || body->enabled == 0) return;
    const bool recipe = FindAbilityRecipe(m_selectedAbilityId) != nullptr;
    int32_t group = 3;
    int32_t mode = available && recipe ? 3 : 4;
    if (m_contextBuildingId != 0) {
        const CGDDKingdomStatus* kingdom = GetKingdomStatus();
        const KINGDOM_BUILDING_DATA_P* context = kingdom != nullptr ? kingdom->FindBuildingById(m_contextBuildingId) : nullptr;
        const bool developing = context != nullptr && context->devAbilityID.value != 0;
        group = 0;
        // Availability is tested first: a locked ability gets mode 1 whether or not the building
        // is developing something or a recipe exists.
        if (!available) mode = 1;
        else if (developing) mode = recipe ? 2 : 1;
        else mode = recipe ? 0 : 9;
    }
    CallScreenIntegers(GetOwnerMenu(), "UpdateGuideText", {static_cast<uint32_t>(group), static_cast<uint32_t>(mode)});
}

varo::CHandle CMenuKingdomAbilityListView::GetSelectedAbilityBuilding() const {
    const KINGDOM_BUILDING_DATA_P* building = m_selectedAbilityId != 0 ? GetAbilityBuildingRecord(m_selectedAbilityId) : nullptr;
    return building != nullptr ? building->hdl : varo::CHandle{};
}

// ---- Cooking list ------------------------------------------------------------------------------

// clang-format off
VARO_PROPERTY_TABLE(CMenuCookListView, varo::CMenuListView::PropertyTable()){
    VARO_PROP(m_motionInterval),
} VARO_PROPERTY_TABLE_END;
// clang-format on

bool CMenuCookListView::OnSetup(varo::CMenuLayerObject&) {
    m_visibleCount = 0;
    m_detailIndex = 0;
    if (GetOwnerScreen() == nullptr) return false;
    const auto* cook = LoadedGameTable<GDSCookDevConfig>(GameDataSlot::CookDevConfig);
    const uint32_t records = cook != nullptr ? cook->m_list.GetCount() : 0u;
    // The array follows the visible count, so a later set-up with more recipes never writes past it.
    m_recipeIndices.clear();
    for (uint32_t i = 0; i < records; ++i) {
        const CookListRecord* record = cook->m_list.At(static_cast<int32_t>(i));
        // The record is looked up again by its hash, which is also how CookRecipe finds it later.
        // The condition tested here therefore belongs to the same record the rows and panels will
        // use, and a record the lookup does not find is left out.
        const CookListRecord* again = record != nullptr ? FindTableRecord(*cook, cook->m_list, record->nameHash) : nullptr;
        if (again == nullptr || (again->condition != nullptr && !EvaluateCondition(again->condition))) continue;
        // Positions in the cook table are stored, not dish ids. If records 0 and 2 pass their
        // conditions, row 1 refers to record 2, and GetDishId makes that step back.
        m_recipeIndices.push_back(static_cast<int32_t>(i));
    }
    m_visibleCount = static_cast<uint32_t>(m_recipeIndices.size());
    // A value no cursor index takes: the first item the cursor rests on is detailed.
    m_detailIndex = static_cast<int32_t>(m_visibleCount);
    return true;
}

uint32_t CMenuCookListView::GetDishId(int32_t index) const {
    const auto* cook = LoadedGameTable<GDSCookDevConfig>(GameDataSlot::CookDevConfig);
    // 0 means no dish, and the callers test for it. The check against the visible count keeps
    // m_detailIndex harmless while it still holds its starting value, which is one past the last
    // row.
    if (cook == nullptr || index < 0 || static_cast<uint32_t>(index) >= m_visibleCount) return 0;
    const CookListRecord* record = cook->m_list.At(m_recipeIndices[static_cast<size_t>(index)]);
    return record != nullptr ? record->nameHash : 0u;
}

namespace cook_detail {

using varo::operator""_h;

constexpr MATERIAL_VIEW_LAYERS kCookMaterialLayers{"cook_mat_info_base"_h, "cook_mat_info_baseitem"_h,
                                                   "mat_info_production"_h, "cook_desc_item"_h};
constexpr uint32_t kCookMaterialTable = 4;
// One bit of a layer's hide bits, used here as this view's own reason to hide. Setting or clearing
// it leaves the other bits as they are, so a layer hidden for another reason stays hidden.
constexpr uint8_t kHideReason = 0x40;

const char* SystemText(uint32_t id) {
    const TextEntry text = GetSystemTextById(id);
    return text != nullptr && *text != nullptr ? *text : "";
}
const char* SystemWord(uint32_t id) {
    const WordEntry word = GetSystemText(id);
    return word != nullptr && word->forms[0] != nullptr ? word->forms[0] : "";
}
const CookListRecord* CookRecipe(uint32_t dishId) {
    const auto* cook = LoadedGameTable<GDSCookDevConfig>(GameDataSlot::CookDevConfig);
    return cook != nullptr && dishId != 0 ? FindTableRecord(*cook, cook->m_list, dishId) : nullptr;
}
// A part named by the layer's naming table (name 0 of the group), 0 without it.
uint32_t NamedPart(const varo::CMenuLayerObject& layer, uint32_t group) {
    const varo::CMenuNamingSetting* naming = varo::FindLayerNamingSetting(layer);
    return naming != nullptr ? naming->GetName(group, 0) : 0u;
}
bool IsOpenLayer(const varo::CMenuLayerObject* layer) {
    return layer != nullptr && layer->m_open != 0 && layer->IsOpened();
}

}  // namespace cook_detail

bool CMenuCookListView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool refresh) {
    using namespace cook_detail;
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* newMark =
        screen != nullptr ? screen->FindLayerInstance("cook_listitem_new_icon"_h, item.m_instance) : nullptr;
    // A row past the list is blanked on each call, refresh or not, and its new mark is hidden too.
    if (index < 0 || static_cast<uint32_t>(index) >= m_visibleCount) {
        for (uint32_t node : {"_210_ic00"_h, "_240_deactive01"_h, "_210_dic_cmn00"_h}) item.SetNodeVisible(node, false);
        varo::SetMenuLayerText(item, "_text_itemname01"_h, "");
        if (newMark != nullptr) newMark->m_hideBits |= kHideReason;
    } else if (refresh) {
        const uint32_t dish = GetDishId(index);
        const CookListRecord* recipe = CookRecipe(dish);
        if (dish != 0 && GetItemRecord(dish) != nullptr) {
            // The grey cover reflects the level and the materials. Room in the inventory is not
            // part of it, so a dish that looks cookable can still be refused in OnDecide.
            const bool cookable = IsCookRecipeLevelReached(dish) && GetCookableCount(dish) != 0;
            if (CMenuIconSwapComponent* icons = GetOrAddIconSwapComponent(item)) {
                ICON_SWAP_REQUEST request;
                request.node = "_210_ic00"_h;
                request.textureSlot = "dic_itm01"_h;
                request.kind = CMenuIconSwapComponent::kItemIcon;
                request.a = dish;
                icons->SetIcon(request);
            }
            item.SetNodeVisible("_240_deactive01"_h, !cookable);
            item.SetNodeVisible("_210_dic_cmn00"_h, recipe != nullptr && recipe->hash4 != 0 && GetGlobalBitFlag(&recipe->hash4));
            const varo::CMenuLayerObject* info = screen != nullptr ? screen->FindLayerObject("cook_info_item"_h, 0) : nullptr;
            FillItemInfoPanel(item, info != nullptr ? varo::FindLayerNamingSetting(*info) : nullptr, dish,
                              GetItemCountResolved(dish, false, false, false), !cookable);
            if (newMark != nullptr) {
                // A recipe without this hash has nothing to remember as seen and so shows no new
                // mark.
                const bool unseen = recipe != nullptr && recipe->hash5 != 0 && !IsKingdomItemSeen(recipe->hash5);
                // Only the one bit changes: hide bits 0x41 become 0x01 for an unseen recipe, and
                // 0x01 becomes 0x41 for a seen one.
                newMark->m_hideBits = static_cast<uint8_t>(unseen ? newMark->m_hideBits & ~kHideReason
                                                                  : newMark->m_hideBits | kHideReason);
            }
        }
    }
    // An empty list gives -1, which no row index matches, so the panels are not touched.
    const int32_t cursor = m_visibleCount != 0 ? GetCursorIndex() : -1;
    // Works on ordinary calls as well as on a refresh, so the panels follow the cursor. They are
    // redrawn when the cursor reaches another row, and the index kept here is also the dish that
    // Decide and OnDecide act on.
    if (index >= 0 && index == cursor && index != m_detailIndex) {
        m_detailIndex = index;
        if (static_cast<uint32_t>(index) < m_visibleCount) RefreshDetailPanels(GetDishId(index));
    }
    return true;
}

void CMenuCookListView::RefreshDetailPanels(uint32_t dishId) {
    using namespace cook_detail;
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr || dishId == 0) return;
    const uint32_t held = GetItemCountResolved(dishId, false, false, false);
    // 1. The dish itself.
    if (varo::CMenuLayerObject* info = screen->FindLayerObject("cook_info_item"_h, 0)) {
        FillItemInfoPanel(*info, nullptr, dishId, held);
        if (!info->IsOpened()) screen->OpenLayerOnEvent("cook_info_item"_h, 0);
        info->m_disableBits &= ~uint32_t{kHideReason};
    }
    // 2. The count held.
    if (varo::CMenuLayerObject* count = screen->FindLayerObject("cook_item_num"_h, 0)) {
        varo::SetMenuLayerText(*count, "_text_title"_h, SystemText("shop_num_possessions"_h));
        char number[16];
        std::snprintf(number, sizeof number, "%3u", held);
        varo::SetMenuLayerText(*count, "_text_count"_h, number);
        count->m_hideBits &= static_cast<uint8_t>(~kHideReason);
    }
    // 3. The materials and the cook level the recipe needs.
    const CookListRecord* recipe = CookRecipe(dishId);
    const auto* cook = LoadedGameTable<GDSCookDevConfig>(GameDataSlot::CookDevConfig);
    // A dish without a material entry leaves the material and level panels as they were.
    const bool hasMaterials = cook != nullptr && FindTableRecord(*cook, cook->m_materialRuns, dishId) != nullptr;
    if (recipe != nullptr && hasMaterials) {
        if (varo::CMenuLayerObject* base = screen->FindLayerObject(kCookMaterialLayers.base, 0)) {
            if (const uint32_t part = NamedPart(*base, "text_mat_title"_h))
                varo::SetMenuLayerText(*base, part, SystemText("kgcook_make_topics_msg_02"_h));
            if (const uint32_t part = NamedPart(*base, "text_num"_h))
                varo::SetMenuLayerText(*base, part, SystemText("kgcook_make_topics_msg_03"_h));
        }
        // Also fills m_materials for the dish shown. The material view in OnListEvent reads its
        // rows from there, so this must have run before the player enters it.
        FillMaterialRequirementPanel(GetOwnerMenu(), kCookMaterialLayers.rows, kCookMaterialTable, dishId, 1, false,
                                     &m_materials);
        if (varo::CMenuLayerObject* level = screen->FindLayerObject("cook_mat_info_baseitem_cook_level"_h, 0)) {
            level->m_hideBits &= static_cast<uint8_t>(~kHideReason);
            varo::SetMenuLayerText(*level, "_text_need_lv_title00"_h, SystemText("kgcook_make_topics_msg_01"_h));
            varo::SetMenuLayerText(*level, "_text_need_lv_fnt00"_h, SystemWord("sys_lv"_h));
            char number[16];
            std::snprintf(number, sizeof number, "%d", static_cast<int32_t>(recipe->value3));
            varo::SetMenuLayerText(*level, "_text_need_lv00"_h, number);
            // The font comes from the layer's naming table, under one name when the cook's level
            // is enough and another when it is below the need. The space in the first name is part
            // of the hashed string and must stay.
            const uint32_t font = NamedPart(*level, GetCookLevel() < recipe->value3 ? "font_lv_not enough"_h : "font_lv"_h);
            if (font != 0) varo::SetMenuLayerTextFont(*level, "_text_need_lv00"_h, font);
        }
    }
    // 4. Seen from now on; the item's new mark goes at its next refresh.
    if (recipe != nullptr && recipe->hash5 != 0 && !IsKingdomItemSeen(recipe->hash5)) MarkKingdomItemSeen(recipe->hash5);
}

void CMenuCookListView::FillCookLevelPanel() {
    using namespace cook_detail;
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* panel = screen != nullptr ? screen->FindLayerObject("cook_level_info"_h, 0) : nullptr;
    if (panel == nullptr) return;
    // The same character id is put into the level-up banner by CreateCookItem, so the two have to
    // be changed together.
    const varo::NounInfoRecord* cook = GetCharaBaseName("nc00190"_h);
    varo::SetMenuLayerText(*panel, "_text_cook_name00"_h, cook != nullptr && cook->forms[0] != nullptr ? cook->forms[0] : "");
    varo::SetMenuLayerText(*panel, "_text_cook_lv_title00"_h, SystemText("kgcook_make_topics_msg_04"_h));
    varo::SetMenuLayerText(*panel, "_text_cook_lv_fnt00"_h, SystemWord("sys_lv"_h));
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int32_t>(GetCookLevel()));
    varo::SetMenuLayerText(*panel, "_text_cook_lv00"_h, number);
}

void CMenuCookListView::FillDescriptionPanel() {
    const int32_t off[1] = {0};
    CallScript("UpdateLaboGuideText_CtrlMaterialInfo", off, 1);
    varo::CMenuObject* screen = GetOwnerScreen();
    if (varo::CMenuLayerObject* panel = screen != nullptr ? screen->FindLayerObject("cook_desc_item"_h, 0) : nullptr)
        panel->SetTexture("mc00_03.q7tx"_h, "mc_bg04"_h, "mc_bg03"_h, 0, false);
}

bool CMenuCookListView::OnSetupEnd(varo::CMenuLayerObject& list) {
    using namespace cook_detail;
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr) return false;
    // The material rows, the level row, the base and the cook level panel must be open, and the
    // rows and the level row need their naming tables, before anything is filled. Until then the
    // method returns false and changes nothing.
    for (uint32_t i = 0; i < kMaterialPanelRows; ++i) {
        const varo::CMenuLayerObject* row = screen->FindLayerObject(kCookMaterialLayers.rows, i);
        if (!IsOpenLayer(row) || varo::FindLayerNamingSetting(*row) == nullptr) return false;
    }
    const varo::CMenuLayerObject* level = screen->FindLayerObject("cook_mat_info_baseitem_cook_level"_h, 0);
    if (!IsOpenLayer(level) || varo::FindLayerNamingSetting(*level) == nullptr) return false;
    if (!IsOpenLayer(screen->FindLayerObject(kCookMaterialLayers.base, 0)) ||
        !IsOpenLayer(screen->FindLayerObject("cook_level_info"_h, 0)))
        return false;
    // Starts with the material view switched off, the same call that mat_info_ctrl_end makes when
    // the player leaves it.
    SetMaterialViewMode(GetOwnerMenu(), kCookMaterialLayers, 0, false);
    ResetList();
    FillCookLevelPanel();
    FillDescriptionPanel();
    if (m_kingdomCookMode != 0) PlayReceptionHostAction("wirrow_05_select"_h);
    (void)list;
    return true;
}

bool CMenuCookListView::OnListEvent(uint32_t eventHash, int32_t value) {
    using namespace cook_detail;
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* level = screen != nullptr ? screen->FindLayerObject("cook_mat_info_baseitem_cook_level"_h, 0) : nullptr;
    switch (eventHash) {
        case "mat_info_ctrl_start"_h: {
            uint32_t n = 0;
            // Counts the materials of the shown dish; unused entries are 0. With none there is
            // nothing to step through, and the event counts as handled without entering the view.
            for (uint32_t i = 0; i < 5; ++i) n += m_materials[i] != 0 ? 1u : 0u;
            if (n == 0 || screen == nullptr) return true;
            SetMaterialViewMode(GetOwnerMenu(), kCookMaterialLayers, n, true);
            // The focus call returns the row it settled on, and the production panel is filled
            // from that row and not from the value the event brought.
            const uint32_t taken = FocusMaterialOfControl(*screen, kCookMaterialLayers, value, n, true);
            ShowMaterialProduction(GetOwnerMenu(), kCookMaterialLayers.production, m_materials[taken]);
            // The needed level takes the material rows' state: drawn over the screen, active.
            if (level != nullptr) {
                level->m_drawPriority = 3;
                level->m_pointerEnabled = 1;
            }
            const int32_t on[1] = {1};
            CallScript("UpdateLaboGuideText_CtrlMaterialInfo", on, 1);
            PlayUiSound("sy0002"_h);
            return true;
        }
        case "mat_info_ctrl_end"_h: {
            SetMaterialViewMode(GetOwnerMenu(), kCookMaterialLayers, 0, false);
            // Takes back what the start event gave the level row, so it is drawn and reacts as it
            // did before the material view.
            if (level != nullptr) {
                level->m_drawPriority = 0;
                level->m_pointerEnabled = 0;
            }
            const int32_t off[1] = {0};
            CallScript("UpdateLaboGuideText_CtrlMaterialInfo", off, 1);
            PlayUiSound("sy0006"_h);
            return true;
        }
        case "move_focus_matview"_h:
            if (screen == nullptr) return false;
            // The range matches the five entries of m_materials; a value outside it is accepted
            // but shows nothing.
            if (value >= 0 && value <= 4) ShowMaterialProduction(GetOwnerMenu(), kCookMaterialLayers.production, m_materials[value]);
            return true;
        default: return true;
    }
}

namespace {

// Whether one more of the dish can be cooked now: its level reached, its materials held and room
// for it in the inventory.
bool CanCookOneNow(uint32_t dish) {
    return dish != 0 && IsCookRecipeLevelReached(dish) && GetCookableCount(dish) != 0 && CanAddItemToInventory(dish, 1);
}

}  // namespace

bool CMenuCookListView::Decide() {
    // While a banner is up the dish is taken as 0, so the press makes no sound, and OnDecide
    // refuses it for the same reason.
    const uint32_t dish = IsTelopBusy() ? 0u : GetDishId(m_detailIndex);
    // Only the sound is chosen here. OnDecide makes the same three tests one by one to find the
    // message, so a change to one place must be made in the other as well.
    if (dish != 0) PlayUiSound(CanCookOneNow(dish) ? "sy0001"_h : "sy0003"_h);
    return varo::CMenuListView::Decide();
}

bool CMenuCookListView::OnDecide() {
    if (IsTelopBusy()) return false;
    const uint32_t dish = GetDishId(m_detailIndex);
    if (dish == 0) return false;
    uint32_t refusal = 0;
    if (!IsCookRecipeLevelReached(dish)) {
        refusal = "kgcook_cant_cook_level_txt_01"_h;  // the level is told first, materials or not
    } else if (GetCookableCount(dish) == 0) {
        refusal = "kgcook_cant_material_txt_01"_h;
    } else if (!CanAddItemToInventory(dish, 1)) {
        refusal = "sysmes_shop_cant_buy_over_num"_h;
    }
    if (refusal != 0) {
        // Without the window menu the refusal cannot be told; the press then counts as not handled
        // and the host does not react.
        if (!OpenCookMessage(refusal)) return false;
        PlayReceptionHostAction("wirrow_05_not_enough"_h);
        return true;
    }
    const CGDDInventoryStatus* inventory = GetInventory();
    const uint32_t room = inventory != nullptr ? inventory->GetItemFreeSpace(dish) : 0u;
    // The number window may offer no more than both limits allow: materials for 12 and room for 5
    // give 5. The result is held to the largest signed value because the script receives it as a
    // signed integer.
    const uint32_t most = std::min(GetCookableCount(dish), room);
    const int32_t args[2] = {static_cast<int32_t>(dish), static_cast<int32_t>(std::min<uint32_t>(most, 0x7FFFFFFF))};
    CallScript("RunCreateCookItemWithGeneralNumWindow", args, 2);
    return true;
}

// Calls a layer function of the owning screen, and does nothing if the screen or its script is not
// there. Up to four values are passed on. args may be null when count is 0, as for the background
// calls, since the loop then reads nothing.
void CMenuCookListView::CallScript(const char* name, const int32_t* args, int32_t count) {
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* screen = controller != nullptr ? controller->FindScreen(GetOwnerMenu()) : nullptr;
    if (screen == nullptr || !screen->HasLayerScript()) return;
    varo::ScriptValue values[4] = {};
    for (int32_t i = 0; i < count && i < 4; ++i) values[i] = CLuaMenuObject::Integer(args[i]);
    screen->CallLayerFunction(name, values, std::min(count, 4));
}

bool CMenuCookListView::OpenCookMessage(uint32_t textId) {
    if (varo::GetMenuObject("general_window_ctrl"_h) == nullptr) return false;
    GENERAL_WINDOW_MSG message;
    message.head.textId = textId;
    GENERAL_WINDOW_REQUEST request;
    // The request points to a message on the stack, so the pointer is good only until this method
    // returns.
    request.message = &message;
    return OpenGeneralWindow(request);
}

bool CMenuCookListView::ShowCookTelop(uint8_t kind, const uint32_t* values, uint32_t count) {
    KingdomTelopRequest request;
    request.kind = kind;
    // A banner takes up to three values; those not given keep the request's defaults.
    for (uint32_t i = 0; i < count && i < 3; ++i) request.values[i] = values[i];
    return ShowKingdomTelop(request);
}

bool CMenuCookListView::IsCookTelopOpen(uint8_t kind) const {
    return IsKingdomTelopOpen(kind);
}

void CMenuCookListView::Update(float frameTime) {
    varo::CMenuListView::Update(frameTime);
    const varo::CMenuLayerObject* list = GetListLayerObject();
    // Banners are stepped just while the list layer is open, so a waiting one stays waiting until
    // then.
    if (list != nullptr && list->m_open != 0) StepTelops();
}

// One step of the banner sequence. State 0 is idle, 1 shows the level-up, 2 the finished dish and
// 3 is the step between a closed banner and idle. When both are waiting the states run 2, 3, 0, 1,
// 3, 0, so the level-up starts after the dish banner has gone.
void CMenuCookListView::StepTelops() {
    constexpr uint8_t kCompleteKingdom = 5;  // "kingdom_telop_comp_cook"
    constexpr uint8_t kCompleteTent = 6;  // "kingdom_telop_comp_cook_tent"
    constexpr uint8_t kLevelUp = 3;  // "kingdom_telop_levelup_cook"
    const bool host = m_kingdomCookMode != 0;
    // 1. The state: an ending telop leaves it; a running one ends once its menu has gone; from
    // none, a waiting complete telop comes before a waiting level-up.
    uint8_t next = m_telopState;
    if (m_telopState == 3) {
        next = 0;
    } else if (m_telopState == 1 || m_telopState == 2) {
        if (m_telopDone != 0) next = 3;
    } else if (m_completeTelop.pending != 0) {
        next = 2;
        // Cleared as soon as the state takes the banner over, which lets CreateCookItem queue
        // another while this one is shown. The values stay and are read below in the same step.
        m_completeTelop.pending = 0;
    } else if (m_levelUpTelop.pending != 0) {
        next = 1;
        m_levelUpTelop.pending = 0;
    }
    if (next != m_telopState) {
        m_telopState = next;
        // The count restarts on a change of state and not otherwise; 0 tells the code below that
        // this is the first step of the state.
        m_telopFrames = 0;
        m_telopDone = 0;
    }
    const uint8_t completeKind = host ? kCompleteKingdom : kCompleteTent;
    if (m_telopState == 2) {
        if (m_telopFrames == 0) {
            ShowCookTelop(completeKind, m_completeTelop.values, 2);
            CallScript("OpenBlackBG", nullptr, 0);
            if (host) PlayReceptionHostAction("wirrow_06_telop_comp_in"_h);
            SetInputEnable(false);
        } else if (m_telopDone == 0 && !IsCookTelopOpen(completeKind)) {
            m_telopDone = 1;
            // A level-up that follows keeps the background and the input held.
            if (m_levelUpTelop.pending == 0) {
                CallScript("CloseBlackBG", nullptr, 0);
                SetInputEnable(true);
            }
            PlayReceptionHostAction("wirrow_06_telop_comp_out"_h);
        }
    } else if (m_telopState == 1) {
        if (m_telopFrames == 0) {
            // The banner's values: the old level, the new level and the cook's character.
            const uint32_t values[3] = {m_levelUpTelop.values[1], m_levelUpTelop.values[2], m_levelUpTelop.values[0]};
            ShowCookTelop(kLevelUp, values, 3);
            CallScript("OpenBlackBG", nullptr, 0);
            if (host) PlayReceptionHostAction("wirrow_06_telop_lv_in"_h);
            SetInputEnable(false);
        } else if (m_telopDone == 0 && !IsCookTelopOpen(kLevelUp)) {
            m_telopDone = 1;
            CallScript("CloseBlackBG", nullptr, 0);
            PlayReceptionHostAction("wirrow_06_telop_lv_out"_h);
            SetInputEnable(true);
        }
    }
    // Raised after the work of the step, so the step that enters a state sees 0 and opens its
    // banner, and the later ones only wait for it to close.
    ++m_telopFrames;
}

bool CMenuCookListView::OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash, uint32_t instance) {
    // In the kingdom the host character returns to the normal stance and the common menu gets its
    // draw priority back when the list starts to close. Outside that mode neither was changed for
    // the list.
    if (eventHash == kEventCloseStart && m_kingdomCookMode != 0) {
        PlayReceptionHostAction("default_stance"_h);
        if (CCommonMenu* common = GetCommonMenu()) common->ResetDrawPriority();
    }
    return varo::CMenuListView::OnEvent(eventHash, menuId, layerHash, instance);
}

bool CMenuCookListView::CreateCookItem(uint32_t dishId, uint32_t count) {
    constexpr uint32_t kCookMaterialTable = 4;
    if (dishId == 0 || count == 0) return false;
    // Everything is checked before anything is taken: a dish the inventory cannot hold would
    // otherwise cost its materials for nothing.
    if (GetCookableCount(dishId) < count || !CanAddItemToInventory(dishId, count)) return false;
    // Must be read before LearnCookRecipe: the level is read again afterwards, and the difference
    // decides whether a level-up banner is due.
    const uint8_t levelBefore = GetCookLevel();
    // Taking the materials can still fail, and then no dish is given and nothing is learned or
    // counted.
    if (!ConsumeDevelopmentMaterials(dishId, kCookMaterialTable, count, true)) return false;
    ResolveItemGrant(dishId, count, nullptr);
    LearnCookRecipe(dishId);
    const uint32_t cookedAfter = CountLearnedCookRecipes();
    const uint8_t levelAfter = GetCookLevel();
    // The rows, the shown dish's panels (its held count, the level it needs) and the cook level
    // follow what was just made.
    ForceRedraw();
    RefreshDetailPanels(GetDishId(m_detailIndex));
    FillCookLevelPanel();
    // A banner still waiting to be shown is not overwritten, so the values of the first dish are
    // kept until it has started.
    if (m_completeTelop.pending == 0) m_completeTelop = {1, {dishId, count, 0}};
    if (levelAfter > levelBefore && m_levelUpTelop.pending == 0) {
        // Stored as character, old level, new level. Going from level 2 to 3 stores 2 and 3 behind
        // the id, and StepTelops moves the id to the end for the banner.
        m_levelUpTelop = {1, {varo::ConstCrc32("nc00190"), levelBefore, levelAfter}};
    }
    if (CGDDPlayData* play = GetPlayData()) {
        play->m_Permanent.m_cookTypeNum = static_cast<uint16_t>(cookedAfter);
        // The sum is made in 64 bits and then limited. In 32 bits a total near the top would wrap
        // round to a small number before the limit could act.
        play->m_Permanent.m_cookNum =
            static_cast<uint32_t>(std::min<uint64_t>(uint64_t{play->m_Permanent.m_cookNum} + count, kCookedTotalMax));
    }
    const GDSTrophyConfig* trophies = LoadedGameTable<GDSTrophyConfig>(GameDataSlot::TrophyConfig);
    if (trophies != nullptr && trophies->m_infos.Data() != nullptr) {
        CAchievementManager& achievements = GetAchievementManager();
        for (uint32_t i = 0; i < trophies->m_infos.GetCount(); ++i) {
            const TrophyGameConfigInfo& row = trophies->m_infos.Data()[i];
            // Only rows of the cook kind that have neither a second threshold nor the flag are
            // judged by the number of different recipes learned.
            if (row.kind != kCookTrophyKind || row.secondThreshold != 0 || row.flagged != 0) continue;
            // A threshold of 10 is passed over at 9 learned recipes and met at 10. A threshold of
            // 0 sets no condition, so its trophy is due with the first dish made.
            if (row.firstThreshold != 0 && static_cast<uint32_t>(row.firstThreshold) > cookedAfter) continue;
            // The loop runs after each dish, so trophies already unlocked are left out to avoid
            // asking for them again.
            if (achievements.GetAchievementState(row.trophyId) == varo::kAchievementStateUnlocked) continue;
            achievements.RequestAchievementUnlock(row.trophyId);
        }
    }
    return true;
}

namespace kingdom_recipe_list_detail {

constexpr uint32_t kTitleWithBuilding = varo::ConstCrc32("kingdom_recipe_loc_building");
constexpr uint32_t kTitle = varo::ConstCrc32("kingdom_recipe_loc");
constexpr uint32_t kItemInfoLayer = varo::ConstCrc32("kingdom_recipe_info_inv");
constexpr uint32_t kMagicInfoLayer = varo::ConstCrc32("kingdom_recipe_info_magic");

uint32_t HeldItemCount(uint32_t itemId) {
    const CGDDInventoryStatus* inventory = GetInventory();
    return inventory != nullptr ? inventory->GetItemCount(CGDDInventoryStatus::ResolveUniqueItem(itemId), false, false)
                                : 0u;
}

const TechnicRecord* FindMagic(uint32_t id) {
    const auto* technics = LoadedGameTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
    return technics != nullptr ? technics->FindBattleTechnicRecord(id) : nullptr;
}

// A magic row: its icon (layout "skill", set "skill", the magic's icon number) and its name.
void DrawMagicItem(varo::CMenuLayerObject& item, const varo::CMenuNamingSetting* naming, uint32_t magicId) {
    // Without a naming table the part names come out as 0, and the calls below then name no real
    // part.
    auto part = [naming](uint32_t hash, uint32_t n = 0) { return naming != nullptr ? naming->GetName(hash, n) : 0u; };
    CopyMenuLayerText(item, part("text_skill"_h), "");
    item.SetNodeVisible(part("mesh_magic_icon"_h, 0), false);
    item.SetNodeVisible(part("mesh_magic_icon"_h, 1), false);
    item.SetNodeVisible("_210_dic_cmn00"_h, false);
    const TechnicRecord* magic = FindMagic(magicId);
    if (magic == nullptr) return;
    // Uses the icon component only if the row's model already has one, and adds none. Without it
    // the icon stays hidden, but the name is still written.
    if (CMenuIconSwapComponent* icons = FindMenuIconSwap(item.GetModelObject())) {
        item.SetNodeVisible(part("mesh_magic_icon"_h, 0), true);
        ICON_SWAP_REQUEST request;
        request.node = part("mesh_magic_icon"_h, 0);
        request.textureSlot = part("tex_magic_icon"_h);
        request.a = "skill"_h;
        request.b = "skill"_h;
        request.c = technic_fields::IconId(*magic);
        request.kind = CMenuIconSwapComponent::kGroupTexture;
        icons->SetIcon(request);
    }
    const varo::NounInfoRecord* word = GetBattleSkillWord(technic_fields::NameTextId(*magic));
    char name[256] = "";
    // No plain form is given as a fallback here, so a name the grammar cannot form leaves the text
    // empty.
    if (word != nullptr && !varo::FormatNameByGrammar(name, sizeof name, word, nullptr)) name[0] = '\0';
    CopyMenuLayerText(item, part("text_skill"_h), name);
}

}  // namespace kingdom_recipe_list_detail

uint32_t CMenuKingdomRecipeListView::GetElementId(int32_t index) const {
    const KingdomRecipeRecord* recipe = m_abilityId != 0 ? FindAbilityRecipe(m_abilityId) : nullptr;
    const auto* mode = LoadedGameTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
    if (recipe == nullptr || mode == nullptr || index < 0 || static_cast<uint32_t>(index) >= m_rowCount) return 0;
    // A recipe is a run in one shared table. With first 40, row 2 reads entry 42. The row limit is
    // m_rowCount, so SetAbility must have read the recipe first; a row outside it gives 0.
    const uint32_t at = uint32_t{recipe->first} + static_cast<uint32_t>(index);
    const uint32_t* element = at < mode->m_recipeData.GetCount() ? mode->m_recipeData.At(static_cast<int32_t>(at)) : nullptr;
    return element != nullptr ? *element : 0u;
}

bool CMenuKingdomRecipeListView::OnSetup(varo::CMenuLayerObject& list) {
    m_rowCount = 0;
    if (GetOwnerScreen() == nullptr) return false;
    list.SetNodeVisible("_240_cnt_bg00"_h, false);
    // Restores the row count just cleared, from the ability given earlier. For an ability without
    // a recipe the count stays 0 and the list is empty.
    SetAbility(m_abilityId);
    ResetList();
    m_lastShown = GetItemCount();
    return true;
}

bool CMenuKingdomRecipeListView::OnSetupEnd(varo::CMenuLayerObject&) {
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* title = screen != nullptr && m_titleLayer != 0 ? screen->FindLayerObject(m_titleLayer, 0) : nullptr;
    // The layer waited for is the one SetAbility chose, and its naming table is needed to find the
    // text part of the title.
    if (!IsMenuLayerReady(title) || varo::FindLayerNamingSetting(*title) == nullptr) return false;
    ResetList();
    return true;
}

bool CMenuKingdomRecipeListView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool refresh) {
    const int32_t cursor = GetCursorIndex();
    if (!refresh && (cursor == m_lastShown || index != cursor)) return true;
    return FillItem(item, index);
}

bool CMenuKingdomRecipeListView::FillItem(varo::CMenuLayerObject& item, int32_t index) {
    using namespace kingdom_recipe_list_detail;
    varo::CMenuObject* screen = GetOwnerScreen();
    const KingdomRecipeRecord* recipe = m_abilityId != 0 ? FindAbilityRecipe(m_abilityId) : nullptr;
    const auto* mode = LoadedGameTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
    if (screen == nullptr || GetListLayerObject() == nullptr || recipe == nullptr || mode == nullptr) return false;
    const uint32_t element = GetElementId(index);
    const varo::CMenuNamingSetting* naming = GetNamingSetting(item);
    switch (m_recipeKind) {
        case 1: FillItemInfoPanel(item, naming, element, element != 0 ? HeldItemCount(element) : 0u); break;
        case 2: DrawMagicItem(item, naming, element); break;
        case 3: {
            // A Funya row shows its name; a row past the recipe stays blank.
            const CHARA_BASE_INFO* base = element != 0 ? GetCharaBase(element) : nullptr;
            char name[256] = "";
            if (base != nullptr && !varo::FormatNameByGrammar(name, sizeof name, base->nameText, base->nameString))
                name[0] = '\0';
            CopyMenuLayerText(item, naming != nullptr ? naming->GetName("text_itemname"_h, 0) : 0u, name);
            break;
        }
        default: break;
    }
    if (index != GetCursorIndex()) return true;
    m_lastShown = index;
    // What this id stands for follows the recipe kind: an item for 1, a magic for 2 and a
    // character for 3.
    m_selectedItemId = element;
    if (m_recipeKind == 1) {
        if (varo::CMenuLayerObject* info = screen->FindLayerObject(kItemInfoLayer, 0)) {
            FillItemInfoPanel(*info, varo::FindLayerNamingSetting(*info), element, HeldItemCount(element));
            // Opened after it has been filled, so the panel comes up with the right item on it.
            if (info->IsClosed()) screen->NotifyEvent(varo::kMevOpenLayer, kItemInfoLayer, kItemInfoLayer, 0);
        }
    } else if (m_recipeKind == 2) {
        if (varo::CMenuLayerObject* info = screen->FindLayerObject(kMagicInfoLayer, 0)) {
            // The magic's item (when a table names one) first: our tables name none, so the
            // magic itself is shown.
            FillMagicSkillPanel(*screen, *info, element, CharaHandle{}, 0, screen->FindLayerObject(m_titleLayer, 0));
            if (info->IsClosed()) screen->NotifyEvent(varo::kMevOpenLayer, kMagicInfoLayer, kMagicInfoLayer, 0);
        }
    } else if (m_recipeKind == 3) {
        const varo::ScriptValue arg = CLuaMenuObject::Integer(0);
        CallMenuScreenFunction(GetOwnerMenu(), "UpdateFunyaLayerInfo", &arg, 1);
    }
    return true;
}

// Switches the list to another ability and returns its number of rows, or 0 when the ability is 0
// or has no recipe. It can be called while the list is shown: the rows are reset and the title is
// rewritten.
uint32_t CMenuKingdomRecipeListView::SetAbility(uint32_t abilityId) {
    using namespace kingdom_recipe_list_detail;
    m_abilityId = abilityId;
    const KingdomRecipeRecord* recipe = abilityId != 0 ? FindAbilityRecipe(abilityId) : nullptr;
    if (recipe == nullptr) return 0;
    m_recipeKind = recipe->value;
    m_rowCount = recipe->count;
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    // The title has two layouts, one for a list reached from a selected building and one without.
    // It is chosen before WriteTitle, which writes into this layer.
    m_titleLayer = kingdom != nullptr && kingdom->GetSelectedBuilding() ? kTitleWithBuilding : kTitle;
    ResetList();
    m_lastShown = GetItemCount();
    WriteTitle();
    return m_rowCount;
}

void CMenuKingdomRecipeListView::WriteTitle() {
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* title = screen != nullptr && m_titleLayer != 0 ? screen->FindLayerObject(m_titleLayer, 0) : nullptr;
    const char* message = TextOf(GetKingdomText("building_recipelist_info"_h));
    if (title == nullptr || message == nullptr) return;
    char text[512];
    // The name of the ability replaces the ABILITY_NAME tag in the message, so m_abilityId must
    // already be the new one.
    FormatItemNameText(text, sizeof text, message, 5, "ABILITY_NAME", m_abilityId, 0, nullptr, nullptr, 1);
    SetNamedPanelText(*title, "text_tab_title"_h, text);
}

// ---- Material list -----------------------------------------------------------------------------

namespace kingdom_material_list_detail {

constexpr uint32_t kMaterialNumLayer = varo::ConstCrc32("kingdom_material_num");
constexpr uint32_t kMaterialLocLayer = varo::ConstCrc32("kingdom_material_loc");
constexpr uint32_t kMaterialItemLayer = varo::ConstCrc32("kingdom_material_listitem");
constexpr uint32_t kMaterialInfoLayer = varo::ConstCrc32("kingdom_material_info");
constexpr uint32_t kMaterialInfoBgLayer = varo::ConstCrc32("kingdom_material_info_bg");

uint32_t HeldMaterialCount(uint32_t itemId) {
    const CGDDInventoryStatus* inventory = GetInventory();
    return inventory != nullptr ? inventory->GetItemCount(CGDDInventoryStatus::ResolveUniqueItem(itemId), false, false)
                                : 0u;
}

}  // namespace kingdom_material_list_detail

void CMenuKingdomMaterialListView::Detach() {
    m_materialIds.clear();
    m_materialCount = 0;
    // Without this the next gathering would take the emptied list for a current one and keep it,
    // if the building's level is the same.
    m_idsBuilt = 0;
    varo::CMenuListView::Detach();
}

bool CMenuKingdomMaterialListView::OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash, uint32_t instance) {
    // At the start of opening the ids are brought up to date before the base class sees the event.
    // If that fails, the event is not passed on.
    if (eventHash == kEventOpenStart && !RebuildMaterialIds()) return false;
    return varo::CMenuListView::OnEvent(eventHash, menuId, layerHash, instance);
}

bool CMenuKingdomMaterialListView::RebuildMaterialIds() {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    // Without a selected building the ids already held are kept, and this counts as success.
    if (kingdom == nullptr || !kingdom->GetSelectedBuilding()) return true;
    const KINGDOM_BUILDING_DATA_P* selected = GetBuildingRecord(kingdom->GetSelectedBuilding());
    if (selected == nullptr) return true;
    m_buildingId = selected->buildingID.value;
    const auto* mode = LoadedGameTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
    const KingdomBuildingRecord* record = mode != nullptr ? mode->FindBuilding(m_buildingId) : nullptr;
    // All of these must be there before the list is touched, so a failure leaves the ids as they
    // were.
    if (record == nullptr || record->itemCfg == nullptr || kingdom->FindBuildingById(m_buildingId) == nullptr) return false;
    const uint8_t level = GetBuildingDisplayLevel(kingdom->GetSelectedBuilding());
    if (m_idsBuilt != 0 && m_builtLevel == level) return true;
    m_materialIds.clear();
    m_builtLevel = level;
    const KingdomBuildingItemCfg& range = *record->itemCfg;
    // The building's materials are a run in a shared table, and the second test stops at the end
    // of that table if the run reaches beyond it.
    for (uint32_t i = range.first; i < uint32_t{range.first} + range.count && i < mode->m_buildingItemHaves.GetCount(); ++i) {
        const KingdomBuildingItemHave* row = mode->m_buildingItemHaves.At(static_cast<int32_t>(i));
        // A material is listed once the building has reached its level. At level 2, rows with
        // minLevel 1 and 2 are taken and one with 3 is left out.
        if (row != nullptr && row->minLevel <= level) m_materialIds.push_back(row->itemId);
    }
    m_materialCount = static_cast<uint32_t>(m_materialIds.size());
    m_idsBuilt = 1;
    return true;
}

bool CMenuKingdomMaterialListView::WriteTitle() {
    using namespace kingdom_material_list_detail;
    const char* message = TextOf(GetKingdomText("building_mtlist_info"_h));
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* loc = screen != nullptr ? screen->FindLayerInstance(kMaterialLocLayer, 0) : nullptr;
    if (message == nullptr || loc == nullptr) return false;
    char title[512];
    FormatItemNameText(title, sizeof title, message, 4, "BUILDING_NAME", m_buildingId, 0, nullptr, nullptr, 1);
    return SetNamedPanelText(*loc, "text_tab_title"_h, title);
}

bool CMenuKingdomMaterialListView::OnSetup(varo::CMenuLayerObject& list) {
    list.SetNodeVisible("_240_cnt_bg00"_h, false);
    ResetList();
    // Only the ids gathered so far are counted here; OnSetupEnd gathers them for the building and
    // resets the list again.
    m_lastShown = static_cast<int32_t>(m_materialCount);
    return true;
}

bool CMenuKingdomMaterialListView::OnSetupEnd(varo::CMenuLayerObject&) {
    using namespace kingdom_material_list_detail;
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr) return false;
    for (uint32_t name : {kMaterialNumLayer, kMaterialLocLayer, kMaterialItemLayer}) {
        varo::CMenuLayerObject* layer = screen->FindLayerInstance(name, 0);
        if (!IsMenuLayerReady(layer) || GetNamingSetting(*layer) == nullptr) return false;
    }
    // The ids come first, because gathering them also sets the building id that the title is
    // written with. If that fails, the title is not attempted.
    if (!RebuildMaterialIds() || !WriteTitle()) return false;
    ResetList();
    return true;
}

bool CMenuKingdomMaterialListView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) {
    using namespace kingdom_material_list_detail;
    const int32_t cursor = GetCursorIndex();
    if (!changed && (cursor == m_lastShown || index != cursor)) return true;
    varo::CMenuObject* screen = GetOwnerScreen();
    const varo::CMenuNamingSetting* naming = GetNamingSetting(item);
    // The building id is 0 until RebuildMaterialIds has found a building, and no row is drawn
    // before that.
    if (screen == nullptr || naming == nullptr || m_buildingId == 0) return false;
    auto part = [naming](uint32_t hash) { return naming->GetName(hash, 0); };
    item.SetNodeVisible(part("mesh_usefaceicon"_h), false);
    // A row past the materials is emptied part by part, since its layer may have shown an item
    // before, and then reported with false.
    if (index < 0 || static_cast<uint32_t>(index) >= m_materialCount) {
        varo::SetMenuLayerText(item, part("text_itemname"_h), "");
        varo::SetMenuLayerText(item, part("text_itemcount"_h), "");
        item.SetNodeVisible(part("mesh_iconmesh"_h), false);
        item.SetNodeVisible(part("mesh_lockicon"_h), false);
        item.SetNodeVisible("_210_ic_chr00"_h, false);
        return false;
    }
    const uint32_t itemId = m_materialIds[static_cast<size_t>(index)];
    item.SetNodeVisible(part("mesh_iconmesh"_h), true);
    item.SetNodeVisible(part("mesh_lockicon"_h), false);
    FillItemInfoPanel(item, naming, itemId, HeldMaterialCount(itemId));
    if (index == cursor) {
        m_lastShown = index;
        m_selectedItemId = itemId;
        if (varo::CMenuLayerObject* info = screen->FindLayerInstance(kMaterialInfoLayer, 0)) {
            FillItemInfoPanel(*info, GetNamingSetting(*info), itemId, HeldMaterialCount(itemId));
            if (info->IsClosed()) {
                // The background is opened before the panel, and both just when the panel is
                // closed. The panel has already been filled at this point.
                screen->SetLayerOpen(kMaterialInfoBgLayer, 0, true);
                screen->SetLayerOpen(kMaterialInfoLayer, 0, true);
            }
        }
        if (varo::CMenuLayerObject* num = screen->FindLayerInstance(kMaterialNumLayer, 0)) {
            char text[16];
            // The held count has a panel of its own as well, which is written for the cursor row
            // only.
            std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(HeldMaterialCount(itemId)));
            SetNamedPanelText(*num, "text_material_num"_h, text);
        }
    }
    return true;
}

}  // namespace vesk
