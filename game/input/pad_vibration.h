// The pad vibration requests: one table of 16 slots for the whole run, filled by battle hits,
// army battle events and scripts, and mixed once a frame into the one pair of motor strengths the
// pad is given. A slot holds a request while its stored handle is non-zero; a handle reaches its
// slot only while the slot stores that very handle. No allocation; main thread only.
#pragma once

#include <cstdint>

#include "game/system/slot_handle.h"

namespace vesk {

struct VibrationRequest {
    SlotHandle handle;  // 0 when the slot is free
    float remainingTime = 0.0f;  // seconds
    float firstStrength = 0.0f;  // 0..1
    float secondStrength = 0.0f;  // 0..1
    uint8_t priority = 0;  // higher wins
};

class PadVibrationRequests {
public:
    static constexpr uint16_t kSlotCount = 16;

    struct Request {
        float time = 0.0f;
        float firstStrength = 0.0f;
        float secondStrength = 0.0f;
        uint8_t priority = 0;
    };

    // The first free slot (lowest index) takes the request; 0 when all 16 are in use.
    SlotHandle Add(const Request& request);
    // Once a frame. Walks the slots in index order keeping a running best priority: a slot below
    // it waits (its time does not run), one above it replaces the output, an equal one raises each
    // strength to the larger; every slot that took part counts down and is freed once its time is
    // not above 0. The pad is called at most once: with the output when a slot took part, or with
    // (0, 0) once after the last one ended. Nothing reaches the pad while the off switch is set.
    void Update(float dt);
    // The slot of a live handle, else null.
    VibrationRequest* Find(SlotHandle handle);
    void Remove(SlotHandle handle);
    void ClearAll();
    // Every slot freed and both flags cleared.
    void Init();
    void Release() {}

    // The vibration option: set while it is off. Turning it on while the motors run stops them at
    // once, so that a vibration under way does not outlast the option.
    void SetOffSwitch(bool off);
    bool IsOff() const { return m_off != 0; }
    const VibrationRequest& SlotAt(uint16_t index) const { return m_slots[index]; }

private:
    friend struct PadVibrationPeek;  // whether the last mix drove the motors, read by tests

    VibrationRequest m_slots[kSlotCount];
    uint16_t m_generation = 0;
    uint8_t m_vibrating = 0;
    uint8_t m_off = 0;
};

// The run's one table.
PadVibrationRequests& GetPadVibrationRequests();

}  // namespace vesk
