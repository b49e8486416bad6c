// Readers of the battle AI table (in place, with the string table copied for the condition
// texts). Every list is walked by a cursor of its own; nested blocks (command data, move data,
// rates, phase sets, point move sets) are taken one per opening and the list header names the
// block opened last, while their records are reached through their parents. Runs of command
// ids and data are counted into their parent only while they stay contiguous, so a parent's
// {first, count} never reaches outside a block. Record entries past a count are refused.
#include "game/data/battle/battle_ai_table.h"

#include <algorithm>
#include <cstring>

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/list_readers.h"
#include "game/data/table_loader.h"
#include "game/data/tags/battle_ai_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// The common table of the load under way; null: the table is its own common table. Loads run
// on the main thread one at a time.
const GDSBattleAI* g_loadCommon = nullptr;

// State of one load. The common table is copied from g_loadCommon when the context is constructed,
// so that global must be set before the load starts. Each list has its own cursor because nested
// entries alternate with their parents: data and rates are read while the list of command infos is
// still being walked.
struct BattleAiContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "BattleAIContext"_h;
    const GDSBattleAI* common = g_loadCommon;
    int32_t condCursor = 0;
    int32_t cmdIdCursor = 0;
    int32_t cmdSetCursor = 0;
    int32_t cmdDataCursor = 0;
    int32_t cmdInfoCursor = 0;
    int32_t moveDefCursor = 0;
    int32_t moveDataCursor = 0;
    int32_t moveInfoCursor = 0;
    int32_t phaseCursor = 0;
    int32_t balanceCursor = 0;
    int32_t pointMoveCursor = 0;
    BattleAiCmdInfo* cmdInfo = nullptr;  // the command info read last
    BattleAiMoveInfo* moveInfo = nullptr;  // the move info read last
    uint32_t templateId = 0;
    BattleAiRate** rateList = nullptr;  // the rate fields of the record whose rates are read
    uint8_t* rateCount = nullptr;
    uint32_t rateIndex = 0;
    uint32_t phaseSetIndex = 0;
    // Number of the point move being read, as written into the command sets. It moves in step with
    // pointMoveCursor.
    int32_t pointMoveIndex = 0;
    uint32_t pointMoveSetIndex = 0;
};

GDSBattleAI* AiTableOf(BattleAiContext* c) {
    return c != nullptr ? static_cast<GDSBattleAI*>(c->table) : nullptr;
}

// The common table to search besides the one being read: null when it is the same table or not
// loaded.
const GDSBattleAI* OtherCommon(const BattleAiContext& c) {
    // Callers search the table being read on their own, so returning it here would only search it
    // twice.
    return c.common != nullptr && c.common != c.table && c.common->IsLoaded() ? c.common : nullptr;
}
// The common table itself: the table being read when it is its own, null when not loaded.
const GDSBattleAI* CommonOf(const BattleAiContext& c) {
    // The table being read is returned without asking whether it is loaded, as its load is still
    // running.
    if (c.common == nullptr || c.common == c.table) return static_cast<const GDSBattleAI*>(c.table);
    return OtherCommon(c);
}

// Passing no common table makes the loaded table its own common one.
bool BattleAiCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadBattleAI(static_cast<GDSBattleAI*>(table), areaId, data, size, nullptr);
}

template <class T>
int32_t AiOpen(varo::CParamCursor& cursor, TRecordList<T> GDSBattleAI::*list, int32_t BattleAiContext::*listCursor) {
    BattleAiContext* c = ImageOf<BattleAiContext>(cursor);
    GDSBattleAI* table = AiTableOf(c);
    if (table == nullptr) return 0;
    // Opening a list again starts at its first record, while the cursors of the other lists keep
    // their places.
    c->*listCursor = 0;
    return OpenList(*c, cursor, table->*list, kOpenNoIndexReset);
}

// The record under the list's cursor, which then advances; null past the count.
template <class T>
T* AiNext(varo::CParamCursor& cursor, BattleAiContext*& c, TRecordList<T> GDSBattleAI::*list,
          int32_t BattleAiContext::*listCursor) {
    // Set before the record is looked up. A non-null result implies that both the context and its
    // table exist, which is why the readers use them without another test.
    c = ImageOf<BattleAiContext>(cursor);
    GDSBattleAI* table = AiTableOf(c);
    return table != nullptr ? NextRecord(c->*listCursor, table->*list) : nullptr;
}

