// The input command record and CResInputCtrl, the resource of one input control read from
// "common/input/input_ctrl.cfg.bin": a control data block (group mask, priority, command count
// and the commands right behind it) copied in one block of allocator 7. A command names an action
// and the device conditions under which the action is on. Invariant: a loaded resource's command
// pointer points into its own block, just behind the header.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"
#include "engine/input/keyboard_types.h"

namespace varo {

inline constexpr uint32_t kInputMaxAnalogConditions = 6;
inline constexpr uint32_t kInputActionBits = 64;
inline constexpr uint8_t kInputNoActionBit = 0xFF;

// Command flags.
inline constexpr uint8_t INPUT_CMD_HAS_PAD = 0x1;
inline constexpr uint8_t INPUT_CMD_HAS_KEYBOARD = 0x2;
inline constexpr uint8_t INPUT_CMD_HAS_MOUSE = 0x4;
inline constexpr uint8_t INPUT_CMD_REPEAT = 0x8;

// An analog condition: comparator 1..10 applied to axis 0..5 with two values.
struct INPUT_ANALOG_COND {
    uint8_t comparator;
    int32_t axis;
    float first;
    float second;
};

// The wheel condition: comparator (always 5: first <= motion <= second).
struct INPUT_WHEEL_COND {
    uint8_t comparator;
    int32_t axis;  // read from the file, not used
    float first;
    float second;
};

// One command. The action name hash and the alias hash are the command's identity in key
// assignment (the override sets of input_override.h replace commands by this pair).
struct INPUT_CMD_INFO {
    uint32_t actionHash;
    uint32_t aliasHash;  // 0 when none
    uint8_t actionBit;  // 0..63, the action's bit in the control's action mask
    uint8_t padNumber;  // port number of the pad the pad conditions read
    uint8_t flags;  // INPUT_CMD_*
    uint32_t padPressed;
    uint32_t padHeld;
    uint32_t padReleased;
    uint32_t padNotHeld;
    INPUT_ANALOG_COND analog[kInputMaxAnalogConditions];
    uint8_t analogCount;
    KEY_BITMAP keyHeld;
    KEY_BITMAP keyPressed;
    KEY_BITMAP keyReleased;
    KEY_BITMAP keyNotHeld;
    uint8_t mouseHeld;
    uint8_t mousePressed;
    uint8_t mouseReleased;
    uint8_t mouseNotHeld;
    INPUT_WHEEL_COND wheel;
    uint8_t hasWheel;
};

// The control data block a resource holds; `commandCount` records follow the header.
struct INPUT_CTRL_DATA {
    uint64_t groupMask;
    int32_t priority;
    uint32_t commandCount;
    INPUT_CMD_INFO* commands;
};

// One control as the configuration reader gives it (its commands belong to the reader's result).
struct INPUT_CTRL_RECORD {
    uint32_t nameHash;
    uint64_t groupMask;
    int32_t priority;
    uint32_t commandCount;
    INPUT_CMD_INFO* commands;
};

class CResInputCtrl : public CResBase {
public:
    static constexpr uint8_t kDataAllocatorId = 7;

    CResInputCtrl() = default;
    ~CResInputCtrl() override { Release(); }

    // Frees the block through its allocator id (unless bit 7 is set) and forgets it.
    void Release() override;
    bool IsLoaded() const override { return m_data != nullptr && m_data->commands != nullptr; }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override { return m_dataSize; }

    // Replaces the data with a copy of the control: one zero-filled block of allocator 7 holding
    // the header and the commands. False, with the resource left unloaded, when the block cannot
    // be taken or the record is malformed (commands missing for a count above 0).
    bool SetData(const INPUT_CTRL_RECORD& record);
    // The first command with the action name, or null (also without data).
    const INPUT_CMD_INFO* FindCommand(uint32_t actionHash) const;
    const INPUT_CTRL_DATA* GetData() const { return m_data; }
    uint32_t GetCommandCount() const { return m_data != nullptr ? m_data->commandCount : 0; }
    const INPUT_CMD_INFO* GetCommands() const { return m_data != nullptr ? m_data->commands : nullptr; }

private:
    INPUT_CTRL_DATA* m_data = nullptr;
    uint32_t m_dataSize = 0;
};

// The command count of a resource's data, 0 without data.
uint32_t GetResEntryCount(const CResInputCtrl* resource);

}  // namespace varo
