// CMenuArmyBriefingChrListView: the unit list of the army briefing page ("army_briefing_ch_list").
// It lists the standing enemy units of the running army battle, leaders and strong units first
// (army_briefing_sort.h); the player's own units (at most four) fill the copies of
// "army_briefing_ch_list_allyinfo". The unit under the cursor scrolls the briefing map
// ("army_briefing_title") to its troop, and is kept for the army map marks, which pulse a light
// on it. The list also prints both sides' military force. The unit icon textures are requested
// once per opening and given back when the list layer has finished closing. Main thread only.
#pragma once

#include <cstdint>

#include "engine/menu/menu_list_view.h"

namespace varo {
class CResTexture;
class CMenuNamingSetting;
}  // namespace varo

namespace vesk {

struct ARMY_BTL_UNIT;
struct CArmyBattleData;

class CMenuArmyBriefingChrListView
    : public varo::TAddPropertyCreator<CMenuArmyBriefingChrListView, varo::CMenuListView> {
public:
    static constexpr uint32_t kUnitSlots = 44;
    static constexpr uint32_t kAllySlots = 4;
    // Side bits of a unit: any of these lists it as an enemy; else bit 0 makes it one of ours.
    static constexpr uint32_t kEnemySideBits = 0x5C;
    static constexpr uint32_t kOwnSideBit = 0x01;
    static constexpr uint32_t kEventCloseEnd = varo::ConstCrc32("CMenuLayerObjectCloseEnd");
    static constexpr uint32_t kMapLayer = varo::ConstCrc32("army_briefing_title");
    static constexpr uint32_t kAllyInfoLayer = varo::ConstCrc32("army_briefing_ch_list_allyinfo");

    struct LISTED_UNIT {
        uint32_t troop;  // the troop handle when listed
        uint32_t slot;  // the unit slot
    };

    CMenuArmyBriefingChrListView();
    ~CMenuArmyBriefingChrListView() override;
    CMenuArmyBriefingChrListView(const CMenuArmyBriefingChrListView&) = delete;
    CMenuArmyBriefingChrListView& operator=(const CMenuArmyBriefingChrListView&) = delete;

    // ---- List view operations ----
    // The item layer copies closed, then the component leaves; the icon textures go with it.
    void Detach() override;
    // The list view's layer events, plus "CMenuLayerObjectCloseEnd".
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // On "CMenuLayerObjectCloseEnd" the icon textures are given back and the selection forgotten,
    // so the next opening requests them anew.
    bool OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash, uint32_t instance) override;
    // False while the layer is being deleted or has no naming table; else the list is built.
    bool OnSetup(varo::CMenuLayerObject& list) override;
    // The ally panels, once every listed enemy's icon texture is no longer loading.
    bool OnSetupEnd(varo::CMenuLayerObject& list) override;
    // The cursor's item: its row drawn in detail and the map scrolled to its troop.
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool redraw) override;
    // While the list layer is not shown the list is rebuilt every frame, so it is current when it
    // comes back.
    bool OnUpdate(varo::CMenuLayerObject& list) override;
    bool OnDecide() override { return GetItemCount() > 0; }
    int32_t GetItemCount() override { return static_cast<int32_t>(m_enemyCount); }
    int32_t GetTabCount() override { return 1; }
    bool OnListEvent(uint32_t eventHash, int32_t value) override {
        (void)eventHash, (void)value;
        return true;
    }
    bool SelectTab(int32_t index) override;

    // ---- The list ----
    // The units gathered and sorted again, the list reset, the titles and force numbers written
    // on `list` (the list's own layer when null).
    void Refresh(varo::CMenuLayerObject* list = nullptr);
    // Enemy and own units of the running battle; their icon textures requested once.
    void CollectUnits();
    void SortUnits();
    // One unit's row (or ally panel). Detailed rows show the troop leader's face.
    void SetupUnitItem(varo::CMenuLayerObject& item, uint32_t slot, bool detailed);
    void ClearUnitItem(varo::CMenuLayerObject& item);
    // The briefing map scrolled to the troop of the unit in `slot`.
    void ShowUnitOnMap(uint32_t slot);
    void ReleaseUnitIcons();

    // The current item index, -1 for an empty list.
    int32_t GetCurrentIndex() { return GetItemCount() == 0 ? -1 : GetCursorIndex(); }
    const LISTED_UNIT& GetListedUnit(uint32_t index) const { return m_units[index < kUnitSlots ? index : 0]; }
    uint32_t GetAllySlot(uint32_t index) const { return m_allies[index < kAllySlots ? index : 0]; }
    int32_t GetShownIndex() const { return m_shownIndex; }

    // Read and advanced by the army map marks.
    const ARMY_BTL_UNIT* m_selectedUnit = nullptr;
    uint32_t m_pulsePeriod = 30;
    uint32_t m_pulseCounter = 0;

private:
    ARMY_BTL_UNIT* StandingUnit(CArmyBattleData& data, uint32_t slot) const;
    void SelectCursorUnit();
    uint32_t PartName(uint32_t groupHash) const;

    varo::CMenuNamingSetting* m_names = nullptr;
    varo::CResTexture* m_unitIcons[kUnitSlots] = {};
    int32_t m_shownIndex = 0;
    uint32_t m_enemyCount = 0;
    uint32_t m_allyCount = 0;
    uint32_t m_listLayerHash = 0;
    uint8_t m_heapIds[2] = {};
    LISTED_UNIT m_units[kUnitSlots] = {};
    uint32_t m_allies[kAllySlots] = {};
    uint8_t m_iconsRequested = 0;
    friend struct MenuArmyBriefingChrListViewPeek;  // read accessors only tests use
};

}  // namespace vesk
