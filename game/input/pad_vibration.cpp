// The pad vibration requests and their once-a-frame mix (see pad_vibration.h).
#include "game/input/pad_vibration.h"

#include "engine/foundation/assertion.h"
#include "engine/input/input_device_set.h"
#include "engine/runtime/thread_utility.h"

namespace vesk {
namespace pad_vibration_detail {

// Battle jobs and parallel component phases must not add requests: the table is not guarded.
// Before the thread system has a main thread (the table's own tests) there is nothing to check.
void AssertPadVibrationThread() {
    VARO_ASSERT(!varo::IsThreadSystemActive() || varo::IsMainThread(), "pad vibrations run on the main thread");
}

void DrivePadMotors(float first, float second) {
    const float levels[2] = {first, second};
    varo::PadArrayCall9(levels);
}

}  // namespace pad_vibration_detail

using namespace pad_vibration_detail;

SlotHandle PadVibrationRequests::Add(const Request& request) {
    AssertPadVibrationThread();
    for (uint16_t i = 0; i < kSlotCount; ++i) {
        VibrationRequest& slot = m_slots[i];
        if (slot.handle) continue;
        // One counter serves all the slots, so a reused slot gets a new generation and Find turns
        // its old handle down until the counter has gone round. Generation 0 is skipped: the first
        // request gets 1, and after 65535 the counter wraps to 0 and the next request gets 1
        // again.
        const uint16_t generation = m_generation == 0 ? 1 : m_generation;
        m_generation = static_cast<uint16_t>(generation + 1);
        slot.handle = SlotHandle::Make(i, generation);
        slot.remainingTime = request.time;
        slot.firstStrength = request.firstStrength;
        slot.secondStrength = request.secondStrength;
        slot.priority = request.priority;
        return slot.handle;
    }
    return SlotHandle{};
}

void PadVibrationRequests::Update(float dt) {
    AssertPadVibrationThread();
    uint8_t best = 0;
    bool tookPart = false;
    float first = 0.0f;
    float second = 0.0f;
    for (VibrationRequest& slot : m_slots) {
        // Each slot is judged against the best seen so far, so index order matters: with
        // priorities 1, 3, 2 the first slot still counts down although the second replaces its
        // strengths, while the third waits.
        if (!slot.handle || slot.priority < best) continue;
        if (slot.priority > best) {
            first = slot.firstStrength;
            second = slot.secondStrength;
        } else {
            if (slot.firstStrength > first) first = slot.firstStrength;
            if (slot.secondStrength > second) second = slot.secondStrength;
        }
        best = slot.priority;
        tookPart = true;
        // The strengths are already in the mix here, so even a request made with time 0 counts for
        // one update.
        slot.remainingTime -= dt;
        // NaN is not above 0 either: such a request ends at once.
        if (!(slot.remainingTime > 0.0f)) slot = VibrationRequest{};
    }
    if (tookPart) {
        // The flag follows the mix even with the off switch set: requests run out unheard, and one
        // still alive when the switch is cleared drives the motors at the next update.
        if (m_off == 0) DrivePadMotors(first, second);
        m_vibrating = 1;
    } else if (m_vibrating != 0) {
        if (m_off == 0) DrivePadMotors(0.0f, 0.0f);
        m_vibrating = 0;
    }
}

VibrationRequest* PadVibrationRequests::Find(SlotHandle handle) {
    const uint16_t index = handle.Slot();
    if (!handle || index >= kSlotCount || m_slots[index].handle != handle) return nullptr;
    return &m_slots[index];
}

void PadVibrationRequests::Remove(SlotHandle handle) {
    if (VibrationRequest* slot = Find(handle)) *slot = VibrationRequest{};
}

void PadVibrationRequests::ClearAll() {
    // m_vibrating is left as it is, so the next Update, finding no request, still sends the
    // stopping (0, 0).
    for (VibrationRequest& slot : m_slots) slot = VibrationRequest{};
}

void PadVibrationRequests::Init() {
    // m_generation keeps running, so a handle from before Init does not match the next request in
    // its slot.
    ClearAll();
    m_vibrating = 0;
    m_off = 0;
}

void PadVibrationRequests::SetOffSwitch(bool off) {
    // The old m_off is tested before it is overwritten, so setting the switch twice stops the
    // motors once. The requests stay in their slots.
    if (off && m_off == 0 && m_vibrating != 0) {
        DrivePadMotors(0.0f, 0.0f);
        m_vibrating = 0;
    }
    m_off = off ? 1 : 0;
}

PadVibrationRequests& GetPadVibrationRequests() {
    static PadVibrationRequests table;
    return table;
}

}  // namespace vesk
