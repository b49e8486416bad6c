// Item queries through the id index, and the unique link pass of the install.
#include "game/data/items/item_config.h"

#include "game/data/table_query.h"

namespace vesk {

// Answers item queries from lists that an install moves in together. A query by item id finds the
// index entry, picks the list for its kind and takes the record at its position; FindOfKind does
// this, and the public queries add the load check and the cast. AdoptLoadedLists ends with
// CopyUniqueBaseData, which uses the same lookup to fill unique records from their equipment. The
// rank, rate and accessory queries bypass the index, and rare drop rates come from a separate
// class.
void GDSItemConfig::ClearLists() {
    m_lists.ForEachList([](auto& list) { list.Clear(); });
    m_pStringTable = nullptr;
}

void GDSItemConfig::AdoptLoadedLists(ItemConfigLists& lists, const char* strings) {
    MoveRecordList(m_lists.consume, lists.consume);
    MoveRecordList(m_lists.important, lists.important);
    MoveRecordList(m_lists.equipment, lists.equipment);
    MoveRecordList(m_lists.rankUp, lists.rankUp);
    MoveRecordList(m_lists.rankDown, lists.rankDown);
    MoveRecordList(m_lists.rate, lists.rate);
    MoveRecordList(m_lists.unique, lists.unique);
    MoveRecordList(m_lists.battle, lists.battle);
    MoveRecordList(m_lists.index, lists.index);
    MoveRecordList(m_lists.exParam, lists.exParam);
    MoveRecordList(m_lists.uniqueEx, lists.uniqueEx);
    MoveRecordList(m_lists.accAddParam, lists.accAddParam);
    m_pStringTable = strings;
    // Has to come last: it searches the index and reads the unique and equipment lists, so all
    // three must already be in the members.
    CopyUniqueBaseData();
}

namespace {

template <class T>
const ItemHeader* HeaderAt(const TRecordList<T>& list, int16_t position) {
    const T* record = list.At(position);
    return record != nullptr ? &record->header : nullptr;
}

}  // namespace

// Leaves the IsLoaded test to the public queries, so the copy pass of the install can call it too.
// For an index entry of kind 40 and position 3, asking for kind 0 or 40 gives the header of
// unique.At(3), and asking for 30 gives null.
const ItemHeader* GDSItemConfig::FindOfKind(uint32_t id, uint8_t kind) const {
    if (id == 0) return nullptr;
    const ItemIndexRecord* index = FindRecordById(m_lists.index, id);
    if (index == nullptr || (kind != 0 && index->kind != kind)) return nullptr;
    switch (index->kind) {
        case kItemConsume: return HeaderAt(m_lists.consume, index->position);
        case kItemImportant: return HeaderAt(m_lists.important, index->position);
        case kItemEquipment: return HeaderAt(m_lists.equipment, index->position);
        case kItemUnique: return HeaderAt(m_lists.unique, index->position);
        case kItemBattle: return HeaderAt(m_lists.battle, index->position);
        default: return nullptr;
    }
}

// Each kind's record begins with its header, so the header found is the record.
const ItemHeader* GDSItemConfig::FindItem(const uint32_t& id) const {
    return IsLoaded() ? FindOfKind(id, 0) : nullptr;
}
const ItemConsumeRecord* GDSItemConfig::FindConsumeItem(const uint32_t& id) const {
    // The kind passed and the type cast to must stay a pair, here and in the queries below: a
    // mismatch would still compile but read another kind's layout.
    return IsLoaded() ? reinterpret_cast<const ItemConsumeRecord*>(FindOfKind(id, kItemConsume)) : nullptr;
}
const ItemImportantRecord* GDSItemConfig::FindImportantItem(const uint32_t& id) const {
    return IsLoaded() ? reinterpret_cast<const ItemImportantRecord*>(FindOfKind(id, kItemImportant)) : nullptr;
}
const ItemUniqueRecord* GDSItemConfig::FindKind40Item(const uint32_t& id) const {
    return IsLoaded() ? reinterpret_cast<const ItemUniqueRecord*>(FindOfKind(id, kItemUnique)) : nullptr;
}
const ItemBattleRecord* GDSItemConfig::FindBattleItem(const uint32_t& id) const {
    return IsLoaded() ? reinterpret_cast<const ItemBattleRecord*>(FindOfKind(id, kItemBattle)) : nullptr;
}

// If item 700 is unique and built on equipment 300, followUnique gives the record of 300; without
// it the result is null, as 700 is of kind 40. An id that is not unique is looked up unchanged.
// Only one step is followed, so a base that is itself unique gives null.
const ItemEquipmentRecord* GDSItemConfig::FindEquipmentItem(const uint32_t& id, bool followUnique) const {
    if (!IsLoaded()) return nullptr;
    uint32_t equipmentId = id;
    if (followUnique) {
        const auto* unique = reinterpret_cast<const ItemUniqueRecord*>(FindOfKind(id, kItemUnique));
        if (unique != nullptr) equipmentId = unique->baseItemId;
    }
    return reinterpret_cast<const ItemEquipmentRecord*>(FindOfKind(equipmentId, kItemEquipment));
}

// Reads equipment records and writes only unique ones, so the order of the records does not matter
// and a second run gives the same result.
void GDSItemConfig::CopyUniqueBaseData() {
    for (uint32_t i = 0; i < m_lists.unique.GetCount() && m_lists.unique.Data() != nullptr; ++i) {
        ItemUniqueRecord& unique = m_lists.unique.Data()[i];
        const auto* base = reinterpret_cast<const ItemEquipmentRecord*>(FindOfKind(unique.baseItemId, kItemEquipment));
        if (base == nullptr) continue;
        unique.header.nameText = base->header.nameText;
        unique.header.descText = base->header.descText;
        unique.header.nameTextId = base->header.nameTextId;
        unique.header.descTextId = base->header.descTextId;
        unique.header.selector = base->header.selector;
        unique.header.category = base->header.category;
        unique.header.headWord1 = base->header.headWord1;
        unique.header.headWord2 = base->header.headWord2;
    }
}

const EquipRankRecord* GDSItemConfig::FindRankUp(uint8_t key) const {
    return IsLoaded() ? FindRecordById(m_lists.rankUp, key) : nullptr;
}
const EquipRankRecord* GDSItemConfig::FindRankDown(uint8_t key) const {
    return IsLoaded() ? FindRecordById(m_lists.rankDown, key) : nullptr;
}
const EquipRateRecord* GDSItemConfig::FindRate(uint8_t key) const {
    return IsLoaded() ? FindRecordById(m_lists.rate, key) : nullptr;
}
const ItemAccAddParamRecord* GDSItemConfig::GetAccAddParam(uint32_t entry) const {
    // Entry 0 must be refused before the subtraction, where it would wrap to 4294967295; 1 to 18
    // become positions 0 to 17.
    if (!IsLoaded() || entry < 1 || entry > kItemAccAddParamCount) return nullptr;
    return m_lists.accAddParam.At(static_cast<int32_t>(entry - 1));
}

uint8_t GDSRareDropRateConfig::GetRareDropRate(uint32_t column, int32_t value) const {
    if (!IsLoaded() || column < 1 || column > 18) return 0;
    // Only the low byte of the count is used, so the list must stay within 255 rows: 300 would be
    // searched as 44.
    const uint32_t count = m_rows.GetCount() & 0xFF;
    const RareDropRateRow* row = FindSteppedRow(m_rows.Data(), count, value, SteppedForm::kStrict,
                                                [](const RareDropRateRow& r) { return r.threshold; });
    // Column 18 reads rates[17]. A 0 can be a stored rate, a value with no row or a refused call;
    // the caller cannot tell which.
    return row != nullptr ? row->rates[column - 1] : 0;
}

}  // namespace vesk
