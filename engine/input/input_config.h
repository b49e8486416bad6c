// InputConfig: the reader of "common/input/input_ctrl.cfg.bin". Each "INPUT_CTRL_BGN" ..
// "INPUT_CTRL_END" opens and closes a control with its name hash, priority and group bits; each
// "INPUT_CMD_BGN" adds a command (an action name and its bit in the control's action mask) and the
// pad, keyboard and mouse entries that follow give the command's device conditions. Everything it
// builds comes from memory area 8 and is released by Free. Entries that do not fit the rules
// (no values, unknown kinds, a button, key or action bit out of range, a seventh analog condition,
// a command or condition outside an open control) are refused one by one; the rest is read on.
#pragma once

#include <cstdint>

#include "engine/config/cfg_types.h"
#include "engine/input/input_ctrl_tags.h"
#include "engine/input/res_input_ctrl.h"

namespace varo {

inline constexpr uint8_t kInputConfigAreaId = 8;

// One control while it is read: its commands chain in file order until the control is closed.
struct InputConfigCommandNode {
    INPUT_CMD_INFO command;
    InputConfigCommandNode* next;
};

struct InputConfigControl {
    uint32_t nameHash;
    uint64_t groupMask;
    int32_t priority;
    uint32_t commandCount;  // set when closed
    INPUT_CMD_INFO* commands;  // set when closed
    InputConfigCommandNode* head;
    InputConfigCommandNode* tail;
    uint32_t runningCount;
    uint64_t usedBits;
    uint8_t open;
    InputConfigControl* next;
};

// The reader's result: one record per control in file order, and the controls it was made from.
struct InputConfigResult {
    INPUT_CTRL_RECORD* controls = nullptr;
    uint32_t count = 0;
    InputConfigControl* first = nullptr;
    InputConfigControl* last = nullptr;
    uint32_t readCount = 0;  // controls opened so far
};

struct InputConfig {
    // Parses the image (binary or text form) into `result` (which must be empty or freed). The
    // number of controls; 0 with no record array when the image cannot be opened, a binary image
    // holds no entries, the text does not parse or the array cannot be taken. What was built
    // before a failure stays in `result` until Free.
    static uint32_t Load(InputConfigResult* result, const void* image, uint32_t size);
    // Frees every control, command array and leftover command, then the record array; the result
    // is empty afterwards.
    static void Free(InputConfigResult* result);
};

// Start-up: parses the loaded file and, for each control, finds or adds the resource of its name
// hash in the current input-control resource list, loads the control into it and adds one
// reference. A control that gets no resource (a full list) is skipped. The number of resources set.
uint32_t CreateInputControlResources(const void* image, uint32_t size);

}  // namespace varo
