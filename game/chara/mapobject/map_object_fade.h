// The fade component of a field character (a weapon or a body): a fade-in played with an effect
// at a height, or a fade-out, one at a time. The effect that plays it ends it; the end sets the
// record's shown bit to the fade's direction. A record without the component never fades.
// Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct MapObject;

// Gives the record its fade component (the character builder does, for characters that fade).
void AddMapObjectFade(MapObject& object);
bool HasMapObjectFade(const MapObject& object);
// Starts a fade in (`showing`) or out with the effect; a running fade is replaced. False when
// the record has no component.
bool StartMapObjectFade(MapObject& object, bool showing, uint32_t effectId, float height);
// Stops a running fade where it stands: the shown bit is left as it is.
void StopMapObjectFade(MapObject& object);
// The fade's end: the shown bit takes its direction. Nothing while no fade runs.
void EndMapObjectFade(MapObject& object);
bool IsMapObjectFading(const MapObject& object);
// The running fade's direction: 1 fading in, 0 fading out, -1 none.
int32_t GetMapObjectFadeDirection(const MapObject& object);

}  // namespace vesk
