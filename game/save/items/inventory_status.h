// Everything the player carries: up to 500 stacks of consumables and up to 1,810 pieces of
// equipment, each piece with its own rolled status. Two fixed collections of entry objects sit
// over two fixed arrays of saved records; an entry is valid while its record's handle is nonzero,
// and a handle resolves only when all 32 bits match the stored one. Counts are not saved: they
// are stale after a load until RecountEntries (or RefreshAfterLoad) runs. The battle item list is
// run-time only and counts the consumables used in one battle. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/foundation/list_data.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/memory/list_memory.h"
#include "game/save/play_handles.h"
#include "game/save/save_block.h"

namespace vesk {

// The item kind bytes the inventory tells apart.
inline constexpr uint8_t kInvKindConsume = 10;
inline constexpr uint8_t kInvKindKeyItem = 20;
inline constexpr uint8_t kInvKindEquipment = 30;
inline constexpr uint8_t kInvKindUnique = 40;

// Collection kinds, the bits 12-15 of an item handle.
inline constexpr int32_t kInvCollectionConsume = 0;
inline constexpr int32_t kInvCollectionEquipment = 1;

struct VS_INVINFO_BASE_P {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    ItemHandle handle;  // the entry's own handle; 0 = slot empty
    uint32_t item_id_crc;  // for unique equipment the base item's id
    bool is_new;
    uint8_t padding9[3];
};
static_assert(sizeof(VS_INVINFO_BASE_P) == 12);

struct VS_INVINFO_CONSUME_P : VS_INVINFO_BASE_P {
    static const varo::PropertyDescTable* PropertyTable();
    uint16_t stock_num;
    uint8_t padding14[2];
};
static_assert(sizeof(VS_INVINFO_CONSUME_P) == 16);

struct ITEM_STATUS {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    uint32_t itemId;  // base equipment item (kind 30)
    uint32_t uniqItemId;  // the kind-40 id of a unique variant, else 0
    uint32_t skillId[3];  // slot 1 counts only with releaseSkill
    uint32_t quality[2];
    uint32_t baseQuality[2];
    float powerVal;
    uint32_t powerRate[5];  // [0] the gauge maximum, [4] its minimum and start
    float damagePower;
    float powerUpTime;
    float powerDownTime;
    uint8_t lv[2];
    bool releaseSkill;
    uint8_t itemlv;
    uint8_t rarity;
    bool bCurce;
    bool bDLCCurce;
    uint8_t rareQuality;
    uint8_t getDLCFlg;
    uint8_t padding81[3];
};
static_assert(sizeof(ITEM_STATUS) == 84);
static_assert(offsetof(ITEM_STATUS, powerVal) == 36 && offsetof(ITEM_STATUS, lv) == 72);
static_assert(offsetof(ITEM_STATUS, getDLCFlg) == 80);

// Every field 0 except powerVal 1.0, powerRate all 100, damagePower 1.0 and the gain and loss
// rates 10.0.
void InitItemStatus(ITEM_STATUS* status);
// The status of a newly obtained piece of the item: initialised, then rolled at level 0 with no
// forced tier.
void InitObtainedItemStatus(ITEM_STATUS* status, uint32_t itemId);

struct VS_INVINFO_EQUIPMENT_P : VS_INVINFO_BASE_P {
    static const varo::PropertyDescTable* PropertyTable();
    uint8_t equipment_num;  // characters holding the piece (0 or 1)
    bool is_lock;
    bool is_over;  // added while its category was over its cap
    uint8_t padding15;
    ITEM_STATUS status;
};
static_assert(sizeof(VS_INVINFO_EQUIPMENT_P) == 100);

// One consumable used in the current battle.
struct VS_INVINFO_BATTLE {
    uint32_t itemId;
    int32_t held;  // carried when the entry was made, plus pickups since
    uint32_t used;
    static constexpr auto kListKey = &VS_INVINFO_BATTLE::itemId;
};
static_assert(sizeof(VS_INVINFO_BATTLE) == 12);

// The stack maximum of the item's consumable record; `found` false without one (or without the
// configuration).
uint16_t GetInventoryStackMax(uint32_t itemId, bool& found);

// One collection entry: a pointer to its saved record, set once.
class CIGDDInventory {
public:
    virtual ~CIGDDInventory() = default;
    virtual bool IsValid() const { return false; }
    virtual ItemHandle GetHandle() const { return ItemHandle{}; }
    virtual uint32_t GetItemId() const { return 0; }
    virtual VS_INVINFO_BASE_P* GetRecord() const { return nullptr; }
    virtual VS_INVINFO_CONSUME_P* GetConsumeRecord() const { return nullptr; }
    virtual VS_INVINFO_EQUIPMENT_P* GetEquipmentRecord() const { return nullptr; }
    virtual void Clear() {}
    // "stock_num" for a consumable, 1 for a piece of equipment.
    uint32_t GetStock() const;
};

class CGDDInventoryConsume final : public CIGDDInventory {
public:
    void Init(VS_INVINFO_CONSUME_P* record) { m_record = record; }
    bool IsValid() const override { return m_record != nullptr && m_record->handle; }
    ItemHandle GetHandle() const override { return m_record != nullptr ? m_record->handle : ItemHandle{}; }
    uint32_t GetItemId() const override { return m_record != nullptr ? m_record->item_id_crc : 0; }
    VS_INVINFO_BASE_P* GetRecord() const override { return m_record; }
    VS_INVINFO_CONSUME_P* GetConsumeRecord() const override { return m_record; }
    // The record all zero.
    void Clear() override;
    VS_INVINFO_CONSUME_P* GetRecordPtr() const { return m_record; }

private:
    VS_INVINFO_CONSUME_P* m_record = nullptr;
};

class CGDDInventoryEquipment final : public CIGDDInventory {
public:
    void Init(VS_INVINFO_EQUIPMENT_P* record) { m_record = record; }
    bool IsValid() const override { return m_record != nullptr && m_record->handle; }
    ItemHandle GetHandle() const override { return m_record != nullptr ? m_record->handle : ItemHandle{}; }
    uint32_t GetItemId() const override { return m_record != nullptr ? m_record->item_id_crc : 0; }
    VS_INVINFO_BASE_P* GetRecord() const override { return m_record; }
    VS_INVINFO_EQUIPMENT_P* GetEquipmentRecord() const override { return m_record; }
    // Handle, id and flags 0, the default status.
    void Clear() override;
    VS_INVINFO_EQUIPMENT_P* GetRecordPtr() const { return m_record; }

private:
    VS_INVINFO_EQUIPMENT_P* m_record = nullptr;
};

class CGDDInventoryCollection {
public:
    virtual ~CGDDInventoryCollection() = default;
    // AddEntry for the resolved id; a new piece of equipment takes `status` when it names an
    // item, else a freshly rolled one. 0 when the collection is full.
    virtual ItemHandle Add(uint32_t itemId, uint32_t count, const ITEM_STATUS* status);
    // Clears the entry of a resolving handle: the new count, or 0 for an unresolved handle.
    virtual uint32_t Remove(ItemHandle handle) = 0;
    virtual uint32_t GetCapacity() const = 0;
    virtual uint32_t GetCount() const = 0;
    virtual int32_t GetKind() const = 0;
    // The stock of every valid entry with the id; with `leaveOutHeld` a piece worn by a character
    // adds nothing.
    virtual uint32_t CountItem(uint32_t itemId, bool leaveOutHeld) const = 0;
    // The first valid entry (lowest index) with the id, else 0.
    virtual ItemHandle FindFirst(uint32_t itemId) const = 0;
    // The entry object at 0 <= index < capacity (empty ones too), else null.
    virtual CIGDDInventory* GetEntry(int32_t index) const = 0;
    // Stacks onto the item's consumable entry (capped at its stack maximum) or takes the lowest
    // empty slot; 0 when none is free.
    virtual ItemHandle AddEntry(uint32_t itemId, uint32_t count) = 0;

