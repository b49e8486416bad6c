// The phase file's readers ("_COUNT" opens a list, "_ITEM" fills its next record; no closing
// tags) and the staged loader.
#include "game/data/events/phase_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/talk_quest_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Staging area for one load of the phase file: the tag readers below fill these four lists record
// by record, and MoveInto then hands them to the GDSPhaseConfig. Readers reach it through ImageOf
// and answer 0 when that gives null, so a reader called without a phase image changes nothing.
struct PhaseImage : TableImage {
    static constexpr uint32_t kImageKind = "PhaseConfigImage"_h;
    TRecordList<PHASE_DATA> phases;
    TRecordList<PHASE_PURPOSE_TEXT> texts;
    TRecordList<PHASE_PURPOSE_TEXT> subTexts;
    TRecordList<PHASE_PURPOSE_POS> places;
    // Calls f once per list, so f must accept lists of different record types. A list added to the
    // image has to be added here and in MoveInto as well.
    template <class F>
    void ForEachList(F f) {
        f(phases);
        f(texts);
        f(subTexts);
        f(places);
    }
    // The lists go through MoveRecordList, while the string table is a plain pointer copy, so the
    // table afterwards points at the very block the image used.
    void MoveInto(GDSPhaseConfig& table) {
        MoveRecordList(table.m_phases, phases);
        MoveRecordList(table.m_texts, texts);
        MoveRecordList(table.m_subTexts, subTexts);
        MoveRecordList(table.m_places, places);
        table.m_pStringTable = strings;
    }
};

// Shared by the text and sub text readers; the member pointer picks which list of the image
// receives the record. With no image or no next record it returns 0 before touching the cursor.
int32_t ReadPurposeText(varo::CParamCursor& cursor, TRecordList<PHASE_PURPOSE_TEXT> PhaseImage::*list) {
    PhaseImage* image = ImageOf<PhaseImage>(cursor);
    PHASE_PURPOSE_TEXT* record = image != nullptr ? NextRecord(image->current, image->*list) : nullptr;
    if (record == nullptr) return 0;
    record->textId = cursor.GetInt();
    record->condition = ReadCondition(*image, cursor);
    return 1;
}

// The downcast is unchecked, so this callback may only be paired with a resource that really is a
// GDSPhaseConfig.
bool LoadPhaseCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadPhaseConfig(static_cast<GDSPhaseConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadPhaseConfig_DATA_COUNT(varo::CParamCursor& cursor) {
    PhaseImage* image = ImageOf<PhaseImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->phases, kOpenUntestedCount) : 0;
}

int32_t ReadPhaseConfig_DATA_ITEM(varo::CParamCursor& cursor) {
    PhaseImage* image = ImageOf<PhaseImage>(cursor);
    PHASE_DATA* record = image != nullptr ? NextRecord(image->current, image->phases) : nullptr;
    if (record == nullptr) return 0;
    // Each GetInt takes the next column, so the order of these statements is the file's column
    // order. The casts keep only the low bits: a text count of 300 would be stored as 44, and a
    // first text of 65536 as 0.
    record->major = static_cast<uint16_t>(cursor.GetInt());
    record->minor = static_cast<uint16_t>(cursor.GetInt());
    record->firstText = static_cast<uint16_t>(cursor.GetInt());
    record->textCount = static_cast<uint8_t>(cursor.GetInt());
    record->firstSubText = static_cast<uint16_t>(cursor.GetInt());
    record->subTextCount = static_cast<uint8_t>(cursor.GetInt());
    record->value7 = static_cast<uint16_t>(cursor.GetInt());
    record->firstPlace = static_cast<uint16_t>(cursor.GetInt());
    record->placeCount = static_cast<uint8_t>(cursor.GetInt());
    record->advanceCondition = ReadCondition(*image, cursor);
    // The last column is optional; a shorter row leaves value11 as it was in the record.
    if (cursor.HasValue()) record->value11 = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}

