// The shop's two lists: the buy list (CMenuShopListView on "shop_buy_list") offers the goods of
// the loaded shop table at their prices, with stock counters for limited goods, and sells for
// money or, in the coin exchange shop, for coins; the sell list (CMenuShopSellListView on
// "shop_sell_list") is the inventory list with the sale of one entry or of a marked set. Money
// and coins never go below 0 nor above 9,999,999: every purchase and sale is checked whole
// before anything is taken or given, and sums are taken in 64 bits. Main thread only.
#pragma once

#include <cstdint>

#include "engine/menu/menu_list_view.h"
#include "game/menu/main/equip_status_panel.h"
#include "game/menu/main/inventory_view.h"

namespace vesk {

class GDSShopConfig;
struct ShopItemRecord;

inline constexpr uint32_t kShopGoodsCapacity = 256;
inline constexpr uint32_t kShopBuyMaximum = 99;
inline constexpr uint8_t kShopTypeCoinExchange = 7;
inline constexpr uint8_t kShopTypeNoEquipFlag = 5;
inline constexpr uint32_t kShopPurchaseTrigger = 82;
inline constexpr uint32_t kSetSellCapacity = 300;
inline constexpr int64_t kShopMoneyMax = 9999999;

// The stock limit of a goods entry: above 0 limited, 0 not for sale, below 0 unlimited.
int16_t GetShopStockLimit(const ShopItemRecord& goods);
// 255 for unlimited goods; else what the limit's low byte leaves above the purchase counter,
// never below 0.
uint32_t GetShopRemainingStock(const ShopItemRecord& goods);
// Limited goods whose counter has reached the limit's low byte.
bool IsShopGoodsSoldOut(const ShopItemRecord& goods);

// The reception desk's host answers the buy list: a refused purchase or a purchase, each of the
// two shopkeepers ("nc00060", "nc00190") with its own kingdom character action. False, nothing
// played, without the desk, its host or for any other character.
bool PlayShopHostReaction(bool purchased);

class CMenuShopListView : public varo::TAddPropertyCreator<CMenuShopListView, varo::CMenuListView> {
public:
    CMenuShopListView();
    ~CMenuShopListView() override { ReleaseNumberPrimitive(m_infoDigits); }

    // The set-up: the shop type from the reception screen, the currency, the goods list.
    void BindList();
    bool OnSetup(varo::CMenuLayerObject& list) override;
    // Ready once the shop data is loaded and the side layers the screen has are set up: the
    // party rows get their members' faces and stay inactive, the info panel its grade digits,
    // the held-count panel its title; then the list is rebuilt from the top.
    bool OnSetupEnd(varo::CMenuLayerObject& list) override;
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override;
    void Update(float frameTime) override;
    int32_t GetItemCount() override { return static_cast<int32_t>(m_goodsCount); }
    int32_t GetTabCount() override { return 1; }

    void BuildGoodsList();
    void TraceGoods() const;
    // The goods entry of a list row, or null.
    const ShopItemRecord* GetGoods(int32_t row) const;
    // The unit price of a row's goods (its item's base for a unique item); 0 without goods.
    int32_t GetUnitPrice(int32_t row) const;
    uint32_t GetRemainingStock(int32_t row) const;
    // The goods can be bought now: for sale, affordable and one more fits.
    bool CanBuyNow(int32_t row) const;
    // The most the number choice offers for the current row (0: nothing).
    uint32_t GetBuyMaximum() const;
    // Money, or coins in the coin exchange shop.
    int32_t GetWallet() const;

    // "buy_item", "change_show_info", "open_equip_menu", "swap_equip", "equip_ctrl_end"; none
    // while the equip mode holds. False for any other command.
    bool OnListEvent(uint32_t commandHash, int32_t value) override;
    void CheckBuy();
    // The number choice's answer: that many bought when all of it can be paid and held.
    void BuyItems(int32_t count);
    // The equipment question's answer (0 yes).
    void BuyEquipment(int32_t result);
    void OnEquipNowAnswer(int32_t result);
    void EndEquipControl(int32_t value);
    void RefreshMoney();
    void UpdateGuideText(int32_t mode);
    // The party rows ("shop_party_equip_listitem") for a piece of the goods item in the current
    // display mode; nothing without the rows.
    // `piece`: the piece shown (null: a fresh one of the item).
    void FillPartyRows(uint32_t itemId, const ITEM_STATUS* piece = nullptr);
    // The info panel of the current goods ("shop_info_equip" for equipment, with the party rows,
    // else "shop_info_item"), the other one hidden, and the held count in "shop_item_num".
    // `piece`: the piece of equipment goods the row shows (null: a fresh one of the item).
    void FillCurrentGoodsPanels(const ShopItemRecord& goods, const VS_INVINFO_EQUIPMENT_P* piece = nullptr);
    // What "shop_item_num" shows for the goods item: the held count, or for the three dodiv
    // trees' key items (series 2220-2235, 2240-2255, 2260-2275) the tree's item-count flag.
    uint32_t GetShownHeldCount(uint32_t itemId);
    const NUMBER_PRIMITIVE_INFO& GetInfoDigits() const { return m_infoDigits; }
    // "swap_equip": the piece bought last put on the member of the focused party row.
    bool SwapEquip();
    const EQUIP_ROW_LIST& GetPartyRows() const { return m_partyRows; }

