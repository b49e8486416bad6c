// The event command track: its clock, its runner, skipping and jumps.
#include "game/event/event_track.h"

#include <cstring>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "game/data/events/event_resource_config.h"
#include "game/data/game_data_root.h"
#include "game/event/event_command_protocol.h"

namespace vesk {

namespace {
// Kept in the allocator id: Free leaves memory marked with this bit alone.
constexpr uint8_t kNotOwnedBit = 0x80;
}  // namespace

// Without the table or a record for the name the result is 0, which adds nothing to the attributes
// a track collects.
uint32_t GetEventCommandAttributes(uint32_t nameHash) {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSEventCmndConfig* table =
        root != nullptr ? root->GetTable<GDSEventCmndConfig>(GameDataSlot::EventCmndConfig) : nullptr;
    if (table == nullptr || !table->IsLoaded()) return 0;
    const EV_CMND_INFO_DATA* record = table->FindRecord(nameHash);
    return record != nullptr ? record->attributes : 0;
}

bool EventTrack::Init(uint8_t allocatorId, uint32_t capacity) {
    Free();
    if (capacity == 0) return false;
    // The size is worked out in 64 bits, so a large capacity cannot wrap to a small block.
    void* memory = varo::AllocateFromAllocator(uint64_t{capacity} * sizeof(EventCommand), allocatorId, {16});
    if (memory == nullptr) return false;
    m_commands = static_cast<EventCommand*>(memory);
    // The block is raw memory, so every command is constructed here before AddCommand assigns to
    // it.
    for (uint32_t i = 0; i < capacity; ++i) ::new (&m_commands[i]) EventCommand();
    m_allocatorId = allocatorId;
    m_capacity = capacity;
    m_index = 0;
    m_state = kEventTrackLoaded;
    return true;
}

bool EventTrack::AddCommand(const EventCommand& command) {
    if (m_commands == nullptr || m_index >= m_capacity) return false;
    // While the track is filled, m_index is the write position; in Run it is the play position. It
    // has to be back at 0 before the first Run, or a full track would end without running a
    // command.
    m_commands[m_index++] = command;
    m_attributes |= GetEventCommandAttributes(command.NameHash());
    return true;
}

uint8_t EventTrack::RunCommandOnce(const EventCommand& command, uint8_t skip) {
    return DispatchEventCommands(command, this, skip);
}

void EventTrack::Advance() {
    ++m_index;
    m_commandTime = 0.0f;
    m_rawCommandTime = 0.0f;
    m_commandStarted = 0;
}

// Command start times are compared with m_time, which counts dt x fps: 0.5 seconds at 60 add 30.
// The first call ignores dt, so commands due at 0 run before the clock moves.
void EventTrack::Run(float dt, float fps) {
    if (m_state != kEventTrackRunning) return;
    if (m_started == 0) {
        m_started = 1;  // the first run leaves the clock at 0
    } else if (m_hold == 0) {
        m_rawTime += dt;
        m_time += dt * fps;
    }
    // The hold stops only the track's clock; the time of a waiting command goes on.
    if (m_waiting != 0) {
        m_commandTime += dt * fps;
        m_rawCommandTime += dt;
    }
    while (m_index < m_capacity) {
        const EventCommand& command = m_commands[m_index];
        // A negative start time is due at once. At time 30 a command for 45 ends the loop, even
        // when a later one is due earlier, because the order of the list decides.
        if (command.startTime > m_time && !(command.startTime < 0.0f)) break;
        // Cleared before the handler runs, so a 1 found after it was set during the call, as
        // JumpToCommand does.
        m_waiting = 0;
        const uint8_t result = RunCommandOnce(command, 0);
        if (result == kEventResultWait) {
            // The index stays, so the next Run hands over the same command again, now marked as
            // started.
            m_waiting = 1;
            m_commandStarted = 1;
            break;
        }
        // A handler that stopped the runner itself (a jump) keeps the track where it put it.
        if (m_waiting != 0) break;
        Advance();
    }
    if (m_index >= m_capacity) m_state = kEventTrackEnded;
}

void EventTrack::Skip() {
    m_time = -1.0f;
    while (m_index < m_capacity) {
        // A command that jumps while skipped must not send the skip round again: every command
        // runs once, in order, whatever it does to the index.
        const uint32_t at = m_index;
        // The result is ignored, so a command that asks to wait does not hold up the skip.
        RunCommandOnce(m_commands[at], 1);
        m_index = at;
        Advance();
    }
    // A jump made during the skip leaves this at 1, so it is cleared once the loop is through.
    m_waiting = 0;
    m_state = kEventTrackEnded;
}

// Moves the clock by 60 units a second, whatever fps Run is given: 0.5 seconds add 30. The time of
// a waiting command is not changed.
void EventTrack::AdvanceTime(float seconds) {
    m_rawTime += seconds;
    m_time += seconds * 60.0f;
}

// May be called repeatedly: the null pointer keeps the block from being freed twice. Init relies
// on this by calling it first.
void EventTrack::Free() {
    if (m_commands != nullptr && (m_allocatorId & kNotOwnedBit) == 0) varo::FreeToAllocator(m_commands, m_allocatorId);
    m_commands = nullptr;
    m_capacity = 0;
    m_index = 0;
    m_time = m_rawTime = m_commandTime = m_rawCommandTime = 0.0f;
    m_waiting = m_hold = m_started = m_commandStarted = 0;
    m_state = kEventTrackEmpty;
    m_stepCount = 0;
    m_attributes = 0;
    m_allocatorId = 0;
}

namespace {
// The probe's type decides the comparison, and types not listed match any value. Floats must be
// exactly equal, and a null text matches nothing, not even another null.
bool ArgumentsMatch(const varo::ParamValue& probe, const varo::ParamValue& value) {
    switch (probe.m_type) {
        case varo::kParamInt:
        case varo::kParamUInt:
            return probe.GetInt(0) == value.GetInt(0);
        case varo::kParamFloat:
            return probe.GetFloat(0) == value.GetFloat(0);
        case varo::kParamText: {
            const char* a = probe.GetText();
            const char* b = value.m_type == varo::kParamText ? value.GetText() : nullptr;
            if (a == nullptr || b == nullptr) return false;
            const size_t length = std::strlen(a);
            return std::strlen(b) == length && std::memcmp(a, b, length) == 0;
        }
        default:
            return true;
    }
}
}  // namespace

// Start times are not compared, so a probe finds its command wherever it stands in time. The
// argument counts must agree first, so one bound, cut to the array's capacity, serves both
// commands.
bool EventCommandsEqual(const EventCommand& probe, const EventCommand& command) {
    if (probe.NameHash() != command.NameHash() || probe.argumentCount != command.argumentCount) return false;
    const uint32_t count = probe.argumentCount < kEventArgumentCapacity ? probe.argumentCount : kEventArgumentCapacity;
    for (uint32_t i = 0; i < count; ++i) {
        if (!ArgumentsMatch(probe.arguments[i], command.arguments[i])) return false;
    }
    return true;
}

// Searches from the first command, so a jump can go backwards, and among equal commands the first
// wins. The clock is left as it is. Without a match nothing changes.
bool EventTrack::JumpToCommand(const EventCommand& probe) {
    for (uint32_t i = 0; i < m_capacity; ++i) {
        if (!EventCommandsEqual(probe, m_commands[i])) continue;
        m_index = i;
        // Makes Run leave its loop without advancing. Otherwise it would step past the target,
        // which now runs in a later Run call.
        m_waiting = 1;
        m_commandTime = 0.0f;
        m_rawCommandTime = 0.0f;
        m_commandStarted = 0;
        return true;
    }
    return false;
}

bool JumpToEventTag(EventTrack& track, const char* tag) {
    if (tag == nullptr) return false;
    // The probe carries the tag as its only argument, so only a command of this name with exactly
    // that one text matches. Its start time of 0 plays no part.
    EventCommand probe = EventCommand::Make(varo::ConstCrc32("CMND_EV_SET_JUMP_TAG"), 0.0f);
    probe.Add(varo::ParamValue::Text(tag));
    return track.JumpToCommand(probe);
}

}  // namespace vesk
