// The game data code's 32 slot states, each {0, -1.0, 65536} before the main code runs (constant
// data); the game data code resets a slot to that start state when it lets it go.
#pragma once

#include <cstdint>

namespace vesk {

struct GameDataSlotState {
    uint32_t id = 0;
    float value = -1.0f;
    uint32_t range = 65536;
};
static_assert(sizeof(GameDataSlotState) == 12);

inline constexpr uint32_t kGameDataSlotCount = 32;
// The slot of index, or null past the last.
GameDataSlotState* GetGameDataSlotState(uint32_t index);
// Puts every slot back in its start state.
void ResetGameDataSlotStates();

}  // namespace vesk
