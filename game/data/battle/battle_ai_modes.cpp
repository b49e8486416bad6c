// The battle AI mode table: modes over runs of command types and AI types, and the named
// condition lists with their items. The file has no list ends, so nothing is sorted and lookups
// scan. Readers fill the table in place; the item lists of the condition records are handed out
// in order, one per item-list opening, whatever condition records came in between.
#include <algorithm>

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/battle/battle_config.h"
#include "game/data/table_loader.h"
#include "game/data/tags/battle_ai_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Holds two independent positions. The inherited current serves whichever flat list is being
// filled, while parentIndex walks the condition records for the item lists.
struct AiModeContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "BattleAiExpansionContext"_h;
    AiCondListRecord* parent = nullptr;  // the condition record receiving items
    uint32_t itemIndex = 0;
    uint32_t parentIndex = 0;  // advances with each item-list opening, never reset in a load
};

// The mode, command type, AI type and condition lists are all opened with these options, so a
// change here affects the four of them.
constexpr uint32_t kOpenForm = kOpen16BitCount | kOpenRefusingRequest;

GDSBattleAiExpansion* TableOf(AiModeContext* context) {
    return context != nullptr ? static_cast<GDSBattleAiExpansion*>(context->table) : nullptr;
}

bool LoadAiModeCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadBattleAiExpansion(static_cast<GDSBattleAiExpansion*>(table), areaId, data, size);
}

template <class T, class Member>
int32_t Open(varo::CParamCursor& cursor, Member member) {
    AiModeContext* context = ImageOf<AiModeContext>(cursor);
    GDSBattleAiExpansion* table = TableOf(context);
    return table != nullptr ? OpenList(*context, cursor, table->*member, kOpenForm) : 0;
}

// Serves both type lists, whose records are bare integers. Modes refer to them by position, so the
// values must stay in file order.
int32_t ReadTypeValue(varo::CParamCursor& cursor, TRecordList<int32_t> GDSBattleAiExpansion::*member) {
    AiModeContext* context = ImageOf<AiModeContext>(cursor);
    GDSBattleAiExpansion* table = TableOf(context);
    int32_t* record = table != nullptr ? NextRecord(context->current, table->*member) : nullptr;
    if (record == nullptr) return 0;
    *record = cursor.GetInt();
    return 1;
}

// Writes into the mode read last. The cursor is shared with the other lists, so run entries belong
// right behind their mode, before entries of another list move it. The run is stored unchecked and
// cut only at lookup, which allows the type lists to come later in the file.
int32_t ReadModeRun(varo::CParamCursor& cursor, bool aiTypes) {
    AiModeContext* context = ImageOf<AiModeContext>(cursor);
    GDSBattleAiExpansion* table = TableOf(context);
    AiModeRecord* mode = table != nullptr ? LastRecord(context->current, table->m_modes) : nullptr;
    if (mode == nullptr) return 0;
    const int32_t first = cursor.GetInt();
    const int32_t count = cursor.GetInt();
    (aiTypes ? mode->firstAiType : mode->firstCmdType) = first;
    (aiTypes ? mode->aiTypeCount : mode->cmdTypeCount) = count;
    return 1;
}

// Whether the run {first, count} of the list holds the value; the run is cut at the list's end.
bool RunHolds(const TRecordList<int32_t>& list, int32_t first, int32_t count, int32_t value) {
    // A negative start, or a count of 0 or below, matches nothing whatever the list holds.
    if (list.m_pRecords == nullptr || first < 0 || count <= 0) return false;
    // The sum is formed in 64 bits so that it cannot wrap. With first 3, count 10 and a list of 5
    // values, end is 5 and positions 3 and 4 are searched; a start behind the end gives an empty
    // loop.
    const uint64_t end = std::min<uint64_t>(uint64_t(first) + uint64_t(count), list.m_count);
    for (uint64_t i = static_cast<uint32_t>(first); i < end; ++i) {
        if (list.m_pRecords[i] == value) return true;
    }
    return false;
}

}  // namespace

int32_t ReadBattleAiExpansion_AI_MODE_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return Open<AiModeRecord>(cursor, &GDSBattleAiExpansion::m_modes);
}

int32_t ReadBattleAiExpansion_AI_MODE_DATA(varo::CParamCursor& cursor) {
    AiModeContext* context = ImageOf<AiModeContext>(cursor);
    GDSBattleAiExpansion* table = TableOf(context);
    AiModeRecord* record = table != nullptr ? NextRecord(context->current, table->m_modes) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    // The reset just above cleared the factor as well, so the default has to be set after it. An
    // entry of two values keeps 1.0.
    record->factor = 1.0f;
    record->value1 = cursor.GetInt();
    record->mode = cursor.GetInt();
    if (cursor.HasValue()) record->factor = cursor.GetFloat();
    return 1;
}

int32_t ReadBattleAiExpansion_AI_MODE_DATA_REF_CMD_TYPE(varo::CParamCursor& cursor) {
    return ReadModeRun(cursor, false);
}

int32_t ReadBattleAiExpansion_AI_MODE_DATA_REF_AI_TYPE(varo::CParamCursor& cursor) {
    return ReadModeRun(cursor, true);
}

int32_t ReadBattleAiExpansion_AI_MODE_CMD_TYPE_LIST_BEG(varo::CParamCursor& cursor) {
    return Open<int32_t>(cursor, &GDSBattleAiExpansion::m_cmdTypes);
}

int32_t ReadBattleAiExpansion_AI_MODE_CMD_TYPE(varo::CParamCursor& cursor) {
    return ReadTypeValue(cursor, &GDSBattleAiExpansion::m_cmdTypes);
}

int32_t ReadBattleAiExpansion_AI_MODE_AI_TYPE_LIST_BEG(varo::CParamCursor& cursor) {
    return Open<int32_t>(cursor, &GDSBattleAiExpansion::m_aiTypes);
}

