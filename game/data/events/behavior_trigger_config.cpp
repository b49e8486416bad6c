// Readers and queries of the behaviour trigger table (in place, string table copied). Each level
// is walked by a cursor of its own; a nested list opening attaches its block to the record read
// last on the level above, and its records are taken while the cursor lies below that count.
// The list ends change nothing: they answer whether their cursor stands right after the last
// record.
#include "game/data/events/behavior_trigger_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/list_readers.h"
#include "game/data/table_loader.h"
#include "game/data/table_query.h"
#include "game/data/tags/battle_ai_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// One nested level: the block opened last and the cursor walking it.
template <class T>
struct Level {
    T* records = nullptr;
    uint32_t count = 0;
    uint32_t cursor = 0;

    // Hands out the next free record and steps past it. Once the block is full the cursor stays
    // put, so surplus entries get null and are not stored.
    T* Next() { return records != nullptr && cursor < count ? &records[cursor++] : nullptr; }
    // The record handed out last, which is the parent of a list nested under it: with cursor at 2
    // of 3 that is records[1]. Null before the first Next, when cursor - 1 would wrap.
    T* Last() const { return records != nullptr && cursor > 0 && cursor <= count ? &records[cursor - 1] : nullptr; }
    // Two of three records read gives 0. A level whose last opening was refused has 0 on both
    // sides and gives 1.
    int32_t AtEnd() const { return cursor == count ? 1 : 0; }
};

// Holds one position per depth below the behaviours, whose own position is the inherited current.
// Opening a list restarts its own level and no other, so lists have to open from the outside in:
// targets, executions, events.
struct BehaviorContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "BehaviorTriggerContext"_h;
    Level<BehaviorTarget> targets;
    Level<BehaviorExecution> executions;
    Level<uint32_t> events;
};

// Gives null for a null context too, so a reader covers both with one check and may use c once the
// table is known to be there.
GDSBehaviorTriggerConfig* BehaviorTableOf(BehaviorContext* c) {
    return c != nullptr ? static_cast<GDSBehaviorTriggerConfig*>(c->table) : nullptr;
}

// The static_cast checks nothing at run time, so this must be registered for
// GDSBehaviorTriggerConfig tables alone.
bool BehaviorCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadInPlaceTable<BehaviorContext>(static_cast<GDSBehaviorTriggerConfig*>(table), areaId, data, size,
                                             GetBehaviorTriggerConfigTagTable(), {true, false});
}

// Opens the nested level under `parent` from the entry's count; the parent keeps the block.
template <class T>
int32_t OpenLevel(BehaviorContext& c, varo::CParamCursor& cursor, Level<T>& level, T*& parentList,
                  uint32_t& parentCount) {
    // Restarted before the early returns, so after an empty or refused list Next gives null and
    // its entries cannot land in the previous parent's block.
    level = {};
    const int32_t count = cursor.GetInt();
    if (count < 1) return 0;
    if (!ListCountFits(count, sizeof(T))) {
        varo::ReportBadEntry(cursor, "%s: nested count %d refused: too large for a block", c.name, count);
        return 0;
    }
    // The count is at least 1 here, so the cast to unsigned keeps its value. The product is formed
    // in 64 bits: 0x20000000 records of 8 bytes would come out as 0 in 32.
    T* block = static_cast<T*>(TakeTableBlock(c, uint64_t{static_cast<uint32_t>(count)} * sizeof(T)));
    if (block == nullptr) return 0;
    // The parent is linked only once the block exists; the returns above leave its list and count
    // alone.
    parentList = block;
    parentCount = static_cast<uint32_t>(count);
    level.records = block;
    level.count = parentCount;
    return 1;
}

// File order decides between several executions that hold. Conditions are tested at each query, so
// the same target can answer differently later.
const BehaviorExecution* FirstHolding(const BehaviorTarget& target) {
    for (uint32_t i = 0; target.executions != nullptr && i < target.count; ++i) {
        if (ConditionHolds(target.executions[i].condition)) return &target.executions[i];
    }
    return nullptr;
}

