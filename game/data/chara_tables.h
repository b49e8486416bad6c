// The character parameter and character base tables (root slots "CharaParam" and "CharaBase"),
// as far as the play data reads them: list 0 of each holds the character records; the other
// lists' readers are still to come.
#pragma once

#include <cstdint>

#include "engine/file/res_data.h"
#include "game/data/config_table.h"

namespace vesk {

// "CHARA_PARAM_INFO": a character's parameters; the play data reads its id and the id of its
// CharaBase record (its second id).
struct CHARA_PARAM_INFO {
    uint32_t paramId;
    uint32_t charaBaseId;
    static uint64_t GetKey(const CHARA_PARAM_INFO& r) { return r.paramId; }
};

// A CharaBase record: only its existence is tested here.
struct CHARA_BASE_INFO {
    uint32_t charaId;
    static uint64_t GetKey(const CHARA_BASE_INFO& r) { return r.charaId; }
};

template <class Record, uint32_t ListCount>
class TCharaTable : public varo::CResData {
public:
    static constexpr uint32_t kListCount = ListCount;

    ~TCharaTable() override {
        this->Release();
        ClearLists();
    }
    void ClearLists() override {
        m_records.Clear();
        for (TRecordList<PendingRecord>& list : m_lists) list.Clear();
        m_pStringTable = nullptr;
    }
    // The record of the id; null while the table is not loaded, for id 0 and when absent.
    const Record* FindById(uint32_t id) const { return FindTableRecord(*this, m_records, id); }

    TRecordList<Record> m_records;
    TRecordList<PendingRecord> m_lists[ListCount - 1];
    const char* m_pStringTable = nullptr;
};

class GDSCharaParam final : public TCharaTable<CHARA_PARAM_INFO, 12> {
public:
    static constexpr const char* kClassName = "vesk::GDSCharaParam";
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSCharaParam>; }
};

class GDSCharaBase final : public TCharaTable<CHARA_BASE_INFO, 5> {
public:
    static constexpr const char* kClassName = "vesk::GDSCharaBase";
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSCharaBase>; }
};

}  // namespace vesk
