// The map sound file's readers and staged loader, and the music choices. The three music and
// ambient lists share their readers; each entry array is bounded by its own count.
#include "game/data/maps/map_sound_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/table_query.h"
#include "game/data/tags/sound_music_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Gives back the entry arrays the records of `list` own.
void FreeEntryArrays(TRecordList<MapSoundRecord>& list, uint8_t areaId) {
    // Has to run while the list still holds its records: they carry the only pointers to these
    // arrays. The area id must be the one the arrays were taken with.
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        MapSoundRecord& record = list.Data()[i];
        FreeTableBlock(record.entries, areaId);
        // Pointer and count are cleared together, so neither a search nor a second pass over the
        // list can reach an array already given back.
        record.entries = nullptr;
        record.entryCount = 0;
    }
}

// Staging area of one sound load. Its readers fill the lists through ImageOf, and MoveInto passes
// them to the table. Sound records own separately allocated entry arrays, so wherever such records
// are dropped, their arrays must be freed first; FreeNestedBlocks does this for the image and the
// method of the same name does it for the table.
struct MapSoundImage : TableImage {
    static constexpr uint32_t kImageKind = "MapSoundConfigImage"_h;
    // A failed load gives back the records' entry arrays with the lists.
    void FreeNestedBlocks(uint8_t areaId) {
        for (TRecordList<MapSoundRecord>& list : sounds) FreeEntryArrays(list, areaId);
    }
    // Indexed by kMapBgm, kMapSurround and kBattleBgm, in the same order as the table's m_sounds,
    // since MoveInto pairs the two index by index.
    TRecordList<MapSoundRecord> sounds[GDSMapSoundConfig::kSoundListCount];
    TRecordList<FootSeRecord> footSteps;
    TRecordList<SoundSetRecord> soundSets;
    // One counter serves the whole image, so entry arrays cannot be interleaved: each opening
    // starts it again at 0.
    int32_t subItem = 0;  // the next entry of the record whose array is open
    template <class F>
    void ForEachList(F f) {
        for (TRecordList<MapSoundRecord>& list : sounds) f(list);
        f(footSteps);
        f(soundSets);
    }
    // The records take their entry pointers along, so ownership of the arrays passes to the table
    // here.
    void MoveInto(GDSMapSoundConfig& table) {
        for (uint32_t i = 0; i < GDSMapSoundConfig::kSoundListCount; ++i) MoveRecordList(table.m_sounds[i], sounds[i]);
        MoveRecordList(table.m_footSteps, footSteps);
        MoveRecordList(table.m_soundSets, soundSets);
        table.m_pStringTable = strings;
    }
};

// The record an entry array belongs to: the one read last, or the list's first record when none
// has been read since the list began.
MapSoundRecord* ArrayOwner(MapSoundImage& image, uint32_t list) {
    // `current` is one past the record read last: after three records it is 3 and the owner is at
    // index 2. The test keeps 0 from becoming -1. An empty list yields null, which the callers
    // refuse.
    return image.sounds[list].At(image.current > 0 ? image.current - 1 : 0);
}

