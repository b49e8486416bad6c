// The treasure boxes' reservations: the map script asks a box to show a pop-up, make an
// announcement or set a motion after a delay; the one-place step counts the delays down every
// frame and runs each reservation once when its delay runs out. An opened box whose model is
// built also keeps its opened glow raised on the model every frame. Main thread only.
#pragma once

namespace vesk {

class CMapObjectManager;

// Runs the reserved pop-up, announcement and motion of every box whose timer drops below 0 this
// frame (`dt` seconds); nothing without the tables. The announcement needs the installed world.
void UpdateTBoxReservations(CMapObjectManager& objects, float dt);

}  // namespace vesk