// A zero-filled nested block of `count` records; null for a count below 1, one the file cannot
// hold (reported) or a failed request.
template <class T>
T* TakeNested(BattleAiContext& c, varo::CParamCursor& cursor, int64_t count) {
    // The count is 64 bits wide because the command data opening adds template copies to a 32-bit
    // count. The sum is checked here before callers narrow it.
    if (count < 1) return nullptr;
    if (!ListCountFits(count, sizeof(T))) {
        varo::ReportBadEntry(cursor, "%s: nested count %lld refused: too large for a block", c.name,
                             static_cast<long long>(count));
        return nullptr;
    }
    return static_cast<T*>(TakeTableBlock(c, static_cast<uint64_t>(count) * sizeof(T)));
}

// Counts `record` into the run {first, count} of its parent while the run stays contiguous.
template <class T>
void CountIntoRun(T*& first, uint8_t& count, T* record) {
    // The first record fixes the start, and a later one is counted only when it lies exactly at
    // first + count. With a run of 2 starting at position 4, the record at 6 makes it 3, whereas
    // the record at 7 would be left out. The count stops at 255 so that it cannot wrap to 0.
    if (first == nullptr) {
        first = record;
        count = 1;
    } else if (record == first + count && count < 0xFF) {
        ++count;
    }
}

const BattleAiCondition* FindConditionIn(const GDSBattleAI* table, uint32_t id) {
    return table != nullptr ? FindRecordById(table->m_conditions, id) : nullptr;
}

// A referenced condition: the common table first, then the table being read.
const BattleAiCondition* LookUpCondition(const BattleAiContext& c, const GDSBattleAI& table, int32_t id) {
    if (id == 0) return nullptr;
    // When both tables define the id the common one wins, so a character's file cannot replace a
    // common condition.
    const BattleAiCondition* found = FindConditionIn(OtherCommon(c), static_cast<uint32_t>(id));
    return found != nullptr ? found : FindConditionIn(&table, static_cast<uint32_t>(id));
}

void ReadRate(varo::CParamCursor& cursor, BattleAiRate& rate) {
    rate = {};
    rate.value1 = static_cast<uint8_t>(cursor.GetInt());
    rate.value2 = static_cast<uint32_t>(cursor.GetInt());
    rate.value3 = static_cast<uint8_t>(cursor.GetInt());
    rate.value4 = cursor.GetFloat();
    rate.value5 = static_cast<uint16_t>(cursor.GetInt());
    // Values 6 and 7 are optional as a pair: the presence of the sixth decides for both.
    if (cursor.HasValue()) {
        rate.flag6 = cursor.GetInt() != 0 ? 1 : 0;
        rate.value7 = static_cast<uint8_t>(cursor.GetInt());
    }
}

// Opens the rates of `parent` (the data record read last).
int32_t OpenRates(varo::CParamCursor& cursor, BattleAiContext* c, BattleAiRate*& rates, uint8_t& rateCount) {
    GDSBattleAI* table = AiTableOf(c);
    // The parent is remembered as pointers to its two rate fields, which lets command data and
    // move data share the same rate readers. They point into the parent's record, so they are
    // meant to last only until the list end, where CloseRates drops them.
    c->rateList = &rates;
    c->rateCount = &rateCount;
    c->rateIndex = 0;
    const int32_t count = cursor.GetInt();
    if (count < 1) return 0;
    BattleAiRate* block = TakeNested<BattleAiRate>(*c, cursor, count);
    // The parent keeps the low 8 bits of the count while the block holds all of it: 260 rates
    // leave rateCount at 4, and ReadRateEntry stops there.
    rateCount = block != nullptr ? static_cast<uint8_t>(count) : 0;
    rates = block;
    if (block == nullptr) return 0;
    table->m_rates.Init(block, static_cast<uint32_t>(count));
    return 1;
}

int32_t ReadRateEntry(varo::CParamCursor& cursor) {
    BattleAiContext* c = ImageOf<BattleAiContext>(cursor);
    // A null rateList means that no rate list is open; a null pointer behind it means that the
    // list got no block. Either way the entry is refused before a value is read.
    if (AiTableOf(c) == nullptr || c->rateList == nullptr || *c->rateList == nullptr || c->rateIndex >= *c->rateCount)
        return 0;
    ReadRate(cursor, (*c->rateList)[c->rateIndex++]);
    return 1;
}

int32_t CloseRates(varo::CParamCursor& cursor) {
    BattleAiContext* c = ImageOf<BattleAiContext>(cursor);
    if (AiTableOf(c) == nullptr) return 0;
    c->rateList = nullptr;
    c->rateCount = nullptr;
    return 1;
}

}  // namespace

