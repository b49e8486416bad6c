// The kingdom's material stock as a list view: the stacks the kingdom's buildings gathered and
// that wait to be collected, with the info panel of the stack under the cursor, its held count
// and the list head (the stock total against its capacity). The player takes everything into the
// inventory ("allget"), sells everything ("allthrow") or sorts the list ("sort"). The general
// window's answers reach the view through the screen and layer it lives on, looked up when the
// answer comes, so a window outliving the view answers nobody. Main thread only.
#pragma once

#include <cstdint>

#include "engine/menu/menu_list_view.h"
#include "game/menu/main/inventory_view.h"
#include "game/save/kingdom/kingdom_menu_lists.h"

namespace vesk {

class CMenuKingdomMaterialStockView
    : public varo::TAddPropertyCreator<CMenuKingdomMaterialStockView, varo::CMenuListView> {
public:
    static constexpr uint32_t kMaterialCountMax = 999999999;  // the play statistics counter
    static constexpr uint32_t kMoneyMax = 9999999;
    // The money at which a sale asks whether the surplus may be lost.
    static constexpr uint32_t kMoneyWarnAt = 10000000;

    // Holds the "item" resource group while the view lives.
    CMenuKingdomMaterialStockView();
    ~CMenuKingdomMaterialStockView() override;

    bool OnSetup(varo::CMenuLayerObject& list) override;
    // Every copy but the first is ready; the first needs its model and naming setting.
    bool IsItemReady(varo::CMenuLayerObject& item) override;
    bool OnSetupEnd(varo::CMenuLayerObject& list) override;
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override;
    // Deciding a stack does nothing.
    bool OnDecide() override { return true; }
    int32_t GetItemCount() override { return static_cast<int32_t>(m_stock.GetCount()); }
    int32_t GetTabCount() override { return 1; }
    // "allget", "allthrow" and "sort"; anything else is ignored.
    bool OnListEvent(uint32_t eventHash, int32_t value) override;
    // The list's frame, then its questions and messages: they open (and close) from here.
    void Update(float frameTime) override;

    // Sorted by item order again (emptied stacks leave), the cursor reset or held inside the
    // list, the side layers opened or closed after the stock (with `sideLayers`), the list head
    // written and every item redrawn.
    void Refresh(bool sideLayers, bool resetCursor);

    // The general window's answers (0 yes; the window's cancel answers 1).
    void OnTakeAllAnswer(int32_t result);
    void OnSellAllAnswer(int32_t result);
    void OnSellOverAnswer(int32_t result);
    // The result message closed: an empty list leaves through the screen's back handling.
    void OnResultClosed(int32_t result);
    void OnSortCursorMoved(int32_t index);
    void OnSortDecided(int32_t index);

    // Every stack taken into the inventory as far as each item's maximum allows; only what left
    // the stock is granted. True when every stack went in whole.
    bool TakeAll();
    // Every stack sold at the item's price; the money stops at its maximum.
    void SellAll();
    // Σ price × count of the listed stacks, held to 32 bits.
    uint32_t GetTotalValue() const;
    // Σ count of the listed stacks whose item exists.
    uint32_t GetTotalCount() const;

    KingdomMatStockAggregate& Stock() { return m_stock; }
    const INVENTORY_VIEW_WINDOW& GetLastWindow() const { return m_lastWindow; }
    bool ArePanelsHidden() const { return m_panelsHidden != 0; }
    int32_t GetLastShown() const { return m_lastShown; }

private:
    bool OpenWindow(INVENTORY_VIEW_WINDOW::Kind kind, uint32_t text, const uint32_t* args, uint32_t argCount,
                    void (*callback)(int32_t, void*));
    void UpdateSideLayers();
    void WriteListHead();
    varo::CMenuLayerObject* FindSideLayer(uint32_t hash) const;
    void CallLayerScript(const char* name, int32_t value);

    KingdomMatStockAggregate m_stock;
    int32_t m_lastShown = 0;
    uint32_t m_infoLayer = 0;
    uint32_t m_infoBgLayer = 0;
    uint32_t m_countLayer = 0;
    uint32_t m_listHeadLayer = 0;
    uint8_t m_panelsReady = 0;
    uint8_t m_panelsHidden = 0;
    INVENTORY_VIEW_WINDOW m_lastWindow;
};

}  // namespace vesk
