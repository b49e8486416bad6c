// The area path file's readers (a circle takes its entry and then its connection entry, which
// moves on to the next circle) and the staged loader; the nearest circle of an area.
#include "game/data/maps/map_area_path_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/game_data_root.h"
#include "game/data/maps/map_config.h"
#include "game/data/table_loader.h"
#include "game/data/tags/field_map_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Loads the area path graph into a staged image of three lists, hands them to the table in one
// step, and answers which circle lies nearest to a point. The readers share the image's running
// index, so a list must be opened before its entries. A circle is built by two entries at one
// index, and only the second advances it. The query joins each circle to a position by looking up
// its shape name hash in a separate layout table, so both tables must be loaded.
struct AreaPathImage : TableImage {
    static constexpr uint32_t kImageKind = "MapAreaPathConfigImage"_h;
    TRecordList<MapAreaPathArea> areas;
    TRecordList<MapAreaPathCircle> circles;
    TRecordList<MapAreaPathChain> chains;
    template <class F>
    void ForEachList(F f) {
        f(areas);
        f(circles);
        f(chains);
    }
    // Every list named in ForEachList has to be moved here too, or its staged records never reach
    // the table.
    void MoveInto(GDSMapAreaPathConfig& table) {
        MoveRecordList(table.m_areas, areas);
        MoveRecordList(table.m_circles, circles);
        MoveRecordList(table.m_chains, chains);
        // The readers take only hashes and numbers, so no record points at text and the table
        // needs no string copy.
        table.m_pStringTable = nullptr;
    }
};

// Counts below 1 refuse the entry and leave the list as it was.
constexpr uint32_t kAreaPathOpen = kOpenRefusingCount;

bool LoadAreaPathCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMapAreaPathConfig(static_cast<GDSMapAreaPathConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadMapAreaPathConfig_MAP_AP_AREA_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    AreaPathImage* image = ImageOf<AreaPathImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->areas, kAreaPathOpen) : 0;
}
int32_t ReadMapAreaPathConfig_MAP_AP_AREA_INFO(varo::CParamCursor& cursor) {
    AreaPathImage* image = ImageOf<AreaPathImage>(cursor);
    MapAreaPathArea* record = image != nullptr ? NextRecord(image->current, image->areas) : nullptr;
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    record->nameHash = cursor.GetHash();
    return 1;
}
int32_t ReadMapAreaPathConfig_MAP_AP_AREA_INFO_LIST_END(varo::CParamCursor& cursor) {
    AreaPathImage* image = ImageOf<AreaPathImage>(cursor);
    return image != nullptr ? CloseUnguarded(image->areas) : 0;
}
int32_t ReadMapAreaPathConfig_MAP_AP_CIRCLE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    AreaPathImage* image = ImageOf<AreaPathImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->circles, kAreaPathOpen) : 0;
}
// Written at the running index without advancing: a second entry before the connection entry
// writes the same circle again.
int32_t ReadMapAreaPathConfig_MAP_AP_CIRCLE_INFO(varo::CParamCursor& cursor) {
    AreaPathImage* image = ImageOf<AreaPathImage>(cursor);
    MapAreaPathCircle* record = image != nullptr ? RecordAt(image->current, image->circles) : nullptr;
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    record->shapeNameHash = cursor.GetHash();
    // The two area ids rank equally for the query: FindNearestCircle accepts a match in either
    // slot.
    record->areaIds[0] = cursor.GetHash();
    record->areaIds[1] = cursor.GetHash();
    record->value = cursor.GetFloat();
    return 1;
}
int32_t ReadMapAreaPathConfig_MAP_AP_CIRCLE_INFO_LIST_END(varo::CParamCursor& cursor) {
    AreaPathImage* image = ImageOf<AreaPathImage>(cursor);
    // This close also receives the running index, which counts finished circles because only
    // connection entries advance it; the area list's close works without it.
    return image != nullptr ? CloseRefusingGuarded(image->current, image->circles) : 0;
}
int32_t ReadMapAreaPathConfig_MAP_AP_CIRCLE_INFO_REF_CONECT(varo::CParamCursor& cursor) {
    AreaPathImage* image = ImageOf<AreaPathImage>(cursor);
    // Takes the index the circle entry has just written and then moves on. With circle A at index
    // 4 followed directly by circle B, B overwrites A at 4; B's connection entry then completes
    // record 4 and leaves the index at 5.
    MapAreaPathCircle* record = image != nullptr ? NextRecord(image->current, image->circles) : nullptr;
    if (record == nullptr) return 0;
    record->connected[0] = cursor.GetHash();
    record->connected[1] = cursor.GetHash();
    return 1;
}
int32_t ReadMapAreaPathConfig_MAP_AP_CHAIN_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    AreaPathImage* image = ImageOf<AreaPathImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->chains, kAreaPathOpen) : 0;
}
int32_t ReadMapAreaPathConfig_MAP_AP_CHAIN_INFO(varo::CParamCursor& cursor) {
    AreaPathImage* image = ImageOf<AreaPathImage>(cursor);
    MapAreaPathChain* record = image != nullptr ? NextRecord(image->current, image->chains) : nullptr;
    if (record == nullptr) return 0;
    record->value = cursor.GetFloat();
    record->weight = cursor.GetInt();
    return 1;
}
// The chain list keeps file order.
int32_t ReadMapAreaPathConfig_MAP_AP_CHAIN_INFO_LIST_END(varo::CParamCursor&) {
    // Nothing is left to do at the end, and GetChainAt relies on positions staying as read.
    return 1;
}