    CIGDDInventory* FindByHandle(ItemHandle handle) const;
    // The lowest valid index >= start, or -1.
    int32_t NextValidIndex(int32_t start) const;
};

template <class T, uint32_t N>
class CGDDInventoryCollectionBase final : public CGDDInventoryCollection {
public:
    using Record = std::remove_pointer_t<decltype(std::declval<T>().GetRecordPtr())>;

    void Init(int32_t kind, Record* records) {
        m_kind = kind;
        m_count = 0;
        for (uint32_t i = 0; i < N; ++i) m_entries[i].Init(&records[i]);
    }
    void SetCount(uint32_t count) { m_count = count; }

    uint32_t Remove(ItemHandle handle) override {
        CIGDDInventory* entry = FindByHandle(handle);
        if (entry == nullptr) return 0;
        entry->Clear();
        m_count = m_count > 0 ? m_count - 1 : 0;
        return m_count;
    }
    uint32_t GetCapacity() const override { return N; }
    uint32_t GetCount() const override { return m_count; }
    int32_t GetKind() const override { return m_kind; }
    uint32_t CountItem(uint32_t itemId, bool leaveOutHeld) const override {
        uint32_t sum = 0;
        for (const T& entry : m_entries) {
            if (!entry.IsValid() || entry.GetItemId() != itemId) continue;
            const VS_INVINFO_EQUIPMENT_P* equipment = entry.GetEquipmentRecord();
            if (leaveOutHeld && equipment != nullptr) {
                sum += equipment->equipment_num == 0 ? 1u : 0u;
            } else {
                sum += entry.GetStock();
            }
        }
        return sum;
    }
    ItemHandle FindFirst(uint32_t itemId) const override {
        for (const T& entry : m_entries) {
            if (entry.IsValid() && entry.GetItemId() == itemId) return entry.GetHandle();
        }
        return ItemHandle{};
    }
    CIGDDInventory* GetEntry(int32_t index) const override {
        return index >= 0 && static_cast<uint32_t>(index) < N ? const_cast<T*>(&m_entries[index]) : nullptr;
    }
    ItemHandle AddEntry(uint32_t itemId, uint32_t count) override;

private:
    int32_t m_kind = 0;
    uint32_t m_count = 0;
    T m_entries[N];
};

// Walks the valid entries of a collection in index order; index -1 is past the end.
class CInventoryIterator {
public:
    explicit CInventoryIterator(const CGDDInventoryCollection* collection)
        : m_collection(collection), m_index(collection != nullptr ? collection->NextValidIndex(0) : -1) {}
    CIGDDInventory* operator*() const { return m_collection != nullptr ? m_collection->GetEntry(m_index) : nullptr; }
    CInventoryIterator& operator++() {
        m_index = m_collection != nullptr && m_index >= 0 ? m_collection->NextValidIndex(m_index + 1) : -1;
        return *this;
    }
    CInventoryIterator operator++(int) {
        CInventoryIterator old = *this;
        ++*this;
        return old;
    }
    int32_t GetIndex() const { return m_index; }

private:
    const CGDDInventoryCollection* m_collection;
    int32_t m_index;
};

using InventoryBattleList = varo::CListData<VS_INVINFO_BATTLE, uint32_t, varo::CListDataMemory<1>,
                                            varo::CListDataRefIF<VS_INVINFO_BATTLE, uint32_t, 1>>;

class CGDDInventoryStatus : public CGDDSerialize {
public:
    static constexpr uint32_t kTypeId = 4;
    static constexpr uint32_t kConsumeCapacity = 500;
    static constexpr uint32_t kEquipCapacity = 1810;
    static constexpr uint32_t kRawSize = sizeof(VS_INVINFO_EQUIPMENT_P) * kEquipCapacity +
                                         sizeof(VS_INVINFO_CONSUME_P) * kConsumeCapacity;
    static_assert(kRawSize == 189000);
    static constexpr uint32_t kBattleListCapacity = 128;
    static constexpr uint32_t kCategoryCap = 300;

