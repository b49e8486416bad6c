// The per-enemy battle options a generated enemy's battle character carries from its slot of the
// enemy generate manager: the slot's setters write them while the character lives, and a spawn
// copies them all to the new character. No target, no death and no disappearing on death live in
// the character's own fields (`untargetable`, `cannotDie`, `noDisappear`).
#pragma once

#include <cstdint>

namespace vesk {

struct BTL_GENERATE_OPTIONS {
    uint8_t noDamage = 0;
    uint8_t hitEffectOnNoDamage = 0;  // a hit on it still plays its effect while no damage is set
    uint8_t noDeathMotion = 0;
    uint8_t noHpBar = 0;
    uint8_t fieldOption = 0;
    uint8_t optionA = 0;
    uint8_t optionB = 0;
    uint8_t optionC = 0;
    uint8_t optionD = 0;
    uint8_t optionE = 0;
    float battleFloat = -1.0f;
    uint32_t spawnPointId = 0;
    uint8_t movementKind = 0;
    uint32_t encountValue = 0;
    uint8_t guardian = 0;
    // Extra enemies (added or summoned) only.
    uint8_t summoned[2] = {};
    uint8_t summonCmdOut = 0;
    uint32_t summonValue = 0;
    uint8_t summonBytes[4] = {};
    uint32_t summonValue2 = 0;
    uint8_t spawnBytes[2] = {};  // the slot's second and third spawn bytes
};

}  // namespace vesk
