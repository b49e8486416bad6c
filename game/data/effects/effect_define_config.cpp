// The effect definition file's readers, its staged loader and the table's queries. Blocks the
// records own (group and motion values, motions, colour curves) go back to the table's area when
// they are opened again, when a load fails and at the release; the colour key arrays live in the
// work area only while their keys are read and are given back at their closing, at the next
// opening, and at the end of the load at the latest.
#include "game/data/effects/effect_define_config.h"

#include <cstdio>
#include <cstring>

#include "engine/config/param_cursor.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/table_query.h"
#include "game/data/tags/game_effect_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Emptying the whole list after the free leaves no pointer to free twice, and with values null and
// capacity 0 AppendValue refuses further entries.
void FreeValueList(EffectValueList& list, uint8_t areaId) {
    FreeTableBlock(list.values, areaId);
    list = EffectValueList{};
}

// The value lists go first, because their pointers are stored inside the motions block that is
// freed after them.
void FreeMotions(EffectCharaRecord& record, uint8_t areaId) {
    for (int32_t m = 0; record.motions != nullptr && m < record.motionCount; ++m) {
        FreeValueList(record.motions[m].data, areaId);
    }
    FreeTableBlock(record.motions, areaId);
    record.motions = nullptr;
    record.motionCount = 0;
}

// These arrays go back to the fixed work area, not to the table's area, so no area is passed in.
// keysEntered is left as it is; the next opening of a key list resets it.
void FreeKeyArrays(EffectColorAnimRecord& record) {
    varo::FreeToAllocator(record.keyTimes, GDSEffectConfig::kWorkAreaId);
    varo::FreeToAllocator(record.keyColors, GDSEffectConfig::kWorkAreaId);
    record.keyTimes = nullptr;
    record.keyColors = nullptr;
    record.keyCapacity = 0;
}

template <class T, class F>
void ForEachRecord(TRecordList<T>& list, F f) {
    for (uint32_t i = 0; list.Data() != nullptr && i < list.GetCount(); ++i) f(list.Data()[i]);
}

// Every block the records of the lists own, back to the area.
void FreeEffectNestedBlocks(TRecordList<EffectGroupRecord>& groups, TRecordList<EffectCharaRecord>& charas,
                            TRecordList<EffectColorAnimRecord>& colorAnims, uint8_t areaId) {
    ForEachRecord(groups, [&](EffectGroupRecord& r) { FreeValueList(r.data, areaId); });
    ForEachRecord(charas, [&](EffectCharaRecord& r) { FreeMotions(r, areaId); });
    // The curve is not given areaId: Release uses the allocatorId that the curve stored when its
    // keys were closed.
    ForEachRecord(colorAnims, [&](EffectColorAnimRecord& r) {
        FreeKeyArrays(r);
        r.curve.Release();
    });
}

// The staging side of a load: the entry readers below fill these lists, and the live table changes
// only in MoveInto. All lists share the index `current`, and nested lists find their parent record
// through it, so nested entries must come straight after the parent they belong to.
struct EffectImage : TableImage {
    static constexpr uint32_t kImageKind = "EffectConfigImage"_h;
    uint32_t effectPathOffset = 0;  // offsets in the string-table copy; 0 when the file gives none
    uint32_t charaPathOffset = 0;
    // Set to 0 when a motion list opens and advanced by each motion entry that finds a parent, so
    // it stands one past the motion that the following value list belongs to.
    int32_t motion = 0;  // the next motion of the last character effect definition read
    GDSEffectConfig::Lists lists;
    // The same seven lists are named in GDSEffectConfig::ForEachList, ClearLists and
    // AdoptLoadedLists; a new list has to be added in all of these places. If its records own
    // blocks, FreeEffectNestedBlocks must know it as well.
    template <class F>
    void ForEachList(F f) {
        f(lists.files);
        f(lists.defines);
        f(lists.groups);
        f(lists.charas);
        f(lists.groundAttributes);
        f(lists.textures);
        f(lists.colorAnims);
    }
    void FreeNestedBlocks(uint8_t areaId) {
        FreeEffectNestedBlocks(lists.groups, lists.charas, lists.colorAnims, areaId);
    }
    // Null comes back without a string-table copy or for an offset at or past its end. Offset 0
    // passes the test and gives the start of the copy.
    const char* PathAt(uint32_t offset) const {
        return strings != nullptr && offset < stringBytes ? strings + offset : nullptr;
    }
    void MoveInto(GDSEffectConfig& table) {
        // Keys whose list never closed go back to the work area.
        ForEachRecord(lists.colorAnims, [](EffectColorAnimRecord& r) { FreeKeyArrays(r); });
        // The path offsets become pointers here, into the same string copy that the table takes
        // over in this call, so paths, record names and copy stay together.
        table.AdoptLoadedLists(lists, PathAt(effectPathOffset), strings, stringBytes,
                               PathAt(charaPathOffset));
    }
};

