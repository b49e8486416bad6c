// The teleport spot file's readers and staged loader. A map record takes its entry and then its
// run entry, which moves on to the next map record.
#include "game/data/maps/tele_spot_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/field_map_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Staging area for one load: the readers below fill these lists through the cursor, and MoveInto
// hands them to the GDSTeleSpot. `current`, the running index used by the record readers, is
// shared by the three lists, so entries of different lists cannot be interleaved.
struct TeleSpotImage : TableImage {
    static constexpr uint32_t kImageKind = "TeleSpotImage"_h;
    TRecordList<TELE_SPOT_INFO> spots;
    TRecordList<TELE_SPOT_MAP_DATA> spotHashes;
    TRecordList<TELE_SPOT_MAP_INFO> maps;
    // Visits the lists in the same order as GDSTeleSpot::ForEachList; a list added to one belongs
    // in the other and in MoveInto.
    template <class F>
    void ForEachList(F f) {
        f(spots);
        f(spotHashes);
        f(maps);
    }
    // The string table pointer goes over together with the records, so that the table keeps the
    // strings that belong to this load.
    void MoveInto(GDSTeleSpot& table) {
        MoveRecordList(table.m_spots, spots);
        MoveRecordList(table.m_spotHashes, spotHashes);
        MoveRecordList(table.m_maps, maps);
        table.m_pStringTable = strings;
    }
};

// A count below 1 refuses the entry and keeps the list it had.
constexpr uint32_t kTeleSpotOpen = kOpenRefusingCount;

// Adapts LoadTeleSpot to the generic callback signature. The cast is unchecked, so the callback
// may only be registered for a GDSTeleSpot.
bool LoadTeleSpotCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadTeleSpot(static_cast<GDSTeleSpot*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadTeleSpot_TELE_SPOT_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    TeleSpotImage* image = ImageOf<TeleSpotImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->spots, kTeleSpotOpen) : 0;
}
int32_t ReadTeleSpot_TELE_SPOT_INFO(varo::CParamCursor& cursor) {
    TeleSpotImage* image = ImageOf<TeleSpotImage>(cursor);
    // NextRecord takes a slot and moves the index on; with no image or no slot left, the entry is
    // refused before any value is read.
    TELE_SPOT_INFO* record = image != nullptr ? NextRecord(image->current, image->spots) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->id = cursor.GetHash();
    // Values are read by position: the id, four names, the flag name, the condition, then the last
    // name. Reordering these statements would put values into the wrong fields.
    for (uint32_t& name : record->names) name = cursor.GetHash();
    record->flagNameHash = cursor.GetHash();
    record->condition = ReadCondition(*image, cursor);
    record->seventhName = cursor.GetHash();
    return 1;
}
// Closing a list checks nothing: a list with fewer entries than announced is still accepted.
int32_t ReadTeleSpot_TELE_SPOT_INFO_LIST_END(varo::CParamCursor&) {
    return 1;
}
int32_t ReadTeleSpot_TELE_SPOT_MAP_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    TeleSpotImage* image = ImageOf<TeleSpotImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->spotHashes, kTeleSpotOpen) : 0;
}
int32_t ReadTeleSpot_TELE_SPOT_MAP_DATA(varo::CParamCursor& cursor) {
    TeleSpotImage* image = ImageOf<TeleSpotImage>(cursor);
    TELE_SPOT_MAP_DATA* record = image != nullptr ? NextRecord(image->current, image->spotHashes) : nullptr;
    if (record == nullptr) return 0;
    record->spotHash = cursor.GetHash();
    return 1;
}
int32_t ReadTeleSpot_TELE_SPOT_MAP_DATA_LIST_END(varo::CParamCursor&) {
    return 1;
}
int32_t ReadTeleSpot_TELE_SPOT_MAP_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    TeleSpotImage* image = ImageOf<TeleSpotImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->maps, kTeleSpotOpen) : 0;
}
// Written at the running index without advancing: a second entry before the run entry writes
// the same map record again.
int32_t ReadTeleSpot_TELE_SPOT_MAP_INFO(varo::CParamCursor& cursor) {
    TeleSpotImage* image = ImageOf<TeleSpotImage>(cursor);
    // RecordAt only looks at the slot, where the other record readers use NextRecord. The index
    // has to stay put so that the run entry that follows finds this same map record.
    TELE_SPOT_MAP_INFO* record = image != nullptr ? RecordAt(image->current, image->maps) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->mapId = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}
int32_t ReadTeleSpot_TELE_SPOT_MAP_INFO_REF_DATA(varo::CParamCursor& cursor) {
    TeleSpotImage* image = ImageOf<TeleSpotImage>(cursor);
    // Completes the record begun by the map entry and moves on. For two maps the file gives info,
    // run, info, run: the first pair fills record 0, the second record 1.
    TELE_SPOT_MAP_INFO* record = image != nullptr ? NextRecord(image->current, image->maps) : nullptr;
    if (record == nullptr) return 0;
    // Position and count are stored in 16 bits and are not compared with the hash list here;
    // GetMapSpotHash deals with a run that reaches outside it.
    record->first = static_cast<uint16_t>(cursor.GetInt());
    record->count = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadTeleSpot_TELE_SPOT_MAP_INFO_LIST_END(varo::CParamCursor&) {
    return 1;
}

bool LoadTeleSpot(GDSTeleSpot* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<TeleSpotImage>(table, areaId, data, size, GetTeleSpotTagTable(), true,
                                          &ReleaseStagedTable<GDSTeleSpot>);
}

varo::ResDataLoadFn GDSTeleSpot::GetLoadCallback() {
    return &LoadTeleSpotCallback;
}

const TELE_SPOT_MAP_DATA* GDSTeleSpot::GetMapSpotHash(const TELE_SPOT_MAP_INFO* map, uint32_t i) const {
    // A map with count 0 answers null for any i, since i is unsigned and never below 0.
    if (!IsLoaded() || map == nullptr || i >= map->count) return nullptr;
    // With first 10 and count 3, i from 0 to 2 reads hashes 10 to 12. Both parts are below 65536,
    // so the sum cannot overflow or turn negative in the cast.
    return m_spotHashes.At(static_cast<int32_t>(uint32_t{map->first} + i));
}

}  // namespace vesk
