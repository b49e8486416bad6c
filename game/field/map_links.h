// The map links: function points and link objects that lead to another place of the field. An
// area event on a link fires its trigger (enter 21, leave 22, stay 24); a link without a trigger
// row may open its map jump itself. Main thread only.
#pragma once

#include <cstdint>

#include "game/field/trigger_scripts.h"

namespace vesk {

// Uses the link: a map jump, a walk or a door motion; true when one started.
bool UseMapLink(uint32_t linkId, uint32_t index, bool skipJump);
// The area-event callback of the links (transition 1 enter, 2 leave, 4 stay): 0 when a trigger
// row or the link itself took the event, else 1.
uint32_t OnMapLinkTrigger(uint32_t transition, uint32_t linkId, uint32_t argument, uint32_t mode);

}  // namespace vesk
