// The sound data file's readers (staged) and the map sound object file's readers (in place).
#include "game/data/sound/sound_data_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/map_data_set_tags.h"
#include "game/data/tags/sound_music_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Readers fill this image while the table stays untouched. The records' names point into the
// image's string copy, so the list and the copy must reach the table together.
struct SoundDataImage : TableImage {
    static constexpr uint32_t kImageKind = "SoundConfigImage"_h;
    TRecordList<SoundDataRecord> sounds;
    template <class F>
    void ForEachList(F f) {
        // On a failed load this gives back the records' block only. The names own no blocks, and
        // the loader frees the string copy they point into by itself.
        f(sounds);
    }
    void MoveInto(GDSSoundConfig& table) {
        MoveRecordList(table.m_sounds, sounds);
        // From here the table owns the copy: its release frees it through this pointer, and the
        // names stay readable until then.
        table.m_pStringTable = strings;
    }
};

struct SoundObjContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "SoundObjConfigContext"_h;
    // Set back to 0 by each OP_SOUND_NEW_SE_LIST_BEG and moved on by each entry accepted, so it
    // only has meaning between those two readers.
    int32_t subItem = 0;  // the next sound entry of the object read last
};
// The cast holds because LoadSoundObjConfig starts the walk with a GDSSoundObjConfig as the
// context's table. Records go straight into that table's lists, with no image to move at the end.
GDSSoundObjConfig* SoundObjOf(SoundObjContext& context) {
    return static_cast<GDSSoundObjConfig*>(context.table);
}
// A count below 1 refuses the entry and keeps the list it had.
constexpr uint32_t kSoundObjOpen = kOpenRefusingCount;

bool LoadSoundDataCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadSoundConfig(static_cast<GDSSoundConfig*>(table), areaId, data, size);
}
bool LoadSoundObjCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadSoundObjConfig(static_cast<GDSSoundObjConfig*>(table), areaId, data, size);
}

}  // namespace

// ---- Sound data ---------------------------------------------------------------------------------

int32_t ReadSoundConfig_SOUND_DATA_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    SoundDataImage* image = ImageOf<SoundDataImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->sounds, kOpenUntestedCount) : 0;
}
int32_t ReadSoundConfig_SOUND_DATA_INFO(varo::CParamCursor& cursor) {
    SoundDataImage* image = ImageOf<SoundDataImage>(cursor);
    SoundDataRecord* record = image != nullptr ? NextRecord(image->current, image->sounds) : nullptr;
    if (record == nullptr) return 0;
    // The cursor hands values out in file order, so these three reads must keep their sequence.
    // The id is kept as unsigned bits: -1 in the file becomes key 4294967295.
    record->id = static_cast<uint32_t>(cursor.GetInt());
    // Null when the text is absent or lies outside the string copy; the record is kept all the
    // same.
    record->name = ReadCopiedString(*image, cursor);
    record->value = cursor.GetInt();
    return 1;
}
int32_t ReadSoundConfig_SOUND_DATA_INFO_LIST_END(varo::CParamCursor& cursor) {
    SoundDataImage* image = ImageOf<SoundDataImage>(cursor);
    return image != nullptr ? CloseUnguarded(image->sounds) : 0;
}

bool LoadSoundConfig(GDSSoundConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    // The true asks for the string copy, without which ReadCopiedString would return null for each
    // name. If the copy cannot be made, the load fails before an entry is read.
    return LoadStagedTable<SoundDataImage>(table, areaId, data, size, GetSoundConfigTagTable(), true,
                                           &ReleaseStagedTable<GDSSoundConfig>);
}

varo::ResDataLoadFn GDSSoundConfig::GetLoadCallback() {
    return &LoadSoundDataCallback;
}

// ---- Map sound objects --------------------------------------------------------------------------

