// CMenuBattleItemView: the list of the battle item menu ("battle_item_menu"). It lists the
// consumables the party can use in battle (sorted by table order), keeps the item information
// panel on the cursor's item, shows "no items" when the list is empty and uses the chosen item on
// the character the player controls. Cursor, paging and scrolling are the list view's. Main
// thread only.
#pragma once

#include <cstdint>

#include "engine/menu/menu_list_view.h"
#include "game/save/items/inventory_menu_list.h"

namespace vesk {

inline constexpr uint32_t kBattleItemMenuName = varo::ConstCrc32("battle_item_menu");
// The menu's page that holds its list.
inline constexpr uint32_t kBattleItemTopGroup = varo::ConstCrc32("battle_item_top");

// The character a battle item is used on: its battle character, its battle character data and
// the name id the announce log shows.
struct BATTLE_ITEM_ACTOR {
    uint32_t charaHandle = 0;
    uint32_t dataHandle = 0;
    uint32_t nameId = 0;
};

// What the list needs of the battle side. Without it nothing is used.
class IBattleItemUse {
public:
    // The battle character standing for the controlled party member; false without a battle or
    // without one.
    virtual bool FindActor(BATTLE_ITEM_ACTOR& out) const = 0;
    // The item would take effect on the actor.
    virtual bool CanUse(uint32_t itemId, const BATTLE_ITEM_ACTOR& actor) const = 0;
    // Uses the item on the actor; false when nothing ran.
    virtual bool Use(uint32_t itemId, const BATTLE_ITEM_ACTOR& actor) const = 0;

protected:
    ~IBattleItemUse() = default;
};

class CMenuBattleItemView : public varo::TAddPropertyCreator<CMenuBattleItemView, varo::CMenuListView> {
public:
    static constexpr uint32_t kInfoLayer = varo::ConstCrc32("inventory_item_info");
    static constexpr uint32_t kInfoBgLayer = varo::ConstCrc32("inventory_item_info_bg");
    static constexpr uint32_t kSortKey = 19;  // table order

    CMenuBattleItemView();
    ~CMenuBattleItemView() override = default;

    // ---- List view operations ----
    void Detach() override;
    bool OnSetup(varo::CMenuLayerObject& list) override;
    bool IsItemReady(varo::CMenuLayerObject& item) override;
    bool OnSetupEnd(varo::CMenuLayerObject& list) override;
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override;
    // The empty list's "no items" text, once.
    bool OnUpdate(varo::CMenuLayerObject& list) override;
    // Uses the cursor's item and closes the menu.
    bool OnDecide() override;
    int32_t GetItemCount() override { return static_cast<int32_t>(m_items.GetCount()); }
    int32_t GetTabCount() override { return 1; }

    // Fills the list again from the inventory; with `open`, brings the info panel up when asked.
    void RebuildList(bool open);
    // Uses the item under the cursor on the controlled character (the decide command): true once
    // handled (the menu is asked to close), false without a usable cursor item.
    bool UseSelectedItem();
    // Fills the row and, for the cursor's row, the info panel.
    void FillItem(varo::CMenuLayerObject* row, int32_t index, bool fill);

    const InventoryAggregate& Items() const { return m_items; }
    int32_t GetShownIndex() const { return m_shownIndex; }
    bool IsInfoRequested() const { return m_infoRequested != 0; }
    // The battle side answering the use; null takes the linked one.
    void SetItemUse(const IBattleItemUse* use) { m_use = use; }

private:
    const IBattleItemUse* GetItemUse() const;
    void ShowEmptyText();

    InventoryAggregate m_items;
    int32_t m_shownIndex = -1;
    uint32_t m_infoLayer = 0;
    uint32_t m_infoBgLayer = 0;
    uint8_t m_infoRequested = 0;
    const IBattleItemUse* m_use = nullptr;
};

}  // namespace vesk
