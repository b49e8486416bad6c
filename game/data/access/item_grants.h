// Adding, removing and equipping items through the game-data root: the level limit of equipment
// enhancement and the inventory-side item operations other subsystems call.
#pragma once

#include <cstdint>

namespace vesk {

// 10 when the item has no record (or the item table is not ready); else 10 when the kingdom
// technology of its kind ("ktech1005_01" for weapons, "ktech2005_01" for the rest) has been
// researched, 5 when not.
uint32_t GetEquipLevelMax(const uint32_t& itemId);

}  // namespace vesk
