// The battle trigger readers (image readers; openings request whatever the count) and the
// table's ordering steps. Argument counts follow the entry's value count but never exceed the
// record's four slots, and a trigger kind of 13 or more stays out of the kind table.
#include "game/data/battle/battle_trigger.h"

#include <algorithm>
#include <utility>

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/battle_ai_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

struct TriggerImage : TableImage {
    static constexpr uint32_t kImageKind = "BattleTriggerImage"_h;
    int32_t lastTrigger = -1;  // where the last trigger read came to rest
    TRecordList<BtlTriggerData> triggers;
    TRecordList<BtlTriggerCheck> checks;
    TRecordList<BtlTriggerCall> calls;
    BtlTriggerRange kinds[kBtlTriggerKinds] = {};
    template <class F>
    void ForEachList(F f) {
        f(triggers);
        f(checks);
        f(calls);
    }
    void MoveInto(GDSBattleTrigger& table) {
        MoveRecordList(table.m_triggers, triggers);
        MoveRecordList(table.m_checks, checks);
        MoveRecordList(table.m_calls, calls);
        std::copy(std::begin(kinds), std::end(kinds), table.m_kinds);
        table.m_pStringTable = strings;
    }
};

bool TrgLoadCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadBattleTrigger(static_cast<GDSBattleTrigger*>(table), areaId, data, size);
}

// The arguments after the name: integers and floats fill the slots in order; a string (or
// anything else) is not consumed, so it and every slot after it stay unset. The count is the
// entry's values less the name, at most four.
uint8_t TrgReadArgs(varo::CParamCursor& cursor, varo::ParamValue (&args)[kBtlTriggerArgSlots]) {
    for (varo::ParamValue& arg : args) arg = {0, 0, 0};
    const uint32_t values = cursor.GetCount();
    uint32_t count = values > 1 ? values - 1 : 0;
    if (count > kBtlTriggerArgSlots) {
        varo::ReportBadEntry(cursor, "vesk::GDSBattleTrigger: %u arguments, %u kept", count, kBtlTriggerArgSlots);
        count = kBtlTriggerArgSlots;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (cursor.IsInt()) {
            args[i] = varo::ParamValue::Int(cursor.GetInt());
        } else if (cursor.IsFloat()) {
            args[i] = varo::ParamValue::Float(cursor.GetFloat());
        } else {
            break;
        }
    }
    return static_cast<uint8_t>(count);
}

}  // namespace

int32_t ReadBattleTrigger_TRIGGER_CHECK_LIST_BEG(varo::CParamCursor& cursor) {
    TriggerImage* image = ImageOf<TriggerImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->checks, kOpenUntestedCount) : 0;
}

int32_t ReadBattleTrigger_TRIGGER_CHECK(varo::CParamCursor& cursor) {
    TriggerImage* image = ImageOf<TriggerImage>(cursor);
    BtlTriggerCheck* check = image != nullptr ? NextRecord(image->current, image->checks) : nullptr;
    if (check == nullptr) return 0;
    const auto name = static_cast<uint32_t>(cursor.GetInt());
    check->check = BindBtlTriggerCheck(&name);
    check->argCount = TrgReadArgs(cursor, check->args);
    return 1;
}

int32_t ReadBattleTrigger_TRIGGER_CHECK_LIST_END(varo::CParamCursor& cursor) {
    return ImageOf<TriggerImage>(cursor) != nullptr ? 1 : 0;
}

int32_t ReadBattleTrigger_TRIGGER_CALL_LIST_BEG(varo::CParamCursor& cursor) {
    TriggerImage* image = ImageOf<TriggerImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->calls, kOpenUntestedCount) : 0;
}

int32_t ReadBattleTrigger_TRIGGER_CALL(varo::CParamCursor& cursor) {
    TriggerImage* image = ImageOf<TriggerImage>(cursor);
    BtlTriggerCall* call = image != nullptr ? NextRecord(image->current, image->calls) : nullptr;
    if (call == nullptr) return 0;
    const auto name = static_cast<uint32_t>(cursor.GetInt());
    BtlTriggerCallDesc desc{};
    if (!BindBtlTriggerCall(&name, &desc)) {
        // "PlayDummy" is refused quietly; a name no action has (a misspelling in the data) is
        // refused the same way, never run as another action, and reported.
        if (desc.handler == nullptr) {
            varo::ReportBadEntry(cursor, "unknown action 0x%08x (call record %d) rejected", name,
                                 static_cast<int32_t>(image->current) - 1);
        }
        call->kindMask = 0;
        call->handler = nullptr;
        return 0;
    }
    call->handler = desc.handler;
    call->kindMask = desc.kind >= 1 ? uint64_t{1} << (desc.kind - 1) : 0;
    call->argCount = TrgReadArgs(cursor, call->args);
    return 1;
}

int32_t ReadBattleTrigger_TRIGGER_CALL_LIST_END(varo::CParamCursor& cursor) {
    return ImageOf<TriggerImage>(cursor) != nullptr ? 1 : 0;
}

int32_t ReadBattleTrigger_TRIGGER_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    TriggerImage* image = ImageOf<TriggerImage>(cursor);
    if (image == nullptr) return 0;
    image->lastTrigger = -1;
    return OpenList(*image, cursor, image->triggers, kOpenUntestedCount);
}