int32_t OpenSoundList(varo::CParamCursor& cursor, uint32_t list) {
    MapSoundImage* image = ImageOf<MapSoundImage>(cursor);
    if (image == nullptr) return 0;
    // A list opened again gives its old records back: their entry arrays go first.
    FreeEntryArrays(image->sounds[list], image->allocatorId);
    return OpenList(*image, cursor, image->sounds[list]);
}
int32_t ReadSoundRecord(varo::CParamCursor& cursor, uint32_t list) {
    MapSoundImage* image = ImageOf<MapSoundImage>(cursor);
    MapSoundRecord* record = image != nullptr ? NextRecord(image->current, image->sounds[list]) : nullptr;
    if (record == nullptr) return 0;
    record->id = cursor.GetInt();
    return 1;
}
int32_t CloseSoundList(varo::CParamCursor& cursor, uint32_t list) {
    MapSoundImage* image = ImageOf<MapSoundImage>(cursor);
    // Comes after the last entry array of the list: ArrayOwner picks the record by reading
    // position, which no longer fits once the records are put in order for lookup.
    return image != nullptr ? CloseGuarded(image->current, image->sounds[list]) : 0;
}
int32_t OpenSoundEntries(varo::CParamCursor& cursor, uint32_t list) {
    MapSoundImage* image = ImageOf<MapSoundImage>(cursor);
    MapSoundRecord* record = image != nullptr ? ArrayOwner(*image, list) : nullptr;
    if (record == nullptr) return 0;
    image->subItem = 0;
    // Only the low 16 bits count: 65537 gives an array of one entry, and 65536 gives none.
    const uint16_t count = static_cast<uint16_t>(cursor.GetInt());
    // An array opened again replaces the old one, which goes back.
    ReturnTableBlock(*image, record->entries);
    // Cleared before the early return and the new request, so the record never keeps a pointer to
    // the block just returned.
    record->entries = nullptr;
    record->entryCount = 0;
    // Kept in 16 bits, so the array is bounded whatever the file says.
    if (count == 0) return 1;
    record->entries = static_cast<MapSoundEntry*>(TakeTableBlock(*image, uint64_t{count} * sizeof(MapSoundEntry)));
    // Without a block the count stays 0, keeping the pair consistent. The opening still reports
    // success, and the entries that follow are refused one by one.
    record->entryCount = record->entries != nullptr ? count : 0;
    return 1;
}
int32_t ReadSoundEntry(varo::CParamCursor& cursor, uint32_t list) {
    MapSoundImage* image = ImageOf<MapSoundImage>(cursor);
    MapSoundRecord* record = image != nullptr ? ArrayOwner(*image, list) : nullptr;
    // The bound is the count kept in the record, not the number of entries in the file: with a
    // count of 2, a third entry is refused and nothing is written.
    if (record == nullptr || record->entries == nullptr || image->subItem >= record->entryCount) return 0;
    MapSoundEntry& entry = record->entries[image->subItem++];
    entry.sound = cursor.GetInt();
    entry.condition = ReadCondition(*image, cursor);
    return 1;
}

bool LoadMapSoundCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMapSoundConfig(static_cast<GDSMapSoundConfig*>(table), areaId, data, size);
}

constexpr uint32_t kMapBgm = GDSMapSoundConfig::kMapBgm;
constexpr uint32_t kMapSurround = GDSMapSoundConfig::kMapSurround;
constexpr uint32_t kBattleBgm = GDSMapSoundConfig::kBattleBgm;

}  // namespace

// ---- Music and ambient lists --------------------------------------------------------------------

