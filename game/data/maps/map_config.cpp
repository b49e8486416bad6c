// The map file's readers (image readers; the map list's index block placed behind its records
// and sorted by map id at its list end; nested size lists under the last block definition read),
// its staged loader and release, and the loading-picture table; the map table queries: area
// containment in 32-bit floats, folder and name copies bounded by the caller's capacity, caption
// choice, gimmick texts and labyrinth object counts.
#include "game/data/maps/map_config.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_query.h"
#include "game/data/table_loader.h"
#include "game/data/tags/field_map_tags.h"
#include "game/data/tags/input_option_menu_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Loads the map table and the loading pictures, and answers geometry and naming questions about
// maps. Map records and block definitions are staged in an image and handed over together; each
// block owns a separately allocated size list, filled by nested entries that belong to the block
// read last. The list-begin, entry and list-end readers must run in that order, since the begin
// reader resets the position and the end reader sorts. Loading pictures are written straight into
// their table through a pair of record pointers. The queries work on single records and write only
// into buffers the caller provides.
struct MapImage : TableImage {
    static constexpr uint32_t kImageKind = "MapConfigImage"_h;
    // Position inside the current block's size list. It is separate from the running index because
    // that one must keep pointing at the parent block while its sizes are read.
    int32_t subItem = 0;
    TRecordList<MAP_DATA_INFO> maps;
    TRecordList<MAP_BLOCK_MEM_DEF_INFO> blocks;
    template <class F>
    void ForEachList(F f) {
        f(maps);
        f(blocks);
    }
    void MoveInto(GDSMapConfig& table) {
        table.AdoptLoadedLists(maps, blocks, strings);
    }
};

bool LoadMapCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMapConfig(static_cast<GDSMapConfig*>(table), areaId, data, size);
}

void ReleaseMapConfig(uint8_t areaId, varo::CResData* table) {
    ReleaseStagedTable<GDSMapConfig>(areaId, table);
}

}  // namespace

int32_t ReadMapConfig_MAP_DATA_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    MapImage* image = ImageOf<MapImage>(cursor);
    // The index block is requested only after the record list has opened, since it is placed
    // behind those records.
    if (image == nullptr || OpenList(*image, cursor, image->maps, kOpenUntestedCount) == 0) return 0;
    // 16-bit positions index at most 65,536 maps: a larger list gets no index block.
    return OpenIndexBlock(*image, cursor, image->maps);
}

int32_t ReadMapConfig_MAP_DATA_INFO(varo::CParamCursor& cursor) {
    MapImage* image = ImageOf<MapImage>(cursor);
    MAP_DATA_INFO* map = image != nullptr ? NextRecord(image->current, image->maps) : nullptr;
    if (map == nullptr) return 0;
    map->mapId = static_cast<uint32_t>(cursor.GetInt());
    map->code = cursor.GetString();
    map->basePath = cursor.GetString();
    map->objectFile = cursor.GetString();
    map->kind = static_cast<uint8_t>(cursor.GetInt());
    map->flags = cursor.GetInt();
    map->preloadNameHash = cursor.GetInt();
    for (float& v : map->initialPosition) v = cursor.GetFloat();
    map->initialDirection = ReadAngle(cursor);
    for (float& v : map->camera) v = cursor.GetFloat();
    // A scale of 0 would put every point of the map at the picture's centre: it counts as 1.
    const auto scale = [&cursor] {
        // Each call takes one column, so the two calls below must stay in this order: minimap
        // scale first, then map scale. A missing column gives 1, as does a negative value or NaN,
        // because neither is greater than 0; 0.5 stays 0.5.
        const float v = cursor.HasValue() ? cursor.GetFloat() : 1.0f;
        return v > 0.0f ? v : 1.0f;
    };
    map->minimapScale = scale();
    map->mapScale = scale();
    // A missing origin column places the origin at 0; unlike a scale, a 0 or negative value from
    // the file is kept.
    map->originX = cursor.HasValue() ? cursor.GetFloat() : 0.0f;
    map->originZ = cursor.HasValue() ? cursor.GetFloat() : 0.0f;
    return 1;
}

