// GDSTeleSpot (root slot "TeleSpot"): the teleport spots, each with its name hashes, the global
// bit flag that opens it and a condition, and per map a run of a list of spot hashes. No list is
// sorted: every lookup scans in file order. A run position outside the hash list answers null.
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

// "TELE_SPOT_INFO".
struct TELE_SPOT_INFO {
    uint32_t id;  // the key the game finds a spot by
    uint32_t names[4];
    uint32_t flagNameHash;  // the spot's global bit flag
    const ConditionBuffer* condition;  // null: holds
    uint32_t seventhName;
    static uint64_t GetKey(const TELE_SPOT_INFO& r) { return r.id; }
};
static_assert(sizeof(TELE_SPOT_INFO) == 40);

// "TELE_SPOT_MAP_DATA".
struct TELE_SPOT_MAP_DATA {
    uint32_t spotHash;
    static uint64_t GetKey(const TELE_SPOT_MAP_DATA& r) { return r.spotHash; }
};

// "TELE_SPOT_MAP_INFO" with its "TELE_SPOT_MAP_INFO_REF_DATA" run of spot hashes.
struct TELE_SPOT_MAP_INFO {
    uint32_t mapId;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const TELE_SPOT_MAP_INFO& r) { return r.mapId; }
};

class GDSTeleSpot final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSTeleSpot";

    ~GDSTeleSpot() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_spots.Clear();
        m_spotHashes.Clear();
        m_maps.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_spots);
        f(m_spotHashes);
        f(m_maps);
    }
    const TELE_SPOT_INFO* FindTeleSpot(uint32_t id) const { return FindTableRecord(*this, m_spots, id); }
    const TELE_SPOT_MAP_INFO* FindTeleSpotMap(uint32_t mapId) const { return FindTableRecord(*this, m_maps, mapId); }
    // Spot hash `i` of the map's run; null past the run or outside the hash list.
    const TELE_SPOT_MAP_DATA* GetMapSpotHash(const TELE_SPOT_MAP_INFO* map, uint32_t i) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<TELE_SPOT_INFO> m_spots;
    TRecordList<TELE_SPOT_MAP_DATA> m_spotHashes;
    TRecordList<TELE_SPOT_MAP_INFO> m_maps;
    const char* m_pStringTable = nullptr;
};

bool LoadTeleSpot(GDSTeleSpot* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadTeleSpot_TELE_SPOT_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadTeleSpot_TELE_SPOT_INFO(varo::CParamCursor& cursor);
int32_t ReadTeleSpot_TELE_SPOT_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadTeleSpot_TELE_SPOT_MAP_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadTeleSpot_TELE_SPOT_MAP_DATA(varo::CParamCursor& cursor);
int32_t ReadTeleSpot_TELE_SPOT_MAP_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadTeleSpot_TELE_SPOT_MAP_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadTeleSpot_TELE_SPOT_MAP_INFO(varo::CParamCursor& cursor);
int32_t ReadTeleSpot_TELE_SPOT_MAP_INFO_REF_DATA(varo::CParamCursor& cursor);
int32_t ReadTeleSpot_TELE_SPOT_MAP_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
