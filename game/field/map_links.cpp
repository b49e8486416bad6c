// Map links: the area-event callback and the link's own use.
#include "game/field/map_links.h"

#include "game/field/game_world.h"
#include "game/field/trigger_scripts.h"

namespace vesk {

bool UseMapLink(uint32_t, uint32_t, bool) {
    // No jump, walk or door data is bound to the links yet: nothing starts.
    return false;
}

uint32_t OnMapLinkTrigger(uint32_t transition, uint32_t linkId, uint32_t argument, uint32_t mode) {
    uint8_t kind = 0;
    switch (transition) {
        case 1: kind = kTriggerKindAreaEnter; break;
        case 2: kind = kTriggerKindAreaLeave; break;
        case 4: kind = kTriggerKindAreaStay; break;
        default: return 1;
    }
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr && QueueTriggerCommand(*world, kind, linkId, argument)) return 0;
    if (mode == 2 && (transition == 1 || transition == 4) && UseMapLink(linkId, argument, transition == 4)) return 0;
    return 1;
}

}  // namespace vesk
