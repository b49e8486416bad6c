// The environment data file's readers and staged loader: nested arrays are bounded by their
// counts, and after the walk the lists are sorted once and the links resolved.
#include "game/data/maps/map_env_data_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "game/data/sort_index_stack.h"
#include "game/data/table_loader.h"
#include "game/data/tags/map_data_set_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

struct EnvImage : TableImage {
    static constexpr uint32_t kImageKind = "MapEnvDataConfigImage"_h;
    TRecordList<MapEnvInfo> envInfos;
    TRecordList<MapPointEffRange> ranges;
    TRecordList<MapPointEffRecord> pointEffects;
    TRecordList<MapFadePointLight> fadeLights;
    int32_t subItem = 0;  // the next nested record of the record read last
    template <class F>
    void ForEachList(F f) {
        f(envInfos);
        f(ranges);
        f(pointEffects);
        f(fadeLights);
    }
    void MoveInto(GDSMapEnvDataConfig& table);
};

// A nested block of `count` records for the image, or null (count below 1, a count too large
// for a block, or a failed request).
template <class T>
T* TakeNested(EnvImage& image, varo::CParamCursor& cursor, int32_t count) {
    if (count < 1) return nullptr;
    if (!ListCountFits(count, sizeof(T))) {
        varo::ReportBadEntry(cursor, "%s: nested count %d refused: too large for a block", image.name, count);
        return nullptr;
    }
    return static_cast<T*>(TakeTableBlock(image, uint64_t{static_cast<uint32_t>(count)} * sizeof(T)));
}

// After the walk: every list sorted once by id, then the links.
void EnvImage::MoveInto(GDSMapEnvDataConfig& table) {
    envInfos.SortOnce();
    ranges.SortOnce();
    pointEffects.SortOnce();
    fadeLights.SortOnce();
    for (uint32_t i = 0; i < pointEffects.GetCount(); ++i) {
        MapPointEffRecord& effect = pointEffects.Data()[i];
        for (uint32_t k = 0; effect.entries.records != nullptr && k < effect.entries.count; ++k) {
            MapPointEffEntry& entry = effect.entries.records[k];
            entry.range = FindRecordById(ranges, static_cast<uint32_t>(entry.rangeId));
        }
    }
    // Every entry of an array gets its links, read or not.
    for (uint32_t i = 0; i < envInfos.GetCount(); ++i) {
        MapEnvInfo& info = envInfos.Data()[i];
        for (int32_t k = 0; info.entries != nullptr && k < info.entryCount; ++k) {
            MapEnvEntry& entry = info.entries[k];
            entry.pointEffect = FindRecordById(pointEffects, static_cast<uint32_t>(entry.pointEffectId));
            entry.fadeLight = FindRecordById(fadeLights, entry.fadeLightId);
        }
    }
    MoveRecordList(table.m_envInfos, envInfos);
    MoveRecordList(table.m_ranges, ranges);
    MoveRecordList(table.m_pointEffects, pointEffects);
    MoveRecordList(table.m_fadeLights, fadeLights);
    table.m_pStringTable = strings;
}

bool LoadEnvCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMapEnvDataConfig(static_cast<GDSMapEnvDataConfig*>(table), areaId, data, size);
}

}  // namespace

// ---- Environment infos --------------------------------------------------------------------------

// An info's entry array (with its index block behind it) given back before it is replaced. The
// load's pending "__SORT_INDEX" receivers are dropped first: one may still be filling that
// index block, and the entries that follow belong to the array opened next.
void ReturnEnvEntries(EnvImage& image, MapEnvInfo& info) {
    if (info.entries == nullptr) return;
    if (info.index != nullptr) PopSortIndexFillersTo(image.sortIndexDepth);
    ReturnTableBlock(image, info.entries);
    info.entries = nullptr;
    info.index = nullptr;
    info.entryCount = 0;
}

