// The entrance placement file's readers and staged loader. Openings refuse counts below 1; the
// entrance list end sorts once whether or not records were read; the prohibition list has no
// end and keeps file order.
#include "game/data/dungeon/random_dungeon_entrance_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/random_dungeon_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;
using RdenTable = GDSRandomDungeonEntrancePlacementConfig;

// Turns the entrance placement file into a finished table by way of a private staging image.
// LoadRandomDungeonEntrancePlacementConfig starts the staged load, and the readers fetch this
// image from the cursor, fill its two lists in entry order and answer 0 when the image or a record
// is unavailable. The lists share the one running index `current`, so a list's entries have to
// follow their own opening and not mix with the other list's. MoveInto then hands the lists and
// the string table to the real table together.
struct RdenEntranceImage : TableImage {
    static constexpr uint32_t kImageKind = "RandomDungeonEntrancePlacementConfigImage"_h;
    TRecordList<RandomDungeonEntrance> entrances;
    TRecordList<RandomDungeonEntranceProhibit> prohibits;
    template <class F>
    void ForEachList(F f) {
        // A list added to the image has to be named here and in MoveInto, which lists the members
        // separately.
        f(entrances);
        f(prohibits);
    }
    void MoveInto(RdenTable& table) {
        MoveRecordList(table.m_entrances, entrances);
        MoveRecordList(table.m_prohibits, prohibits);
        // The records' conditions were decoded in this copied string table, so the pointer has to
        // travel with the lists that refer to it.
        table.m_pStringTable = strings;
    }
};

// A kind byte of values 11 and 12: the first kind where the value is absent or its byte is 0.
uint8_t RdenOptionalKind(varo::CParamCursor& cursor, uint8_t first) {
    if (!cursor.HasValue()) return first;
    // A present 0 is still consumed, so the next value read is the following one. With `first` =
    // 3, a value of 0 gives 3 and a value of 7 gives 7.
    const auto kind = static_cast<uint8_t>(cursor.GetInt());
    return kind != 0 ? kind : first;
}

bool RdenLoadEntranceCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    // The cast is unchecked: the callback may be handed no other table type than RdenTable.
    return LoadRandomDungeonEntrancePlacementConfig(static_cast<RdenTable*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadRandomDungeonEntrancePlacementConfig_RD_ENTRANCE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    RdenEntranceImage* image = ImageOf<RdenEntranceImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->entrances, kOpenRefusingCount) : 0;
}
int32_t ReadRandomDungeonEntrancePlacementConfig_RD_ENTRANCE_INFO(varo::CParamCursor& cursor) {
    RdenEntranceImage* image = ImageOf<RdenEntranceImage>(cursor);
    if (image == nullptr) return 0;
    RandomDungeonEntrance* record = NextRecord(image->current, image->entrances);
    if (record == nullptr) return 0;
    *record = {};
    record->kinds[0] = record->kinds[1] = record->kinds[2] = 1;
    record->id = cursor.GetHash();
    record->hash2 = cursor.GetHash();
    record->hash3 = cursor.GetHash();
    record->hash4 = cursor.GetHash();
    // Has to be read before values 11 and 12, which fall back to it. If this is 3, value 11 is 0
    // and value 12 is absent, `kinds` ends as {3, 3, 3}.
    record->kinds[0] = static_cast<uint8_t>(cursor.GetInt());
    record->value6 = static_cast<uint8_t>(cursor.GetInt());
    record->hash7 = cursor.GetHash();
    record->condition = ReadCondition(*image, cursor);
    // Values 9 and 10 may be missing; the record was cleared above, so they then stay 0.
    if (cursor.HasValue()) record->value9 = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) record->value10 = static_cast<uint8_t>(cursor.GetInt());
    record->kinds[1] = RdenOptionalKind(cursor, record->kinds[0]);
    record->kinds[2] = RdenOptionalKind(cursor, record->kinds[0]);
    // Past the entry's values the getters answer 0.
    record->value13 = static_cast<uint8_t>(cursor.GetInt());
    record->hash14 = cursor.GetHash();
    return 1;
}
int32_t ReadRandomDungeonEntrancePlacementConfig_RD_ENTRANCE_INFO_LIST_END(varo::CParamCursor& cursor) {
    RdenEntranceImage* image = ImageOf<RdenEntranceImage>(cursor);
    return image != nullptr ? CloseUnguarded(image->entrances) : 0;
}
int32_t ReadRandomDungeonEntrancePlacementConfig_RD_ENTRANCE_PROHIBIT_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    RdenEntranceImage* image = ImageOf<RdenEntranceImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->prohibits, kOpenRefusingCount) : 0;
}
int32_t ReadRandomDungeonEntrancePlacementConfig_RD_ENTRANCE_PROHIBIT_DATA(varo::CParamCursor& cursor) {
    RdenEntranceImage* image = ImageOf<RdenEntranceImage>(cursor);
    if (image == nullptr) return 0;
    RandomDungeonEntranceProhibit* record = NextRecord(image->current, image->prohibits);
    if (record == nullptr) return 0;
    // The record is not cleared first because both of its fields are assigned here.
    record->id = cursor.GetHash();
    record->condition = ReadCondition(*image, cursor);
    return 1;
}

bool LoadRandomDungeonEntrancePlacementConfig(GDSRandomDungeonEntrancePlacementConfig* table, uint8_t areaId,
                                              const void* data, uint32_t size) {
    // The image type named here has to be the one the readers request through ImageOf.
    return LoadStagedTable<RdenEntranceImage>(table, areaId, data, size, GetRandomDungeonEntrancePlacementConfigTagTable(),
                                          true, &ReleaseStagedTable<RdenTable>);
}

varo::ResDataLoadFn GDSRandomDungeonEntrancePlacementConfig::GetLoadCallback() {
    return &RdenLoadEntranceCallback;
}

}  // namespace vesk