EffectImage* EffectImageOf(varo::CParamCursor& cursor) {
    return ImageOf<EffectImage>(cursor);
}

// Serves the tags from which nothing is kept, such as list ends without closing work: they are
// accepted as long as the cursor belongs to an effect image.
int32_t AcceptEffectEntry(varo::CParamCursor& cursor) {
    return EffectImageOf(cursor) != nullptr ? 1 : 0;
}

// The offset of a string value in the string-table copy, 0 for anything else.
uint32_t CopiedStringOffset(const EffectImage& image, varo::CParamCursor& cursor) {
    const char* text = ReadCopiedString(image, cursor);
    return text != nullptr ? static_cast<uint32_t>(text - image.strings) : 0;
}

// Opens a value list of `count` (value 1) slots; a list opened again gives its block back.
int32_t OpenValueList(EffectImage& image, varo::CParamCursor& cursor, EffectValueList& list) {
    const int32_t count = cursor.GetInt();
    ReturnTableBlock(image, list.values);
    // Pointer and capacity are cleared before the new count is tested, so a refused count leaves a
    // list that takes no values instead of one that points at the returned block.
    list.values = nullptr;
    list.capacity = 0;
    if (!ListCountFits(count, sizeof(uint32_t))) {
        varo::ReportBadEntry(cursor, "%s: value count %d refused", image.name, count);
        return 0;
    }
    list.values =
        static_cast<uint32_t*>(TakeTableBlock(image, static_cast<uint64_t>(count) * sizeof(uint32_t)));
    // A failed allocation does not refuse the opening: the entry is accepted with capacity 0, and
    // the values that follow are refused one by one.
    list.capacity = list.values != nullptr ? count : 0;
    return 1;
}

// Appends value 1; refused past the announced capacity.
int32_t AppendValue(varo::CParamCursor& cursor, EffectValueList* list) {
    // The test comes before the cursor is read, so a refused entry consumes nothing. With a
    // capacity of 2, the values go to slots 0 and 1, and the third call finds count 2 and returns
    // 0.
    if (list == nullptr || list->values == nullptr || list->count < 0 || list->count >= list->capacity)
        return 0;
    list->values[list->count++] = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

// The motion before the motion index of the last character effect definition read, or null.
EffectCharaMotion* LastMotion(EffectImage& image) {
    EffectCharaRecord* parent = LastRecord(image.current, image.lists.charas);
    if (parent == nullptr || parent->motions == nullptr) return nullptr;
    // The motion entry has already advanced the index, hence the step back. After the first motion
    // it is 1 and slot 0 is meant; before any motion it is 0, which gives -1 and null.
    const int32_t index = image.motion - 1;
    if (index < 0 || index >= parent->motionCount) return nullptr;
    return &parent->motions[index];
}

// Gives the loader the signature the resource system calls. The cast is unchecked, so this
// callback may only be used with a GDSEffectConfig.
bool LoadEffectCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadEffectConfig(static_cast<GDSEffectConfig*>(table), areaId, data, size);
}

}  // namespace

// ---- Colour curve -------------------------------------------------------------------------------

void EffectColorCurve::Release() {
    // One free covers both arrays, because times points into the block that starts at colors.
    // inPlace must still hold its old value here, so it is reset last.
    if (inPlace == 0 && (allocatorId & varo::kAreaNotOwned) == 0) FreeTableBlock(colors, allocatorId);
    colors = nullptr;
    times = nullptr;
    count = 0;
    inPlace = 0;
}