// A list opened again replaces its records, and the arrays they hold would be lost with them:
// they are given back first (the list's form always replaces the old records).
int32_t ReadMapEnvDataConfig_MAP_ENV_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    EnvImage* image = ImageOf<EnvImage>(cursor);
    if (image == nullptr) return 0;
    for (uint32_t i = 0; i < image->envInfos.GetCount(); ++i) ReturnEnvEntries(*image, image->envInfos.Data()[i]);
    return OpenList(*image, cursor, image->envInfos, kOpenUntestedCount);
}
int32_t ReadMapEnvDataConfig_MAP_ENV_INFO(varo::CParamCursor& cursor) {
    EnvImage* image = ImageOf<EnvImage>(cursor);
    MapEnvInfo* record = image != nullptr ? NextRecord(image->current, image->envInfos) : nullptr;
    if (record == nullptr) return 0;
    record->id = cursor.GetInt();
    return 1;
}
// The loader sorts every list after the walk.
int32_t ReadMapEnvDataConfig_MAP_ENV_INFO_LIST_END(varo::CParamCursor&) {
    return 1;
}
int32_t ReadMapEnvDataConfig_MAP_ENV_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    EnvImage* image = ImageOf<EnvImage>(cursor);
    MapEnvInfo* info = image != nullptr ? LastRecord(image->current, image->envInfos) : nullptr;
    if (info == nullptr) return 0;
    const int32_t count = cursor.GetInt();
    const int32_t columns = cursor.GetInt();
    image->subItem = 0;
    // An array opened again replaces the old one (its index block goes with it).
    ReturnEnvEntries(*image, *info);
    info->entries = TakeNested<MapEnvEntry>(*image, cursor, count);
    info->index = nullptr;
    info->entryCount = info->entries != nullptr ? count : 0;
    if (info->entries == nullptr || columns < 1 || count > 0x10000) return 1;
    // The index block only behind the entries, so that it goes back with them.
    const uint64_t bytes = uint64_t{static_cast<uint32_t>(count)} * static_cast<uint32_t>(columns) * 2u;
    if (bytes > 0xFFFFFFFFu) return 1;
    const uint8_t area = image->allocatorId & varo::kAreaIdMask;
    uint16_t* block = nullptr;
    {
        varo::ScopedBlockGroup group(area, info->entries);
        if (group.IsOpen()) block = static_cast<uint16_t*>(varo::AllocateZeroedFromAllocator(bytes, area, {16, 0}));
    }
    image->byteTotal += static_cast<uint32_t>(bytes);
    if (block != nullptr) PushSortIndex(count, columns, block);
    info->index = block;
    return 1;
}
// Values 1 to 9 are expected: an entry that ends before value 9 keeps what it read and is
// refused. Values 10 to 13 are optional.
int32_t ReadMapEnvDataConfig_MAP_ENV_INFO_DATA(varo::CParamCursor& cursor) {
    EnvImage* image = ImageOf<EnvImage>(cursor);
    MapEnvInfo* info = image != nullptr ? LastRecord(image->current, image->envInfos) : nullptr;
    if (info == nullptr || info->entries == nullptr || image->subItem >= info->entryCount) return 0;
    MapEnvEntry& entry = info->entries[image->subItem++];
    entry = {};
    entry.value10 = -1.0f;
    const bool complete = cursor.GetRemaining() >= 9;
    entry.orderValue = cursor.GetInt();
    entry.value2 = cursor.GetInt();
    entry.value3 = cursor.GetFloat();
    entry.value4 = cursor.GetInt();
    entry.value5 = cursor.GetInt();
    entry.value6 = cursor.GetInt();
    entry.pointEffectId = cursor.GetInt();
    if (cursor.HasValue()) entry.condition = ReadCondition(*image, cursor);
    if (cursor.HasValue()) entry.name = ReadCopiedString(*image, cursor);
    if (!complete) return 0;
    if (cursor.HasValue()) entry.value10 = cursor.GetFloat();
    if (cursor.HasValue()) entry.value11 = cursor.GetHash();
    if (cursor.HasValue()) entry.value12 = cursor.GetInt();
    if (cursor.HasValue()) entry.fadeLightId = cursor.GetHash();
    return 1;
}
int32_t ReadMapEnvDataConfig_MAP_ENV_INFO_DATA_LIST_END(varo::CParamCursor&) {
    return 1;
}

// ---- Point effect ranges ------------------------------------------------------------------------

