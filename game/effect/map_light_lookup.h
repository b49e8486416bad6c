// The lookup of a map light's light-manager slot by the name hash of its light: the map's lights
// are registered with the light manager under their object's name hash, so the slot is the
// lowest used slot with that id. 0xFFFF when no slot has it (never 0 for a missing light).
#pragma once

#include <cstdint>

namespace vesk {

// The first argument is not used (callers pass what they have at hand).
uint16_t QueryMapActorId(const void* unused, uint32_t nameHash);

}  // namespace vesk
