// GDSResultData (root slot "StaticResultData"): the result records, each naming a run of result
// item values, both in file order. Staged load; the records keep no strings.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "RESULT_DATA" with its "RESULT_DATA_REF_ITEM" run.
struct ResultRecord {
    int32_t id;
    int32_t amount;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const ResultRecord& r) { return static_cast<uint32_t>(r.id); }
};

class GDSResultData final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSResultData";

    ~GDSResultData() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_results.Clear();
        m_items.Clear();
    }
    template <class F>
    void ForEachList(F f) {
        f(m_results);
        f(m_items);
    }
    // The first result of the id in file order; null for 0 or a table not loaded.
    const ResultRecord* FindResult(const uint32_t& id) const { return FindTableRecord(*this, m_results, id); }
    // Item value n of the result's run; false at or past its count or outside the item list.
    bool GetResultItem(const ResultRecord* result, uint32_t n, int32_t* out) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<ResultRecord> m_results;  // "RESULT_DATA"
    TRecordList<int32_t> m_items;  // "RESULT_ITEM"
    const char* m_pStringTable = nullptr;  // never set: the records keep no strings
};

bool LoadResultData(GDSResultData* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadResultData_RESULT_ITEM_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadResultData_RESULT_ITEM(varo::CParamCursor& cursor);
int32_t ReadResultData_RESULT_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadResultData_RESULT_DATA(varo::CParamCursor& cursor);
int32_t ReadResultData_RESULT_DATA_REF_ITEM(varo::CParamCursor& cursor);
int32_t ReadResultData_RESULT_DATA_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