int32_t ReadMapEnvDataConfig_POINT_EFF_RANGE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    EnvImage* image = ImageOf<EnvImage>(cursor);
    if (image == nullptr) return 0;
    // The points of the records a list opened again replaces (as the infos' entries above).
    for (uint32_t i = 0; i < image->ranges.GetCount(); ++i) {
        MapPointEffRange& range = image->ranges.Data()[i];
        ReturnTableBlock(*image, range.points);
        range.points = nullptr;
        range.pointCount = 0;
    }
    return OpenList(*image, cursor, image->ranges);
}
int32_t ReadMapEnvDataConfig_POINT_EFF_RANGE_INFO(varo::CParamCursor& cursor) {
    EnvImage* image = ImageOf<EnvImage>(cursor);
    MapPointEffRange* record = image != nullptr ? NextRecord(image->current, image->ranges) : nullptr;
    if (record == nullptr) return 0;
    record->id = cursor.GetInt();
    return 1;
}
int32_t ReadMapEnvDataConfig_POINT_EFF_RANGE_INFO_LIST_END(varo::CParamCursor&) {
    return 1;
}
int32_t ReadMapEnvDataConfig_POINT_EFF_RANGE_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    EnvImage* image = ImageOf<EnvImage>(cursor);
    MapPointEffRange* range = image != nullptr ? LastRecord(image->current, image->ranges) : nullptr;
    if (range == nullptr) return 0;
    const int32_t count = cursor.GetInt();
    image->subItem = 0;
    ReturnTableBlock(*image, range->points);
    range->points = TakeNested<MapPointEffRangePoint>(*image, cursor, count);
    range->pointCount = range->points != nullptr ? count : 0;
    return 1;
}
int32_t ReadMapEnvDataConfig_POINT_EFF_RANGE_INFO_DATA(varo::CParamCursor& cursor) {
    EnvImage* image = ImageOf<EnvImage>(cursor);
    MapPointEffRange* range = image != nullptr ? LastRecord(image->current, image->ranges) : nullptr;
    if (range == nullptr || range->points == nullptr || image->subItem >= range->pointCount) return 0;
    MapPointEffRangePoint& point = range->points[image->subItem++];
    for (float& v : point.values) v = cursor.HasValue() ? cursor.GetFloat() : 0.0f;
    return 1;
}
int32_t ReadMapEnvDataConfig_POINT_EFF_RANGE_INFO_DATA_LIST_END(varo::CParamCursor&) {
    return 1;
}

// ---- Point effects ------------------------------------------------------------------------------

int32_t ReadMapEnvDataConfig_POINT_EFF_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    EnvImage* image = ImageOf<EnvImage>(cursor);
    if (image == nullptr) return 0;
    // The entries of the records a list opened again replaces (as the infos' entries above).
    for (uint32_t i = 0; i < image->pointEffects.GetCount(); ++i) {
        MapPointEffRecord& effect = image->pointEffects.Data()[i];
        ReturnTableBlock(*image, effect.entries.records);
        effect.entries = {};
    }
    return OpenList(*image, cursor, image->pointEffects);
}
int32_t ReadMapEnvDataConfig_POINT_EFF_INFO(varo::CParamCursor& cursor) {
    EnvImage* image = ImageOf<EnvImage>(cursor);
    MapPointEffRecord* record = image != nullptr ? NextRecord(image->current, image->pointEffects) : nullptr;
    if (record == nullptr) return 0;
    record->id = cursor.GetInt();
    return 1;
}
int32_t ReadMapEnvDataConfig_POINT_EFF_INFO_LIST_END(varo::CParamCursor&) {
    return 1;
}
int32_t ReadMapEnvDataConfig_POINT_EFF_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    EnvImage* image = ImageOf<EnvImage>(cursor);
    MapPointEffRecord* effect = image != nullptr ? LastRecord(image->current, image->pointEffects) : nullptr;
    if (effect == nullptr) return 0;
    const int32_t count = cursor.GetInt();
    image->subItem = 0;
    ReturnTableBlock(*image, effect->entries.records);
    effect->entries.records = TakeNested<MapPointEffEntry>(*image, cursor, count);
    effect->entries.count = effect->entries.records != nullptr ? static_cast<uint32_t>(count) : 0;
    effect->entries.sorted = 0;
    return 1;
}
// Values 1 to 3 each optional; the two vectors each read as a group when their first value is
// there (a group value past the entry reads as 0).
int32_t ReadMapEnvDataConfig_POINT_EFF_INFO_DATA(varo::CParamCursor& cursor) {
    EnvImage* image = ImageOf<EnvImage>(cursor);
    MapPointEffRecord* effect = image != nullptr ? LastRecord(image->current, image->pointEffects) : nullptr;
    if (effect == nullptr || effect->entries.records == nullptr ||
        static_cast<uint32_t>(image->subItem) >= effect->entries.count)
        return 0;
    MapPointEffEntry& entry = effect->entries.records[image->subItem++];
    entry = {};
    for (float& v : entry.first) v = 1.0f;
    if (cursor.HasValue()) entry.value1 = cursor.GetInt();
    if (cursor.HasValue()) entry.rangeId = cursor.GetInt();
    if (cursor.HasValue()) entry.value3 = cursor.GetFloat();
    if (cursor.HasValue()) {
        for (float& v : entry.first) v = cursor.GetFloat();
    }
    if (cursor.HasValue()) {
        for (float& v : entry.second) v = cursor.GetFloat();
    }
    return 1;
}
int32_t ReadMapEnvDataConfig_POINT_EFF_INFO_DATA_LIST_END(varo::CParamCursor&) {
    return 1;
}