// ---- Base paths and effect definitions ----------------------------------------------------------

int32_t ReadEffectConfig_EFFECT_DEFINE_BASE_PATH_LIST_BEG(varo::CParamCursor& cursor) {
    return AcceptEffectEntry(cursor);
}
int32_t ReadEffectConfig_EFFECT_DEFINE_BASE_PATH(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    if (image == nullptr) return 0;
    // An offset is kept, not a pointer; MoveInto resolves it at the end of the load. If the file
    // gives several base paths, the last one wins.
    image->effectPathOffset = CopiedStringOffset(*image, cursor);
    return 1;
}
int32_t ReadEffectConfig_EFFECT_DEFINE_BASE_PATH_LIST_END(varo::CParamCursor& cursor) {
    return AcceptEffectEntry(cursor);
}
int32_t ReadEffectConfig_EFFECT_DEFINE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    if (image == nullptr) return 0;
    // The count is peeked because OpenList still has to find it at the cursor, while the second
    // list below needs the same number.
    const int32_t count = cursor.PeekInt();
    if (OpenList(*image, cursor, image->lists.files, kOpenUntestedCount) == 0) return 0;
    // The second list: the same count and records, its own block.
    ReturnTableBlock(*image, image->lists.defines.m_pRecords);
    // Emptied before the early return, so that the second list never points at its returned block
    // when the first list has none.
    image->lists.defines.Init(nullptr, 0);
    if (image->lists.files.Data() == nullptr) return 1;
    auto* second = static_cast<EffectDefineRecord*>(
        TakeTableBlock(*image, static_cast<uint64_t>(count) * sizeof(EffectDefineRecord)));
    // If the second block cannot be had, that list stays empty with count 0 while the first
    // remains usable, and the entry is still accepted.
    image->lists.defines.Init(second, second != nullptr ? static_cast<uint32_t>(count) : 0);
    return 1;
}
// The index advances only when the record is taken.
int32_t ReadEffectConfig_EFFECT_DEFINE_INFO(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    if (image == nullptr) return 0;
    EffectDefineRecord* record = RecordAt(image->current, image->lists.files);
    if (record == nullptr) return 0;
    ++image->current;
    record->id = static_cast<uint32_t>(cursor.GetInt());
    record->fileName = ReadCopiedString(*image, cursor);
    for (int32_t& v : record->values) v = cursor.GetInt();
    const char* second = cursor.GetString();  // not a string: an empty second name
    uint32_t n = 0;
    // The bound n + 1 < 32 keeps one byte for the terminator. A name of 40 characters stops the
    // loop at n = 31: characters 0 to 30 are copied and the zero goes to secondName[31]. A null or
    // empty text leaves n at 0 and stores an empty name.
    for (; second != nullptr && n + 1 < EffectDefineRecord::kSecondNameSize && second[n] != '\0'; ++n) {
        record->secondName[n] = second[n];
    }
    record->secondName[n] = '\0';
    return 1;
}
int32_t ReadEffectConfig_EFFECT_DEFINE_INFO_LIST_END(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    return image != nullptr ? CloseUnguarded(image->lists.files) : 0;
}

// ---- Effect groups ------------------------------------------------------------------------------

int32_t ReadEffectConfig_EFF_GROUP_DEF_PARAM_LIST_BEG(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    if (image == nullptr) return 0;
    // The value blocks can be reached only through the group records, so they go back before
    // OpenList deals with the records themselves. Emptying r.data keeps a later FreeNestedBlocks
    // from freeing them again.
    ForEachRecord(image->lists.groups, [&](EffectGroupRecord& r) {
        ReturnTableBlock(*image, r.data.values);
        r.data = EffectValueList{};
    });
    return OpenList(*image, cursor, image->lists.groups, kOpenUntestedCount);
}
int32_t ReadEffectConfig_EFF_GROUP_DEF_PARAM(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    if (image == nullptr) return 0;
    // The record taken here becomes the parent that LastRecord finds for the value list entries
    // after it.
    EffectGroupRecord* record = NextRecord(image->current, image->lists.groups);
    if (record == nullptr) return 0;
    record->id = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}