int32_t ReadPhaseConfig_PURPOSE_TEXT_COUNT(varo::CParamCursor& cursor) {
    PhaseImage* image = ImageOf<PhaseImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->texts) : 0;
}

int32_t ReadPhaseConfig_PURPOSE_TEXT_ITEM(varo::CParamCursor& cursor) {
    return ReadPurposeText(cursor, &PhaseImage::texts);
}

int32_t ReadPhaseConfig_PURPOSE_SUB_TEXT_COUNT(varo::CParamCursor& cursor) {
    PhaseImage* image = ImageOf<PhaseImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->subTexts) : 0;
}

int32_t ReadPhaseConfig_PURPOSE_SUB_TEXT_ITEM(varo::CParamCursor& cursor) {
    return ReadPurposeText(cursor, &PhaseImage::subTexts);
}

// The byte total grows only by a block that came back.
int32_t ReadPhaseConfig_PURPOSE_POS_COUNT(varo::CParamCursor& cursor) {
    PhaseImage* image = ImageOf<PhaseImage>(cursor);
    if (image == nullptr) return 0;
    const uint32_t before = image->byteTotal;
    const int32_t result = OpenList(*image, cursor, image->places);
    if (image->places.m_pRecords == nullptr) image->byteTotal = before;
    return result;
}

// The condition is the third column but is built last: its text is held in a local while the
// remaining columns are read.
int32_t ReadPhaseConfig_PURPOSE_POS_ITEM(varo::CParamCursor& cursor) {
    PhaseImage* image = ImageOf<PhaseImage>(cursor);
    PHASE_PURPOSE_POS* record = image != nullptr ? NextRecord(image->current, image->places) : nullptr;
    if (record == nullptr) return 0;
    record->placeId = cursor.GetInt();
    record->value2 = cursor.GetInt();
    char* conditionText = ReadCopiedString(*image, cursor);
    if (cursor.HasValue()) record->value4 = static_cast<uint8_t>(cursor.GetInt());
    // Values 5 to 7 are read only as numbers; a string there stays where it is.
    if (cursor.HasValue() && cursor.IsNumber()) record->hasMapPosition = cursor.GetInt() != 0 ? 1 : 0;
    if (cursor.HasValue() && cursor.IsNumber()) record->mapX = cursor.GetFloat();
    if (cursor.HasValue() && cursor.IsNumber()) record->mapY = cursor.GetFloat();
    // No number test here, so this takes whatever value the cursor stands on, including a string
    // that the three tests above left in place.
    if (cursor.HasValue()) record->value8 = cursor.GetInt();
    // The end of the string table is passed along with the text as its limit. A null text gives a
    // null condition.
    record->condition = conditionText != nullptr
                            ? ReadRecordCondition(conditionText, image->strings + image->stringBytes, image->name)
                            : nullptr;
    return 1;
}

bool LoadPhaseConfig(GDSPhaseConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<PhaseImage>(table, areaId, data, size, GetPhaseConfigTagTable(), true,
                                       &ReleaseStagedTable<GDSPhaseConfig>);
}

// Answers the record that follows in list order, not the one with the next higher number. The
// argument is matched by number, so it need not point into this table, and with duplicate numbers
// the first match decides.
const PHASE_DATA* GDSPhaseConfig::FindNextPhase(const PHASE_DATA* phase) const {
    if (!IsLoaded() || phase == nullptr) return nullptr;
    // Compared as phase numbers, as the story logic writes them.
    auto number = [](const PHASE_DATA& r) { return uint32_t{r.major} * 10000u + r.minor; };
    const uint32_t wanted = number(*phase);
    for (uint32_t i = 0; i < m_phases.GetCount(); ++i) {
        // For a match on the last record this asks At for the position equal to the count, so the
        // answer at the end of the list is the one At gives.
        if (number(m_phases.Data()[i]) == wanted) return m_phases.At(static_cast<int32_t>(i + 1));
    }
    return nullptr;
}

varo::ResDataLoadFn GDSPhaseConfig::GetLoadCallback() {
    return &LoadPhaseCallback;
}

}  // namespace vesk
