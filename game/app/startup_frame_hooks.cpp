// The frame-stage hooks of the lights and the effects.
#include "game/app/startup_wiring.h"

namespace vesk {

void InstallFrameHookStartup() {}

}  // namespace vesk
