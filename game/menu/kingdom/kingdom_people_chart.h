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

struct ArmyUnitInfo;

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

// The same panels by the menu's id. FillScoutCharaPanel fills the chart panel for a character
// parameter id at the rank of its resident (rank 0 when it lives in no building state entry).
// FillScoutWorkPanel fills the bar and place layers of a resident (false without one, or when the
// bar layer has no rate control with an "exp" entry). FillScoutPanel is DrawKingdomPeopleChart:
// false for citizen id 0 and for an id that names no resident, whose panels are left as they are.
void FillScoutCharaPanel(uint32_t menuId, uint32_t layer, uint32_t paramId);
bool FillScoutWorkPanel(uint32_t menuId, uint32_t expLayer, uint32_t placeLayer, uint32_t citizenId, bool openPlace);
bool FillScoutPanel(uint32_t menuId, uint32_t expLayer, uint32_t placeLayer, uint32_t charaLayer, uint32_t citizenId,
                    bool openPlace);

// An army unit's panel on `layer`: the icon of its unit type (the unit record of its character's
// parameter record; "mch_ic0000" for a type past 7 or without one) into the "mesh_unit" node;
// nothing is set without the parameter record or an icon component. A citizen's unit then shows
// the citizen's panel at `rank` (its rank word and the kingdom parameters of that rank) and the
// layer is shown; any other unit's layer is hidden.
void FillArmyUnitPanel(uint32_t menuId, uint32_t layer, const ArmyUnitInfo& unit, uint8_t rank);

}  // namespace vesk
