// Camera collision pushback: pulls a controller's eye in along the line from its reference point
// until the eye, a sphere of the given radius, stands in front of the first obstacle. Geometry of
// the camera collision group (0x400) is crossed when probing back from the far end shows open
// space behind it (thin and one-sided blockers); a plain sweep against the general groups
// (0x2002) follows. All casts are the physics layer's scene queries; main thread.
#pragma once

#include "engine/foundation/math_types.h"

namespace varo {

struct RAY_HIT_RESULT;
struct RAY_QUERY_INFO;

inline constexpr uint32_t kCameraBlockerMask = 0x400;
inline constexpr uint32_t kCameraGeneralMask = 0x2002;

// The eye pulled in toward the reference; true when it moved (`out` then holds the new eye).
// Controllers pass the camera's near distance as the radius.
bool PushCameraOutOfWalls(TVector3* out, const TVector3& reference, const TVector3& eye, float radius,
                          float referenceLength);
// Sweep from `origin` along the unit `u` over d against the general groups; on a hit the point at
// the hit distance (at least min(0.1·d, 0.01)) and that distance. False without a hit.
bool SweepCameraSphere(TVector3* out, float* outLength, const TVector3& origin, const TVector3& u, float d,
                       float radius);
// The camera-group cast with backward probes; `farLength` extends the probe's start beyond d.
bool ThinWallSweep(TVector3* out, float* outLength, const TVector3& origin, const TVector3& u, float d,
                   float radius, float farLength);
// Whether the straight line from the query's origin to the hit meets a surface facing the query.
bool IsFacingBack(const RAY_QUERY_INFO& query, const RAY_HIT_RESULT& hit);
// One cast as the controllers make them (a ray, or a sphere sweep with a radius above 0): the
// nearest hit on a shape of `mask` with its distance, position and normal. False without one or
// when the distance is not above 0.
bool CastCameraQuery(RAY_HIT_RESULT* hit, const TVector3& origin, const TVector3& u, float distance, uint32_t mask,
                     uint32_t queryFlags, float radius);

}  // namespace varo
