// The battle character parts, equalizer, facial and FP mode files, each read in place. Part
// lists are walked by a cursor of their own; the equalizer's group infos and group data share one
// index, the rise flags are set when the group data close and the groups are linked to their
// data when the groups close.
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/chara/chara_face_tables.h"
#include "game/data/table_loader.h"
#include "game/data/table_query.h"
#include "game/data/tags/battle_cmd_tags.h"
#include "game/data/tags/chara_tags.h"

namespace vesk {

namespace chara_face_readers {
using varo::operator""_h;

// Fills four character tables directly, without a staging image: each context carries its table
// through the load, and the readers write into the table's own lists. Battle parts keep a separate
// cursor for each list, while the other tables use the context's common index. References between
// lists are stored as numbers, except that the equalizer turns its group references into pointers
// once the data are there. Entries that complete a record act on the one taken last, so they
// depend on coming right after it. The lookups at the end answer null until the table is loaded.
struct BattlePartsContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "BattleCharaPartsContext"_h;
    int32_t hitFuncCursor = 0;
    int32_t partCursor = 0;
    int32_t infoCursor = 0;
    // The cast is unchecked and relies on the context being started with this table type, as the
    // matching Load function does.
    GDSBattleCharaParts* Table() { return static_cast<GDSBattleCharaParts*>(table); }
};
// Has no cursors of its own: infos, groups and group data all advance the inherited index, so
// their entries must not be interleaved.
struct EqualizerContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "CharaEqualizerContext"_h;
    GDSCharaEqualizer* Table() { return static_cast<GDSCharaEqualizer*>(table); }
};
struct FacialContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "CharaFacialContext"_h;
    GDSCharaFacial* Table() { return static_cast<GDSCharaFacial*>(table); }
};
struct FpModeContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "CharaFpModeContext"_h;
    GDSCharaFpMode* Table() { return static_cast<GDSCharaFpMode*>(table); }
};

// Openings of these files: a count below 1 gives an empty list.
template <class Context, class T>
int32_t OpenFaceList(varo::CParamCursor& cursor, TRecordList<T>& (*list)(Context&), int32_t Context::* own = nullptr) {
    Context* context = ImageOf<Context>(cursor);
    if (context == nullptr) return 0;
    // OpenList is not told about a list's own cursor, so it is reset here; without this a list
    // opened again would go on from the old index.
    if (own != nullptr) context->*own = 0;
    return OpenList(*context, cursor, list(*context));
}

// The four callbacks only restore the table type that the generic signature drops. Each is given
// out by GetLoadCallback of the class it casts to.
bool LoadBattlePartsCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadBattleCharaParts(static_cast<GDSBattleCharaParts*>(table), areaId, data, size);
}
bool LoadEqualizerCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadCharaEqualizer(static_cast<GDSCharaEqualizer*>(table), areaId, data, size);
}
bool LoadFacialCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadCharaFacial(static_cast<GDSCharaFacial*>(table), areaId, data, size);
}
bool LoadFpModeCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadCharaFpMode(static_cast<GDSCharaFpMode*>(table), areaId, data, size);
}

}  // namespace chara_face_readers

using namespace chara_face_readers;

// ---- Battle character parts ---------------------------------------------------------------------

