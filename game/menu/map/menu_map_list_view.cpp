// The map screen's destination list (see menu_map_list_view.h).
#include "game/menu/map/menu_map_list_view.h"

#include <cstdlib>

#include "engine/foundation/hash.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "game/data/events/event_condition.h"
#include "game/data/loaded_table.h"
#include "game/data/menus/menu_tables.h"
#include "game/data/maps/tele_spot_config.h"
#include "game/data/text_queries.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/menu/main/inventory_view.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/map/menu_map.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_panel_parts.h"
#include "game/menu/menu_text_resolve.h"

namespace vesk {

using varo::operator""_h;

namespace menu_map_list_detail {

void MapListCue(uint32_t cue) {
    PlayUiSound(cue);
}

// The general window's forms of the two questions that name what they ask about.
constexpr uint32_t kTeleSpotQuestion = 106;
constexpr uint32_t kExitQuestion = 122;

// The window hands back the pointer that DecideItem gave it as its user value, so the cast holds
// just for a CMenuMapListView. The answer arrives after DecideItem has returned, which is why the
// view must still exist then or have been forgotten by the window.
void MapListWindowClosed(int32_t result, void* user) {
    static_cast<CMenuMapListView*>(user)->OnWindowResult(result);
}

}  // namespace menu_map_list_detail

// Screen coordinates here have y at 0 on the top edge and falling below zero downwards, so the
// margins and the cursor height are compared as negative numbers. A list size of 0 is accepted and
// simply moves the limits to the screen edge and the bottom margin.
void PlaceMapList(bool overCurrentMap, float cursorX, float cursorY, float listW, float listH, float screenW,
                  float screenH, const CMenuMap& map, float* outX, float* outY) {
    if (overCurrentMap) {
        *outX = map.m_listForMapMainOffsetX;
        *outY = -map.m_listForMapMainOffsetY;
        return;
    }
    float x = cursorX + 32.0f;
    // With a 1920 wide screen, a 400 wide list and the cursor at 1600, x is 1632, which is past
    // the limit of 1520, so the list goes left to 1600 - 32 - 400 = 1168. With the cursor at 500
    // the test fails and x stays 532.
    if (x <= 0.0f || x >= screenW - listW) {
        const float left = cursorX - 32.0f - listW;
        x = screenW - listW <= x && x <= screenW ? left : 0.0f;
    }
    const float top = map.m_listOffsetTop, bottom = map.m_listOffsetBtm;
    // The lowest y at which the whole list still fits above the bottom margin. For a 1080 high
    // screen, a margin of 60 and a 300 high list it is -720, so a cursor at -500 keeps its height
    // and one at -900 is held at -720.
    const float lowest = -(screenH - bottom - listH);
    float y = 0.0f;
    // A cursor inside the top margin is pushed down to the margin's edge: with a margin of 40, a
    // cursor at -20 gives -40.
    if (-top < cursorY && cursorY < 0.0f) y = -top;
    else y = lowest < cursorY && cursorY <= -top ? cursorY : lowest;
    *outX = x;
    *outY = y;
}

// The map component's own table goes first, so that entry indices mean the same entries for the
// list and the map. The loaded game table stands in while there is no component or it has no table
// yet. The result can be null, and callers test for it.
const GDSMenuMapConfig* CMenuMapListView::Table() const {
    const CMenuMap* map = FindMap();
    if (map != nullptr && map->GetMapTable() != nullptr) return map->GetMapTable();
    return LoadedGameTable<GDSMenuMapConfig>(GameDataSlot::MenuMapConfig);
}

// A component given by SetMap wins. Otherwise the search through the owner's menu runs again on
// each call and its result is not kept, so null now may become a component later, once the
// "map_title" layer exists.
CMenuMap* CMenuMapListView::FindMap() const {
    if (m_map != nullptr) return m_map;
    varo::CMenuObject* menu = varo::GetMenuObject(m_owner);
    const varo::CMenuLayerObject* layer = menu != nullptr ? menu->FindLayerObject("map_title"_h, 0) : nullptr;
    return layer != nullptr ? varo::FindComponent<CMenuMap>(layer->GetModelObject()) : nullptr;
}

// Items are stored as indices into the whole entry table, not into the group. A group starting at
// entry 40 with kinds 0, 1, 1, 3 gives the items 41, 42, 43 and takes its title from entry 40. The
// count and title are cleared before the early return, so a disabled list, or one without its map
// or table, ends up empty.
uint32_t CMenuMapListView::BuildItems() {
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
        // Items past the capacity are dropped, but the walk goes on, so a title entry behind them
        // is still found.
        if ((entry->value2 == 1 || entry->value2 == 3) && m_itemCount < kItemCapacity)
            m_items[m_itemCount++] = static_cast<uint16_t>(group->first + k);
    }
    // Over the current map this title replaces the one from the group's entry. It has to come
    // after the loop, which would otherwise overwrite it.
    if (m_forCurrentMap) m_titleTextId = "sys_fm_teleport"_h;
    return m_itemCount;
}

