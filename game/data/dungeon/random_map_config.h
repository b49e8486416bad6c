// GDSRandomMapConfig (root slot "RandomMapConfig"): the random maps, each with a name and its
// parts. A part is known by the name hash of "<part>_<map>" (cut to 31 characters). The map
// records stay in file order; the first column of the list's index block orders them by map id.
// Staged load with the string table copied; each map owns its part block.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"
#include "game/data/table_query.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "RANDOM_MAP_DATA_INFO_PARTS".
struct RandomMapPart {
    static constexpr int32_t kClosedFlag = 8;  // bit 3: not counted as open
    uint32_t key;  // CRC-32 of "<part>_<map>", 0 for an empty text
    uint8_t value2;
    int32_t flags;
};
// "RANDOM_MAP_DATA_INFO".
struct RandomMapRecord {
    uint32_t id;
    const char* name;
    uint32_t filled;  // parts written so far
    RandomMapPart* parts;
    int32_t partCount;
    int32_t openPartCount;
    static uint64_t GetKey(const RandomMapRecord& r) { return r.id; }
};

class GDSRandomMapConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSRandomMapConfig";

    ~GDSRandomMapConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_maps.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_maps);
    }
    // Each map's part block goes back before the map records.
    void FreeNestedBlocks(uint8_t areaId);
    // Frees the list and forgets the string table (the table's release).
    void ReleaseLists() { Release(); }
    // The map of the id through the index block, or by a walk over the records (kept in file
    // order) when the table's area could place none; null for 0 or while not loaded.
    const RandomMapRecord* FindRandomMap(uint32_t id) const {
        return IsLoaded() && id != 0 ? FindIndexedOrListed(m_maps, id) : nullptr;
    }
    // The map's part of the key among its filled parts, or null.
    static const RandomMapPart* FindPart(const RandomMapRecord* map, uint32_t key);
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<RandomMapRecord> m_maps;
    const char* m_pStringTable = nullptr;
};

bool LoadRandomMapConfig(GDSRandomMapConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadRandomMapConfig_RANDOM_MAP_DATA_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadRandomMapConfig_RANDOM_MAP_DATA_INFO(varo::CParamCursor& cursor);
int32_t ReadRandomMapConfig_RANDOM_MAP_DATA_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadRandomMapConfig_RANDOM_MAP_DATA_INFO_PARTS_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadRandomMapConfig_RANDOM_MAP_DATA_INFO_PARTS(varo::CParamCursor& cursor);
int32_t ReadRandomMapConfig_RANDOM_MAP_DATA_INFO_PARTS_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
