// The event light override: set by the event controller while an event runs, so that actors in
// a map block keep the light the event gives them instead of being put back on the map's
// current global light. Main thread.
#pragma once

namespace vesk {

bool IsEventLightOverride();
void SetEventLightOverride(bool on);

}  // namespace vesk
