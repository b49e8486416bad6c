// IEventController: the engine's view of the game's event controller. The engine and the scenes
// that run story events start, watch and end them only through these operations; the game
// implements them over its running-event object. The implementation is a constant-initialised
// static, so every operation is valid before the main code runs. Main thread only.
#pragma once

#include <cstdint>

namespace varo {

class IEventController {
public:
    constexpr IEventController() = default;
    virtual ~IEventController() = default;
    // Starts the event `eventId`, its data taken from memory area `areaId`; false when refused.
    virtual bool StartEvent(uint32_t eventId, uint8_t areaId) = 0;
    // True until the running event's script reached its ready point.
    virtual bool IsPreparing() const = 0;
    // The event scene took the start: the start mark goes.
    virtual void ClearStartMark() = 0;
    virtual bool IsRunning() const = 0;
    // Ends the running event and releases what it made.
    virtual void End() = 0;

protected:
    IEventController(const IEventController&) = default;
    IEventController& operator=(const IEventController&) = default;
};

}  // namespace varo
