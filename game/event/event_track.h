// EventTrack: the timed command list of one event part (and of the field's event talk), played on
// a clock of 1/60-s frames. Each run advances the clock (not on the first run, not while held) and
// runs, in order, every command whose time has come through the two event command tables; a
// command that answers "wait" keeps the track on it, and it is called again next frame with its
// waiting times grown. Skipping runs every remaining command once in skip mode. The command array
// comes from a memory area and is given back by Free; capacity is fixed at Init and a full track
// refuses more. States: 0 empty, 1 loaded, 2 running, 4 ended. Main thread only.
#pragma once

#include <cstdint>

#include "game/event/event_command.h"

namespace vesk {

enum EventTrackState : uint8_t {
    kEventTrackEmpty = 0,
    kEventTrackLoaded = 1,
    kEventTrackRunning = 2,
    kEventTrackEnded = 4,
};

class EventTrack {
public:
    // Takes an array of `capacity` commands from the allocator (bit 7 of the id: the array is not
    // owned and never given back), every argument "none"; index 0, state 1. False, and the track
    // left empty, for a capacity of 0 or when memory is short.
    bool Init(uint8_t allocatorId, uint32_t capacity);
    // Appends at the fill position and ORs the command's attributes (the event command table's
    // record of its hash) into the mask. False on a full track or one without capacity.
    bool AddCommand(const EventCommand& command);
    // One frame: dt seconds, fps frames per second (only while running).
    void Run(float dt, float fps);
    // Every command from the current one to the last, once, in skip mode; the track ends.
    void Skip();
    // Runs one command through the first table, then the second when the first lacks it.
    uint8_t RunCommandOnce(const EventCommand& command, uint8_t skip);
    // The first command equal to the probe (same hash and argument count; each integer, float
    // and text argument of the probe equal) becomes current and the track waits for this frame.
    // False when none matches.
    bool JumpToCommand(const EventCommand& probe);

    void Start() {
        m_state = kEventTrackRunning;
        m_index = 0;
        m_commandStarted = 0;
    }
    void End() {
        m_index = m_capacity;
        m_state = kEventTrackEnded;
    }
    void Restart() {
        m_state = kEventTrackRunning;
        m_index = 0;
        m_commandStarted = 0;
    }
    bool IsEnded() const { return m_state == kEventTrackEnded; }
    bool IsActive() const { return m_commands != nullptr && m_state != kEventTrackEmpty; }
    bool HasAttribute(uint32_t mask) const { return (m_attributes & mask) != 0; }
    // seconds on the raw clock, seconds x 60 on the track clock.
    void AdvanceTime(float seconds);
    // The command array given back (unless not owned); everything zeroed.
    void Free();

    uint8_t GetState() const { return m_state; }
    uint32_t GetCapacity() const { return m_capacity; }
    uint32_t GetIndex() const { return m_index; }
    const EventCommand* GetCommand(uint32_t i) const { return i < m_capacity ? &m_commands[i] : nullptr; }
    // The current command: the one the runner is calling or will call next; null at the end.
    const EventCommand* GetCurrent() const { return GetCommand(m_index); }
    float GetTime() const { return m_time; }
    float GetCommandTime() const { return m_commandTime; }
    float GetRawCommandTime() const { return m_rawCommandTime; }
    uint32_t GetAttributes() const { return m_attributes; }
    uint32_t GetStepCount() const { return m_stepCount; }
    void CountStep() { ++m_stepCount; }

    // The clock stands still while held (commands still run and wait).
    void SetHold(bool on) { m_hold = on ? 1 : 0; }
    bool IsHeld() const { return m_hold != 0; }
    // A handler that must stop the runner without asking to be called again sets waiting.
    void SetWaiting(bool on) { m_waiting = on ? 1 : 0; }
    bool IsWaiting() const { return m_waiting != 0; }
    // True on the first call of the current command: the runner keeps this bit per command (it
    // is set once the command has waited and cleared when the track moves on), so a command that
    // takes two calls never mistakes a frame of zero length for its first call.
    bool IsFirstCall() const { return m_commandStarted == 0; }

private:
    // Clears the times and the started bit of the current command and moves to the next.
    void Advance();

    uint8_t m_allocatorId = 0;
    EventCommand* m_commands = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_index = 0;
    float m_time = 0.0f;  // frames since the start
    float m_rawTime = 0.0f;  // seconds since the start
    float m_commandTime = 0.0f;  // frames the current command has waited
    float m_rawCommandTime = 0.0f;
    uint8_t m_waiting = 0;
    uint8_t m_hold = 0;
    uint8_t m_started = 0;  // the first run happened
    uint8_t m_state = kEventTrackEmpty;
    uint8_t m_commandStarted = 0;
    uint32_t m_stepCount = 0;
    uint32_t m_attributes = 0;
    friend struct EventTrackPeek;  // read accessors only tests use
};

// The track jumps to its first "CMND_EV_SET_JUMP_TAG" whose one text argument is `tag` (compared
// by content) and stops for this frame; the clock is left as it is. False, nothing changed, for a
// null tag or when the track has no such marker.
bool JumpToEventTag(EventTrack& track, const char* tag);

// Whether two argument lists match as a jump compares them (the probe decides the types compared).
bool EventCommandsEqual(const EventCommand& probe, const EventCommand& command);

// The attributes of a command hash in the event command table; 0 while the table is not loaded.
uint32_t GetEventCommandAttributes(uint32_t nameHash);

}  // namespace vesk
