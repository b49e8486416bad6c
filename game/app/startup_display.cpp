// The main render targets, the display-target host, the letter box and the window-close hook at start-up.
#include "game/app/startup_wiring.h"

namespace vesk {

void InstallDisplayStartup() {}

}  // namespace vesk
