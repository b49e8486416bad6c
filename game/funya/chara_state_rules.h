// Character state rules: four levels of rule masks matched against the 32-bit state word of a
// character's map object, to decide whether scene, event and menu locks affect that character.
// A level counts only while present, and a level is skipped for state words with its excluded
// bits; levels are tried from 3 down to 0. Mask bits 0-4 name state groups (a mask of 0 meets
// every state), bits 8-31 are handed back with a match, bits 5-7 are not read.
#pragma once

#include <cstdint>

namespace vesk {

struct CHARA_STATE_RULE_LEVEL {
    uint8_t present = 0;
    uint32_t mask = 0;
};
struct CHARA_STATE_RULE {
    CHARA_STATE_RULE_LEVEL levels[4];
};

// The mask test of one level: a mask of 0, or a mask bit whose state group the word meets.
// "A mask of 0" is the whole word: a mask with no group bit but bits 8-31 set (a level that only
// hands values back) meets no state, rather than every state as its empty group bits alone would
// suggest, so such a level never matches by accident.
bool TestCharaStateRuleMask(uint32_t stateWord, uint32_t mask);
// Low byte 1 on a match with the matched mask's bits 8-31 above it (the level written to
// `outLevel` when given); 0 when no level matches.
uint64_t MatchCharaStateRule(const CHARA_STATE_RULE& rule, uint32_t stateWord, uint8_t* outLevel = nullptr);

// The three global character hide tables (kCharaHideVisible, kCharaHideAnimate, kCharaHideDraw
// of game/chara/look/chara_hide_rules.h), all empty at start. The field characters' per-frame update
// matches each character's kind word against them. A table number past the three names none:
// the getter answers an empty table, the setter does nothing.
const CHARA_STATE_RULE& GetCharaHideRule(uint32_t table);
// Level `level` (0-3) of a table set present with `mask`, or absent.
void SetCharaHideRuleLevel(uint32_t table, uint32_t level, bool present, uint32_t mask);
// Every level of every table absent with mask 0.
void ResetCharaHideRules();

}  // namespace vesk
