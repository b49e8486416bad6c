// CMenuMapListView: the map screen's list "map_list_list". It lists the teleport spots and exits
// of the map group the teleport cursor (or, over the current map, the shown map's group) selected;
// deciding a valid item asks yes or no in the general window, and "yes" starts the map component's
// map jump. Invalid items only play the refusal sound. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/menu/menu_list_view.h"

namespace varo {
class CMenuLayerObject;
}

namespace vesk {

using varo::operator""_h;

class CMenuMap;
class GDSMenuMapConfig;
struct MapListEntry;

// Where the list's item layers are moved: over the current map to the component's fixed offset;
// over the teleport map beside the cursor (right of it, else left of it when it would leave the
// screen on the right, else at 0), vertically at the cursor inside the top and bottom margins.
void PlaceMapList(bool overCurrentMap, float cursorX, float cursorY, float listW, float listH, float screenW,
                  float screenH, const CMenuMap& map, float* outX, float* outY);

class CMenuMapListView : public varo::TAddPropertyCreator<CMenuMapListView, varo::CMenuListView> {
public:
    static constexpr uint32_t kItemCapacity = 128;
    // The list layer the view fills and places (other list layers keep the list disabled).
    static constexpr uint32_t kListLayerName = "map_list_list"_h;

    CMenuMapListView() = default;
    ~CMenuMapListView() override;

    // The item marks hidden, then the base detach (it closes the item layers).
    void Detach() override;

    // The list's set-up: false while the list layer goes or its item layer has no naming table;
    // "map_list_list" enables the list and places it; then the items are built anew.
    bool OnSetup(varo::CMenuLayerObject& list) override { return SetupList(list); }
    bool SetupList(varo::CMenuLayerObject& list);
    // Once every item layer is set up the items are built anew (they follow the cursor's group);
    // a set-up refused before the item layers were named is done then.
    bool OnSetupEnd(varo::CMenuLayerObject& list) override;
    // The item layer moved by the list offset; without `refresh` only the cursor item is filled,
    // once each time the cursor reaches it.
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool refresh) override {
        return UpdateItem(item, index, refresh);
    }
    bool UpdateItem(varo::CMenuLayerObject& item, int32_t index, bool refresh);
    // An item's name in the valid or invalid font style and its quest mark; with `full` the item
    // is emptied first. False past the items or for a spot without its record.
    bool FillItem(varo::CMenuLayerObject& item, uint32_t index, bool full);
    // Empty name, quest mark hidden.
    void ClearItem(varo::CMenuLayerObject& item);
    // The quest mark of an item ("mm_quest_main" / "mm_quest_sub_navi") from the minimap pack.
    bool SetPurposeIcon(varo::CMenuLayerObject& item, uint32_t iconType);
    // The quest mark an item's teleport spot gets: the story phase's places first, then the
    // navigated sub quest's current step; 0 when none names the spot.
    static uint32_t PurposeIconOfSpot(uint32_t teleSpotId);
    // A set-up still refused is tried again; while the list layer is hidden the items are rebuilt
    // every frame.
    bool OnUpdate(varo::CMenuLayerObject& list) override;
    bool SelectTab(int32_t tab) override;
    // Items built, the list reset, the title written to the list layer's "text_title".
    void Refresh();
    // The list offset by the list's placement (PlaceMapList); applied to the items as they update.
    void PlaceList();
    // The current group's script decides through "IsSpecialProhibitStatus"(entry index): a non-zero
    // number (a text is read as one) prohibits; without the script or function nothing does.
    bool IsSpecialProhibit(uint32_t entryIndex) const;

    // The component the list follows (found on the screen's "map_title" layer unless set).
    void SetMap(CMenuMap* map) { m_map = map; }
    CMenuMap* FindMap() const;
    // The items of the selected group: its spots (kind 1) and exits (kind 3); the kind-0 entry
    // gives the title. The count.
    uint32_t BuildItems();
    int32_t GetItemCount() override { return static_cast<int32_t>(m_itemCount); }
    int32_t GetTabCount() override { return m_listDisabled ? 1 : 3; }
    const MapListEntry* ItemEntry(uint32_t item) const;
    // The item's index among the map table's entries (-1 past the items).
    int32_t ItemEntryIndex(uint32_t item) const { return item < m_itemCount ? m_items[item] : -1; }
    // An item whose condition fails shows "unknown" and cannot be decided.
    bool IsItemValid(uint32_t item) const;
    // The system text id of an item's name: the spot's name, or the exit's "front"/"outside".
    uint32_t ItemNameTextId(uint32_t item) const;
    // Decides the item at `item`: false with nothing done for an invalid item (refusal sound), a
    // running jump or an unknown spot; a prohibited entry only shows why; otherwise the yes/no
    // window is asked for.
    bool DecideItem(uint32_t item);
    bool Decide() override;
    // The yes/no window's answer (below 1 is "yes").
    void OnWindowResult(int32_t choice);

    // Only the map screen's list layer "map_list_list" enables the list (at its set-up).
    bool m_listDisabled = true;
    bool m_listSetUp = false;
    uint32_t m_groupKey = 0;
    uint32_t m_titleTextId = 0;
    uint8_t m_decidedKind = 0;  // 1 for a teleport spot, 0 for an exit
    bool m_forCurrentMap = false;  // listed over "map_list_for_current"
    uint32_t m_lastWindowText = 0;  // the window text last asked for (0: none)
    int32_t m_tab = 0;
    int32_t m_lastSetUp = -1;  // the cursor item filled last (-1: none since the last refresh)
    float m_listOffset[3] = {};
    uint32_t m_listLayerName = 0;

private:
    const GDSMenuMapConfig* Table() const;

    // Where the list's placement last put each item copy (copies past these are not offset).
    static constexpr uint32_t kPlacedSlots = 16;
    varo::TVector3 m_placed[kPlacedSlots] = {};
    bool m_placedSet[kPlacedSlots] = {};
    CMenuMap* m_map = nullptr;
    uint16_t m_items[kItemCapacity] = {};
    uint32_t m_itemCount = 0;
};

}  // namespace vesk