int32_t ReadSoundObjConfig_OP_POS_LIST_BEG(varo::CParamCursor& cursor) {
    SoundObjContext* context = ImageOf<SoundObjContext>(cursor);
    return context != nullptr ? OpenList(*context, cursor, SoundObjOf(*context)->m_positions, kSoundObjOpen) : 0;
}
int32_t ReadSoundObjConfig_OP_POS(varo::CParamCursor& cursor) {
    SoundObjContext* context = ImageOf<SoundObjContext>(cursor);
    SoundObjPosition* record =
        context != nullptr ? NextRecord(context->current, SoundObjOf(*context)->m_positions) : nullptr;
    if (record == nullptr) return 0;
    record->value = cursor.GetInt();
    return 1;
}
// Nothing is sorted or closed here, so positions stay in file order. It returns 1 even if the
// opening was refused.
int32_t ReadSoundObjConfig_OP_POS_LIST_END(varo::CParamCursor&) {
    return 1;
}
int32_t ReadSoundObjConfig_OP_SOUND_LIST_BEG(varo::CParamCursor& cursor) {
    SoundObjContext* context = ImageOf<SoundObjContext>(cursor);
    return context != nullptr ? OpenList(*context, cursor, SoundObjOf(*context)->m_objects, kSoundObjOpen) : 0;
}
// One sound entry of its own: without it the object keeps none and the entry is refused.
int32_t ReadSoundObjConfig_OP_SOUND(varo::CParamCursor& cursor) {
    SoundObjContext* context = ImageOf<SoundObjContext>(cursor);
    SoundObjRecord* record = context != nullptr ? NextRecord(context->current, SoundObjOf(*context)->m_objects) : nullptr;
    if (record == nullptr) return 0;
    record->nameHash = cursor.GetHash();
    // The block comes from the table's own allocation group, so it is freed with the group and
    // never singly.
    auto* entry = static_cast<SoundObjEntry*>(TakeTableBlock(*context, sizeof(SoundObjEntry)));
    if (entry == nullptr) {
        record->entryCount = 0;
        record->entries = nullptr;
        return 0;
    }
    record->entries = entry;
    record->entryCount = 1;
    // Here the condition comes before the name hash; OP_SOUND_NEW_SE has them the other way round.
    // Swapping the reads would take each value from the wrong column.
    entry->condition = ReadCondition(*context, cursor);
    entry->nameHash = cursor.GetHash();
    return 1;
}
// Reads none of the entry's values; it only accepts the entry if an object has been read before
// it.
int32_t ReadSoundObjConfig_OP_SOUND_REF_POS(varo::CParamCursor& cursor) {
    SoundObjContext* context = ImageOf<SoundObjContext>(cursor);
    return context != nullptr && LastRecord(context->current, SoundObjOf(*context)->m_objects) != nullptr ? 1 : 0;
}
int32_t ReadSoundObjConfig_OP_SOUND_LIST_END(varo::CParamCursor& cursor) {
    SoundObjContext* context = ImageOf<SoundObjContext>(cursor);
    return context != nullptr ? CloseRefusingGuarded(context->current, SoundObjOf(*context)->m_objects) : 0;
}
int32_t ReadSoundObjConfig_OP_SOUND_NEW_LIST_BEG(varo::CParamCursor& cursor) {
    return ReadSoundObjConfig_OP_SOUND_LIST_BEG(cursor);
}
// Fills the name hash only. The object's entries come from the SE list that follows, which finds
// this record again through LastRecord.
int32_t ReadSoundObjConfig_OP_SOUND_NEW(varo::CParamCursor& cursor) {
    SoundObjContext* context = ImageOf<SoundObjContext>(cursor);
    SoundObjRecord* record = context != nullptr ? NextRecord(context->current, SoundObjOf(*context)->m_objects) : nullptr;
    if (record == nullptr) return 0;
    record->nameHash = cursor.GetHash();
    return 1;
}
int32_t ReadSoundObjConfig_OP_SOUND_NEW_SE_LIST_BEG(varo::CParamCursor& cursor) {
    SoundObjContext* context = ImageOf<SoundObjContext>(cursor);
    if (context == nullptr) return 0;
    // Reset ahead of the checks below, so the index is back at 0 even when this list is refused.
    context->subItem = 0;
    const int32_t count = cursor.GetInt();
    // A refused count leaves the object's entries and entryCount as they were.
    if (count < 1) return 0;
    SoundObjRecord* parent = LastRecord(context->current, SoundObjOf(*context)->m_objects);
    if (parent == nullptr) return 0;
    SoundObjEntry* entries = nullptr;
    if (ListCountFits(count, sizeof(SoundObjEntry))) {
        // The product is taken in 64 bits. With 16-byte entries a count of 3 asks for 48 bytes,
        // while 268435456 would wrap to 0 in 32 bits.
        entries = static_cast<SoundObjEntry*>(
            TakeTableBlock(*context, uint64_t{static_cast<uint32_t>(count)} * sizeof(SoundObjEntry)));
    } else {
        varo::ReportBadEntry(cursor, "%s: %d sound entries refused: too large for a block", context->name,
                             count);
    }
    // A second SE list for the same object replaces the first; the earlier block stays in the
    // group until the table is released.
    parent->entries = entries;
    // Without a block the object has no places for entries.
    parent->entryCount = entries != nullptr ? count : 0;
    // Also 1 when no block was served: the entries that follow are then refused one by one, as the
    // object's entries pointer is null.
    return 1;
}
int32_t ReadSoundObjConfig_OP_SOUND_NEW_SE(varo::CParamCursor& cursor) {
    SoundObjContext* context = ImageOf<SoundObjContext>(cursor);
    SoundObjRecord* parent =
        context != nullptr ? LastRecord(context->current, SoundObjOf(*context)->m_objects) : nullptr;
    // Entries of an object with name hash 0 are refused, as are those beyond the announced count.
    // With a count of 2, indexes 0 and 1 are filled and a third entry meets 2 >= 2, so nothing is
    // written past the block.
    if (parent == nullptr || parent->nameHash == 0 || parent->entries == nullptr ||
        context->subItem >= parent->entryCount)
        return 0;
    SoundObjEntry& entry = parent->entries[context->subItem++];
    entry.nameHash = cursor.GetHash();
    entry.condition = ReadCondition(*context, cursor);
    return 1;
}
int32_t ReadSoundObjConfig_OP_SOUND_NEW_LIST_END(varo::CParamCursor& cursor) {
    return ReadSoundObjConfig_OP_SOUND_LIST_END(cursor);
}

// Unlike the sound data, this table also accepts the text form. A walk that fails returns false,
// but records read up to then stay in the table, since they were written in place.
bool LoadSoundObjConfig(GDSSoundObjConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    // Conditions are decoded in the string-table copy, which the group keeps.
    return LoadInPlaceTable<SoundObjContext>(table, areaId, data, size, GetSoundObjConfigTagTable(), {true, false});
}

varo::ResDataLoadFn GDSSoundObjConfig::GetLoadCallback() {
    return &LoadSoundObjCallback;
}

}  // namespace vesk
