// The tutorial settings file's readers and its in-place loader. One 16-bit running index serves
// every list; the base, real-time and window lists open with an index block that the file's
// "__SORT_INDEX" entries fill. The texture runs of a window extend the window read last.
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/input_option_menu_tags.h"
#include "game/data/events/tutorial_setting_config.h"

namespace vesk {
namespace {
using varo::operator""_h;
using TutorialTable = GDSTutorialSettingConfig;

// Fills the tutorial table's own lists while the file is parsed, with no staging image between.
// The list openings restart the context's running index, the record readers advance it, and the
// texture run readers use it to find the window to extend. So a list has to be read to its end
// before the next one opens, and a window's runs must follow that window.
struct TutorialContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "TutorialSettingConfigContext"_h;
    uint16_t item = 0;
};

TutorialContext* TutorialContextOf(varo::CParamCursor& cursor) {
    return ImageOf<TutorialContext>(cursor);
}
// The cast is not checked here: the context kind is what ties the cursor to this table type, so
// this context must be used with a GDSTutorialSettingConfig only.
TutorialTable& TutorialTableOf(TutorialContext& context) {
    return *static_cast<TutorialTable*>(context.table);
}

// The member pointer picks the list, which lets one body serve all five. The result of OpenList is
// not passed on: once there is a context the entry returns 1.
template <class T>
int32_t OpenTutorialList(varo::CParamCursor& cursor, TRecordList<T> TutorialTable::*list, bool indexed) {
    TutorialContext* context = TutorialContextOf(cursor);
    if (context == nullptr) return 0;
    // Without the restart the first record of this list would be looked for at the position where
    // the previous list ended.
    context->item = 0;
    TRecordList<T>& target = TutorialTableOf(*context).*list;
    OpenList(*context, cursor, target, kOpenUntestedCount);
    if (indexed) OpenIndexBlock(*context, cursor, target);
    return 1;
}

// Takes the record at the running index of the chosen list; null without a context or when
// NextRecord gives none, which the readers turn into 0.
template <class T>
T* NextTutorialRecord(TutorialContext* context, TRecordList<T> TutorialTable::*list) {
    T* record = context != nullptr ? NextRecord(context->item, TutorialTableOf(*context).*list) : nullptr;
    // Optional columns are skipped when absent, so the record must start from zero: a missing
    // condition then reads as null and a missing hash5 as 0.
    if (record != nullptr) *record = {};
    return record;
}

int32_t ReadTexture(varo::CParamCursor& cursor, TRecordList<TutorialTable::WindowTexture> TutorialTable::*list) {
    TutorialTable::WindowTexture* record = NextTutorialRecord(TutorialContextOf(cursor), list);
    if (record == nullptr) return 0;
    record->value = cursor.GetInt();
    record->name = cursor.GetHash();
    return 1;
}

// Writes a first position and a count into the window read last; 4 and 3 stand for the textures at
// positions 4, 5 and 6. Only numbers are stored and the texture lists are not touched, so those
// lists may stand before or after the windows in the file.
int32_t ReadTextureRun(varo::CParamCursor& cursor, uint16_t TutorialTable::WindowRecord::*first,
                       uint16_t TutorialTable::WindowRecord::*count) {
    TutorialContext* context = TutorialContextOf(cursor);
    TutorialTable::WindowRecord* window =
        context != nullptr ? LastRecord(context->item, TutorialTableOf(*context).m_windows) : nullptr;
    if (window == nullptr) return 0;
    window->*first = static_cast<uint16_t>(cursor.GetInt());
    window->*count = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}

// The closing entries have nothing to finish, as each record is complete once its own entries are
// read. They only confirm that the cursor carries a tutorial context.
int32_t AcceptTutorialEntry(varo::CParamCursor& cursor) {
    return TutorialContextOf(cursor) != nullptr ? 1 : 0;
}

bool LoadTutorialCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadTutorialSettingConfig(static_cast<GDSTutorialSettingConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadTutorialSettingConfig_TUTORIAL_BASE_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenTutorialList(cursor, &TutorialTable::m_tutorials, true);
}
int32_t ReadTutorialSettingConfig_TUTORIAL_BASE_CFG(varo::CParamCursor& cursor) {
    TutorialContext* context = TutorialContextOf(cursor);
    TutorialTable::TutorialRecord* record = NextTutorialRecord(context, &TutorialTable::m_tutorials);
    if (record == nullptr) return 0;
    record->tutorialId = cursor.GetHash();
    record->seenFlag = cursor.GetHash();
    record->hash3 = cursor.GetHash();
    // The two trailing columns are positional: a row that gives a condition must give value4
    // before it, or the condition's column would be taken as value4.
    if (cursor.HasValue()) record->value4 = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) record->condition = ReadCondition(*context, cursor);
    return 1;
}
int32_t ReadTutorialSettingConfig_TUTORIAL_BASE_CFG_LIST_END(varo::CParamCursor& cursor) {
    return AcceptTutorialEntry(cursor);
}

