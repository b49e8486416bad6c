// The character model file (read in place: folder, models, creature models and attachments,
// the three lists sorted once at their ends) and the model change file (staged: change data in
// file order, the change infos sorted at their end when the last one read lies in the list).
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/data/table_loader.h"
#include "game/data/tags/chara_tags.h"

namespace vesk {

namespace chara_model_readers {
using varo::operator""_h;

// The working state of an in-place model load. It holds no lists of its own: the model readers
// below reach the table through Table() and write their records and the folder straight into it,
// one tag at a time. The three lists share the running position `current`, so a list has to be
// opened before its entries and the entries of two lists cannot be mixed.
struct ModelContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "CharaModelContext"_h;
    // The cast is unchecked; it holds because LoadCharaModel is what starts this context, and it
    // takes a GDSCharaModel.
    GDSCharaModel* Table() { return static_cast<GDSCharaModel*>(table); }
};

// May give null, so the readers test the result and answer 0 before they touch the table.
ModelContext* ModelOf(varo::CParamCursor& cursor) {
    return ImageOf<ModelContext>(cursor);
}

// The pointer to member lets one body open lists of three record types. It is applied only after
// the null test, since Table() needs a context.
template <class T>
int32_t OpenModelList(varo::CParamCursor& cursor, TRecordList<T> GDSCharaModel::* list, uint32_t form) {
    ModelContext* context = ModelOf(cursor);
    return context != nullptr ? OpenList(*context, cursor, context->Table()->*list, form) : 0;
}

// Runs after the last entry of a list. It takes no running position, unlike the guarded close of
// the change infos.
template <class T>
int32_t CloseModelList(varo::CParamCursor& cursor, TRecordList<T> GDSCharaModel::* list) {
    ModelContext* context = ModelOf(cursor);
    return context != nullptr ? CloseUnguarded(context->Table()->*list) : 0;
}

// Staging area of a model change load: the change readers fill these lists and not the table's,
// which receive them in MoveInto.
struct ModelChangeImage : TableImage {
    static constexpr uint32_t kImageKind = "CharaModelChangeImage"_h;
    TRecordList<CharaModelChangeInfo> infos;
    TRecordList<CharaModelChangeData> data;

    // Visits the lists in the same order as GDSCharaModelChange::ForEachList. A list added to the
    // image belongs here and in MoveInto as well.
    template <class F>
    void ForEachList(F f) {
        f(infos);
        f(data);
    }
    // The string table goes over together with the lists because the names in the change data are
    // pointers to its text, not copies.
    void MoveInto(GDSCharaModelChange& table) {
        MoveRecordList(table.m_infos, infos);
        MoveRecordList(table.m_data, data);
        table.m_pStringTable = strings;
    }
};

ModelChangeImage* ChangeOf(varo::CParamCursor& cursor) {
    return ImageOf<ModelChangeImage>(cursor);
}

// Adapts the generic loader signature, where the area comes first and the table is a CResData. The
// downcast is unchecked, so this callback fits only a GDSCharaModel.
bool LoadModelCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadCharaModel(static_cast<GDSCharaModel*>(table), areaId, data, size);
}
bool LoadModelChangeCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadCharaModelChange(static_cast<GDSCharaModelChange*>(table), areaId, data, size);
}

}  // namespace chara_model_readers

using namespace chara_model_readers;

// ---- Models -------------------------------------------------------------------------------------

