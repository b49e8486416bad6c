// The flag file's readers and its staged loader. Every selector entry and every "_PARAM" entry
// of the five families acts on the one selector of the image: a file is a sequence of groups, a
// selector entry and then the "_PARAM" list of that list number.
#include "game/data/flag_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/field_common_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Loads a flag file into a GDSFlagConfig by way of a FlagImage: LoadFlagConfig hands the tag table
// to LoadStagedTable, the readers get the image back from the cursor with ImageOf, and MoveInto
// passes the filled lists on to the table. The readers share two pieces of state, the selector set
// by SelectFlagList and the image's current, which NextRecord takes. A group therefore has to
// arrive as selector, list begin, records, list end. The exported readers only forward to the
// helpers here.
struct FlagImage : TableImage {
    static constexpr uint32_t kImageKind = "FlagConfigImage"_h;
    // Starts at 0, so a "_PARAM" list ahead of any selector entry fills list 0. SelectFlagList is
    // the one writer and stores values below 32 only, which is why the other readers index lists
    // without a check.
    uint8_t selector = 0;
    TRecordList<FLAG_INFO_PARAM> lists[GDSFlagConfig::kListCount];
    template <class F>
    void ForEachList(F f) {
        for (TRecordList<FLAG_INFO_PARAM>& list : lists) f(list);
    }
    // Only the slots that received records are moved; the table's other slots stay as they were.
    void MoveInto(GDSFlagConfig& table) {
        for (uint8_t i = 0; i < GDSFlagConfig::kListCount; ++i) {
            if (lists[i].HasRecords()) table.AdoptFlagList(i, lists[i]);
        }
    }
};

// For the outer list markers: the selector and the lists stay as they are, and the result only
// tells whether the cursor carries a FlagImage.
int32_t ReadFlagNothing(varo::CParamCursor& cursor) {
    return ImageOf<FlagImage>(cursor) != nullptr ? 1 : 0;
}

// Value 1 (low 8 bits) names the list; 32 or more is refused and keeps the selector.
int32_t SelectFlagList(varo::CParamCursor& cursor) {
    FlagImage* image = ImageOf<FlagImage>(cursor);
    if (image == nullptr) return 0;
    // The cut to 8 bits comes before the range test: 256 becomes 0 and selects list 0, while -1
    // becomes 255 and is refused.
    const auto selector = static_cast<uint8_t>(cursor.GetInt());
    if (selector >= GDSFlagConfig::kListCount) {
        varo::ReportBadEntry(cursor, "flag list %u does not exist (0-31)", selector);
        return 0;
    }
    image->selector = selector;
    return 1;
}

// The count is not tested first: below 1 the list has no usable records.
int32_t OpenSelectedFlagList(varo::CParamCursor& cursor) {
    FlagImage* image = ImageOf<FlagImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->lists[image->selector], kOpenUntestedCount) : 0;
}

// Takes two values, index then name hash. The calls to GetInt must keep this order, since each
// takes the next value of the entry. count is not written here; only ReadTBoxFlag sets it.
int32_t ReadFlag(varo::CParamCursor& cursor) {
    FlagImage* image = ImageOf<FlagImage>(cursor);
    FLAG_INFO_PARAM* record = image != nullptr ? NextRecord(image->current, image->lists[image->selector]) : nullptr;
    // Without an image or a further record the entry is refused before any of its values is read.
    if (record == nullptr) return 0;
    record->index = static_cast<uint16_t>(cursor.GetInt());
    // The cast keeps the bit pattern, so a hash with its top bit set survives being read as a
    // signed number: -1 gives 4294967295.
    record->nameHash = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

// As ReadFlag, but with the run length between index and hash: the values 40, 3, hash describe
// flags 40, 41 and 42 under one name.
int32_t ReadTBoxFlag(varo::CParamCursor& cursor) {
    FlagImage* image = ImageOf<FlagImage>(cursor);
    FLAG_INFO_PARAM* record = image != nullptr ? NextRecord(image->current, image->lists[image->selector]) : nullptr;
    if (record == nullptr) return 0;
    record->index = static_cast<uint16_t>(cursor.GetInt());
    record->count = static_cast<uint16_t>(cursor.GetInt());
    record->nameHash = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

// The unguarded close on the selected list.
int32_t CloseSelectedFlagList(varo::CParamCursor& cursor) {
    // The list closed is the one selected now, so a selector entry between a list's begin and end
    // would close a different list from the one opened.
    FlagImage* image = ImageOf<FlagImage>(cursor);
    return image != nullptr ? CloseUnguarded(image->lists[image->selector]) : 0;
}

// Adapts LoadFlagConfig to the callback signature. The downcast is unchecked, so this callback may
// only be set on a GDSFlagConfig.
bool LoadFlagCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadFlagConfig(static_cast<GDSFlagConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadFlagConfig_FLAG_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return ReadFlagNothing(cursor);
}

int32_t ReadFlagConfig_FLAG_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ReadFlagNothing(cursor);
}

int32_t ReadFlagConfig_FLAG_INFO_PARAM_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenSelectedFlagList(cursor);
}

