// Battle frame passes that belong to no one module of their own: the automatic weapon switch of
// the party's AI members (pass 3) and the full-force visual on fully charged party weapons
// (pass 16). The two global flag words battle
// states and script commands set live here too. Main thread only.
#pragma once

#include <cstdint>

#include "game/battle/fighters/battle_chara_data.h"

namespace vesk {

class CBattleManager;
class CScnGameWorld;

// The field party's weapon objects are the field's, above the battle: after an automatic weapon
// switch the battle asks for them to be set up again through this seam (game/system/seam.h);
// without an answer they stay as they are.
class IPartyWeaponModels {
public:
    virtual void SetupWeaponModels(CScnGameWorld& world) const = 0;

protected:
    ~IPartyWeaponModels() = default;
};

inline constexpr float kAutoWeaponSwitchCooldown = 6.0f;
// A weapon's charge rate: (charge + 0.9) truncated over 100.
float GetBtlWeaponChargeRate(uint32_t itemHandle);
// Of three weapon slots (0: empty) and their rates, the one to switch to: the highest rate among
// those holding a weapon, the first of equal rates, slot 0 when no rate is above 0.
uint32_t ChooseAutoWeaponSlot(const uint32_t (&items)[3], const float (&rates)[3]);

void UpdateAutoWeaponSwitchPass(CBattleManager& manager, float dt);
void UpdateFullForceVisualPass(CBattleManager& manager);

}  // namespace vesk
