// The handlers of the cutscene event commands ("CMND_EV_" names), declared from the two command
// lists: each is named after its command, and a NotBuilt one is the shared handler that finishes at
// once. The event system serves them. A handler answers 0 when its command has finished, 2 when it
// must be called again on the runner's next step, and 1 or 3 as the event system defines.
#pragma once

#include <cstdint>

#include "engine/foundation/handler_list.h"
#include "engine/script/command_table.h"

namespace vesk {
class CEventPlayer;
}

namespace vesk::cmd_event {

// The arranged sub-maps of the map (its map-table index) registered as event maps of the part.
void RegisterArrangementMaps(CEventPlayer& player, uint32_t mapIndex, bool loadedOnly);

#define EVENT_COMMAND(name, state) VARO_DECLARE_HANDLER(varo::EventCommandHandler, name, state)
#include "game/command/event/event_command_table_1.def"
#include "game/command/event/event_command_table_2.def"
#undef EVENT_COMMAND

}  // namespace vesk::cmd_event