bool LoadMapAreaPathConfig(GDSMapAreaPathConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<AreaPathImage>(table, areaId, data, size, GetMapAreaPathConfigTagTable(), false,
                                          &ReleaseStagedTable<GDSMapAreaPathConfig>);
}

varo::ResDataLoadFn GDSMapAreaPathConfig::GetLoadCallback() {
    return &LoadAreaPathCallback;
}

int32_t GDSMapAreaPathConfig::FindNearestCircle(const GDSLayoutConfig* layouts, uint32_t areaId,
                                                const varo::TVector3& point) const {
    // An index of 0 is a valid answer, so every failure is reported as -1; callers must test for a
    // negative value, not for zero.
    if (!IsLoaded() || layouts == nullptr || !layouts->IsLoaded()) return -1;
    int32_t best = -1;
    float bestDistance = 0.0f;
    for (uint32_t i = 0; i < m_circles.GetCount(); ++i) {
        const MapAreaPathCircle* circle = m_circles.At(static_cast<int32_t>(i));
        // A null record ends the scan and keeps the best circle found so far, whereas a missing
        // shape below skips just that circle.
        if (circle == nullptr) break;
        // Area 0 turns the filter off. The area test runs before the shape lookup, so circles of
        // other areas cost no search in the layout table.
        if (areaId != 0 && circle->areaIds[0] != areaId && circle->areaIds[1] != areaId) continue;
        const AreaShape* shape = layouts->FindLayoutPosRecord(circle->shapeNameHash);
        if (shape == nullptr) continue;
        const float dx = shape->x - point.x;
        const float dy = shape->y - point.y;
        const float dz = shape->z - point.z;
        // Squared distances order the same way as real ones, so no square root is needed. A shape
        // at offset (3, 0, 4) gives 25 and one at (0, 5, 0) also gives 25; the strict comparison
        // below then keeps whichever came first.
        const float distance = dx * dx + dy * dy + dz * dz;
        // The test on best comes first because bestDistance holds no real distance until one
        // circle has been measured.
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int32_t>(i);
            bestDistance = distance;
        }
    }
    return best;
}

int32_t FindNearestAreaPathCircle(uint32_t areaId, const varo::TVector3& point) {
    const GameDataRoot* root = GetGameDataRoot();
    if (root == nullptr) return -1;
    const auto* paths = root->GetTable<GDSMapAreaPathConfig>(GameDataSlot::MapAreaPathConfig);
    const auto* layouts = root->GetTable<GDSLayoutConfig>(GameDataSlot::MapAreaPathLayoutConfig);
    // The layout table may be null here: FindNearestCircle tests it and answers -1. Only the path
    // table needs a test, since the call is made on it.
    return paths != nullptr ? paths->FindNearestCircle(layouts, areaId, point) : -1;
}

}  // namespace vesk