int32_t ReadEffectConfig_EFF_GROUP_DEF_PARAM_LIST_END(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    return image != nullptr ? CloseUnguarded(image->lists.groups) : 0;
}
int32_t ReadEffectConfig_EFF_GROUP_DEF_PARAM_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    if (image == nullptr) return 0;
    EffectGroupRecord* parent = LastRecord(image->current, image->lists.groups);
    // A value list that comes before any group has no parent and is refused.
    return parent != nullptr ? OpenValueList(*image, cursor, parent->data) : 0;
}
int32_t ReadEffectConfig_EFF_GROUP_DEF_PARAM_DATA(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    if (image == nullptr) return 0;
    EffectGroupRecord* parent = LastRecord(image->current, image->lists.groups);
    return AppendValue(cursor, parent != nullptr ? &parent->data : nullptr);
}
int32_t ReadEffectConfig_EFF_GROUP_DEF_PARAM_DATA_LIST_END(varo::CParamCursor& cursor) {
    return AcceptEffectEntry(cursor);
}

// ---- Character effects --------------------------------------------------------------------------

int32_t ReadEffectConfig_EFF_CHR_DEF_BASE_PATH_LIST_BEG(varo::CParamCursor& cursor) {
    return AcceptEffectEntry(cursor);
}
int32_t ReadEffectConfig_EFF_CHR_DEF_BASE_PATH(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    if (image == nullptr) return 0;
    image->charaPathOffset = CopiedStringOffset(*image, cursor);
    return 1;
}
int32_t ReadEffectConfig_EFF_CHR_DEF_BASE_PATH_LIST_END(varo::CParamCursor& cursor) {
    return AcceptEffectEntry(cursor);
}
int32_t ReadEffectConfig_EFF_CHR_DEF_PARAM_LIST_BEG(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    if (image == nullptr) return 0;
    // Works from the inside out: the values of each motion, then the motions block, then the
    // records in OpenList. In any other order the pointers to the inner blocks would be lost.
    ForEachRecord(image->lists.charas, [&](EffectCharaRecord& r) {
        for (int32_t m = 0; r.motions != nullptr && m < r.motionCount; ++m)
            ReturnTableBlock(*image, r.motions[m].data.values);
        ReturnTableBlock(*image, r.motions);
        r.motions = nullptr;
        r.motionCount = 0;
    });
    return OpenList(*image, cursor, image->lists.charas, kOpenUntestedCount);
}
int32_t ReadEffectConfig_EFF_CHR_DEF_PARAM(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    if (image == nullptr) return 0;
    EffectCharaRecord* record = NextRecord(image->current, image->lists.charas);
    if (record == nullptr) return 0;
    record->id = static_cast<uint32_t>(cursor.GetInt());
    // Values past the id are optional, and an entry that ends early is accepted with what it has
    // given so far.
    if (!cursor.HasValue()) return 1;
    // The read is still needed, because it moves the cursor on to the name.
    cursor.GetInt();  // value 2 is not kept
    record->modelNameHash = 0;
    if (!cursor.HasValue()) return 1;
    // Peeking leaves the cursor in place, so that the offset read on the next line refers to the
    // same value as this text.
    const char* name = cursor.PeekString();
    const uint32_t offset = cursor.GetStringOffset();
    if (offset == 0) return 1;
    // The offset is stored before the name is tested, so a record can carry an offset and still
    // have hash 0.
    record->modelNameOffset = offset;
    // Only a name in the string-table copy counts; an empty one gives hash 0.
    if (name == nullptr || image->strings == nullptr || name < image->strings ||
        name >= image->strings + image->stringBytes || name[0] == '\0') {
        return 1;
    }
    // The buffer holds 31 characters and the terminator; "mdl_" takes 4 of them, which leaves 27
    // for the name. snprintf cuts a longer name, and the hash is then that of the cut text, so
    // names that differ only after their 27th character hash alike.
    char text[32];
    std::snprintf(text, sizeof(text), "mdl_%s", name);
    record->modelNameHash = varo::CalcNameHash(text);
    return 1;
}
int32_t ReadEffectConfig_EFF_CHR_DEF_PARAM_LIST_END(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    return image != nullptr ? CloseUnguarded(image->lists.charas) : 0;
}
int32_t ReadEffectConfig_EFF_CHR_DEF_PARAM_MOT_LIST_BEG(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    if (image == nullptr) return 0;
    // Reset before anything can be refused, so that motions after a refused opening are not
    // counted on from the previous character's list.
    image->motion = 0;
    const int32_t count = cursor.GetInt();
    EffectCharaRecord* parent = LastRecord(image->current, image->lists.charas);
    if (parent == nullptr) return 0;
    // The value blocks of an earlier opening go back first, while the motions block that points to
    // them still exists.
    for (int32_t m = 0; parent->motions != nullptr && m < parent->motionCount; ++m) {
        ReturnTableBlock(*image, parent->motions[m].data.values);
    }
    ReturnTableBlock(*image, parent->motions);
    // Cleared before the count is tested: after a refusal the character simply has no motions, and
    // motion entries that follow are refused.
    parent->motions = nullptr;
    parent->motionCount = 0;
    if (!ListCountFits(count, sizeof(EffectCharaMotion))) {
        varo::ReportBadEntry(cursor, "%s: motion count %d refused", image->name, count);
        return 0;
    }
    parent->motions = static_cast<EffectCharaMotion*>(
        TakeTableBlock(*image, static_cast<uint64_t>(count) * sizeof(EffectCharaMotion)));
    // motionCount stays 0 when the block could not be had, which keeps the count and the pointer
    // in step for the loops that walk the motions.
    parent->motionCount = parent->motions != nullptr ? count : 0;
    return 1;
}
int32_t ReadEffectConfig_EFF_CHR_DEF_PARAM_MOT(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    if (image == nullptr) return 0;
    EffectCharaRecord* parent = LastRecord(image->current, image->lists.charas);
    if (parent == nullptr) return 0;
    // Counted even when the motion is refused. With 2 motions announced, a third entry gets index
    // 2, is refused and leaves `motion` at 3; LastMotion then looks for slot 2 and answers null,
    // so the surplus motion's values are refused instead of landing in the second motion.
    const int32_t index = image->motion++;
    if (parent->motions == nullptr || index < 0 || index >= parent->motionCount) return 0;
    parent->motions[index].value1 = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadEffectConfig_EFF_CHR_DEF_PARAM_MOT_LIST_END(varo::CParamCursor& cursor) {
    return AcceptEffectEntry(cursor);
}
int32_t ReadEffectConfig_EFF_CHR_DEF_PARAM_MOT_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    if (image == nullptr) return 0;
    EffectCharaMotion* motion = LastMotion(*image);
    return motion != nullptr ? OpenValueList(*image, cursor, motion->data) : 0;
}
int32_t ReadEffectConfig_EFF_CHR_DEF_PARAM_MOT_DATA(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    if (image == nullptr) return 0;
    EffectCharaMotion* motion = LastMotion(*image);
    return AppendValue(cursor, motion != nullptr ? &motion->data : nullptr);
}
int32_t ReadEffectConfig_EFF_CHR_DEF_PARAM_MOT_DATA_LIST_END(varo::CParamCursor& cursor) {
    return AcceptEffectEntry(cursor);
}

