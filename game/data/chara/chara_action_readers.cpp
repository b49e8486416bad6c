// The character action file (read in place: one or two folders and the action sets in file
// order), the motion file (staged: the folder and the motion sets sorted once at their end), the
// scale file (staged, no strings kept) and the sound trigger file (read in place: trigger data
// with their runs and the sound entries, both in file order, 16-bit counts).
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/data/table_loader.h"
#include "game/data/tags/chara_tags.h"

namespace vesk {

namespace chara_action_readers {
using varo::operator""_h;

// Loads four kinds of character data files through reader functions, one for each kind of entry.
// Each Load function gives a shared loader a tag table and a context or image type, and the
// readers get that object back from the cursor with ImageOf, returning 0 when there is none.
// Action and sound trigger readers write straight into the table, while motion and scale readers
// fill lists in an image that MoveInto hands over. Record readers take their slot from NextRecord,
// so a list's opening entry has to come before its records.
struct ActionContext : TableLoadContext {
    // Each context and image type here hashes a different string; reusing one would give two types
    // the same kind.
    static constexpr uint32_t kImageKind = "CharaActionContext"_h;
    // These record which folders the file gave; an entry with a single folder sets only the first
    // flag.
    bool firstPathSet = false;
    bool secondPathSet = false;
    // The cast is unchecked and relies on LoadCharaAction being the one that pairs this context
    // with a GDSCharaAction.
    GDSCharaAction* Table() { return static_cast<GDSCharaAction*>(table); }
};

// Collects the motion file's lists and folder apart from the table, so the readers never write to
// the table itself.
struct MotionImage : TableImage {
    static constexpr uint32_t kImageKind = "CharaMotionImage"_h;
    TRecordList<CharaMotionRecord> motions;
    // Stays null until a folder entry is read, which is how MoveInto detects that the file had
    // none.
    const char* basePath = nullptr;

    // Lets generic code reach the image's lists without knowing their names; a list added to the
    // image has to be passed to f here as well.
    template <class F>
    void ForEachList(F f) {
        f(motions);
    }
    // Without a folder entry the folder is the start of the string copy.
    void MoveInto(GDSCharaMotion& table) {
        // The string copy goes along with the lists because the records' file names and the folder
        // point into it.
        table.AdoptLoadedLists(motions, basePath != nullptr ? basePath : strings, strings);
    }
};

// Staged like the motions, but a record holds only a hash and factors, so MoveInto has no strings
// to hand over.
struct ScaleImage : TableImage {
    static constexpr uint32_t kImageKind = "CharaScaleImage"_h;
    TRecordList<CharaScaleRecord> scales;

    template <class F>
    void ForEachList(F f) {
        f(scales);
    }
    void MoveInto(GDSCharaScale& table) { MoveRecordList(table.m_scales, scales); }
};

// Adds only the kind and the typed table access; the current record state that the readers use
// comes from the base.
struct SeTriggerContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "CharaSeTriggerContext"_h;
    GDSCharaSeTrigger* Table() { return static_cast<GDSCharaSeTrigger*>(table); }
};

// A failed request refuses the opening and keeps the list it had.
constexpr uint32_t kSeTriggerOpenForm = kOpen16BitCount | kOpenRefusingRequest;

// The four callbacks adapt the typed loads to the common resource signature. The table arrives as
// its base class and is cast back without a check, so a callback fits only tables of its own
// class.
bool LoadActionCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadCharaAction(static_cast<GDSCharaAction*>(table), areaId, data, size);
}
bool LoadMotionCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadCharaMotion(static_cast<GDSCharaMotion*>(table), areaId, data, size);
}
bool LoadScaleCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadCharaScale(static_cast<GDSCharaScale*>(table), areaId, data, size);
}
bool LoadSeTriggerCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadCharaSeTrigger(static_cast<GDSCharaSeTrigger*>(table), areaId, data, size);
}

}  // namespace chara_action_readers

using namespace chara_action_readers;

// ---- Actions ------------------------------------------------------------------------------------

