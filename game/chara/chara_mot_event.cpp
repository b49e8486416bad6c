// The motion-event property, its handler table built from the handlers' list, and the reading
// of event arguments (see chara_mot_event.h).
#include "game/chara/chara_mot_event.h"

#include <mutex>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/object/param_value.h"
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

void BuildMotionEventTable() {
    const IMotionEventHandlers* handlers = Seam<IMotionEventHandlers>::Get();
    const NamedMotionEvent* names = handlers != nullptr ? handlers->GetNamedEvents() : nullptr;
    if (names == nullptr) return;  // no handlers: every event is unknown
    for (uint32_t i = 0; i < kMotionEventCount; ++i) {
        g_motionEntries[i] = MotionEventEntry{varo::CalcNameHash(names[i].name), names[i].handler, names[i].name};
    }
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

// One typed value read as an integer: element 0 of an array or of a value's data, floats
// truncated toward zero.
int32_t ReadMotEventInt(const varo::ParamValue& value) {
    return value.GetInt(0);
}

}  // namespace chara_mot_event_detail

const MotionEventTable& GetMotionEventTable() {
    static std::once_flag s_once;
    std::call_once(s_once, &chara_mot_event_detail::BuildMotionEventTable);
    return chara_mot_event_detail::g_motionTable;
}

const MotionEventEntry* FindMotionEventEntry(uint32_t nameHash) {
    const MotionEventTable& table = GetMotionEventTable();
    int32_t low = 0;
    int32_t high = static_cast<int32_t>(table.count) - 1;
    while (low <= high) {
        const int32_t middle = low + (high - low) / 2;
        const uint32_t key = table.entries[middle].nameHash;
        if (key == nameHash) return &table.entries[middle];
        if (key < nameHash) {
            low = middle + 1;
        } else {
            if (middle <= 0) break;
            high = middle - 1;
        }
    }
    return nullptr;
}

MotionEventHandler FindMotionEventHandler(uint32_t nameHash) {
    const MotionEventEntry* entry = FindMotionEventEntry(nameHash);
    return entry != nullptr ? entry->handler : GetMotionEventTable().defaultHandler;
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
    const MotionEventHandler handler = FindMotionEventHandler(hash);
    if (handler == nullptr) return false;
    return handler(GetObject(), args, args != nullptr ? count : 0);
}

uint32_t ReadMotEventArgs(MotEventArgs& args, const varo::ParamValue* values, uint32_t count) {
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
