// A program test's key binding: while it lives, one of the player's input actions answers to the
// jump key's bit (the space bar in the sample controls) in place of the jump, as a key
// configuration would bind an action the sample controls give no key of its own. The bits are
// put back when it goes.
#pragma once

#include <cstdint>
#include <cstring>

#include "game/save/control_input_state.h"

namespace varo::test {

class ActionOnJumpKey {
public:
    explicit ActionOnJumpKey(uint32_t action) {
        vesk::PlayerInputState& input = vesk::GetPlayerInputState();
        std::memcpy(m_bits, input.actionBit, sizeof m_bits);
        uint8_t bound[vesk::PlayerInputState::kActions];
        std::memcpy(bound, m_bits, sizeof bound);
        bound[vesk::kCmdJump] = vesk::kInputActionUnmapped;
        if (action < vesk::PlayerInputState::kActions) bound[action] = m_bits[vesk::kCmdJump];
        input.SetActionBits(bound);
    }
    ~ActionOnJumpKey() { vesk::GetPlayerInputState().SetActionBits(m_bits); }
    ActionOnJumpKey(const ActionOnJumpKey&) = delete;
    ActionOnJumpKey& operator=(const ActionOnJumpKey&) = delete;

private:
    uint8_t m_bits[vesk::PlayerInputState::kActions] = {};
};

}  // namespace varo::test
