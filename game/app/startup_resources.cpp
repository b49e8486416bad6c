// Object resources, property class hooks, animation lists, the message table and the menu renderer at start-up.
#include "game/app/startup_wiring.h"

namespace vesk {

void InstallResourceStartup() {}

}  // namespace vesk
