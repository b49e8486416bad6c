// The NPC and talk files' readers and loaders, and the queries over their records. All three
// tables load in place: every block comes from the table's own allocation group. The nested
// cell and NPC id blocks of the NPC groups keep no capacity in their records, so the fill state
// keeps it: entries past the count their opening gave are refused. The talk line walk keeps a
// full-width line index, so an info with 256 or more lines ends its walk at its count instead of
// wrapping back to line 0.
#include "game/data/events/npc_talk_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/data/table_loader.h"
#include "game/data/table_query.h"
#include "game/data/tags/talk_quest_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// ---- NpcConfig fill state ----

struct NpcContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "NpcConfigContext"_h;
    NpcGroupRecord* group = nullptr;  // the group read last
    uint32_t cellCapacity = 0;  // cells its block holds
    NpcGroupCell* cell = nullptr;  // the cell read last
    uint32_t npcCapacity = 0;  // NPC ids its block holds
};

GDSNpcConfig* NpcTableOf(NpcContext& context) {
    return static_cast<GDSNpcConfig*>(context.table);
}

// The NPC file's list openings: a count below 1 refuses the entry and keeps the list.
template <class T>
int32_t OpenNpcList(varo::CParamCursor& cursor, TRecordList<T> GDSNpcConfig::*list) {
    NpcContext* context = ImageOf<NpcContext>(cursor);
    if (context == nullptr) return 0;
    return OpenList(*context, cursor, NpcTableOf(*context)->*list, kOpenRefusingCount);
}

// A nested block of `count` records from the table (the count from the entry). False, the entry
// refused, for a count below 1 (or one too large for a block); a failed request is taken with a
// null block and no capacity.
template <class T>
bool OpenNestedBlock(NpcContext& context, varo::CParamCursor& cursor, T*& block, uint32_t& capacity) {
    const int32_t count = cursor.GetInt();
    if (count < 1 || !ListCountFits(count, sizeof(T))) {
        varo::ReportBadEntry(cursor, "%s: nested count %d refused", context.name, count);
        return false;
    }
    block = AllocateRecords<T>(NpcTableOf(context), count);
    capacity = block != nullptr ? static_cast<uint32_t>(count) : 0;
    return true;
}

bool LoadNpcCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadNpcConfig(static_cast<GDSNpcConfig*>(table), areaId, data, size);
}

// ---- NpcBaseTalkConfig fill state ----

struct BaseTalkContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "NpcBaseTalkConfigContext"_h;
};

GDSNpcBaseTalkConfig* BaseTalkTableOf(BaseTalkContext& context) {
    return static_cast<GDSNpcBaseTalkConfig*>(context.table);
}

bool LoadBaseTalkCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadNpcBaseTalkConfig(static_cast<GDSNpcBaseTalkConfig*>(table), areaId, data, size);
}

// ---- NpcTalkConfig fill state ----

struct TalkContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "NpcTalkConfigContext"_h;
    int32_t lineIdPosition = 0;  // where the next run of line ids starts; never reset
};

GDSNpcTalkConfig* TalkTableOf(TalkContext& context) {
    return static_cast<GDSNpcTalkConfig*>(context.table);
}

// The talk files' list openings do not test the count: 0 gives no block, a negative count no
// request.
template <class Context, class Table, class T>
int32_t OpenTalkList(varo::CParamCursor& cursor, TRecordList<T> Table::*list) {
    Context* context = ImageOf<Context>(cursor);
    if (context == nullptr) return 0;
    return OpenList(*context, cursor, static_cast<Table*>(context->table)->*list, kOpenUntestedCount);
}

bool LoadTalkCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadNpcTalkConfig(static_cast<GDSNpcTalkConfig*>(table), areaId, data, size);
}

}  // namespace

// ---- NpcConfig readers ----