int32_t ReadTutorialSettingConfig_TUTORIAL_REALTIME_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenTutorialList(cursor, &TutorialTable::m_titles, true);
}
// The eight columns up to value9 are read without a test. The optional hash5 comes last in the
// file although it stands before the values in the record.
int32_t ReadTutorialSettingConfig_TUTORIAL_REALTIME_CFG(varo::CParamCursor& cursor) {
    TutorialTable::RealtimeRecord* record = NextTutorialRecord(TutorialContextOf(cursor), &TutorialTable::m_titles);
    if (record == nullptr) return 0;
    record->tutorialId = cursor.GetHash();
    record->seenFlag = cursor.GetHash();
    record->hash3 = cursor.GetHash();
    record->hash4 = cursor.GetHash();
    for (int32_t& value : record->values) value = cursor.GetInt();
    record->value9 = cursor.GetFloat();
    if (cursor.HasValue()) record->hash5 = cursor.GetHash();
    return 1;
}
int32_t ReadTutorialSettingConfig_TUTORIAL_REALTIME_CFG_LIST_END(varo::CParamCursor& cursor) {
    return AcceptTutorialEntry(cursor);
}

// The texture lists open without an index block, since textures are reached by position and have
// no key.
int32_t ReadTutorialSettingConfig_TUTORIAL_WINDOW_TEXTURE_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenTutorialList(cursor, &TutorialTable::m_windowTextures, false);
}
int32_t ReadTutorialSettingConfig_TUTORIAL_WINDOW_TEXTURE(varo::CParamCursor& cursor) {
    return ReadTexture(cursor, &TutorialTable::m_windowTextures);
}
int32_t ReadTutorialSettingConfig_TUTORIAL_WINDOW_TEXTURE_LIST_END(varo::CParamCursor& cursor) {
    return AcceptTutorialEntry(cursor);
}
// This list restarts the index too, so keyboard texture positions count from its own beginning and
// not on from the pad textures.
int32_t ReadTutorialSettingConfig_TUTORIAL_WINDOW_TEXTURE_KB_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenTutorialList(cursor, &TutorialTable::m_windowTexturesKb, false);
}
int32_t ReadTutorialSettingConfig_TUTORIAL_WINDOW_TEXTURE_KB(varo::CParamCursor& cursor) {
    return ReadTexture(cursor, &TutorialTable::m_windowTexturesKb);
}
int32_t ReadTutorialSettingConfig_TUTORIAL_WINDOW_TEXTURE_KB_LIST_END(varo::CParamCursor& cursor) {
    return AcceptTutorialEntry(cursor);
}

int32_t ReadTutorialSettingConfig_TUTORIAL_WINDOW_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenTutorialList(cursor, &TutorialTable::m_windows, true);
}
int32_t ReadTutorialSettingConfig_TUTORIAL_WINDOW_CFG(varo::CParamCursor& cursor) {
    TutorialContext* context = TutorialContextOf(cursor);
    TutorialTable::WindowRecord* record = NextTutorialRecord(context, &TutorialTable::m_windows);
    if (record == nullptr) return 0;
    // The first hash is the key that FindWindow searches by.
    for (uint32_t& hash : record->hashes) hash = cursor.GetHash();
    record->value5 = cursor.GetInt();
    if (cursor.HasValue()) record->name = ReadCopiedString(*context, cursor);
    // One test covers three columns: hash7, value8 and the second name are given together or not
    // at all. When they are absent the zeroed record leaves secondName null.
    if (cursor.HasValue()) {
        record->hash7 = cursor.GetHash();
        record->value8 = cursor.GetInt();
        record->secondName = ReadCopiedString(*context, cursor);
    }
    return 1;
}
// The pad and keyboard runs are separate entries that set separate members, so either may come
// first. A window without one of them keeps a count of 0, an empty run.
int32_t ReadTutorialSettingConfig_TUTORIAL_WINDOW_CFG_REF_TEXTURE(varo::CParamCursor& cursor) {
    return ReadTextureRun(cursor, &TutorialTable::WindowRecord::textureFirst, &TutorialTable::WindowRecord::textureCount);
}
int32_t ReadTutorialSettingConfig_TUTORIAL_WINDOW_CFG_REF_TEXTURE_KB(varo::CParamCursor& cursor) {
    return ReadTextureRun(cursor, &TutorialTable::WindowRecord::textureKbFirst,
                          &TutorialTable::WindowRecord::textureKbCount);
}
int32_t ReadTutorialSettingConfig_TUTORIAL_WINDOW_CFG_LIST_END(varo::CParamCursor& cursor) {
    return AcceptTutorialEntry(cursor);
}

// The readers reach the table through the context's table pointer, so records land in its lists as
// they are read.
bool LoadTutorialSettingConfig(GDSTutorialSettingConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<TutorialContext>(table, areaId, data, size, GetTutorialSettingConfigTagTable(),
                                             {true, false});
}

varo::ResDataLoadFn GDSTutorialSettingConfig::GetLoadCallback() {
    return &LoadTutorialCallback;
}

}  // namespace vesk
