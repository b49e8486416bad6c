// The army battle's hit results: every hit of a command object lands first in the block's
// hit-result list (filtered by the command's hit side, a unit's several hits by one object
// merged into the one nearest the attacker); once a frame the list is emptied and each result
// applied: heals, the player's gauges, or damage by the army damage formula with its tuning
// values (cut by a shield of the target's group that faces the attacker), an ally's fall into
// danger announced and a beaten enemy leader's defeat voice earned. A command record's effect kind and value mode are read from its values 4 and 5 (the
// two bytes before its hit side). Main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/army/army_lists.h"

namespace vesk {

struct ArmyCmdRecord;
struct CArmyBattleData;

// The trigger the special gauge queues when it fills.
inline constexpr uint8_t kArmyTriggerSpecialGaugeFull = 217;

struct ARMY_HIT_REPORT {
    uint32_t hitId = 0;
    ARMY_CMD_ACTOR_REF target;
    ARMY_CMD_ACTOR_REF attacker;
    uint32_t bodySoldier = 0;
    uint32_t cmdId = 0;
    const ArmyCmdRecord* cmdRecord = nullptr;
    float power = 0.0f;
    varo::TVector3 position;
    uint8_t touchFlag = 0;
};

// The report's result in the list; its key, or 0 when it was filtered out, merged into an
// earlier one or the list is full.
uint32_t AddArmyHitResult(CArmyBattleData& data, const ARMY_HIT_REPORT& report);
// The frame (while the list's run switch is set): every result applied, then removed.
void UpdateArmyHitResults(CArmyBattleData& data);
void ApplyArmyHitResult(CArmyBattleData& data, const ARMY_BTL_HIT_RESULT_INFO& hit);

// The special gauge, kept in 0..100; reaching 100 from below queues trigger 217.
void AddSpecialGauge(CArmyBattleData& data, float amount);
void SetSpecialGauge(CArmyBattleData& data, float value);

}  // namespace vesk
