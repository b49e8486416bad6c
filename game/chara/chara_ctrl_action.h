// CCharaCtrlAction: the component through which a character's controllers hand it their orders.
// It keeps a queue of 32 command slots (a kind, 0 = free, and up to 128 bytes of argument) and a
// count; posting takes the slot at the count when free, else the first free one, and refuses a
// full queue or an owner that is not active and animated up its chain. What the frame does with
// the queue belongs to the control action's update. Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/component_type.h"

namespace vesk {

struct CTRL_COMMAND_SLOT {
    static constexpr uint32_t kArgumentBytes = 128;
    uint32_t kind = 0;  // 0: free
    uint8_t argument[kArgumentBytes];
};

// The record of a kind-6 command: five words, six further values and four bytes.
struct CTRL_COMMAND_RECORD {
    uint32_t words[5] = {};
    uint32_t values[6] = {};
    uint8_t bytes[4] = {};
};
static_assert(sizeof(CTRL_COMMAND_RECORD) == 48);

inline constexpr uint32_t kCtrlCommandJump = 3;
inline constexpr uint32_t kCtrlCommandRecord = 6;

class CCharaCtrlAction
    : public varo::TAddPropertyCreator<CCharaCtrlAction, varo::TComponent<CCharaCtrlAction>> {
public:
    static constexpr uint32_t kSlots = 32;
    static varo::CComponentType* StaticComponentType();

    CCharaCtrlAction();

    // Kind 3 with its 8-byte argument; kind 6 with the record copied field by field. True when a
    // slot was taken.
    bool PostCommand3(const uint8_t (&argument)[8]);
    bool PostCommand6(const CTRL_COMMAND_RECORD& record);

    uint32_t GetCommandCount() const { return m_count; }
    const CTRL_COMMAND_SLOT& GetSlot(uint32_t index) const { return m_slots[index < kSlots ? index : 0]; }
    // Empties the queue (count 0, every kind 0).
    void ClearCommands();

private:
    // The slot a new command goes to, or null (owner not active and animated, queue full).
    CTRL_COMMAND_SLOT* TakeSlot();

    uint32_t m_count = 0;
    CTRL_COMMAND_SLOT m_slots[kSlots];
};

bool CompleteCharaCtrlActionClass();

}  // namespace vesk
