// The inventory's records, entries, collections and save forms.
#include "game/save/items/inventory_status.h"

#include <algorithm>
#include <cstring>

#include "game/save/items/item_fields_internal.h"
#include "game/save/items/item_status.h"

namespace vesk {

// clang-format off
VARO_PROPERTY_TABLE(VS_INVINFO_BASE_P, nullptr){
    VARO_PROP(handle),
    VARO_PROP(item_id_crc),
    VARO_PROP(is_new),
} VARO_PROPERTY_TABLE_END;

// The base table is handed over as the parent, so the handle, item id and new flag are described
// once for both record types.
VARO_PROPERTY_TABLE(VS_INVINFO_CONSUME_P, VS_INVINFO_BASE_P::PropertyTable()){
    VARO_PROP(stock_num),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(ITEM_STATUS, nullptr){
    VARO_PROP(itemId),
    VARO_PROP(uniqItemId),
    VARO_PROP(skillId),
    VARO_PROP(quality),
    VARO_PROP(baseQuality),
    VARO_PROP(powerVal),
    VARO_PROP(powerRate),
    VARO_PROP(damagePower),
    VARO_PROP(powerUpTime),
    VARO_PROP(powerDownTime),
    VARO_PROP(lv),
    VARO_PROP(releaseSkill),
    VARO_PROP(itemlv),
    VARO_PROP(rarity),
    VARO_PROP(bCurce),
    VARO_PROP(bDLCCurce),
    VARO_PROP(rareQuality),
    VARO_PROP(getDLCFlg),
} VARO_PROPERTY_TABLE_END;

// The status is listed as one property here, and its fields are described by ITEM_STATUS's own
// table above.
VARO_PROPERTY_TABLE(VS_INVINFO_EQUIPMENT_P, VS_INVINFO_BASE_P::PropertyTable()){
    VARO_PROP(equipment_num),
    VARO_PROP(is_lock),
    VARO_PROP(is_over),
    VARO_PROP(status),
} VARO_PROPERTY_TABLE_END;

// Just the two record arrays are listed. The collections' entry counts are not, which is why Load
// has to count the records again.
VARO_PROPERTY_TABLE(CGDDInventoryStatus, nullptr){
    VARO_PROP(invCosume),
    VARO_PROP(invEquip),
} VARO_PROPERTY_TABLE_END;
// clang-format on

namespace inventory_status_detail {

// Zeroing empties the handle and so frees the place, but an empty status is not all zeros. Its
// defaults must be written after the memset, which would wipe them.
void ClearEquipmentRecord(VS_INVINFO_EQUIPMENT_P* record) {
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    InitItemStatus(&record->status);
}

}  // namespace inventory_status_detail

// The roll works on a local status that starts from the defaults, so fields the roll leaves alone
// hold valid values and nothing of the old status survives in the target.
void InitObtainedItemStatus(ITEM_STATUS* status, uint32_t itemId) {
    ITEM_STATUS rolled;
    InitItemStatus(&rolled);
    ITEM_ROLL_PARAM request{};
    request.forcedTier = -1;
    RollItemStatus(&rolled, itemId, 0, &request);
    *status = rolled;
}

// The gauge and damage factors, rates and times have non-zero defaults, so a plain memset of a
// status is not enough to reset it. The zeroing has to come first.
void InitItemStatus(ITEM_STATUS* status) {
    std::memset(static_cast<void*>(status), 0, sizeof *status);
    status->powerVal = 1.0f;
    for (uint32_t& rate : status->powerRate) rate = 100;
    status->damagePower = 1.0f;
    status->powerUpTime = 10.0f;
    status->powerDownTime = 10.0f;
}

// The found flag tells an unknown item from one whose stack maximum really is 0, as both return 0.
uint16_t GetInventoryStackMax(uint32_t itemId, bool& found) {
    const GDSItemConfig* items = item_fields::Items();
    const ItemConsumeRecord* item = items != nullptr ? items->FindConsumeItem(itemId) : nullptr;
    found = item != nullptr;
    return item != nullptr ? item->header.stackMax : 0;
}

// An entry without a consumable record stands for a single piece, hence 1.
uint32_t CIGDDInventory::GetStock() const {
    const VS_INVINFO_CONSUME_P* consume = GetConsumeRecord();
    return consume != nullptr ? consume->stock_num : 1u;
}

void CGDDInventoryConsume::Clear() {
    if (m_record != nullptr) std::memset(static_cast<void*>(m_record), 0, sizeof *m_record);
}

void CGDDInventoryEquipment::Clear() {
    if (m_record != nullptr) inventory_status_detail::ClearEquipmentRecord(m_record);
}

// The entry is stored under the base id of a unique item, while the status keeps what makes the
// piece unique. Consumables are finished once AddEntry returns; equipment also gets a status.
ItemHandle CGDDInventoryCollection::Add(uint32_t itemId, uint32_t count, const ITEM_STATUS* status) {
    const uint32_t id = CGDDInventoryStatus::ResolveUniqueItem(itemId);
    const ItemHandle handle = AddEntry(id, count);
    if (!handle || CGDDInventoryStatus::GetCollectionIndexOfItem(id) != kInvCollectionEquipment) return handle;
    CIGDDInventory* entry = FindByHandle(handle);
    VS_INVINFO_EQUIPMENT_P* record = entry != nullptr ? entry->GetEquipmentRecord() : nullptr;
    if (record == nullptr) return handle;
    // A status whose itemId is 0 is treated like none given, and the piece is rolled instead.
    if (status != nullptr && status->itemId != 0) {
        record->status = *status;
    } else {
        // The id as the caller gave it, not the resolved one, so the roll can still tell a unique
        // item from its base.
        InitObtainedItemStatus(&record->status, itemId);
    }
    return handle;
}

// The index finds the place and the comparison of the full handle confirms it, so a handle kept
// from before the place was emptied or given a different handle finds nothing.
CIGDDInventory* CGDDInventoryCollection::FindByHandle(ItemHandle handle) const {
    if (!handle) return nullptr;
    CIGDDInventory* entry = GetEntry(static_cast<int32_t>(handle.Index()));
    if (entry == nullptr || !entry->IsValid() || entry->GetHandle() != handle) return nullptr;
    return entry;
}

// To walk the entries, start at 0 and pass the last result plus one until -1 comes back. The start
// place itself is included, and a negative start counts as 0.
int32_t CGDDInventoryCollection::NextValidIndex(int32_t start) const {
    const int32_t capacity = static_cast<int32_t>(GetCapacity());
    for (int32_t i = std::max(start, 0); i < capacity; ++i) {
        const CIGDDInventory* entry = GetEntry(i);
        if (entry != nullptr && entry->IsValid()) return i;
    }
    return -1;
}

// Sets up the records alone; the collections are not tied to the arrays until Init runs.
CGDDInventoryStatus::CGDDInventoryStatus() {
    std::memset(static_cast<void*>(invCosume), 0, sizeof invCosume);
    for (VS_INVINFO_EQUIPMENT_P& record : invEquip) inventory_status_detail::ClearEquipmentRecord(&record);
}

CGDDInventoryStatus::~CGDDInventoryStatus() {
    ReleaseBattleList();
}

bool CGDDInventoryStatus::Load(const void* source, uint32_t available, uint32_t& used) {
    const bool loaded = CGDDSerialize::Load(source, available, used);
    // The counts are rebuilt from the loaded records, and left as they were when the load fails.
    // Gauge and quality values are not touched until RefreshAfterLoad.
    if (loaded) RecountEntries();
    return loaded;
}

// The raw form is the equipment array followed by the consumable array, byte for byte. CopyIn
// reads the same order, so the two must change together, and a change to a record's layout changes
// the form. On failure written stays 0 and nothing is copied.
bool CGDDInventoryStatus::CopyOut(void* destination, uint32_t capacity, uint32_t& written) {
    written = 0;
    if (destination == nullptr || capacity < kRawSize) return false;
    auto* out = static_cast<uint8_t*>(destination);
    std::memcpy(out, invEquip, sizeof invEquip);
    std::memcpy(out + sizeof invEquip, invCosume, sizeof invCosume);
    written = kRawSize;
    return true;
}

// Replaces the records but not the collections' counts; RecountEntries, which RefreshAfterLoad
// also runs, brings them in line. A source that is too short leaves the inventory unchanged.
bool CGDDInventoryStatus::CopyIn(const void* source, uint32_t length, uint32_t& read) {
    read = 0;
    if (source == nullptr || length < kRawSize) return false;
    const auto* in = static_cast<const uint8_t*>(source);
    std::memcpy(static_cast<void*>(invEquip), in, sizeof invEquip);
    std::memcpy(static_cast<void*>(invCosume), in + sizeof invEquip, sizeof invCosume);
    read = kRawSize;
    return true;
}

void CGDDInventoryStatus::Init(uint8_t battleAreaId) {
    m_equipCollection.Init(kInvCollectionEquipment, invEquip);
    m_consumeCollection.Init(kInvCollectionConsume, invCosume);
    m_collections[kInvCollectionConsume] = &m_consumeCollection;
    m_collections[kInvCollectionEquipment] = &m_equipCollection;
    // A repeated Init keeps the battle list and its entries instead of creating it twice.
    if (!m_battleList.IsCreated()) m_battleList.Create(battleAreaId, kBattleListCapacity, true);
}

// Empties the records and counts together so that they agree. The battle list is left alone;
// ClearBattleItems empties that.
void CGDDInventoryStatus::Reset() {
    m_equipCollection.SetCount(0);
    m_consumeCollection.SetCount(0);
    std::memset(static_cast<void*>(invCosume), 0, sizeof invCosume);
    for (VS_INVINFO_EQUIPMENT_P& record : invEquip) inventory_status_detail::ClearEquipmentRecord(&record);
}

// The entries go before the list is released, and the test lets this be called again, or before
// Init, without effect.
void CGDDInventoryStatus::ReleaseBattleList() {
    if (!m_battleList.IsCreated()) return;
    m_battleList.Clear();
    m_battleList.Release();
}

// A record is occupied when its handle is not empty, the same test the inventory's other scans
// use.
void CGDDInventoryStatus::RecountEntries() {
    uint32_t consume = 0;
    for (const VS_INVINFO_CONSUME_P& record : invCosume) consume += record.handle ? 1u : 0u;
    uint32_t equip = 0;
    for (const VS_INVINFO_EQUIPMENT_P& record : invEquip) equip += record.handle ? 1u : 0u;
    m_consumeCollection.SetCount(consume);
    m_equipCollection.SetCount(equip);
}

void CGDDInventoryStatus::RefreshAfterLoad() {
    RecountEntries();
    for (VS_INVINFO_EQUIPMENT_P& record : invEquip) {
        if (!record.handle) continue;
        // The quality is clamped first, so the refresh runs on a status already brought into
        // range.
        ClampItemQuality(&record.status);
        RefreshItemStatus(&record.status);
    }
}

// The kind held in the handle serves directly as the collection's index.
CGDDInventoryCollection* CGDDInventoryStatus::GetCollectionOfHandle(ItemHandle handle) const {
    return GetCollection(static_cast<int32_t>(handle.Kind()));
}

CIGDDInventory* CGDDInventoryStatus::FindEntry(ItemHandle handle) const {
    const CGDDInventoryCollection* collection = GetCollectionOfHandle(handle);
    return collection != nullptr ? collection->FindByHandle(handle) : nullptr;
}

VS_INVINFO_BASE_P* CGDDInventoryStatus::GetRecordOfHandle(ItemHandle handle) const {
    const CIGDDInventory* entry = FindEntry(handle);
    return entry != nullptr ? entry->GetRecord() : nullptr;
}

void CGDDInventoryStatus::ClearNewFlag(ItemHandle handle) {
    if (VS_INVINFO_BASE_P* record = GetRecordOfHandle(handle)) record->is_new = false;
}

// -1 stands for no collection: key items, unknown ids, or a table that is not loaded.
int32_t CGDDInventoryStatus::GetCollectionIndexOfItem(uint32_t itemId) {
    switch (GetItemKind(itemId)) {
        case kInvKindConsume: return kInvCollectionConsume;
        case kInvKindEquipment:
        case kInvKindUnique: return kInvCollectionEquipment;
        default: return -1;
    }
}

CGDDInventoryCollection* CGDDInventoryStatus::GetCollectionOfItem(uint32_t itemId) const {
    return GetCollection(GetCollectionIndexOfItem(itemId));
}

// An id that is no unique item comes back unchanged, so callers can pass either kind without
// testing it first.
uint32_t CGDDInventoryStatus::ResolveUniqueItem(uint32_t itemId) {
    const GDSItemConfig* items = item_fields::Items();
    const ItemUniqueRecord* unique = items != nullptr ? items->FindKind40Item(itemId) : nullptr;
    return unique != nullptr ? unique->baseItemId : itemId;
}

ItemHandle CGDDInventoryStatus::FindFirstHandleOfItem(uint32_t itemId) const {
    const CGDDInventoryCollection* collection = GetCollectionOfItem(itemId);
    return collection != nullptr ? collection->FindFirst(itemId) : ItemHandle{};
}

// 0 means that the item was not found or the table is not loaded.
uint8_t CGDDInventoryStatus::GetItemKind(uint32_t itemId) {
    const GDSItemConfig* items = item_fields::Items();
    const ItemHeader* item = items != nullptr ? items->FindItem(itemId) : nullptr;
    return item != nullptr ? item->kind : 0;
}

}  // namespace vesk
