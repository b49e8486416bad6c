// The character state rules' mask groups and level exclusions.
#include "game/funya/chara_state_rules.h"

#include <initializer_list>

#include "game/chara/look/chara_hide_rules.h"
#include "game/system/seam.h"

namespace vesk {
namespace chara_state_rules_detail {

// Decides from a character's state word whether a rule applies, and at which level. A setter and a
// reset write the hide tables and keep a bit word of the tables that hold a present level. The
// seam object gives the character look code read access to both, so its match and the direct one
// run through the same function.
constexpr uint32_t Bits(std::initializer_list<uint32_t> bits) {
    uint32_t word = 0;
    for (uint32_t bit : bits) word |= 1u << bit;
    return word;
}

// The state word bits that meet mask bits 0-4.
constexpr uint32_t kGroups[5] = {
    Bits({0, 16}),
    Bits({2, 24}),
    Bits({5, 6}),
    Bits({7, 8, 9}),
    Bits({1, 13, 14, 17, 18, 19, 21, 22, 25, 26}),
};
// Bits 5 and 6 give 0x20 + 0x40 = 0x60; bits 7 to 9 give 0x80 + 0x100 + 0x200 = 0x380.
static_assert(kGroups[2] == 0x60u && kGroups[3] == 0x380u);

// A present level is skipped for a state word with any of these bits (level 3 never).
constexpr uint32_t kExcluded[4] = {
    Bits({0, 1, 2, 3, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 24, 25, 26}),
    Bits({4, 20}),
    Bits({10}),
    0,
};
static_assert(kExcluded[1] == 0x100010u && kExcluded[2] == 0x400u);

CHARA_STATE_RULE g_hideRules[kCharaHideTables];
const CHARA_STATE_RULE kNoRules{};
// Bit n while table n has a present level; kept by the two writers below.
uint32_t g_tablesInUse = 0;

class CCharaHideRules final : public ICharaHideRules {
public:
    bool Match(uint32_t table, uint32_t stateWord, uint8_t* level) const override {
        return MatchCharaStateRule(GetCharaHideRule(table), stateWord, level) != 0;
    }
    uint32_t TablesInUse() const override { return g_tablesInUse; }
};
// Must stay above the link, which is constructed from a reference to it.
const CCharaHideRules g_hideRuleSeam;
const SeamLink<ICharaHideRules> g_hideRuleSeamLink(g_hideRuleSeam);

}  // namespace chara_state_rules_detail

bool TestCharaStateRuleMask(uint32_t stateWord, uint32_t mask) {
    if (mask == 0) return true;
    for (uint32_t group = 0; group < 5; ++group) {
        if ((mask & (1u << group)) != 0 && (stateWord & chara_state_rules_detail::kGroups[group]) != 0) return true;
    }
    return false;
}

uint64_t MatchCharaStateRule(const CHARA_STATE_RULE& rule, uint32_t stateWord, uint8_t* outLevel) {
    for (int32_t level = 3; level >= 0; --level) {
        const CHARA_STATE_RULE_LEVEL& entry = rule.levels[level];
        // Exclusion wins over the mask, even a mask of 0. State word 0x400 (bit 10) skips level 2
        // but can still match level 3, 1 or 0.
        if (entry.present == 0 || (stateWord & chara_state_rules_detail::kExcluded[level]) != 0) continue;
        if (!TestCharaStateRuleMask(stateWord, entry.mask)) continue;
        if (outLevel != nullptr) *outLevel = static_cast<uint8_t>(level);
        // The group bits are dropped from the answer: mask 0x1203 comes back as 0x1201. The 1
        // marks a match even when bits 8-31 are empty.
        return 1u | (entry.mask & 0xFFFFFF00u);
    }
    return 0;
}

const CHARA_STATE_RULE& GetCharaHideRule(uint32_t table) {
    return table < kCharaHideTables ? chara_state_rules_detail::g_hideRules[table] : chara_state_rules_detail::kNoRules;
}

void SetCharaHideRuleLevel(uint32_t table, uint32_t level, bool present, uint32_t mask) {
    if (table >= kCharaHideTables || level >= 4) return;
    CHARA_STATE_RULE_LEVEL& entry = chara_state_rules_detail::g_hideRules[table].levels[level];
    entry.present = present ? 1 : 0;
    entry.mask = mask;
    // All four levels are looked at again, since removing one level must not clear the table's bit
    // while another is still present.
    bool any = false;
    for (const CHARA_STATE_RULE_LEVEL& l : chara_state_rules_detail::g_hideRules[table].levels)
        any = any || l.present != 0;
    const uint32_t bit = 1u << table;
    chara_state_rules_detail::g_tablesInUse = any ? chara_state_rules_detail::g_tablesInUse | bit
                                                  : chara_state_rules_detail::g_tablesInUse & ~bit;
}

void ResetCharaHideRules() {
    for (CHARA_STATE_RULE& rule : chara_state_rules_detail::g_hideRules) rule = CHARA_STATE_RULE{};
    // Cleared together with the tables, or the word would still report rules that are gone.
    chara_state_rules_detail::g_tablesInUse = 0;
}

}  // namespace vesk
