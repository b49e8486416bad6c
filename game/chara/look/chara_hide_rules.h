// The character hide tables the field characters' per-frame update asks: one for whether a
// character is wanted visible, one for its animation switch (display flag bit 1) and one for its
// drawing (display flag bit 2), each matched against the character's kind word. The tables belong
// to the character state rules (a module above this one), which answer through this seam; without
// a link no table hides anything.
#pragma once

#include <cstdint>

namespace vesk {

inline constexpr uint32_t kCharaHideVisible = 0;
inline constexpr uint32_t kCharaHideAnimate = 1;
inline constexpr uint32_t kCharaHideDraw = 2;
inline constexpr uint32_t kCharaHideTables = 3;
// The level a match reports when nothing matched.
inline constexpr uint8_t kCharaHideNoLevel = 4;

class ICharaHideRules {
public:
    // True when a rule of table `table` matches `stateWord`; the matching rule's level goes to
    // `level` when given (left alone without a match).
    virtual bool Match(uint32_t table, uint32_t stateWord, uint8_t* level) const = 0;
    // Bit `table` set for each table that holds a present level; a table without one matches no
    // word, so a caller that asks this once skips its Match calls.
    virtual uint32_t TablesInUse() const = 0;

protected:
    ~ICharaHideRules() = default;
};

}  // namespace vesk
