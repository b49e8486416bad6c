// Map table queries: area containment in 32-bit floats, folder and name copies bounded by the
// caller's capacity, caption choice, gimmick texts and labyrinth object counts.
#include "game/data/map_config.h"

#include <cmath>
#include <cstring>

#include "game/data/flag_queries.h"
#include "game/data/table_query.h"

namespace vesk {

// Tests points against placed box and cylinder areas, and answers lookups over the layout, map,
// caption, gimmick text and object count tables. Several lookups go in two steps: an id finds a
// parent record, whose first and count then bound a run in a second list. A miss comes back as
// null, false or 0, and text is written to the caller's buffer with its terminator counted in the
// capacity.
bool AreaShape::Contains(const AreaShape& shape, const varo::TVector3& centre, float yaw, const varo::TVector3& point,
                         float margin) {
    const float dx = point.x - centre.x;
    const float dz = point.z - centre.z;
    if (shape.kind == kBox) {
        if (point.y - margin > centre.y + shape.b || point.y + margin < centre.y - shape.b) return false;
        const float cosYaw = std::cos(yaw);
        const float sinYaw = std::sin(yaw);
        // Turns the offset into the box's own axes, so a and c act as half extents. At a yaw of 90
        // degrees an offset of dx 1, dz 0 gives u 0 and w 1, and is measured against c.
        const float u = dx * cosYaw - dz * sinYaw;
        const float w = dx * sinYaw + dz * cosYaw;
        return std::fabs(u) - margin <= shape.a && std::fabs(w) - margin <= shape.c;
    }
    if (shape.kind == kCylinder) {
        // A b of 0 or less means no height limit. Touching the edge counts as outside here, while
        // the box takes it as inside.
        if (shape.b > 0.0f && std::fabs(point.y - centre.y) - margin >= shape.b) return false;
        const float reach = shape.a + margin;
        return dx * dx + dz * dz < reach * reach;
    }
    return false;
}

// Uses the position and yaw stored in the shape, which Contains itself ignores in favour of its
// arguments.
bool AreaShape::ContainsPoint(const AreaShape& shape, const varo::TVector3& point, float margin) {
    return Contains(shape, varo::TVector3(shape.x, shape.y, shape.z), shape.yaw, point, margin);
}

void GDSLayoutConfig::ClearLists() {
    m_bases.Clear();
    m_shapes.Clear();
    m_cones.Clear();
    m_groupPoints.Clear();
    m_groupInfos.Clear();
}

void GDSLayoutConfig::AdoptLoadedLists(Lists& lists) {
    MoveRecordList(m_bases, lists.bases);
    MoveRecordList(m_shapes, lists.shapes);
    MoveRecordList(m_cones, lists.cones);
    MoveRecordList(m_groupPoints, lists.groupPoints);
    MoveRecordList(m_groupInfos, lists.groupInfos);
    // Marked after the moves, so a table that reports itself loaded already holds its lists. One
    // that is loaded already only has its lists moved.
    if (!IsLoaded()) MarkLoaded(&ReleaseListOwningTable, 0);
}

// When a base record is found, the flag is left untouched, so the caller must set it beforehand.
// Otherwise it becomes 1 even if no shape has the id either.
const LayoutBaseRecord* GDSLayoutConfig::FindLayoutOrFlag(const uint32_t& id, uint8_t* flag, const AreaShape** shape) const {
    const LayoutBaseRecord* base = FindLayoutBase(id);
    if (shape != nullptr) *shape = nullptr;
    if (base != nullptr) return base;
    if (flag != nullptr) *flag = 1;
    if (shape != nullptr) *shape = FindShape(id);
    return nullptr;
}

bool GDSMapConfig::GetMapFolderName(const MapDataRecord* record, char* out, uint32_t capacity) {
    if (out == nullptr || capacity == 0) return false;
    // Cleared first, so the later failures leave an empty string behind.
    out[0] = '\0';
    if (record == nullptr || record->folderPath == nullptr) return false;
    const char* path = record->folderPath;
    // Trailing separators are dropped before the last part is cut out: "maps/town01/" ends at 11,
    // begins at 5 and gives "town01". A path of separators alone fails.
    size_t end = std::strlen(path);
    while (end > 0 && (path[end - 1] == '/' || path[end - 1] == '\\')) --end;
    if (end == 0) return false;
    size_t begin = end;
    while (begin > 0 && path[begin - 1] != '/' && path[begin - 1] != '\\') --begin;
    const size_t length = end - begin;
    // Equal length is refused too, because the terminator needs a byte: "town01" takes a capacity
    // of 7.
    if (length >= capacity) return false;
    std::memcpy(out, path + begin, length);
    out[length] = '\0';
    return true;
}

bool GDSMapConfig::BuildMapName(const MapDataRecord* record, char* out, uint32_t capacity) {
    if (capacity == 0 || out == nullptr || record == nullptr || record->name == nullptr || record->name[0] == '\0') {
        return false;
    }
    const size_t nameLength = std::strlen(record->name);
    // The name is copied whole or not at all, and on failure the buffer keeps its old content.
    if (nameLength >= capacity) return false;
    std::memcpy(out, record->name, nameLength);
    size_t length = nameLength;
    if (record->suffix != nullptr) {
        // Unlike the name, the suffix is cut to fit. With capacity 8, "field" leaves room for 2,
        // so "_night" yields "field_n".
        const size_t room = capacity - 1 - length;
        const size_t suffixLength = std::strlen(record->suffix);
        const size_t copied = suffixLength < room ? suffixLength : room;
        std::memcpy(out + length, record->suffix, copied);
        length += copied;
    }
    out[length] = '\0';
    return true;
}

const MapCaptionEntry* GDSMapCaptionConfig::FindCaption(const uint32_t& captionId, const uint32_t& selector) const {
    const MapCaptionRecord* caption = FindCaptionConfig(captionId);
    if (caption == nullptr) return nullptr;
    // The first entry that passes wins, so the order within the run sets the priority.
    for (uint32_t i = 0; i < caption->count; ++i) {
        const MapCaptionEntry* entry = m_entries.At(static_cast<uint16_t>(caption->first + i));
        if (entry == nullptr || GetGlobalBitFlag(&entry->flagNameHash)) continue;
        // A nonzero selector accepts only kind 1 entries of that value and does not fall back to
        // kind 0; selector 0 accepts only kind 0.
        if (selector != 0 ? (entry->kind != 1 || entry->value != selector) : entry->kind != 0) continue;
        if (ConditionHolds(entry->condition)) return entry;
    }
    return nullptr;
}

uint32_t GDSMapGimmickTextConfig::GetGimmickText(uint32_t* out, const uint32_t& baseId, uint16_t key) const {
    uint32_t text = 0;
    const GimmickTextBase* base = IsLoaded() ? FindRecordById(m_bases, baseId) : nullptr;
    if (base != nullptr) {
        const GimmickTextEntry* entry =
            FindInRange(m_entries, base->first, base->count, key, [](const GimmickTextEntry& e) { return e.key; });
        if (entry != nullptr) text = entry->textId;
    }
    // Written on a miss as well, so the caller reads 0 and not a stale value.
    if (out != nullptr) *out = text;
    return text;
}

const ObjectNumGroup* GDSRandomDungeonPlacementNumConfig::FindObjectNumGroup(const uint32_t& groupId, uint32_t kind) const {
    // The kind indexes the array of group lists below, so it must be checked first.
    if (!IsLoaded() || kind >= kKindCount) return nullptr;
    return FindRecordById(m_groups[kind], groupId);
}

const ObjectNumRow* GDSRandomDungeonPlacementNumConfig::FindObjectNumRow(const uint32_t& groupId, uint32_t kind,
                                                                          int32_t value) const {
    if (groupId == 0) return nullptr;
    const ObjectNumGroup* group = FindObjectNumGroup(groupId, kind);
    if (group == nullptr) return nullptr;
    const TRecordList<ObjectNumRow>& rows = m_rows[kind];
    // Only the part of the run that lies inside the row list is stepped over.
    if (rows.Data() == nullptr || group->first >= rows.GetCount()) return nullptr;
    // The check above keeps this unsigned subtraction from wrapping. With 10 rows, first 8 and
    // count 5, 2 rows are available and 2 are searched.
    const uint32_t available = rows.GetCount() - group->first;
    const uint32_t count = group->count < available ? group->count : available;
    return FindSteppedRow(rows.Data() + group->first, count, value, SteppedForm::kClamped,
                          [](const ObjectNumRow& r) { return r.threshold; });
}

}  // namespace vesk
