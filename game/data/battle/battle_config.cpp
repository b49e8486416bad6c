// Battle table queries. Positions and columns read from records are checked against their lists
// and rows before use.
#include "game/data/battle/battle_config.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "game/data/items/item_config.h"
#include "game/data/table_query.h"

namespace vesk {

// ---- Smaller tables -----------------------------------------------------------------------------

void GDSBattleSteff::AdoptLoadedLists(TRecordList<StatusEffectRecord>& effects, const char* strings) {
    // The move comes first because `BindHandlers` walks `m_effects`, not the list passed in.
    MoveRecordList(m_effects, effects);
    m_pStringTable = strings;
    BindHandlers();
}

// Only `handler` is written. The name hash stays in the record, so the pass can be repeated at any
// time and gives each record a freshly looked up handler.
void GDSBattleSteff::BindHandlers() {
    for (uint32_t i = 0; m_effects.Data() != nullptr && i < m_effects.GetCount(); ++i) {
        StatusEffectRecord& effect = m_effects.Data()[i];
        effect.handler = BindStatusEffectHook(effect.handlerNameHash);
    }
}

// `secondKey` is not the key of the list, so this scans from the front, and the first match in
// list order wins when several records share a value. A value of 0 gets no special treatment.
const TechnicRecord* GDSBattleTechnic::FindTechnicBySecondKey(uint32_t value) const {
    if (!IsLoaded()) return nullptr;
    for (uint32_t i = 0; i < m_technics.GetCount(); ++i) {
        if (m_technics.Data()[i].secondKey == value) return &m_technics.Data()[i];
    }
    return nullptr;
}

// ---- Another names ------------------------------------------------------------------------------

int32_t GDSBattlePassiveAnotherName::FindAnotherNameRow(uint32_t level) const {
    if (!IsLoaded()) return -1;
    // Only the low half of the last column counts as the threshold: 0x10014 is compared as 20.
    return FindSteppedPosition(m_rows.Data(), m_rows.GetCount(), level,
                               [](const AnotherNameRow& r) { return static_cast<uint16_t>(r.columns[10]); });
}

uint32_t GDSBattlePassiveAnotherName::EquipKindColumn(uint8_t kind) {
    // Kinds 1, 2 and 3 give columns 6, 7 and 8. Every result is at most 10, inside the row's
    // eleven columns.
    return kind >= 1 && kind <= 3 ? 5u + kind : 10u;
}

uint32_t GDSBattlePassiveAnotherName::WeaponCodeColumn(uint8_t code) {
    // Codes 60 to 65 give columns 0 to 5, so 63 gives 3, and 91 gives 9. Together with the
    // equipment kinds this uses columns 0 to 9 without overlap.
    if (code >= 60 && code <= 65) return code - 60u;
    return code == 91 ? 9u : 10u;
}

uint32_t GDSBattlePassiveAnotherName::GetAnotherName(uint32_t* out, const AnotherNameItem* item, uint32_t level) const {
    uint32_t name = 0;
    // A null item yields position -1 and so no row, which is why `item` can be used below once
    // `row` is known to be non-null.
    const int32_t position = item != nullptr ? FindAnotherNameRow(level) : -1;
    const AnotherNameRow* row = m_rows.At(position);
    if (row != nullptr) {
        if (item->equipKind != 0) name = row->columns[EquipKindColumn(item->equipKind)];
        // The weapon code is only a fallback. For kind 2 and code 61, column 7 is tried first, and
        // column 1 is read only if that held 0.
        if (name == 0) name = row->columns[WeaponCodeColumn(item->weaponCode)];
    }
    if (out != nullptr) *out = name;
    return name;
}

uint32_t GDSBattlePassiveAnotherName::GetAnotherNameOfItem(uint32_t* out, const uint32_t& itemId, uint32_t level,
                                                           const GDSItemConfig* items) const {
    // Id 0, an absent or unloaded item table and an unknown item all take the same way out, with
    // `*out` cleared.
    const ItemHeader* item = (itemId != 0 && items != nullptr && items->IsLoaded()) ? items->FindItem(itemId) : nullptr;
    if (item == nullptr) {
        if (out != nullptr) *out = 0;
        return 0;
    }
    // The equipment kind and the weapon code are the item's category and the low byte of its second
    // head word.
    const AnotherNameItem view{item->category, static_cast<uint8_t>(item->headWord2)};
    // `view` lives only for this call. A `headWord2` of 0x013D leaves weapon code 61.
    return GetAnotherName(out, &view, level);
}

// ---- Command effects ----------------------------------------------------------------------------

void GDSCmdEffConfig::ClearLists() {
    m_effectDefines.Clear();
    m_posDefines.Clear();
    m_posKinds.Clear();
    m_scaleKinds.Clear();
    m_bullets.Clear();
    m_scriptDefines.Clear();
    m_bulletScriptDefines.Clear();
    m_armyEffectDefines.Clear();
    m_armyStatusDefines.Clear();
    m_pStringTable = nullptr;
}

namespace {

template <class Item, class Kind>
const Item* FindKindVariant(const Kind* record, uint32_t charaId, uint8_t charaClass, uint8_t size) {
    if (record == nullptr || record->items.Data() == nullptr) return nullptr;
    // A lone variant is returned without looking at its key, even if that key names another
    // character.
    if (record->items.GetCount() == 1) return record->items.GetFirst();
    // The keys run from most to least specific: the character in the upper 32 bits, then class and
    // size in bits 16 to 31, then 0. Character 7 of class 2 and size 1 gives 0x700000000,
    // 0x02010000 and 0. For `charaId` 0 the first key is already the default's.
    const uint64_t keys[3] = {uint64_t{charaId} << 32,
                              uint64_t{static_cast<uint16_t>((uint32_t{charaClass} << 8) | size)} << 16, 0};
    for (uint64_t key : keys) {
        const Item* item = record->items.Find(key);
        if (item != nullptr) return item;
    }
    return nullptr;
}

}  // namespace

// Static, so no loaded check is made here: `record` must come from a table that is still loaded,
// and the returned item belongs to that record.
const CmdEffPosKindItem* GDSCmdEffConfig::FindKindDefinition(const CmdEffPosKindDef* record, const uint32_t& charaId,
                                                             uint8_t charaClass, uint8_t size) {
    return FindKindVariant<CmdEffPosKindItem>(record, charaId, charaClass, size);
}

const CmdEffSclKindItem* GDSCmdEffConfig::FindKindDefinition(const CmdEffSclKindDef* record, const uint32_t& charaId,
                                                             uint8_t charaClass, uint8_t size) {
    return FindKindVariant<CmdEffSclKindItem>(record, charaId, charaClass, size);
}

}  // namespace vesk
