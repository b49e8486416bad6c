// The event light override: set by the event controller while an event runs, so that actors in
// a map block keep the light the event gives them instead of being put back on the map's
// current global light. Beside it, the update of the event lights that the world's event-light
// request asks the field's frame for. Main thread.
#pragma once

namespace vesk {

class CScnGameWorld;

bool IsEventLightOverride();
void SetEventLightOverride(bool on);

// The event lights brought up to date for the world's event-light request: model releases that
// waited for room are queued again. The request is cleared once no event light file still loads
// and no release still waits; until then the field's frame keeps calling this.
void UpdateEventLights(CScnGameWorld& world);
// Sets the world's event-light request (nothing without a world).
void RequestEventLightUpdate();

}  // namespace vesk
