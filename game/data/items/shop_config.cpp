// The shop file's readers, its staged loader and the shop queries. Openings take any count
// (0 gives an empty list) and reset only their own list's index. An item's link names a run of
// discounts from a position; a position outside the list leaves the item unlinked, and a run
// longer than the rest of the list is cut to what lies inside it.
#include "game/data/items/shop_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/table_query.h"
#include "game/data/tags/item_shop_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Reads the shop file into a staging image and answers discount, availability and price questions
// about its items. LoadShopConfig walks the file with the tag table's readers; each one fetches
// the ShopImage from the cursor and returns 0 when there is none, and MoveInto then hands the
// result to the table. Discounts have to be read before the items that link to them, because a
// link is turned into a pointer at once. That pointer aims into the discount list's storage, so
// the list must not be sorted or reallocated afterwards. The queries need just the item record.
struct ShopImage : TableImage {
    static constexpr uint32_t kImageKind = "ShopConfigImage"_h;
    TRecordList<ShopDiscountEntry> discounts;
    TRecordList<ShopItemRecord> items;
    ShopSettings settings{};
    int32_t discountIndex = 0;
    int32_t itemIndex = 0;
    template <class F>
    void ForEachList(F f) {
        f(discounts);
        f(items);
    }
    void MoveInto(GDSShopConfig& table) {
        MoveRecordList(table.m_discounts, discounts);
        MoveRecordList(table.m_items, items);
        table.m_settings = settings;
        table.m_pStringTable = strings;
    }
};

bool ShopLoadShopCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadShopConfig(static_cast<GDSShopConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadShopConfig_SHOP_DISC_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    ShopImage* image = ImageOf<ShopImage>(cursor);
    if (image == nullptr) return 0;
    // The list has an index of its own and OpenList is told to leave indexes alone, so the reset
    // is done here; without it a second opening would start filling in the middle.
    image->discountIndex = 0;
    return OpenList(*image, cursor, image->discounts, kOpenUntestedCount | kOpenNoIndexReset);
}
int32_t ReadShopConfig_SHOP_DISC_INFO(varo::CParamCursor& cursor) {
    ShopImage* image = ImageOf<ShopImage>(cursor);
    if (image == nullptr) return 0;
    ShopDiscountEntry* record = NextRecord(image->discountIndex, image->discounts);
    if (record == nullptr) return 0;
    record->discount = static_cast<int16_t>(cursor.GetInt());
    record->condition = ReadCondition(*image, cursor);
    return 1;
}
// Nothing is sorted at the end: item links are positions in file order.
int32_t ReadShopConfig_SHOP_DISC_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ImageOf<ShopImage>(cursor) != nullptr ? 1 : 0;
}
int32_t ReadShopConfig_SHOP_ITEM_LIST_BEG(varo::CParamCursor& cursor) {
    ShopImage* image = ImageOf<ShopImage>(cursor);
    if (image == nullptr) return 0;
    image->itemIndex = 0;
    return OpenList(*image, cursor, image->items, kOpenUntestedCount | kOpenNoIndexReset);
}
int32_t ReadShopConfig_SHOP_ITEM(varo::CParamCursor& cursor) {
    ShopImage* image = ImageOf<ShopImage>(cursor);
    if (image == nullptr) return 0;
    ShopItemRecord* record = NextRecord(image->itemIndex, image->items);
    if (record == nullptr) return 0;
    record->itemId = cursor.GetInt();
    // The cursor hands out values in file order, so the condition text is taken here and decoded
    // after the remaining values are read.
    char* condition = ReadCopiedString(*image, cursor);
    record->stock = static_cast<uint16_t>(cursor.GetInt());
    record->stockFlag = cursor.GetInt();
    // An entry without a price gets 0, which GetShopItemPrice takes as "use the base price".
    record->price = cursor.HasValue() ? cursor.GetInt() : 0;
    record->condition = condition != nullptr ? ReadRecordCondition(condition, image->strings + image->stringBytes,
                                                                   image->name)
                                             : nullptr;
    return 1;
}
int32_t ReadShopConfig_SHOP_ITEM_REF_DISC_INFO(varo::CParamCursor& cursor) {
    ShopImage* image = ImageOf<ShopImage>(cursor);
    if (image == nullptr) return 0;
    // Completes the item read last, so this entry has to follow its item.
    ShopItemRecord* item = LastRecord(image->itemIndex, image->items);
    if (item == nullptr) return 0;
    const int32_t first = cursor.GetInt();
    const int32_t link = cursor.GetInt();
    const ShopDiscountEntry* discount = image->discounts.At(first);
    if (discount == nullptr || link == 0) return 1;
    // At() has shown that the position lies inside the list, so this cannot go below zero. With 5
    // discounts, position 3 and a link of 4, two entries are inside and the run is cut to 2.
    const uint32_t inside = image->discounts.GetCount() - static_cast<uint32_t>(first);
    auto count = static_cast<uint8_t>(link);
    if (count > inside) {
        varo::ReportBadEntry(cursor, "%s: discount run of %u at %d passes the %u discounts", image->name, count, first,
                             image->discounts.GetCount());
        count = static_cast<uint8_t>(inside);
    }
    item->discounts = discount;
    item->discountCount = count;
    return 1;
}
int32_t ReadShopConfig_SHOP_ITEM_LIST_END(varo::CParamCursor& cursor) {
    return ImageOf<ShopImage>(cursor) != nullptr ? 1 : 0;
}
int32_t ReadShopConfig_SHOP_CFG(varo::CParamCursor& cursor) {
    ShopImage* image = ImageOf<ShopImage>(cursor);
    if (image == nullptr) return 0;
    image->settings.values[0] = cursor.GetInt();
    image->settings.values[1] = cursor.GetInt();
    image->settings.values[2] = cursor.HasValue() ? cursor.GetInt() : 0;
    return 1;
}
int32_t ReadShopConfig_SHOP_CFG_REF_ITEM(varo::CParamCursor& cursor) {
    return ImageOf<ShopImage>(cursor) != nullptr ? 1 : 0;
}

