// CEventController: the game's event controller, the engine's way to the one event player. Its
// static instance is constant-initialised before the main code; every operation forwards to the
// event player (Update also steps the field's event talk). What the field reads of the running
// event (its id, its part, whether the event camera holds the picture) is answered from the
// player too. Main thread only.
#pragma once

#include <cstdint>

#include "engine/script/event_controller_iface.h"

namespace vesk {

// The running event as the field reads it: its id and the kind byte of its environment.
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
    constexpr CEventController() = default;

    // The binding's release and the late step have nothing to do here.
    void Terminate() override {}
    void Update(float frameTime, float framesPerSecond) override;
    void LateUpdate(float) override {}
    bool Start(uint32_t eventId) override;
    bool IsWaitingForCut() const override;
    void ReleaseHold() override;
    bool IsRunning() const override;
    void End() override;

    bool IsEventRunning() const { return IsRunning(); }
    // The current part's event id, 0 while no event runs.
    uint32_t GetRunningEvent() const;
    // The event data slot the current part plays from (its part number).
    uint32_t GetEventDataSlot() const;
    // The current part's entry while an event runs, else null.
    const EVENT_ENTRY* GetCurrentEntry() const;
    // The parts begun since the last end: it rises when the next part of a chain begins.
    uint32_t GetCurrentEventIndex() const;
    // While the event camera holds the picture, the field's camera and listener follow it.
    bool OwnsCamera() const;
    // Whether the event shows a talk window (the field keeps its camera then).
    bool IsWindowShown() const { return m_windowShown != 0; }
    void SetWindowShown(bool on) { m_windowShown = on ? 1 : 0; }
    EVENT_PLAYER_PENDING& GetPending() { return m_pending; }
    const EVENT_PLAYER_PENDING& GetPending() const { return m_pending; }

private:
    uint8_t m_windowShown = 0;
    EVENT_PLAYER_PENDING m_pending;
    mutable EVENT_ENTRY m_entry;
};

CEventController& GetEventController();

// The event flag word the event commands set. While bit 0x20 is set, the map's placed sound
// areas are not stepped.
inline constexpr uint32_t kEventFlagSoundAreasOff = 0x20;
uint32_t& EventFlagWord();

}  // namespace vesk
