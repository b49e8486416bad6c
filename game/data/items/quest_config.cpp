// The quest file's readers (image readers in the default forms, one running index shared by all
// lists; only the quest list is closed by a guarded sort), the staged loader and the phase walk.
#include "game/data/items/quest_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/table_query.h"
#include "game/data/tags/talk_quest_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Staging area for one quest file: the tag readers fill these lists, and MoveInto hands them to
// the table. Since the lists share one running index, a list's records and their REF tags have to
// be read together, before records of another list begin.
struct QuestImage : TableImage {
    static constexpr uint32_t kImageKind = "QuestConfigImage"_h;
    TRecordList<QuestDataRecord> quests;
    TRecordList<QuestRewardRecord> rewards;
    TRecordList<QuestRewardItemRecord> rewardItems;
    TRecordList<QuestPhaseRecord> phases;
    TRecordList<QuestProgressRecord> progress;
    TRecordList<QuestPurposeSourceRecord> purposeSources;
    TRecordList<QuestPurposeRecord> purposes;
    // f is called with seven different list types, so it has to be a generic callable. The order
    // matches GDSQuestConfig::ForEachList.
    template <class F>
    void ForEachList(F f) {
        f(quests);
        f(rewards);
        f(rewardItems);
        f(phases);
        f(progress);
        f(purposeSources);
        f(purposes);
    }
    // Covers the same seven lists as ForEachList. A new list has to be added in both places, and
    // in the table class, or its records would be read but never reach the table.
    void MoveInto(GDSQuestConfig& table) {
        MoveRecordList(table.m_quests, quests);
        MoveRecordList(table.m_rewards, rewards);
        MoveRecordList(table.m_rewardItems, rewardItems);
        MoveRecordList(table.m_phases, phases);
        MoveRecordList(table.m_progress, progress);
        MoveRecordList(table.m_purposeSources, purposeSources);
        MoveRecordList(table.m_purposes, purposes);
        // The string pointer travels with the lists, so the table's records and its strings come
        // from the same load.
        table.m_pStringTable = strings;
    }
};

// The pointer to member picks the list inside whichever image the cursor carries, so one function
// opens all seven lists. It gives 0 when the cursor has no quest image.
template <class T>
int32_t OpenQuestList(varo::CParamCursor& cursor, TRecordList<T> QuestImage::*list) {
    QuestImage* image = ImageOf<QuestImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->*list) : 0;
}

// List end for the six lists that keep file order. Phases, progress items, purpose sources,
// rewards and reward items are referred to by index, so sorting them would break the stored runs.
// Purposes are not referred to that way and are looked up by id.
int32_t QuestListEndDoesNothing(varo::CParamCursor& cursor) {
    return ImageOf<QuestImage>(cursor) != nullptr ? 1 : 0;
}

// Takes the next record and also passes the image out, because some callers need it for
// ReadCondition. A non-null record implies a non-null image, so callers test the record alone.
template <class T>
T* NextQuestRecord(varo::CParamCursor& cursor, QuestImage*& image, TRecordList<T> QuestImage::*list) {
    image = ImageOf<QuestImage>(cursor);
    return image != nullptr ? NextRecord(image->current, image->*list) : nullptr;
}

// Used by the REF tags, which complete a record that its main tag has already begun. The main tag
// therefore has to come first, with no other record read in between, since the position comes from
// the shared index.
template <class T>
T* LastQuestRecord(varo::CParamCursor& cursor, TRecordList<T> QuestImage::*list) {
    QuestImage* image = ImageOf<QuestImage>(cursor);
    return image != nullptr ? LastRecord(image->current, image->*list) : nullptr;
}

bool LoadQuestCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadQuestConfig(static_cast<GDSQuestConfig*>(table), areaId, data, size);
}

}  // namespace

// ---- Purpose sources ----
int32_t ReadQuestConfig_QUEST_DATA_PPS_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenQuestList(cursor, &QuestImage::purposeSources);
}
int32_t ReadQuestConfig_QUEST_DATA_PPS_INFO(varo::CParamCursor& cursor) {
    QuestImage* image = nullptr;
    QuestPurposeSourceRecord* record = NextQuestRecord(cursor, image, &QuestImage::purposeSources);
    if (record == nullptr) return 0;
    // The id stays signed here and in QuestPurposeRecord, so the two can be compared directly.
    record->purposeId = cursor.GetInt();
    record->condition = ReadCondition(*image, cursor);
    return 1;
}
int32_t ReadQuestConfig_QUEST_DATA_PPS_INFO_LIST_END(varo::CParamCursor& cursor) {
    return QuestListEndDoesNothing(cursor);
}