int32_t ReadNpcConfig_NPC_BASE_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenNpcList(cursor, &GDSNpcConfig::m_bases);
}
int32_t ReadNpcConfig_NPC_BASE(varo::CParamCursor& cursor) {
    NpcContext* context = ImageOf<NpcContext>(cursor);
    if (context == nullptr) return 0;
    NpcBaseRecord* record = NextRecord(context->current, NpcTableOf(*context)->m_bases);
    if (record == nullptr) return 0;
    record->npcId = cursor.GetHash();
    record->charaId = cursor.GetHash();
    record->hidden = 0;
    if (cursor.HasValue()) record->hidden = cursor.GetInt() > 0 ? 1 : 0;
    record->iconName = 0;
    if (cursor.HasValue()) record->iconName = cursor.GetHash();
    return 1;
}
int32_t ReadNpcConfig_NPC_BASE_LIST_END(varo::CParamCursor& cursor) {
    NpcContext* context = ImageOf<NpcContext>(cursor);
    return context != nullptr ? CloseUnguarded(NpcTableOf(*context)->m_bases) : 0;
}

int32_t ReadNpcConfig_NPC_APPAER_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenNpcList(cursor, &GDSNpcConfig::m_appears);
}
int32_t ReadNpcConfig_NPC_APPAER(varo::CParamCursor& cursor) {
    NpcContext* context = ImageOf<NpcContext>(cursor);
    if (context == nullptr) return 0;
    NpcAppearRecord* record = NextRecord(context->current, NpcTableOf(*context)->m_appears);
    if (record == nullptr) return 0;
    record->name = ReadCopiedString(*context, cursor);
    record->value = cursor.GetFloat();
    record->condition = ReadCondition(*context, cursor);
    record->position = static_cast<uint32_t>(context->current);
    return 1;
}
int32_t ReadNpcConfig_NPC_APPAER_LIST_END(varo::CParamCursor& cursor) {
    return ImageOf<NpcContext>(cursor) != nullptr ? 1 : 0;
}

int32_t ReadNpcConfig_NPC_PRESET_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenNpcList(cursor, &GDSNpcConfig::m_presets);
}
// The pair form: the id goes into the record at the running index, which the run entry advances.
int32_t ReadNpcConfig_NPC_PRESET(varo::CParamCursor& cursor) {
    NpcContext* context = ImageOf<NpcContext>(cursor);
    if (context == nullptr) return 0;
    NpcPresetRecord* record = RecordAt(context->current, NpcTableOf(*context)->m_presets);
    if (record == nullptr) return 0;
    record->presetId = cursor.GetHash();
    return 1;
}
int32_t ReadNpcConfig_NPC_PRESET_REF_APPAER(varo::CParamCursor& cursor) {
    NpcContext* context = ImageOf<NpcContext>(cursor);
    if (context == nullptr) return 0;
    NpcPresetRecord* record = RecordAt(context->current, NpcTableOf(*context)->m_presets);
    if (record == nullptr) return 0;
    record->first = cursor.GetHash();
    record->count = cursor.GetHash();
    ++context->current;
    return 1;
}
int32_t ReadNpcConfig_NPC_PRESET_LIST_END(varo::CParamCursor& cursor) {
    NpcContext* context = ImageOf<NpcContext>(cursor);
    return context != nullptr ? CloseRefusingGuarded(context->current, NpcTableOf(*context)->m_presets) : 0;
}

