// The layout file's readers (image readers sharing one running index, with a second index for
// the shape list), its staged loader and the table's lookups. A placement is a point unless a
// "LAYOUT_BASE_SHAPE" entry made it a shape; the shape list is sized once from the file's entry
// count (every placement takes at least two entries).
#include "engine/config/cfg_reader.h"
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/maps/map_config.h"
#include "game/data/table_loader.h"
#include "game/data/tags/field_map_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

struct LayoutImage : TableImage {
    static constexpr uint32_t kImageKind = "LayoutConfigImage"_h;
    GDSLayoutConfig::Lists lists;
    int32_t shapeIndex = 0;  // the next record of the shape list
    uint32_t placementId = 0;  // the current placement's name hash
    uint8_t shapeMode = 0;  // 1 while the current placement is a shape
    template <class F>
    void ForEachList(F f) {
        f(lists.points);
        f(lists.shapes);
        f(lists.cones);
        f(lists.groupPoints);
        f(lists.groupInfos);
    }
    void MoveInto(GDSLayoutConfig& table) { table.AdoptLoadedLists(lists); }
};

// Fills the position and angles of a placement from a "LAYOUT_BASE_POINT" entry.
void ReadPlacement(varo::CParamCursor& cursor, uint32_t id, LayoutPoint& record) {
    record.id = id;
    record.x = cursor.GetFloat();
    record.y = cursor.GetFloat();
    record.z = cursor.GetFloat();
    record.yaw = ReadAngle(cursor);
    record.secondAngle = cursor.HasValue() ? ReadAngle(cursor) : 0.0f;
}

template <class T>
int32_t OpenLayoutList(varo::CParamCursor& cursor, TRecordList<T> GDSLayoutConfig::Lists::*list) {
    LayoutImage* image = ImageOf<LayoutImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->lists.*list, kOpenRefusingCount) : 0;
}

bool LoadLayoutCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadLayoutConfig(static_cast<GDSLayoutConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadLayoutConfig_LAYOUT_BASE_LIST_BEG(varo::CParamCursor& cursor) {
    LayoutImage* image = ImageOf<LayoutImage>(cursor);
    if (image == nullptr) return 0;
    image->shapeIndex = 0;
    const int32_t count = cursor.PeekInt();
    if (OpenList(*image, cursor, image->lists.points, kOpenRefusingCount) == 0) return 0;
    // Shape capacity: the entries that are not the opening, the closing or the two entries each
    // placement takes at least.
    const varo::CfgBinReader* reader = cursor.GetReader();
    const int64_t capacity =
        (reader != nullptr ? int64_t{reader->GetEntryCount()} : 0) - 2 * int64_t{count} - 2;
    TRecordList<AreaShape>& shapes = image->lists.shapes;
    if (shapes.m_pRecords != nullptr) ReturnTableBlock(*image, shapes.m_pRecords);
    shapes.Init(nullptr, 0);
    if (capacity >= 1 && ListCountFits(capacity, sizeof(AreaShape))) {
        void* block = TakeTableBlock(*image, static_cast<uint64_t>(capacity) * sizeof(AreaShape));
        shapes.Init(static_cast<AreaShape*>(block), block != nullptr ? static_cast<uint32_t>(capacity) : 0);
    }
    return 1;
}
int32_t ReadLayoutConfig_LAYOUT_BASE(varo::CParamCursor& cursor) {
    LayoutImage* image = ImageOf<LayoutImage>(cursor);
    if (image == nullptr) return 0;
    image->placementId = cursor.GetHash();
    image->shapeMode = 0;
    return 1;
}
int32_t ReadLayoutConfig_LAYOUT_BASE_LIST_END(varo::CParamCursor& cursor) {
    LayoutImage* image = ImageOf<LayoutImage>(cursor);
    if (image == nullptr) return 0;
    if (image->lists.points.HasRecords()) image->lists.points.SortOnce();
    if (image->lists.shapes.HasRecords()) image->lists.shapes.SortOnce();
    return 1;
}
// In shape mode the position goes to the shape at the shape index, otherwise to the next point;
// either index advances even when the entry is refused.
int32_t ReadLayoutConfig_LAYOUT_BASE_POINT(varo::CParamCursor& cursor) {
    LayoutImage* image = ImageOf<LayoutImage>(cursor);
    if (image == nullptr) return 0;
    if (image->shapeMode != 0) {
        AreaShape* shape = NextRecord(image->shapeIndex, image->lists.shapes);
        if (shape == nullptr) return 0;
        ReadPlacement(cursor, image->placementId, *shape);
        return 1;
    }
    LayoutPoint* point = NextRecord(image->current, image->lists.points);
    if (point == nullptr) return 0;
    point->kind = 0;
    ReadPlacement(cursor, image->placementId, *point);
    return 1;
}
int32_t ReadLayoutConfig_LAYOUT_BASE_SHAPE(varo::CParamCursor& cursor) {
    LayoutImage* image = ImageOf<LayoutImage>(cursor);
    if (image == nullptr) return 0;
    image->shapeMode = 1;
    AreaShape* shape = RecordAt(image->shapeIndex, image->lists.shapes);
    if (shape == nullptr) return 0;
    shape->kind = static_cast<uint8_t>(cursor.GetInt());
    shape->a = cursor.GetFloat();
    shape->b = cursor.GetFloat();
    shape->c = cursor.GetFloat();
    return 1;
}

int32_t ReadLayoutConfig_GROUP_POINT_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenLayoutList(cursor, &GDSLayoutConfig::Lists::groupPoints);
}
int32_t ReadLayoutConfig_GROUP_POINT(varo::CParamCursor& cursor) {
    LayoutImage* image = ImageOf<LayoutImage>(cursor);
    if (image == nullptr) return 0;
    LayoutGroupPoint* record = NextRecord(image->current, image->lists.groupPoints);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    return 1;
}
// Group infos address the group points by position: the list keeps file order.
int32_t ReadLayoutConfig_GROUP_POINT_LIST_END(varo::CParamCursor& cursor) {
    return ImageOf<LayoutImage>(cursor) != nullptr ? 1 : 0;
}