uint16_t GDSShopConfig::GetShopItemDiscount(const ShopItemRecord* item) {
    if (item == nullptr || item->discounts == nullptr || item->discountCount == 0) return 0;
    // With 10, 30 and 20 percent all holding, 10 is taken, 30 replaces it and 20 is skipped
    // untested. Until one holds, each condition is evaluated.
    int16_t best = 0;
    bool found = false;
    for (uint32_t i = 0; i < item->discountCount; ++i) {
        const ShopDiscountEntry& entry = item->discounts[i];
        // Once one holds, a smaller discount is not worth evaluating.
        if (found && entry.discount < best) continue;
        if (ConditionHolds(entry.condition)) {
            best = entry.discount;
            found = true;
        }
    }
    return static_cast<uint16_t>(best);
}

// Looks at the condition alone; stock and its flag play no part in the answer.
bool GDSShopConfig::IsShopItemAvailable(const ShopItemRecord* item) {
    return item != nullptr && ConditionHolds(item->condition);
}

int32_t GDSShopConfig::GetShopItemPrice(const ShopItemRecord* item, int32_t basePrice) {
    if (item == nullptr) return basePrice;
    // The cast back to signed keeps a negative discount negative, so it fails the test below.
    const int16_t discount = static_cast<int16_t>(GetShopItemDiscount(item));
    // A discount is taken off the base price, not the item's own price, and the fraction is
    // dropped: 15 percent off 99 gives 84.15, returned as 84.
    if (discount > 0) return static_cast<int32_t>(static_cast<float>(100 - discount) * basePrice * 0.01f);
    return item->price > 0 ? item->price : basePrice;
}

bool LoadShopConfig(GDSShopConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<ShopImage>(table, areaId, data, size, GetShopConfigTagTable(), true,
                                      &ReleaseStagedTable<GDSShopConfig>);
}

varo::ResDataLoadFn GDSShopConfig::GetLoadCallback() {
    return &ShopLoadShopCallback;
}

}  // namespace vesk