int32_t ReadCharaModel_CHARA_MODEL_BASE_PATH_LIST_BEG(varo::CParamCursor& cursor) {
    return ModelOf(cursor) != nullptr ? 1 : 0;
}
// The folder is read as a string of the copy, so an offset outside it gives no folder.
int32_t ReadCharaModel_CHARA_MODEL_BASE_PATH(varo::CParamCursor& cursor) {
    ModelContext* context = ModelOf(cursor);
    if (context == nullptr) return 0;
    // Only the pointer is kept, so the folder lives as long as the string table. A second folder
    // entry would replace the first.
    context->Table()->m_pBasePath = cursor.GetString();
    return 1;
}
// A folder is a single pointer, so there is nothing to sort or close here.
int32_t ReadCharaModel_CHARA_MODEL_BASE_PATH_LIST_END(varo::CParamCursor& cursor) {
    return ModelOf(cursor) != nullptr ? 1 : 0;
}
// The models open with a different count form from the creature and attachment lists, which both
// pass kOpenRefusingCount.
int32_t ReadCharaModel_CHARA_MODEL_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenModelList(cursor, &GDSCharaModel::m_models, kOpenUntestedCount);
}
int32_t ReadCharaModel_CHARA_MODEL_INFO(varo::CParamCursor& cursor) {
    ModelContext* context = ModelOf(cursor);
    CharaModelRecord* record = context != nullptr ? NextRecord(context->current, context->Table()->m_models) : nullptr;
    if (record == nullptr) return 0;
    // The cursor hands out values in file order, so these reads must stay in sequence: id, file
    // name, then values 3 to 5, although the struct stores the name last. A negative id wraps, so
    // -1 becomes 4294967295.
    record->modelId = static_cast<uint32_t>(cursor.GetInt());
    record->fileName = cursor.GetString();
    for (int32_t& value : record->values) value = cursor.GetInt();
    return 1;
}
int32_t ReadCharaModel_CHARA_MODEL_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CloseModelList(cursor, &GDSCharaModel::m_models);
}
int32_t ReadCharaModel_FUNYA_CHARA_MODEL_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenModelList(cursor, &GDSCharaModel::m_aliases, kOpenRefusingCount);
}
int32_t ReadCharaModel_FUNYA_CHARA_MODEL_INFO(varo::CParamCursor& cursor) {
    ModelContext* context = ModelOf(cursor);
    CharaModelAlias* record = context != nullptr ? NextRecord(context->current, context->Table()->m_aliases) : nullptr;
    if (record == nullptr) return 0;
    record->aliasId = static_cast<uint32_t>(cursor.GetInt());
    // Kept signed as read; FindModel casts it to unsigned before it searches the models.
    record->modelId = cursor.GetInt();
    record->value3 = cursor.GetInt();
    // The fourth value is optional. HasValue is asked first, so a missing value gives false; a
    // present one gives true for anything but 0, for example 2.
    record->flag = cursor.HasValue() && cursor.GetInt() != 0;
    return 1;
}
int32_t ReadCharaModel_FUNYA_CHARA_MODEL_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CloseModelList(cursor, &GDSCharaModel::m_aliases);
}
int32_t ReadCharaModel_CHARA_MODEL_ATTACH_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenModelList(cursor, &GDSCharaModel::m_attaches, kOpenRefusingCount);
}
int32_t ReadCharaModel_CHARA_MODEL_ATTACH_INFO(varo::CParamCursor& cursor) {
    ModelContext* context = ModelOf(cursor);
    CharaModelAttachRecord* record =
        context != nullptr ? NextRecord(context->current, context->Table()->m_attaches) : nullptr;
    if (record == nullptr) return 0;
    record->id = static_cast<uint32_t>(cursor.GetInt());
    // Fills index 0 and then 1; GetModelAttach picks between them by the caller's flag.
    for (int32_t& value : record->alternatives) value = cursor.GetInt();
    return 1;
}
int32_t ReadCharaModel_CHARA_MODEL_ATTACH_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CloseModelList(cursor, &GDSCharaModel::m_attaches);
}

// ---- Model changes ------------------------------------------------------------------------------