int32_t ReadCharaAction_CHARA_ACTION_BASE_PATH_LIST_BEG(varo::CParamCursor& cursor) {
    // The folders are plain members, not a list, so there is nothing to open and the entry needs
    // only a context.
    return ImageOf<ActionContext>(cursor) != nullptr ? 1 : 0;
}
// Folders are read as strings of the copy: an offset outside it gives no folder.
int32_t ReadCharaAction_CHARA_ACTION_BASE_PATH(varo::CParamCursor& cursor) {
    ActionContext* context = ImageOf<ActionContext>(cursor);
    if (context == nullptr) return 0;
    // The pointer is stored as it is, without a copy of the text, so the folder is valid only as
    // long as the string copy.
    context->Table()->m_pBasePath = cursor.GetString();
    context->firstPathSet = true;
    // An entry with one folder leaves m_pSecondBasePath and its flag as they were.
    if (cursor.GetCount() > 1) {
        context->Table()->m_pSecondBasePath = cursor.GetString();
        context->secondPathSet = true;
    }
    return 1;
}
int32_t ReadCharaAction_CHARA_ACTION_BASE_PATH_LIST_END(varo::CParamCursor& cursor) {
    return ImageOf<ActionContext>(cursor) != nullptr ? 1 : 0;
}
int32_t ReadCharaAction_CHARA_ACTION_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    ActionContext* context = ImageOf<ActionContext>(cursor);
    // Opens the table's own list, so the records that follow are written directly into it.
    return context != nullptr ? OpenList(*context, cursor, context->Table()->m_actions, kOpenUntestedCount) : 0;
}
int32_t ReadCharaAction_CHARA_ACTION_INFO(varo::CParamCursor& cursor) {
    ActionContext* context = ImageOf<ActionContext>(cursor);
    // A null record covers both a missing context and a slot that NextRecord does not give; either
    // way no value is read.
    CharaActionRecord* record = context != nullptr ? NextRecord(context->current, context->Table()->m_actions) : nullptr;
    if (record == nullptr) return 0;
    // Only the low 8 bits are kept, so ids must lie in 0..255: 257 would be stored as 1.
    record->id = static_cast<uint8_t>(cursor.GetInt());
    record->fileName = cursor.GetString();
    // The second name is optional. Null is written explicitly because this reader does not clear
    // the record first.
    record->secondFileName = cursor.HasValue() ? cursor.GetString() : nullptr;
    return 1;
}
int32_t ReadCharaAction_CHARA_ACTION_INFO_LIST_END(varo::CParamCursor& cursor) {
    // Nothing is closed or sorted here, unlike for motions and scales, so the actions stay in file
    // order.
    return ImageOf<ActionContext>(cursor) != nullptr ? 1 : 0;
}

// ---- Motions ------------------------------------------------------------------------------------

int32_t ReadCharaMotion_CHARA_MOTION_BASE_PATH_LIST_BEG(varo::CParamCursor& cursor) {
    return ImageOf<MotionImage>(cursor) != nullptr ? 1 : 0;
}
int32_t ReadCharaMotion_CHARA_MOTION_BASE_PATH(varo::CParamCursor& cursor) {
    MotionImage* image = ImageOf<MotionImage>(cursor);
    if (image == nullptr) return 0;
    // Goes to the image, not the table; a repeated folder entry replaces the earlier one.
    image->basePath = cursor.GetString();
    return 1;
}
int32_t ReadCharaMotion_CHARA_MOTION_BASE_PATH_LIST_END(varo::CParamCursor& cursor) {
    return ImageOf<MotionImage>(cursor) != nullptr ? 1 : 0;
}
int32_t ReadCharaMotion_CHARA_MOTION_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    MotionImage* image = ImageOf<MotionImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->motions, kOpenUntestedCount) : 0;
}
int32_t ReadCharaMotion_CHARA_MOTION_INFO(varo::CParamCursor& cursor) {
    MotionImage* image = ImageOf<MotionImage>(cursor);
    CharaMotionRecord* record = image != nullptr ? NextRecord(image->current, image->motions) : nullptr;
    if (record == nullptr) return 0;
    // The values are taken from the cursor one after another, so the order of these statements is
    // the entry's format. The third file name may be missing and is then null.
    record->motionSetId = static_cast<uint32_t>(cursor.GetInt());
    record->fileNames[0] = cursor.GetString();
    record->fileNames[1] = cursor.GetString();
    record->fileNames[2] = cursor.HasValue() ? cursor.GetString() : nullptr;
    return 1;
}
int32_t ReadCharaMotion_CHARA_MOTION_INFO_LIST_END(varo::CParamCursor& cursor) {
    MotionImage* image = ImageOf<MotionImage>(cursor);
    // Closing is the step that sorts the motion sets, so this entry must follow the last motion
    // record.
    return image != nullptr ? CloseUnguarded(image->motions) : 0;
}

// ---- Scales -------------------------------------------------------------------------------------

int32_t ReadCharaScale_CHARA_SCALE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    ScaleImage* image = ImageOf<ScaleImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->scales, kOpenUntestedCount) : 0;
}
int32_t ReadCharaScale_CHARA_SCALE_INFO(varo::CParamCursor& cursor) {
    ScaleImage* image = ImageOf<ScaleImage>(cursor);
    CharaScaleRecord* record = image != nullptr ? NextRecord(image->current, image->scales) : nullptr;
    if (record == nullptr) return 0;
    // The hash is read as a signed integer and the cast keeps all 32 bits: -1 becomes 0xFFFFFFFF.
    record->nameHash = static_cast<uint32_t>(cursor.GetInt());
    // Reads one float for each element of factors, so resizing that array also changes the length
    // of the entry.
    for (float& factor : record->factors) factor = cursor.GetFloat();
    return 1;
}
int32_t ReadCharaScale_CHARA_SCALE_INFO_LIST_END(varo::CParamCursor& cursor) {
    ScaleImage* image = ImageOf<ScaleImage>(cursor);
    // Works on the staged list, before MoveInto hands it to the table.
    return image != nullptr ? CloseUnguarded(image->scales) : 0;
}