int32_t ReadBattleAiExpansion_AI_MODE_AI_TYPE(varo::CParamCursor& cursor) {
    return ReadTypeValue(cursor, &GDSBattleAiExpansion::m_aiTypes);
}

int32_t ReadBattleAiExpansion_AI_COND_LIST_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return Open<AiCondListRecord>(cursor, &GDSBattleAiExpansion::m_condLists);
}

int32_t ReadBattleAiExpansion_AI_COND_LIST_DATA(varo::CParamCursor& cursor) {
    AiModeContext* context = ImageOf<AiModeContext>(cursor);
    GDSBattleAiExpansion* table = TableOf(context);
    AiCondListRecord* record = table != nullptr ? NextRecord(context->current, table->m_condLists) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    // Only the name is known here. The items are attached later by the item-list opening, which
    // finds this record through parentIndex and not through the shared cursor.
    record->nameHash = cursor.GetHash();
    return 1;
}

int32_t ReadBattleAiExpansion_AI_COND_LIST_DATA_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    AiModeContext* context = ImageOf<AiModeContext>(cursor);
    GDSBattleAiExpansion* table = TableOf(context);
    if (table == nullptr) return 0;
    context->itemIndex = 0;
    // Dropped before anything below can fail, so the items of a list without a condition record
    // cannot end up in the record before it.
    context->parent = nullptr;
    // Advances even when the opening fails, which keeps the nth opening tied to the nth condition
    // record. With two records in the list, a third opening asks for position 2 and is reported.
    const uint32_t position = context->parentIndex++;
    // At takes a signed index, so a position above 0x7FFFFFFF would turn negative in the cast. It
    // is treated as having no record.
    AiCondListRecord* parent = position <= 0x7FFFFFFFu ? table->m_condLists.At(static_cast<int32_t>(position)) : nullptr;
    const int32_t value = cursor.GetInt();
    if (parent == nullptr) {
        varo::ReportBadEntry(cursor, "%s: item list %u has no condition record", context->name, position);
        return 0;
    }
    context->parent = parent;
    // Only the low 16 bits count: 65537 opens a list of 1 item, and -1 one of 65535.
    const uint16_t count = static_cast<uint16_t>(value);
    // Stored even when no block is obtained below, and the opening still answers 1. Whoever walks
    // the items must therefore test the items pointer and not rely on itemCount alone.
    parent->itemCount = count;
    parent->items = nullptr;
    // A count too large for a block gets none.
    if (count > 0 && ListCountFits(count, sizeof(AiCondItem))) {
        parent->items = static_cast<AiCondItem*>(TakeTableBlock(*context, uint64_t{count} * sizeof(AiCondItem)));
    }
    return 1;
}

int32_t ReadBattleAiExpansion_AI_COND_LIST_DATA_INFO(varo::CParamCursor& cursor) {
    AiModeContext* context = ImageOf<AiModeContext>(cursor);
    if (context == nullptr) return 0;
    AiCondListRecord* parent = context->parent;
    // No list end clears the parent, so it stays set after its last item. The count is what turns
    // further items away, and itemIndex moves only for an accepted one.
    if (parent == nullptr || parent->items == nullptr || context->itemIndex >= parent->itemCount) return 0;
    AiCondItem& item = parent->items[context->itemIndex++];
    item.value = static_cast<uint8_t>(cursor.GetInt());
    item.nameHash = cursor.GetHash();
    return 1;
}

const AiModeRecord* GDSBattleAiExpansion::FindAiModeForCmdType(int32_t mode, int32_t cmdType) const {
    if (!IsLoaded() || m_modes.m_pRecords == nullptr) return nullptr;
    // The first match in file order wins when several records of the same mode cover the command
    // type. A record of the right mode whose run lacks the type does not end the search.
    for (uint32_t i = 0; i < m_modes.m_count; ++i) {
        const AiModeRecord& record = m_modes.m_pRecords[i];
        if (record.mode == mode && RunHolds(m_cmdTypes, record.firstCmdType, record.cmdTypeCount, cmdType))
            return &record;
    }
    return nullptr;
}

const AiModeRecord* GDSBattleAiExpansion::FindAiModeForAiType(int32_t mode, int32_t aiType) const {
    if (!IsLoaded() || m_modes.m_pRecords == nullptr) return nullptr;
    // Same search as for command types, but over the AI type run, so the two runs of a mode are
    // matched independently of each other.
    for (uint32_t i = 0; i < m_modes.m_count; ++i) {
        const AiModeRecord& record = m_modes.m_pRecords[i];
        if (record.mode == mode && RunHolds(m_aiTypes, record.firstAiType, record.aiTypeCount, aiType)) return &record;
    }
    return nullptr;
}

const AiCondListRecord* GDSBattleAiExpansion::FindAiCondList(uint32_t nameHash) const {
    // Hash 0 is turned away up front, so a condition record whose name hash is 0 can never be the
    // answer.
    if (!IsLoaded() || nameHash == 0 || m_condLists.m_pRecords == nullptr) return nullptr;
    for (uint32_t i = 0; i < m_condLists.m_count; ++i) {
        if (m_condLists.m_pRecords[i].nameHash == nameHash) return &m_condLists.m_pRecords[i];
    }
    return nullptr;
}

// The registered callback forwards here, so both ways of loading use the same context and tag
// table.
bool LoadBattleAiExpansion(GDSBattleAiExpansion* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<AiModeContext>(table, areaId, data, size, GetBattleAiExpansionTagTable(), {false, false});
}

varo::ResDataLoadFn GDSBattleAiExpansion::GetLoadCallback() {
    return &LoadAiModeCallback;
}

}  // namespace vesk