int32_t ReadCharaModelChange_CHARA_MDL_CHANGE_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    ModelChangeImage* image = ChangeOf(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->data) : 0;
}
// The record is cleared first because the name and the last two values are optional: when they are
// missing, the name stays null and the values stay 0.
int32_t ReadCharaModelChange_CHARA_MDL_CHANGE_DATA(varo::CParamCursor& cursor) {
    ModelChangeImage* image = ChangeOf(cursor);
    CharaModelChangeData* record = image != nullptr ? NextRecord(image->current, image->data) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->values[0] = cursor.GetInt();
    record->values[1] = cursor.GetInt();
    // The condition sits between value 2 and the name in the file, so it must be read at this
    // point for the later reads to line up.
    record->condition = ReadCondition(*image, cursor);
    if (cursor.HasValue()) record->name = cursor.GetString();
    // Values 5 and 6 come as a pair, so one test stands for both.
    if (cursor.HasValue()) {
        record->values5[0] = cursor.GetInt();
        record->values5[1] = cursor.GetInt();
    }
    return 1;
}
// Unlike the infos, this list is not sorted: the infos refer to it by position, and a new order
// would point their runs at other changes.
int32_t ReadCharaModelChange_CHARA_MDL_CHANGE_DATA_LIST_END(varo::CParamCursor& cursor) {
    return ChangeOf(cursor) != nullptr ? 1 : 0;
}
int32_t ReadCharaModelChange_CHARA_MDL_CHANGE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    ModelChangeImage* image = ChangeOf(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->infos) : 0;
}
// Sets only the id. The run of change data arrives with the separate reference tag, whose reader
// fills the same record.
int32_t ReadCharaModelChange_CHARA_MDL_CHANGE_INFO(varo::CParamCursor& cursor) {
    ModelChangeImage* image = ChangeOf(cursor);
    CharaModelChangeInfo* record = image != nullptr ? NextRecord(image->current, image->infos) : nullptr;
    if (record == nullptr) return 0;
    record->charaBaseId = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}
// Sorting has to wait until the references are in, because they are matched to their info by
// reading position.
int32_t ReadCharaModelChange_CHARA_MDL_CHANGE_INFO_LIST_END(varo::CParamCursor& cursor) {
    ModelChangeImage* image = ChangeOf(cursor);
    return image != nullptr ? CloseGuarded(image->current, image->infos) : 0;
}
// Completes the info read last, so the tag must follow its info entry and come before the list is
// closed. Without such an info it answers 0.
int32_t ReadCharaModelChange_CHARA_MDL_CHANGE_INFO_REF_DATA(varo::CParamCursor& cursor) {
    ModelChangeImage* image = ChangeOf(cursor);
    CharaModelChangeInfo* record = image != nullptr ? LastRecord(image->current, image->infos) : nullptr;
    if (record == nullptr) return 0;
    // Both numbers keep their low 16 bits: 65537 would be stored as 1.
    record->first = static_cast<uint16_t>(cursor.GetInt());
    record->count = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}

// ---- Loads --------------------------------------------------------------------------------------

// The string-table copy is made (and kept by the table) before any entry is read.
bool LoadCharaModel(GDSCharaModel* table, uint8_t areaId, const void* data, uint32_t size) {
    // The lambda hands the string table over first, since the folder and file names stored by the
    // readers point into it.
    return LoadInPlaceTable<ModelContext>(table, areaId, data, size, GetCharaModelTagTable(), {true, true},
                                          [](ModelContext& context, bool) {
                                              context.Table()->m_pStringTable = context.strings;
                                          });
}

// Staged, in contrast to LoadCharaModel: the entries are collected in a ModelChangeImage, and the
// table class comes with its own release function.
bool LoadCharaModelChange(GDSCharaModelChange* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<ModelChangeImage>(table, areaId, data, size, GetCharaModelChangeTagTable(), true,
                                             &ReleaseStagedTable<GDSCharaModelChange>);
}

varo::ResDataLoadFn GDSCharaModel::GetLoadCallback() {
    return &LoadModelCallback;
}
// One loader serves both slots that use this class, model changes and costume changes.
varo::ResDataLoadFn GDSCharaModelChange::GetLoadCallback() {
    return &LoadModelChangeCallback;
}

}  // namespace vesk
