// plat::physics simulation events: what a scene reports to its event callback during a step
// (contacts between shapes and trigger entries/exits). The callback runs on the worker that runs
// the step; the scene holds it by pointer and never owns it. One callback per scene.
#pragma once

#include <cstdint>

namespace plat::physics {

// Contact events (bits of ContactReport::events).
inline constexpr uint32_t kContactTouchFound = 0x4;
inline constexpr uint32_t kContactTouchLost = 0x10;
// Trigger status (TriggerReport::status).
inline constexpr uint32_t kTriggerEnter = 0x4;
inline constexpr uint32_t kTriggerLeave = 0x10;

struct ContactReport {
    uint32_t shape0 = 0;
    uint32_t shape1 = 0;
    uint32_t events = 0;
};
static_assert(sizeof(ContactReport) == 12);

struct TriggerReport {
    uint32_t triggerShape = 0;
    uint32_t otherShape = 0;
    uint32_t status = 0;
};
static_assert(sizeof(TriggerReport) == 12);

class SimulationEventCallback {
public:
    virtual ~SimulationEventCallback() = default;
    virtual void OnContact(const ContactReport& report) = 0;
    virtual void OnTrigger(const TriggerReport& report) = 0;
};

}  // namespace plat::physics
