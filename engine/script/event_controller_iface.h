// IEventController: the engine's view of the game's event controller. The engine and the scenes
// that run story events start, step, watch and end them only through these operations; the game
// implements them over its running-event object. The implementation is a constant-initialised
// static, so every operation is valid before the main code runs. Main thread only.
//
// The binding: the game binds its controller once at start-up and it is released at teardown;
// the "CEventUtility" component type steps it each frame (EventUtilityPhase) and the forwarders
// below reach it. With nothing bound they do nothing and answer false.
#pragma once

#include <cstdint>

namespace varo {

class IEventController {
public:
    constexpr IEventController() = default;
    virtual ~IEventController() = default;
    // Called once when the binding is released at teardown.
    virtual void Terminate() = 0;
    // One frame of the running event: the frame time in seconds and the frames per second its
    // tracks count (the game steps it with 60).
    virtual void Update(float frameTime, float framesPerSecond) = 0;
    // The frame's late step, after the other components of the frame.
    virtual void LateUpdate(float frameTime) = 0;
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

// Binds the game's controller (null unbinds without terminating).
void BindEventController(IEventController* controller);
// Terminates the bound controller, then unbinds; with nothing bound it only clears the binding.
void ReleaseEventController();
IEventController* GetBoundEventController();

// The "CEventUtility" type's phase work: phase 0x2 updates the bound controller with the type's
// frame time at 60 frames per second, phase 0x4 runs its late update. Always true.
bool EventUtilityPhase(uint32_t phase, float frameTime);
// The "CEventEndUtility" type's work: whether the event system exists (a controller is bound).
// No step of the controller is left for the end of the frame: its late update runs in the
// "CEventUtility" type's phase 0x4.
bool EventEndUtilityPhase(uint32_t phase, float frameTime);

// The bound controller's operations; false (or nothing) while none is bound.
bool StartEvent(uint32_t eventId);
bool QueryEventState();
void ClearEventFlag();
bool IsEventRunning();
void EndEvent();

}  // namespace varo
