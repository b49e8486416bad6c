// CMenuMapListView: the map screen's list "map_list_list". It lists the teleport spots and exits
// of the map group the teleport cursor (or, over the current map, the shown map's group) selected;
// deciding a valid item asks yes or no in the general window, and "yes" starts the map component's
// map jump. Invalid items only play the refusal sound. Main thread only.
#pragma once

#include <cstdint>

#include "engine/menu/menu_list_view.h"

namespace vesk {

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

    CMenuMapListView() = default;
    ~CMenuMapListView() override;

    // The component the list follows (found on the screen's "map_title" layer unless set).
    void SetMap(CMenuMap* map) { m_map = map; }
    CMenuMap* FindMap() const;
    // The items of the selected group: its spots (kind 1) and exits (kind 3); the kind-0 entry
    // gives the title. The count.
    uint32_t BuildItems();
    int32_t GetItemCount() override { return static_cast<int32_t>(m_itemCount); }
    int32_t GetTabCount() override { return m_listDisabled ? 1 : 3; }
    const MapListEntry* ItemEntry(uint32_t item) const;
    // An item whose condition fails shows "unknown" and cannot be decided.
    bool IsItemValid(uint32_t item) const;
    // The system text id of an item's name: the spot's name, or the exit's "front"/"outside".
    uint32_t ItemNameTextId(uint32_t item) const;
    // Decides the item at `item`: false with nothing done for an invalid item (refusal sound), a
    // running jump or an unknown spot; otherwise the yes/no window is asked for.
    bool DecideItem(uint32_t item);
    bool Decide() override;
    // The yes/no window's answer (below 1 is "yes").
    void OnWindowResult(int32_t choice);

    bool m_listDisabled = false;
    uint32_t m_groupKey = 0;
    uint32_t m_titleTextId = 0;
    uint8_t m_decidedKind = 0;  // 1 for a teleport spot, 0 for an exit
    bool m_forCurrentMap = false;  // listed over "map_list_for_current"
    uint32_t m_lastWindowText = 0;  // the window text last asked for (0: none)

private:
    const GDSMenuMapConfig* Table() const;

    CMenuMap* m_map = nullptr;
    uint16_t m_items[kItemCapacity] = {};
    uint32_t m_itemCount = 0;
};

}  // namespace vesk