int32_t ReadBattleTrigger_TRIGGER_DATA(varo::CParamCursor& cursor) {
    TriggerImage* image = ImageOf<TriggerImage>(cursor);
    if (image == nullptr) return 0;
    const int32_t index = image->current;
    BtlTriggerData* trigger = NextRecord(image->current, image->triggers);
    if (trigger == nullptr) {
        // A refused trigger leaves its links nowhere to go (they are refused too).
        image->lastTrigger = -1;
        return 0;
    }
    trigger->value1 = cursor.GetInt();
    trigger->kind = static_cast<uint32_t>(cursor.GetInt());
    image->lastTrigger = GDSBattleTrigger::InsertTriggerByKind(image->triggers.Data(), index);
    return 1;
}

int32_t ReadBattleTrigger_TRIGGER_DATA_REF_CHECK(varo::CParamCursor& cursor) {
    TriggerImage* image = ImageOf<TriggerImage>(cursor);
    BtlTriggerData* trigger = image != nullptr ? image->triggers.At(image->lastTrigger) : nullptr;
    if (trigger == nullptr) return 0;
    trigger->firstCheck = cursor.GetInt();
    trigger->checkCount = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

int32_t ReadBattleTrigger_TRIGGER_DATA_REF_CALL(varo::CParamCursor& cursor) {
    TriggerImage* image = ImageOf<TriggerImage>(cursor);
    BtlTriggerData* trigger = image != nullptr ? image->triggers.At(image->lastTrigger) : nullptr;
    if (trigger == nullptr) return 0;
    trigger->firstCall = cursor.GetInt();
    trigger->callCount = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

int32_t ReadBattleTrigger_TRIGGER_DATA_LIST_END(varo::CParamCursor& cursor) {
    TriggerImage* image = ImageOf<TriggerImage>(cursor);
    if (image == nullptr) return 0;
    for (BtlTriggerRange& range : image->kinds) range = {};
    BtlTriggerData* records = image->triggers.Data();
    const uint32_t count = image->triggers.GetCount();
    if (records == nullptr || count == 0) return 0;
    // Runs of equal kind over every slot (slots never filled count as kind 0).
    auto store = [&](uint32_t kind, uint32_t start, uint32_t length) {
        if (kind < kBtlTriggerKinds) image->kinds[kind] = {static_cast<int32_t>(start), static_cast<int32_t>(length)};
    };
    uint32_t runKind = records[0].kind;
    uint32_t runStart = 0;
    for (uint32_t i = 1; i < count; ++i) {
        if (records[i].kind == runKind) continue;
        store(runKind, runStart, i - runStart);
        runKind = records[i].kind;
        runStart = i;
    }
    store(runKind, runStart, count - runStart);
    for (const BtlTriggerRange& range : image->kinds) {
        if (range.count != 0) GDSBattleTrigger::SortTriggerRange(records, range.first, range.first + range.count);
    }
    return 1;
}

// ---- Table ----------------------------------------------------------------------------------------

void GDSBattleTrigger::ClearLists() {
    m_triggers.Clear();
    m_checks.Clear();
    m_calls.Clear();
    for (BtlTriggerRange& range : m_kinds) range = {};
    m_pStringTable = nullptr;
}

BtlTriggerRange GDSBattleTrigger::GetKindRange(uint32_t kind) const {
    return IsLoaded() && kind < kBtlTriggerKinds ? m_kinds[kind] : BtlTriggerRange{};
}

namespace {

template <class T>
const T* TrgRunAt(const TRecordList<T>& list, int32_t first, uint32_t count, uint32_t n) {
    if (n >= count) return nullptr;
    const int64_t position = int64_t{first} + n;
    return position >= 0 && position <= INT32_MAX ? list.At(static_cast<int32_t>(position)) : nullptr;
}

}  // namespace

const BtlTriggerCheck* GDSBattleTrigger::GetCheck(const BtlTriggerData& trigger, uint32_t n) const {
    return IsLoaded() ? TrgRunAt(m_checks, trigger.firstCheck, trigger.checkCount, n) : nullptr;
}

const BtlTriggerCall* GDSBattleTrigger::GetCall(const BtlTriggerData& trigger, uint32_t n) const {
    return IsLoaded() ? TrgRunAt(m_calls, trigger.firstCall, trigger.callCount, n) : nullptr;
}

int32_t GDSBattleTrigger::InsertTriggerByKind(BtlTriggerData* records, int32_t index) {
    if (records == nullptr || index < 1) return 0;
    while (index > 0 && records[index].kind < records[index - 1].kind) {
        std::swap(records[index], records[index - 1]);
        --index;
    }
    return index;
}

void GDSBattleTrigger::SortTriggerRange(BtlTriggerData* records, int32_t first, int32_t end) {
    if (records == nullptr) return;
    auto comesFirst = [](const BtlTriggerData& a, const BtlTriggerData& b) {
        return a.checkCount > b.checkCount || (a.checkCount == b.checkCount && a.callCount > b.callCount);
    };
    // The order of an exchange sort of neighbours (stable: equal triggers keep their order), in
    // n log n: a kind's run is as long as the file's announced count, and a quadratic sort of a
    // long run outlasted the fuzzer's time-out.
    if (end - first < 2) return;
    std::stable_sort(records + first, records + end, comesFirst);
}

bool LoadBattleTrigger(GDSBattleTrigger* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<TriggerImage>(table, areaId, data, size, GetBattleTriggerTagTable(), false,
                                         &ReleaseStagedTable<GDSBattleTrigger>);
}

varo::ResDataLoadFn GDSBattleTrigger::GetLoadCallback() {
    return &TrgLoadCallback;
}

}  // namespace vesk
