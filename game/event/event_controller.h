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

private:
    uint32_t m_runningEvent = 0;  // name hash of the running event; 0 none
};

CEventController& GetEventController();

}  // namespace vesk
