// Helpers shared by the kingdom part's sources: saturating arithmetic, the tables and parts it
// reaches through the game-data root, its triggers and its trophies.
#pragma once

#include <cstdint>

namespace vesk {

class CGDDPlayData;
class GDSKingdomModeConfig;

namespace kingdom_status_detail {

uint32_t SatAdd(uint32_t a, uint64_t b);
// Truncation toward zero into 0..UINT32_MAX (NaN and negatives give 0).
uint32_t SatU32(float value);
// Truncation toward zero into the int32 range (NaN gives 0).
int32_t SatI32(float value);
const GDSKingdomModeConfig* ModeConfig();
CGDDPlayData* KingdomPlayData();
void IncCapped(uint16_t& counter, uint16_t cap);
// Queues the trigger (kind, id) on the field world; nothing without a world.
void FireKingdomTrigger(uint8_t kind, uint32_t id);
// Asks for the trophies of the kind whose first threshold is 0 or reached by `value`.
void RequestKingdomTrophies(uint8_t kind, uint32_t value);

}  // namespace kingdom_status_detail
}  // namespace vesk
