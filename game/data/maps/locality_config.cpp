// The locality file's readers and its in-place loader.
#include "game/data/maps/locality_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/talk_quest_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Fills a locality table directly, with no staging copy: the context carries the table and a
// running index, the list-begin reader opens m_infos, and every entry reader then takes the next
// record at that index. The list-begin entry therefore has to come before the records it
// announces. No list-end reader exists here, so nothing in this code reorders the records.
struct LocalityContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "LocalityConfigContext"_h;
};

bool LoadLocalityCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadLocalityConfig(static_cast<GDSLocalityConfig*>(table), areaId, data, size);
}

}  // namespace

// The count keeps its low 16 bits; a count that gets no block (0 included) is refused and the
// list stays as it was.
int32_t ReadLocalityConfig_LOCALITY_CONFIG_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    LocalityContext* context = ImageOf<LocalityContext>(cursor);
    if (context == nullptr) return 0;
    return OpenList(*context, cursor, static_cast<GDSLocalityConfig*>(context->table)->m_infos,
                    kOpen16BitCount | kOpenRefusingRequest);
}
int32_t ReadLocalityConfig_LOCALITY_CONFIG_INFO(varo::CParamCursor& cursor) {
    LocalityContext* context = ImageOf<LocalityContext>(cursor);
    if (context == nullptr) return 0;
    LocalityConfigInfo* record =
        NextRecord(context->current, static_cast<GDSLocalityConfig*>(context->table)->m_infos);
    if (record == nullptr) return 0;
    *record = {};
    // The reads follow the entry's column order: three hashes, three vector components, two
    // floats. Swapping two reads would put values in the wrong fields without any error.
    for (uint32_t& hash : record->hashes) hash = cursor.GetHash();
    // The bound is 3 although the array holds four, because the entry carries three components; a
    // fourth read would take value1's column.
    for (int i = 0; i < 3; ++i) record->vector[i] = cursor.GetFloat();
    record->value1 = cursor.GetFloat();
    record->value2 = cursor.GetFloat();
    return 1;
}

bool LoadLocalityConfig(GDSLocalityConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<LocalityContext>(table, areaId, data, size, GetLocalityConfigTagTable(),
                                             {false, false});
}

varo::ResDataLoadFn GDSLocalityConfig::GetLoadCallback() {
    return &LoadLocalityCallback;
}

}  // namespace vesk