    void SetCurrentRow(int32_t row) { m_current = row; }
    uint8_t GetShopType() const { return m_shopType; }
    void SetShopType(uint8_t type);
    bool IsCoinShop() const { return m_shopType == kShopTypeCoinExchange; }
    // The main menu's member equipment page was asked for ("open_equip_menu"): the shop takes no
    // input until that request has run.
    const INVENTORY_VIEW_WINDOW& GetLastWindow() const { return m_lastWindow; }

private:
    const GDSShopConfig* Table() const;
    // The item record that prices and shows the goods: a unique item's base.
    uint32_t PricedItem(uint32_t itemId) const;
    // The count of the first held entry of the item.
    uint32_t HeldCount(uint32_t itemId);
    void Refuse(uint32_t text);
    void TakePayment(int64_t amount);
    void CountPurchase(const ShopItemRecord& goods, uint32_t count);
    void FirePurchaseTrigger(uint32_t itemId);
    bool OpenWindow(INVENTORY_VIEW_WINDOW::Kind kind, uint32_t form, uint32_t text, const uint32_t* args,
                    uint32_t argCount, void (*callback)(int32_t, void*), uint32_t maximum = 0);

    InventoryAggregate m_items;
    uint16_t m_goods[kShopGoodsCapacity] = {};
    uint32_t m_goodsCount = 0;
    uint32_t m_currencyText = 0;
    int32_t m_current = 0;
    int32_t m_guideMode = 0;
    uint32_t m_lastEquipment = 0;
    INVENTORY_VIEW_WINDOW m_lastWindow;
    uint8_t m_shopType = 0;
    uint8_t m_equipOnOffer = 0;
    uint8_t m_compareMode = 1;
    uint8_t m_equipMode = 0;
    uint8_t m_equipPage = 0;
    NUMBER_PRIMITIVE_INFO m_partyDigits[6]{};
    NUMBER_PRIMITIVE_INFO m_infoDigits{};  // the grade digits of "shop_info_equip"
    uint8_t m_infoPrepared = 0;
    EQUIP_ROW_LIST m_partyRows{};
    friend struct MenuShopListViewPeek;  // read accessors only tests use
};

class CMenuShopSellListView : public varo::TAddPropertyCreator<CMenuShopSellListView, CMenuInventoryEquipView> {
public:
    struct PARTY_EQUIP_ROW {
        uint32_t chara = 0;
        uint32_t worn[3] = {};
    };

    CMenuShopSellListView() = default;
    ~CMenuShopSellListView() override = default;

    bool OnSetup(varo::CMenuLayerObject& list) override;
    // Binds to the sell list and builds it (cursor at the top).
    void BindSellList();
    // A row of the sell list: the piece's or item's panel (drawn inactive when it cannot be
    // sold), its sell price, the worn mark and the set-sale mark; the current row also fills the
    // shop's own info panel of its kind, hides the other and shows the held count.
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override;
    // The set-sale mark of a row not worn by the party: the common mark icon while its handle is
    // selected, else the face icon node hidden.
    void ShowSelectedMark(varo::CMenuLayerObject& item, const VS_INVINFO_MENU& record);
    void Update(float frameTime) override;
    bool SelectTab(int32_t index) override;

    void RefillSellList(bool resetCursor);
    void BuildPartyEquipTable();
    bool IsWornByParty(uint32_t handle) const;
    // Can not be sold: important, worn by the table's party or locked.
    bool IsInactiveEntry(const VS_INVINFO_MENU& record) const;

    // "sell_item" and "select_set_sell"; every other command is the inventory list's.
    bool OnListEvent(uint32_t commandHash, int32_t value) override;
    void CheckSell();
    void OnSellCount(int32_t count);
    void OnSellEquipAnswer(int32_t result);
    void OnSetSellAnswer(int32_t result);
    void OnMoneyWarningAnswer(int32_t result);
    // The sale now, or the warning first when it would lift money past its cap.
    void CheckMoneyThenSell();
    void SellCurrent();
    void ToggleSetSell();
    // Removes a selected handle, else takes the first free slot; false when all 300 are taken.
    bool ToggleSelection(uint32_t handle);
    // count x the sell price, 64 bits; a negative price counts as 0.
    int64_t GetSaleValue() const;
    int64_t GetSelectionTotal() const;
    void SellSelected();

    bool IsSelected(uint32_t handle) const;
    uint32_t GetSellCount() const { return m_sellCount; }
    const PARTY_EQUIP_ROW& GetPartyRow(uint32_t i) const { return m_party[i < 6 ? i : 0]; }

private:
    // The sell price of an item record (a negative price counts as 0).
    static int64_t SellPriceOf(uint32_t itemId);
    bool IsNotSellable(uint32_t itemId) const;
    void Refuse(uint32_t text);

    uint32_t m_selection[kSetSellCapacity] = {};
    uint32_t m_selectionCount = 0;
    uint32_t m_sellCount = 0;
    PARTY_EQUIP_ROW m_party[6];
    uint8_t m_setSellPending = 0;
    uint8_t m_moneyWarningPending = 0;
    int32_t m_pendingAnswer = -1;
    friend struct MenuShopSellListViewPeek;  // read accessors only tests use
};

}  // namespace vesk
