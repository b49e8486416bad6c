// The route and interest point files' readers and staged loaders, and the route run queries.
#include "game/data/maps/map_route_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/table_query.h"
#include "game/data/tags/field_map_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Staging area of one route load. The MAP_ROUTE readers reach it through ImageOf and append to its
// lists, and MoveInto then hands the lists over to the table. Configurations name infos, and infos
// name blocks, by first position and count. These runs are stored as read and are held against the
// lists only by the queries at the end of the route section.
struct RouteImage : TableImage {
    static constexpr uint32_t kImageKind = "MapRouteConfigImage"_h;
    TRecordList<MapRouteConfigRecord> configs;
    TRecordList<MapRouteInfo> infos;
    TRecordList<MapRouteBlock> blocks;
    template <class F>
    void ForEachList(F f) {
        f(configs);
        f(infos);
        f(blocks);
    }
    // The string pointer goes over together with the lists, so the table holds both the records
    // and the text copied for them.
    void MoveInto(GDSMapRouteConfig& table) {
        MoveRecordList(table.m_configs, configs);
        MoveRecordList(table.m_infos, infos);
        MoveRecordList(table.m_blocks, blocks);
        table.m_pStringTable = strings;
    }
};

struct InterestPointImage : TableImage {
    static constexpr uint32_t kImageKind = "MapInterestPointConfigImage"_h;
    TRecordList<MapInterestPointRecord> points;
    template <class F>
    void ForEachList(F f) {
        f(points);
    }
    void MoveInto(GDSMapInterestPointConfig& table) {
        MoveRecordList(table.m_points, points);
        table.m_pStringTable = strings;
    }
};

// The downcast is unchecked: this callback may only be paired with a GDSMapRouteConfig, which is
// why the class hands it out itself through GetLoadCallback.
bool LoadRouteCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMapRouteConfig(static_cast<GDSMapRouteConfig*>(table), areaId, data, size);
}
bool LoadInterestPointCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMapInterestPointConfig(static_cast<GDSMapInterestPointConfig*>(table), areaId, data, size);
}

}  // namespace

// ---- Routes -------------------------------------------------------------------------------------

int32_t ReadMapRouteConfig_MAP_ROUTE_BLOCK_LIST_BEG(varo::CParamCursor& cursor) {
    RouteImage* image = ImageOf<RouteImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->blocks) : 0;
}
int32_t ReadMapRouteConfig_MAP_ROUTE_BLOCK(varo::CParamCursor& cursor) {
    RouteImage* image = ImageOf<RouteImage>(cursor);
    MapRouteBlock* record = image != nullptr ? NextRecord(image->current, image->blocks) : nullptr;
    if (record == nullptr) return 0;
    // Each read takes the next value of the entry, so these statements must stay in the file's
    // order. The cast keeps the low 8 bits: 300 would be stored as 44.
    record->value1 = static_cast<uint8_t>(cursor.GetInt());
    record->value2 = static_cast<uint8_t>(cursor.GetInt());
    record->condition = ReadCondition(*image, cursor);
    return 1;
}
// The infos address the blocks by position: the list keeps file order.
int32_t ReadMapRouteConfig_MAP_ROUTE_BLOCK_LIST_END(varo::CParamCursor&) {
    return 1;
}
int32_t ReadMapRouteConfig_MAP_ROUTE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    RouteImage* image = ImageOf<RouteImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->infos) : 0;
}
int32_t ReadMapRouteConfig_MAP_ROUTE_INFO(varo::CParamCursor& cursor) {
    RouteImage* image = ImageOf<RouteImage>(cursor);
    MapRouteInfo* record = image != nullptr ? NextRecord(image->current, image->infos) : nullptr;
    if (record == nullptr) return 0;
    // The reads follow the value numbers, not the field order of the struct, where value3 comes
    // first. Sorting them to match the struct would shift values into the wrong fields.
    record->value1 = cursor.GetInt();
    record->value2 = static_cast<uint8_t>(cursor.GetInt());
    record->value3 = cursor.GetInt();
    record->value4 = cursor.GetInt();
    record->value5 = static_cast<uint8_t>(cursor.GetInt());
    record->value6 = cursor.GetFloat();
    record->value7 = cursor.GetFloat();
    // The kind and the ninth value come together (a missing ninth reads as 0).
    if (cursor.HasValue()) {
        record->kind = static_cast<uint8_t>(cursor.GetInt());
        record->value9 = cursor.GetInt();
    }
    return 1;
}
// The configurations address the infos by position: the list keeps file order.
int32_t ReadMapRouteConfig_MAP_ROUTE_INFO_LIST_END(varo::CParamCursor&) {
    return 1;
}
int32_t ReadMapRouteConfig_MAP_ROUTE_INFO_REF_BLOCK(varo::CParamCursor& cursor) {
    RouteImage* image = ImageOf<RouteImage>(cursor);
    // A run entry carries no id of its own: it applies to the info read last, so it has to follow
    // that info in the file. With no such info the entry is refused.
    MapRouteInfo* record = image != nullptr ? LastRecord(image->current, image->infos) : nullptr;
    if (record == nullptr) return 0;
    // The run is not compared with the block list here. A second run entry for the same info
    // overwrites the first.
    record->firstBlock = static_cast<uint16_t>(cursor.GetInt());
    record->blockCount = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadMapRouteConfig_MAP_ROUTE_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    RouteImage* image = ImageOf<RouteImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->configs) : 0;
}
int32_t ReadMapRouteConfig_MAP_ROUTE_CFG(varo::CParamCursor& cursor) {
    RouteImage* image = ImageOf<RouteImage>(cursor);
    MapRouteConfigRecord* record = image != nullptr ? NextRecord(image->current, image->configs) : nullptr;
    if (record == nullptr) return 0;
    record->id = cursor.GetInt();
    record->time = cursor.GetFloat();
    return 1;
}
int32_t ReadMapRouteConfig_MAP_ROUTE_CFG_LIST_END(varo::CParamCursor& cursor) {
    RouteImage* image = ImageOf<RouteImage>(cursor);
    // Only the configurations are looked up by id, so only this route list is closed for lookup
    // instead of keeping file order. Each run is stored inside its record and moves with it, but
    // run entries must come before this point, since they find their configuration by reading
    // position.
    return image != nullptr ? CloseGuarded(image->current, image->configs) : 0;
}
int32_t ReadMapRouteConfig_MAP_ROUTE_CFG_REF_INFO(varo::CParamCursor& cursor) {
    RouteImage* image = ImageOf<RouteImage>(cursor);
    MapRouteConfigRecord* record = image != nullptr ? LastRecord(image->current, image->configs) : nullptr;
    if (record == nullptr) return 0;
    record->firstInfo = static_cast<uint16_t>(cursor.GetInt());
    record->infoCount = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}

