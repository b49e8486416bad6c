// GDSKingdomMapConfig (root slot "KingdomMapConfig"): which building each collision object of the
// kingdom map belongs to, and the drawer data runs that draw each building, loaded in place. Both
// id lists are looked up through index blocks that only the file's "__SORT_INDEX" entries fill;
// a list without one finds nothing.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "KINGDOM_BDG_COL_CFG".
struct KingdomBdgColRecord {
    uint32_t id;  // the collision object's name hash
    uint32_t buildingId;
    static uint64_t GetKey(const KingdomBdgColRecord& r) { return r.id; }
};
// "KINGDOM_BDG_DRAWER_CFG": a run of drawer data.
struct KingdomBdgDrawerCfg {
    uint32_t id;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const KingdomBdgDrawerCfg& r) { return r.id; }
};
// "KINGDOM_BDG_DRAWER_DATA": a pair of names.
struct KingdomBdgDrawerData {
    uint32_t hash1;
    uint32_t hash2;
};

class GDSKingdomMapConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSKingdomMapConfig";
    ~GDSKingdomMapConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_collisions.Clear();
        m_drawers.Clear();
        m_drawerData.Clear();
    }
    // Indexed lookups, null for id 0 or a table not loaded.
    const KingdomBdgColRecord* FindCollision(uint32_t id) const { return Loaded(m_collisions, id); }
    const KingdomBdgDrawerCfg* FindDrawer(uint32_t id) const { return Loaded(m_drawers, id); }
    // The drawer data item at a position of a drawer's run, or null outside the run or the list.
    const KingdomBdgDrawerData* GetDrawerData(const KingdomBdgDrawerCfg* drawer, uint32_t position) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<KingdomBdgColRecord> m_collisions;
    TRecordList<KingdomBdgDrawerCfg> m_drawers;
    TRecordList<KingdomBdgDrawerData> m_drawerData;

private:
    template <class T>
    T* Loaded(const TRecordList<T>& list, uint32_t id) const {
        return IsLoaded() && id != 0 ? varo::FindRecordByIndex(list, id) : nullptr;
    }
};

// In-place load from a binary or text image (the records keep no strings).
bool LoadKingdomMapConfig(GDSKingdomMapConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadKingdomMapConfig_KINGDOM_BDG_DRAWER_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadKingdomMapConfig_KINGDOM_BDG_DRAWER_DATA(varo::CParamCursor& cursor);
int32_t ReadKingdomMapConfig_KINGDOM_BDG_DRAWER_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadKingdomMapConfig_KINGDOM_BDG_DRAWER_CFG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadKingdomMapConfig_KINGDOM_BDG_DRAWER_CFG(varo::CParamCursor& cursor);
int32_t ReadKingdomMapConfig_KINGDOM_BDG_DRAWER_CFG_REF_DATA(varo::CParamCursor& cursor);
int32_t ReadKingdomMapConfig_KINGDOM_BDG_DRAWER_CFG_LIST_END(varo::CParamCursor& cursor);
int32_t ReadKingdomMapConfig_KINGDOM_BDG_COL_CFG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadKingdomMapConfig_KINGDOM_BDG_COL_CFG(varo::CParamCursor& cursor);
int32_t ReadKingdomMapConfig_KINGDOM_BDG_COL_CFG_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