// Column 0 of the index block becomes the record positions in map id order; the block is tested
// before anything is written.
int32_t ReadMapConfig_MAP_DATA_INFO_LIST_END(varo::CParamCursor& cursor) {
    MapImage* image = ImageOf<MapImage>(cursor);
    return image != nullptr ? CloseIndexSorting(image->maps) : 0;
}

int32_t ReadMapConfig_MAP_BLOCK_MEM_DEF_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    MapImage* image = ImageOf<MapImage>(cursor);
    if (image == nullptr) return 0;
    // A staged list opened again keeps its old records' size lists reachable until release.
    for (uint32_t i = 0; i < image->blocks.GetCount(); ++i) {
        MAP_BLOCK_MEM_DEF_INFO* block = image->blocks.At(static_cast<int32_t>(i));
        if (block != nullptr) ReturnTableBlock(*image, block->sizes);
    }
    return OpenList(*image, cursor, image->blocks, kOpenUntestedCount);
}

int32_t ReadMapConfig_MAP_BLOCK_MEM_DEF_INFO(varo::CParamCursor& cursor) {
    MapImage* image = ImageOf<MapImage>(cursor);
    MAP_BLOCK_MEM_DEF_INFO* block = image != nullptr ? NextRecord(image->current, image->blocks) : nullptr;
    if (block == nullptr) return 0;
    block->blockKind = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}

int32_t ReadMapConfig_MAP_BLOCK_MEM_DEF_INFO_LIST_END(varo::CParamCursor& cursor) {
    MapImage* image = ImageOf<MapImage>(cursor);
    return image != nullptr ? CloseUnguarded(image->blocks) : 0;
}

int32_t ReadMapConfig_MAP_BLOCK_MEM_DEF_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    MapImage* image = ImageOf<MapImage>(cursor);
    MAP_BLOCK_MEM_DEF_INFO* parent = image != nullptr ? LastRecord(image->current, image->blocks) : nullptr;
    if (parent == nullptr) return 0;
    // Each block's size list starts again at position 0; without this the second block's entries
    // would continue where the first one's stopped.
    image->subItem = 0;
    const int32_t count = cursor.GetInt();
    ReturnTableBlock(*image, parent->sizes);  // a second opening replaces the first list
    // Cleared before the count is tested, so a refused count leaves an empty list and not a
    // pointer to the block just returned.
    parent->sizes = nullptr;
    if (ListCountFits(count, sizeof(MAP_BLOCK_MEM_SIZE))) {
        // The count is widened to 64 bits before the multiplication, so the product cannot
        // overflow a 32-bit integer.
        parent->sizes = static_cast<MAP_BLOCK_MEM_SIZE*>(
            TakeTableBlock(*image, static_cast<uint64_t>(count) * sizeof(MAP_BLOCK_MEM_SIZE)));
    }
    // A count is stored only when there is memory behind it. The call still succeeds without a
    // list, and the entry reader then refuses each size entry.
    parent->sizeCount = parent->sizes != nullptr ? count : 0;
    // Marks the new list as unsorted so that its list end sorts it, even if an earlier list of the
    // same block was already sorted.
    parent->sizesSorted = 0;
    return 1;
}

