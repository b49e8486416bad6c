// The character base file read into GDSCharaBase: the base records with their names resolved in
// "CharaText", the air posture lists, the race type texts and the creature facials. Every list
// asks for its count as read; the base, race type and facial lists are sorted once at their ends.
#include "engine/app/app_init.h"
#include "engine/config/param_cursor.h"
#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/game_data_root.h"
#include "game/data/table_loader.h"
#include "game/data/table_query.h"
#include "game/data/tags/chara_tags.h"

namespace vesk {

namespace chara_base_readers {
using varo::operator""_h;

// Builds the character base table in stages: the tag readers fill an image, and MoveInto then
// hands its lists and string table to GDSCharaBase. A list is read as an opening, a run of entries
// and a close, and the entry readers share the image's one index, so a list has to be read through
// before the next one opens. Every reader answers 0 when the cursor gives it no image, and the
// entry readers also when they get no record. The queries at the end work on the finished table,
// and GetName makes up for a text table that was not loaded during the read.
struct CharaBaseImage : TableImage {
    static constexpr uint32_t kImageKind = "CharaBaseImage"_h;
    TRecordList<CHARA_BASE_INFO> records;
    TRecordList<AirPostureParamRecord> airPostureParams;
    TRecordList<AirPostureInfoRecord> airPostureInfos;
    TRecordList<RaceTypeTextRecord> raceTypeTexts;
    TRecordList<FunyaFacialRecord> funyaFacials;

    // Names the same lists as MoveInto; a list added to the image has to be entered in both.
    template <class F>
    void ForEachList(F f) {
        f(records);
        f(airPostureParams);
        f(airPostureInfos);
        f(raceTypeTexts);
        f(funyaFacials);
    }
    void MoveInto(GDSCharaBase& table) {
        MoveRecordList(table.m_records, records);
        MoveRecordList(table.m_airPostureParams, airPostureParams);
        MoveRecordList(table.m_airPostureInfos, airPostureInfos);
        MoveRecordList(table.m_raceTypeTexts, raceTypeTexts);
        MoveRecordList(table.m_funyaFacials, funyaFacials);
        // Goes over together with the lists, since the records hold on to what GetString returned
        // instead of making copies here.
        table.m_pStringTable = strings;
    }
};

CharaBaseImage* CbImage(varo::CParamCursor& cursor) {
    return ImageOf<CharaBaseImage>(cursor);
}

// The member pointer picks the list, so one template serves all five openings whatever their
// record type.
template <class T>
int32_t CbOpen(varo::CParamCursor& cursor, TRecordList<T> CharaBaseImage::* list) {
    CharaBaseImage* image = CbImage(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->*list, kOpenUntestedCount) : 0;
}

template <class T>
int32_t CbClose(varo::CParamCursor& cursor, TRecordList<T> CharaBaseImage::* list) {
    CharaBaseImage* image = CbImage(cursor);
    return image != nullptr ? CloseUnguarded(image->*list) : 0;
}

// Close for the lists that are not sorted: it changes nothing and only reports whether the image
// is there, so their records keep file order.
int32_t CbTake(varo::CParamCursor& cursor) {
    return CbImage(cursor) != nullptr ? 1 : 0;
}

// The loaded "CharaText" table of the game-data root, or null.
const varo::CResText* LoadedCharaText() {
    const GameDataRoot* root = GetGameDataRoot();
    const varo::CResText* text = root != nullptr ? root->GetTable<varo::CResText>(GameDataSlot::CharaText) : nullptr;
    // A table that exists but has not finished loading counts as absent, so callers need just the
    // one null test.
    return text != nullptr && text->IsLoaded() ? text : nullptr;
}

// Adapts the typed loader to the generic callback signature. The cast is unchecked, which holds
// because GetLoadCallback of GDSCharaBase is what gives this function out.
bool LoadCharaBaseCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadCharaBase(static_cast<GDSCharaBase*>(table), areaId, data, size);
}

}  // namespace chara_base_readers

using namespace chara_base_readers;

