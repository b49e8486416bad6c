// The motion-event property, its handler table built from the handlers' list, and the reading
// of event arguments (see chara_mot_event.h).
#include "game/chara/chara_mot_event.h"

#include <cassert>
#include <mutex>

#include "engine/foundation/bisect.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/runtime/thread_utility.h"
#include "game/system/seam.h"

namespace vesk {

using varo::operator""_h;

namespace chara_mot_event_detail {

void CompleteCharaMotEventAtStartup() {
    CompleteCharaMotEventClass();
}
VARO_STARTUP_RECORD(kCharaMotEventRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteCharaMotEventAtStartup, nullptr, nullptr);


MotionEventEntry g_motionEntries[kMotionEventCount];
MotionEventTable g_motionTable;
std::once_flag g_motionTableOnce;

void BuildMotionEventTable() {
    const IMotionEventHandlers* handlers = Seam<IMotionEventHandlers>::Get();
    const NamedMotionEvent* names = handlers != nullptr ? handlers->GetNamedEvents() : nullptr;
    if (names == nullptr) return;  // no handlers: every event is unknown
    for (uint32_t i = 0; i < kMotionEventCount; ++i) {
        g_motionEntries[i] = MotionEventEntry{varo::CalcNameHash(names[i].name), names[i].handler, names[i].name};
    }
    // The plain exchange sort: the names hash apart, so the order is the hashes' order.
    for (uint32_t i = 0; i + 1 < kMotionEventCount; ++i) {
        for (uint32_t j = i + 1; j < kMotionEventCount; ++j) {
            if (g_motionEntries[i].nameHash > g_motionEntries[j].nameHash) {
                const MotionEventEntry held = g_motionEntries[i];
                g_motionEntries[i] = g_motionEntries[j];
                g_motionEntries[j] = held;
            }
        }
    }
    g_motionTable = MotionEventTable{g_motionEntries, kMotionEventCount, nullptr};
}

void PrepareMotionEventTable() {
    std::call_once(g_motionTableOnce, &BuildMotionEventTable);
}
// Built with the program's other name tables, before any thread that animates characters starts.
VARO_STARTUP_RECORD(kMotionEventTableRecord, varo::StartupKind::kNameTable, varo::kStartupRankGame,
                    &PrepareMotionEventTable, nullptr, nullptr);

// One typed value read as an integer: element 0 of an array or of a value's data, floats
// truncated toward zero.
int32_t ReadMotEventInt(const varo::ParamValue& value) {
    return value.GetInt(0);
}

}  // namespace chara_mot_event_detail

const MotionEventTable& GetMotionEventTable() {
    chara_mot_event_detail::PrepareMotionEventTable();
    return chara_mot_event_detail::g_motionTable;
}

MotionEventHandler BisectHandlerTable(uint32_t key, const MotionEventEntry* entries, uint16_t count,
                                      MotionEventHandler fallback) {
    if (entries == nullptr) return fallback;
    const int32_t found = varo::BisectLowerMiddle(
        static_cast<int32_t>(count), key, [entries](int32_t i) { return entries[i].nameHash; },
        [](uint32_t a, uint32_t b) { return a < b; });
    return found >= 0 ? entries[found].handler : fallback;
}

const MotionEventEntry* FindMotionEventEntry(uint32_t nameHash) {
    const MotionEventTable& table = GetMotionEventTable();
    if (table.entries == nullptr) return nullptr;
    const int32_t found = varo::BisectLowerMiddle(
        static_cast<int32_t>(table.count), nameHash, [&table](int32_t i) { return table.entries[i].nameHash; },
        [](uint32_t a, uint32_t b) { return a < b; });
    return found >= 0 ? &table.entries[found] : nullptr;
}

MotionEventHandler FindMotionEventHandler(uint32_t nameHash) {
    const MotionEventTable& table = GetMotionEventTable();
    return BisectHandlerTable(nameHash, table.entries, table.count, table.defaultHandler);
}

bool CompleteCharaMotEventClass() {
    return varo::CompleteAndBindClass<CCharaMotEvent>("CCharaMotEvent"_h);
}

CCharaMotEvent* FindOrAddCharaMotEvent(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    return dynamic_cast<CCharaMotEvent*>(object->FindProperty("CCharaMotEvent"_h, true));
}

CCharaMotEvent::CCharaMotEvent() {
    m_receivesMessages = 1;
}

bool CCharaMotEvent::OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) {
    (void)values;
    return SendEvent(hash, static_cast<const varo::ParamValue*>(argument), count > 0 ? static_cast<uint32_t>(count) : 0);
}

bool CCharaMotEvent::SendEvent(uint32_t hash, const varo::ParamValue* args, uint32_t count) {
    // Other messages reach every property from any thread (a draw worker's render event) and end
    // in the read-only lookup; the handlers change shared game objects without locks.
    const MotionEventHandler handler = FindMotionEventHandler(hash);
    if (handler == nullptr) return false;
    assert(!varo::IsThreadSystemActive() || varo::IsMainThread());
    return handler(GetObject(), args, args != nullptr ? count : 0);
}

uint32_t UnpackMotionEventArgs(MotionEventArgs& args, const varo::ParamValue* values, uint32_t count) {
    using chara_mot_event_detail::ReadMotEventInt;
    if (values == nullptr || count == 0) return 0;
    const varo::ParamValue& first = values[0];
    args.data = first.HoldsPointer() || first.m_type == varo::kParamText ? first.GetPointer()
                                                                         : static_cast<const void*>(&first.m_data);
    args.count = first.m_count;
    if (count >= 2) args.integerA = ReadMotEventInt(values[1]);
    if (count >= 3) {
        // Elements past the value's count read as 0.
        const varo::ParamValue& timing = values[2];
        args.vector[0] = timing.GetFloat(0);
        args.vector[1] = timing.GetFloat(4);
        args.vector[2] = timing.GetFloat(1);
        args.vector[3] = timing.GetFloat(2);
        args.vector[4] = timing.GetFloat(3);
    }
    if (count >= 4) args.integerB = ReadMotEventInt(values[3]);
    return count < 4 ? count : 4;
}

}  // namespace vesk
