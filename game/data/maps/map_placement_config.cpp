// The placement, effect object and function point animation files' readers and staged loaders.
#include "game/data/maps/map_placement_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/map_data_set_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Reads three kinds of per-area map tables from tagged files: placements, effect objects and
// function point animations. A load function passes a tag table to LoadStagedTable, the tag
// readers fetch the staging image from the cursor and fill its record lists, and the image's
// MoveInto hands lists and strings to the table. The readers keep their place in the image between
// calls, so a list must be opened before its entries, and nested entries belong to the object read
// last. The table methods then look records up by key, by position within a run, or by scanning.
struct PlacementImage : TableImage {
    static constexpr uint32_t kImageKind = "MapPlacementConfigImage"_h;
    TRecordList<MapPlacementBlock> blocks;
    TRecordList<MapPlacementName> names;
    TRecordList<MapPlacementTransform> transforms;
    template <class F>
    void ForEachList(F f) {
        f(blocks);
        f(names);
        f(transforms);
    }
    // The strings go over together with the lists, because the name records point into the table's
    // string copy.
    void MoveInto(GDSMapPlacementConfig& table) {
        MoveRecordList(table.m_blocks, blocks);
        MoveRecordList(table.m_names, names);
        MoveRecordList(table.m_transforms, transforms);
        table.m_pStringTable = strings;
    }
};

// Staging image for effect objects. ForEachList covers the object list alone; the entry arrays
// hang off the records and have to be returned separately, before the records are dropped.
struct EffectObjectImage : TableImage {
    static constexpr uint32_t kImageKind = "MapEffectObjectConfigImage"_h;
    TRecordList<MapEffectObjectRecord> objects;
    int32_t entryIndex = 0;  // the next entry of the effect object read last
    template <class F>
    void ForEachList(F f) {
        f(objects);
    }
    // Entry arrays come along through the pointer in each record, so from here on the table owns
    // them and FreeNestedBlocks gives them back.
    void MoveInto(GDSMapEffectObjectConfig& table) {
        MoveRecordList(table.m_objects, objects);
        table.m_pStringTable = strings;
    }
};

// Staging image with a single flat list: its records own no arrays, so no nested release is
// needed.
struct FuncPointImage : TableImage {
    static constexpr uint32_t kImageKind = "MapFuncPointConfigImage"_h;
    TRecordList<MapFuncPointAnimeRecord> animes;
    template <class F>
    void ForEachList(F f) {
        f(animes);
    }
    void MoveInto(GDSMapFuncPointConfig& table) { table.AdoptLoadedLists(animes, strings); }
};

// The cast is unchecked: this callback must be paired with a GDSMapPlacementConfig, which holds
// when it is taken from that class's GetLoadCallback. The two callbacks below follow the same rule
// for their own tables.
bool LoadPlacementCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMapPlacementConfig(static_cast<GDSMapPlacementConfig*>(table), areaId, data, size);
}
bool LoadEffectObjectCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMapEffectObjectConfig(static_cast<GDSMapEffectObjectConfig*>(table), areaId, data, size);
}
bool LoadFuncPointCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMapFuncPointConfig(static_cast<GDSMapFuncPointConfig*>(table), areaId, data, size);
}

}  // namespace

// ---- Placements ---------------------------------------------------------------------------------