int32_t ReadMapConfig_MAP_BLOCK_MEM_DEF_INFO_DATA(varo::CParamCursor& cursor) {
    MapImage* image = ImageOf<MapImage>(cursor);
    if (image == nullptr) return 0;
    // The position advances before the tests, so a refused entry still uses up its place.
    const int32_t sub = image->subItem++;
    MAP_BLOCK_MEM_DEF_INFO* parent = LastRecord(image->current, image->blocks);
    if (parent == nullptr || parent->sizes == nullptr || sub < 0 || sub >= parent->sizeCount) return 0;
    MAP_BLOCK_MEM_SIZE& size = parent->sizes[sub];
    size.id = static_cast<uint32_t>(cursor.GetInt());
    const auto mebibytes = static_cast<uint32_t>(cursor.GetInt());
    const auto kibibytes = static_cast<uint32_t>(cursor.GetInt());
    // The size comes as two columns that are added: 3 and 512 give 3,145,728 + 524,288 = 3,670,016
    // bytes. The sum is 32 bits wide, so a total must stay below 4 GiB or it wraps.
    size.byteSize = (mebibytes << 20) + (kibibytes << 10);
    return 1;
}

int32_t ReadMapConfig_MAP_BLOCK_MEM_DEF_INFO_DATA_LIST_END(varo::CParamCursor& cursor) {
    MapImage* image = ImageOf<MapImage>(cursor);
    MAP_BLOCK_MEM_DEF_INFO* parent = image != nullptr ? LastRecord(image->current, image->blocks) : nullptr;
    if (parent == nullptr) return 0;
    // The flag makes a repeated list end harmless: the list is sorted once and stays so until
    // DATA_LIST_BEG opens a new one.
    if (parent->sizesSorted == 0) {
        parent->sizesSorted = 1;
        varo::ShakerSortByKey(parent->sizes, parent->sizes != nullptr ? static_cast<uint32_t>(parent->sizeCount) : 0,
                              [](const MAP_BLOCK_MEM_SIZE& r) { return MAP_BLOCK_MEM_SIZE::GetKey(r); });
    }
    return 1;
}

// Frees the size lists hanging off the block records. It has to run while m_blocks still holds
// those records, because they carry the only pointers to the lists.
void GDSMapConfig::FreeNestedBlocks(uint8_t areaId) {
    for (uint32_t i = 0; i < m_blocks.GetCount(); ++i) {
        MAP_BLOCK_MEM_DEF_INFO* block = m_blocks.At(static_cast<int32_t>(i));
        if (block == nullptr) continue;
        FreeTableBlock(block->sizes, areaId);
        // Pointer and count are cleared together, so FindBlockMemSize answers null afterwards and
        // does not read freed memory.
        block->sizes = nullptr;
        block->sizeCount = 0;
    }
}

const MAP_BLOCK_MEM_SIZE* GDSMapConfig::FindBlockMemSize(const MAP_BLOCK_MEM_DEF_INFO* block, uint32_t id) {
    if (block == nullptr || block->sizes == nullptr || block->sizeCount <= 0) return nullptr;
    // A temporary list borrows the block's array so that the shared id lookup can be used on it;
    // nothing is copied and the block keeps ownership.
    varo::TRecordList<MAP_BLOCK_MEM_SIZE> view;
    view.Set(block->sizes, static_cast<uint32_t>(block->sizeCount));
    // The lookup has to know whether the array is in id order, so the block's own flag is passed
    // on.
    view.m_sorted = block->sizesSorted;
    const MAP_BLOCK_MEM_SIZE* found = varo::FindRecordById(view, id);
    // Detaches the borrowed array before the view is destroyed. The result points into the block's
    // array, so it lives as long as the block's sizes do.
    view.Reset();
    return found;
}

bool LoadMapConfig(GDSMapConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    if (!LoadStagedTable<MapImage>(table, areaId, data, size, GetMapConfigTagTable(), true, &ReleaseMapConfig)) {
        return false;
    }
    return true;
}

varo::ResDataLoadFn GDSMapConfig::GetLoadCallback() {
    return &LoadMapCallback;
}

// ---- Loading pictures ---------------------------------------------------------------------------
namespace {

// Next is the record to fill and end lies one past the last. Both stay null until the list-begin
// entry, so a picture entry that comes too early is refused. For a count of 3, the fourth entry
// finds next equal to end.
struct LoadingPictContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "MapJumpLoadingPictContext"_h;
    MJ_LOADING_PICT_DATA* next = nullptr;
    MJ_LOADING_PICT_DATA* end = nullptr;
};