int32_t ReadBattleCharaParts_CHARA_PARTS_HIT_FUNC_LIST_BEG(varo::CParamCursor& cursor) {
    // The plus sign turns the lambda into a function pointer, from which the record type can be
    // deduced; a bare lambda would not match the parameter.
    return OpenFaceList<BattlePartsContext>(
        cursor, +[](BattlePartsContext& c) -> TRecordList<BattlePartsHitFunc>& { return c.Table()->m_hitFuncs; },
        &BattlePartsContext::hitFuncCursor);
}
// Values after the hash fill the slots in order while they are numbers; a value of another kind
// ends the filling. The count covers every value after the hash, at most the four slots.
int32_t ReadBattleCharaParts_CHARA_PARTS_HIT_FUNC(varo::CParamCursor& cursor) {
    BattlePartsContext* context = ImageOf<BattlePartsContext>(cursor);
    BattlePartsHitFunc* record =
        context != nullptr ? NextRecord(context->hitFuncCursor, context->Table()->m_hitFuncs) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    // The first value is a hash that is bound to its check function at once, so the record keeps
    // the bound check and not the number.
    record->check = BindPartsHitCheck(static_cast<uint32_t>(cursor.GetInt()));
    // Must be taken before the loop, which uses up the values it counts.
    const uint32_t remaining = cursor.GetRemaining();
    // With the values 1, 2.5, a string and 7 after the hash, the count is 4 but only slots 0 and 1
    // are filled, because the loop stops at the string. With six values after the hash the count
    // is held at 4, the size of the slot array.
    record->paramCount = remaining < 4 ? remaining : 4;
    for (varo::ParamValue& slot : record->params) {
        // Integers and floats are stored under their own kind, so whoever uses the slot can tell 1
        // from 1.0.
        if (cursor.IsInt()) {
            slot = varo::ParamValue::Int(cursor.GetInt());
        } else if (cursor.IsFloat()) {
            slot = varo::ParamValue::Float(cursor.GetFloat());
        } else {
            // The value was not consumed, so going on would meet the same one again for each slot
            // left.
            break;
        }
    }
    return 1;
}
int32_t ReadBattleCharaParts_CHARA_PARTS_PART_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenFaceList<BattlePartsContext>(
        cursor, +[](BattlePartsContext& c) -> TRecordList<BattlePartsPart>& { return c.Table()->m_parts; },
        &BattlePartsContext::partCursor);
}
int32_t ReadBattleCharaParts_CHARA_PARTS_PART(varo::CParamCursor& cursor) {
    BattlePartsContext* context = ImageOf<BattlePartsContext>(cursor);
    BattlePartsPart* record = context != nullptr ? NextRecord(context->partCursor, context->Table()->m_parts) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->value1 = cursor.GetInt();
    record->flags[0] = cursor.GetInt() != 0;
    // The second and third flags may be missing and are then false from the reset.
    if (cursor.HasValue()) record->flags[1] = cursor.GetInt() != 0;
    if (cursor.HasValue()) record->flags[2] = cursor.GetInt() != 0;
    return 1;
}
// Completes the part taken last and leaves the cursor where it is. The reference is kept as two
// numbers and not resolved here, so the hit functions need not have been read yet.
int32_t ReadBattleCharaParts_CHARA_PARTS_PART_REF_HIT_FUNC(varo::CParamCursor& cursor) {
    BattlePartsContext* context = ImageOf<BattlePartsContext>(cursor);
    BattlePartsPart* record = context != nullptr ? LastRecord(context->partCursor, context->Table()->m_parts) : nullptr;
    if (record == nullptr) return 0;
    record->hitFuncRef[0] = cursor.GetInt();
    record->hitFuncRef[1] = cursor.GetInt();
    return 1;
}
int32_t ReadBattleCharaParts_CHARA_PARTS_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenFaceList<BattlePartsContext>(
        cursor, +[](BattlePartsContext& c) -> TRecordList<BattlePartsInfo>& { return c.Table()->m_infos; },
        &BattlePartsContext::infoCursor);
}
// The info entry fills the record at the cursor; its reference moves the cursor on.
int32_t ReadBattleCharaParts_CHARA_PARTS_INFO(varo::CParamCursor& cursor) {
    BattlePartsContext* context = ImageOf<BattlePartsContext>(cursor);
    // Reads at the cursor without moving it: with the cursor at 0 this entry writes value1 of
    // record 0, the reference that follows fills partRef of the same record and moves the cursor
    // to 1.
    BattlePartsInfo* record = context != nullptr ? RecordAt(context->infoCursor, context->Table()->m_infos) : nullptr;
    if (record == nullptr) return 0;
    record->value1 = cursor.GetInt();
    return 1;
}
// This is the step that finishes an info. Each info needs its reference, since without one the
// next info entry would land on the same record.
int32_t ReadBattleCharaParts_CHARA_PARTS_INFO_REF_PART(varo::CParamCursor& cursor) {
    BattlePartsContext* context = ImageOf<BattlePartsContext>(cursor);
    BattlePartsInfo* record = context != nullptr ? NextRecord(context->infoCursor, context->Table()->m_infos) : nullptr;
    if (record == nullptr) return 0;
    record->partRef[0] = cursor.GetInt();
    record->partRef[1] = cursor.GetInt();
    return 1;
}