const BehaviorExecution* SearchBehavior(const BehaviorRecord& behavior, uint32_t kind, uint32_t key) {
    const BehaviorExecution* wildcard = nullptr;
    for (uint32_t t = 0; behavior.targets != nullptr && t < behavior.count; ++t) {
        const BehaviorTarget& target = behavior.targets[t];
        if (target.key != key) continue;
        const BehaviorExecution* choice = FirstHolding(target);
        // An exact kind wins at once, but only with an execution that holds; otherwise the walk
        // goes on. Asked for kind 4, targets of kind 4 (nothing holds), 0 (A holds) and 0 (nothing
        // holds) end in null, since the last one replaces A.
        if (target.kind == kind && choice != nullptr) return choice;
        // Any id of the class: the last such target is the fallback, even with no choice.
        if (target.kind == 0) wildcard = choice;
    }
    return wildcard;
}

}  // namespace

int32_t ReadBehaviorTriggerConfig_BEHAVIOR_AI_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    BehaviorContext* c = ImageOf<BehaviorContext>(cursor);
    GDSBehaviorTriggerConfig* table = BehaviorTableOf(c);
    return table != nullptr ? OpenList(*c, cursor, table->m_behaviors) : 0;
}

int32_t ReadBehaviorTriggerConfig_BEHAVIOR_AI_INFO(varo::CParamCursor& cursor) {
    BehaviorContext* c = ImageOf<BehaviorContext>(cursor);
    GDSBehaviorTriggerConfig* table = BehaviorTableOf(c);
    BehaviorRecord* r = table != nullptr ? NextRecord(c->current, table->m_behaviors) : nullptr;
    if (r == nullptr) return 0;
    *r = {};
    // Read in two statements because the values must come in file order, which the operands of a
    // single | expression would not guarantee.
    const uint32_t first = static_cast<uint32_t>(cursor.GetInt());
    const uint32_t second = static_cast<uint32_t>(cursor.GetInt());
    // The first value is the low half, the second the high half: 7 and 3 give 0x300000007. Without
    // the cast to uint32_t above, a negative first value would widen with ones and overwrite the
    // high half.
    r->key = (uint64_t{second} << 32) | first;
    return 1;
}

int32_t ReadBehaviorTriggerConfig_BEHAVIOR_AI_INFO_LIST_END(varo::CParamCursor& cursor) {
    BehaviorContext* c = ImageOf<BehaviorContext>(cursor);
    GDSBehaviorTriggerConfig* table = BehaviorTableOf(c);
    return table != nullptr && static_cast<uint32_t>(c->current) == table->m_behaviors.GetCount() ? 1 : 0;
}

int32_t ReadBehaviorTriggerConfig_BEHAVIOR_AI_INFO_TARGET_LIST_BEG(varo::CParamCursor& cursor) {
    BehaviorContext* c = ImageOf<BehaviorContext>(cursor);
    GDSBehaviorTriggerConfig* table = BehaviorTableOf(c);
    BehaviorRecord* parent = table != nullptr ? LastRecord(c->current, table->m_behaviors) : nullptr;
    if (parent == nullptr) return 0;
    return OpenLevel(*c, cursor, c->targets, parent->targets, parent->count);
}

int32_t ReadBehaviorTriggerConfig_BEHAVIOR_AI_INFO_TARGET(varo::CParamCursor& cursor) {
    BehaviorContext* c = ImageOf<BehaviorContext>(cursor);
    BehaviorTarget* r = BehaviorTableOf(c) != nullptr ? c->targets.Next() : nullptr;
    if (r == nullptr) return 0;
    *r = {};
    r->key = static_cast<uint32_t>(cursor.GetInt());
    r->kind = static_cast<uint32_t>(cursor.GetInt());
    r->value3 = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}

int32_t ReadBehaviorTriggerConfig_BEHAVIOR_AI_INFO_TARGET_LIST_END(varo::CParamCursor& cursor) {
    BehaviorContext* c = ImageOf<BehaviorContext>(cursor);
    return BehaviorTableOf(c) != nullptr ? c->targets.AtEnd() : 0;
}

