// The control input state: the one record the player's control action reads its input from,
// one pressed byte and one command entry per input command in the order of the 37-command list,
// three stick vectors and two input records. Made with the game data; main thread only.
#pragma once

#include <cstdint>

namespace vesk {

inline constexpr uint32_t kInputCommandCount = 37;

struct CONTROL_INPUT_COMMAND {
    uint32_t nameHash = 0;
    uint8_t state = 0;
};

struct CONTROL_INPUT_RECORD {
    uint32_t word = 0;
    uint8_t flag = 0;
    uint8_t data[240] = {};
    uint32_t value = 0;
    float first = -1.0f;
    float second = -1.0f;
};

struct ControlInputState {
    // Clears the command entries, makes the two input records (their floats -1.0) and the
    // trailing values, then resets.
    ControlInputState();
    // Everything back to zero: the pressed bytes, the value, the three vectors, the trailing
    // values, the command entries and both input records (their floats too).
    void Reset();

    uint8_t pressed[kInputCommandCount] = {};
    uint32_t value = 0;
    float vectors[3][2] = {};
    CONTROL_INPUT_COMMAND commands[kInputCommandCount];
    CONTROL_INPUT_RECORD records[2];
    uint32_t tailValue = 0;
    uint64_t tailLong = 0;
};

// The 37 input command names' hashes in the command list's order ("CMD_MOVE_X" first,
// "CMD_BTL_PALLET_CHANGE_D" last).
void CopyInputCommandHashes(uint32_t (&out)[kInputCommandCount]);
// The index of a command in the list, or -1.
int32_t FindInputCommandIndex(uint32_t nameHash);

// Makes (or makes again) the one state at game-data set-up; GetControlInputState is null before.
ControlInputState* CreateControlInputState();
ControlInputState* GetControlInputState();

}  // namespace vesk
