// The map screen's destination list (see menu_map_list_view.h).
#include "game/menu/menu_map_list_view.h"

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/object/component_lookup.h"
#include "game/data/event_condition.h"
#include "game/data/loaded_table.h"
#include "game/data/menu_tables.h"
#include "game/data/tele_spot_config.h"
#include "game/menu/menu_general_window.h"
#include "game/menu/menu_map.h"
#include "game/menu/menu_access.h"

namespace vesk {

using varo::operator""_h;

namespace menu_map_list_detail {

void MapListCue(uint32_t cue) {
    PlayUiSound(cue);
}

// The user pointer is the view that DecideItem put in the message head, so the cast holds only
// while that view lives.
void MapListWindowClosed(int32_t result, void* user) {
    static_cast<CMenuMapListView*>(user)->OnWindowResult(result);
}

}  // namespace menu_map_list_detail

void PlaceMapList(bool overCurrentMap, float cursorX, float cursorY, float listW, float listH, float screenW,
                  float screenH, const CMenuMap& map, float* outX, float* outY) {
    // The vertical offset is negated because y is 0 at the top edge here and grows negative
    // downwards. Cursor and sizes play no part in this case.
    if (overCurrentMap) {
        *outX = map.m_listForMapMainOffsetX;
        *outY = -map.m_listForMapMainOffsetY;
        return;
    }
    // With a 1280 wide screen and a 300 wide list, a cursor at 900 gives 932, which is below 980
    // and stays; a cursor at 1000 gives 1032, so the list flips to 1000 - 32 - 300 = 668.
    float x = cursorX + 32.0f;
    if (x <= 0.0f || x >= screenW - listW) {
        const float left = cursorX - 32.0f - listW;
        x = screenW - listW <= x && x <= screenW ? left : 0.0f;
    }
    // With a 720 high screen, a 300 high list and margins of 50, lowest is -(720 - 50 - 300) =
    // -370. A cursor at -20 is held at -50, one at -200 is used as it is, and one at -500 is held
    // at -370, so the list's lower edge keeps the bottom margin.
    const float top = map.m_listOffsetTop, bottom = map.m_listOffsetBtm;
    const float lowest = -(screenH - bottom - listH);
    float y = 0.0f;
    if (-top < cursorY && cursorY < 0.0f) y = -top;
    else y = lowest < cursorY && cursorY <= -top ? cursorY : lowest;
    *outX = x;
    *outY = y;
}

const GDSMenuMapConfig* CMenuMapListView::Table() const {
    const CMenuMap* map = FindMap();
    if (map != nullptr && map->GetMapTable() != nullptr) return map->GetMapTable();
    return LoadedGameTable<GDSMenuMapConfig>(GameDataSlot::MenuMapConfig);
}

// A component found by the lookup is not stored, so each call without a set map walks menu, layer
// and model object again and gives null when a step is missing.
CMenuMap* CMenuMapListView::FindMap() const {
    if (m_map != nullptr) return m_map;
    varo::CMenuObject* menu = varo::GetMenuObject(m_owner);
    const varo::CMenuLayerObject* layer = menu != nullptr ? menu->FindLayerObject("map_title"_h, 0) : nullptr;
    return layer != nullptr ? varo::FindComponent<CMenuMap>(layer->GetModelObject()) : nullptr;
}

uint32_t CMenuMapListView::BuildItems() {
    // Count and title are cleared before the checks, so a disabled list or a missing map or table
    // leaves an empty list instead of the previous group's items.
    m_itemCount = 0;
    m_titleTextId = 0;
    const CMenuMap* map = FindMap();
    const GDSMenuMapConfig* table = Table();
    if (m_listDisabled || map == nullptr || table == nullptr) return 0;
    m_groupKey = map->m_selectedGroup;
    const MapRunGroup* group = table->FindMapListGroup(m_groupKey);
    for (uint32_t k = 0; group != nullptr && k < group->count; ++k) {
        const MapListEntry* entry = table->GetMapListEntry(group, k);
        if (entry == nullptr) continue;
        if (entry->value2 == 0) m_titleTextId = static_cast<uint32_t>(entry->value1);
        // Items are kept as indices into the table's whole entry list, not into the group: with
        // first = 40 and k = 2 the stored number is 42, which ItemEntry looks up directly. Items
        // past the capacity are dropped.
        if ((entry->value2 == 1 || entry->value2 == 3) && m_itemCount < kItemCapacity)
            m_items[m_itemCount++] = static_cast<uint16_t>(group->first + k);
    }
    if (m_forCurrentMap) m_titleTextId = "sys_fm_teleport"_h;
    return m_itemCount;
}

const MapListEntry* CMenuMapListView::ItemEntry(uint32_t item) const {
    const GDSMenuMapConfig* table = Table();
    return table != nullptr && item < m_itemCount ? table->m_listEntries.At(m_items[item]) : nullptr;
}

bool CMenuMapListView::IsItemValid(uint32_t item) const {
    const MapListEntry* entry = ItemEntry(item);
    return entry != nullptr && EvaluateCondition(entry->condition);
}

uint32_t CMenuMapListView::ItemNameTextId(uint32_t item) const {
    const MapListEntry* entry = ItemEntry(item);
    if (entry == nullptr) return 0;
    // Tested before the kind, so a failed condition hides the names of spots and exits alike.
    if (!IsItemValid(item)) return "unknown"_h;
    if (entry->value2 == 1) {
        const auto* spots = LoadedGameTable<GDSTeleSpot>(GameDataSlot::TeleSpot);
        const TELE_SPOT_INFO* spot = spots != nullptr ? spots->FindTeleSpot(static_cast<uint32_t>(entry->values3To4[0])) : nullptr;
        return spot != nullptr ? spot->names[1] : 0;
    }
    if (entry->value2 == 3) return m_forCurrentMap ? "telespot_name_outside"_h : "telespot_name_front"_h;
    return 0;
}

CMenuMapListView::~CMenuMapListView() {
    ForgetGeneralWindowUser(this);  // a question window still up must not call back into a gone view
}

bool CMenuMapListView::DecideItem(uint32_t item) {
    const MapListEntry* entry = ItemEntry(item);
    CMenuMap* map = FindMap();
    if (entry == nullptr || map == nullptr) return false;
    if (!IsItemValid(item)) {
        menu_map_list_detail::MapListCue("sy0003"_h);
        return false;
    }
    // Leaving before m_teleSpotId and m_decidedKind are written keeps the choice behind the
    // running jump unchanged.
    if (map->m_mapJumpRunning) return false;
    GENERAL_WINDOW_MSG message;
    message.head.closeCallback = &menu_map_list_detail::MapListWindowClosed;
    message.head.user = this;
    if (entry->value2 == 1) {
        // The kind must outlast this call: OnWindowResult receives just the answer and reads from
        // here whether it concerns a spot or an exit.
        m_decidedKind = 1;
        const auto* spots = LoadedGameTable<GDSTeleSpot>(GameDataSlot::TeleSpot);
        const uint32_t id = static_cast<uint32_t>(entry->values3To4[0]);
        if (spots == nullptr || spots->FindTeleSpot(id) == nullptr) return false;
        map->m_teleSpotId = id;
        message.head.textId = "map_window_msg_01"_h;
        message.head.values[0] = id;
    } else if (entry->value2 == 3) {
        m_decidedKind = 0;
        message.head.textId = m_forCurrentMap ? "map_window_msg_08"_h : "map_window_msg_07"_h;
        if (!m_forCurrentMap) message.head.values[0] = m_titleTextId;
    } else {
        return false;
    }
    m_lastWindowText = message.head.textId;
    GENERAL_WINDOW_REQUEST request;
    request.message = &message;
    request.yesNo = true;
    OpenGeneralWindow(request);
    menu_map_list_detail::MapListCue("sy0001"_h);
    return true;
}

bool CMenuMapListView::Decide() {
    const int32_t cursor = GetCursorIndex();
    return m_itemCount != 0 && cursor >= 0 && DecideItem(static_cast<uint32_t>(cursor));
}

void CMenuMapListView::OnWindowResult(int32_t choice) {
    // A "no" is passed on too, as a false first argument; the second argument tells a spot from an
    // exit.
    if (CMenuMap* map = FindMap()) map->ExecuteMapJump(choice < 1, m_decidedKind == 1);
}

}  // namespace vesk
