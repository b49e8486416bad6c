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

    CMenuStrategyFunyaList() = default;
    // Gives back the reference SetupList took on the funya book's resources.
    ~CMenuStrategyFunyaList() override;
    CMenuStrategyFunyaList(const CMenuStrategyFunyaList&) = delete;
    CMenuStrategyFunyaList& operator=(const CMenuStrategyFunyaList&) = delete;

    int32_t GetItemCount() override { return static_cast<int32_t>(m_entryCount); }
    bool OnSetup(varo::CMenuLayerObject& list) override { return SetupList(list); }
    // The list layer's count background hidden, the saved sort kind taken back, one reference on
    // the funya book's resources (unless they are being read now).
    bool SetupList(varo::CMenuLayerObject& list);
    bool OnSetupEnd(varo::CMenuLayerObject& list) override {
        (void)list;
        return SetupData();
    }
    // Retried each frame: false while the book's resources or the "funya" and "common" resource
    // groups load, or while the screen, the four list items (with model and naming table), the set
    // bonus panel or the four squad panels are not there or not set up. Then the entries are
    // built and sorted, the squads read, the set bonus shown (without effect), the cursor put on
    // the edited squad's funya and the squad panels and meshes drawn.
    bool SetupData();
    // The edited squad's funya under the cursor when the list opens; the base handling after.
    bool OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash, uint32_t instance) override;
    // The field follows the new squads; the entries dropped; then the base detach.
    void Detach() override;
    // Once the list has closed after showing its end, the shown entry becomes the last one and
    // nothing is drawn (false). Without `redraw` only a cursor item that is not the shown entry is
    // drawn again.
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool redraw) override;
    // The item cleared and filled for its entry; the cursor item also fills the detail panel,
    // becomes the shown entry, previews the total cost (as it would be with this funya in the
    // edited slot) and asks the script to show its model. False for an index past the entries or
    // while the list layer is closed.
    bool ShowItem(varo::CMenuLayerObject& item, int32_t index);
    // The cursor on the edited squad's funya (entry 0 when no entry holds it).
    void SelectCurrentSquad();
    // The total `total` on the screen's "strategy_funya_cost" panel: its text and font (over the
    // limit or not), the "over" animation, the cost pips counting from the last total and the two
    // digits of the limit. False when the panel or its text is missing.
    bool UpdateCostDisplay(varo::CMenuObject& screen, uint32_t total);
    // The sort choice window (the six kinds, the current one chosen) on "general_window_ctrl", a
    // window shown there closed first. Whether it opened.
    bool OpenSortWindow();
    void OnSortCursor(int32_t choice);
    // A kind other than the current one sorts the entries again, keeps the cursor and is saved.
    void OnSortDecide(int32_t choice);
    // The assist order window for the party member `m_assistMember`.
    bool OpenAssistWindow();
    void OnAssistCursor(int32_t choice);
    // Choices 0-2 become the member's assist order and its status row is drawn again.
    void OnAssistDecide(int32_t choice);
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
    // Set once an item at the end of the item copies was drawn.
    bool m_endReached = false;
    // The party member position (0-6) the assist window edits and the last assist choice.
    uint32_t m_assistMember = 0;
    uint32_t m_assistChoice = 0;
    // SetupList took a reference on the funya book's resources.
    bool m_holdsBookResources = false;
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