    static const varo::PropertyDescTable* PropertyTable();

    CGDDInventoryStatus();
    CGDDInventoryStatus(const CGDDInventoryStatus&) = delete;  // entries point into the records
    CGDDInventoryStatus& operator=(const CGDDInventoryStatus&) = delete;
    ~CGDDInventoryStatus() override;

    uint32_t GetTypeId() const override { return kTypeId; }
    const SaveFieldTable* GetFieldTable() const override { return PropertyTable(); }
    uint32_t GetVersion() const override { return 1; }
    uint32_t GetDataSize() const override { return kRawSize; }
    // The base load, then the counts recounted, so that adding and removing right after a load
    // keep them right (a refused block leaves records and counts as they were).
    bool Load(const void* source, uint32_t available, uint32_t& used) override;
    // The equipment records, then the consumable records; refused below 189,000 bytes.
    bool CopyOut(void* destination, uint32_t capacity, uint32_t& written) override;
    bool CopyIn(const void* source, uint32_t length, uint32_t& read) override;

    // Links the entries to the records, sets the collection kinds and makes the battle list in
    // memory area `battleAreaId`.
    void Init(uint8_t battleAreaId);
    // Both counts 0, every record cleared.
    void Reset();
    // The battle list's block given back (shutdown).
    void ReleaseBattleList();
    void RecountEntries();
    // RecountEntries, then every piece's quality clamped to 35 and its status refreshed from the
    // configuration.
    void RefreshAfterLoad();

