// The random map file's readers and staged loader. The map list takes any count and gets an index
// block only where the area places it behind the records; its list end rebuilds column 0 in map id
// order (records stay put). Part lists belong to the last map read; a replaced part block is
// given back at once.
#include "game/data/dungeon/random_map_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "game/data/table_loader.h"
#include "game/data/tags/random_dungeon_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;
using RmTable = GDSRandomMapConfig;

struct RmRandomMapImage : TableImage {
    static constexpr uint32_t kImageKind = "RandomMapConfigImage"_h;
    RmTable staging;
    // The loader walks the lists only to give back a failed load: the part blocks go first.
    template <class F>
    void ForEachList(F f) {
        staging.FreeNestedBlocks(allocatorId);
        staging.ForEachList(f);
    }
    void MoveInto(RmTable& table) {
        MoveRecordList(table.m_maps, staging.m_maps);
        staging.m_maps.Clear();
        table.m_pStringTable = strings;
    }
};

// The part key: CRC-32 of "<part>_<map>" as a 32-byte buffer holds it; 0 for an empty text.
uint32_t RmPartKey(const char* part, const char* map) {
    char text[32];
    varo::FormatString32(text, "%s_%s", part != nullptr ? part : "", map != nullptr ? map : "");
    return text[0] != '\0' ? varo::HashName(text) : 0;
}

bool RmLoadRandomMapCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadRandomMapConfig(static_cast<RmTable*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadRandomMapConfig_RANDOM_MAP_DATA_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    RmRandomMapImage* image = ImageOf<RmRandomMapImage>(cursor);
    if (image == nullptr) return 0;
    OpenList(*image, cursor, image->staging.m_maps, kOpenUntestedCount);
    return OpenIndexBlock(*image, cursor, image->staging.m_maps);
}
int32_t ReadRandomMapConfig_RANDOM_MAP_DATA_INFO(varo::CParamCursor& cursor) {
    RmRandomMapImage* image = ImageOf<RmRandomMapImage>(cursor);
    if (image == nullptr) return 0;
    RandomMapRecord* record = NextRecord(image->current, image->staging.m_maps);
    if (record == nullptr) return 0;
    record->id = static_cast<uint32_t>(cursor.GetInt());
    record->name = ReadCopiedString(*image, cursor);
    return 1;
}
int32_t ReadRandomMapConfig_RANDOM_MAP_DATA_INFO_LIST_END(varo::CParamCursor& cursor) {
    RmRandomMapImage* image = ImageOf<RmRandomMapImage>(cursor);
    if (image == nullptr) return 0;
    image->staging.m_maps.SortIndexBlock();
    return 1;
}
int32_t ReadRandomMapConfig_RANDOM_MAP_DATA_INFO_PARTS_LIST_BEG(varo::CParamCursor& cursor) {
    RmRandomMapImage* image = ImageOf<RmRandomMapImage>(cursor);
    if (image == nullptr) return 0;
    RandomMapRecord* parent = LastRecord(image->current, image->staging.m_maps);
    if (parent == nullptr) return 0;
    const int32_t count = cursor.GetInt();
    void* block = nullptr;
    if (count > 0 && ListCountFits(count, sizeof(RandomMapPart))) {
        block = TakeTableBlock(*image, uint64_t{static_cast<uint32_t>(count)} * sizeof(RandomMapPart));
    }
    ReturnTableBlock(*image, parent->parts);
    parent->parts = static_cast<RandomMapPart*>(block);
    parent->partCount = count;
    parent->openPartCount = 0;
    return 1;
}
int32_t ReadRandomMapConfig_RANDOM_MAP_DATA_INFO_PARTS(varo::CParamCursor& cursor) {
    RmRandomMapImage* image = ImageOf<RmRandomMapImage>(cursor);
    if (image == nullptr) return 0;
    RandomMapRecord* parent = LastRecord(image->current, image->staging.m_maps);
    if (parent == nullptr || parent->parts == nullptr || parent->filled >= static_cast<uint32_t>(parent->partCount))
        return 0;
    RandomMapPart& part = parent->parts[parent->filled++];
    part = {};
    part.key = RmPartKey(cursor.GetString(), parent->name);
    part.value2 = static_cast<uint8_t>(cursor.GetInt());
    part.flags = cursor.GetInt();
    if ((part.flags & RandomMapPart::kClosedFlag) == 0) ++parent->openPartCount;
    return 1;
}
int32_t ReadRandomMapConfig_RANDOM_MAP_DATA_INFO_PARTS_LIST_END(varo::CParamCursor& cursor) {
    return ImageOf<RmRandomMapImage>(cursor) != nullptr ? 1 : 0;
}

void GDSRandomMapConfig::FreeNestedBlocks(uint8_t areaId) {
    for (uint32_t i = 0; i < m_maps.GetCount() && m_maps.Data() != nullptr; ++i) {
        RandomMapRecord& map = m_maps.Data()[i];
        FreeTableBlock(map.parts, areaId);
        map.parts = nullptr;
        map.partCount = 0;
        map.filled = 0;
    }
}

const RandomMapPart* GDSRandomMapConfig::FindPart(const RandomMapRecord* map, uint32_t key) {
    if (map == nullptr || map->parts == nullptr || map->partCount <= 0) return nullptr;
    const auto capacity = static_cast<uint32_t>(map->partCount);
    const uint32_t count = map->filled < capacity ? map->filled : capacity;
    for (uint32_t i = 0; i < count; ++i) {
        if (map->parts[i].key == key) return map->parts + i;
    }
    return nullptr;
}

bool LoadRandomMapConfig(GDSRandomMapConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<RmRandomMapImage>(table, areaId, data, size, GetRandomMapConfigTagTable(), true,
                                           &ReleaseStagedTable<RmTable>);
}

varo::ResDataLoadFn GDSRandomMapConfig::GetLoadCallback() {
    return &RmLoadRandomMapCallback;
}

}  // namespace vesk
