// Battle frame passes that belong to no one module of their own: the automatic weapon switch of
// the party's AI members (pass 3) and the full-force visual on fully charged party weapons
// (pass 16). The two global flag words battle
// states and script commands set live here too. Main thread only.
#pragma once

#include <cstdint>

#include "game/battle/battle_chara_data.h"

namespace vesk {

class CBattleManager;

inline constexpr float kAutoWeaponSwitchCooldown = 6.0f;
// A weapon's charge rate: (charge + 0.9) truncated over 100.
float GetBtlWeaponChargeRate(uint32_t itemHandle);
// Of three weapon slots (0: empty) and their rates, the one to switch to: the highest rate among
// those holding a weapon, the first of equal rates, slot 0 when no rate is above 0.
uint32_t ChooseAutoWeaponSlot(const uint32_t (&items)[3], const float (&rates)[3]);

void UpdateAutoWeaponSwitchPass(CBattleManager& manager, float dt);
void UpdateFullForceVisualPass(CBattleManager& manager);

}  // namespace vesk