// ---- Progress ----
int32_t ReadQuestConfig_QUEST_DATA_PROG_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenQuestList(cursor, &QuestImage::progress);
}
int32_t ReadQuestConfig_QUEST_DATA_PROG_INFO(varo::CParamCursor& cursor) {
    QuestImage* image = nullptr;
    QuestProgressRecord* record = NextQuestRecord(cursor, image, &QuestImage::progress);
    if (record == nullptr) return 0;
    // Stored in 8 bits, so a kind above 255 would lose its upper part.
    record->kind = static_cast<uint8_t>(cursor.GetInt());
    record->id = static_cast<uint32_t>(cursor.GetInt());
    record->amount = static_cast<uint32_t>(cursor.GetInt());
    record->secondId = cursor.GetInt();
    return 1;
}
int32_t ReadQuestConfig_QUEST_DATA_PROG_INFO_LIST_END(varo::CParamCursor& cursor) {
    return QuestListEndDoesNothing(cursor);
}
int32_t ReadQuestConfig_QUEST_DATA_PROG_INFO_REF_PPS_INFO(varo::CParamCursor& cursor) {
    QuestProgressRecord* record = LastQuestRecord(cursor, &QuestImage::progress);
    if (record == nullptr) return 0;
    // Start and length of a run in the purpose sources: the values 12 and 3 name sources 12, 13
    // and 14.
    record->firstSource = static_cast<uint16_t>(cursor.GetInt());
    record->sourceCount = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}

// ---- Phases ----
int32_t ReadQuestConfig_QUEST_DATA_PHASE_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenQuestList(cursor, &QuestImage::phases);
}
int32_t ReadQuestConfig_QUEST_DATA_PHASE(varo::CParamCursor& cursor) {
    QuestImage* image = nullptr;
    QuestPhaseRecord* record = NextQuestRecord(cursor, image, &QuestImage::phases);
    if (record == nullptr) return 0;
    record->state = static_cast<uint8_t>(cursor.GetInt());
    record->textId = static_cast<uint32_t>(cursor.GetInt());
    // The record is not reset as a whole, so each optional field gets its default just before its
    // test.
    record->flag = 0;
    // A positive number sets the flag, so 2 gives 1 and -1 gives 0. The purpose reader's
    // hasMapPosition tests for nonzero instead, where -1 gives 1.
    if (cursor.HasValue()) record->flag = cursor.GetInt() > 0 ? 1 : 0;
    record->alternativeTextId = 0;
    // Optional values are found by position, so an alternative text can be given only after a flag
    // value, even if that flag is 0.
    if (cursor.HasValue()) record->alternativeTextId = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}
int32_t ReadQuestConfig_QUEST_DATA_PHASE_LIST_END(varo::CParamCursor& cursor) {
    return QuestListEndDoesNothing(cursor);
}
int32_t ReadQuestConfig_QUEST_DATA_PHASE_REF_PROG_INFO(varo::CParamCursor& cursor) {
    QuestPhaseRecord* record = LastQuestRecord(cursor, &QuestImage::phases);
    if (record == nullptr) return 0;
    // Start and length of the phase's run in the progress list, which stays in file order so that
    // these positions remain valid.
    record->firstProgress = static_cast<uint16_t>(cursor.GetInt());
    record->progressCount = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}

// ---- Rewards ----
int32_t ReadQuestConfig_QUEST_DATA_REWARD_ITEM_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenQuestList(cursor, &QuestImage::rewardItems);
}
int32_t ReadQuestConfig_QUEST_DATA_REWARD_ITEM(varo::CParamCursor& cursor) {
    QuestImage* image = nullptr;
    QuestRewardItemRecord* record = NextQuestRecord(cursor, image, &QuestImage::rewardItems);
    if (record == nullptr) return 0;
    record->itemId = static_cast<uint32_t>(cursor.GetInt());
    record->count = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}