int32_t ReadNpcConfig_NPC_GROUP_LIST_BEG(varo::CParamCursor& cursor) {
    NpcContext* context = ImageOf<NpcContext>(cursor);
    if (context == nullptr) return 0;
    const int32_t result = OpenNpcList(cursor, &GDSNpcConfig::m_groups);
    if (result != 0) {
        context->group = nullptr;
        context->cell = nullptr;
    }
    return result;
}
int32_t ReadNpcConfig_NPC_GROUP(varo::CParamCursor& cursor) {
    NpcContext* context = ImageOf<NpcContext>(cursor);
    if (context == nullptr) return 0;
    NpcGroupRecord* record = NextRecord(context->current, NpcTableOf(*context)->m_groups);
    if (record == nullptr) return 0;
    record->groupId = cursor.GetHash();
    record->condition = ReadCondition(*context, cursor);
    record->cells = nullptr;
    record->cellCount = 0;
    context->group = record;
    context->cellCapacity = 0;
    context->cell = nullptr;
    context->npcCapacity = 0;
    return 1;
}
int32_t ReadNpcConfig_NPC_GROUP_CELL_LIST_BEG(varo::CParamCursor& cursor) {
    NpcContext* context = ImageOf<NpcContext>(cursor);
    if (context == nullptr || context->group == nullptr) return 0;
    uint32_t capacity = 0;
    NpcGroupCell* cells = nullptr;
    if (!OpenNestedBlock(*context, cursor, cells, capacity)) return 0;
    context->group->cells = cells;
    context->group->cellCount = 0;
    context->cellCapacity = capacity;
    context->cell = cells;
    context->npcCapacity = 0;
    return 1;
}
int32_t ReadNpcConfig_NPC_GROUP_CELL(varo::CParamCursor& cursor) {
    NpcContext* context = ImageOf<NpcContext>(cursor);
    if (context == nullptr || context->group == nullptr || context->group->cells == nullptr) return 0;
    NpcGroupRecord& group = *context->group;
    if (group.cellCount >= context->cellCapacity) {
        varo::ReportBadEntry(cursor, "%s: cell past the %u the group announced", context->name, context->cellCapacity);
        return 0;
    }
    NpcGroupCell& cell = group.cells[group.cellCount++];
    cell.weight = static_cast<uint16_t>(cursor.GetInt());
    cell.condition = ReadCondition(*context, cursor);
    cell.npcIds = nullptr;
    cell.npcCount = 0;
    context->cell = &cell;
    context->npcCapacity = 0;
    return 1;
}
int32_t ReadNpcConfig_NPC_GROUP_CELL_CELL_NPC_LIST_BEG(varo::CParamCursor& cursor) {
    NpcContext* context = ImageOf<NpcContext>(cursor);
    if (context == nullptr || context->cell == nullptr) return 0;
    uint32_t capacity = 0;
    uint32_t* ids = nullptr;
    if (!OpenNestedBlock(*context, cursor, ids, capacity)) return 0;
    context->cell->npcIds = ids;
    context->cell->npcCount = 0;
    context->npcCapacity = capacity;
    return 1;
}
int32_t ReadNpcConfig_NPC_GROUP_CELL_CELL_NPC(varo::CParamCursor& cursor) {
    NpcContext* context = ImageOf<NpcContext>(cursor);
    if (context == nullptr || context->cell == nullptr || context->cell->npcIds == nullptr) return 0;
    NpcGroupCell& cell = *context->cell;
    if (cell.npcCount >= context->npcCapacity) {
        varo::ReportBadEntry(cursor, "%s: NPC id past the %u the cell announced", context->name, context->npcCapacity);
        return 0;
    }
    cell.npcIds[cell.npcCount++] = cursor.GetHash();
    return 1;
}
int32_t ReadNpcConfig_NPC_GROUP_LIST_END(varo::CParamCursor& cursor) {
    NpcContext* context = ImageOf<NpcContext>(cursor);
    return context != nullptr ? CloseRefusingGuarded(context->current, NpcTableOf(*context)->m_groups) : 0;
}

bool LoadNpcConfig(GDSNpcConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<NpcContext>(table, areaId, data, size, GetNpcConfigTagTable(), {true, false});
}

varo::ResDataLoadFn GDSNpcConfig::GetLoadCallback() {
    return &LoadNpcCallback;
}

// ---- NpcBaseTalkConfig readers ----