// ---- Sound triggers -----------------------------------------------------------------------------

int32_t ReadCharaSeTrigger_CHARA_SE_TRIGGER_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    SeTriggerContext* context = ImageOf<SeTriggerContext>(cursor);
    return context != nullptr ? OpenList(*context, cursor, context->Table()->m_data, kSeTriggerOpenForm) : 0;
}
int32_t ReadCharaSeTrigger_CHARA_SE_TRIGGER_DATA(varo::CParamCursor& cursor) {
    SeTriggerContext* context = ImageOf<SeTriggerContext>(cursor);
    CharaSeTriggerData* record = context != nullptr ? NextRecord(context->current, context->Table()->m_data) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    // Set after the clear, which would otherwise leave 0 for an entry without the optional last
    // value. A value from the file is cut to 8 bits, so 255 or -1 there looks the same as a
    // missing one.
    record->value4 = 255;
    for (int32_t& value : record->values) value = cursor.GetInt();
    if (cursor.HasValue()) record->value4 = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadCharaSeTrigger_CHARA_SE_TRIGGER_DATA_REF_INFO(varo::CParamCursor& cursor) {
    SeTriggerContext* context = ImageOf<SeTriggerContext>(cursor);
    // Takes the last record rather than a new one: the run belongs to the trigger data read just
    // before, so this entry must follow its data entry.
    CharaSeTriggerData* record = context != nullptr ? LastRecord(context->current, context->Table()->m_data) : nullptr;
    if (record == nullptr) return 0;
    // The run is a first index and a count: 4 and 3 cover the sound entries 4, 5 and 6. It depends
    // on file order, so sorting m_infos would break it.
    record->firstInfo = cursor.GetInt();
    record->infoCount = cursor.GetInt();
    return 1;
}
int32_t ReadCharaSeTrigger_CHARA_SE_TRIGGER_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    SeTriggerContext* context = ImageOf<SeTriggerContext>(cursor);
    return context != nullptr ? OpenList(*context, cursor, context->Table()->m_infos, kSeTriggerOpenForm) : 0;
}
int32_t ReadCharaSeTrigger_CHARA_SE_TRIGGER_INFO(varo::CParamCursor& cursor) {
    SeTriggerContext* context = ImageOf<SeTriggerContext>(cursor);
    CharaSeTriggerInfo* record = context != nullptr ? NextRecord(context->current, context->Table()->m_infos) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->soundHash = cursor.GetHash();
    // This value and the next are cut to 8 bits, so anything outside 0..255 would wrap.
    record->value2 = static_cast<uint8_t>(cursor.GetInt());
    record->value3 = static_cast<uint8_t>(cursor.GetInt());
    record->value4 = cursor.GetFloat();
    record->value5 = cursor.GetInt();
    // The condition is optional and comes last; without one the record keeps the cleared value
    // from the reset above.
    if (cursor.HasValue()) record->condition = ReadCondition(*context, cursor);
    return 1;
}

// ---- Loads --------------------------------------------------------------------------------------

bool LoadCharaAction(GDSCharaAction* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<ActionContext>(table, areaId, data, size, GetCharaActionTagTable(), {true, false},
                                           [](ActionContext& context, bool) {
                                               // The records' names and the folders point into this
                                               // copy, so the table has to hold on to it. The
                                               // unnamed flag is ignored, so the pointer is stored
                                               // whichever value it has.
                                               context.Table()->m_pStringTable = context.strings;
                                           });
}
bool LoadCharaMotion(GDSCharaMotion* table, uint8_t areaId, const void* data, uint32_t size) {
    // The true here and the false in LoadCharaScale follow the records: motion sets point into the
    // string copy, scales do not.
    return LoadStagedTable<MotionImage>(table, areaId, data, size, GetCharaMotionTagTable(), true,
                                        &ReleaseStagedTable<GDSCharaMotion>);
}
bool LoadCharaScale(GDSCharaScale* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<ScaleImage>(table, areaId, data, size, GetCharaScaleTagTable(), false,
                                       &ReleaseStagedTable<GDSCharaScale>);
}
bool LoadCharaSeTrigger(GDSCharaSeTrigger* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<SeTriggerContext>(table, areaId, data, size, GetCharaSeTriggerTagTable(), {true, false},
                                              [](SeTriggerContext& context, bool) {
                                                  // The trigger readers call no GetString themselves,
                                                  // yet the table receives the string copy just as the
                                                  // action table does.
                                                  context.Table()->m_pStringTable = context.strings;
                                              });
}

// Each class has to return its own callback, because the callback casts the table to that class
// before loading.
varo::ResDataLoadFn GDSCharaAction::GetLoadCallback() {
    return &LoadActionCallback;
}
varo::ResDataLoadFn GDSCharaMotion::GetLoadCallback() {
    return &LoadMotionCallback;
}
varo::ResDataLoadFn GDSCharaScale::GetLoadCallback() {
    return &LoadScaleCallback;
}
varo::ResDataLoadFn GDSCharaSeTrigger::GetLoadCallback() {
    return &LoadSeTriggerCallback;
}

}  // namespace vesk
