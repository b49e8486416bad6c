// Opening a treasure box of the world's 1,024 box records: the box marked opened and remembered
// where it belongs (the floor's temporary map flag inside a labyrinth dungeon, else the map's
// treasure and repop bits), the play record's counters raised within their caps and the box
// trophies tested. A box id with no record, or no box configuration, changes nothing.
#pragma once

#include <cstdint>

namespace vesk {

class TBoxInfo;

// The first box record with the id; null for id 0, without a world or when none has it.
TBoxInfo* FindTBox(uint32_t id);
void OpenTreasureBox(uint32_t id);

}  // namespace vesk