int32_t ReadNpcBaseTalkConfig_BASE_TALK_INFO_BEGIN(varo::CParamCursor& cursor) {
    return OpenTalkList<BaseTalkContext>(cursor, &GDSNpcBaseTalkConfig::m_infos);
}
int32_t ReadNpcBaseTalkConfig_BASE_TALK_INFO(varo::CParamCursor& cursor) {
    BaseTalkContext* context = ImageOf<BaseTalkContext>(cursor);
    if (context == nullptr) return 0;
    BaseTalkInfo* record = NextRecord(context->current, BaseTalkTableOf(*context)->m_infos);
    if (record == nullptr) return 0;
    record->npcId = cursor.GetInt();
    record->first = static_cast<uint16_t>(cursor.GetInt());
    record->count = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadNpcBaseTalkConfig_BASE_TALK_INFO_END(varo::CParamCursor& cursor) {
    return ImageOf<BaseTalkContext>(cursor) != nullptr ? 1 : 0;
}
int32_t ReadNpcBaseTalkConfig_BASE_TALK_CONFIG_BEGIN(varo::CParamCursor& cursor) {
    return OpenTalkList<BaseTalkContext>(cursor, &GDSNpcBaseTalkConfig::m_configs);
}
// One line of its own, weight 1, in a block of the table; a failed request leaves the line
// without one and the entry is still taken.
int32_t ReadNpcBaseTalkConfig_BASE_TALK_CONFIG(varo::CParamCursor& cursor) {
    BaseTalkContext* context = ImageOf<BaseTalkContext>(cursor);
    if (context == nullptr) return 0;
    GDSNpcBaseTalkConfig* table = BaseTalkTableOf(*context);
    BaseTalkConfigRecord* record = NextRecord(context->current, table->m_configs);
    if (record == nullptr) return 0;
    record->talk = {};
    record->talk.choice = TalkLine::kNoChoice;
    const uint32_t textId = cursor.GetHash();
    TalkIdRecord* line = AllocateRecords<TalkIdRecord>(table, 1);
    if (line != nullptr) {
        line->condition = nullptr;
        line->textId = textId;
        line->weight = 1;
        record->talk.firstLineId = line;
        record->talk.lineIdCount = 1;
    }
    record->talk.kind = 1;
    record->firstPhase = cursor.GetInt();
    record->endPhase = cursor.GetInt();
    return 1;
}
int32_t ReadNpcBaseTalkConfig_BASE_TALK_CONFIG_END(varo::CParamCursor& cursor) {
    return ImageOf<BaseTalkContext>(cursor) != nullptr ? 1 : 0;
}

bool LoadNpcBaseTalkConfig(GDSNpcBaseTalkConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<BaseTalkContext>(table, areaId, data, size, GetNpcBaseTalkConfigTagTable(),
                                             {false, false});
}

varo::ResDataLoadFn GDSNpcBaseTalkConfig::GetLoadCallback() {
    return &LoadBaseTalkCallback;
}

// ---- NpcTalkConfig readers ----

int32_t ReadNpcTalkConfig_TALK_TALK_ID_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenTalkList<TalkContext>(cursor, &GDSNpcTalkConfig::m_talkIds);
}
int32_t ReadNpcTalkConfig_TALK_TALK_ID(varo::CParamCursor& cursor) {
    TalkContext* context = ImageOf<TalkContext>(cursor);
    if (context == nullptr) return 0;
    TalkIdRecord* record = NextRecord(context->current, TalkTableOf(*context)->m_talkIds);
    if (record == nullptr) return 0;
    record->textId = cursor.GetHash();
    record->weight = cursor.GetInt();
    record->condition = ReadCondition(*context, cursor);
    return 1;
}
int32_t ReadNpcTalkConfig_TALK_TALK_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenTalkList<TalkContext>(cursor, &GDSNpcTalkConfig::m_lines);
}
// Values 7 and 8 are read together once a value is left after value 6 (a missing value 8 reads
// as 0).
int32_t ReadNpcTalkConfig_TALK_TALK(varo::CParamCursor& cursor) {
    TalkContext* context = ImageOf<TalkContext>(cursor);
    if (context == nullptr) return 0;
    TalkLine* record = NextRecord(context->current, TalkTableOf(*context)->m_lines);
    if (record == nullptr) return 0;
    *record = {};
    record->choice = TalkLine::kNoChoice;
    record->kind = static_cast<uint8_t>(cursor.GetInt());
    record->value2 = static_cast<uint8_t>(cursor.GetInt());
    record->condition = ReadCondition(*context, cursor);
    record->textId = cursor.GetHash();
    record->secondCondition = ReadCondition(*context, cursor);
    if (cursor.HasValue()) record->choice = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) {
        record->value7 = cursor.GetInt();
        record->secondNameHash = cursor.GetHash();
    }
    return 1;
}
// The run starts at the running line id position whatever value 1 says (value 1 only has to
// name a line id); the position then moves on by the 8-bit count. The record keeps the part of
// the run that lies inside the line id list.
int32_t ReadNpcTalkConfig_TALK_TALK_REF_TALK_ID(varo::CParamCursor& cursor) {
    TalkContext* context = ImageOf<TalkContext>(cursor);
    if (context == nullptr) return 0;
    GDSNpcTalkConfig* table = TalkTableOf(*context);
    TalkLine* record = LastRecord(context->current, table->m_lines);
    if (record == nullptr) return 0;
    const auto named = static_cast<uint32_t>(cursor.GetInt());
    const uint32_t lineIds = table->m_talkIds.m_pRecords != nullptr ? table->m_talkIds.m_count : 0;
    if (named >= lineIds) return 0;
    const auto count = static_cast<uint8_t>(cursor.GetInt());
    const int64_t first = context->lineIdPosition;
    record->firstLineId = table->m_talkIds.At(static_cast<int32_t>(first));
    const int64_t inside = record->firstLineId != nullptr ? int64_t{lineIds} - first : 0;
    record->lineIdCount = static_cast<uint8_t>(count < inside ? count : inside);
    if (record->lineIdCount < count) {
        varo::ReportBadEntry(cursor, "%s: line id run of %u at %lld passes the %u line ids", context->name, count,
                             static_cast<long long>(first), lineIds);
    }
    context->lineIdPosition += count;
    return 1;
}
int32_t ReadNpcTalkConfig_TALK_TALK_LIST_END(varo::CParamCursor& cursor) {
    return ImageOf<TalkContext>(cursor) != nullptr ? 1 : 0;
}
int32_t ReadNpcTalkConfig_TALK_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenTalkList<TalkContext>(cursor, &GDSNpcTalkConfig::m_infos);
}
// The id is peeked: the entry has no further value.
int32_t ReadNpcTalkConfig_TALK_INFO(varo::CParamCursor& cursor) {
    TalkContext* context = ImageOf<TalkContext>(cursor);
    if (context == nullptr) return 0;
    TalkInfo* record = NextRecord(context->current, TalkTableOf(*context)->m_infos);
    if (record == nullptr) return 0;
    record->infoId = cursor.PeekHash();
    return 1;
}
int32_t ReadNpcTalkConfig_TALK_INFO_REF_TALK(varo::CParamCursor& cursor) {
    TalkContext* context = ImageOf<TalkContext>(cursor);
    if (context == nullptr) return 0;
    TalkInfo* record = LastRecord(context->current, TalkTableOf(*context)->m_infos);
    if (record == nullptr) return 0;
    record->first = static_cast<uint16_t>(cursor.GetInt());
    record->count = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadNpcTalkConfig_TALK_INFO_LIST_END(varo::CParamCursor& cursor) {
    TalkContext* context = ImageOf<TalkContext>(cursor);
    return context != nullptr ? CloseUnguarded(TalkTableOf(*context)->m_infos) : 0;
}

bool LoadNpcTalkConfig(GDSNpcTalkConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<TalkContext>(table, areaId, data, size, GetNpcTalkConfigTagTable(), {true, false},
                                         [](TalkContext& context, bool) {
                                             TalkTableOf(context)->m_pStringTable = context.strings;
                                         });
}

varo::ResDataLoadFn GDSNpcTalkConfig::GetLoadCallback() {
    return &LoadTalkCallback;
}

// ---- Queries ----

void GDSNpcConfig::ClearLists() {
    ResetList(m_bases);
    ResetList(m_appears);
    ResetList(m_presets);
    ResetList(m_groups);
}

const NpcAppearRecord* GDSNpcConfig::GetPresetAppear(const NpcPresetRecord* preset, uint8_t index) const {
    if (preset == nullptr || index >= preset->count) return nullptr;
    const uint64_t position = uint64_t{preset->first} + index;
    return position < m_appears.GetCount() ? m_appears.At(static_cast<int32_t>(position)) : nullptr;
}

void GDSNpcBaseTalkConfig::ClearLists() {
    ResetList(m_infos);
    ResetList(m_configs);
}

const BaseTalkConfigRecord* GDSNpcBaseTalkConfig::FindBaseTalkConfig(const BaseTalkInfo* info, uint32_t value) const {
    if (info == nullptr) return nullptr;
    const BaseTalkConfigRecord* started = nullptr;
    for (uint32_t i = 0; i < info->count; ++i) {
        const BaseTalkConfigRecord* config = m_configs.At(static_cast<int32_t>(info->first + i));
        if (config == nullptr || static_cast<uint32_t>(config->firstPhase) > value) continue;
        if (value < static_cast<uint32_t>(config->endPhase)) return config;
        started = config;
    }
    return started;
}

const TalkIdRecord* GDSNpcBaseTalkConfig::PickBaseTalk(const BaseTalkConfigRecord* config) {
    return config != nullptr ? PickTalkText(config->talk) : nullptr;
}

const TalkIdRecord* GDSNpcBaseTalkConfig::PickTalkText(const TalkLine& talk) {
    if (talk.firstLineId == nullptr || talk.lineIdCount == 0) return nullptr;
    if (talk.lineIdCount == 1) return talk.firstLineId;
    const TalkIdRecord* holding[kMaxHolding];
    uint32_t held = 0;
    uint32_t total = 0;
    for (uint32_t i = 0; i < talk.lineIdCount && held < kMaxHolding; ++i) {
        const TalkIdRecord& entry = talk.firstLineId[i];
        if (!ConditionHolds(entry.condition)) continue;
        holding[held++] = &entry;
        total += static_cast<uint32_t>(entry.weight);
    }
    uint32_t draw = 0;
    if (static_cast<int32_t>(total) >= 2) {
        varo::IRand* random = varo::GetRandomChannel(kRandomChannel);
        draw = random != nullptr ? random->Rand(total) : 0;
    }
    uint32_t sum = 0;
    for (uint32_t h = 0; h < held; ++h) {
        sum += static_cast<uint32_t>(holding[h]->weight);
        if (draw < sum) return holding[h];
    }
    return talk.firstLineId;
}

// The line id list is reset too: its records live in the same allocation group, so a header kept
// across a release would point into freed memory, and the next load would write through it when
// its file opens the line id list with no block.
void GDSNpcTalkConfig::ClearLists() {
    ResetList(m_infos);
    ResetList(m_talkIds);
    ResetList(m_lines);
    m_pStringTable = nullptr;
}

const TalkLine* GDSNpcTalkConfig::GetTalkLine(const TalkInfo* info, uint8_t index) const {
    if (info == nullptr) return nullptr;
    return m_lines.At(static_cast<int32_t>(info->first + index));
}

// From the line after `current`, the branches (types 2 and 3) in order: an ordinal branch is
// taken when `choice` earlier ordinal branches have been passed; a keyed branch when its key is
// the choice and its condition holds. Any other line type ends the branches.
const TalkLine* GDSNpcTalkConfig::FindNextTalkLine(const TalkInfo* info, uint32_t current, uint8_t choice,
                                                   uint32_t* outIndex) const {
    if (info == nullptr || current >= info->count) return nullptr;
    uint32_t remaining = choice;
    for (uint32_t index = current + 1; index < info->count; ++index) {
        const TalkLine* line = m_lines.At(static_cast<int32_t>(info->first + index));
        if (line == nullptr || (line->kind != 2 && line->kind != 3)) return nullptr;
        bool take = false;
        if ((line->choice & TalkLine::kOrdinalBit) != 0) {
            if (remaining == 0) take = true;
            else --remaining;
        } else {
            take = line->choice == choice && ConditionHolds(line->condition);
        }
        if (take) {
            if (outIndex != nullptr) *outIndex = index;
            return line;
        }
    }
    return nullptr;
}

}  // namespace vesk
