// The kingdom's people chart: one resident on three layers of a kingdom screen, the chart panel
// (portrait, name, rank and the scout headers), the bar layer (experience toward the next rank)
// and the place layer (the building the resident works in). Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/generation_handle.h"

namespace varo {
class CMenuObject;
}

namespace vesk {

// Fills the chart for the resident: nothing (false) for handle 0, a slot of 107 or more or a
// handle its resident entry does not repeat. On the chart layer the nodes "_250_kdm_ic05" and
// "_245_kdm_bg00" are hidden and "_text_unit" is emptied and not drawn; then the chart panel,
// the bar and the place layer are filled. Missing layers are skipped.
bool FillKingdomPeopleChart(varo::CMenuObject& screen, uint32_t barLayer, uint32_t placeLayer, uint32_t chartLayer,
                            varo::CHandle person);

// The chart of the people list's selection: as FillKingdomPeopleChart, and with `openPlace` the
// place layer is opened first when it is closed. False without a resident.
bool DrawKingdomPeopleChart(varo::CMenuObject& screen, uint32_t barLayer, uint32_t placeLayer, uint32_t chartLayer,
                            varo::CHandle person, bool openPlace);

}  // namespace vesk