// ---- Conditions ---------------------------------------------------------------------------------

int32_t ReadBattleAI_BTL_AI_COND_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return AiOpen(cursor, &GDSBattleAI::m_conditions, &BattleAiContext::condCursor);
}

int32_t ReadBattleAI_BTL_AI_COND_DATA(varo::CParamCursor& cursor) {
    BattleAiContext* c = nullptr;
    BattleAiCondition* r = AiNext(cursor, c, &GDSBattleAI::m_conditions, &BattleAiContext::condCursor);
    if (r == nullptr) return 0;
    BattleAiCondition start{};
    // Entries supply only values of 0 or above for these fields, so -1 marks one that neither the
    // entry nor a template has set.
    for (float& f : start.floats) f = -1.0f;
    const int32_t templateId = cursor.GetInt();
    if (templateId != 0) {
        // Only the conditions read before this one.
        const BattleAiCondition* records = AiTableOf(c)->m_conditions.Data();
        // The first of several equal ids is taken. A template id that is not found leaves the
        // defaults in place without a report.
        for (const BattleAiCondition* p = records; p < r; ++p) {
            if (p->id == static_cast<uint32_t>(templateId)) {
                start = *p;
                break;
            }
        }
    }
    *r = start;
    // Written after the template is copied, or the record would keep the template's id.
    r->id = static_cast<uint32_t>(cursor.GetInt());
    // A negative value means "not given". If the template has 5 in a slot, an entry value of -1
    // keeps the 5 and a value of 0 replaces it. Slot 2 is absent here because its value comes
    // nineteenth in the entry.
    for (uint32_t slot : {0u, 1u, 3u, 4u, 5u, 6u}) {  // values 3 to 8
        const float value = cursor.GetFloat();
        if (value >= 0.0f) r->floats[slot] = value;
    }
    // These flags have three states: a negative value keeps what the template gave, 0 clears the
    // flag and anything above sets it.
    for (uint8_t* flag : {&r->flag9, &r->flag10, &r->flag11}) {
        const int32_t value = cursor.GetInt();
        if (value >= 0) *flag = value != 0 ? 1 : 0;
    }
    // Values 12 to 18 replace what the template gave even when they are 0. After them, a negative
    // value 19 or a missing value 20 leaves the template's in force again.
    r->flag12 = cursor.GetInt() != 0 ? 1 : 0;
    r->condition = ReadCondition(*c, cursor);
    r->value14 = static_cast<uint8_t>(cursor.GetInt());
    r->value15 = cursor.GetFloat();
    r->value16 = static_cast<uint32_t>(cursor.GetInt());
    r->flag17 = cursor.GetInt() != 0 ? 1 : 0;
    r->flag18 = cursor.GetInt() != 0 ? 1 : 0;
    const float value19 = cursor.GetFloat();
    if (value19 >= 0.0f) r->floats[2] = value19;
    if (cursor.HasValue()) r->flag20 = cursor.GetInt() != 0 ? 1 : 0;
    return 1;
}

// ---- Command sets and their command ids ---------------------------------------------------------

int32_t ReadBattleAI_BTL_AI_CMD_SET_DATA_CMDID_NUM(varo::CParamCursor& cursor) {
    // The command ids of all sets share one flat list, sized here. Each set later points at its
    // own run inside it.
    return AiOpen(cursor, &GDSBattleAI::m_cmdIds, &BattleAiContext::cmdIdCursor);
}

int32_t ReadBattleAI_BTL_AI_CMD_SET_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return AiOpen(cursor, &GDSBattleAI::m_cmdSets, &BattleAiContext::cmdSetCursor);
}

int32_t ReadBattleAI_BTL_AI_CMD_SET_DATA(varo::CParamCursor& cursor) {
    BattleAiContext* c = nullptr;
    BattleAiCmdSet* r = AiNext(cursor, c, &GDSBattleAI::m_cmdSets, &BattleAiContext::cmdSetCursor);
    if (r == nullptr) return 0;
    *r = {};
    r->id = static_cast<uint32_t>(cursor.GetInt());
    r->flag2 = cursor.GetInt() != 0 ? 1 : 0;
    // 0 would name the first point move, so -1 stands for none. The point move reader fills this
    // in when it finds a set with its id, so the command sets must be read before the point moves.
    r->pointMoveIndex = -1;
    return 1;
}

