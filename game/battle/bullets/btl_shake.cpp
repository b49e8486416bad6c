// The hit-stop event sender. The two floats live on the caller's stack for the call alone: the
// components copy what they keep.
#include "game/battle/bullets/btl_shake.h"

#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"

namespace vesk {

bool SendHitStopEvent(varo::CObject* object, float stopTime, float resetTime) {
    using varo::operator""_h;
    if (object == nullptr) return false;
    float times[2] = {stopTime, resetTime};
    varo::ParamValue argument = varo::ParamValue::Array32(varo::kParamFloat, times, 2);
    return object->SendEvent("HitStop"_h, &argument, 1);
}

}  // namespace vesk
