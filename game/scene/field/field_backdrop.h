// The field frozen behind a full menu with the 3D backdrop: the info window naming the area the
// controlled member stands in, the field scene hidden, the funya
// objects and the battle command objects stopped, no effect starting, and the render pipeline
// showing the picture it captured behind the menus (its capture switch on). RestoreFieldAfterMenu
// brings the field back; the captured picture stays until its owner switches the capture off, so
// the menu keeps its backdrop while it closes. Both are safe without a field. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

void RefreshFieldInfoWindow();
void RestoreFieldAfterMenu();

}  // namespace vesk
