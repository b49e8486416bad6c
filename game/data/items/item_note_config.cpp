// The item notes, staged: the notes in file order (text id, type, condition) and each item's run
// of them, sorted by item id at its end.
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/items/item_config.h"
#include "game/data/table_loader.h"
#include "game/data/tags/item_shop_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Reads item notes and, for each item, the stretch of the note list that belongs to it, then
// answers lookups by item id. Both lists are built in a staging image and moved into the table
// together. A lookup finds the item's range, takes the usable count from GetNoteCount and asks
// GetItemNote for each index. Conditions are parsed during the load but evaluated at each query.
constexpr uint32_t kItemNoteOpen = kOpenRefusingCount;

struct ItemNoteImage : TableImage {
    static constexpr uint32_t kImageKind = "ItemNoteConfigImage"_h;
    TRecordList<ItemNoteRecord> notes;
    TRecordList<ItemNoteRangeRecord> ranges;
    template <class F>
    void ForEachList(F f) {
        f(notes);
        f(ranges);
    }
    // The records and the string table move together, so the table ends up with the strings of the
    // same load.
    void MoveInto(GDSItemNoteConfig& table) {
        MoveRecordList(table.m_notes, notes);
        MoveRecordList(table.m_ranges, ranges);
        table.m_pStringTable = strings;
    }
};

bool LoadItemNoteCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadItemNoteConfig(static_cast<GDSItemNoteConfig*>(table), areaId, data, size);
}

}  // namespace

// The notes must stay in file order, because ranges point at them by index.
int32_t ReadItemNoteConfig_ITEM_NOTE_LIST_BEG(varo::CParamCursor& cursor) {
    ItemNoteImage* image = ImageOf<ItemNoteImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->notes, kItemNoteOpen) : 0;
}
// (text id, type, condition text).
int32_t ReadItemNoteConfig_ITEM_NOTE(varo::CParamCursor& cursor) {
    ItemNoteImage* image = ImageOf<ItemNoteImage>(cursor);
    ItemNoteRecord* record = image != nullptr ? NextRecord(image->current, image->notes) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->textId = cursor.GetHash();
    record->type = static_cast<uint8_t>(cursor.GetInt());
    // A note without a third value keeps the condition its cleared record starts with.
    if (cursor.HasValue()) record->condition = ReadCondition(*image, cursor);
    return 1;
}
int32_t ReadItemNoteConfig_ITEM_NOTE_RANGE_LIST_BEG(varo::CParamCursor& cursor) {
    ItemNoteImage* image = ImageOf<ItemNoteImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->ranges, kItemNoteOpen) : 0;
}
// (item id, first note, note count).
int32_t ReadItemNoteConfig_ITEM_NOTE_RANGE(varo::CParamCursor& cursor) {
    ItemNoteImage* image = ImageOf<ItemNoteImage>(cursor);
    ItemNoteRangeRecord* record = image != nullptr ? NextRecord(image->current, image->ranges) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->itemId = cursor.GetHash();
    // First and count are stored as read, with no check against the notes; GetNoteCount limits
    // them at lookup.
    record->first = static_cast<uint16_t>(cursor.GetInt());
    record->count = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadItemNoteConfig_ITEM_NOTE_RANGE_LIST_END(varo::CParamCursor& cursor) {
    ItemNoteImage* image = ImageOf<ItemNoteImage>(cursor);
    // Sorts by item id, which FindItemNoteRange relies on for its search.
    return image != nullptr ? CloseUnguarded(image->ranges) : 0;
}

bool LoadItemNoteConfig(GDSItemNoteConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<ItemNoteImage>(table, areaId, data, size, GetItemNoteConfigTagTable(), true,
                                          &ReleaseStagedTable<GDSItemNoteConfig>);
}
varo::ResDataLoadFn GDSItemNoteConfig::GetLoadCallback() {
    return &LoadItemNoteCallback;
}

const ItemNoteRangeRecord* GDSItemNoteConfig::FindItemNoteRange(uint32_t itemId) const {
    const ItemNoteRangeRecord* range = IsLoaded() && itemId != 0 ? FindRecordById(m_ranges, itemId) : nullptr;
    // A range that starts past the last note or has count 0 is reported as null, so a returned
    // range has at least one note.
    return range != nullptr && GetNoteCount(*range) != 0 ? range : nullptr;
}

uint32_t GDSItemNoteConfig::GetNoteCount(const ItemNoteRangeRecord& range) const {
    const uint32_t total = m_notes.GetCount();
    // Tested first so that the subtraction below cannot wrap below zero.
    if (range.first >= total) return 0;
    // Cuts a range that runs past the end: with 10 notes, first 8 and count 5 give 2.
    return range.count < total - range.first ? range.count : total - range.first;
}

const ItemNoteRecord* GDSItemNoteConfig::GetItemNote(uint32_t index) const {
    const ItemNoteRecord* note = GetNoteRecord(index);
    // The index counts through the whole note list, so callers add the range's first. Null can
    // also mean that the condition does not hold now, so a loop over a range should skip it and go
    // on.
    return note != nullptr && EvaluateCondition(note->condition) ? note : nullptr;
}

}  // namespace vesk