int32_t ReadBattleAI_BTL_AI_CMD_SET_DATA_CMDID(varo::CParamCursor& cursor) {
    BattleAiContext* c = nullptr;
    BattleAiCmdId* r = AiNext(cursor, c, &GDSBattleAI::m_cmdIds, &BattleAiContext::cmdIdCursor);
    if (r == nullptr) return 0;
    GDSBattleAI* table = AiTableOf(c);
    r->id = static_cast<uint32_t>(cursor.GetInt());
    bool move = false;
    if (r->id != 0) {
        const GDSBattleAI* common = OtherCommon(*c);
        // An id counts as a move when this table or the common one defines a move with it, giving
        // kind 2; anything else, id 0 included, gets kind 1. The move definitions of this file
        // must already be read for their ids to be recognised.
        move = FindRecordById(table->m_moveDefs, r->id) != nullptr ||
               (common != nullptr && FindRecordById(common->m_moveDefs, r->id) != nullptr);
    }
    r->kind = move ? 2 : 1;
    // The id belongs to the command set read last. An id that comes before the first set is stored
    // but counted into none.
    BattleAiCmdSet* set = LastRecord(c->cmdSetCursor, table->m_cmdSets);
    if (set != nullptr) CountIntoRun(set->cmdIds, set->cmdIdCount, r);
    return 1;
}

// ---- Command infos, their data and rates --------------------------------------------------------

int32_t ReadBattleAI_BTL_AI_CMD_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return AiOpen(cursor, &GDSBattleAI::m_cmdInfos, &BattleAiContext::cmdInfoCursor);
}

int32_t ReadBattleAI_BTL_AI_CMD_INFO(varo::CParamCursor& cursor) {
    BattleAiContext* c = nullptr;
    BattleAiCmdInfo* r = AiNext(cursor, c, &GDSBattleAI::m_cmdInfos, &BattleAiContext::cmdInfoCursor);
    if (r == nullptr) return 0;
    *r = {};
    r->id = static_cast<uint32_t>(cursor.GetInt());
    // Held until the data list opens, because the template's data is copied into the same block as
    // the info's own entries and the block's size depends on both.
    c->templateId = cursor.GetCount() > 1 ? static_cast<uint32_t>(cursor.GetInt()) : 0;
    c->cmdInfo = r;
    return 1;
}

int32_t ReadBattleAI_BTL_AI_CMD_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    BattleAiContext* c = ImageOf<BattleAiContext>(cursor);
    GDSBattleAI* table = AiTableOf(c);
    if (table == nullptr || c->cmdInfo == nullptr) return 0;
    const int32_t count = cursor.GetInt();
    const BattleAiCmdInfo* templ = nullptr;
    if (c->templateId != 0) {
        const GDSBattleAI* common = CommonOf(*c);
        if (common != nullptr) templ = FindRecordById(common->m_cmdInfos, c->templateId);
    }
    // Used up by the first data list, so that a second list of the same info does not copy the
    // template again.
    c->templateId = 0;
    const uint32_t copies = templ != nullptr && templ->data != nullptr ? templ->dataCount : 0;
    // A negative count is taken as 0, and copies alone are enough to open a block. With 3 copies
    // and a count of 2 the block has 5 places: the copies fill 0 to 2 and the info's own entries
    // go to 3 and 4.
    const int64_t total = int64_t{count > 0 ? count : 0} + copies;
    BattleAiCmdData* block = TakeNested<BattleAiCmdData>(*c, cursor, total);
    if (block == nullptr) return 0;
    table->m_cmdData.Init(block, static_cast<uint32_t>(total));
    c->cmdDataCursor = 0;
    for (uint32_t i = 0; i < copies; ++i) {
        // A shallow copy: the condition and rates pointers still lead to the template's data and
        // are not duplicated for this info.
        block[i] = templ->data[i];
        CountIntoRun(c->cmdInfo->data, c->cmdInfo->dataCount, &block[i]);
    }
    // Placed behind the copies, or the first entry of the info would overwrite one.
    c->cmdDataCursor = static_cast<int32_t>(copies);
    return 1;
}

