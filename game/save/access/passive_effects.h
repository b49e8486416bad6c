// Passive effects: the addition of a passive effect to a character's stat sums by effect type,
// the static effects of a passive skill (its effects without a condition) added to sums or to a
// 25-value stat block, and the test of a conditional effect's condition in battle. The meaning of
// each sum belongs to the battle code; here only which sums an effect type feeds. The 24 sums are
// the first 24 values of a stat block. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct PassiveEffectRecord;

inline constexpr uint32_t kPassiveSumCount = 24;
inline constexpr uint32_t kPassiveStatBlockCount = 25;

// The stat accumulator: 24 sums, numbered 0-23.
struct PassiveStatSums {
    int32_t sums[kPassiveSumCount] = {};
};

// Adds `value` to the sums the effect type feeds (type 3 scaled by "unisonGuagePerPoint"); types
// that feed no sum change nothing. Sums wrap as 32-bit values never do: they stop at the limits.
void AddPassiveEffect(PassiveStatSums& acc, uint32_t effectType, int32_t value);
void AddPassiveEffect(PassiveStatSums& acc, const PassiveEffectRecord& effect);
// The effect's contribution to a 25-value stat block: the sums it feeds are the block's values
// 0-23; value 24 is never fed.
void AddPassiveEffectStats(int32_t (&block)[kPassiveStatBlockCount], const PassiveEffectRecord& effect);

// The skill's effects in order, each that exists and has no condition, added to the sums (effect
// ids of 0 and missing records are skipped). Nothing for id 0, a missing skill or a table that is
// not loaded.
void ApplyPassiveSkillEffects(PassiveStatSums& acc, uint32_t passiveId);
// The same into a 25-value stat layer (a level skill's stat effects).
void AddSkillStatBonus(int32_t (&layer)[kPassiveStatBlockCount], uint32_t skillId);

// What a passive condition reads of a battle character.
struct PassiveConditionChara {
    uint32_t maxHp = 0;
    uint32_t maxMp = 0;
    uint32_t hp = 0;
    float mp = 0.0f;
    uint32_t paramHash = 0;
    // Status ids 0-31 of the character's added statuses (bit n: status id n is on it).
    uint32_t statusClassBits = 0;
};

// The battle code's context of a condition test: the acting character, the one the condition
// looks at (types 7 and 11), the kind of the battle command in use (1 when there is none), two
// bytes and a value.
struct PassiveConditionContext {
    const PassiveConditionChara* actor = nullptr;
    const PassiveConditionChara* other = nullptr;
    uint8_t commandKind = 1;
    uint8_t byteA = 0;
    uint32_t value = 0;
    uint8_t byteB = 0;
};

// The kind of a battle command for the condition context: its "BattleCmd" record's type byte, 1
// for command id 0, a missing record or a table that is not loaded.
uint8_t GetPassiveCommandKind(uint32_t cmdId);

// Whether a passive effect's condition holds: ratios of hit and magic points against the
// threshold (a percentage), running weakening statuses, the other character's parameter, the
// command kind and the two bytes. Condition types without a test always hold; a missing character
// never does.
bool IsPassiveConditionMet(uint32_t conditionType, int32_t threshold, const PassiveConditionContext& ctx);


}  // namespace vesk
