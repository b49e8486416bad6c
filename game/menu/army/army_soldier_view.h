// CMenuArmySoldierView: the formation screens' list of the army's soldiers (the up to 31 entries
// of the army formation in the play data). It lists the entries whose character is alive in the
// character status and has army data, and can put its cursor on the soldier placed in one of the
// four formation slots; a slot asked for before the list is set up is applied once it is.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/menu/menu_list_view.h"

namespace varo {
class CMenuObject;
}

namespace vesk {

// One soldier's panel on `layer` (its parts named by the layer's naming table): the formation
// entry `value`, or with `bySlot` and a value below 4 the entry placed in that formation slot.
// Name, level, the strength and vitality sums (stats 2 and 3, every layer) and speed x 10 with
// their gauges, the tactic with its icon, the type icon and, for a placed soldier, the button of
// its slot. Parts whose record is missing are disabled. False only without the menu, the layer,
// its naming table or the game data.
bool SetupSoldierItem(varo::CMenuObject* menu, varo::CMenuLayerObject* layer, uint32_t value, bool bySlot);

class CMenuArmySoldierView : public varo::TAddPropertyCreator<CMenuArmySoldierView, varo::CMenuListView> {
public:
    static constexpr uint32_t kMaxEntries = 64;

    ~CMenuArmySoldierView() override;
    static constexpr uint8_t kNoEntry = 0xFF;

    static constexpr uint8_t kSortTypeOnly = 0;
    static constexpr uint8_t kSortLevel = 1;
    static constexpr uint8_t kSortStrength = 2;
    static constexpr uint8_t kSortVitality = 3;
    static constexpr uint8_t kSortSpeed = 4;

    int32_t GetItemCount() override { return static_cast<int32_t>(m_count); }
    // The sort order the play data keeps.
    bool OnSetup(varo::CMenuLayerObject& list) override;
    bool OnSetupEnd(varo::CMenuLayerObject& list) override;
    // "sort" opens the sort window; every event counts as handled.
    bool OnListEvent(uint32_t eventHash, int32_t value) override;
    // A soldier's panel: redrawn, or the cursor's item when the cursor moved onto it.
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override;
    // Gathers the listed soldiers again: by unit type, then by the sort order (level, strength,
    // vitality or speed, each highest first).
    void BuildList();
    // The sort choice ("formation_sort_01" to "_05"), with at least one soldier listed and the
    // window screen free; whether it opened.
    bool OpenSortWindow();
    // The sort window's answer: the guide text redrawn, and a new order (0-4) kept in the play
    // data, the list rebuilt and either the asked slot applied or the list reset.
    void OnSortChosen(int32_t index);
    // The sort window's cursor: the list screen's script follows it ("ChangeSortFocus").
    void OnSortFocus(int32_t index);
    // The first list position whose soldier is placed in `slot`; 0 when none is.
    int32_t FindIndexOfSlot(uint8_t slot) const;
    // The cursor goes to the soldier of formation slot `slot`: at once when the list is set up,
    // else when its set-up ends.
    void SelectSlot(uint8_t slot);

    uint8_t m_soldierEntries[kMaxEntries];  // formation entry per list position; kNoEntry past m_count
    uint32_t m_count = 0;
    uint32_t m_shownIndex = 0;  // the list position last set up for the cursor
    uint8_t m_sortOrder = kSortTypeOnly;
    uint8_t m_requestedSlot = 0;
    uint8_t m_selectPending = 0;

    CMenuArmySoldierView();

private:
    void ApplyRequestedSlot();
    // The list screen's script function, when it has it.
    void CallListScript(const char* name, const int32_t* value);
};

}  // namespace vesk
