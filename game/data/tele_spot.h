// The teleport spot table (root slot "TeleSpot"): 40-byte records whose u32 at offset 20 is the
// name hash of the spot's global bit flag, set when the spot is open.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/data/record_table.h"

namespace vesk {

struct TELE_SPOT_INFO {
    uint32_t id = 0;
    uint8_t reserved0[16] = {};
    uint32_t flagNameHash = 0;
    uint8_t reserved1[16] = {};
};
static_assert(sizeof(TELE_SPOT_INFO) == 40);
static_assert(offsetof(TELE_SPOT_INFO, flagNameHash) == 20);

class GDSTeleSpot : public RecordTableView<TELE_SPOT_INFO> {};

}  // namespace vesk