int32_t ReadMapSoundConfig_MAP_BGM_CONFIG_LIST_BEG(varo::CParamCursor& c) { return OpenSoundList(c, kMapBgm); }
int32_t ReadMapSoundConfig_MAP_BGM_CONFIG(varo::CParamCursor& c) { return ReadSoundRecord(c, kMapBgm); }
int32_t ReadMapSoundConfig_MAP_BGM_CONFIG_LIST_END(varo::CParamCursor& c) { return CloseSoundList(c, kMapBgm); }
int32_t ReadMapSoundConfig_MAP_BGM_CONFIG_PARAM_LIST_BEG(varo::CParamCursor& c) { return OpenSoundEntries(c, kMapBgm); }
int32_t ReadMapSoundConfig_MAP_BGM_CONFIG_PARAM(varo::CParamCursor& c) { return ReadSoundEntry(c, kMapBgm); }
// Nothing to close: the entries stay in file order, which FirstEnabledEntry relies on as their
// priority.
int32_t ReadMapSoundConfig_MAP_BGM_CONFIG_PARAM_LIST_END(varo::CParamCursor&) { return 1; }
int32_t ReadMapSoundConfig_MAP_SUR_CONFIG_LIST_BEG(varo::CParamCursor& c) { return OpenSoundList(c, kMapSurround); }
int32_t ReadMapSoundConfig_MAP_SUR_CONFIG(varo::CParamCursor& c) { return ReadSoundRecord(c, kMapSurround); }
int32_t ReadMapSoundConfig_MAP_SUR_CONFIG_LIST_END(varo::CParamCursor& c) { return CloseSoundList(c, kMapSurround); }
int32_t ReadMapSoundConfig_MAP_SUR_CONFIG_PARAM_LIST_BEG(varo::CParamCursor& c) {
    return OpenSoundEntries(c, kMapSurround);
}
int32_t ReadMapSoundConfig_MAP_SUR_CONFIG_PARAM(varo::CParamCursor& c) { return ReadSoundEntry(c, kMapSurround); }
int32_t ReadMapSoundConfig_MAP_SUR_CONFIG_PARAM_LIST_END(varo::CParamCursor&) { return 1; }
int32_t ReadMapSoundConfig_BTL_BGM_CONFIG_LIST_BEG(varo::CParamCursor& c) { return OpenSoundList(c, kBattleBgm); }
int32_t ReadMapSoundConfig_BTL_BGM_CONFIG(varo::CParamCursor& c) { return ReadSoundRecord(c, kBattleBgm); }
int32_t ReadMapSoundConfig_BTL_BGM_CONFIG_LIST_END(varo::CParamCursor& c) { return CloseSoundList(c, kBattleBgm); }
int32_t ReadMapSoundConfig_BTL_BGM_CONFIG_PARAM_LIST_BEG(varo::CParamCursor& c) {
    return OpenSoundEntries(c, kBattleBgm);
}
int32_t ReadMapSoundConfig_BTL_BGM_CONFIG_PARAM(varo::CParamCursor& c) { return ReadSoundEntry(c, kBattleBgm); }
int32_t ReadMapSoundConfig_BTL_BGM_CONFIG_PARAM_LIST_END(varo::CParamCursor&) { return 1; }

// ---- Footsteps and sound sets -------------------------------------------------------------------

int32_t ReadMapSoundConfig_FOOT_SE_CONFIG_LIST_BEG(varo::CParamCursor& cursor) {
    MapSoundImage* image = ImageOf<MapSoundImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->footSteps) : 0;
}
int32_t ReadMapSoundConfig_FOOT_SE_CONFIG(varo::CParamCursor& cursor) {
    MapSoundImage* image = ImageOf<MapSoundImage>(cursor);
    FootSeRecord* record = image != nullptr ? NextRecord(image->current, image->footSteps) : nullptr;
    if (record == nullptr) return 0;
    record->value1 = cursor.GetInt();
    record->stepSound = cursor.GetInt();
    // The optional values are taken in order, so a third value is always secondSound. An entry can
    // give altStepSound only by giving secondSound as well.
    if (cursor.HasValue()) record->secondSound = cursor.GetInt();
    if (cursor.HasValue()) record->altStepSound = cursor.GetInt();
    return 1;
}
// Addressed by position: the list keeps file order.
int32_t ReadMapSoundConfig_FOOT_SE_CONFIG_LIST_END(varo::CParamCursor&) {
    return 1;
}
int32_t ReadMapSoundConfig_SOUND_SET_CONFIG_LIST_BEG(varo::CParamCursor& cursor) {
    MapSoundImage* image = ImageOf<MapSoundImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->soundSets) : 0;
}
int32_t ReadMapSoundConfig_SOUND_SET_CONFIG(varo::CParamCursor& cursor) {
    MapSoundImage* image = ImageOf<MapSoundImage>(cursor);
    SoundSetRecord* record = image != nullptr ? NextRecord(image->current, image->soundSets) : nullptr;
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    record->sound = cursor.GetHash();
    record->name = ReadCopiedString(*image, cursor);
    // The file holds whole percents: 75 becomes 0.75. Nothing is clamped, so 150 becomes 1.5.
    record->level = static_cast<float>(cursor.GetInt()) * 0.01f;
    return 1;
}
int32_t ReadMapSoundConfig_SOUND_SET_CONFIG_LIST_END(varo::CParamCursor& cursor) {
    MapSoundImage* image = ImageOf<MapSoundImage>(cursor);
    // Unlike the footsteps, sound sets are keyed by id, so their file order must not be relied on
    // after this.
    return image != nullptr ? CloseUnguarded(image->soundSets) : 0;
}

