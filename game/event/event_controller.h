// CEventController: the game's event controller (cutscene events run through it). Its static
// instance is constant-initialised before the main code with no event running; the event code
// completes it. An event runs from Start to End; it is preparing while its script has not
// reached its ready point (or asks for the next event of a chain), which the event player
// reports through SetPreparing. The start mark stays until the event scene clears it.
#pragma once

#include <cstdint>

#include "engine/script/event_controller_iface.h"

namespace vesk {

struct EVENT_START_RECORD {
    uint32_t eventId = 0;
    uint8_t areaId = 0;
    uint8_t kind = 0;  // the event data's kind byte
};

// One of the controller's four event entries (one per event data slot): the event it holds
// (0: none) and the kind byte of its event data.
struct EVENT_ENTRY {
    uint32_t eventId = 0;
    uint8_t kind = 0;
};

// Values the field hands the event player ahead of an event: a target position with its value,
// and a range; each with the flag that says it was given.
struct EVENT_PLAYER_PENDING {
    float position[3] = {};
    float value = 0.0f;
    uint8_t positionSet = 0;
    float range[2] = {};
    uint8_t rangeSet = 0;
};

class CEventController final : public varo::IEventController {
public:
    static constexpr uint32_t kEntryCount = 4;

    constexpr CEventController() = default;
    bool IsEventRunning() const { return m_runningEvent != 0; }
    uint32_t GetRunningEvent() const { return m_runningEvent; }
    // The event data slot (0-3) whose tables the event plays from.
    uint32_t GetEventDataSlot() const { return m_eventDataSlot; }
    // Ignored for a slot above 3.
    void SetEventDataSlot(uint32_t slot) {
        if (slot < 4) m_eventDataSlot = slot;
    }

    // Starts the event (marked as started, not preparing); false for event id 0. Each start
    // raises the current event index (the first event after an end is 1).
    bool Start(const EVENT_START_RECORD& record) {
        if (record.eventId == 0) return false;
        ++m_eventIndex;
        m_runningEvent = record.eventId;
        m_areaId = record.areaId;
        m_entries[m_eventDataSlot] = EVENT_ENTRY{record.eventId, record.kind};
        m_startMark = 1;
        m_preparing = 0;
        return true;
    }
    bool StartEvent(uint32_t eventId, uint8_t areaId) override {
        EVENT_START_RECORD record;
        record.eventId = eventId;
        record.areaId = areaId;
        return Start(record);
    }
    bool IsPreparing() const override { return m_preparing != 0; }
    void SetPreparing(bool on) { m_preparing = on ? 1 : 0; }
    bool HasStartMark() const { return m_startMark != 0; }
    void ClearStartMark() override { m_startMark = 0; }
    bool IsRunning() const override { return IsEventRunning(); }
    // Ends the event and releases what it made.
    void End() override {
        m_runningEvent = 0;
        m_startMark = 0;
        m_preparing = 0;
        m_eventIndex = 0;
        m_ownsCamera = 0;
        m_windowShown = 0;
        for (EVENT_ENTRY& entry : m_entries) entry = EVENT_ENTRY{};
    }
    // The entry of the current event data slot while it holds an event, else null.
    const EVENT_ENTRY* GetCurrentEntry() const {
        const EVENT_ENTRY& entry = m_entries[m_eventDataSlot % kEntryCount];
        return m_eventDataSlot < kEntryCount && entry.eventId != 0 ? &entry : nullptr;
    }
    // The index of the current event of a chain, 0 while none ran since the last end.
    uint32_t GetCurrentEventIndex() const { return m_eventIndex; }
    // While the event owns the camera, the field's camera and listener follow the event's.
    bool OwnsCamera() const { return m_ownsCamera != 0; }
    void SetOwnsCamera(bool on) { m_ownsCamera = on ? 1 : 0; }
    // Whether the event shows a talk window.
    bool IsWindowShown() const { return m_windowShown != 0; }
    void SetWindowShown(bool on) { m_windowShown = on ? 1 : 0; }
    uint8_t GetAreaId() const { return m_areaId; }
    EVENT_PLAYER_PENDING& GetPending() { return m_pending; }
    const EVENT_PLAYER_PENDING& GetPending() const { return m_pending; }

private:
    uint32_t m_runningEvent = 0;  // name hash of the running event; 0 none
    uint32_t m_eventDataSlot = 0;
    uint8_t m_areaId = 0;
    uint8_t m_startMark = 0;
    uint8_t m_preparing = 0;
    uint32_t m_eventIndex = 0;
    uint8_t m_ownsCamera = 0;
    uint8_t m_windowShown = 0;
    EVENT_PLAYER_PENDING m_pending;
    EVENT_ENTRY m_entries[kEntryCount] = {};
};

CEventController& GetEventController();

// The event flag word the event commands set. While bit 0x20 is set, the map's placed sound
// areas are not stepped.
inline constexpr uint32_t kEventFlagSoundAreasOff = 0x20;
uint32_t& EventFlagWord();

}  // namespace vesk