int32_t ReadQuestConfig_QUEST_DATA_REWARD_ITEM_LIST_END(varo::CParamCursor& cursor) {
    return QuestListEndDoesNothing(cursor);
}
int32_t ReadQuestConfig_QUEST_DATA_REWARD_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenQuestList(cursor, &QuestImage::rewards);
}
// Values 3 and 4 are a group: read together once a value is left after value 2 (a missing value
// 4 reads as 0).
int32_t ReadQuestConfig_QUEST_DATA_REWARD(varo::CParamCursor& cursor) {
    QuestImage* image = nullptr;
    QuestRewardRecord* record = NextQuestRecord(cursor, image, &QuestImage::rewards);
    if (record == nullptr) return 0;
    // For example, the values 100, 50, 7, 9 give amount 100, money 50, kingdomCurrency 7 and
    // grantedId 9, with grantedCount left at 1 and value6 at 0.
    record->amount = cursor.GetInt();
    record->money = cursor.GetInt();
    if (cursor.HasValue()) {
        record->kingdomCurrency = cursor.GetInt();
        record->grantedId = cursor.GetInt();
    }
    record->grantedCount = 1;
    if (cursor.HasValue()) record->grantedCount = static_cast<uint8_t>(cursor.GetInt());
    record->value6 = 0;
    if (cursor.HasValue()) record->value6 = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadQuestConfig_QUEST_DATA_REWARD_LIST_END(varo::CParamCursor& cursor) {
    return QuestListEndDoesNothing(cursor);
}
int32_t ReadQuestConfig_QUEST_DATA_REWARD_REF_REWARD_ITEM(varo::CParamCursor& cursor) {
    QuestRewardRecord* record = LastQuestRecord(cursor, &QuestImage::rewards);
    if (record == nullptr) return 0;
    record->firstItem = static_cast<uint16_t>(cursor.GetInt());
    // The count has 8 bits while the start has 16, so a run covers at most 255 items; a count of
    // 260 would be stored as 4.
    record->itemCount = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}

// ---- Quests ----
int32_t ReadQuestConfig_QUEST_DATA_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenQuestList(cursor, &QuestImage::quests);
}
int32_t ReadQuestConfig_QUEST_DATA_CFG(varo::CParamCursor& cursor) {
    QuestImage* image = nullptr;
    QuestDataRecord* record = NextQuestRecord(cursor, image, &QuestImage::quests);
    if (record == nullptr) return 0;
    // The values up to the condition are read unconditionally. Those after it are optional but
    // still positional: giving a later one means giving all those before it.
    record->questId = static_cast<uint32_t>(cursor.GetInt());
    record->value2 = static_cast<uint8_t>(cursor.GetInt());
    record->value3 = static_cast<uint16_t>(cursor.GetInt());
    record->nameTextId = static_cast<uint32_t>(cursor.GetInt());
    record->position = static_cast<uint8_t>(cursor.GetInt());
    record->condition = ReadCondition(*image, cursor);
    if (cursor.HasValue()) record->number = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) record->kind = cursor.GetInt();
    // From here on the fields get 0 before the test, so a quest that ends early has no flag, no
    // value 10 and no second text.
    record->flag = 0;
    if (cursor.HasValue()) record->flag = cursor.GetInt() > 0 ? 1 : 0;
    record->value10 = 0;
    if (cursor.HasValue()) record->value10 = cursor.GetInt();
    record->secondTextId = 0;
    if (cursor.HasValue()) record->secondTextId = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}