// The bound is the built item count, so stale indices left in the array by a longer earlier list
// are never read. The other item methods rely on the null returned here for an index past the end.
const MapListEntry* CMenuMapListView::ItemEntry(uint32_t item) const {
    const GDSMenuMapConfig* table = Table();
    return table != nullptr && item < m_itemCount ? table->m_listEntries.At(m_items[item]) : nullptr;
}

// The condition is evaluated on each call and not remembered from the build. An item can therefore
// change state while listed, and DecideItem tests it again instead of trusting what was drawn.
bool CMenuMapListView::IsItemValid(uint32_t item) const {
    const MapListEntry* entry = ItemEntry(item);
    return entry != nullptr && EvaluateCondition(entry->condition);
}

// Validity is tested before the kind, so a locked exit reads "unknown" just like a locked spot. A
// result of 0 means there is no text, and FillItem then writes an empty name.
uint32_t CMenuMapListView::ItemNameTextId(uint32_t item) const {
    const MapListEntry* entry = ItemEntry(item);
    if (entry == nullptr) return 0;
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

// The checks run from cheap refusals to the question: validity, a jump in progress, the script's
// veto, then the kind of entry. What the answer will need, m_decidedKind and the map's spot id, is
// stored before the window is requested, because OnWindowResult receives nothing but the choice.
bool CMenuMapListView::DecideItem(uint32_t item) {
    const MapListEntry* entry = ItemEntry(item);
    CMenuMap* map = FindMap();
    if (entry == nullptr || map == nullptr) return false;
    if (!IsItemValid(item)) {
        menu_map_list_detail::MapListCue("sy0003"_h);
        return false;
    }
    if (map->m_mapJumpRunning) return false;
    INVENTORY_VIEW_WINDOW note;
    if (IsSpecialProhibit(m_items[item])) {
        // The screen's script forbids this destination for now: only the reason is shown, in
        // place of a window still waiting for its screen.
        m_lastWindowText = "map_window_msg_03"_h;
        OpenInventoryViewWindow(note, INVENTORY_VIEW_WINDOW::kSingle, 0, m_lastWindowText, nullptr, 0, nullptr, nullptr,
                                GetOwnerMenu(), 0, 0, 0);
        return true;
    }
    uint32_t form = 0;
    uint32_t value = 0;
    uint32_t valueCount = 0;
    if (entry->value2 == 1) {
        m_decidedKind = 1;
        const auto* spots = LoadedGameTable<GDSTeleSpot>(GameDataSlot::TeleSpot);
        const uint32_t id = static_cast<uint32_t>(entry->values3To4[0]);
        if (spots == nullptr || spots->FindTeleSpot(id) == nullptr) return false;
        // The spot is handed to the map when the question is asked, not when it is answered, and
        // just after its record was found. Answering "no" does not restore the former id.
        map->m_teleSpotId = id;
        form = menu_map_list_detail::kTeleSpotQuestion;
        m_lastWindowText = "map_window_msg_01"_h;
        value = id;
        valueCount = 1;
    } else if (entry->value2 == 3) {
        m_decidedKind = 0;
        // Over the current map the exit question names no place, so form, value and count stay 0.
        // Otherwise the question is filled with the group's title text.
        if (m_forCurrentMap) {
            m_lastWindowText = "map_window_msg_08"_h;
        } else {
            form = menu_map_list_detail::kExitQuestion;
            m_lastWindowText = "map_window_msg_07"_h;
            value = m_titleTextId;
            valueCount = 1;
        }
    } else {
        return false;
    }
    OpenInventoryViewWindow(note, INVENTORY_VIEW_WINDOW::kYesNo, form, m_lastWindowText, &value, valueCount,
                            &menu_map_list_detail::MapListWindowClosed, this, GetOwnerMenu(), 0, 0, 0);
    menu_map_list_detail::MapListCue("sy0001"_h);
    return true;
}

// The cursor may be negative when nothing is selected. It is tested before the cast, which would
// turn -1 into a huge unsigned index.
bool CMenuMapListView::Decide() {
    const int32_t cursor = GetCursorIndex();
    return m_itemCount != 0 && cursor >= 0 && DecideItem(static_cast<uint32_t>(cursor));
}

// The component is looked up again because frames may have passed since the question. If it has
// gone, the answer is dropped.
void CMenuMapListView::OnWindowResult(int32_t choice) {
    if (CMenuMap* map = FindMap()) map->ExecuteMapJump(choice < 1, m_decidedKind == 1);
}

void CMenuMapListView::Detach() {
    // The quest marks of the items go with the list.
    if (varo::CMenuObject* screen = GetOwnerScreen(); screen != nullptr && m_listItemName != 0) {
        // The loop goes over the item layer's copies, one per locator, and not over the list
        // items, since the copies are what carry the marks. Copies that are absent or cannot be
        // filled are passed over.
        for (int32_t slot = 0; slot < m_scroll.locatorNum; ++slot) {
            varo::CMenuLayerObject* item = screen->FindLayerInstance(m_listItemName, static_cast<uint32_t>(slot));
            if (item == nullptr || !HasFillablePanelModel(*item)) continue;
            const MenuPanelParts parts{*item, varo::FindLayerNamingSetting(*item)};
            parts.Node("mesh_purpose_icon"_h, false);
        }
    }
    varo::CMenuListView::Detach();
}

// The first copy of the item layer stands for the others when testing whether they are named. On
// refusal m_listSetUp stays as it was, which lets OnSetupEnd and OnUpdate try again.
bool CMenuMapListView::SetupList(varo::CMenuLayerObject& list) {
    m_listLayerName = list.m_nameHash;
    if (list.m_closing != 0 || !list.IsInUse()) return false;
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* item = screen != nullptr && m_listItemName != 0
                                       ? screen->FindLayerInstance(m_listItemName, 0)
                                       : nullptr;
    if (item == nullptr || varo::FindLayerNamingSetting(*item) == nullptr) return false;
    if (m_listLayerName == kListLayerName) {
        // Enabling must come before Refresh, since BuildItems returns no items while the list is
        // disabled.
        m_listDisabled = false;
        PlaceList();
    }
    Refresh();
    m_listSetUp = true;
    return true;
}

bool CMenuMapListView::OnSetupEnd(varo::CMenuLayerObject& list) {
    // A set-up refused before the item layers were named is done now that they are.
    if (!m_listSetUp && SetupList(list)) return true;
    Refresh();
    return true;
}

bool CMenuMapListView::UpdateItem(varo::CMenuLayerObject& item, int32_t index, bool refresh) {
    const bool offset = m_listOffset[0] != 0.0f || m_listOffset[1] != 0.0f || m_listOffset[2] != 0.0f;
    if (item.m_model != nullptr && offset && item.m_instance < kPlacedSlots) {
        // The base puts the item on its locator each frame; the list's placement goes on top of
        // that, once: an item the base left where this placed it is not moved again.
        const varo::TVector3& at = item.m_model->GetLocalPos();
        varo::TVector3& placed = m_placed[item.m_instance];
        // If the base puts an item at (100, -50, 0) and the offset is (300, -200, 0), it goes to
        // (400, -250, 0), which is remembered. Finding it there again means the base did not move
        // it. Without this comparison the offset would add up frame after frame.
        if (!m_placedSet[item.m_instance] || at.x != placed.x || at.y != placed.y || at.z != placed.z) {
            m_placedSet[item.m_instance] = true;
            placed = varo::TVector3(at.x + m_listOffset[0], at.y + m_listOffset[1], at.z + m_listOffset[2]);
            item.m_model->SetLocalPos(placed);
        }
    }
    // A plain update fills nothing but the item under the cursor, and just once per arrival.
    // m_lastSetUp holds a single index, so going from item 2 to 3 and back fills item 2 again.
    if (!refresh && (index != GetCursorIndex() || index == m_lastSetUp)) return true;
    if (m_listDisabled || index < 0) return true;
    return FillItem(item, static_cast<uint32_t>(index), refresh);
}

void CMenuMapListView::ClearItem(varo::CMenuLayerObject& item) {
    if (!HasFillablePanelModel(item)) return;
    const MenuPanelParts parts{item, varo::FindLayerNamingSetting(item)};
    parts.Text("text_itemname"_h, "");
    parts.Node("mesh_purpose_icon"_h, false);
}

namespace menu_map_list_detail {

struct SpotMarkWalk {
    uint32_t spot;
    uint32_t icon;
};

void NoteSpotMark(void* context, const MapQuestPlace& place) {
    auto* walk = static_cast<SpotMarkWalk*>(context);
    // A later match overwrites an earlier one. ForEachMapQuestPlace visits story places before sub
    // quest places, so a spot named by both ends with "mm_quest_sub_navi".
    if (static_cast<uint32_t>(place.placeId) == walk->spot) walk->icon = place.subQuest ? "mm_quest_sub_navi"_h : "mm_quest_main"_h;
}

}  // namespace menu_map_list_detail

uint32_t CMenuMapListView::PurposeIconOfSpot(uint32_t teleSpotId) {
    // Id 0 is turned away first, since it would otherwise match a quest place whose id is 0.
    if (teleSpotId == 0) return 0;
    menu_map_list_detail::SpotMarkWalk walk{teleSpotId, 0};
    ForEachMapQuestPlace(&menu_map_list_detail::NoteSpotMark, &walk);
    return walk.icon;
}

// The icon type is a key into the minimap type table, whose record gives the texture entry. An
// unknown type returns false and leaves the mark as it was.
bool CMenuMapListView::SetPurposeIcon(varo::CMenuLayerObject& item, uint32_t iconType) {
    const auto* types = LoadedGameTable<GDSMinimapTypeConfig>(GameDataSlot::MenuMinimapTypeConfig);
    const MinimapIconRecord* type = types != nullptr ? types->FindIcon(static_cast<int32_t>(iconType)) : nullptr;
    if (type == nullptr || !HasFillablePanelModel(item)) return false;
    const MenuPanelParts parts{item, varo::FindLayerNamingSetting(item)};
    CMenuIconSwapComponent* icons = GetOrAddIconSwapComponent(item);
    return parts.Icon(icons, "mesh_purpose_icon"_h, "dummy_tex_purpose_icon"_h, CMenuIconSwapComponent::kGroupTexture,
                      "minimap"_h, "minimap"_h, static_cast<uint32_t>(type->value2));
}

bool CMenuMapListView::FillItem(varo::CMenuLayerObject& item, uint32_t index, bool full) {
    // Layer copies are reused for other items, so a full fill empties the copy before the checks
    // below can return early. Otherwise a failed fill would keep showing the previous item's name.
    if (full) ClearItem(item);
    const MapListEntry* entry = ItemEntry(index);
    if (entry == nullptr) return false;
    if (entry->value2 == 1) {
        const auto* spots = LoadedGameTable<GDSTeleSpot>(GameDataSlot::TeleSpot);
        if (spots == nullptr || spots->FindTeleSpot(static_cast<uint32_t>(entry->values3To4[0])) == nullptr) return false;
    }
    const bool valid = IsItemValid(index);
    const uint32_t nameId = ItemNameTextId(index);
    if (HasFillablePanelModel(item)) {
        const MenuPanelParts parts{item, varo::FindLayerNamingSetting(item)};
        parts.Font("text_itemname"_h, parts.FontOfGroup(valid ? "fontstyle_valid"_h : "fontstyle_invalid"_h));
        // The buffer starts empty and is written in any case, so a missing text blanks the name
        // and does not leave the old one.
        char name[256] = "";
        if (nameId != 0) {
            if (const WordEntry word = GetSystemText(nameId)) varo::FormatNameByGrammar(name, sizeof name, word, nullptr);
        }
        parts.Text("text_itemname"_h, name);
        const uint32_t icon = PurposeIconOfSpot(static_cast<uint32_t>(entry->values3To4[0]));
        if (icon != 0) SetPurposeIcon(item, icon);
    }
    if (static_cast<int32_t>(index) == GetCursorIndex()) m_lastSetUp = static_cast<int32_t>(index);
    return true;
}

bool CMenuMapListView::OnUpdate(varo::CMenuLayerObject& list) {
    // The item layers are named by the page's script, which may come after the list's set-up.
    if (!m_listSetUp && SetupList(list)) return true;
    // Hidden, the list follows the teleport cursor's group as it moves.
    if (!list.IsShown()) Refresh();
    return true;
}

bool CMenuMapListView::SelectTab(int32_t tab) {
    m_tab = tab;
    Refresh();
    return true;
}

// The order matters: m_forCurrentMap decides the title in BuildItems, and the list is reset after
// the new count is known. While the map has no group yet, the flag keeps its last value.
void CMenuMapListView::Refresh() {
    if (const CMenuMap* map = FindMap(); map != nullptr && map->GetGroup() != 0)
        m_forCurrentMap = map->GetGroup() == "map_list_for_current"_h;
    BuildItems();
    ResetList();
    // Forgetting the last filled index makes UpdateItem fill the cursor's item again, even when
    // the cursor stays on the same index but now stands for another entry.
    m_lastSetUp = -1;
    varo::CMenuLayerObject* list = GetListLayerObject();
    if (list == nullptr || !HasFillablePanelModel(*list)) return;
    char title[kResolvedMenuTextSize] = "";
    if (const WordEntry word = m_titleTextId != 0 ? GetSystemText(m_titleTextId) : nullptr)
        varo::ExpandGrammarText(title, sizeof title, LanguageNounPattern(), "*", word, nullptr, 1, nullptr, nullptr, 0);
    const MenuPanelParts parts{*list, varo::FindLayerNamingSetting(*list)};
    parts.Text("text_title"_h, title);
}

void CMenuMapListView::PlaceList() {
    const CMenuMap* map = FindMap();
    if (map == nullptr) return;
    // The group is asked directly because SetupList calls this before Refresh has brought
    // m_forCurrentMap up to date.
    const bool overCurrentMap = map->GetGroup() == "map_list_for_current"_h;
    float listW = 0.0f, listH = 0.0f;
    // The size is measured from the background bone's rectangle, and just for the teleport map, as
    // the fixed placement over the current map does not use it. If the bone is not found the size
    // stays 0.
    if (varo::CMenuLayerObject* list = GetListLayerObject(); list != nullptr && !overCurrentMap) {
        varo::MENU_CLIP_RECT rect{};
        const uint16_t bone = varo::FindMenuLayerBone(*list, "_200_bg00"_h);
        if (bone != 0xFFFF && varo::GetMenuLayerBoneRect(*list, bone, &rect)) {
            listW = rect.w;
            listH = rect.h;
        }
    }
    PlaceMapList(overCurrentMap, map->m_cursorX, map->m_cursorY, listW, listH, map->m_screenW, map->m_screenH, *map,
                 &m_listOffset[0], &m_listOffset[1]);
    m_listOffset[2] = 0.0f;
}

// The script gets the index in the entry table, not the row in the list. A missing script screen
// or a failed call counts as "not prohibited".
bool CMenuMapListView::IsSpecialProhibit(uint32_t entryIndex) const {
    auto* screen = dynamic_cast<CLuaMenuObject*>(GetOwnerScreen());
    if (screen == nullptr) return false;
    const varo::ScriptValue argument = CLuaMenuObject::Integer(static_cast<int32_t>(entryIndex));
    varo::ScriptValue result = varo::ScriptValue::None();
    if (!screen->CallLayerFunctionResults("IsSpecialProhibitStatus", &argument, 1, &result, 1)) return false;
    switch (result.type) {
    case varo::kScriptInt:
        return result.value.i != 0;
    case varo::kScriptUnsigned:
        return result.value.u != 0;
    case varo::kScriptFloat:
        return result.value.f != 0.0f;
    case varo::kScriptString:
        // The text "1" reads as 1 and prohibits, while "0" or a text that does not start with a
        // number reads as 0 and allows.
        return result.value.s != nullptr && std::strtod(result.value.s, nullptr) != 0.0;
    default:
        return false;
    }
}

}  // namespace vesk
