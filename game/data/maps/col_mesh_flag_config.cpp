// The collision-mesh flag file's readers and its staged loader. Both lists share the running
// index; each layout run entry extends the base record read last.
#include "game/data/maps/col_mesh_flag_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/field_common_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// The readers fill these lists instead of the table's own, and MoveInto is the one step that hands
// them over. A new list has to be added to both ForEachList and MoveInto, or it is read and then
// never reaches the table.
struct ColMeshFlagImage : TableImage {
    static constexpr uint32_t kImageKind = "ColMeshFlagConfigImage"_h;
    TRecordList<ColMeshFlagBase> bases;
    TRecordList<ColMeshFlagLayout> layouts;
    template <class F>
    void ForEachList(F f) {
        f(bases);
        f(layouts);
    }
    void MoveInto(GDSColMeshFlagConfig& table) {
        MoveRecordList(table.m_bases, bases);
        MoveRecordList(table.m_layouts, layouts);
        table.m_pStringTable = strings;
    }
};

// Adapts the typed loader to the general callback signature. The cast is unchecked, so this
// callback may only be paired with a GDSColMeshFlagConfig.
bool LoadColMeshFlagCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadColMeshFlagConfig(static_cast<GDSColMeshFlagConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadColMeshFlagConfig_COL_MESH_FLAG_BASE_LIST_BEG(varo::CParamCursor& cursor) {
    ColMeshFlagImage* image = ImageOf<ColMeshFlagImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->bases) : 0;
}

int32_t ReadColMeshFlagConfig_COL_MESH_FLAG_BASE_REF_LAYOUT(varo::CParamCursor& cursor) {
    ColMeshFlagImage* image = ImageOf<ColMeshFlagImage>(cursor);
    // The last record is found through the shared running index, so a run entry has to follow its
    // base record before the layout list opens and the index starts to count layouts.
    ColMeshFlagBase* record = image != nullptr ? LastRecord(image->current, image->bases) : nullptr;
    if (record == nullptr) return 0;
    // Both numbers keep their low 16 bits, so 65537 becomes 1. A first position of 4 with a count
    // of 3 names layouts 4, 5 and 6; the range is checked in GetLayout, not here.
    record->firstLayout = static_cast<uint16_t>(cursor.GetInt());
    record->layoutCount = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}

int32_t ReadColMeshFlagConfig_COL_MESH_FLAG_BASE(varo::CParamCursor& cursor) {
    ColMeshFlagImage* image = ImageOf<ColMeshFlagImage>(cursor);
    ColMeshFlagBase* record = image != nullptr ? NextRecord(image->current, image->bases) : nullptr;
    if (record == nullptr) return 0;
    // The order of these reads is the order of the fields in the file: three hashes, then the
    // condition.
    for (uint32_t& name : record->names) name = cursor.GetHash();
    record->condition = ReadCondition(*image, cursor);
    return 1;
}

int32_t ReadColMeshFlagConfig_COL_MESH_FLAG_BASE_LIST_END(varo::CParamCursor& cursor) {
    ColMeshFlagImage* image = ImageOf<ColMeshFlagImage>(cursor);
    // Sorting moves base records to new places, so the record at the running index need no longer
    // be the one read last. Run entries must be done by then.
    return image != nullptr ? CloseGuarded(image->current, image->bases) : 0;
}

int32_t ReadColMeshFlagConfig_COL_MESH_FLAG_LAYOUT_LIST_BEG(varo::CParamCursor& cursor) {
    ColMeshFlagImage* image = ImageOf<ColMeshFlagImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->layouts) : 0;
}

int32_t ReadColMeshFlagConfig_COL_MESH_FLAG_LAYOUT(varo::CParamCursor& cursor) {
    ColMeshFlagImage* image = ImageOf<ColMeshFlagImage>(cursor);
    ColMeshFlagLayout* record = image != nullptr ? NextRecord(image->current, image->layouts) : nullptr;
    if (record == nullptr) return 0;
    // Layouts are never sorted, because the base records name them by position in file order;
    // sorting this list would make every run point at the wrong names.
    record->name = cursor.GetHash();
    return 1;
}

bool LoadColMeshFlagConfig(GDSColMeshFlagConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<ColMeshFlagImage>(table, areaId, data, size, GetColMeshFlagConfigTagTable(), true,
                                             &ReleaseStagedTable<GDSColMeshFlagConfig>);
}

varo::ResDataLoadFn GDSColMeshFlagConfig::GetLoadCallback() {
    return &LoadColMeshFlagCallback;
}

}  // namespace vesk
