// What the battle scene's state files share: the current encounter, the battle status record,
// the battle manager's heads-up pair and the chase camera.
#pragma once

#include <cstdint>

namespace vesk {

struct BattleOutcomeRecord;
class CCameraCtrlChase;

namespace battlescene {

// The play data's current encounter id (0 without game data).
uint32_t CurrentEncounter();
// The battle status record, or null without game data.
BattleOutcomeRecord* Outcome();
// The battle manager's heads-up pair {visible, hidden}; nothing without a battle manager.
void SetHudPair(uint8_t visible, uint8_t hidden);

}  // namespace battlescene
}  // namespace vesk
