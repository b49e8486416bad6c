// GDSColMeshFlagConfig: a map's collision-mesh flag table, loaded by the map code from the map's
// own file. Base records carry three name hashes (the third is the key) and a condition, each with
// a run of layout name hashes; the base list is sorted by key at its closing entry, the layout list
// keeps file order. Staged: the lists and the string-table copy move into the table only when the
// whole file was read.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "COL_MESH_FLAG_BASE".
struct ColMeshFlagBase {
    uint32_t names[3];
    uint16_t firstLayout;
    uint16_t layoutCount;
    const ConditionBuffer* condition;  // null: holds
    static uint64_t GetKey(const ColMeshFlagBase& r) { return r.names[2]; }
};

// "COL_MESH_FLAG_LAYOUT".
struct ColMeshFlagLayout {
    uint32_t name;
};

class GDSColMeshFlagConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSColMeshFlagConfig";

    ~GDSColMeshFlagConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        ForEachList([](auto& list) { list.Clear(); });
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_bases);
        f(m_layouts);
    }
    // By the third name hash, 0 a key like any other; null while not loaded.
    const ColMeshFlagBase* FindColMeshFlag(uint32_t key) const {
        return IsLoaded() ? FindRecordById(m_bases, key) : nullptr;
    }
    // The layout at `index` of the base's run; null outside the run or the layout list.
    const ColMeshFlagLayout* GetLayout(const ColMeshFlagBase* base, uint32_t index) const {
        if (!IsLoaded() || base == nullptr || index >= base->layoutCount) return nullptr;
        return m_layouts.At(static_cast<int32_t>(base->firstLayout + index));
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<ColMeshFlagBase> m_bases;
    TRecordList<ColMeshFlagLayout> m_layouts;
    const char* m_pStringTable = nullptr;
};

bool LoadColMeshFlagConfig(GDSColMeshFlagConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadColMeshFlagConfig_COL_MESH_FLAG_BASE_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadColMeshFlagConfig_COL_MESH_FLAG_BASE_REF_LAYOUT(varo::CParamCursor& cursor);
int32_t ReadColMeshFlagConfig_COL_MESH_FLAG_BASE(varo::CParamCursor& cursor);
int32_t ReadColMeshFlagConfig_COL_MESH_FLAG_BASE_LIST_END(varo::CParamCursor& cursor);
int32_t ReadColMeshFlagConfig_COL_MESH_FLAG_LAYOUT_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadColMeshFlagConfig_COL_MESH_FLAG_LAYOUT(varo::CParamCursor& cursor);

}  // namespace vesk