int32_t ReadCharaBase_CHARA_BASE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return CbOpen(cursor, &CharaBaseImage::records);
}
int32_t ReadCharaBase_CHARA_BASE_INFO(varo::CParamCursor& cursor) {
    CharaBaseImage* image = CbImage(cursor);
    if (image == nullptr) return 0;
    CHARA_BASE_INFO* record = NextRecord(image->current, image->records);
    if (record == nullptr) return 0;
    *record = {};
    // Has to follow the reset, which would wipe it; an entry that ends before its scales then
    // keeps 1.0 instead of 0.
    record->scales[0] = record->scales[1] = 1.0f;
    record->charaId = static_cast<uint32_t>(cursor.GetInt());
    record->value2 = static_cast<uint16_t>(cursor.GetInt());
    record->nameTextId = static_cast<uint32_t>(cursor.GetInt());
    // The part ids are not in slot order in the file: values 4 and 5 go to slots 0 and 2, values
    // 10 and 11 to slots 1 and 3. Reordering these reads would shift every value after them.
    record->partIds[0] = cursor.GetInt();
    record->partIds[2] = cursor.GetInt();
    record->value6 = static_cast<uint8_t>(cursor.GetInt());
    record->value7 = static_cast<uint8_t>(cursor.GetInt());
    record->sizeClass = static_cast<uint8_t>(cursor.GetInt());
    record->actionSet = static_cast<uint8_t>(cursor.GetInt());
    record->partIds[1] = cursor.GetInt();
    record->partIds[3] = cursor.GetInt();
    record->iconFolder = cursor.GetString();
    // From here on values are optional, but still found by position: an entry can only leave out
    // its tail. One with 15 values sets value13 to value15 and leaves the name string, voices and
    // everything later at their defaults.
    if (cursor.HasValue()) record->value13 = static_cast<uint8_t>(cursor.GetInt());
    // Values 14 and 15 come as a pair, so one test covers both reads.
    if (cursor.HasValue()) {
        record->value14 = static_cast<uint8_t>(cursor.GetInt());
        record->value15 = cursor.GetInt();
    }
    if (cursor.HasValue()) record->nameString = cursor.GetString();
    if (cursor.HasValue()) record->nameSourceId = cursor.GetInt();
    if (cursor.HasValue()) record->voiceNames[0] = cursor.GetString();
    if (cursor.HasValue()) record->voiceNames[1] = cursor.GetString();
    // An entry with a single voice name uses it for both choices, so the second is null only when
    // the first is null as well.
    if (record->voiceNames[1] == nullptr) record->voiceNames[1] = record->voiceNames[0];
    // Resolves the name now if the text table is already loaded. Otherwise nameText stays null and
    // GetName searches again on request; text id 0 means no name and is not looked up.
    if (const varo::CResText* text = LoadedCharaText(); text != nullptr && record->nameTextId != 0) {
        record->nameText = text->FindWord(record->nameTextId, 0);
    }
    if (cursor.HasValue()) record->scales[0] = cursor.GetFloat();
    if (cursor.HasValue()) record->scales[1] = cursor.GetFloat();
    if (cursor.HasValue()) record->flag = cursor.GetInt() != 0;
    if (cursor.HasValue()) record->throughRank = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) record->defaultAttackCmd = cursor.GetHash();
    if (cursor.HasValue()) record->defaultSecondCmd = cursor.GetHash();
    if (cursor.HasValue()) record->baseType = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) record->aiFlags = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) record->flyType = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadCharaBase_CHARA_BASE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CbClose(cursor, &CharaBaseImage::records);
}

// These records have no key in this reader, so their position in the list is what identifies them;
// the close therefore leaves the order alone.
int32_t ReadCharaBase_AIR_POSTURE_PARAM_LIST_BEG(varo::CParamCursor& cursor) {
    return CbOpen(cursor, &CharaBaseImage::airPostureParams);
}
int32_t ReadCharaBase_AIR_POSTURE_PARAM(varo::CParamCursor& cursor) {
    CharaBaseImage* image = CbImage(cursor);
    AirPostureParamRecord* record = image != nullptr ? NextRecord(image->current, image->airPostureParams) : nullptr;
    if (record == nullptr) return 0;
    record->value = cursor.GetFloat();
    return 1;
}
int32_t ReadCharaBase_AIR_POSTURE_PARAM_LIST_END(varo::CParamCursor& cursor) {
    return CbTake(cursor);
}

int32_t ReadCharaBase_AIR_POSTURE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return CbOpen(cursor, &CharaBaseImage::airPostureInfos);
}
int32_t ReadCharaBase_AIR_POSTURE_INFO(varo::CParamCursor& cursor) {
    CharaBaseImage* image = CbImage(cursor);
    AirPostureInfoRecord* record = image != nullptr ? NextRecord(image->current, image->airPostureInfos) : nullptr;
    if (record == nullptr) return 0;
    record->value1 = cursor.GetInt();
    return 1;
}
// Completes the info record taken last without moving the index, so it has to come after its
// AIR_POSTURE_INFO entry and before the next one.
int32_t ReadCharaBase_AIR_POSTURE_INFO_REF_PARAM(varo::CParamCursor& cursor) {
    CharaBaseImage* image = CbImage(cursor);
    AirPostureInfoRecord* record = image != nullptr ? LastRecord(image->current, image->airPostureInfos) : nullptr;
    if (record == nullptr) return 0;
    // Both values are cut to their low eight bits, so 255 is the largest that survives and 256
    // would be stored as 0.
    record->params[0] = static_cast<uint8_t>(cursor.GetInt());
    record->params[1] = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadCharaBase_AIR_POSTURE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CbTake(cursor);
}

