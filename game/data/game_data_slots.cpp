// The 32 game data slot states, constant-initialised to their start state.
#include "game/data/game_data_slots.h"

namespace vesk {
namespace game_data_slots_detail {
constinit GameDataSlotState g_gameDataSlots[kGameDataSlotCount]{};
}  // namespace game_data_slots_detail

GameDataSlotState* GetGameDataSlotState(uint32_t index) {
    return index < kGameDataSlotCount ? &game_data_slots_detail::g_gameDataSlots[index] : nullptr;
}

void ResetGameDataSlotStates() {
    for (GameDataSlotState& slot : game_data_slots_detail::g_gameDataSlots) slot = GameDataSlotState{};
}

}  // namespace vesk
