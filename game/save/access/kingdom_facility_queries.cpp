// The kingdom facilities' questions: cooking (the cooking list's dishes with their learned and
// seen flags, needed level, condition and materials; the recipe list's key items), the score
// books of the music table, and the equipment designs made in the laboratory. A dish keeps its
// learned flag in the second name hash, its seen flag in the third and its needed level in the
// byte value; its id is the dish item. A design's developed flag is its optional last value.
#include <algorithm>

#include "game/data/kingdom/develop_info_list.h"
#include "game/data/kingdom/dodiv_development_config.h"
#include "game/data/effects/effect_config.h"
#include "game/data/kingdom/equip_development_config.h"
#include "game/data/kingdom/funya_develop_config.h"
#include "game/data/items/item_config.h"
#include "game/data/kingdom/kingdom_tables.h"
#include "game/data/loaded_table.h"
#include "game/data/kingdom/magic_development_config.h"
#include "game/data/record_lookups.h"
#include "game/save/access/item_checks.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/items/inventory_status.h"

namespace vesk {
namespace kingdom_facility_detail {

// Null while the table is not loaded. Callers test it, directly or through the record they look up
// in it.
const GDSCookDevConfig* Cook() {
    return LoadedGameTable<GDSCookDevConfig>(GameDataSlot::CookDevConfig);
}

uint32_t LearnedFlagOf(const CookListRecord& dish) {
    return dish.hash4;
}
uint32_t SeenFlagOf(const CookListRecord& dish) {
    return dish.hash5;
}
uint8_t NeededLevelOf(const CookListRecord& dish) {
    return dish.value3;
}
uint32_t DevelopedFlagOf(const MakeEquipRecord& design) {
    return static_cast<uint32_t>(design.value7);
}

// The flag getter takes the id by address, so the flag is copied into a local first.
bool IsDesignDeveloped(const MakeEquipRecord& design) {
    const uint32_t flag = DevelopedFlagOf(design);
    return GetGlobalEquipDevFlag(&flag);
}

// The score books: music records whose item is a sub-kind 44 key item with a byte flag.
template <class F>
void ForEachScoreBook(F f) {
    const auto* music = LoadedGameTable<GDSMusicSettingConfig>(GameDataSlot::MusicSettingConfig);
    if (music == nullptr) return;
    for (uint32_t i = 0; i < music->m_defines.GetCount(); ++i) {
        uint32_t flag = 0;
        // Records whose item yields no byte flag are passed over, so f runs just for music that
        // has a score book.
        if (GetKeyItemByteFlag(music->m_defines.At(static_cast<int32_t>(i))->value5, flag)) f(flag);
    }
}

// The recipes of the cooking recipe list whose item has a byte flag.
template <class F>
void ForEachRecipeFlag(F f, bool onlyOpen) {
    const GDSCookDevConfig* cook = Cook();
    if (cook == nullptr) return;
    for (uint32_t i = 0; i < cook->m_recipes.GetCount(); ++i) {
        const CookRecipeRecord* recipe = cook->m_recipes.At(static_cast<int32_t>(i));
        // With onlyOpen set, a recipe whose condition fails is dropped before its flag is looked
        // up. Without it the condition is not evaluated at all.
        if (onlyOpen && !EvaluateCondition(recipe->condition)) continue;
        uint32_t flag = 0;
        if (GetKeyItemFlagB(recipe->nameHash, flag)) f(flag);
    }
}

}  // namespace kingdom_facility_detail

using namespace kingdom_facility_detail;

// 0 stands for id 0, a table that is not loaded and an id the table does not list, so a caller
// cannot tell these apart from a stored 0.
uint32_t GetDodivDevValue(uint32_t id) {
    const auto* table = LoadedGameTable<GDSDodivDevelopmentConfig>(GameDataSlot::DodivDevelopmentConfig);
    const DevelopEntryRecord* entry = table != nullptr && id != 0 ? table->FindEntry(id) : nullptr;
    return entry != nullptr ? entry->hash2 : 0;
}

uint32_t GetMagicDevValue(uint32_t id) {
    const auto* table = LoadedGameTable<GDSMagicDevelopmentConfig>(GameDataSlot::MagicDevelopmentConfig);
    const DevelopEntryRecord* entry = table != nullptr && id != 0 ? table->FindEntry(id) : nullptr;
    return entry != nullptr ? entry->hash2 : 0;
}

// The id is the dish item. A dish that is not in the cooking list is asked about with flag id 0,
// so the answer is then whatever the flag getter gives for 0.
bool IsCookRecipeSeen(uint32_t recipeId) {
    const CookListRecord* dish = FindCookListRecord(recipeId);
    const uint32_t flag = dish != nullptr ? SeenFlagOf(*dish) : 0;
    return GetGlobalNewFlag(&flag);
}

void SetCookRecipeSeen(uint32_t recipeId) {
    const CookListRecord* dish = FindCookListRecord(recipeId);
    const uint32_t flag = dish != nullptr ? SeenFlagOf(*dish) : 0;
    SetGlobalNewFlag(&flag);
}

bool IsCookRecipeLearned(uint32_t recipeId) {
    const CookListRecord* dish = FindCookListRecord(recipeId);
    const uint32_t flag = dish != nullptr ? LearnedFlagOf(*dish) : 0;
    return GetGlobalBitFlag(&flag);
}

// Sets the bit without testing the dish's level or condition; a caller that cares asks
// IsCookRecipeLevelReached and IsCookRecipeUnlocked first. Since the cook level comes from the
// number of learned dishes, this call can also raise the level.
void LearnCookRecipe(uint32_t recipeId) {
    const CookListRecord* dish = FindCookListRecord(recipeId);
    const uint32_t flag = dish != nullptr ? LearnedFlagOf(*dish) : 0;
    SetGlobalBitFlag(&flag, 1);
}

uint32_t CountLearnedCookRecipes() {
    const GDSCookDevConfig* cook = Cook();
    if (cook == nullptr) return 0;
    uint32_t learned = 0;
    for (uint32_t i = 0; i < cook->m_list.GetCount(); ++i) {
        const CookListRecord& dish = *cook->m_list.At(static_cast<int32_t>(i));
        // The first record without a name hash ends the list: dishes placed after such a gap are
        // not counted, even when learned.
        if (dish.nameHash == 0) break;
        const uint32_t flag = LearnedFlagOf(dish);
        if (GetGlobalBitFlag(&flag)) ++learned;
    }
    return learned;
}

// The level is not stored. It is worked out on each call from the count of learned dishes, which
// walks the cooking list, so keep the result when testing many dishes in a loop.
uint8_t GetCookLevel() {
    const GDSCookDevConfig* cook = Cook();
    return cook != nullptr ? cook->GetCookLevel(CountLearnedCookRecipes()) : 0;
}

bool IsCookRecipeLevelReached(uint32_t recipeId) {
    const CookListRecord* dish = FindCookListRecord(recipeId);
    return dish != nullptr && NeededLevelOf(*dish) <= GetCookLevel();
}

// Looks at the dish's condition alone. A dish can be unlocked while its level is not reached or it
// is not yet learned.
bool IsCookRecipeUnlocked(uint32_t recipeId) {
    const CookListRecord* dish = FindCookListRecord(recipeId);
    return dish != nullptr && EvaluateCondition(dish->condition);
}

// How many times the dish can be cooked from the held items: the product's stack limit, lowered to
// what the scarcest material allows. With a stack limit of 10, 7 held of a material needing 2 (3
// times) and 20 held of one needing 4 (5 times), the result is 3. The id serves both as the key of
// the material run and as the product's item id.
uint32_t GetCookableCount(uint32_t recipeId) {
    const GDSCookDevConfig* cook = Cook();
    const CookMaterialsRecord* entry =
        cook != nullptr && recipeId != 0 ? FindRecordById(cook->m_materialRuns, recipeId) : nullptr;
    const ItemHeader* product = GetItemRecord(recipeId);
    // A found entry proves that the table is loaded, which is why cook is used below without
    // another test.
    if (entry == nullptr || entry->count == 0 || product == nullptr) return 0;
    uint32_t cookable = product->stackMax;
    for (uint32_t i = 0; i < entry->count; ++i) {
        const CookMaterialInfo* row = cook->m_materials.At(static_cast<int32_t>(uint32_t{entry->first} + i));
        // A missing row or a needed count of 0 makes the whole dish uncookable. This also keeps
        // the division below from dividing by zero.
        if (row == nullptr || row->count == 0) return 0;
        const uint32_t times = GetItemCountResolved(row->itemId, false, false, false) / row->count;
        if (times == 0) return 0;
        cookable = std::min(cookable, times);
    }
    return cookable;
}

// Tests level and materials only. The learned flag and the dish's condition are separate questions
// for the caller.
bool CanCookRecipe(uint32_t recipeId) {
    return IsCookRecipeLevelReached(recipeId) && GetCookableCount(recipeId) != 0;
}

// Recipes whose condition fails are not written here.
void MarkRecipesSeen() {
    ForEachRecipeFlag([](uint32_t flag) { SetGlobalByteFlag(&flag, 2); }, true);
}

uint32_t CountNewRecipes() {
    uint32_t count = 0;
    ForEachRecipeFlag([&](uint32_t flag) { count += GetGlobalByteFlag(&flag) == 1 ? 1 : 0; }, false);
    return count;
}

void MarkScoreBooksSeen() {
    ForEachScoreBook([](uint32_t flag) {
        // Only 1 moves to 2. A book at 0 stays at 0, so marking does not make CountScoreBooks
        // count books it left out before.
        if (GetGlobalByteFlag(&flag) == 1) SetGlobalByteFlag(&flag, 2);
    });
}

// Counts new and seen books alike (1 and 2), where CountNewScoreBooks takes only those at 1.
uint32_t CountScoreBooks() {
    uint32_t count = 0;
    ForEachScoreBook([&](uint32_t flag) { count += GetGlobalByteFlag(&flag) != 0 ? 1 : 0; });
    return count;
}

uint32_t CountNewScoreBooks() {
    uint32_t count = 0;
    ForEachScoreBook([&](uint32_t flag) { count += GetGlobalByteFlag(&flag) == 1 ? 1 : 0; });
    return count;
}

bool IsDevelopedItem(uint32_t itemId) {
    const auto* weapons = LoadedGameTable<GDSEquipDevelopmentConfig>(GameDataSlot::WeaponDevelopConfig);
    const auto* armor = LoadedGameTable<GDSEquipDevelopmentConfig>(GameDataSlot::ArmorDevelopConfig);
    const MakeEquipRecord* design = weapons != nullptr ? weapons->FindMakeEquip(itemId) : nullptr;
    // Armor is searched only when the weapon table does not list the item. A weapon design that is
    // listed but undeveloped settles the answer as false.
    if (design == nullptr && armor != nullptr) design = armor->FindMakeEquip(itemId);
    return design != nullptr && IsDesignDeveloped(*design);
}

// Kinds 0, 1 and 6 read the weapon table, the other kinds up to 7 the armor table. Kinds 0-5 also
// demand the item category kind + 1, so kind 2 counts developed armor designs of category 3. Kinds
// 6 and 7 count every developed design of their table.
uint32_t GetEquipCreateTypeNum(uint32_t kind) {
    if (kind > 7) return 0;
    const bool weapon = kind == 0 || kind == 1 || kind == 6;
    const auto* table = LoadedGameTable<GDSEquipDevelopmentConfig>(weapon ? GameDataSlot::WeaponDevelopConfig
                                                                          : GameDataSlot::ArmorDevelopConfig);
    const GDSItemConfig* items = LoadedGameTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    if (table == nullptr) return 0;
    uint32_t count = 0;
    for (uint32_t i = 0; i < table->m_makeEquips.GetCount(); ++i) {
        const MakeEquipRecord& design = *table->m_makeEquips.At(static_cast<int32_t>(i));
        if (!IsDesignDeveloped(design)) continue;
        if (kind <= 5) {
            const ItemHeader* item =
                items != nullptr ? items->FindItem(static_cast<uint32_t>(design.id)) : nullptr;
            // A design whose item cannot be found is left out here. Kinds 6 and 7 never reach this
            // test, so they can be counted without the item table.
            if (item == nullptr || GetItemCategory(item->category) != kind + 1) continue;
        }
        ++count;
    }
    return count;
}

// ---- Development materials ----------------------------------------------------------------

namespace kingdom_facility_detail {

// The materials of one development table for the product, or false when it does not list it.
bool DevelopmentMaterialsOf(uint32_t table, uint32_t productId, uint32_t (&out)[10]) {
    // Cleared before the switch, so an unknown table index returns false with ten zeros and not
    // with values left from an earlier search. Places 0-4 hold item ids and places 5-9 the counts
    // that belong to them: the count of out[2] is out[7].
    for (uint32_t& value : out) value = 0;
    const DevelopInfoListConfig* list = nullptr;
    switch (table) {
        case 0: {
            const auto* weapons = LoadedGameTable<GDSEquipDevelopmentConfig>(GameDataSlot::WeaponDevelopConfig);
            const auto* armor = LoadedGameTable<GDSEquipDevelopmentConfig>(GameDataSlot::ArmorDevelopConfig);
            return (weapons != nullptr && weapons->GetDevelopMaterials(productId, out)) ||
                   (armor != nullptr && armor->GetDevelopMaterials(productId, out));
        }
        // Tables 1 and 2 share one record layout, so they only choose the list here and the code
        // after the switch reads the recipe. The other tables return from within their case.
        case 1: list = LoadedGameTable<GDSMagicDevelopmentConfig>(GameDataSlot::MagicDevelopmentConfig); break;
        case 2: list = LoadedGameTable<GDSDodivDevelopmentConfig>(GameDataSlot::DodivDevelopmentConfig); break;
        case 3: {
            const auto* funya = LoadedGameTable<GDSFunyaDevelopConfig>(GameDataSlot::FunyaDevelopConfig);
            return funya != nullptr && funya->GetDevelopMaterials(productId, out);
        }
        case 4: {
            const GDSCookDevConfig* cook = Cook();
            return cook != nullptr && cook->GetDevelopMaterials(productId, out);
        }
        default: return false;
    }
    const DevelopInfoRecord* recipe = list != nullptr ? DevelopInfoListConfig::GetRecipe(list->FindEntry(productId)) : nullptr;
    if (recipe == nullptr) return false;
    for (uint32_t i = 0; i < GDSKingdomDevelopBase::kMaterialPlaces; ++i) {
        out[i] = recipe->materials[i].itemId;
        out[i + GDSKingdomDevelopBase::kMaterialPlaces] = recipe->materials[i].count;
    }
    return true;
}

}  // namespace kingdom_facility_detail

// An index below kDevelopmentTableCount searches that table alone. Any larger index searches all
// tables from 0 upwards and the first one that lists the product wins.
bool FindDevelopmentMaterials(uint32_t productId, uint32_t tableIndex, uint32_t (&out)[10]) {
    if (productId == 0) return false;
    if (tableIndex < kDevelopmentTableCount) return DevelopmentMaterialsOf(tableIndex, productId, out);
    for (uint32_t table = 0; table < kDevelopmentTableCount; ++table) {
        if (DevelopmentMaterialsOf(table, productId, out)) return true;
    }
    return false;
}

bool HasDevelopmentMaterials(uint32_t productId, uint32_t tableIndex, uint32_t times) {
    uint32_t materials[10];
    if (!FindDevelopmentMaterials(productId, tableIndex, materials)) return false;
    for (uint32_t i = 0; i < GDSKingdomDevelopBase::kMaterialPlaces; ++i) {
        // A place without an item or with a count of 0 is unused and asks for nothing. A listed
        // product with no used places therefore passes.
        if (materials[i] == 0 || materials[i + 5] == 0) continue;
        // The product is taken in 64 bits: 70000 pieces times 70000 would wrap to 605032704 in 32
        // bits and let a far too small stock pass.
        const uint64_t need = uint64_t{materials[i + 5]} * times;
        if (GetItemCountResolved(materials[i], false, false, false) < need) return false;
    }
    return true;
}

// True means that the product was found and the removals were requested. With check false the held
// amounts are not compared first, so the caller must have done that already.
bool ConsumeDevelopmentMaterials(uint32_t productId, uint32_t tableIndex, uint32_t times, bool check) {
    uint32_t materials[10];
    if (!FindDevelopmentMaterials(productId, tableIndex, materials)) return false;
    // The whole list is tested before the first removal, so a shortage found here leaves the
    // inventory untouched.
    if (check && !HasDevelopmentMaterials(productId, tableIndex, times)) return false;
    for (uint32_t i = 0; i < GDSKingdomDevelopBase::kMaterialPlaces; ++i) {
        if (materials[i] == 0 || materials[i + 5] == 0) continue;
        RemoveHeldItems(materials[i], uint64_t{materials[i + 5]} * times);
    }
    return true;
}

}  // namespace vesk