int32_t ReadLayoutConfig_GROUP_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenLayoutList(cursor, &GDSLayoutConfig::Lists::groupInfos);
}
int32_t ReadLayoutConfig_GROUP_INFO(varo::CParamCursor& cursor) {
    LayoutImage* image = ImageOf<LayoutImage>(cursor);
    if (image == nullptr) return 0;
    LayoutGroupInfo* record = RecordAt(image->current, image->lists.groupInfos);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    return 1;
}
int32_t ReadLayoutConfig_GROUP_INFO_REF_POINT(varo::CParamCursor& cursor) {
    LayoutImage* image = ImageOf<LayoutImage>(cursor);
    if (image == nullptr) return 0;
    LayoutGroupInfo* record = NextRecord(image->current, image->lists.groupInfos);
    if (record == nullptr) return 0;
    record->first = cursor.GetHash();
    record->count = cursor.GetHash();
    return 1;
}
int32_t ReadLayoutConfig_GROUP_INFO_LIST_END(varo::CParamCursor& cursor) {
    LayoutImage* image = ImageOf<LayoutImage>(cursor);
    return image != nullptr ? CloseRefusingGuarded(image->current, image->lists.groupInfos) : 0;
}

int32_t ReadLayoutConfig_LAYOUT_BASE_CONE_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenLayoutList(cursor, &GDSLayoutConfig::Lists::cones);
}
int32_t ReadLayoutConfig_LAYOUT_BASE_CONE(varo::CParamCursor& cursor) {
    LayoutImage* image = ImageOf<LayoutImage>(cursor);
    if (image == nullptr) return 0;
    LayoutCone* record = NextRecord(image->current, image->lists.cones);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    record->length1 = cursor.GetFloat();
    record->angle1 = ReadAngle(cursor);
    record->length2 = cursor.GetFloat();
    record->angle2 = ReadAngle(cursor);
    return 1;
}
int32_t ReadLayoutConfig_LAYOUT_BASE_CONE_LIST_END(varo::CParamCursor& cursor) {
    LayoutImage* image = ImageOf<LayoutImage>(cursor);
    if (image == nullptr) return 0;
    if (image->lists.cones.HasRecords()) image->lists.cones.SortOnce();
    return 1;
}

bool LoadLayoutConfig(GDSLayoutConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<LayoutImage>(table, areaId, data, size, GetLayoutConfigTagTable(), false,
                                        &ReleaseStagedTable<GDSLayoutConfig>);
}

varo::ResDataLoadFn GDSLayoutConfig::GetLoadCallback() {
    return &LoadLayoutCallback;
}

void GDSLayoutConfig::ClearLists() {
    ForEachList([](auto& list) { list.Clear(); });
    m_pStringTable = nullptr;
}

void GDSLayoutConfig::AdoptLoadedLists(Lists& lists) {
    MoveRecordList(m_points, lists.points);
    MoveRecordList(m_shapes, lists.shapes);
    MoveRecordList(m_cones, lists.cones);
    MoveRecordList(m_groupPoints, lists.groupPoints);
    MoveRecordList(m_groupInfos, lists.groupInfos);
    if (!IsLoaded()) MarkLoaded(&ReleaseStagedTable<GDSLayoutConfig>, 0);
}

const LayoutPoint* GDSLayoutConfig::FindLayoutOrFlag(const uint32_t& id, uint8_t* flag) const {
    const LayoutPoint* point = FindLayoutRecord(id);
    if (point != nullptr) return point;
    if (flag != nullptr) *flag = 1;
    return FindLayoutPosRecord(id);
}

const LayoutGroupPoint* GDSLayoutConfig::GetGroupPoint(const LayoutGroupInfo* info, uint32_t index) const {
    if (!IsLoaded() || info == nullptr || index >= info->count) return nullptr;
    const uint64_t position = uint64_t{info->first} + index;
    return position < m_groupPoints.GetCount() ? m_groupPoints.At(static_cast<int32_t>(position)) : nullptr;
}

}  // namespace vesk
