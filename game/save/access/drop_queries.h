// Small drop queries beside the flag queries: the amount of a money drop, the weighted draw of a
// random dungeon treasure box from the orb-total rows, the count of held key items of sub-kind 42
// and emptying the inventory's battle item list. Draws use random channel 0. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct RD_TREASURE_DRAW {
    uint32_t itemId = 0;
    uint32_t count = 0;
    uint32_t entry = 0;  // the item entry's number in the table's item list
};

// base x f x (0.9 - 0.1 r) with f = 1 + 0.1 level and r a draw of 0-8, in single precision;
// 0 when negative, else truncated.
uint32_t CalcMoneyDropAmount(uint32_t base, uint16_t level);
// The treasure of the current dungeon and floor for an orb total; false (out unchanged) when no
// row takes the total or its draw has nothing to give.
bool DrawRandomDungeonTreasure(uint32_t orbTotal, RD_TREASURE_DRAW& out);
// The same for a given dungeon and floor.
bool DrawRandomDungeonTreasureAt(uint32_t dungeonId, uint8_t floor, uint32_t orbTotal, RD_TREASURE_DRAW& out);
uint8_t CountHeldKeyItems();
void ClearBattleItemList();

}  // namespace vesk
