// CMenuStrategyFunyaList: the strategy screen's list of funya (the party's companion creatures),
// from which the player places funya into the party's four squads. The placed squads' total
// cost is limited to 10. Main thread only.
#pragma once

#include <cstdint>

#include "engine/menu/menu_list_view.h"

namespace varo {
class CMenuLayerObject;
class CMenuObject;
}

namespace vesk {

struct FunyaPassiveSkillRecord;

// One held funya of the list: its handle, its parameter id, its level and its funya book number
// (0 when the book has none).
struct StrategyFunyaEntry {
    uint32_t handle = 0;
    uint32_t paramId = 0;
    uint16_t level = 0;
    uint16_t book = 0;
};

class CMenuStrategyFunyaList : public varo::TAddPropertyCreator<CMenuStrategyFunyaList, varo::CMenuListView> {
public:
    // The party holds at most 110 funya.
    static constexpr uint32_t kEntryCapacity = 110;
    static constexpr uint8_t kSortKinds = 6;
    static constexpr uint32_t kSquads = 4;
    static constexpr int32_t kCostLimit = 10;

    int32_t GetItemCount() override { return static_cast<int32_t>(m_entryCount); }
    // The main menu's list events: "updateFunyaCost" (the total of the placed squads taken
    // again; false), "removeFunya" (squad slot `value` + 1 emptied, with "sy0039" when it held a
    // funya, then the total and the set bonus again), "changeFunyaInfo" (the squad panels and
    // the detail panel again, when there are entries). False on any other screen or event.
    bool OnListEvent(uint32_t eventHash, int32_t value) override;
    // With entries: the shown entry's funya goes to the edited slot, the set bonus (with its
    // effect) and the meshes follow, and the layer script hears "BackFromFunyaList".
    bool OnDecide() override;
    bool AddEntry(uint32_t funyaHandle);
    // Once per list: one entry per held funya, in held-list order, skipping empty places,
    // handles of no funya status (or without its stat record) and, for places 0-4, a place whose
    // squad record at the same place is the summoned squad (slot 5). A held funya whose
    // parameter has no name word leaves the list empty. At most the number held, at most 110.
    void BuildEntries();
    // Sort kind 0 book number, 1 cost, 2 level, 3 and 4 the sums of the third and first stat
    // over the four blocks (at least 1), 5 the name word's sort number; 0 and 5 ascending, the
    // others descending. The exchange sort is kept as it is: equal keys order by book number
    // (descending for ascending sorts, ascending for descending ones), and two entries equal in
    // both are exchanged whenever a descending sort compares them. Kind 6 or more: no sort.
    void SortEntries();
    // The sum of the costs of the funya in slots 1-4; with `replace`, the edited slot's funya is
    // left out and `candidateCost` counted instead.
    uint32_t CalcTotalCost(bool replace, uint8_t candidateCost) const;
    // The CharaParam id of the funya under the cursor; 0 for an empty list or a funya without
    // a status entry.
    uint32_t GetSelectFunyaParamId() const;
    bool IsOverCost() const { return m_totalCost > kCostLimit; }

    // The set bonus the placed squads complete, on the screen's "strategy_funya_info_sorotta"
    // panel: the funya units are brought in line with the squads first; over the cost limit the
    // panel keeps what it shows. The bonus of the highest rank among the completed ones (the
    // first on equal ranks) is shown once: when it changes, the achievements of completed sets
    // are asked for, its skill's name and description shown and, with `playEffect`, the panel
    // plays "OK", "strategy_funya_sorotta" opens and the layer script hears
    // "CheckStartFunyaSorotta". No completed bonus empties the panel's two texts.
    void UpdateSetBonus(varo::CMenuObject& screen, bool playEffect);

    // Squad handle n - 1 := the first squad record of slot number n (1-4) with a funya, else 0.
    void RefreshSquadSlots();
    // Once set up: copy i (0-3) of `layerName` on the screen is cleared, then filled for squad i's
    // funya (with the detail row) when a squad record with a slot number holds it. Nothing when
    // copy 0 is missing or has no model.
    void RefreshInfoLayers(varo::CMenuObject& screen, uint32_t layerName);
    // Once set up: the layer script hears "UpdateAllMesh"(), "MeshSwitch" for every empty squad
    // panel and, with no entries, for the detail panel; then the squad panels are refilled.
    void UpdateMeshes(varo::CMenuObject& screen);
    // Squad slot `index` + 1 (0-3) takes the funya `handle` (0: the slot is emptied): a funya of
    // another of the four slots exchanges with the slot's funya, or moves when the slot is
    // empty; any other funya is placed (the slot's funya leaving). Then the squad handles, the
    // squad panels and the meshes follow. Nothing for an index above 3 or the slot's own funya.
    void AssignSquad(varo::CMenuObject& screen, uint32_t handle, uint32_t index);
    // The layer script's "MeshSwitch"(layer name hash, index, -1), when it defines it.
    void MeshSwitch(varo::CMenuObject& screen, uint32_t layerName, int32_t index);

    int32_t m_selectedIndex = 0;
    // The detail row (0 none, 1-4) every panel of the list shows.
    int32_t m_infoPage = 0;
    // The list's layers are there and its entries built: the panels may be drawn.
    bool m_setupDone = false;
    int32_t m_totalCost = 0;  // of the placed squads
    uint32_t m_squadHandles[kSquads] = {};
    StrategyFunyaEntry m_entries[kEntryCapacity] = {};
    uint32_t m_entryCount = 0;
    uint32_t m_shownEntry = 0;  // the entry whose details are shown
    bool m_entriesBuilt = false;
    uint8_t m_sortKind = 0;
    // The cost pips of `layer` ("_210_cst_ic01" .. "_210_cst_ic10") count from `from` to `to`, one
    // pip each 0.1 s; the layer script hears "StartCountUpAnim"(0.1, from, to).
    void StartCostCountUp(varo::CMenuLayerObject& layer, uint8_t from, uint8_t to);
    // Once a frame while the count runs: past the interval, the pips up to the shown count are
    // shown and the others hidden; the count stops once it shows its target, else moves one
    // step toward it.
    void StepCostCountUp(float frameTime);

    // The cost pips' count-up.
    struct CostCountUp {
        varo::CMenuLayerObject* layer = nullptr;
        float elapsed = 0.0f;
        float interval = 0.0f;
        uint8_t target = 0;
        uint8_t shown = 0;
        uint8_t running = 0;
    };
    CostCountUp m_costCountUp;
    // The id of the set bonus shown, 0: none. An id, not the record: the table may be reloaded
    // while the list lives.
    uint32_t m_setBonusId = 0;

private:
    void ClearSetBonus(varo::CMenuObject& screen);
    void ShowSetBonus(varo::CMenuObject& screen, const FunyaPassiveSkillRecord& bonus, bool playEffect);
};

}  // namespace vesk
