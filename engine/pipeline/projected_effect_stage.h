// How the "30_MapAfter" stage and the projected-effect callbacks reach the projected-effect record:
// the stage hooks answer from the published ProjectedEffectState (nothing is drawn before the
// start-up publishes it). Installing keeps every other stage hook as it was.
#pragma once

namespace varo {

// Sets the active, first-pass, second-pass and state hooks of the frame stages.
void InstallProjectedEffectStageHooks();

}  // namespace varo