// ---- Equalizer ----------------------------------------------------------------------------------

int32_t ReadCharaEqualizer_EQ_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenFaceList<EqualizerContext>(
        cursor, +[](EqualizerContext& c) -> TRecordList<EqualizerByteRecord>& { return c.Table()->m_infos; });
}
int32_t ReadCharaEqualizer_EQ_INFO(varo::CParamCursor& cursor) {
    EqualizerContext* context = ImageOf<EqualizerContext>(cursor);
    EqualizerByteRecord* record = context != nullptr ? NextRecord(context->current, context->Table()->m_infos) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->key = static_cast<uint8_t>(cursor.GetInt());
    for (uint8_t& value : record->values2) value = static_cast<uint8_t>(cursor.GetInt());
    // The test is made for each value, so the entry may end anywhere in this run; the bytes not
    // given stay 0 from the reset.
    for (uint8_t& value : record->values6) {
        if (cursor.HasValue()) value = static_cast<uint8_t>(cursor.GetInt());
    }
    return 1;
}
// The sort puts the infos in key order, so file positions mean nothing after this point.
int32_t ReadCharaEqualizer_EQ_INFO_LIST_END(varo::CParamCursor& cursor) {
    EqualizerContext* context = ImageOf<EqualizerContext>(cursor);
    return context != nullptr ? CloseUnguarded(context->Table()->m_infos) : 0;
}
int32_t ReadCharaEqualizer_EQ_GROUP_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenFaceList<EqualizerContext>(
        cursor, +[](EqualizerContext& c) -> TRecordList<EqualizerGroup>& { return c.Table()->m_groups; });
}
int32_t ReadCharaEqualizer_EQ_GROUP_INFO(varo::CParamCursor& cursor) {
    EqualizerContext* context = ImageOf<EqualizerContext>(cursor);
    EqualizerGroup* record = context != nullptr ? NextRecord(context->current, context->Table()->m_groups) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->key = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
// Finds its group through the common index, so it must come before any entry of another list moves
// that index on.
int32_t ReadCharaEqualizer_EQ_GROUP_INFO_REF_DATA(varo::CParamCursor& cursor) {
    EqualizerContext* context = ImageOf<EqualizerContext>(cursor);
    EqualizerGroup* record = context != nullptr ? LastRecord(context->current, context->Table()->m_groups) : nullptr;
    if (record == nullptr) return 0;
    // A position in the group data list, kept as a number because the data may not have been read
    // yet; the close of the group list turns it into a pointer.
    record->dataIndex = static_cast<uint16_t>(cursor.GetInt());
    record->value2 = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
// Sorted once; every close links each group to its data (read before this entry).
int32_t ReadCharaEqualizer_EQ_GROUP_INFO_LIST_END(varo::CParamCursor& cursor) {
    EqualizerContext* context = ImageOf<EqualizerContext>(cursor);
    if (context == nullptr) return 0;
    GDSCharaEqualizer* table = context->Table();
    // Sorting the groups does not disturb the links, as each group carries its dataIndex along.
    table->m_groups.SortOnce();
    // The storage is tested as well as the count, so a list that has a count but no records is
    // passed over.
    for (uint32_t i = 0; i < table->m_groups.GetCount() && table->m_groups.Data() != nullptr; ++i) {
        EqualizerGroup& group = table->m_groups.Data()[i];
        // The index counts group data in file order, which holds because that list is not sorted
        // at its close. The pointer goes into the list's storage, so the group data must stay
        // where they are for as long as the groups are used.
        group.data = table->m_groupData.At(group.dataIndex);
    }
    return 1;
}
int32_t ReadCharaEqualizer_EQ_GROUP_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenFaceList<EqualizerContext>(
        cursor, +[](EqualizerContext& c) -> TRecordList<EqualizerGroupData>& { return c.Table()->m_groupData; });
}
int32_t ReadCharaEqualizer_EQ_GROUP_DATA(varo::CParamCursor& cursor) {
    EqualizerContext* context = ImageOf<EqualizerContext>(cursor);
    EqualizerGroupData* record =
        context != nullptr ? NextRecord(context->current, context->Table()->m_groupData) : nullptr;
    if (record == nullptr) return 0;
    record->value1 = static_cast<uint8_t>(cursor.GetInt());
    record->value2 = static_cast<uint8_t>(cursor.GetInt());
    record->value3 = static_cast<uint16_t>(cursor.GetInt());
    record->value4 = cursor.GetInt();
    // Only a starting value: the flag depends on the record before, so it is worked out when the
    // list closes.
    record->rise = 0;
    return 1;
}
// Marks each record whose value2 is higher than that of the record before it, in file order,
// provided value1 is not 0. For the pairs (value1, value2) (1,3), (0,8), (2,8), (1,2), (1,4) the
// flags become 1, 0, 0, 0, 1.
int32_t ReadCharaEqualizer_EQ_GROUP_DATA_LIST_END(varo::CParamCursor& cursor) {
    EqualizerContext* context = ImageOf<EqualizerContext>(cursor);
    if (context == nullptr) return 0;
    TRecordList<EqualizerGroupData>& data = context->Table()->m_groupData;
    // Starting at 0 makes the first record a rise whenever its value2 and value1 are both above 0.
    uint8_t previous = 0;
    for (uint32_t i = 0; i < data.GetCount() && data.Data() != nullptr; ++i) {
        EqualizerGroupData& record = data.Data()[i];
        record.rise = record.value2 > previous && record.value1 != 0 ? 1 : 0;
        // Updated even for records with value1 0, so in the example above the third record is
        // compared with 8 and not with 3.
        previous = record.value2;
    }
    return 1;
}

// ---- Faces and FP modes -------------------------------------------------------------------------

int32_t ReadCharaFacial_CHARA_FACE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenFaceList<FacialContext>(
        cursor, +[](FacialContext& c) -> TRecordList<CharaFaceRecord>& { return c.Table()->m_faces; });
}
int32_t ReadCharaFacial_CHARA_FACE_INFO(varo::CParamCursor& cursor) {
    FacialContext* context = ImageOf<FacialContext>(cursor);
    CharaFaceRecord* record = context != nullptr ? NextRecord(context->current, context->Table()->m_faces) : nullptr;
    if (record == nullptr) return 0;
    record->id = cursor.GetInt();
    record->value2 = cursor.GetInt();
    // None of these is optional; the size of the record's array decides how many floats an entry
    // has to carry.
    for (float& value : record->values) value = cursor.GetFloat();
    return 1;
}
// Sorts the faces once all are read; the entry reader goes by index and has to be done by then.
int32_t ReadCharaFacial_CHARA_FACE_INFO_LIST_END(varo::CParamCursor& cursor) {
    FacialContext* context = ImageOf<FacialContext>(cursor);
    return context != nullptr ? CloseUnguarded(context->Table()->m_faces) : 0;
}

