// What the field's hand-over states and the scenes over the field share: the screen fade of
// slot 0 ("FadeMain") toward black or clear, the event fade slot set at once, the sound
// listener's three placements (field, battle, event), the controlled member's object, the
// field's look at the NPC the player talks to and the party placed where a map jump arrives.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/effect/screen_fades.h"
#include "game/world/map/map_queries.h"

namespace vesk {

class CScnGameWorld;
struct MapJumpRequest;
struct MapObject;

// (The screen fades are the game effects': game/effect/screen_fades.h, included here.)

// The listener between the controlled member and the camera at "listener_rate_field" on maps
// of kind 3, 6 or 7, else "listener_rate_rpg".
void PlaceFieldListener(CScnGameWorld& world);
// The battle's listener: from the camera target at "listener_rate_btl_event" while the world's
// listener override is set, else as the field's.
void PlaceBattleListener(CScnGameWorld& world);
// Between the camera's two points at `factor`.
void PlaceCameraListener(float factor);

// The controlled member's field object, or null (also without a world).
MapObject* FindControlledObject();
// The field's look-at point on the NPC the NPC controller reports as talking (nothing without
// one).
void LookAtTalkingNpc(CScnGameWorld& world);
// The party around its leader at the jump's start position and yaw, the followers at the
// request's own placements when it has any.
void PlacePartyAtJumpStart(CScnGameWorld& world, const MapJumpRequest& request);

}  // namespace vesk