int32_t ReadBattleAI_BTL_AI_CMD_INFO_DATA(varo::CParamCursor& cursor) {
    BattleAiContext* c = nullptr;
    BattleAiCmdData* r = AiNext(cursor, c, &GDSBattleAI::m_cmdData, &BattleAiContext::cmdDataCursor);
    if (r == nullptr) return 0;
    *r = {};
    r->value1 = static_cast<uint32_t>(cursor.GetInt());
    // The id is turned into a pointer at once, so conditions from this file must be read before
    // the data that uses them. An id found in neither table gives null, just as id 0 does.
    r->condition = LookUpCondition(*c, *AiTableOf(c), cursor.GetInt());
    r->value3 = cursor.GetFloat();
    r->value4 = static_cast<uint32_t>(cursor.GetInt());
    r->value5 = static_cast<uint16_t>(cursor.GetInt());
    r->flag6 = cursor.GetInt() != 0 ? 1 : 0;
    r->flag7 = cursor.GetInt() != 0 ? 1 : 0;
    r->value8 = static_cast<uint8_t>(cursor.GetInt());
    r->value9 = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) r->flag10 = cursor.GetInt() != 0 ? 1 : 0;
    if (cursor.HasValue()) r->flag11 = cursor.GetInt() != 0 ? 1 : 0;
    // Goes on with the run that the template copies began, as the info's own entries follow them
    // without a gap.
    if (c->cmdInfo != nullptr) CountIntoRun(c->cmdInfo->data, c->cmdInfo->dataCount, r);
    return 1;
}

int32_t ReadBattleAI_BTL_AI_CMD_INFO_DATA_SET_NUM(varo::CParamCursor& cursor) {
    return AiTableOf(ImageOf<BattleAiContext>(cursor)) != nullptr ? 1 : 0;  // read and ignored
}

int32_t ReadBattleAI_BTL_AI_CMD_INFO_DATA_RATE_LIST_BEG(varo::CParamCursor& cursor) {
    BattleAiContext* c = ImageOf<BattleAiContext>(cursor);
    GDSBattleAI* table = AiTableOf(c);
    // The parent is the record the data cursor has just passed, so a rate list must follow its
    // data entry before the next one is read.
    BattleAiCmdData* parent = table != nullptr ? LastRecord(c->cmdDataCursor, table->m_cmdData) : nullptr;
    if (parent == nullptr) return 0;
    return OpenRates(cursor, c, parent->rates, parent->rateCount);
}

int32_t ReadBattleAI_BTL_AI_CMD_INFO_DATA_RATE(varo::CParamCursor& cursor) {
    return ReadRateEntry(cursor);
}

int32_t ReadBattleAI_BTL_AI_CMD_INFO_DATA_RATE_LIST_END(varo::CParamCursor& cursor) {
    return CloseRates(cursor);
}

// ---- Move infos, their data and rates -----------------------------------------------------------

int32_t ReadBattleAI_BTL_AI_MOVE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return AiOpen(cursor, &GDSBattleAI::m_moveInfos, &BattleAiContext::moveInfoCursor);
}

int32_t ReadBattleAI_BTL_AI_MOVE_INFO(varo::CParamCursor& cursor) {
    BattleAiContext* c = nullptr;
    BattleAiMoveInfo* r = AiNext(cursor, c, &GDSBattleAI::m_moveInfos, &BattleAiContext::moveInfoCursor);
    if (r == nullptr) return 0;
    *r = {};
    r->id = static_cast<uint32_t>(cursor.GetInt());
    // The data entries that follow are counted into this record, so it must be replaced with each
    // move info.
    c->moveInfo = r;
    return 1;
}

int32_t ReadBattleAI_BTL_AI_MOVE_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    BattleAiContext* c = ImageOf<BattleAiContext>(cursor);
    GDSBattleAI* table = AiTableOf(c);
    if (table == nullptr || c->moveInfo == nullptr) return 0;
    const int32_t count = cursor.GetInt();
    BattleAiMoveData* block = TakeNested<BattleAiMoveData>(*c, cursor, count);
    if (block == nullptr) return 0;
    table->m_moveData.Init(block, static_cast<uint32_t>(count));
    // Must go back together with the switch to the new block, or the entries would be placed from
    // where the previous move info's data ended.
    c->moveDataCursor = 0;
    return 1;
}

int32_t ReadBattleAI_BTL_AI_MOVE_INFO_DATA(varo::CParamCursor& cursor) {
    BattleAiContext* c = nullptr;
    BattleAiMoveData* r = AiNext(cursor, c, &GDSBattleAI::m_moveData, &BattleAiContext::moveDataCursor);
    if (r == nullptr) return 0;
    *r = {};
    r->value1 = static_cast<uint32_t>(cursor.GetInt());
    r->condition = LookUpCondition(*c, *AiTableOf(c), cursor.GetInt());
    r->value3 = static_cast<uint32_t>(cursor.GetInt());
    r->value4 = static_cast<uint16_t>(cursor.GetInt());
    // In a fresh block the run grows with the entries read, not with the announced count: a list
    // opened for 5 with 3 entries gives a dataCount of 3.
    if (c->moveInfo != nullptr) CountIntoRun(c->moveInfo->data, c->moveInfo->dataCount, r);
    return 1;
}