// ---- Ground attributes and textures -------------------------------------------------------------

int32_t ReadEffectConfig_EFF_GROUND_ATR_DEF_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->lists.groundAttributes, kOpenUntestedCount) : 0;
}
int32_t ReadEffectConfig_EFF_GROUND_ATR_DEF_INFO(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    if (image == nullptr) return 0;
    // An entry without values is accepted but takes no record. As these records are addressed by
    // position, it leaves no gap either: a filled entry, an empty one and another filled one end
    // up at positions 0 and 1.
    if (!cursor.HasValue()) return 1;
    EffectGroundAttribute* record = NextRecord(image->current, image->lists.groundAttributes);
    if (record == nullptr) return 0;
    for (int32_t& v : record->values) {
        // A short entry is accepted, and the values it does not give are left unwritten.
        if (!cursor.HasValue()) return 1;
        v = cursor.GetInt();
    }
    return 1;
}
int32_t ReadEffectConfig_EFF_GROUND_ATR_DEF_INFO_LIST_END(varo::CParamCursor& cursor) {
    return AcceptEffectEntry(cursor);
}
int32_t ReadEffectConfig_EFF_TEX_DEF_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->lists.textures, kOpenUntestedCount) : 0;
}
int32_t ReadEffectConfig_EFF_TEX_DEF_INFO(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    if (image == nullptr) return 0;
    // As with the ground attributes, an empty entry is accepted without using up a record.
    if (!cursor.HasValue()) return 1;
    EffectTextureRecord* record = NextRecord(image->current, image->lists.textures);
    if (record == nullptr) return 0;
    record->id = static_cast<uint32_t>(cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    // The name points into the string-table copy, so it is valid only as long as the table keeps
    // that copy.
    record->name = ReadCopiedString(*image, cursor);
    if (cursor.HasValue()) record->value3 = cursor.GetInt();
    return 1;
}
int32_t ReadEffectConfig_EFF_TEX_DEF_INFO_LIST_END(varo::CParamCursor& cursor) {
    return AcceptEffectEntry(cursor);
}

// ---- Colour animations --------------------------------------------------------------------------

int32_t ReadEffectConfig_EFF_COLOR_ANIM_DEF_PARAM_LIST_BEG(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    if (image == nullptr) return 0;
    // Each record may own blocks in two places, key arrays in the work area and a curve block in
    // the curve's own area; both are released before the records are replaced.
    ForEachRecord(image->lists.colorAnims, [&](EffectColorAnimRecord& r) {
        FreeKeyArrays(r);
        r.curve.Release();
    });
    return OpenList(*image, cursor, image->lists.colorAnims, kOpenUntestedCount);
}
int32_t ReadEffectConfig_EFF_COLOR_ANIM_DEF_PARAM(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    if (image == nullptr) return 0;
    EffectColorAnimRecord* record = NextRecord(image->current, image->lists.colorAnims);
    if (record == nullptr) return 0;
    record->id = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}
int32_t ReadEffectConfig_EFF_COLOR_ANIM_DEF_PARAM_LIST_END(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    return image != nullptr ? CloseUnguarded(image->lists.colorAnims) : 0;
}
int32_t ReadEffectConfig_EFF_COLOR_ANIM_DEF_PARAM_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    if (image == nullptr) return 0;
    EffectColorAnimRecord* parent = LastRecord(image->current, image->lists.colorAnims);
    if (parent == nullptr) return 0;
    const int32_t count = cursor.GetInt();
    FreeKeyArrays(*parent);  // a second opening first gives the first arrays back
    parent->keysEntered = 0;
    // A count of 0 or less is accepted without arrays; keys that follow are refused, and the
    // closing produces an empty curve.
    if (count < 1) return 1;
    // Tested with the 16 bytes that the colours need per key, the larger of the two arrays, so the
    // times at 4 bytes per key are covered too.
    if (!ListCountFits(count, 4 * sizeof(float))) {
        varo::ReportBadEntry(cursor, "%s: colour key count %d refused", image->name, count);
        return 0;
    }
    const uint64_t keys = static_cast<uint64_t>(count);
    // Taken straight from the allocator rather than through TakeTableBlock, so these arrays are
    // given back through FreeKeyArrays and not with the table's blocks.
    parent->keyTimes = static_cast<float*>(
        varo::AllocateZeroedFromAllocator(keys * sizeof(float), GDSEffectConfig::kWorkAreaId, {16, 0}));
    parent->keyColors = static_cast<float*>(
        varo::AllocateZeroedFromAllocator(keys * 4 * sizeof(float), GDSEffectConfig::kWorkAreaId, {16, 0}));
    // Either both arrays exist or neither does, which is why the key reader needs to test keyTimes
    // alone.
    if (parent->keyTimes == nullptr || parent->keyColors == nullptr) {
        FreeKeyArrays(*parent);  // keys without arrays are refused
        return 1;
    }
    parent->keyCapacity = count;
    return 1;
}
int32_t ReadEffectConfig_EFF_COLOR_ANIM_DEF_PARAM_DATA(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    if (image == nullptr) return 0;
    EffectColorAnimRecord* parent = LastRecord(image->current, image->lists.colorAnims);
    if (parent == nullptr || parent->keyTimes == nullptr || parent->keysEntered < 0 ||
        parent->keysEntered >= parent->keyCapacity) {
        return 0;
    }
    const int32_t k = parent->keysEntered++;
    parent->keyTimes[k] = cursor.GetFloat();
    // Each key fills four neighbouring floats: the third key, k = 2, goes to slots 8 to 11.
    for (uint32_t c = 0; c < 4; ++c) parent->keyColors[k * 4 + c] = cursor.GetFloat();
    return 1;
}
int32_t ReadEffectConfig_EFF_COLOR_ANIM_DEF_PARAM_DATA_LIST_END(varo::CParamCursor& cursor) {
    EffectImage* image = EffectImageOf(cursor);
    if (image == nullptr) return 0;
    EffectColorAnimRecord* parent = LastRecord(image->current, image->lists.colorAnims);
    if (parent == nullptr) return 0;
    EffectColorCurve& curve = parent->curve;
    // Must come before allocatorId is overwritten, because Release gives the old block back to the
    // area stored with it.
    curve.Release();  // keys closed again replace the earlier curve
    curve.allocatorId = image->allocatorId;
    // The keys actually entered decide, not the announced count: with 20 announced and 5 entered,
    // n is 5 and the curve is held in place.
    const uint32_t n = parent->keyTimes != nullptr && parent->keysEntered > 0
                           ? static_cast<uint32_t>(parent->keysEntered)
                           : 0;
    float* colors = nullptr;
    float* times = nullptr;
    if (n > EffectColorCurve::kInPlaceKeys) {
        // 20 bytes per key are four colour floats and one time float. For 12 keys the block has
        // 240 bytes: the colours fill floats 0 to 47 and the times start at float 48.
        colors = static_cast<float*>(TakeTableBlock(*image, uint64_t{n} * 20, false));
        times = colors != nullptr ? colors + n * 4 : nullptr;
        curve.colors = colors;
        curve.times = times;
    } else {
        // A curve without keys comes here too, so its accessors return non-null arrays while count
        // is 0; readers have to go by count.
        curve.inPlace = 1;
        colors = &curve.inPlaceColors[0][0];
        times = curve.inPlaceTimes;
        image->byteTotal += n * 20;  // counted as if a block held them
    }
    // If the block could not be had, count stays 0 from Release and the entry is still accepted
    // with an empty curve.
    if (colors != nullptr && n != 0) {
        std::memcpy(colors, parent->keyColors, size_t{n} * 4 * sizeof(float));
        std::memcpy(times, parent->keyTimes, size_t{n} * sizeof(float));
        curve.count = n;
    }
    // With the arrays gone, further keys for this record are refused until its key list is opened
    // again.
    FreeKeyArrays(*parent);
    return 1;
}

