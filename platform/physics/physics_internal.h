// Private to platform/physics: conversions between our records and Bullet's, and the parts of a
// scene that hold Bullet objects (its query tree and its simulation mirror).
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <LinearMath/btTransform.h>

#include <cstdint>

#include "platform/physics/physics_types.h"

namespace plat::physics {

// Boxes keep a small rounding for the sweeps' convex tests; rays meet the exact box.
inline constexpr float kBoxMargin = 0.001f;

inline btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(const Pose& p) {
    return btTransform(ToBt(p.q), ToBt(p.p));
}
inline Pose FromBt(const btTransform& t) {
    return {FromBt(t.getOrigin()), FromBt(t.getRotation())};
}

// The scene's tree of query shapes (one leaf per shape with the query flag, data = the Shape).
// Changed only under the scene's write lock; read by any number of queries at once.
struct QueryTree {
    btDbvt tree;
};

}  // namespace plat::physics