    CGDDInventoryCollection* GetCollection(int32_t kind) const {
        return kind == 0 || kind == 1 ? m_collections[kind] : nullptr;
    }
    CGDDInventoryCollection* GetCollectionOfHandle(ItemHandle handle) const;
    CIGDDInventory* FindEntry(ItemHandle handle) const;
    VS_INVINFO_BASE_P* GetRecordOfHandle(ItemHandle handle) const;
    void ClearNewFlag(ItemHandle handle);
    CGDDInventoryCollection* GetCollectionOfItem(uint32_t itemId) const;
    // 0 consumables, 1 equipment, -1 neither (or no record, or no configuration).
    static int32_t GetCollectionIndexOfItem(uint32_t itemId);
    // A unique (kind 40) id stands for its base item; every other id is returned unchanged.
    static uint32_t ResolveUniqueItem(uint32_t itemId);
    ItemHandle FindFirstHandleOfItem(uint32_t itemId) const;

    // ---- Item rules ---------------------------------------------------------------------------
    // Adds to the item's collection; a piece beyond its category cap is marked "over". 0 when the
    // configuration has no such storable item or the collection is full.
    ItemHandle AddItem(uint32_t itemId, uint32_t count, const ITEM_STATUS* status);
    // Takes `count` off a stack (the whole stack when count is larger) or removes a piece.
    bool RemoveItem(ItemHandle handle, uint32_t count);
    uint32_t GetItemCount(uint32_t itemId, bool leaveOutHeld, bool leaveOutLocked) const;
    bool HasItem(uint32_t itemId) const;
    bool CanAddItem(uint32_t itemId, uint32_t count) const;
    uint32_t GetItemFreeSpace(uint32_t itemId) const;
    uint32_t GetOverflowCount(int32_t collectionKind, uint8_t subKind, uint32_t count) const;
    int32_t GetCategoryCount(uint8_t subKind) const;
    static uint32_t GetCategoryCap(uint8_t subKind);
    void ClearOverFlags(uint8_t category);
    ItemHandle FindFirstOverPiece(uint8_t category) const;
    static uint8_t GetItemKind(uint32_t itemId);

