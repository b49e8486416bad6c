// GDSRequestConfig (root slot "RequestConfig"): the requests, each naming a run of the request id
// list, and the selectable item tables, each naming a run of the item table id list, loaded in
// place. Requests and item tables are sorted by id at their list ends.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "REQUEST_INFO" with its "REQUEST_INFO_REF_ID_LIST" run.
struct RequestRecord {
    uint32_t id;
    int32_t value8;  // 0 when absent
    uint16_t first;  // 0 until linked
    uint16_t count;  // 0xFFFF until linked
    uint16_t value3;
    uint16_t value4;
    uint8_t value5;
    uint8_t value2;
    uint8_t flag6;  // 1 for a value above 0
    uint8_t flag7;
    static uint64_t GetKey(const RequestRecord& r) { return r.id; }
};
// "SELECT_ITEM_TABLE_INFO" with its run.
struct SelectItemTableRecord {
    uint32_t id;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const SelectItemTableRecord& r) { return r.id; }
};

class GDSRequestConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSRequestConfig";
    ~GDSRequestConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_requests.Clear();
        m_requestIds.Clear();
        m_selectItemTables.Clear();
        m_itemTableIds.Clear();
    }
    const RequestRecord* FindRequest(const uint32_t& id) const { return FindTableRecord(*this, m_requests, id); }
    const SelectItemTableRecord* FindSelectItemTable(const uint32_t& id) const {
        return FindTableRecord(*this, m_selectItemTables, id);
    }
    // The n-th request id of the request's run; false for n at or past its count or outside the
    // id list (out left 0).
    bool GetRequestId(const RequestRecord* request, uint32_t n, int32_t* out) const;
    // The item table id at a position of the item table id list; false outside it.
    bool GetItemTableId(uint32_t position, int32_t* out) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<RequestRecord> m_requests;
    TRecordList<int32_t> m_requestIds;
    TRecordList<SelectItemTableRecord> m_selectItemTables;
    TRecordList<int32_t> m_itemTableIds;
};

bool LoadRequestConfig(GDSRequestConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadRequestConfig_REQUEST_ID_LIST_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadRequestConfig_REQUEST_ID_LIST(varo::CParamCursor& cursor);
int32_t ReadRequestConfig_REQUEST_ID_LIST_LIST_END(varo::CParamCursor& cursor);
int32_t ReadRequestConfig_REQUEST_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadRequestConfig_REQUEST_INFO(varo::CParamCursor& cursor);
int32_t ReadRequestConfig_REQUEST_INFO_REF_ID_LIST(varo::CParamCursor& cursor);
int32_t ReadRequestConfig_REQUEST_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadRequestConfig_SELECT_ITEM_TABLE_ID_LIST_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadRequestConfig_SELECT_ITEM_TABLE_ID_LIST(varo::CParamCursor& cursor);
int32_t ReadRequestConfig_SELECT_ITEM_TABLE_ID_LIST_LIST_END(varo::CParamCursor& cursor);
int32_t ReadRequestConfig_SELECT_ITEM_TABLE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadRequestConfig_SELECT_ITEM_TABLE_INFO(varo::CParamCursor& cursor);
int32_t ReadRequestConfig_SELECT_ITEM_TABLE_INFO_REF_ID_LIST(varo::CParamCursor& cursor);
int32_t ReadRequestConfig_SELECT_ITEM_TABLE_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
