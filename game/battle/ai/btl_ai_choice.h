// What an AI-driven battle character picks and at whom: the slot check of a think or move slot,
// the target of one of 25 target types and the hate-weighted draw among candidates. The weighted
// choice itself is BtlAiChara::ChooseAction. Draws use random channel 3. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/battle/ai/battle_ai_types.h"

namespace vesk {

struct BattleAiCondition;
struct BtlCharaWork;

// The fields of a condition record by what they mean.
struct BtlAiCondView {
    explicit BtlAiCondView(const BattleAiCondition& record) : r(record) {}
    float MinHp() const;
    float MaxHp() const;
    float MinGauge() const;
    float MinDistance() const;
    float MaxDistance() const;
    float MinAngle() const;  // degrees
    float MaxAngle() const;
    bool AngleFromTarget() const;
    bool IgnoreCooldown() const;
    bool AllowRepeat() const;
    bool EnemySideOnly() const;
    bool PickAtOnce() const;
    uint8_t Group() const;
    uint8_t TargetType() const;
    float HpThreshold() const;
    uint32_t ExcludedStatus() const;
    const BattleAiCondition& r;
};

bool CheckAiActionCondition(uint32_t actionId, const BattleAiCondition* condition, const BtlAiThinkContext& context,
                            const BtlAiTarget& target);
bool SelectAiTarget(BtlAiTarget* out, uint32_t actionId, const BattleAiCondition* condition,
                    const BtlAiThinkContext& context);
// The battle-character handle drawn by hate rank among `candidates`; 0 when every weight is 0.
uint32_t PickTargetByHate(const BtlCharaWork& actor, const uint32_t* candidates, uint32_t count, bool leaderBonus,
                          uint64_t configHandle);
// The weight a hate rank gets from a table value (and the leader bonus): saturated at 255.
uint8_t HateRankWeight(int64_t tableValue, int64_t leaderBonus);
// The battle points are the map's hitable props standing whole (those the player can aim at as
// well): the map object of the one nearest to `position` within `range` (the first of equals),
// or 0.
uint32_t FindNearestBattlePoint(const varo::TVector3& position, float range);

}  // namespace vesk
