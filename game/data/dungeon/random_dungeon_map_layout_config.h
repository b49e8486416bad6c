// GDSRDMapLayoutConfig (root slot "RandomDungeonMapLayoutConfig"): per layout id a list of layout
// pieces, in a normal and a special list (file order, never sorted). Staged load with the string
// table copied (piece names point into the copy). Each layout owns its piece block; the count of
// pieces filled never passes the block's piece count.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "RD_MAP_LAYOUT_INFO_LAYOUT" and "RD_MAP_LAYOUT_SP_INFO_LAYOUT".
struct RDMapLayoutPiece {
    const char* name;
    int32_t values[5];
};
// "RD_MAP_LAYOUT_INFO" and "RD_MAP_LAYOUT_SP_INFO".
struct RDMapLayoutRecord {
    int32_t id;
    uint32_t filled;  // pieces written so far
    RDMapLayoutPiece* pieces;
    int32_t pieceCount;
    static uint64_t GetKey(const RDMapLayoutRecord& r) { return static_cast<uint32_t>(r.id); }
};

class GDSRDMapLayoutConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSRDMapLayoutConfig";

    ~GDSRDMapLayoutConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_layouts.Clear();
        m_specialLayouts.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_layouts);
        f(m_specialLayouts);
    }
    // Each record's piece block goes back before the record blocks.
    void FreeNestedBlocks(uint8_t areaId);
    const RDMapLayoutRecord* FindMapLayout(uint32_t key) const {
        return IsLoaded() ? FindRecordById(m_layouts, key) : nullptr;
    }
    const RDMapLayoutRecord* FindSpecialMapLayout(uint32_t key) const {
        return IsLoaded() ? FindRecordById(m_specialLayouts, key) : nullptr;
    }
    // The pieces of a record that can be read: the filled ones of its block.
    static uint32_t GetLayoutCount(const RDMapLayoutRecord* record);
    // The record's first piece whose first value is the key; null when none.
    const RDMapLayoutPiece* FindMapLayoutEntry(const uint32_t& id, const uint32_t& key) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<RDMapLayoutRecord> m_layouts;
    TRecordList<RDMapLayoutRecord> m_specialLayouts;
    const char* m_pStringTable = nullptr;
};

bool LoadRDMapLayoutConfig(GDSRDMapLayoutConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadRDMapLayoutConfig_RD_MAP_LAYOUT_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadRDMapLayoutConfig_RD_MAP_LAYOUT_INFO(varo::CParamCursor& cursor);
int32_t ReadRDMapLayoutConfig_RD_MAP_LAYOUT_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadRDMapLayoutConfig_RD_MAP_LAYOUT_INFO_LAYOUT_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadRDMapLayoutConfig_RD_MAP_LAYOUT_INFO_LAYOUT(varo::CParamCursor& cursor);
int32_t ReadRDMapLayoutConfig_RD_MAP_LAYOUT_INFO_LAYOUT_LIST_END(varo::CParamCursor& cursor);
int32_t ReadRDMapLayoutConfig_RD_MAP_LAYOUT_SP_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadRDMapLayoutConfig_RD_MAP_LAYOUT_SP_INFO(varo::CParamCursor& cursor);
int32_t ReadRDMapLayoutConfig_RD_MAP_LAYOUT_SP_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadRDMapLayoutConfig_RD_MAP_LAYOUT_SP_INFO_LAYOUT_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadRDMapLayoutConfig_RD_MAP_LAYOUT_SP_INFO_LAYOUT(varo::CParamCursor& cursor);
int32_t ReadRDMapLayoutConfig_RD_MAP_LAYOUT_SP_INFO_LAYOUT_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
