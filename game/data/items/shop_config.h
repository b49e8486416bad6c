// GDSShopConfig (root slot "ShopConfig"): the shop items, the conditional discounts items link
// to, and three settings. Staged load with the string table copied; both lists keep file order
// and have a running index each. An item's discount run is cut where it leaves the discount list.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "SHOP_DISC_INFO": a discount in percent while its condition holds.
struct ShopDiscountEntry {
    const ConditionBuffer* condition;  // null: holds
    int16_t discount;
};
// "SHOP_ITEM".
struct ShopItemRecord {
    const ShopDiscountEntry* discounts;  // the first of `discountCount` consecutive entries
    const ConditionBuffer* condition;  // null: on sale
    int32_t itemId;
    int32_t stockFlag;  // the byte flag (a name hash) counting purchases
    int32_t price;  // above 0: replaces the item's base price
    uint16_t stock;  // above 0: offered while the flag's byte differs from it
    uint8_t discountCount;
};
// "SHOP_CFG".
struct ShopSettings {
    int32_t values[3];
};

class GDSShopConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSShopConfig";

    ~GDSShopConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_discounts.Clear();
        m_items.Clear();
        m_settings = {};
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_discounts);
        f(m_items);
    }
    // The best discount in percent among the item's entries whose condition holds; an entry
    // below the best found so far is passed over without its condition. 0 when none applies.
    static uint16_t GetShopItemDiscount(const ShopItemRecord* item);
    static bool IsShopItemAvailable(const ShopItemRecord* item);
    // The price of the item at a base price: discounted when a discount applies, else its own
    // price when above 0, else the base price.
    static int32_t GetShopItemPrice(const ShopItemRecord* item, int32_t basePrice);
    // Item i in file order, or null.
    const ShopItemRecord* GetShopItem(uint32_t i) const {
        return IsLoaded() && i < m_items.GetCount() ? m_items.Data() + i : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<ShopDiscountEntry> m_discounts;  // "SHOP_DISC_INFO"
    TRecordList<ShopItemRecord> m_items;  // "SHOP_ITEM"
    ShopSettings m_settings{};
    const char* m_pStringTable = nullptr;
};

bool LoadShopConfig(GDSShopConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadShopConfig_SHOP_DISC_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadShopConfig_SHOP_DISC_INFO(varo::CParamCursor& cursor);
int32_t ReadShopConfig_SHOP_DISC_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadShopConfig_SHOP_ITEM_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadShopConfig_SHOP_ITEM(varo::CParamCursor& cursor);
int32_t ReadShopConfig_SHOP_ITEM_REF_DISC_INFO(varo::CParamCursor& cursor);
int32_t ReadShopConfig_SHOP_ITEM_LIST_END(varo::CParamCursor& cursor);
int32_t ReadShopConfig_SHOP_CFG(varo::CParamCursor& cursor);
int32_t ReadShopConfig_SHOP_CFG_REF_ITEM(varo::CParamCursor& cursor);

}  // namespace vesk
