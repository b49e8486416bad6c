// The minimap file's readers (in place) and the validity file's readers (staged). An overwrite
// group takes its entry and then its run entry, which moves on to the next group.
#include "game/data/maps/map_minimap_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/table_query.h"
#include "game/data/tags/map_data_set_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Load state for the minimap file. It has no lists of its own: the readers reach the table through
// `context.table` and write straight into its lists, with `current` as the running index they
// share.
struct MinimapContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "MapMinimapContext"_h;
};
// The cast is unchecked. It holds because LoadMapMinimap is what starts a load with this context,
// and it takes a GDSMapMinimap.
GDSMapMinimap* MinimapOf(MinimapContext& context) {
    return static_cast<GDSMapMinimap*>(context.table);
}
// A count of 0, or one that gets no block, refuses the entry and keeps the list it had.
constexpr uint32_t kMinimapOpen = kOpen16BitCount | kOpenRefusingRequest;

// Staging area for the validity file. The readers fill these lists and leave the table's own alone
// until MoveInto hands them over.
struct ValidImage : TableImage {
    static constexpr uint32_t kImageKind = "MapValidConfigImage"_h;
    TRecordList<MapTexLoadValidInfo> texLoads;
    TRecordList<MapTexValidInfo> textures;
    TRecordList<MapFpValidInfo> funcPoints;
    // Visits the lists in the same order as GDSMapValidConfig::ForEachList. A list added to the
    // image has to be added here, in MoveInto and in the table.
    template <class F>
    void ForEachList(F f) {
        f(texLoads);
        f(textures);
        f(funcPoints);
    }
    // Hands the staged lists to the table together with the string table pointer, so that lists
    // and strings change over in one step.
    void MoveInto(GDSMapValidConfig& table) {
        MoveRecordList(table.m_texLoads, texLoads);
        MoveRecordList(table.m_textures, textures);
        MoveRecordList(table.m_funcPoints, funcPoints);
        table.m_pStringTable = strings;
    }
};

// The validity record at the running index, numbered by its position.
template <class T>
T* NextValidRecord(ValidImage& image, TRecordList<T>& list) {
    // Taken before NextRecord, which moves `current` on. The record at position 0 gets id 1 and
    // the one at position 4 gets id 5, so ids rise in file order and no record is numbered 0.
    const int32_t position = image.current;
    T* record = NextRecord(image.current, list);
    if (record != nullptr) record->id = position + 1;
    return record;
}

// Adapts the typed loader to the generic callback signature. The downcast relies on the callback
// being paired with a GDSMapMinimap, as GetLoadCallback does.
bool LoadMinimapCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMapMinimap(static_cast<GDSMapMinimap*>(table), areaId, data, size);
}
bool LoadValidCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMapValidConfig(static_cast<GDSMapValidConfig*>(table), areaId, data, size);
}

}  // namespace

// ---- Minimap ------------------------------------------------------------------------------------

