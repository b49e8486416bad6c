// The application's two global state flag words: bits the game raises for the whole run and the
// script commands read. First word: bit 7 forbids saving from the main menu; bit 5 stops the map's
// sound objects. Second word: bit 0 keeps the field's walkers at a walk. Both start at 0 and
// belong to the main thread.
#pragma once

#include <cstdint>

namespace varo {

inline constexpr uint32_t kGlobalStateNoMainMenuSave = 0x80;
// While set, the map's placed sound objects are not stepped (an event plays its own sound).
inline constexpr uint32_t kGlobalStateNoSoundObjectStep = 0x20;

uint32_t GetGlobalStateFlags();
void SetGlobalStateFlags(uint32_t flags);

// While set, walkers led along their way-points walk where they would run (an event paces them).
inline constexpr uint32_t kGlobalState2WalkOnly = 0x01;

uint32_t GetGlobalStateFlags2();
void SetGlobalStateFlags2(uint32_t flags);

}  // namespace varo