// ---- Loader and queries -------------------------------------------------------------------------

bool LoadEffectConfig(GDSEffectConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    // Direct calls and the resource callback both end up here. EffectImage is the staging type, so
    // the table receives its lists through EffectImage::MoveInto.
    return LoadStagedTable<EffectImage>(table, areaId, data, size, GetEffectConfigTagTable(), true,
                                        &ReleaseStagedTable<GDSEffectConfig>);
}

varo::ResDataLoadFn GDSEffectConfig::GetLoadCallback() {
    return &LoadEffectCallback;
}

// Does for the installed lists what EffectImage does for the staged ones, through one shared
// helper, so the ownership rules exist once. It walks the records and therefore has to run before
// ClearLists.
void GDSEffectConfig::FreeNestedBlocks(uint8_t areaId) {
    FreeEffectNestedBlocks(m_groups, m_charas, m_colorAnims, areaId);
}

// Frees no nested blocks itself. m_generation is deliberately not reset: if it started again at 0,
// the next install could reach a number that an old position cache still carries.
void GDSEffectConfig::ClearLists() {
    m_files.Clear();
    m_defines.Clear();
    m_pEffectPath = nullptr;
    m_pStringTable = nullptr;
    m_stringTableSize = 0;
    m_pEventEffectPath = nullptr;
    m_groups.Clear();
    m_charas.Clear();
    m_groundAttributes.Clear();
    m_textures.Clear();
    m_colorAnims.Clear();
}