int32_t ReadBattleAI_BTL_AI_MOVE_INFO_DATA_SET_NUM(varo::CParamCursor& cursor) {
    return AiTableOf(ImageOf<BattleAiContext>(cursor)) != nullptr ? 1 : 0;  // read and ignored
}

int32_t ReadBattleAI_BTL_AI_MOVE_INFO_DATA_RATE_LIST_BEG(varo::CParamCursor& cursor) {
    BattleAiContext* c = ImageOf<BattleAiContext>(cursor);
    GDSBattleAI* table = AiTableOf(c);
    // Move data has a cursor of its own, so its rates cannot be attached to a command data record
    // even though both use the same rate state.
    BattleAiMoveData* parent = table != nullptr ? LastRecord(c->moveDataCursor, table->m_moveData) : nullptr;
    if (parent == nullptr) return 0;
    return OpenRates(cursor, c, parent->rates, parent->rateCount);
}

int32_t ReadBattleAI_BTL_AI_MOVE_INFO_DATA_RATE(varo::CParamCursor& cursor) {
    return ReadRateEntry(cursor);
}

int32_t ReadBattleAI_BTL_AI_MOVE_INFO_DATA_RATE_LIST_END(varo::CParamCursor& cursor) {
    return CloseRates(cursor);
}

// ---- Move definitions ---------------------------------------------------------------------------

int32_t ReadBattleAI_BTL_AI_MOVE_DEF_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return AiOpen(cursor, &GDSBattleAI::m_moveDefs, &BattleAiContext::moveDefCursor);
}

int32_t ReadBattleAI_BTL_AI_MOVE_DEF_DATA(varo::CParamCursor& cursor) {
    BattleAiContext* c = nullptr;
    BattleAiMoveDef* r = AiNext(cursor, c, &GDSBattleAI::m_moveDefs, &BattleAiContext::moveDefCursor);
    if (r == nullptr) return 0;
    // The entry may end before every parameter slot is filled, and the slots left over stay all
    // zero.
    std::memset(static_cast<void*>(r), 0, sizeof(*r));
    r->id = static_cast<uint32_t>(cursor.GetInt());
    r->value2 = static_cast<uint32_t>(cursor.GetInt());
    // A value that is neither integer nor float ends the parameters, unread.
    for (varo::ParamValue& param : r->params) {
        if (cursor.IsInt()) {
            param = varo::ParamValue::Int(cursor.GetInt());
        } else if (cursor.IsFloat()) {
            param = varo::ParamValue::Float(cursor.GetFloat());
        } else {
            break;
        }
    }
    return 1;
}

// ---- Phases -------------------------------------------------------------------------------------

int32_t ReadBattleAI_BTL_PHASE_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return AiOpen(cursor, &GDSBattleAI::m_phases, &BattleAiContext::phaseCursor);
}

