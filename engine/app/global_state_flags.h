// The application's global state flag word: bits the game raises for the whole run and the script
// commands read. Bit 7 forbids saving from the main menu; bit 5 stops the map's sound objects.
// It starts at 0 and belongs to the main thread.
#pragma once

#include <cstdint>

namespace varo {

inline constexpr uint32_t kGlobalStateNoMainMenuSave = 0x80;
// While set, the map's placed sound objects are not stepped (an event plays its own sound).
inline constexpr uint32_t kGlobalStateNoSoundObjectStep = 0x20;

uint32_t GetGlobalStateFlags();
void SetGlobalStateFlags(uint32_t flags);

}  // namespace varo
