// The funya manager's event queue: contact reports, blows and other events that field and battle
// code leave for the funya creatures. Every waiting event is handed out once by the funya
// manager's next frame step (its command pass) and then gone. At most 256 wait; a full queue
// refuses an event and keeps the ones it holds. Main thread only.
// Each event carries a command argument table of up to 12 named values (ints, floats or vectors);
// its words are {subject, target handle, 0, target kind, kind}.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/world/cmd_args.h"

namespace vesk {

inline constexpr uint32_t kFunyaCmdParamCount = kCmdArgCount;
// The set word of an entry says what it holds.
inline constexpr uint32_t kFunyaCmdParamFloat = 1;
inline constexpr uint32_t kFunyaCmdParamInt = kKeyedSlotScalar;  // also flags 0/1 and name hashes
inline constexpr uint32_t kFunyaCmdParamVector = kKeyedSlotVector;

using FUNYA_CMD_PARAM = CMD_ARG_ENTRY;
using FUNYA_CMD_PARAMS = CMD_ARG_TABLE;

// Overwrite the entry of that name, else take the first unnamed one; false when all 12 hold
// other names.
bool SetCmdParamFloat(FUNYA_CMD_PARAMS& params, uint32_t nameHash, float value);
bool SetCmdParamVector(FUNYA_CMD_PARAMS& params, uint32_t nameHash, const varo::TVector3& value);
// Integers and name hashes: SetKeyedSlot12 (cmd_args.h).
// The value of the first entry of that name; 0 (the zero vector) when absent or untyped.
float GetCmdParamFloat(const FUNYA_CMD_PARAMS& params, uint32_t nameHash);
int32_t GetCmdParamInt(const FUNYA_CMD_PARAMS& params, uint32_t nameHash);
varo::TVector3 GetCmdParamVector(const FUNYA_CMD_PARAMS& params, uint32_t nameHash);

struct FUNYA_REQUEST {
    uint32_t subjectId = 0;
    uint32_t otherId = 0;
    uint32_t reserved = 0;  // always 0
    uint32_t count = 0;
    uint32_t kind = 0;
    FUNYA_CMD_PARAMS params;
};

// Event kinds 0-16.
inline constexpr uint32_t kFunyaEventKindCount = 17;

class FunyaRequestQueue {
public:
    static constexpr uint32_t kCapacity = 256;

    // Appends a copy; false (nothing stored) when 256 are waiting or the kind is 17 or above.
    bool Push(const FUNYA_REQUEST& request);
    // Takes the oldest waiting request; false when none waits.
    bool Pop(FUNYA_REQUEST* out);
    void Clear();
    uint32_t GetCount() const { return m_count; }

private:
    FUNYA_REQUEST m_requests[kCapacity];
    uint32_t m_head = 0;
    uint32_t m_count = 0;
};

// The funya manager's event queue (one per process).
FunyaRequestQueue& GetFunyaRequestQueue();

}  // namespace vesk