int32_t ReadBattleAI_BTL_PHASE_DATA(varo::CParamCursor& cursor) {
    BattleAiContext* c = ImageOf<BattleAiContext>(cursor);
    GDSBattleAI* table = AiTableOf(c);
    // The cursor stays on this phase while its sets are read, so the set list must be closed
    // before the next phase entry comes.
    BattleAiPhase* r = table != nullptr ? RecordAt(c->phaseCursor, table->m_phases) : nullptr;
    if (r == nullptr) return 0;
    r->id = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

int32_t ReadBattleAI_BTL_PHASE_DATA_SET_LIST_BEG(varo::CParamCursor& cursor) {
    BattleAiContext* c = ImageOf<BattleAiContext>(cursor);
    GDSBattleAI* table = AiTableOf(c);
    BattleAiPhase* phase = table != nullptr ? RecordAt(c->phaseCursor, table->m_phases) : nullptr;
    if (phase == nullptr) return 0;
    c->phaseSetIndex = 0;
    const int32_t count = cursor.GetInt();
    BattleAiPhaseSet* block = TakeNested<BattleAiPhaseSet>(*c, cursor, count);
    phase->sets = block;
    // Both fields are written on failure too, so a null sets pointer goes with a setCount of 0.
    phase->setCount = block != nullptr ? static_cast<uint32_t>(count) : 0;
    if (block == nullptr) return 0;
    table->m_phaseSets.Init(block, phase->setCount);
    return 1;
}

int32_t ReadBattleAI_BTL_PHASE_DATA_SET(varo::CParamCursor& cursor) {
    BattleAiContext* c = ImageOf<BattleAiContext>(cursor);
    GDSBattleAI* table = AiTableOf(c);
    BattleAiPhase* phase = table != nullptr ? RecordAt(c->phaseCursor, table->m_phases) : nullptr;
    // The phase is looked up anew for each entry through the unmoved phase cursor, so the sets go
    // to the phase whose list is open.
    if (phase == nullptr || phase->sets == nullptr || c->phaseSetIndex >= phase->setCount) return 0;
    BattleAiPhaseSet& set = phase->sets[c->phaseSetIndex++];
    set = {};
    set.value1 = static_cast<uint8_t>(cursor.GetInt());
    set.value2 = static_cast<uint32_t>(cursor.GetInt());
    set.value3 = static_cast<uint8_t>(cursor.GetInt());
    set.condition = ReadCondition(*c, cursor);
    return 1;
}

int32_t ReadBattleAI_BTL_PHASE_DATA_SET_LIST_END(varo::CParamCursor& cursor) {
    BattleAiContext* c = ImageOf<BattleAiContext>(cursor);
    if (AiTableOf(c) == nullptr) return 0;
    // The one place where the phase cursor advances. Without this list end the next phase would
    // overwrite the current one.
    ++c->phaseCursor;
    return 1;
}

// ---- Balance type parameters --------------------------------------------------------------------

int32_t ReadBattleAI_BTL_AI_CMD_BALANCE_TYPE_PARAM_LIST_BEG(varo::CParamCursor& cursor) {
    return AiOpen(cursor, &GDSBattleAI::m_balanceParams, &BattleAiContext::balanceCursor);
}

int32_t ReadBattleAI_BTL_AI_CMD_BALANCE_TYPE_PARAM(varo::CParamCursor& cursor) {
    BattleAiContext* c = nullptr;
    // The records are bare integers kept in file order, so a parameter is known only by its
    // position.
    uint32_t* r = AiNext(cursor, c, &GDSBattleAI::m_balanceParams, &BattleAiContext::balanceCursor);
    if (r == nullptr) return 0;
    *r = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

// ---- Point moves --------------------------------------------------------------------------------

int32_t ReadBattleAI_BTL_POINT_MOVE_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    BattleAiContext* c = ImageOf<BattleAiContext>(cursor);
    // Reset along with the cursor, because this number is what the command sets store and the two
    // must name the same record.
    if (c != nullptr) c->pointMoveIndex = 0;
    return AiOpen(cursor, &GDSBattleAI::m_pointMoves, &BattleAiContext::pointMoveCursor);
}

int32_t ReadBattleAI_BTL_POINT_MOVE_DATA(varo::CParamCursor& cursor) {
    BattleAiContext* c = ImageOf<BattleAiContext>(cursor);
    GDSBattleAI* table = AiTableOf(c);
    BattleAiPointMove* r = table != nullptr ? RecordAt(c->pointMoveCursor, table->m_pointMoves) : nullptr;
    if (r == nullptr) return 0;
    r->id = static_cast<uint32_t>(cursor.GetInt());
    // The first command set of the same id learns where its point move is.
    for (uint32_t i = 0; table->m_cmdSets.Data() != nullptr && i < table->m_cmdSets.GetCount(); ++i) {
        BattleAiCmdSet& set = table->m_cmdSets.Data()[i];
        if (set.id == r->id) {
            // The second point move of the list stores 1 in its set. The number is a position in
            // m_pointMoves, so it holds only while that list keeps its file order.
            set.pointMoveIndex = c->pointMoveIndex;
            break;
        }
    }
    return 1;
}

int32_t ReadBattleAI_BTL_POINT_MOVE_DATA_SET_LIST_BEG(varo::CParamCursor& cursor) {
    BattleAiContext* c = ImageOf<BattleAiContext>(cursor);
    GDSBattleAI* table = AiTableOf(c);
    BattleAiPointMove* move = table != nullptr ? RecordAt(c->pointMoveCursor, table->m_pointMoves) : nullptr;
    // Without a point move under the cursor nothing is taken. Otherwise the sets pointer and count
    // are both replaced below, whether or not a block is obtained.
    if (move == nullptr) return 0;
    c->pointMoveSetIndex = 0;
    const int32_t count = cursor.GetInt();
    BattleAiPointMoveSet* block = TakeNested<BattleAiPointMoveSet>(*c, cursor, count);
    move->sets = block;
    move->setCount = block != nullptr ? static_cast<uint32_t>(count) : 0;
    if (block == nullptr) return 0;
    table->m_pointMoveSets.Init(block, move->setCount);
    return 1;
}

int32_t ReadBattleAI_BTL_POINT_MOVE_DATA_SET(varo::CParamCursor& cursor) {
    BattleAiContext* c = ImageOf<BattleAiContext>(cursor);
    GDSBattleAI* table = AiTableOf(c);
    BattleAiPointMove* move = table != nullptr ? RecordAt(c->pointMoveCursor, table->m_pointMoves) : nullptr;
    if (move == nullptr || move->sets == nullptr || c->pointMoveSetIndex >= move->setCount) return 0;
    BattleAiPointMoveSet& set = move->sets[c->pointMoveSetIndex++];
    // Clears the four parameter slots as well, so those at or past paramCount read as zero.
    std::memset(static_cast<void*>(&set), 0, sizeof(set));
    set.value1 = static_cast<uint32_t>(cursor.GetInt());
    set.value2 = static_cast<uint32_t>(cursor.GetInt());
    set.value3 = static_cast<uint32_t>(cursor.GetInt());
    // Counts what is left after the three fixed values and caps it at the number of slots: an
    // entry with six values left stores four and leaves two unread.
    const uint32_t count = std::min<uint32_t>(cursor.GetRemaining(), 4);
    set.paramCount = count;
    for (uint32_t slot = 0; slot < count; ++slot) {
        varo::ParamValue& param = set.params[slot];
        if (slot == 3) {
            // The fourth is an angle, kept as given for kind 4.
            const float value = cursor.GetFloat();
            // The kind is value2, read above. An angle of 90 becomes about 1.5708 for other kinds
            // and stays 90 for kind 4.
            param = varo::ParamValue::Float(set.value2 == 4 ? value : value * kDegreesToRadians);
        } else if (cursor.IsInt()) {
            param = varo::ParamValue::Int(cursor.GetInt());
        } else if (cursor.IsFloat()) {
            param = varo::ParamValue::Float(cursor.GetFloat());
        } else {
            // A value that is neither integer nor float is taken as a name hash and reading goes
            // on, unlike in the move definitions, where it ends the parameters.
            param = varo::ParamValue::UInt(cursor.GetHash());
        }
    }
    return 1;
}

int32_t ReadBattleAI_BTL_POINT_MOVE_DATA_SET_LIST_END(varo::CParamCursor& cursor) {
    BattleAiContext* c = ImageOf<BattleAiContext>(cursor);
    if (AiTableOf(c) == nullptr) return 0;
    // Index and cursor step together, also after a set list that got no block, so the next point
    // move gets its own record and a matching number.
    ++c->pointMoveIndex;
    ++c->pointMoveCursor;
    return 1;
}

// ---- Table --------------------------------------------------------------------------------------

void GDSBattleAI::ClearLists() {
    // Records point across lists, for instance from command data to conditions and from command
    // sets to command ids, so the lists are emptied together. A list added to the class has to be
    // added here as well.
    m_conditions.Clear();
    m_cmdIds.Clear();
    m_cmdSets.Clear();
    m_cmdData.Clear();
    m_cmdInfos.Clear();
    m_rates.Clear();
    m_moveDefs.Clear();
    m_moveData.Clear();
    m_moveInfos.Clear();
    m_phases.Clear();
    m_phaseSets.Clear();
    m_balanceParams.Clear();
    m_pointMoves.Clear();
    m_pointMoveSets.Clear();
}

// The loaded table keeps pointers into the common one, both to conditions and to the rates of
// copied command data, so the common table must stay loaded for as long as this one is used.
bool LoadBattleAI(GDSBattleAI* table, uint8_t areaId, const void* data, uint32_t size, const GDSBattleAI* common) {
    // Set before the load because the context copies it when constructed, and cleared afterwards
    // so that a later load does not pick up a table meant for this one.
    g_loadCommon = common;
    const bool ok = LoadInPlaceTable<BattleAiContext>(table, areaId, data, size, GetBattleAITagTable(), {true, false});
    g_loadCommon = nullptr;
    return ok;
}

varo::ResDataLoadFn GDSBattleAI::GetLoadCallback() {
    return &BattleAiCallback;
}

}  // namespace vesk
