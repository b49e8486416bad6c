// Sound, physics, the install manager, the input devices and the parallel work queues at start-up.
#include "game/app/startup_wiring.h"

namespace vesk {

void InstallServiceStartup() {}

}  // namespace vesk