int32_t ReadMapPlacementConfig_BLOCK_LIST_BEG(varo::CParamCursor& cursor) {
    PlacementImage* image = ImageOf<PlacementImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->blocks) : 0;
}
// Without the variant and the flag the entry is refused, keeping what it read.
int32_t ReadMapPlacementConfig_BLOCK(varo::CParamCursor& cursor) {
    PlacementImage* image = ImageOf<PlacementImage>(cursor);
    // Blocks, names and transforms all count with image->current, so the entries of one list must
    // be finished before the next list opens.
    MapPlacementBlock* record = image != nullptr ? NextRecord(image->current, image->blocks) : nullptr;
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    // Run positions and counts keep 16 bits: 65537 in the file would be stored as 1.
    record->firstName = static_cast<uint16_t>(cursor.GetInt());
    record->nameCount = static_cast<uint16_t>(cursor.GetInt());
    // The last two values are taken as a pair; with one left, neither is read.
    if (cursor.GetRemaining() < 2) return 0;
    // The variant is the upper half of the sort key: variant 2 with id 5 gives 2 x 2^32 + 5 =
    // 8589934597. A negative variant is keyed as unsigned and sorts after the positive ones.
    record->variant = cursor.GetInt();
    record->flag = cursor.GetInt() != 0 ? 1 : 0;
    return 1;
}
int32_t ReadMapPlacementConfig_BLOCK_LIST_END(varo::CParamCursor& cursor) {
    PlacementImage* image = ImageOf<PlacementImage>(cursor);
    // Blocks may be reordered by key because no other record refers to a block by its position.
    return image != nullptr ? CloseUnguarded(image->blocks) : 0;
}
int32_t ReadMapPlacementConfig_NAME_LIST_BEG(varo::CParamCursor& cursor) {
    PlacementImage* image = ImageOf<PlacementImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->names) : 0;
}
int32_t ReadMapPlacementConfig_NAME(varo::CParamCursor& cursor) {
    PlacementImage* image = ImageOf<PlacementImage>(cursor);
    MapPlacementName* record = image != nullptr ? NextRecord(image->current, image->names) : nullptr;
    if (record == nullptr) return 0;
    record->name = ReadCopiedString(*image, cursor);
    // A first transform of 4 with a count of 3 covers transforms 4, 5 and 6 of the transform list.
    record->firstTransform = static_cast<uint16_t>(cursor.GetInt());
    record->transformCount = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
// The blocks address the names, and the names the transforms, by position: file order stays.
int32_t ReadMapPlacementConfig_NAME_LIST_END(varo::CParamCursor&) {
    return 1;
}
int32_t ReadMapPlacementConfig_SRT_LIST_BEG(varo::CParamCursor& cursor) {
    PlacementImage* image = ImageOf<PlacementImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->transforms) : 0;
}
int32_t ReadMapPlacementConfig_SRT(varo::CParamCursor& cursor) {
    PlacementImage* image = ImageOf<PlacementImage>(cursor);
    MapPlacementTransform* record = image != nullptr ? NextRecord(image->current, image->transforms) : nullptr;
    if (record == nullptr) return 0;
    // Nine file values fill the first three components of the three rows, row by row; the fourth
    // component does not come from the file.
    for (auto& row : record->rows) {
        for (int i = 0; i < 3; ++i) row[i] = cursor.GetFloat();
        row[3] = 0.0f;
    }
    // Has to follow the loop, which sets the fourth component of every row to 0.
    record->rows[1][3] = 10.0f;
    return 1;
}
int32_t ReadMapPlacementConfig_SRT_LIST_END(varo::CParamCursor&) {
    return 1;
}

bool LoadMapPlacementConfig(GDSMapPlacementConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    // The image type and the tag table belong together: the placement readers ask the cursor for a
    // PlacementImage.
    return LoadStagedTable<PlacementImage>(table, areaId, data, size, GetMapPlacementConfigTagTable(), true,
                                           &ReleaseStagedTable<GDSMapPlacementConfig>);
}

varo::ResDataLoadFn GDSMapPlacementConfig::GetLoadCallback() {
    return &LoadPlacementCallback;
}

const MapPlacementName* GDSMapPlacementConfig::GetBlockName(const MapPlacementBlock* block, uint32_t i) const {
    // With firstName 3 and nameCount 2, i = 0 and 1 give names 3 and 4, and i = 2 gives null.
    if (!IsLoaded() || block == nullptr || i >= block->nameCount) return nullptr;
    // The sum is made in 32 bits, so position 65535 + 1 is 65536 and does not wrap to 0. The
    // list's own bounds still apply to it.
    return m_names.At(static_cast<int32_t>(uint32_t{block->firstName} + i));
}