// The readers above work on a MapSoundImage, so the table receives its lists through MoveInto and
// not entry by entry.
bool LoadMapSoundConfig(GDSMapSoundConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<MapSoundImage>(table, areaId, data, size, GetMapSoundConfigTagTable(), true,
                                          &ReleaseStagedTable<GDSMapSoundConfig>);
}

varo::ResDataLoadFn GDSMapSoundConfig::GetLoadCallback() {
    return &LoadMapSoundCallback;
}

// The table's side of the ownership taken over in MoveInto. It must run before the lists are
// cleared, because clearing them would lose the pointers to the arrays.
void GDSMapSoundConfig::FreeNestedBlocks(uint8_t areaId) {
    for (TRecordList<MapSoundRecord>& list : m_sounds) FreeEntryArrays(list, areaId);
}

// Static and open to null, so the result of a lookup can be passed straight in. The entry returned
// lies inside the record's own array and is valid only as long as that array.
const MapSoundEntry* MapSoundRecord::FirstEnabledEntry(const MapSoundRecord* record) {
    if (record == nullptr || record->entries == nullptr) return nullptr;
    for (uint32_t i = 0; i < record->entryCount; ++i) {
        // File order decides. An entry without a condition holds, so it ends the search and serves
        // as the default: if the first fails and the second has no condition, the second is taken
        // even when a third would hold.
        if (ConditionHolds(record->entries[i].condition)) return record->entries + i;
    }
    return nullptr;
}

// The "all" record overrides the map's own music: its first enabled entry wins for every map, and
// the map's record is asked only when none of them holds. Without an "all" record the answer is
// null, whatever the map's record contains.
const MapSoundEntry* GDSMapSoundConfig::SelectMapSoundEntry(uint32_t mapId) const {
    const MapSoundRecord* all = FindMapSoundRecord(kMapBgm, "all"_h);
    if (all == nullptr) return nullptr;
    const MapSoundEntry* entry = MapSoundRecord::FirstEnabledEntry(all);
    // Map id 0 stands for no map and skips the second lookup.
    if (entry == nullptr && mapId != 0) entry = MapSoundRecord::FirstEnabledEntry(FindMapSoundRecord(kMapBgm, mapId));
    return entry;
}

const MapSoundEntry* GDSMapSoundConfig::SelectAmbientSoundEntry(uint32_t mapId) const {
    // Ambient sound has no "all" fallback: a map without a record, or without an enabled entry,
    // gets null.
    return mapId != 0 ? MapSoundRecord::FirstEnabledEntry(FindMapSoundRecord(kMapSurround, mapId)) : nullptr;
}

const MapSoundEntry* GDSMapSoundConfig::SelectBattleSoundEntry(uint32_t id) const {
    // The reverse of the map music order: the specific record goes first, and "all" is used only
    // when that record is missing or has no enabled entry. Conditions are tested at each call, so
    // the choice can change between calls.
    const MapSoundEntry* entry = MapSoundRecord::FirstEnabledEntry(FindMapSoundRecord(kBattleBgm, id));
    return entry != nullptr ? entry : MapSoundRecord::FirstEnabledEntry(FindMapSoundRecord(kBattleBgm, "all"_h));
}

}  // namespace vesk