// The lists and the string copy have to be installed together, because file and texture names in
// the records point into that copy.
void GDSEffectConfig::AdoptLoadedLists(Lists& lists, const char* effectPath, const char* strings,
                                       uint32_t stringBytes, const char* charaEffectPath) {
    MoveRecordList(m_files, lists.files);
    MoveRecordList(m_defines, lists.defines);
    m_pEffectPath = effectPath;
    m_pStringTable = strings;
    m_stringTableSize = stringBytes;
    m_pEventEffectPath = charaEffectPath;
    MoveRecordList(m_groups, lists.groups);
    MoveRecordList(m_charas, lists.charas);
    MoveRecordList(m_groundAttributes, lists.groundAttributes);
    MoveRecordList(m_textures, lists.textures);
    MoveRecordList(m_colorAnims, lists.colorAnims);
    // Caches compare this number for equality only, so the wrap from 65535 to 0 needs no special
    // handling.
    ++m_generation;
}

// Searches the second list, whereas FindEffectFile searches the first; the two can answer
// differently for the same key.
const EffectDefineRecord* GDSEffectConfig::FindEffectDefine(uint32_t key) const {
    return IsLoaded() ? FindIndexedOrListed(m_defines, key) : nullptr;
}

const EffectDefineRecord* GDSEffectConfig::FindCachedEffect(EffectPositionCache* cache) const {
    if (cache == nullptr || !IsLoaded()) return nullptr;
    // The key is not compared with the one resolved earlier, so a caller that changes cache->key
    // must also set resolved to 0, or it keeps getting the old position until the next load.
    if (cache->resolved == 0 || cache->generation != m_generation) {
        const EffectDefineRecord* record = FindIndexedOrListed(m_defines, cache->key);
        // A miss leaves the cache unresolved for this load, so an unknown key is searched for
        // again at each call.
        if (record == nullptr) return nullptr;
        // The distance from the first record is stored instead of a pointer, so the cache holds no
        // address into a block that a reload replaces.
        cache->position = static_cast<uint16_t>(record - m_defines.Data());
        cache->resolved = 1;
        cache->generation = m_generation;
        return record;
    }
    // The bound also covers a list that was cleared after the position was resolved.
    return cache->position < m_defines.GetCount() ? m_defines.Data() + cache->position : nullptr;
}