// Sorting moves quest records, so the REF tags, which find their quest through the running index,
// must be read before this. The runs inside the quests are indexes into other lists and stay right
// wherever the quest lands.
int32_t ReadQuestConfig_QUEST_DATA_CFG_LIST_END(varo::CParamCursor& cursor) {
    QuestImage* image = ImageOf<QuestImage>(cursor);
    return image != nullptr ? CloseGuarded(image->current, image->quests) : 0;
}
int32_t ReadQuestConfig_QUEST_DATA_CFG_REF_REWARD(varo::CParamCursor& cursor) {
    QuestDataRecord* record = LastQuestRecord(cursor, &QuestImage::quests);
    if (record == nullptr) return 0;
    // A single position in the reward list, not a run: a quest has one reward record, which in
    // turn names several items.
    record->rewardIndex = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadQuestConfig_QUEST_DATA_CFG_REF_PHASE(varo::CParamCursor& cursor) {
    QuestDataRecord* record = LastQuestRecord(cursor, &QuestImage::quests);
    if (record == nullptr) return 0;
    record->firstPhase = static_cast<uint16_t>(cursor.GetInt());
    // Stored in 8 bits, so a quest's run holds at most 255 phases.
    record->phaseCount = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
// A lookup with the quest list's sorted flag as it stands: bisected after the list end, scanned
// before it.
int32_t ReadQuestConfig_QUEST_SCOUT_INFO(varo::CParamCursor& cursor) {
    QuestImage* image = ImageOf<QuestImage>(cursor);
    if (image == nullptr) return 0;
    // The id has to be read first, as it decides which quest gets the following value.
    const auto questId = static_cast<uint32_t>(cursor.GetInt());
    QuestDataRecord* quest = FindRecordById(image->quests, questId);
    // An id without a quest makes the tag return 0 with its second value unread, so the quest must
    // be in the list before its scout information arrives.
    if (quest == nullptr) return 0;
    quest->scoutValue = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}

// ---- Purposes ----
int32_t ReadQuestConfig_QUEST_PURPOSE_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenQuestList(cursor, &QuestImage::purposes);
}
int32_t ReadQuestConfig_QUEST_PURPOSE_CFG(varo::CParamCursor& cursor) {
    QuestImage* image = nullptr;
    QuestPurposeRecord* record = NextQuestRecord(cursor, image, &QuestImage::purposes);
    if (record == nullptr) return 0;
    *record = {};
    // The reset above zeroes the whole record, so the optional values further down need no default
    // of their own, unlike in the quest and phase readers.
    record->purposeId = cursor.GetInt();
    record->placeId = cursor.GetInt();
    record->value3 = static_cast<uint8_t>(cursor.GetInt());
    record->value4 = cursor.GetInt();
    // Three consecutive values fill the position in array order.
    for (float& v : record->position) v = cursor.GetFloat();
    if (cursor.HasValue()) record->value8 = cursor.GetInt();
    // Values 9 to 12 are read only as numbers; a string there stays where it is.
    if (cursor.HasValue() && cursor.IsNumber()) record->hasMapPosition = cursor.GetInt() != 0 ? 1 : 0;
    // A string stops all the number tests from its place on, because nothing consumes it. If the
    // map flag is 1 and a string follows, mapX, mapY and value12 stay 0.
    if (cursor.HasValue() && cursor.IsNumber()) record->mapX = cursor.GetFloat();
    if (cursor.HasValue() && cursor.IsNumber()) record->mapY = cursor.GetFloat();
    if (cursor.HasValue() && cursor.IsNumber()) record->value12 = static_cast<uint8_t>(cursor.GetInt());
    // Tests for a value of either type, so after such a string this read begins at the string
    // itself.
    if (cursor.HasValue()) record->value13 = cursor.GetInt();
    return 1;
}
int32_t ReadQuestConfig_QUEST_PURPOSE_CFG_LIST_END(varo::CParamCursor& cursor) {
    return QuestListEndDoesNothing(cursor);
}

// Walks the run from its start, so it does not depend on the phases being ordered by state, and
// the first of several equal states wins.
const QuestPhaseRecord* GDSQuestConfig::FindQuestPhase(const QuestDataRecord* quest, uint8_t state) const {
    if (!IsLoaded() || quest == nullptr) return nullptr;
    for (uint32_t i = 0; i < quest->phaseCount; ++i) {
        // The sum is formed in 32 bits, so a run starting at 65535 goes on to 65536 instead of
        // wrapping round to the first phase.
        const QuestPhaseRecord* phase = m_phases.At(static_cast<int32_t>(quest->firstPhase + i));
        // A position without a record is passed over and the walk goes on.
        if (phase != nullptr && phase->state == state) return phase;
    }
    return nullptr;
}

// Matches on the same state field as FindQuestPhase, but hands the run to a range search instead
// of testing each phase in turn.
const QuestPhaseRecord* GDSQuestConfig::FindPurpose(const QuestDataRecord* quest, uint32_t phaseNumber) const {
    if (!IsLoaded() || quest == nullptr || quest->phaseCount == 0) return nullptr;
    // Positions past the phase list name no entry.
    return FindInRange(m_phases, quest->firstPhase, quest->phaseCount,
                       static_cast<uint8_t>(phaseNumber), [](const QuestPhaseRecord& p) { return p.state; });
}

// Maps kind and number to one index: kind 1 with number 5 gives 105, kind 2 with number 0 gives
// 210. Indexes stay distinct while kind 0 uses numbers below 100 and kind 1 numbers below 110;
// number 100 of kind 0 would equal number 0 of kind 1.
uint16_t GDSQuestConfig::GetQuestProgressIndex(const QuestDataRecord* quest) {
    static constexpr uint16_t kGroupBase[3] = {0, 100, 210};
    // kind is signed, so both ends are tested before it indexes the three bases. The largest
    // result is 210 + 255 = 465, so a real index cannot be mistaken for kNoProgressIndex.
    if (quest == nullptr || quest->kind < 0 || quest->kind > 2) return kNoProgressIndex;
    return static_cast<uint16_t>(kGroupBase[quest->kind] + quest->number);
}

// The tag readers fill a QuestImage rather than the table itself, and the finished lists reach the
// table through the image's MoveInto.
bool LoadQuestConfig(GDSQuestConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<QuestImage>(table, areaId, data, size, GetQuestConfigTagTable(), true,
                                       &ReleaseStagedTable<GDSQuestConfig>);
}

// The returned callback casts its table to GDSQuestConfig without a check, so it must be paired
// with tables of this class.
varo::ResDataLoadFn GDSQuestConfig::GetLoadCallback() {
    return &LoadQuestCallback;
}

}  // namespace vesk