bool LoadLoadingPictCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMapJumpLoadingPictConfig(static_cast<GDSMapJumpLoadingPictConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadMapJumpLoadingPictConfig_MJ_LOADING_PICT_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    LoadingPictContext* context = ImageOf<LoadingPictContext>(cursor);
    if (context == nullptr) return 0;
    auto* table = static_cast<GDSMapJumpLoadingPictConfig*>(context->table);
    const int32_t count = cursor.GetInt();
    if (count <= 0 || !ListCountFits(count, sizeof(MJ_LOADING_PICT_DATA))) return 0;
    MJ_LOADING_PICT_DATA* records = AllocateRecords<MJ_LOADING_PICT_DATA>(table, count);
    if (records == nullptr) return 0;
    // The table's list has its full announced count from here on, before any picture is read.
    table->m_pictures.Init(records, static_cast<uint32_t>(count));
    context->next = records;
    context->end = records + count;
    return 1;
}

// The cursor is checked against the list's end: entries past the announced count are dropped.
int32_t ReadMapJumpLoadingPictConfig_MJ_LOADING_PICT_DATA(varo::CParamCursor& cursor) {
    LoadingPictContext* context = ImageOf<LoadingPictContext>(cursor);
    if (context == nullptr || context->next == nullptr || context->next >= context->end) return 0;
    MJ_LOADING_PICT_DATA* record = context->next++;
    *record = {};
    record->id = static_cast<uint32_t>(cursor.GetInt());
    record->name = cursor.GetString();
    return 1;
}

bool LoadMapJumpLoadingPictConfig(GDSMapJumpLoadingPictConfig* table, uint8_t areaId, const void* data,
                                  uint32_t size) {
    return LoadInPlaceTable<LoadingPictContext>(table, areaId, data, size, GetMapJumpLoadingPictConfigTagTable(),
                                                {true, false});
}

varo::ResDataLoadFn GDSMapJumpLoadingPictConfig::GetLoadCallback() {
    return &LoadLoadingPictCallback;
}

// ---- Map table queries ---------------------------------------------------------------------------

bool AreaShape::Contains(const AreaShape& shape, const varo::TVector3& centre, float yaw, const varo::TVector3& point,
                         float margin) {
    const float dx = point.x - centre.x;
    const float dz = point.z - centre.z;
    if (shape.kind == kBox) {
        // For a box, b is half the height, and the margin widens it at both ends with the limits
        // included: centre 10, b 2 and margin 0.5 accept heights from 7.5 to 12.5.
        if (point.y - margin > centre.y + shape.b || point.y + margin < centre.y - shape.b) return false;
        const float cosYaw = std::cos(yaw);
        const float sinYaw = std::sin(yaw);
        // Turns the offset into the box's own axes, so the sides can be tested as plain half
        // extents. At a yaw of 90 degrees, an offset of dx 0, dz 3 gives u -3 and w 0, which lies
        // inside a box with a 4 and c 1.
        const float u = dx * cosYaw - dz * sinYaw;
        const float w = dx * sinYaw + dz * cosYaw;
        return std::fabs(u) - margin <= shape.a && std::fabs(w) - margin <= shape.c;
    }
    if (shape.kind == kCylinder) {
        // A cylinder with b of 0 or less has no height limit. Here the limit itself is outside,
        // unlike the box: with b 2 and no margin, a height difference of exactly 2 fails.
        if (shape.b > 0.0f && std::fabs(point.y - centre.y) - margin >= shape.b) return false;
        // Comparing squares avoids the root: a radius of 3 and a margin of 1 need dx * dx + dz *
        // dz below 16.
        const float reach = shape.a + margin;
        return dx * dx + dz * dz < reach * reach;
    }
    // A shape of any other kind contains no point.
    return false;
}

