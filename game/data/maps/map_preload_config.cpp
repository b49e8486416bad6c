// The map pre-load file's readers and in-place loader. The path array of an info keeps its count
// in the info, and paths past it are refused, so no file can write past an array.
#include "game/data/maps/map_tables.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/field_map_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

struct MapPreLoadContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "MapPreLoadConfigContext"_h;
    MapPreLoadRecord* last = nullptr;  // the info read last
    uint32_t pathIndex = 0;  // the next path of its array
};

GDSMapPreLoadConfig* TableOf(MapPreLoadContext& context) {
    return static_cast<GDSMapPreLoadConfig*>(context.table);
}

bool LoadMapPreLoadCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMapPreLoadConfig(static_cast<GDSMapPreLoadConfig*>(table), areaId, data, size);
}

}  // namespace

// A count whose low 16 bits are 0, or that gets no block, is refused.
int32_t ReadMapPreLoadConfig_MAP_PRE_LOAD_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    MapPreLoadContext* context = ImageOf<MapPreLoadContext>(cursor);
    if (context == nullptr) return 0;
    context->last = nullptr;
    return OpenList(*context, cursor, TableOf(*context)->m_preloads, kOpen16BitCount | kOpenRefusingRequest);
}
int32_t ReadMapPreLoadConfig_MAP_PRE_LOAD_INFO(varo::CParamCursor& cursor) {
    MapPreLoadContext* context = ImageOf<MapPreLoadContext>(cursor);
    if (context == nullptr) return 0;
    MapPreLoadRecord* record = NextRecord(context->current, TableOf(*context)->m_preloads);
    context->last = record;
    if (record == nullptr) return 0;
    *record = {};
    record->id = cursor.GetHash();
    return 1;
}
int32_t ReadMapPreLoadConfig_MAP_PRE_LOAD_INFO_LIST_END(varo::CParamCursor& cursor) {
    MapPreLoadContext* context = ImageOf<MapPreLoadContext>(cursor);
    if (context == nullptr) return 0;
    // The sort moves the infos (their arrays with them): the remembered one would name another.
    context->last = nullptr;
    return CloseUnguarded(TableOf(*context)->m_preloads);
}
int32_t ReadMapPreLoadConfig_MAP_PRE_LOAD_INFO_PATH_LIST_BEG(varo::CParamCursor& cursor) {
    MapPreLoadContext* context = ImageOf<MapPreLoadContext>(cursor);
    if (context == nullptr || context->last == nullptr) return 0;
    context->pathIndex = 0;
    const auto count = static_cast<uint16_t>(cursor.GetInt());
    if (count == 0) return 0;
    auto* paths = static_cast<const char**>(TakeTableBlock(*context, uint64_t{count} * sizeof(const char*)));
    if (paths == nullptr) return 0;
    context->last->paths = paths;
    context->last->pathCount = count;
    return 1;
}
int32_t ReadMapPreLoadConfig_MAP_PRE_LOAD_INFO_PATH(varo::CParamCursor& cursor) {
    MapPreLoadContext* context = ImageOf<MapPreLoadContext>(cursor);
    if (context == nullptr || context->last == nullptr || context->last->paths == nullptr) return 0;
    MapPreLoadRecord& info = *context->last;
    if (context->pathIndex >= static_cast<uint32_t>(info.pathCount)) {
        varo::ReportBadEntry(cursor, "%s: path past the %d of its info", context->name, info.pathCount);
        return 0;
    }
    info.paths[context->pathIndex++] = ReadCopiedString(*context, cursor);
    return 1;
}

bool LoadMapPreLoadConfig(GDSMapPreLoadConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<MapPreLoadContext>(
        table, areaId, data, size, GetMapPreLoadConfigTagTable(), {true, false},
        [](MapPreLoadContext& context, bool) { TableOf(context)->m_pStringTable = context.strings; });
}

varo::ResDataLoadFn GDSMapPreLoadConfig::GetLoadCallback() {
    return &LoadMapPreLoadCallback;
}

}  // namespace vesk