int32_t ReadCharaFpMode_CHARA_FP_MODE_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenFaceList<FpModeContext>(
        cursor, +[](FpModeContext& c) -> TRecordList<FpModeData>& { return c.Table()->m_data; });
}
int32_t ReadCharaFpMode_CHARA_FP_MODE_DATA(varo::CParamCursor& cursor) {
    FpModeContext* context = ImageOf<FpModeContext>(cursor);
    FpModeData* record = context != nullptr ? NextRecord(context->current, context->Table()->m_data) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->value1 = cursor.GetInt();
    record->value2 = cursor.GetInt() != 0;
    record->value3 = cursor.GetInt() != 0;
    // The last four values are optional and found by position, so an entry giving value6 must give
    // value4 and value5 too. Those left out stay false or 0.
    if (cursor.HasValue()) record->value4 = cursor.GetInt() != 0;
    if (cursor.HasValue()) record->value5 = cursor.GetInt() != 0;
    if (cursor.HasValue()) record->value6 = cursor.GetInt();
    if (cursor.HasValue()) record->value7 = cursor.GetInt();
    return 1;
}
int32_t ReadCharaFpMode_CHARA_FP_MODE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenFaceList<FpModeContext>(
        cursor, +[](FpModeContext& c) -> TRecordList<FpModeInfo>& { return c.Table()->m_infos; });
}
int32_t ReadCharaFpMode_CHARA_FP_MODE_INFO(varo::CParamCursor& cursor) {
    FpModeContext* context = ImageOf<FpModeContext>(cursor);
    FpModeInfo* record = context != nullptr ? NextRecord(context->current, context->Table()->m_infos) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->id = cursor.GetInt();
    return 1;
}
// Belongs to the mode info taken last and does not advance, so it has to be read before the next
// info and before the close sorts the list.
int32_t ReadCharaFpMode_CHARA_FP_MODE_INFO_REF_DATA(varo::CParamCursor& cursor) {
    FpModeContext* context = ImageOf<FpModeContext>(cursor);
    FpModeInfo* record = context != nullptr ? LastRecord(context->current, context->Table()->m_infos) : nullptr;
    if (record == nullptr) return 0;
    // Both numbers are cut to 16 bits, so 65535 is the largest that is kept intact.
    record->dataRef[0] = static_cast<uint16_t>(cursor.GetInt());
    record->dataRef[1] = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadCharaFpMode_CHARA_FP_MODE_INFO_LIST_END(varo::CParamCursor& cursor) {
    FpModeContext* context = ImageOf<FpModeContext>(cursor);
    return context != nullptr ? CloseUnguarded(context->Table()->m_infos) : 0;
}

// ---- Loads and queries --------------------------------------------------------------------------

bool LoadBattleCharaParts(GDSBattleCharaParts* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<BattlePartsContext>(table, areaId, data, size, GetBattleCharaPartsTagTable(),
                                                {false, false});
}
bool LoadCharaEqualizer(GDSCharaEqualizer* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<EqualizerContext>(table, areaId, data, size, GetCharaEqualizerTagTable(), {true, false},
                                              [](EqualizerContext& context, bool) {
                                                  // The readers know the string table only through the
                                                  // context, so the pointer is copied to the table
                                                  // here, as the context serves just the load.
                                                  context.Table()->m_pStringTable = context.strings;
                                              });
}
bool LoadCharaFacial(GDSCharaFacial* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<FacialContext>(table, areaId, data, size, GetCharaFacialTagTable(), {true, false},
                                           [](FacialContext& context, bool) {
                                               context.Table()->m_pStringTable = context.strings;
                                           });
}
bool LoadCharaFpMode(GDSCharaFpMode* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<FpModeContext>(table, areaId, data, size, GetCharaFpModeTagTable(), {false, false});
}

varo::ResDataLoadFn GDSBattleCharaParts::GetLoadCallback() {
    return &LoadBattlePartsCallback;
}
varo::ResDataLoadFn GDSCharaEqualizer::GetLoadCallback() {
    return &LoadEqualizerCallback;
}
varo::ResDataLoadFn GDSCharaFacial::GetLoadCallback() {
    return &LoadFacialCallback;
}
varo::ResDataLoadFn GDSCharaFpMode::GetLoadCallback() {
    return &LoadFpModeCallback;
}

// The key is compared with a single byte in the record, while the parameter is wider; meaningful
// keys are 0 to 255.
const EqualizerByteRecord* GDSCharaEqualizer::FindCharaEqualizerRecord(uint32_t key) const {
    return IsLoaded() ? FindByByteKey(m_infos, key, true) : nullptr;
}

// The group returned carries its data pointer from the close of the group list, so callers need no
// second lookup by dataIndex.
const EqualizerGroup* GDSCharaEqualizer::FindEqualizerGroup(uint32_t key) const {
    return IsLoaded() ? FindByByteKey(m_groups, key, false) : nullptr;
}

}  // namespace vesk
