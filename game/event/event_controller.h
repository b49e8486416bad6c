// CEventController: the game's event controller (cutscene events run through it). Its static
// instance is constant-initialised before the main code with no event running; the event code
// completes it.
#pragma once

#include <cstdint>

namespace vesk {

class CEventController {
public:
    constexpr CEventController() = default;
    bool IsEventRunning() const { return m_runningEvent != 0; }
    uint32_t GetRunningEvent() const { return m_runningEvent; }
    // The event data slot (0-3) whose tables the event plays from.
    uint32_t GetEventDataSlot() const { return m_eventDataSlot; }
    // Ignored for a slot above 3.
    void SetEventDataSlot(uint32_t slot) {
        if (slot < 4) m_eventDataSlot = slot;
    }

private:
    uint32_t m_runningEvent = 0;  // name hash of the running event; 0 none
    uint32_t m_eventDataSlot = 0;
};

CEventController& GetEventController();

}  // namespace vesk