// Tests the shape where its own record places it; Contains takes centre and yaw separately, so the
// same shape can be tested at another place.
bool AreaShape::ContainsPoint(const AreaShape& shape, const varo::TVector3& point, float margin) {
    return Contains(shape, varo::TVector3(shape.x, shape.y, shape.z), shape.yaw, point, margin);
}

void FindLastPathComponent(const char* path, size_t length, size_t* begin, size_t* end) {
    // Trailing separators are dropped first, otherwise a path ending in one would give an empty
    // component. For "maps/town/", end becomes 9 and begin 5, which is "town". An empty path, or
    // one of separators only, gives 0 for both.
    size_t e = length;
    while (e > 0 && (path[e - 1] == '/' || path[e - 1] == '\\')) --e;
    size_t b = e;
    while (b > 0 && path[b - 1] != '/' && path[b - 1] != '\\') --b;
    *begin = b;
    *end = e;
}

bool GDSMapConfig::GetMapFolderName(const MAP_DATA_INFO* record, char* out, uint32_t capacity) {
    if (out == nullptr || capacity == 0) return false;
    // Emptied before the other tests, so a failed call leaves an empty string and not old
    // contents.
    out[0] = '\0';
    if (record == nullptr || record->basePath == nullptr) return false;
    const char* path = record->basePath;
    size_t begin = 0;
    size_t end = 0;
    FindLastPathComponent(path, std::strlen(path), &begin, &end);
    const size_t length = end - begin;
    // An end of 0 means no component was found. A name that does not fit is refused, not cut:
    // "town" needs a capacity of 5 for its terminator.
    if (end == 0 || length >= capacity) return false;
    std::memcpy(out, path + begin, length);
    out[length] = '\0';
    return true;
}

bool GDSMapConfig::GetMapFileStem(const MAP_DATA_INFO* record, char* out, uint32_t capacity) {
    if (out == nullptr || capacity == 0) return false;
    out[0] = '\0';
    if (record == nullptr || record->objectFile == nullptr) return false;
    size_t begin = 0;
    size_t end = 0;
    FindLastPathComponent(record->objectFile, std::strlen(record->objectFile), &begin, &end);
    // The view is limited to the component, so the searches below cannot run into folders before
    // it or separators behind it.
    const std::string_view file(record->objectFile + begin, end - begin);
    // The first ".objbin" ends the stem, so "a.objbin.bak" gives "a". Without it the last dot
    // does, so "a.b.bin" gives "a.b", and a name without dots is kept whole.
    size_t stem = file.find(".objbin");
    if (stem == std::string_view::npos) stem = file.rfind('.');
    if (stem == std::string_view::npos) stem = file.size();
    // A stem of 0 arises from an empty component or from a name such as ".bin", whose only dot
    // comes first.
    if (stem == 0 || stem >= capacity) return false;
    file.copy(out, stem);
    out[stem] = '\0';
    return true;
}

bool GDSMapConfig::BuildMapName(const MAP_DATA_INFO* record, char* out, uint32_t capacity) {
    // Unlike the two functions above, a failure here leaves the caller's buffer untouched.
    if (capacity == 0 || out == nullptr || record == nullptr || record->code == nullptr || record->code[0] == '\0') {
        return false;
    }
    const size_t nameLength = std::strlen(record->code);
    if (nameLength >= capacity) return false;
    std::memcpy(out, record->code, nameLength);
    size_t length = nameLength;
    if (record->objectFile != nullptr) {
        // This cannot go below zero, because the code was found shorter than the capacity. The
        // code must fit whole, but the object file is cut to the room left: capacity 8, "m01" and
        // "town.objbin" leave room for 4 and give "m01town".
        const size_t room = capacity - 1 - length;
        const size_t suffixLength = std::strlen(record->objectFile);
        const size_t copied = suffixLength < room ? suffixLength : room;
        std::memcpy(out + length, record->objectFile, copied);
        length += copied;
    }
    out[length] = '\0';
    return true;
}

}  // namespace vesk
