// Passive effect sums and conditions.
#include "game/save/access/passive_effects.h"

#include <initializer_list>

#include "engine/foundation/hash.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/battle/battle_passive_skill.h"
#include "game/data/loaded_table.h"

namespace vesk {
namespace passive_effects_detail {

// Adds passive effects into stat sums and tests the conditions of conditional effects. For a whole
// skill, ForEachStaticEffect looks up its effects and hands the unconditional ones to a callback,
// AddToSums turns the effect type into sum numbers, and Add writes them with saturation. The sums
// live in the caller's storage and are added to, never reset, so a raw stat block must hold valid
// values before the first call. IsPassiveConditionMet stands apart from this path: it reads just
// the context it is given, whose command kind GetPassiveCommandKind can supply.
void Add(int32_t* acc, std::initializer_list<uint32_t> sums, int64_t value) {
    for (uint32_t i : sums) {
        const int64_t sum = int64_t{acc[i]} + value;
        // The clamp applies at each addition, so order matters near the limits: 2147483640 + 100
        // stops at 2147483647, and a following -100 gives 2147483547, while the reverse order ends
        // at 2147483640.
        acc[i] = static_cast<int32_t>(sum > INT32_MAX ? INT32_MAX : (sum < INT32_MIN ? INT32_MIN : sum));
    }
}

// 100 x part / whole in single precision; 0 when the whole is 0.
float Percent(float part, uint32_t whole) {
    // 30 of 120 gives 25. A whole of 0 gives 0, which passes an at-most test with a threshold of 0
    // or more and fails an at-least test with a positive one.
    return whole == 0 ? 0.0f : 100.0f * part / static_cast<float>(whole);
}

// The statuses that weaken: classes 1, 2, 5, 6, 8, 9 and 10.
constexpr uint32_t kWeakeningClasses = 0x766;

// The effect type's addition to 24 sums.
void AddToSums(int32_t* acc, uint32_t effectType, int32_t value) {
    // Widened before the switch so that the scaling of type 3 is not done in 32-bit signed
    // arithmetic; Add then clamps the result.
    const int64_t v = value;
    switch (effectType) {
        case 0: Add(acc, {0}, v); break;
        case 3: Add(acc, {1}, v * GetBattleGlobalParam().unisonGuagePerPoint); break;
        case 7: Add(acc, {2}, v); break;
        case 8: Add(acc, {3}, v); break;
        // A type that feeds several sums adds the full value to each of them, not a share: a value
        // of 10 raises sums 2 and 3 by 10 each.
        case 9: Add(acc, {2, 3}, v); break;
        case 10: Add(acc, {4}, v); break;
        case 11: Add(acc, {2, 3, 4}, v); break;
        case 12: Add(acc, {7}, v); break;
        case 13: Add(acc, {5}, v); break;
        case 14: Add(acc, {6}, v); break;
        case 15: Add(acc, {5, 6}, v); break;
        case 23: Add(acc, {12}, v); break;
        case 24: Add(acc, {13}, v); break;
        case 25: Add(acc, {14}, v); break;
        case 26: Add(acc, {15}, v); break;
        case 27: Add(acc, {16}, v); break;
        case 28: Add(acc, {12, 13, 14, 15, 16}, v); break;
        case 29: Add(acc, {17}, v); break;
        case 30: Add(acc, {18}, v); break;
        case 31: Add(acc, {19}, v); break;
        case 32: Add(acc, {20}, v); break;
        case 33: Add(acc, {21}, v); break;
        case 34: Add(acc, {22}, v); break;
        // Sum 23 has no effect type of its own; this case alone feeds it.
        case 35: Add(acc, {17, 18, 19, 20, 21, 22, 23}, v); break;
        case 52: Add(acc, {8}, v); break;
        case 77: Add(acc, {9}, v); break;
        case 78: Add(acc, {10}, v); break;
        default: break;
    }
}

// The skill's effects that exist and have no condition, in order.
template <class F>
void ForEachStaticEffect(uint32_t passiveId, F f) {
    const auto* table = LoadedGameTable<GDSBattlePassiveSkill>(GameDataSlot::BattlePassiveSkill);
    const PassiveSkillRecord* skill = table != nullptr && passiveId != 0 ? table->FindBattlePassiveSkillRecord(passiveId) : nullptr;
    if (skill == nullptr) return;
    for (uint32_t i = 0; i < passive_fields::EffectCount(*skill); ++i) {
        const uint32_t effectId = passive_fields::EffectId(*skill, i);
        const PassiveEffectRecord* effect = effectId != 0 ? table->FindPassiveEffect(effectId) : nullptr;
        // A sum keeps no trace of where it came from, so a conditional effect added here could not
        // be taken out again when its condition stops holding.
        if (effect != nullptr && !passive_fields::IsConditional(*effect)) f(*effect);
    }
}

}  // namespace passive_effects_detail

void AddPassiveEffect(PassiveStatSums& acc, uint32_t effectType, int32_t value) {
    passive_effects_detail::AddToSums(acc.sums, effectType, value);
}

void AddPassiveEffect(PassiveStatSums& acc, const PassiveEffectRecord& effect) {
    passive_effects_detail::AddToSums(acc.sums, passive_fields::EffectType(effect), passive_fields::EffectValue(effect));
}

void AddPassiveEffectStats(int32_t (&block)[kPassiveStatBlockCount], const PassiveEffectRecord& effect) {
    // AddToSums takes a bare pointer and writes up to index 23, so this check is what ties the
    // block's size to the sums.
    static_assert(kPassiveSumCount < kPassiveStatBlockCount);
    passive_effects_detail::AddToSums(block, passive_fields::EffectType(effect), passive_fields::EffectValue(effect));
}

void ApplyPassiveSkillEffects(PassiveStatSums& acc, uint32_t passiveId) {
    passive_effects_detail::ForEachStaticEffect(passiveId, [&](const PassiveEffectRecord& e) { AddPassiveEffect(acc, e); });
}

void AddSkillStatBonus(int32_t (&layer)[kPassiveStatBlockCount], uint32_t skillId) {
    passive_effects_detail::ForEachStaticEffect(skillId, [&](const PassiveEffectRecord& e) { AddPassiveEffectStats(layer, e); });
}

uint8_t GetPassiveCommandKind(uint32_t cmdId) {
    const GDSBattleCmd* commands = LoadedGameTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    const BtlCmdRecord* command = commands != nullptr && cmdId != 0 ? commands->FindBattleCmdRecord(cmdId) : nullptr;
    // The fallback kind 1 lies outside the kinds 2 to 8 that condition types 12 to 21 look for, so
    // all of those fail without a command.
    return command != nullptr ? command->cmdType : 1;
}

bool IsPassiveConditionMet(uint32_t conditionType, int32_t threshold, const PassiveConditionContext& ctx) {
    using passive_effects_detail::Percent;
    using varo::operator""_h;
    const float t = static_cast<float>(threshold);
    // The character is chosen and checked before the switch, so even types that read only the
    // context, such as 5 or 12, fail when the actor is null.
    const PassiveConditionChara* c = conditionType == 7 || conditionType == 11 ? ctx.other : ctx.actor;
    if (c == nullptr) return false;
    const uint8_t k = ctx.commandKind;
    // The at-most tests also hold for a ratio that is not a number; the at-least tests do not.
    auto atMost = [t](float ratio) { return !(ratio > t); };
    // Both tests include the threshold itself: 25 of 100 hit points with a threshold of 25
    // satisfies type 1 and type 2 alike.
    auto atLeast = [t](float ratio) { return ratio >= t; };
    switch (conditionType) {
        case 1: return atMost(Percent(static_cast<float>(c->hp), c->maxHp));
        case 2: return atLeast(Percent(static_cast<float>(c->hp), c->maxHp));
        case 3: return atMost(Percent(c->mp, c->maxMp));
        case 4: return atLeast(Percent(c->mp, c->maxMp));
        case 5: return ctx.byteA != 0;
        case 6:
        // Types 6 and 7 share the mask and differ only in whose bits are read. Status id 5 alone
        // is 0x20 and passes; id 3 alone is 0x8 and does not.
        case 7: return (c->statusClassBits & passive_effects_detail::kWeakeningClasses) != 0;
        case 8: return atMost(Percent(static_cast<float>(ctx.value), c->maxHp));
        case 9: return atLeast(Percent(static_cast<float>(ctx.value), c->maxHp));
        case 11: return c->paramHash == "para_cb00010"_h || c->paramHash == "para_cb00010_boss"_h;
        case 12: return k >= 2 && k <= 4;
        case 13: return k >= 5 && k <= 7;
        case 14: return k == 2;
        case 15: return k == 3;
        case 16: return k == 4;
        case 17: return k == 5;
        // Types 14 to 17 test the kind equal to the type minus 12, but 18 tests kind 7 and 19
        // tests kind 6.
        case 18: return k == 7;
        case 19: return k == 6;
        case 20: return k >= 2 && k <= 7;
        case 21: return k == 8;
        case 31: return ctx.byteB != 0;
        default: return true;
    }
}

}  // namespace vesk