bool GDSEffectConfig::BuildEffectFilePath(char* out, uint32_t capacity, const uint32_t& effectId) const {
    const EffectDefineRecord* record = FindEffectFile(effectId);
    // An unknown id returns false before the output buffer is touched.
    return record != nullptr && BuildTablePath(out, capacity, m_pEffectPath, record->fileName);
}

bool GDSEffectConfig::BuildEffectPath(char* out, uint32_t capacity, const char* name) const {
    return BuildTablePath(out, capacity, m_pEffectPath, name);
}

bool GDSEffectConfig::BuildEventEffectPath(char* out, uint32_t capacity, const char* name) const {
    if (out == nullptr || capacity == 0) return false;
    const char* prefix = m_pEventEffectPath != nullptr ? m_pEventEffectPath : "";
    const char* n = name != nullptr ? name : "";
    // The prefix has to bring its own trailing slash. Prefix "chr/" and name "abc" give
    // "chr/abc/abc_eff.mevbin", 22 characters, so a capacity of 23 is the least that works. A null
    // name counts as empty and does not fail.
    const int written = std::snprintf(out, capacity, "%s%s/%s%s", prefix, n, n, "_eff.mevbin");
    // snprintf returns the length the full text would have, without the terminator, so a result
    // equal to the capacity already means that it was cut. The buffer is then emptied, so no
    // caller can open a shortened path.
    if (written < 0 || static_cast<uint32_t>(written) >= capacity) {
        out[0] = '\0';
        return false;
    }
    return true;
}

const char* GDSEffectConfig::GetTextAt(const int32_t* offset) const {
    if (offset == nullptr || *offset < 0 || m_pStringTable == nullptr) return nullptr;
    // For a table of 100 bytes, offset 99 is the last one accepted and 100 gives null.
    if (m_stringTableSize != 0 && static_cast<uint32_t>(*offset) >= m_stringTableSize) return nullptr;
    return m_pStringTable + *offset;
}

}  // namespace vesk