int32_t ReadBehaviorTriggerConfig_BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_LIST_BEG(varo::CParamCursor& cursor) {
    BehaviorContext* c = ImageOf<BehaviorContext>(cursor);
    // Null when no target has been read since the target list opened; the execution list is then
    // refused.
    BehaviorTarget* parent = BehaviorTableOf(c) != nullptr ? c->targets.Last() : nullptr;
    if (parent == nullptr) return 0;
    return OpenLevel(*c, cursor, c->executions, parent->executions, parent->count);
}

int32_t ReadBehaviorTriggerConfig_BEHAVIOR_AI_INFO_TARGET_EXE_TYPE(varo::CParamCursor& cursor) {
    BehaviorContext* c = ImageOf<BehaviorContext>(cursor);
    BehaviorExecution* r = BehaviorTableOf(c) != nullptr ? c->executions.Next() : nullptr;
    if (r == nullptr) return 0;
    *r = {};
    // The mode may be left out: a value that is not a number is left for ReadCondition, and mode
    // keeps what the reset gave it.
    if (cursor.IsNumber()) r->mode = cursor.GetInt();
    r->condition = ReadCondition(*c, cursor);
    return 1;
}

int32_t ReadBehaviorTriggerConfig_BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_LIST_END(varo::CParamCursor& cursor) {
    BehaviorContext* c = ImageOf<BehaviorContext>(cursor);
    return BehaviorTableOf(c) != nullptr ? c->executions.AtEnd() : 0;
}

int32_t ReadBehaviorTriggerConfig_BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT_LIST_BEG(varo::CParamCursor& cursor) {
    BehaviorContext* c = ImageOf<BehaviorContext>(cursor);
    BehaviorExecution* parent = BehaviorTableOf(c) != nullptr ? c->executions.Last() : nullptr;
    if (parent == nullptr) return 0;
    return OpenLevel(*c, cursor, c->events, parent->events, parent->eventCount);
}

int32_t ReadBehaviorTriggerConfig_BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT(varo::CParamCursor& cursor) {
    BehaviorContext* c = ImageOf<BehaviorContext>(cursor);
    uint32_t* r = BehaviorTableOf(c) != nullptr ? c->events.Next() : nullptr;
    if (r == nullptr) return 0;
    *r = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

int32_t ReadBehaviorTriggerConfig_BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT_LIST_END(varo::CParamCursor& cursor) {
    BehaviorContext* c = ImageOf<BehaviorContext>(cursor);
    return BehaviorTableOf(c) != nullptr ? c->events.AtEnd() : 0;
}

// ---- Queries ------------------------------------------------------------------------------------

const BehaviorRecord* GDSBehaviorTriggerConfig::FindBehavior(uint32_t first, uint32_t second) const {
    // A first half of 0 is refused before the search, whatever the second half is.
    if (!IsLoaded() || first == 0) return nullptr;
    return FindComposite(m_behaviors, second, first, false);
}

const BehaviorExecution* GDSBehaviorTriggerConfig::FindBehaviorExecution(uint32_t first, uint32_t second,
                                                                         uint32_t targetKind,
                                                                         uint32_t targetKey) const {
    if (!IsLoaded() || first == 0) return nullptr;
    const BehaviorRecord* behavior = FindRecordById(m_behaviors, (uint64_t{second} << 32) | first);
    if (behavior != nullptr) {
        const BehaviorExecution* hit = SearchBehavior(*behavior, targetKind, targetKey);
        if (hit != nullptr) return hit;
    }
    // Falls back to the behaviour stored with a second half of 0, both when the pair is absent and
    // when its targets gave no execution. For 7 and 3, key 0x300000007 is tried first, then 7.
    behavior = FindRecordById(m_behaviors, first);
    return behavior != nullptr ? SearchBehavior(*behavior, targetKind, targetKey) : nullptr;
}

varo::ResDataLoadFn GDSBehaviorTriggerConfig::GetLoadCallback() {
    return &BehaviorCallback;
}

}  // namespace vesk
