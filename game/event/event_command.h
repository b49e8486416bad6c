// EventCommand: one timed command of an event part, the record both event command tables run. It
// begins with the engine's command head (the name hash), then its start time in frames of 1/60 s
// (negative: as soon as the track reaches it), its argument count (0..16) and sixteen typed
// values; the values past the count are always "none" (type 6, count 1), so a handler that reads a
// required argument without testing the count reads 0. Handlers read their arguments through the
// readers here, never through the raw values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/object/property/param_value.h"
#include "engine/script/command_table.h"

namespace vesk {

struct EventCommandRecord;

inline constexpr uint32_t kEventArgumentCapacity = 16;

struct EventCommand {
    varo::EventCommandRecord head;  // name hash of the "CMND_EV_" name
    float startTime = 0.0f;
    uint32_t argumentCount = 0;
    uint32_t reserved = 0;
    varo::ParamValue arguments[kEventArgumentCapacity];

    uint32_t NameHash() const { return head.nameHash; }
    // A command of the hash at the time with no arguments.
    static EventCommand Make(uint32_t nameHash, float time);
    // Appends an argument; false when all sixteen are taken.
    bool Add(const varo::ParamValue& value);
};
static_assert(sizeof(EventCommand) == 272, "an event command is a 272-byte record");
static_assert(offsetof(EventCommand, arguments) == 16);

// A record made ready to be filled: hash, time and count 0, every argument "none" (type 6) with
// count 1 and value 0. Returns the record.
EventCommand& InitEventCommandRecord(EventCommand& record);

// The command of an event data record: its count clamped to 0..16, the values past it "none", a
// text argument without its text and a type the data cannot hold read as "none" too, so a record
// that claims more than it holds never makes a handler read past it.
EventCommand ToEventCommand(const EventCommandRecord& record);

// The command a handler was given (every record the tables run is an EventCommand).
inline const EventCommand& AsEventCommand(const varo::EventCommandRecord* record) {
    return *reinterpret_cast<const EventCommand*>(record);
}

// Result codes of the event command handlers, as the track reads them.
inline constexpr uint8_t kEventResultRefused = 0;  // an argument or object missing; counts as done
inline constexpr uint8_t kEventResultDone = 1;
inline constexpr uint8_t kEventResultWait = varo::kEventCommandAgain;  // call again next frame
inline constexpr uint8_t kEventResultSkipped = 3;  // done without acting, in skip mode
inline constexpr uint8_t kEventResultUnknown = varo::kEventCommandUnknown;  // not in this table

// Attribute bits of the event command table ("EventCmndConfig").
inline constexpr uint32_t kEventAttrForbidSkip = 1u << 0;
inline constexpr uint32_t kEventAttrEvCamUse = 1u << 1;
inline constexpr uint32_t kEventAttrFixCamUse = 1u << 2;
inline constexpr uint32_t kEventAttrAnmCamUse = 1u << 3;
inline constexpr uint32_t kEventAttrRunScript = 1u << 4;
inline constexpr uint32_t kEventAttrCutStart = 1u << 5;
inline constexpr uint32_t kEventAttrSkipFixRef = 1u << 6;

// Argument k (from 1). Beyond the count every reader answers its zero (0, 0.0, null).
// An int: element 0 of an array, a float truncated (NaN and out of range give INT32_MIN), a text
// or pointer 0.
int32_t GetEventInt(const EventCommand& command, uint32_t k);
float GetEventFloat(const EventCommand& command, uint32_t k);
bool GetEventBool(const EventCommand& command, uint32_t k);
// A text argument (type 3), else null.
const char* GetEventString(const EventCommand& command, uint32_t k);
// The CRC-32 of a text argument; 0 for an empty, missing or non-text one.
uint32_t GetEventNameHash(const EventCommand& command, uint32_t k);

// Degrees in arguments become radians with this factor; the camera, move and eye commands turn
// frames into seconds with the second, whatever the part's rate.
inline constexpr float kEventDegToRad = 0.017453292f;
inline constexpr float kEventFrameSeconds = 0.016666668f;

}  // namespace vesk
