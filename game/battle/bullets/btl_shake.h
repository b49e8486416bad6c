// The hit-stop event: an object's components learn that a hit stop is under way (the named event
// "HitStop" with one argument, an array value of two floats {stop time, reset time}); the
// components that play motion-event effects hold them for it.
#pragma once

namespace varo {
class CObject;
}

namespace vesk {

// False without an object or when no component answered.
bool SendHitStopEvent(varo::CObject* object, float stopTime, float resetTime);

}  // namespace vesk
