/*
 * Fixed lookups behind the item lists, together with two helpers that apply them. A kind byte
 * becomes a guide text id, which is then looked up in the main menu's loaded text table and
 * written to a layer; a list group and sub kind become a category mask, which fills an aggregate.
 * The same mask later selects the row of sort keys, so the masks tested in GetInventorySortKey
 * have to match those GetInventoryFilterMask returns.
 */
#include "game/menu/main/item_panel_tables.h"

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/menu/main/inventory_view.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_text_resolve.h"
#include "game/save/access/item_checks.h"
#include "game/save/items/inventory_menu_list.h"

namespace vesk {

using varo::operator""_h;

uint32_t GetInventoryGuideTextId(uint8_t kind) {
    switch (kind) {
        case 1:
        case 2:
        case 3: return "inventory_guide_msg_01"_h;
        case 4: return "inventory_guide_msg_08"_h;
        case 40: return "inventory_guide_msg_09"_h;
        default: break;
    }
    // Indexed by equipment category; the last two entries are not in number order: category 5
    // takes message 07 and category 6 message 06.
    static constexpr uint32_t kByCategory[7] = {0,
                                                "inventory_guide_msg_02"_h,
                                                "inventory_guide_msg_03"_h,
                                                "inventory_guide_msg_04"_h,
                                                "inventory_guide_msg_05"_h,
                                                "inventory_guide_msg_07"_h,
                                                "inventory_guide_msg_06"_h};
    const uint8_t category = GetItemCategory(kind);
    return category < 7 ? kByCategory[category] : 0u;
}

bool GetInventoryGuideText(varo::CMenuLayerObject* layer, uint8_t kind) {
    return SetGuideMessageText(layer, GetInventoryGuideTextId(kind));
}

bool SetGuideMessageText(varo::CMenuLayerObject* layer, uint32_t textId) {
    if (layer == nullptr) return false;
    const auto* screen = dynamic_cast<const CLuaMenuObject*>(varo::GetMenuObject("main_menu"_h));
    const varo::CResText* texts = screen != nullptr ? screen->GetTextResource() : nullptr;
    if (texts == nullptr || !texts->IsLoaded()) return false;
    const char* text = textId != 0 ? texts->FindText(textId, 0) : nullptr;
    CopyMenuLayerText(*layer, "_text_guid_mess00"_h, text != nullptr ? text : "");
    return true;
}

// A default mask can join what the sub kinds pick singly: group 1 gives 0x70, which is 0x10, 0x20
// and 0x40 of sub kinds 13, 14 and 15 together.
uint32_t GetInventoryFilterMask(uint32_t group, uint32_t subKind) {
    switch (group) {
        case 0:
            switch (subKind) {
                case 2: return 0x6000C;
                case 5: return 0x4;
                case 6: return 0x20000;
                case 8: return 0x40000;
                default: return 0x60004;
            }
        case 1:
            switch (subKind) {
                case 4: return 0x7BF0;
                case 9: return 0x3F0;
                case 13: return 0x10;
                case 14: return 0x20;
                case 15: return 0x40;
                default: return 0x70;
            }
        case 2:
            switch (subKind) {
                case 16: return 0x80;
                case 17: return 0x100;
                case 18: return 0x200;
                default: return 0x380;
            }
        case 5: return subKind == 12 ? 0x6000u : 0x4000u;
        default: break;
    }
    // The groups of one category each, whatever the sub kind.
    static constexpr uint32_t kSingles[15] = {0,     0,      0,   0x800, 0x1000, 0,     0x2000, 0x8,
                                              0x2,   0x10,   0x20, 0x40, 0x80,   0x100, 0x200};
    // Groups 0, 1, 2 and 5 have returned above, so their zeros here are never read; group 3 gives
    // 0x800.
    return group < 15 ? kSingles[group] : 0u;
}

uint32_t SetInventoryFilterMask(InventoryAggregate& aggregate, uint32_t group, uint32_t subKind) {
    // Cleared before the mask is known, so a group with no list leaves no old rows behind.
    aggregate.ClearCount();
    const uint32_t mask = GetInventoryFilterMask(group, subKind);
    if (mask != 0) aggregate.Collect(mask, nullptr);
    return mask;
}

uint32_t GetInventorySortKey(uint32_t mask, uint32_t option) {
    static constexpr uint32_t kWeapons1[6] = {9, 11, 21, 20, 19, 5};
    static constexpr uint32_t kWeapons2[6] = {10, 11, 21, 20, 19, 5};
    static constexpr uint32_t kArmour[6] = {13, 14, 20, 19, 5, 0};
    static constexpr uint32_t kOther[6] = {13, 14, 21, 20, 19, 5};
    const uint32_t i = option < 6 ? option : 0u;
    // The weapon groups match on the whole mask, the armour row on either of two bits. So 0x7BF0,
    // which contains 0x6000, sorts with the armour keys, and option 0 gives 13.
    if (mask == 0x70) return kWeapons1[i];
    if (mask == 0x380) return kWeapons2[i];
    if ((mask & 0x6000) != 0) return kArmour[i];
    return kOther[i];
}

uint32_t GetSortKeyFlags(uint32_t sortKey) {
    // An ascending key gives 0x480001, any other 0x480000.
    return 0x480000u | (IsInventorySortAscending(sortKey) ? 1u : 0u);
}

}  // namespace vesk
