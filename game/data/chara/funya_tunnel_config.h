// GDSFunyaTunnelConfig (root slot "FunyaTunnelConfig"): the creatures' tunnels, each naming a run
// of the tunnel item list. Staged load; the tunnel list is sorted by name hash at its
// "_LIST_END" once a tunnel was read, the item list keeps file order. A tunnel's run is kept as
// read and walked with a bound test per position.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "FUNYA_TUNNEL_ITEMS".
struct FunyaTunnelItem {
    int32_t itemId;
    uint8_t value2;
    static uint64_t GetKey(const FunyaTunnelItem& r) { return static_cast<uint32_t>(r.itemId); }
};

// "FUNYA_TUNNEL_BASE" completed by its "FUNYA_TUNNEL_BASE_REF_ITEMS" entry.
struct FunyaTunnelBase {
    uint32_t id;  // name hash, the key
    uint32_t hash2;
    uint16_t firstItem;
    uint8_t itemCount;
    static uint64_t GetKey(const FunyaTunnelBase& r) { return r.id; }
};
static_assert(sizeof(FunyaTunnelBase) == 12);

class GDSFunyaTunnelConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSFunyaTunnelConfig";

    ~GDSFunyaTunnelConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_tunnels.Clear();
        m_items.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_tunnels);
        f(m_items);
    }
    const FunyaTunnelBase* FindTunnel(uint32_t id) const { return FindTableRecord(*this, m_tunnels, id); }
    // Item `i` of the tunnel's run; null past the run or outside the item list.
    const FunyaTunnelItem* GetTunnelItem(const FunyaTunnelBase* tunnel, uint32_t i) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<FunyaTunnelBase> m_tunnels;
    TRecordList<FunyaTunnelItem> m_items;
    const char* m_pStringTable = nullptr;  // none: the file's strings are only hashed
};

bool LoadFunyaTunnelConfig(GDSFunyaTunnelConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadFunyaTunnelConfig_FUNYA_TUNNEL_ITEMS_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFunyaTunnelConfig_FUNYA_TUNNEL_ITEMS(varo::CParamCursor& cursor);
int32_t ReadFunyaTunnelConfig_FUNYA_TUNNEL_ITEMS_LIST_END(varo::CParamCursor& cursor);
int32_t ReadFunyaTunnelConfig_FUNYA_TUNNEL_BASE_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFunyaTunnelConfig_FUNYA_TUNNEL_BASE(varo::CParamCursor& cursor);
int32_t ReadFunyaTunnelConfig_FUNYA_TUNNEL_BASE_LIST_END(varo::CParamCursor& cursor);
int32_t ReadFunyaTunnelConfig_FUNYA_TUNNEL_BASE_REF_ITEMS(varo::CParamCursor& cursor);

}  // namespace vesk
