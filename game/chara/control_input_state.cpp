// The control input state and the input command list (see control_input_state.h).
#include "game/chara/control_input_state.h"

#include <cstring>
#include <new>

#include "engine/foundation/hash.h"

namespace vesk {

using varo::operator""_h;

namespace control_input_state_detail {

// Holds the fixed list of input command hashes and the single control input state. A command's
// position in this list is its index in the state's pressed bytes and command entries, so
// reordering names changes what each index means. CreateControlInputState must run before
// GetControlInputState returns anything but null.
constexpr uint32_t kInputCommandHashes[kInputCommandCount] = {
    "CMD_MOVE_X"_h,           "CMD_MOVE_Y"_h,
    "CMD_MOVE_FRONT"_h,       "CMD_MOVE_BACK"_h,
    "CMD_MOVE_LEFT"_h,        "CMD_MOVE_RIGHT"_h,
    "CMD_MOVE_WALK"_h,        "CMD_CAMERA_RESET"_h,
    "CMD_CAMERA_REVERSE"_h,   "CMD_JUMP"_h,
    "CMD_BTL_PALLET"_h,       "CMD_BTL_SWITCH_PALLET"_h,
    "CMD_TARGET_LOCK_ON"_h,   "CMD_TARGET_LOCK_DOWN"_h,
    "CMD_TARGET_L"_h,         "CMD_TARGET_R"_h,
    "CMD_CHARA_CHANGE_U"_h,   "CMD_CHARA_CHANGE_D"_h,
    "CMD_ATTACK"_h,           "CMD_HARD_ATTACK"_h,
    "CMD_SUB_ATTACK"_h,       "CMD_GUARD"_h,
    "CMD_AVOID"_h,            "CMD_CHANGE_WEAPON_MAIN"_h,
    "CMD_WEAPON_CHANGE_TYPE"_h, "CMD_BTL_SKILL_UP"_h,
    "CMD_BTL_SKILL_DOWN"_h,   "CMD_BTL_SKILL_LEFT"_h,
    "CMD_BTL_SKILL_RIGHT"_h,  "CMD_BTL_SKILL_01"_h,
    "CMD_BTL_SKILL_02"_h,     "CMD_BTL_SKILL_03"_h,
    "CMD_BTL_SKILL_04"_h,     "CMD_BTL_ORDER_FUNYA_SUPORT"_h,
    "CMD_AIR_SHIP_DASH"_h,    "CMD_BTL_PALLET_CHANGE_U"_h,
    "CMD_BTL_PALLET_CHANGE_D"_h,
};

// Static storage with the right size and alignment: the state is built in place without a heap
// allocation, and its address stays the same when it is made again.
alignas(ControlInputState) unsigned char g_controlInputMemory[sizeof(ControlInputState)];
ControlInputState* g_controlInputState = nullptr;

}  // namespace control_input_state_detail

ControlInputState::ControlInputState() {
    for (CONTROL_INPUT_COMMAND& command : commands) command = CONTROL_INPUT_COMMAND{};
    records[0] = records[1] = CONTROL_INPUT_RECORD{};
    tailValue = 0;
    tailLong = 0;
    // Reset runs last, so a new state starts with the record floats at 0, not at the -1.0 of their
    // defaults.
    Reset();
}

void ControlInputState::Reset() {
    std::memset(pressed, 0, sizeof pressed);
    value = 0;
    for (float(&v)[2] : vectors) v[0] = v[1] = 0.0f;
    tailValue = 0;
    tailLong = 0;
    for (CONTROL_INPUT_COMMAND& command : commands) command = CONTROL_INPUT_COMMAND{};
    for (CONTROL_INPUT_RECORD& record : records) {
        record = CONTROL_INPUT_RECORD{};
        // Assigning a fresh record has just set both floats to -1.0, so they need this separate
        // clear.
        record.first = record.second = 0.0f;
    }
}

void CopyInputCommandHashes(uint32_t (&out)[kInputCommandCount]) {
    // out is a reference to an array, so sizeof gives all 37 * 4 = 148 bytes and not the size of a
    // pointer.
    std::memcpy(out, control_input_state_detail::kInputCommandHashes, sizeof out);
}

int32_t FindInputCommandIndex(uint32_t nameHash) {
    // Hash 0 stands for no name and is refused before the search. Otherwise the position is
    // returned: "CMD_MOVE_Y" gives 1.
    if (nameHash == 0) return -1;
    for (uint32_t i = 0; i < kInputCommandCount; ++i) {
        if (control_input_state_detail::kInputCommandHashes[i] == nameHash) return static_cast<int32_t>(i);
    }
    return -1;
}

ControlInputState* CreateControlInputState() {
    using namespace control_input_state_detail;
    // The old state is destroyed before its memory is used again, so all input it held is lost.
    if (g_controlInputState != nullptr) g_controlInputState->~ControlInputState();
    g_controlInputState = ::new (g_controlInputMemory) ControlInputState();
    return g_controlInputState;
}

ControlInputState* GetControlInputState() {
    return control_input_state_detail::g_controlInputState;
}

}  // namespace vesk
