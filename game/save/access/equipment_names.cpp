// Equipment epithets and display names.
#include "game/save/access/equipment_names.h"

#include <cstdio>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/text/noun_grammar.h"
#include "engine/object/property/system_global_param.h"
#include "game/data/battle/battle_passive_skill.h"
#include "game/data/items/item_config.h"
#include "game/data/loaded_table.h"
#include "game/save/access/item_checks.h"
#include "game/save/access/item_queries.h"
#include "game/save/items/inventory_status.h"
#include "game/save/items/item_fields_internal.h"
#include "game/save/items/item_status.h"

namespace vesk {
namespace equipment_names_detail {

// Works out the epithet of an equipment piece and joins it with the item's name. An accessory
// takes its epithet from its quality rank, unless bDLCCurce is set; other pieces try their
// passive's name first and then the name for their quality total. The display name builder uses
// the same accessory test to choose how the epithet is written and which template joins it, so
// both must keep agreeing on that test.
bool IsAccessory(uint8_t category) {
    return category == 5 || category == 6;
}

// The accessory form: an accessory not under the content curse.
bool AccessoryForm(const ItemEquipmentRecord& item, const ITEM_STATUS& status) {
    // The record holds a kind byte, so it is converted first: kinds 92 and 93 become the accessory
    // categories 5 and 6.
    return IsAccessory(GetItemCategory(item.header.category)) && !status.bDLCCurce;
}

// Passes a null word through as null, so callers can hand over a failed lookup and test only the
// result.
const char* BaseForm(WordEntry word) {
    return word != nullptr ? word->forms[0] : nullptr;
}

}  // namespace equipment_names_detail

// The value 10 doubles as "no weapon index", which the epithet lookup uses to pick out the kinds
// that need a sub-kind check.
uint32_t GetWeaponIndexOfKind(uint8_t kind) {
    if (kind >= 60 && kind <= 65) return kind - 60u;
    return kind == 91 ? 9u : 10u;
}

WordEntry GetEquipmentEpithet(const ITEM_STATUS* status) {
    using namespace equipment_names_detail;
    const ItemEquipmentRecord* item = status != nullptr ? GetKind30ItemRecord(status->itemId) : nullptr;
    if (item == nullptr || LoadedGameTable<varo::CResText>(GameDataSlot::BattleSkillText) == nullptr ||
        LoadedGameTable<GDSItemConfig>(GameDataSlot::ItemConfig) == nullptr) {
        return nullptr;
    }
    if (AccessoryForm(*item, *status)) {
        const uint8_t rank = status->rareQuality;
        // Ranks 1-5 map to texts 2-6: rank 1 reads "item_acc_quality_rank_2_text". Rank 0 has no
        // epithet.
        if (rank < 1 || rank > 5) return nullptr;
        char name[64] = {};
        std::snprintf(name, sizeof name, "item_acc_quality_rank_%u_text", rank + 1u);
        return GetSystemText(varo::CalcNameHash(name));
    }
    const ItemUniqueRecord* unique = status->uniqItemId != 0 ? GetKind40ItemRecord(status->uniqItemId) : nullptr;
    // A unique item marked as having no epithet stops here, but bDLCCurce overrides the mark;
    // bCurce alone does not.
    if (unique != nullptr && item_fields::UniqueHasNoEpithet(*unique) && !status->bDLCCurce) return nullptr;
    // Either curse flag replaces the passive in the first skill slot with the curse's own passive.
    const uint32_t passive = status->bCurce || status->bDLCCurce ? GetItemPassiveCurse(*status) : status->skillId[0];
    const auto* passives = LoadedGameTable<GDSBattlePassiveSkill>(GameDataSlot::BattlePassiveSkill);
    const PassiveSkillRecord* skill = passive != 0 && passives != nullptr ? passives->FindBattlePassiveSkillRecord(passive) : nullptr;
    // A passive that is found settles the result: with a text id of 0 the piece has no epithet,
    // and the level name below is not tried.
    if (skill != nullptr) {
        const uint32_t text = passive_fields::NameTextId(*skill);
        return text != 0 ? GetBattleSkillWord(text) : nullptr;
    }
    // Index 10 covers every kind but 60-65 and 91. Such pieces get a level name only with sub-kind
    // 1-3.
    if (GetWeaponIndexOfKind(item->header.category) == 10) {
        const uint8_t subKind = item_fields::WeaponSubKind(item->header);
        if (subKind < 1 || subKind > 3) return nullptr;
    }
    uint32_t text = 0;
    GetItemAnotherNameId(text, item->header.itemId, GetItemQualityTotal(*status));
    return text != 0 ? GetBattleSkillWord(text) : nullptr;
}

WordEntry GetEquipmentEpithetOfEntry(const VS_INVINFO_EQUIPMENT_P* entry) {
    return entry != nullptr ? GetEquipmentEpithet(&entry->status) : nullptr;
}

bool BuildEquipmentDisplayName(const VS_INVINFO_EQUIPMENT_P* entry, char* out, uint32_t capacity) {
    using namespace equipment_names_detail;
    using varo::operator""_h;
    if (entry == nullptr || out == nullptr || capacity == 0) return false;
    // The name is looked up by the entry's item_id_crc but the epithet by the itemId inside its
    // status, so the two ids must name the same item.
    const ItemEquipmentRecord* item = GetKind30ItemRecord(entry->item_id_crc);
    const varo::NounInfoRecord* nameWord = item != nullptr ? GDSItemConfig::GetItemName(item->header) : nullptr;
    if (nameWord == nullptr) return false;
    // An empty string stands in for a missing base form, so no null reaches the formatting below.
    const char* itemName = BaseForm(nameWord) != nullptr ? BaseForm(nameWord) : "";
    const WordEntry epithet = GetEquipmentEpithet(&entry->status);
    const bool accessoryForm = AccessoryForm(*item, entry->status);

    char epithetText[4096] = {};
    uint8_t epithetFirst = 0;
    if (accessoryForm) {
        varo::CopyWholeChars(epithetText, sizeof epithetText, BaseForm(epithet));
    } else if (epithet != nullptr) {
        // epithetFirst reports which side of the name the epithet belongs on; only the Russian
        // branch below reads it.
        varo::FormatModifierText(nameWord, epithet, epithetText, sizeof epithetText, 1, nullptr, &epithetFirst);
    }

    char name[varo::kItemOtherNameCapacity] = {};
    // Russian joins the parts directly in the order the epithet asks for; the other languages
    // leave the order to a template text.
    if (varo::GetSystemGlobalParam().languageCode != varo::LANGUAGE_CODE_RU) {
        const uint32_t templateId = accessoryForm ? "item_acc_other_name_text"_h : "item_other_name_text"_h;
        if (const char* text = TextOf(GetTextAnyTable(templateId))) varo::ExpandItemOtherName(name, text, itemName, epithetText);
    } else if (epithetText[0] == '\0') {
        varo::CopyWholeChars(name, sizeof name, itemName);
    } else {
        char joined[sizeof epithetText + varo::kItemOtherNameCapacity];
        if (epithetFirst != 0) {
            std::snprintf(joined, sizeof joined, "%s %s", epithetText, itemName);
        } else {
            // No space is added on this side, unlike when the epithet comes first.
            std::snprintf(joined, sizeof joined, "%s%s", itemName, epithetText);
        }
        // The parts are joined in a buffer larger than name, and this copy shortens the result to
        // fit.
        varo::CopyWholeChars(name, sizeof name, joined);
    }
    return varo::WriteSingularNounName(out, capacity, name);
}

}  // namespace vesk