int32_t ReadCharaBase_RACE_TYPE_TEXTID_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return CbOpen(cursor, &CharaBaseImage::raceTypeTexts);
}
// An entry without values still takes its record, which stays zero.
int32_t ReadCharaBase_RACE_TYPE_TEXTID_INFO(varo::CParamCursor& cursor) {
    CharaBaseImage* image = CbImage(cursor);
    RaceTypeTextRecord* record = image != nullptr ? NextRecord(image->current, image->raceTypeTexts) : nullptr;
    if (record == nullptr) return 0;
    if (cursor.HasValue()) record->raceType = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) record->textId = cursor.GetInt();
    return 1;
}
int32_t ReadCharaBase_RACE_TYPE_TEXTID_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CbClose(cursor, &CharaBaseImage::raceTypeTexts);
}

int32_t ReadCharaBase_FUNYA_FACIAL_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return CbOpen(cursor, &CharaBaseImage::funyaFacials);
}
int32_t ReadCharaBase_FUNYA_FACIAL_INFO(varo::CParamCursor& cursor) {
    CharaBaseImage* image = CbImage(cursor);
    FunyaFacialRecord* record = image != nullptr ? NextRecord(image->current, image->funyaFacials) : nullptr;
    if (record == nullptr) return 0;
    record->creatureId = static_cast<uint32_t>(cursor.GetInt());
    record->value2 = cursor.GetInt();
    // Value and weight alternate, and no read is optional: an entry with n pairs carries 2 + 2n
    // values.
    for (FunyaFacialRecord::Pair& pair : record->pairs) {
        pair.value = cursor.GetInt();
        pair.weight = cursor.GetFloat();
    }
    return 1;
}
int32_t ReadCharaBase_FUNYA_FACIAL_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CbClose(cursor, &CharaBaseImage::funyaFacials);
}

// Names are resolved while this runs, so loading "CharaText" beforehand spares GetName its later
// searches.
bool LoadCharaBase(GDSCharaBase* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<CharaBaseImage>(table, areaId, data, size, GetCharaBaseTagTable(), true,
                                           &ReleaseStagedTable<GDSCharaBase>);
}

varo::ResDataLoadFn GDSCharaBase::GetLoadCallback() {
    return &LoadCharaBaseCallback;
}

// The string pointer is dropped with the lists, leaving no record behind that could still refer to
// it.
void GDSCharaBase::ClearLists() {
    ForEachList([](auto& list) { list.Clear(); });
    m_pStringTable = nullptr;
}

const RaceTypeTextRecord* GDSCharaBase::FindRaceTypeText(uint8_t raceType) const {
    return IsLoaded() ? FindByByteKey(m_raceTypeTexts, raceType, false) : nullptr;
}

// Returns the name found during the read, or looks it up now if the text table came later. The
// record is const, so a late result is not stored and the search is repeated on each call. Null
// means id 0, no loaded text table or no such word.
const varo::NounInfoRecord* GDSCharaBase::GetName(const CHARA_BASE_INFO& record) {
    if (record.nameText != nullptr || record.nameTextId == 0) return record.nameText;
    const varo::CResText* text = LoadedCharaText();
    return text != nullptr ? text->FindWord(record.nameTextId, 0) : nullptr;
}

// A setting of 0 or 1 is taken as it is; a null pointer or a larger value leaves the choice to the
// language. With setting 2, language 0 gives choice 1 and language 3 gives choice 0.
uint8_t GDSCharaBase::SelectVoiceChoice(const uint8_t* voiceSetting, int32_t language) {
    if (voiceSetting != nullptr && *voiceSetting <= 1) return *voiceSetting;
    return language == 0 ? 1 : 0;
}

const char* GDSCharaBase::GetVoiceName(const CHARA_BASE_INFO& record, const uint8_t* voiceSetting) {
    return GetVoiceName(record, SelectVoiceChoice(voiceSetting, varo::GetGameLanguage()));
}

}  // namespace vesk
