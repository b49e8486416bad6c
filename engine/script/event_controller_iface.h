// IEventController: the engine's view of the game's event controller. The engine and the scenes
// that run story events start, step, watch and end them only through these operations; the game
// implements them over its running-event object. The implementation is a constant-initialised
// static, so every operation is valid before the main code runs. Main thread only.
#pragma once

#include <cstdint>

namespace varo {

class IEventController {
public:
    constexpr IEventController() = default;
    virtual ~IEventController() = default;
    // One frame of the running event: the frame time in seconds and the frames per second its
    // tracks count (the game steps it with 60).
    virtual void Update(float frameTime, float framesPerSecond) = 0;
    // Starts the event `eventId`; false when refused (id 0, or an event still loading or playing).
    virtual bool Start(uint32_t eventId) = 0;
    // True while the running event's first cut has not begun.
    virtual bool IsWaitingForCut() const = 0;
    // Lets a loaded event that waits for its cut go on playing.
    virtual void ReleaseHold() = 0;
    // True while an event loads, waits or plays.
    virtual bool IsRunning() const = 0;
    // Ends the running event and gives back what it made.
    virtual void End() = 0;

protected:
    IEventController(const IEventController&) = default;
    IEventController& operator=(const IEventController&) = default;
};

}  // namespace varo
