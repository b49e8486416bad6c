// The precede load file's readers and in-place loader: one sorted list of entries, each with a
// nested block of path ids. The block keeps its count in the entry, and ids past that count are
// refused, so no file can write past a block.
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/game_data_tables.h"
#include "game/data/table_loader.h"
#include "game/data/tags/field_map_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

struct PrecedeLoadContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "PrecedeLoadConfigContext"_h;
    PrecedeLoadRecord* entry = nullptr;  // the entry read last
    uint32_t pathIndex = 0;  // the next path id of its block
};

GDSPrecedeLoadConfig* TableOf(PrecedeLoadContext& context) {
    return static_cast<GDSPrecedeLoadConfig*>(context.table);
}

bool LoadPrecedeLoadCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadPrecedeLoadConfig(static_cast<GDSPrecedeLoadConfig*>(table), areaId, data, size);
}

}  // namespace

// The count keeps its low 16 bits; a count that gets no block (0 included) is refused and the
// list keeps what it had.
int32_t ReadPrecedeLoadConfig_PRE_LOAD_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    PrecedeLoadContext* context = ImageOf<PrecedeLoadContext>(cursor);
    if (context == nullptr) return 0;
    return OpenList(*context, cursor, TableOf(*context)->m_records, kOpen16BitCount | kOpenRefusingRequest);
}
int32_t ReadPrecedeLoadConfig_PRE_LOAD_INFO(varo::CParamCursor& cursor) {
    PrecedeLoadContext* context = ImageOf<PrecedeLoadContext>(cursor);
    if (context == nullptr) return 0;
    PrecedeLoadRecord* record = NextRecord(context->current, TableOf(*context)->m_records);
    context->entry = record;
    if (record == nullptr) return 0;
    const char* name = cursor.GetString();
    record->nameHash = name != nullptr ? varo::CalcNameHash(name) : 0;
    record->groupHash = cursor.GetHash();
    return 1;
}
int32_t ReadPrecedeLoadConfig_PRE_LOAD_INFO_PATH_ID_LIST_BEG(varo::CParamCursor& cursor) {
    PrecedeLoadContext* context = ImageOf<PrecedeLoadContext>(cursor);
    if (context == nullptr) return 0;
    context->pathIndex = 0;
    const auto count = static_cast<uint16_t>(cursor.GetInt());
    auto* ids = static_cast<uint32_t*>(TakeTableBlock(*context, uint64_t{count} * sizeof(uint32_t)));
    if (ids == nullptr || context->entry == nullptr) return 0;
    context->entry->pathIds = ids;
    context->entry->pathIdCount = count;
    return 1;
}
int32_t ReadPrecedeLoadConfig_PRE_LOAD_INFO_PATH_ID(varo::CParamCursor& cursor) {
    PrecedeLoadContext* context = ImageOf<PrecedeLoadContext>(cursor);
    if (context == nullptr || context->entry == nullptr || context->entry->pathIds == nullptr) return 0;
    PrecedeLoadRecord& entry = *context->entry;
    if (context->pathIndex >= entry.pathIdCount) {
        varo::ReportBadEntry(cursor, "%s: path id past the %u of its entry", context->name, entry.pathIdCount);
        return 0;
    }
    entry.pathIds[context->pathIndex++] = cursor.GetHash();
    return 1;
}
int32_t ReadPrecedeLoadConfig_PRE_LOAD_INFO_LIST_END(varo::CParamCursor& cursor) {
    PrecedeLoadContext* context = ImageOf<PrecedeLoadContext>(cursor);
    if (context == nullptr) return 0;
    // The sort moves the entries: the remembered one would now name another.
    context->entry = nullptr;
    return CloseUnguarded(TableOf(*context)->m_records);
}

bool LoadPrecedeLoadConfig(GDSPrecedeLoadConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<PrecedeLoadContext>(
        table, areaId, data, size, GetPrecedeLoadConfigTagTable(), {true, false},
        [](PrecedeLoadContext& context, bool) { TableOf(context)->m_pStringTable = context.strings; });
}

varo::ResDataLoadFn GDSPrecedeLoadConfig::GetLoadCallback() {
    return &LoadPrecedeLoadCallback;
}

}  // namespace vesk