int32_t ReadFlagConfig_FLAG_INFO_PARAM(varo::CParamCursor& cursor) {
    return ReadFlag(cursor);
}

int32_t ReadFlagConfig_FLAG_INFO_PARAM_LIST_END(varo::CParamCursor& cursor) {
    return CloseSelectedFlagList(cursor);
}

int32_t ReadFlagConfig_FLAG_TBOX_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return ReadFlagNothing(cursor);
}

int32_t ReadFlagConfig_FLAG_TBOX_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ReadFlagNothing(cursor);
}

int32_t ReadFlagConfig_FLAG_TBOX_INFO_PARAM_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenSelectedFlagList(cursor);
}

int32_t ReadFlagConfig_FLAG_TBOX_INFO_PARAM(varo::CParamCursor& cursor) {
    // The one family whose entries have three values; the other four go through ReadFlag.
    return ReadTBoxFlag(cursor);
}

int32_t ReadFlagConfig_FLAG_TBOX_INFO_PARAM_LIST_END(varo::CParamCursor& cursor) {
    return CloseSelectedFlagList(cursor);
}

int32_t ReadFlagConfig_FLAG_MAP_GIMMICK_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return ReadFlagNothing(cursor);
}

int32_t ReadFlagConfig_FLAG_MAP_GIMMICK_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ReadFlagNothing(cursor);
}

int32_t ReadFlagConfig_FLAG_MAP_GIMMICK_INFO_PARAM_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenSelectedFlagList(cursor);
}

int32_t ReadFlagConfig_FLAG_MAP_GIMMICK_INFO_PARAM(varo::CParamCursor& cursor) {
    return ReadFlag(cursor);
}

int32_t ReadFlagConfig_FLAG_MAP_GIMMICK_INFO_PARAM_LIST_END(varo::CParamCursor& cursor) {
    return CloseSelectedFlagList(cursor);
}

int32_t ReadFlagConfig_FLAG_SKILL_LEARN_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return ReadFlagNothing(cursor);
}

int32_t ReadFlagConfig_FLAG_SKILL_LEARN_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ReadFlagNothing(cursor);
}

int32_t ReadFlagConfig_FLAG_SKILL_LEARN_INFO_PARAM_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenSelectedFlagList(cursor);
}

int32_t ReadFlagConfig_FLAG_SKILL_LEARN_INFO_PARAM(varo::CParamCursor& cursor) {
    return ReadFlag(cursor);
}

int32_t ReadFlagConfig_FLAG_SKILL_LEARN_INFO_PARAM_LIST_END(varo::CParamCursor& cursor) {
    return CloseSelectedFlagList(cursor);
}

int32_t ReadFlagConfig_FLAG_MAP_DOOR_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return ReadFlagNothing(cursor);
}

int32_t ReadFlagConfig_FLAG_MAP_DOOR_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ReadFlagNothing(cursor);
}

int32_t ReadFlagConfig_FLAG_MAP_DOOR_INFO_PARAM_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenSelectedFlagList(cursor);
}

int32_t ReadFlagConfig_FLAG_MAP_DOOR_INFO_PARAM(varo::CParamCursor& cursor) {
    return ReadFlag(cursor);
}

int32_t ReadFlagConfig_FLAG_MAP_DOOR_INFO_PARAM_LIST_END(varo::CParamCursor& cursor) {
    return CloseSelectedFlagList(cursor);
}

// Serves the selector tags of all five families, so the family does not limit the list: a door
// selector may name any list from 0 to 31.
int32_t ReadFlagConfig_FLAG_INFO(varo::CParamCursor& cursor) {
    return SelectFlagList(cursor);
}

bool LoadFlagConfig(GDSFlagConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<FlagImage>(table, areaId, data, size, GetFlagConfigTagTable(), false,
                                      &ReleaseStagedTable<GDSFlagConfig>);
}

varo::ResDataLoadFn GDSFlagConfig::GetLoadCallback() {
    return &LoadFlagCallback;
}

}  // namespace vesk
