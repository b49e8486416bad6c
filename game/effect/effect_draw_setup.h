// The render start-up's draw hooks of the main model draw list, in their fixed order: the locus
// trails (after their texture is requested), the effect system (after its draw set-up), the trail
// ribbons (after SetupTrailRibbons). A hook is appended only while the list has fewer than 8 and
// never twice; a set-up that fails ends the sequence with false, before the later set-ups.
#pragma once

#include <cstdint>

namespace varo {
class DrawObjectList;
}

namespace vesk {

inline constexpr char kLocusTexturePath[] = "#/effect/locus/locus.q7tx";

// Runs the three set-ups with memory area `areaId` and registers their hooks on `list`.
bool SetUpEffectDrawHooks(varo::DrawObjectList& list, uint8_t areaId = 3);
// Teardown: the locus texture reference, the effect draws and the trail list (their hooks then
// draw nothing). Safe when nothing was set up, and twice.
void TermEffectDrawHooks();

}  // namespace vesk