// ---- Fading point lights ------------------------------------------------------------------------

int32_t ReadMapEnvDataConfig_MAP_FADE_POINT_LIGHT_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    EnvImage* image = ImageOf<EnvImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->fadeLights) : 0;
}
int32_t ReadMapEnvDataConfig_MAP_FADE_POINT_LIGHT_INFO(varo::CParamCursor& cursor) {
    EnvImage* image = ImageOf<EnvImage>(cursor);
    MapFadePointLight* record = image != nullptr ? NextRecord(image->current, image->fadeLights) : nullptr;
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    if (cursor.HasValue()) record->secondName = cursor.GetHash();
    for (float& v : record->values) {
        if (!cursor.HasValue()) break;
        v = cursor.GetFloat();
    }
    return 1;
}
int32_t ReadMapEnvDataConfig_MAP_FADE_POINT_LIGHT_INFO_LIST_END(varo::CParamCursor&) {
    return 1;
}

bool LoadMapEnvDataConfig(GDSMapEnvDataConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<EnvImage>(table, areaId, data, size, GetMapEnvDataConfigTagTable(), true,
                                     &ReleaseStagedTable<GDSMapEnvDataConfig>);
}

varo::ResDataLoadFn GDSMapEnvDataConfig::GetLoadCallback() {
    return &LoadEnvCallback;
}

void GDSMapEnvDataConfig::FreeNestedBlocks(uint8_t areaId) {
    for (uint32_t i = 0; i < m_envInfos.GetCount(); ++i) {
        MapEnvInfo& info = m_envInfos.Data()[i];
        FreeTableBlock(info.entries, areaId);  // the index block, placed behind, goes with it
        info = {nullptr, nullptr, 0, info.id};
    }
    for (uint32_t i = 0; i < m_ranges.GetCount(); ++i) {
        MapPointEffRange& range = m_ranges.Data()[i];
        FreeTableBlock(range.points, areaId);
        range.points = nullptr;
        range.pointCount = 0;
    }
    for (uint32_t i = 0; i < m_pointEffects.GetCount(); ++i) {
        MapPointEffRecord& effect = m_pointEffects.Data()[i];
        FreeTableBlock(effect.entries.records, areaId);
        effect.entries = {};
    }
}

const MapEnvEntry* GDSMapEnvDataConfig::GetEnvEntryInOrder(const MapEnvInfo* info, int32_t i) {
    if (info == nullptr || info->entries == nullptr || info->index == nullptr || i < 0 || i >= info->entryCount)
        return nullptr;
    const uint16_t position = info->index[i];
    return position < info->entryCount ? info->entries + position : nullptr;
}

const MapEnvEntry* GDSMapEnvDataConfig::FindEnvEntry(const MapEnvInfo* info, uint32_t value) {
    if (info == nullptr || info->entries == nullptr || info->index == nullptr || info->entryCount < 1) return nullptr;
    auto valueAt = [info](int32_t i, uint32_t* out) {
        const MapEnvEntry* entry = GetEnvEntryInOrder(info, i);
        if (entry == nullptr) return false;
        *out = static_cast<uint32_t>(entry->orderValue);
        return true;
    };
    int32_t lo = 0;
    int32_t hi = info->entryCount - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo + 1) / 2;
        uint32_t v = 0;
        if (!valueAt(mid, &v)) return nullptr;
        if (v == value) {
            int32_t first = mid;
            uint32_t previous = 0;
            while (first > 0 && valueAt(first - 1, &previous) && previous == value) --first;
            return GetEnvEntryInOrder(info, first);
        }
        if (value < v) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    return nullptr;
}

}  // namespace vesk
