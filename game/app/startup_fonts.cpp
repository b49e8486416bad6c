// The font pool, the font styles and font sets, and the boot textures at start-up.
#include "game/app/startup_wiring.h"

namespace vesk {

void InstallFontStartup() {}

}  // namespace vesk
