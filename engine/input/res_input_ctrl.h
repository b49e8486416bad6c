// CResInputCtrl: an input mapping resource, the binding of named actions to device inputs
// through commands. A command is identified by its key pair {action hash, second key}; its bit
// number names the action's bit in an input control's state mask. The mapping's commands are
// never edited in place: player assignments go into override sets.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"

namespace varo {

// One analog condition of a command: comparator 1..10 applied to pad axis 0..5 with the values.
struct INPUT_ANALOG_COND {
    uint8_t comparator;
    int32_t axis;
    float first;
    float second;
};

// A command: the device conditions under which its action is on. The same record serves the
// mappings and the player's override sets (which replace whole commands).
struct INPUT_CMD_INFO {
    uint32_t actionHash;
    uint32_t key;  // the alias name hash: the second key of the command's identity
    uint8_t bit;  // the action's bit in the control's state mask (taken modulo 64)
    uint8_t padNumber;  // the port of the pad the pad conditions read
    uint8_t flags;  // kCmdHasPad, kCmdHasKeyboard, kCmdHasMouse, kCmdRepeat
    uint32_t padPressed, padHeld, padReleased, padNotHeld;
    INPUT_ANALOG_COND analog[6];
    uint8_t analogCount;
    uint8_t keyHeld[14], keyPressed[14], keyReleased[14], keyNotHeld[14];  // logical key bitmaps
    uint8_t mouseHeld, mousePressed, mouseReleased, mouseNotHeld;
    uint8_t wheelComparator;
    float wheelFirst;
    float wheelSecond;
    uint8_t hasWheel;
};
using INPUT_ASSIGN_ENTRY = INPUT_CMD_INFO;
inline constexpr uint8_t kCmdHasPad = 0x1;
inline constexpr uint8_t kCmdHasKeyboard = 0x2;
inline constexpr uint8_t kCmdHasMouse = 0x4;
inline constexpr uint8_t kCmdRepeat = 0x8;

// The mapping's data record as loaded.
struct INPUT_CTRL_DATA {
    uintptr_t reference;
    uint32_t tag;
    uint32_t entryCount;
    const INPUT_ASSIGN_ENTRY* entries;
    uint64_t groupMask = 0;  // a running control blocks lower ones that share one of these bits
    int32_t priority = 0;
};

// A resource of the input-mapping list (keyed by its name hash); the data it points at belongs
// to the loader of the mapping file.
class CResInputCtrl : public CResBase {
public:
    CResInputCtrl() = default;
    CResInputCtrl(uint32_t id, const INPUT_CTRL_DATA& data) : m_id(id), m_data(data) {}

    void Release() override { m_data = INPUT_CTRL_DATA{}; }
    bool IsLoaded() const override { return m_data.entries != nullptr; }
    uint32_t GetHeaderWord() const override { return m_data.tag; }
    uint32_t GetDataSize() const override {
        return static_cast<uint32_t>(m_data.entryCount * sizeof(INPUT_ASSIGN_ENTRY));
    }

    uint32_t GetId() const { return m_id; }
    const INPUT_CTRL_DATA& GetData() const { return m_data; }
    void SetData(uint32_t id, const INPUT_CTRL_DATA& data) {
        m_id = id;
        m_data = data;
    }

private:
    uint32_t m_id = 0;
    INPUT_CTRL_DATA m_data{};
};

}  // namespace varo
