// CEventController: the game's event controller (cutscene events run through it). Its static
// instance is constant-initialised before the main code with no event running; the event code
// completes it. An event runs from Start to End; it is preparing while its script has not
// reached its ready point (or asks for the next event of a chain), which the event player
// reports through SetPreparing. The start mark stays until the event scene clears it.
#pragma once

#include <cstdint>

namespace vesk {

struct EVENT_START_RECORD {
    uint32_t eventId = 0;
    uint8_t areaId = 0;
};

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

    // Starts the event (marked as started, not preparing); false for event id 0.
    bool Start(const EVENT_START_RECORD& record) {
        if (record.eventId == 0) return false;
        m_runningEvent = record.eventId;
        m_areaId = record.areaId;
        m_startMark = 1;
        m_preparing = 0;
        return true;
    }
    bool IsPreparing() const { return m_preparing != 0; }
    void SetPreparing(bool on) { m_preparing = on ? 1 : 0; }
    bool HasStartMark() const { return m_startMark != 0; }
    void ClearStartMark() { m_startMark = 0; }
    bool IsRunning() const { return IsEventRunning(); }
    // Ends the event and releases what it made.
    void End() {
        m_runningEvent = 0;
        m_startMark = 0;
        m_preparing = 0;
    }
    uint8_t GetAreaId() const { return m_areaId; }

private:
    uint32_t m_runningEvent = 0;  // name hash of the running event; 0 none
    uint32_t m_eventDataSlot = 0;
    uint8_t m_areaId = 0;
    uint8_t m_startMark = 0;
    uint8_t m_preparing = 0;
};

CEventController& GetEventController();

}  // namespace vesk