    // ---- One piece of equipment (nothing for anything but a resolving equipment handle) -------
    VS_INVINFO_EQUIPMENT_P* GetEquipmentRecordOfHandle(ItemHandle handle) const;
    // Marks the piece worn; false when a character already holds it.
    bool HoldEquipItem(ItemHandle handle);
    void ReleaseEquipItem(ItemHandle handle, bool restorePower);
    // True when a character of the game data's character status wears the piece (in a column or
    // a weapon set).
    bool IsEquipItemHeld(ItemHandle handle) const;
    bool GetItemLock(ItemHandle handle) const;
    bool SetItemLock(ItemHandle handle, bool value);
    void ClearItemCurse(ItemHandle handle);
    void SetItemDlcCurse(ItemHandle handle, bool value);
    void SetItemDlcFlag(ItemHandle handle, uint8_t value);
    void UnlockItemSkill(ItemHandle handle);
    void EnhanceItem(ItemHandle handle, uint32_t qualityIndex);
    void SetItemPower(ItemHandle handle, uint32_t value);
    void AddItemPower(ItemHandle handle, float amount, float factor);
    void ChargeItemPower(ItemHandle handle, float units);
    void DrainItemPower(ItemHandle handle, float units);
    void SetItemPowerRatio(ItemHandle handle, float ratio);
    bool IsItemPowerFull(ItemHandle handle) const;
    bool IsItemPowerBelow100(ItemHandle handle) const;
    float GetItemPowerPercent(ItemHandle handle) const;
    float GetItemDamagePower(ItemHandle handle) const;

    // ---- Battle items ---------------------------------------------------------------------------
    // The item's entry, made on first ask for a consumable of sub-kind 1-3 (null when the list is
    // full, missing, or the item is no such consumable).
    VS_INVINFO_BATTLE* GetBattleEntry(uint32_t itemId);
    void OnBattleItemGained(uint32_t itemId);
    void ClearBattleItems();
    uint32_t GetBattleItemLimit(uint32_t itemId);
    uint32_t GetBattleItemRemaining(uint32_t itemId);
    bool CanUseBattleItem(uint32_t itemId);
    bool UseBattleItem(uint32_t itemId);
    InventoryBattleList& GetBattleList() { return m_battleList; }

    CGDDInventoryCollectionBase<CGDDInventoryEquipment, kEquipCapacity> m_equipCollection;
    CGDDInventoryCollectionBase<CGDDInventoryConsume, kConsumeCapacity> m_consumeCollection;
    CGDDInventoryCollection* m_collections[2] = {};
    VS_INVINFO_CONSUME_P invCosume[kConsumeCapacity];
    VS_INVINFO_EQUIPMENT_P invEquip[kEquipCapacity];
    InventoryBattleList m_battleList;

private:
    // The carry limit of an entry for the current difficulty, at most its `held`.
    uint32_t GetBattleCarryLimit(const VS_INVINFO_BATTLE& entry) const;
};

template <class T, uint32_t N>
ItemHandle CGDDInventoryCollectionBase<T, N>::AddEntry(uint32_t itemId, uint32_t count) {
    const ItemHandle first = FindFirst(itemId);
    if (first) {
        T& entry = m_entries[first.Index()];
        if (entry.IsValid() && entry.GetHandle() == first) {
            if (VS_INVINFO_CONSUME_P* consume = entry.GetConsumeRecord()) {
                consume->is_new = true;
                bool found = false;
                const uint32_t stackMax = GetInventoryStackMax(itemId, found);
                if (found) {
                    const uint64_t sum = uint64_t{consume->stock_num} + count;
                    consume->stock_num = static_cast<uint16_t>(sum < stackMax ? sum : stackMax);
                }
                return first;
            }
        }
    }
    for (uint32_t i = 0; i < N; ++i) {
        T& entry = m_entries[i];
        if (entry.IsValid()) continue;
        entry.Clear();
        const ItemHandle handle = ItemHandle::Make(i, static_cast<uint32_t>(m_kind));
        entry.GetRecordPtr()->handle = handle;
        entry.GetRecordPtr()->item_id_crc = itemId;
        ++m_count;
        entry.GetRecordPtr()->is_new = true;
        // A new stack takes the count as given (no stack maximum), but never more than its field holds.
        if (VS_INVINFO_CONSUME_P* consume = entry.GetConsumeRecord()) {
            consume->stock_num = static_cast<uint16_t>(count < 0xFFFFu ? count : 0xFFFFu);
        }
        return handle;
    }
    return ItemHandle{};
}

}  // namespace vesk