const MapPlacementTransform* GDSMapPlacementConfig::GetNameTransform(const MapPlacementName* name, uint32_t i) const {
    // The index is checked against the name's run first; without this, a larger i would return a
    // transform of the following name.
    if (!IsLoaded() || name == nullptr || i >= name->transformCount) return nullptr;
    return m_transforms.At(static_cast<int32_t>(uint32_t{name->firstTransform} + i));
}

uint32_t GDSMapPlacementConfig::GetMaxPlacementValue(const uint32_t& key) const {
    uint32_t best = 0;
    // The key order starts with the variant, so blocks of one id are spread over the list and a
    // full scan is needed. Two blocks of the id with 4 and 7 names give 7. An unloaded table ends
    // the loop at once and gives 0.
    for (uint32_t i = 0; IsLoaded() && i < m_blocks.GetCount(); ++i) {
        const MapPlacementBlock* record = m_blocks.At(static_cast<int32_t>(i));
        if (record != nullptr && record->id == key && record->nameCount > best) best = record->nameCount;
    }
    return best;
}

// ---- Effect objects -----------------------------------------------------------------------------

int32_t ReadMapEffectObjectConfig_MAP_EFF_OBJ_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    EffectObjectImage* image = ImageOf<EffectObjectImage>(cursor);
    if (image == nullptr) return 0;
    // The entry arrays of a list opened again would be lost with its records: give them back.
    for (uint32_t i = 0; i < image->objects.GetCount(); ++i) {
        MapEffectObjectRecord* record = image->objects.At(static_cast<int32_t>(i));
        if (record == nullptr) continue;
        ReturnTableBlock(*image, record->entries);
        // Cleared along with the count so that nothing later indexes or returns a block that has
        // already gone back.
        record->entries = nullptr;
        record->entryCount = 0;
    }
    return OpenList(*image, cursor, image->objects);
}
int32_t ReadMapEffectObjectConfig_MAP_EFF_OBJ_INFO(varo::CParamCursor& cursor) {
    EffectObjectImage* image = ImageOf<EffectObjectImage>(cursor);
    MapEffectObjectRecord* record = image != nullptr ? NextRecord(image->current, image->objects) : nullptr;
    if (record == nullptr) return 0;
    // The entries are not part of this tag; they arrive with the nested data list that follows.
    record->id = cursor.GetInt();
    return 1;
}
int32_t ReadMapEffectObjectConfig_MAP_EFF_OBJ_INFO_LIST_END(varo::CParamCursor& cursor) {
    EffectObjectImage* image = ImageOf<EffectObjectImage>(cursor);
    // The objects end up sorted by id, so the nested lists must be read before this tag, while the
    // running index still leads to their owner.
    return image != nullptr ? CloseUnguarded(image->objects) : 0;
}
int32_t ReadMapEffectObjectConfig_MAP_EFF_OBJ_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    EffectObjectImage* image = ImageOf<EffectObjectImage>(cursor);
    // The array belongs to the object read last; a data list with no object before it is refused.
    MapEffectObjectRecord* record = image != nullptr ? LastRecord(image->current, image->objects) : nullptr;
    if (record == nullptr) return 0;
    // Restarts at 0 for each nested list, so the entries of a new array are filled from its
    // beginning.
    image->entryIndex = 0;
    const int32_t count = cursor.GetInt();
    // A count below 1 is accepted without taking a block; the object keeps the array and count it
    // had.
    if (count < 1) return 1;
    // Checked before the old array is returned, so a refused count leaves the object's present
    // entries in place.
    if (!ListCountFits(count, sizeof(MapEffectObjectEntry))) {
        varo::ReportBadEntry(cursor, "%s: %d effect object entries refused: too large for a block",
                             image->name, count);
        return 0;
    }
    // A second array for the same object replaces the first, which goes back.
    ReturnTableBlock(*image, record->entries);
    // The size is multiplied in 64 bits: 100000000 entries of 48 bytes are 4800000000 bytes, which
    // would wrap in 32 bits.
    record->entries = static_cast<MapEffectObjectEntry*>(
        TakeTableBlock(*image, uint64_t{static_cast<uint32_t>(count)} * sizeof(MapEffectObjectEntry)));
    // The count follows the block: if none was obtained it is 0, and the data reader and the
    // lookup both treat the object as empty.
    record->entryCount = record->entries != nullptr ? count : 0;
    return 1;
}
// Every value from the second on is optional: the reader stops at the first one missing.
int32_t ReadMapEffectObjectConfig_MAP_EFF_OBJ_INFO_DATA(varo::CParamCursor& cursor) {
    EffectObjectImage* image = ImageOf<EffectObjectImage>(cursor);
    MapEffectObjectRecord* record = image != nullptr ? LastRecord(image->current, image->objects) : nullptr;
    // The array has room for the announced count and no more: after a count of 2, a third entry is
    // refused.
    if (record == nullptr || record->entries == nullptr || image->entryIndex >= record->entryCount) return 0;
    // The index moves on before the values are read, so an entry with few values still uses up its
    // slot.
    MapEffectObjectEntry& entry = record->entries[image->entryIndex++];
    // Defaults are written before the first optional value because a missing value returns at
    // once. An entry with four values keeps 0 for values 7 to 9 and ones in the vector.
    entry.value7 = 0;
    entry.value8 = 0;
    entry.value9 = 0;
    for (float& v : entry.vector) v = 1.0f;
    entry.names[0] = cursor.GetHash();
    if (!cursor.HasValue()) return 1;
    entry.names[1] = cursor.GetHash();
    if (!cursor.HasValue()) return 1;
    entry.names[2] = cursor.GetHash();
    if (!cursor.HasValue()) return 1;
    entry.value4 = cursor.GetFloat();
    if (!cursor.HasValue()) return 1;
    entry.flag = cursor.GetInt() != 0 ? 1 : 0;
    if (!cursor.HasValue()) return 1;
    entry.condition = ReadCondition(*image, cursor);
    if (!cursor.HasValue()) return 1;
    entry.value7 = cursor.GetInt();
    if (!cursor.HasValue()) return 1;
    // Values 8 and 9 keep their low 8 bits, so 256 is stored as 0.
    entry.value8 = static_cast<uint8_t>(cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    entry.value9 = static_cast<uint8_t>(cursor.GetInt());
    for (float& v : entry.vector) {
        // Tested per component: if values 10 and 11 are 0.5 and 0.25 and nothing follows, the
        // vector is (0.5, 0.25, 1, 1).
        if (!cursor.HasValue()) return 1;
        v = cursor.GetFloat();
    }
    return 1;
}
// The entries keep file order.
int32_t ReadMapEffectObjectConfig_MAP_EFF_OBJ_INFO_DATA_LIST_END(varo::CParamCursor& cursor) {
    EffectObjectImage* image = ImageOf<EffectObjectImage>(cursor);
    // Nothing is sorted here; the tag just fails when there is no object it could belong to.
    return image != nullptr && LastRecord(image->current, image->objects) != nullptr ? 1 : 0;
}

bool LoadMapEffectObjectConfig(GDSMapEffectObjectConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<EffectObjectImage>(table, areaId, data, size, GetMapEffectObjectConfigTagTable(), true,
                                              &ReleaseStagedTable<GDSMapEffectObjectConfig>);
}

varo::ResDataLoadFn GDSMapEffectObjectConfig::GetLoadCallback() {
    return &LoadEffectObjectCallback;
}

void GDSMapEffectObjectConfig::FreeNestedBlocks(uint8_t areaId) {
    for (uint32_t i = 0; i < m_objects.GetCount(); ++i) {
        MapEffectObjectRecord* record = m_objects.At(static_cast<int32_t>(i));
        if (record == nullptr) continue;
        // The records hold the pointers to these arrays, so this has to run while the object list
        // is still intact.
        FreeTableBlock(record->entries, areaId);
        record->entries = nullptr;
        record->entryCount = 0;
    }
}

const MapEffectObjectEntry* GDSMapEffectObjectConfig::FindEffectObject(uint32_t key, uint32_t groupId) const {
    // The group lookup also covers the unloaded table, for which it returns null.
    const MapEffectObjectRecord* group = FindEffectObjectGroup(groupId);
    if (group == nullptr || group->entries == nullptr) return nullptr;
    // Entries are unsorted within their object, so the search is linear.
    for (int32_t i = 0; i < group->entryCount; ++i) {
        if (group->entries[i].names[0] == key) return group->entries + i;
    }
    return nullptr;
}

// ---- Function point animations ------------------------------------------------------------------

int32_t ReadMapFuncPointConfig_MAP_FP_ANIME_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    FuncPointImage* image = ImageOf<FuncPointImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->animes) : 0;
}
// Every value from the second on is optional: the reader stops at the first one missing.
int32_t ReadMapFuncPointConfig_MAP_FP_ANIME_INFO(varo::CParamCursor& cursor) {
    FuncPointImage* image = ImageOf<FuncPointImage>(cursor);
    // Takes the next slot before reading, so an entry that stops early still leaves a record with
    // the values it had.
    MapFuncPointAnimeRecord* record = image != nullptr ? NextRecord(image->current, image->animes) : nullptr;
    if (record == nullptr) return 0;
    record->id = cursor.GetInt();
    if (!cursor.HasValue()) return 1;
    record->value2 = cursor.GetInt();
    if (!cursor.HasValue()) return 1;
    record->value3 = cursor.GetInt();
    if (!cursor.HasValue()) return 1;
    // Values 4, 8, 9 and 11 are cut to 8 bits, while 2, 3, 5 and 6 keep the full integer.
    record->value4 = static_cast<uint8_t>(cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    record->value5 = cursor.GetInt();
    if (!cursor.HasValue()) return 1;
    record->value6 = cursor.GetInt();
    if (!cursor.HasValue()) return 1;
    record->value7 = cursor.GetFloat();
    if (!cursor.HasValue()) return 1;
    record->value8 = static_cast<uint8_t>(cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    record->value9 = static_cast<uint8_t>(cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    // Any nonzero number becomes 1, so -1 and 7 read the same.
    record->flag = cursor.GetInt() != 0 ? 1 : 0;
    if (!cursor.HasValue()) return 1;
    record->value11 = static_cast<uint8_t>(cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    // The condition is the twelfth and last value here, whereas an effect object entry has it
    // sixth.
    record->condition = ReadCondition(*image, cursor);
    return 1;
}
int32_t ReadMapFuncPointConfig_MAP_FP_ANIME_INFO_LIST_END(varo::CParamCursor& cursor) {
    FuncPointImage* image = ImageOf<FuncPointImage>(cursor);
    // The records end up in id order, which FindMapFpAnimeRecord relies on for its keyed search.
    return image != nullptr ? CloseGuarded(image->current, image->animes) : 0;
}

bool LoadMapFuncPointConfig(GDSMapFuncPointConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<FuncPointImage>(table, areaId, data, size, GetMapFuncPointConfigTagTable(), true,
                                           &ReleaseStagedTable<GDSMapFuncPointConfig>);
}

varo::ResDataLoadFn GDSMapFuncPointConfig::GetLoadCallback() {
    return &LoadFuncPointCallback;
}

const MapFuncPointAnimeRecord* GDSMapFuncPointConfig::FindFuncPointAnime(uint32_t key) const {
    // The list is ordered by id and not by value2, so a keyed search cannot be used. Where several
    // records share the value, the one with the lowest id is returned.
    for (uint32_t i = 0; IsLoaded() && i < m_animes.GetCount(); ++i) {
        const MapFuncPointAnimeRecord* record = m_animes.At(static_cast<int32_t>(i));
        // The signed value is compared as unsigned: a stored -1 matches the key 4294967295.
        if (record != nullptr && static_cast<uint32_t>(record->value2) == key) return record;
    }
    return nullptr;
}

}  // namespace vesk
