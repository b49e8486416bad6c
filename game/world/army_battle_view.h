// The running army battle as the field world and the battle read it: whether one runs, its player
// character (who stands in the field party's first slot meanwhile), its result, a unit's field
// object, who holds the game's controls, and the follow-up hits that effects put down for its
// command objects. The army battle is above them, so the army module answers through a seam
// (game/system/seam.h); without an answer no army battle runs.
#pragma once

#include <cstdint>

namespace vesk {

class CArmyHitCmdObj;

class IArmyBattleView {
public:
    // Whether an army battle's data is up; its result then (0 while undecided).
    virtual bool IsBattleRunning(uint8_t* result) const = 0;
    // The army battle's player character (0: none).
    virtual uint32_t GetPlayerChara() const = 0;
    // The field object of a unit's leading soldier (a battle command may target a unit); 0 when
    // no battle runs, the handle names no unit or the unit has no leader standing.
    virtual uint32_t GetUnitObject(uint32_t unitHandle) const = 0;
    // Who holds the game while a battle is up: 1 its briefing or its menu, 2 its own fight, 0
    // anything else (no battle among them); see ArmyBattleControlMode in game/army.
    virtual uint8_t GetControlMode() const = 0;
    // The follow-up hit of the army command object a carrier names (its command id the object's
    // handle, its vector and rotation the place and heading), as an effect put it down; the new
    // object's handle, 0 when no battle runs or nothing was made.
    virtual uint32_t SpawnHitCmdFromEffect(const CArmyHitCmdObj& carrier) const = 0;

protected:
    ~IArmyBattleView() = default;
};

}  // namespace vesk
