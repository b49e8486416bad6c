// The map light slot lookup.
#include "game/effect/map_light_lookup.h"

#include "engine/light/light_manager.h"

namespace vesk {

uint16_t QueryMapActorId(const void*, uint32_t nameHash) {
    const varo::LightIndex slot = varo::FindLightById(nameHash);
    return slot == varo::kLightIndexNone ? uint16_t{0xFFFF} : static_cast<uint16_t>(slot);
}

}  // namespace vesk