int32_t ReadMapMinimap_MAP_MINIMAP_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    MinimapContext* context = ImageOf<MinimapContext>(cursor);
    return context != nullptr ? OpenList(*context, cursor, MinimapOf(*context)->m_infos, kMinimapOpen) : 0;
}
int32_t ReadMapMinimap_MAP_MINIMAP_INFO(varo::CParamCursor& cursor) {
    MinimapContext* context = ImageOf<MinimapContext>(cursor);
    // Null when the cursor carries no minimap context or the list has no record left to give;
    // either way the entry is refused with 0.
    MapMinimapInfo* record = context != nullptr ? NextRecord(context->current, MinimapOf(*context)->m_infos) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    // Only the low byte is kept: 257 is stored as 1, and 256 as 0, which FindMapMinimapInfo never
    // finds.
    record->id = static_cast<uint8_t>(cursor.GetInt());
    for (float& value : record->values) value = cursor.GetFloat();
    return 1;
}
int32_t ReadMapMinimap_MAP_MINIMAP_INFO_LIST_END(varo::CParamCursor& cursor) {
    MinimapContext* context = ImageOf<MinimapContext>(cursor);
    // Closing puts the infos in id order for the lookup. The end reader of the overwrite infos
    // leaves this step out because their positions matter.
    return context != nullptr ? CloseUnguarded(MinimapOf(*context)->m_infos) : 0;
}
int32_t ReadMapMinimap_MAP_MINIMAP_OVERWRITE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    MinimapContext* context = ImageOf<MinimapContext>(cursor);
    return context != nullptr ? OpenList(*context, cursor, MinimapOf(*context)->m_overwrites, kMinimapOpen) : 0;
}
int32_t ReadMapMinimap_MAP_MINIMAP_OVERWRITE_INFO(varo::CParamCursor& cursor) {
    MinimapContext* context = ImageOf<MinimapContext>(cursor);
    MapMinimapOverwriteInfo* record =
        context != nullptr ? NextRecord(context->current, MinimapOf(*context)->m_overwrites) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    // The cursor hands out values in file order, so the value must be read before the condition.
    record->value = cursor.GetInt();
    record->condition = ReadCondition(*context, cursor);
    return 1;
}
// The groups address the overwrite infos by position: the list keeps file order.
int32_t ReadMapMinimap_MAP_MINIMAP_OVERWRITE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ImageOf<MinimapContext>(cursor) != nullptr ? 1 : 0;
}
int32_t ReadMapMinimap_MAP_MINIMAP_OVERWRITE_REF_LIST_BEG(varo::CParamCursor& cursor) {
    MinimapContext* context = ImageOf<MinimapContext>(cursor);
    return context != nullptr ? OpenList(*context, cursor, MinimapOf(*context)->m_groups, kMinimapOpen) : 0;
}
// Written at the running index without advancing: a second entry before the run entry writes
// the same group again.
int32_t ReadMapMinimap_MAP_MINIMAP_OVERWRITE_REF(varo::CParamCursor& cursor) {
    MinimapContext* context = ImageOf<MinimapContext>(cursor);
    MapMinimapOverwriteGroup* record =
        context != nullptr ? RecordAt(context->current, MinimapOf(*context)->m_groups) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    // The reset just before leaves `first` and `count` at 0, so a group that never gets a run
    // entry has an empty run and yields no overwrite value.
    record->id = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadMapMinimap_MAP_MINIMAP_OVERWRITE_REF_REF_INFO(varo::CParamCursor& cursor) {
    MinimapContext* context = ImageOf<MinimapContext>(cursor);
    // Gets the same record the group entry wrote, since that reader did not advance, and then
    // moves the index on. The record must not be reset here, or the id already stored in it would
    // be lost.
    MapMinimapOverwriteGroup* record =
        context != nullptr ? NextRecord(context->current, MinimapOf(*context)->m_groups) : nullptr;
    if (record == nullptr) return 0;
    // Both numbers are narrowed to 16 bits, so a run can start no further than position 65535.
    // Whether it fits the overwrite list is not checked here; GetOverwriteValue skips positions
    // outside it.
    record->first = static_cast<uint16_t>(cursor.GetInt());
    record->count = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadMapMinimap_MAP_MINIMAP_OVERWRITE_REF_LIST_END(varo::CParamCursor& cursor) {
    MinimapContext* context = ImageOf<MinimapContext>(cursor);
    // The groups may be reordered once all run entries are in, because each carries its own
    // `first` and `count`. Doing it earlier would break the pairing by running index.
    return context != nullptr ? CloseUnguarded(MinimapOf(*context)->m_groups) : 0;
}

int32_t ReadMapMinimap_MINIMAP_FLOOR_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    MinimapContext* context = ImageOf<MinimapContext>(cursor);
    return context != nullptr ? OpenList(*context, cursor, MinimapOf(*context)->m_floors, kMinimapOpen) : 0;
}
int32_t ReadMapMinimap_MINIMAP_FLOOR_INFO(varo::CParamCursor& cursor) {
    MinimapContext* context = ImageOf<MinimapContext>(cursor);
    MinimapFloorInfo* record = context != nullptr ? NextRecord(context->current, MinimapOf(*context)->m_floors) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    // A negative floor is stored as its unsigned pattern, -1 as 4294967295, and a lookup must pass
    // the same pattern. Floor 0 is an ordinary key here, unlike id 0 of the infos and groups.
    record->floor = static_cast<uint32_t>(cursor.GetInt());
    // The override is all four values or none; a floor given alone keeps the map's view.
    if (cursor.HasValue()) {
        record->scale = cursor.GetFloat();
        record->pixelMag = cursor.GetFloat();
        record->originX = cursor.GetFloat();
        record->originZ = cursor.GetFloat();
        // The origin may be zero or negative, but scale and magnification must both be above zero.
        // Values 1.5, 2, 0, 0 give an override; 0, 2, 10, 10 are stored but leave the flag false.
        record->hasOverride = record->scale > 0.0f && record->pixelMag > 0.0f;
    }
    return 1;
}
// A variant belongs to the floor read last; one beyond the floor's room is refused.
int32_t ReadMapMinimap_MINIMAP_FLOOR_VARIANT(varo::CParamCursor& cursor) {
    MinimapContext* context = ImageOf<MinimapContext>(cursor);
    // The floor's reader has already moved the running index past its record, so LastRecord is
    // used to get back to it. This depends on file order, so variants must come before the list is
    // closed and sorted.
    MinimapFloorInfo* record = context != nullptr ? LastRecord(context->current, MinimapOf(*context)->m_floors) : nullptr;
    if (record == nullptr || record->variantCount >= MinimapFloorInfo::kMaxVariants) return 0;
    // The slot is filled first and counted last. With one variant stored, an entry without a name
    // leaves its condition in slot 1 but the count at 1, so the next variant writes over slot 1.
    MinimapFloorVariant& variant = record->variants[record->variantCount];
    variant.condition = ReadCondition(*context, cursor);
    const char* entry = cursor.GetString();
    if (entry == nullptr || entry[0] == '\0') return 0;
    // Only the hash is kept, so the name string is not needed after this reader returns.
    variant.entryHash = varo::CalcNameHash(entry);
    ++record->variantCount;
    return 1;
}
int32_t ReadMapMinimap_MINIMAP_FLOOR_INFO_LIST_END(varo::CParamCursor& cursor) {
    MinimapContext* context = ImageOf<MinimapContext>(cursor);
    return context != nullptr ? CloseUnguarded(MinimapOf(*context)->m_floors) : 0;
}

// Loads in place: the readers write into the lists of `table` itself, with no staged copy in
// between as LoadMapValidConfig has.
bool LoadMapMinimap(GDSMapMinimap* table, uint8_t areaId, const void* data, uint32_t size) {
    // Conditions are decoded in the string-table copy, which the group keeps.
    return LoadInPlaceTable<MinimapContext>(table, areaId, data, size, GetMapMinimapTagTable(), {true, false});
}

varo::ResDataLoadFn GDSMapMinimap::GetLoadCallback() {
    return &LoadMinimapCallback;
}

bool GDSMapMinimap::GetOverwriteValue(uint32_t groupId, int32_t* out) const {
    // The lookup goes by the low byte, so 257 finds group 1 and 256 finds nothing. It also gives
    // null while the table is not loaded.
    const MapMinimapOverwriteGroup* group = FindMapMinimapOverwriteGroup(groupId);
    if (group == nullptr) return false;
    bool found = false;
    // The loop does not stop at the first match, so later infos override earlier ones. For a run
    // at 4 of three infos with values 10, 20 and 30, where the first two conditions hold, `out`
    // gets 10 and then 20, and 20 stays.
    for (uint32_t i = 0; i < group->count; ++i) {
        // The sum is made in 32 bits: a run of two from 65535 asks for position 65536 and does not
        // wrap round to 0.
        const MapMinimapOverwriteInfo* info = m_overwrites.At(static_cast<int32_t>(uint32_t{group->first} + i));
        // An info without a condition counts as not holding, so it can't serve as an unconditional
        // default. The null test must come before ConditionHolds.
        if (info == nullptr || info->condition == nullptr || !ConditionHolds(info->condition)) continue;
        // A caller may pass null to ask only whether some overwrite applies.
        if (out != nullptr) *out = info->value;
        found = true;
    }
    return found;
}

// ---- Validity -----------------------------------------------------------------------------------

// Lists are zero-filled like every other list, so records the file announces and never gives
// hold no stray condition pointers.
int32_t ReadMapValidConfig_MAP_TEX_LOAD_VALID_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    ValidImage* image = ImageOf<ValidImage>(cursor);
    // Opened with OpenList's default mode, without the 16-bit count and refusal flags of the
    // minimap lists. The three validity lists share `image->current`, so their entries can't be
    // interleaved.
    return image != nullptr ? OpenList(*image, cursor, image->texLoads) : 0;
}
int32_t ReadMapValidConfig_MAP_TEX_LOAD_VALID_INFO(varo::CParamCursor& cursor) {
    ValidImage* image = ImageOf<ValidImage>(cursor);
    MapTexLoadValidInfo* record = image != nullptr ? NextValidRecord(*image, image->texLoads) : nullptr;
    if (record == nullptr) return 0;
    // There is no reset here, unlike in the minimap readers: the list is already zero-filled, and
    // clearing the record now would wipe the id NextValidRecord has just given it.
    record->value = cursor.GetInt();
    record->name = ReadCopiedString(*image, cursor);
    record->condition = ReadCondition(*image, cursor);
    return 1;
}
int32_t ReadMapValidConfig_MAP_TEX_LOAD_VALID_INFO_LIST_END(varo::CParamCursor& cursor) {
    ValidImage* image = ImageOf<ValidImage>(cursor);
    return image != nullptr ? CloseGuarded(image->current, image->texLoads) : 0;
}
int32_t ReadMapValidConfig_MAP_TEX_VALID_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    ValidImage* image = ImageOf<ValidImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->textures) : 0;
}
int32_t ReadMapValidConfig_MAP_TEX_VALID_INFO(varo::CParamCursor& cursor) {
    ValidImage* image = ImageOf<ValidImage>(cursor);
    MapTexValidInfo* record = image != nullptr ? NextValidRecord(*image, image->textures) : nullptr;
    if (record == nullptr) return 0;
    // The four numbers come before the condition in the entry, so this loop must take exactly as
    // many values as the file gives.
    for (int32_t& value : record->values) value = cursor.GetInt();
    record->condition = ReadCondition(*image, cursor);
    return 1;
}
int32_t ReadMapValidConfig_MAP_TEX_VALID_INFO_LIST_END(varo::CParamCursor& cursor) {
    ValidImage* image = ImageOf<ValidImage>(cursor);
    return image != nullptr ? CloseGuarded(image->current, image->textures) : 0;
}
int32_t ReadMapValidConfig_MAP_FP_VALID_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    ValidImage* image = ImageOf<ValidImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->funcPoints) : 0;
}
int32_t ReadMapValidConfig_MAP_FP_VALID_INFO(varo::CParamCursor& cursor) {
    ValidImage* image = ImageOf<ValidImage>(cursor);
    MapFpValidInfo* record = image != nullptr ? NextValidRecord(*image, image->funcPoints) : nullptr;
    if (record == nullptr) return 0;
    // A function point entry has no name: its condition follows the value directly.
    record->value = cursor.GetInt();
    record->condition = ReadCondition(*image, cursor);
    return 1;
}
int32_t ReadMapValidConfig_MAP_FP_VALID_INFO_LIST_END(varo::CParamCursor& cursor) {
    ValidImage* image = ImageOf<ValidImage>(cursor);
    return image != nullptr ? CloseGuarded(image->current, image->funcPoints) : 0;
}

// Loads through a ValidImage, so the readers never touch the lists of `table`; the finished lists
// reach it by MoveInto. The release function passed along is the one for this table type.
bool LoadMapValidConfig(GDSMapValidConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<ValidImage>(table, areaId, data, size, GetMapValidConfigTagTable(), true,
                                       &ReleaseStagedTable<GDSMapValidConfig>);
}

varo::ResDataLoadFn GDSMapValidConfig::GetLoadCallback() {
    return &LoadValidCallback;
}

}  // namespace vesk