bool LoadMapRouteConfig(GDSMapRouteConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<RouteImage>(table, areaId, data, size, GetMapRouteConfigTagTable(), true,
                                       &ReleaseStagedTable<GDSMapRouteConfig>);
}

varo::ResDataLoadFn GDSMapRouteConfig::GetLoadCallback() {
    return &LoadRouteCallback;
}

// A run of firstInfo 10 and infoCount 3 answers i = 0 to 2 with infos 10 to 12, and i = 3 with
// null. Null can also mean a position outside the info list, so a caller walking the run should
// count to infoCount and not stop at the first null.
const MapRouteInfo* GDSMapRouteConfig::GetRouteInfo(const MapRouteConfigRecord* config, uint32_t i) const {
    if (!IsLoaded() || config == nullptr || i >= config->infoCount) return nullptr;
    // Added in 32 bits: the largest sum, 65535 + 65534 = 131069, neither wraps back to the start
    // of the list nor turns negative in the cast.
    return m_infos.At(static_cast<int32_t>(uint32_t{config->firstInfo} + i));
}

bool GDSMapRouteConfig::RouteInfoQualifies(const MapRouteInfo* info, uint8_t kind) const {
    if (!IsLoaded() || info == nullptr) return false;
    // Zero is a wildcard only on the caller's side. Asked for kind 0, an info of kind 5 passes;
    // asked for kind 2, an info of kind 0 does not.
    if (kind != 0 && info->kind != kind) return false;
    // No run means no gate. This differs from a run that lies wholly outside the block list: that
    // one finds no block to hold and ends in false.
    if (info->blockCount == 0) return true;
    for (uint32_t i = 0; i < info->blockCount; ++i) {
        const MapRouteBlock* block = m_blocks.At(static_cast<int32_t>(uint32_t{info->firstBlock} + i));
        // The blocks are alternatives, so the first that holds settles it, and a block without a
        // condition opens the gate alone. With blocks 4 to 6 where only 5 holds, block 6 is not
        // looked at.
        if (block != nullptr && ConditionHolds(block->condition)) return true;
    }
    return false;
}

// ---- Interest points ----------------------------------------------------------------------------

// A count below 1 refuses the entry and keeps the list it had.
int32_t ReadMapInterestPointConfig_IP_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    InterestPointImage* image = ImageOf<InterestPointImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->points, kOpenRefusingCount) : 0;
}
int32_t ReadMapInterestPointConfig_IP_INFO(varo::CParamCursor& cursor) {
    InterestPointImage* image = ImageOf<InterestPointImage>(cursor);
    MapInterestPointRecord* record = image != nullptr ? NextRecord(image->current, image->points) : nullptr;
    if (record == nullptr) return 0;
    // Unlike a route's integer id, this id is read as a hash, and it is the key the list is
    // searched by.
    record->id = cursor.GetHash();
    record->secondName = cursor.GetHash();
    // Exactly 1 sets the flag; 2 or -1 leaves it at 0.
    record->flag = cursor.GetInt() == 1 ? 1 : 0;
    record->value4 = static_cast<uint8_t>(cursor.GetInt());
    record->value5 = static_cast<uint8_t>(cursor.GetInt());
    record->value6 = cursor.GetFloat();
    record->value7 = cursor.GetFloat();
    record->value8 = cursor.GetFloat();
    record->value9 = static_cast<uint8_t>(cursor.GetInt());
    // The name points into the image's string copy, which MoveInto passes to the table; it must
    // not be used after the table lets that copy go.
    record->name = ReadCopiedString(*image, cursor);
    record->condition = ReadCondition(*image, cursor);
    return 1;
}
int32_t ReadMapInterestPointConfig_IP_INFO_LIST_END(varo::CParamCursor& cursor) {
    InterestPointImage* image = ImageOf<InterestPointImage>(cursor);
    // Nothing addresses interest points by position, so this list may be reordered by id, which
    // FindMapInterestPointRecord needs.
    return image != nullptr ? CloseUnguarded(image->points) : 0;
}

bool LoadMapInterestPointConfig(GDSMapInterestPointConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<InterestPointImage>(table, areaId, data, size, GetMapInterestPointConfigTagTable(), true,
                                               &ReleaseStagedTable<GDSMapInterestPointConfig>);
}

varo::ResDataLoadFn GDSMapInterestPointConfig::GetLoadCallback() {
    return &LoadInterestPointCallback;
}

}  // namespace vesk
