// The cloth plan's collision pass: ellipsoid and elliptic-cylinder shapes riding on plan bones
// push non-pinned vertices (and, for ellipsoids, whole triangles) back onto their surface and
// record the shape's friction, which then damps the vertex's velocity. Shapes work in unit space:
// a bone-frame point p maps to u = (p - center) / radii.
// A shape with a zero radius has no unit space and never collides; a point at the exact centre
// is pushed along its rest-pose direction, or +Y when it has none.
#include <cmath>
#include <initializer_list>

#include "engine/foundation/math.h"
#include "engine/physics/cloth/cloth_plan.h"

namespace varo {

namespace cloth_collision_detail {

// Pushes cloth vertices out of the collision shapes and slows those that touched one.
// ComputeDirections runs once on the rest pose and stores, per vertex and shape, the side the
// vertex started on. During an update Collide walks the shapes, moves positions using the animated
// bone matrices and writes friction into the hit buffer, which ApplyHitDamping then turns into a
// velocity factor. The bone matrices must therefore be current and the hit buffer large enough for
// the vertices before Collide is called.
TVector3 V3(const TVector4& v) {
    return TVector3(v.x, v.y, v.z);
}
TVector4 V4(const TVector3& v) {
    return TVector4(v.x, v.y, v.z, 0.0f);
}

// An axis other than 0 or 1 reads z, so callers check the range first.
float Component(const TVector3& v, int32_t axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}
void SetComponent(TVector3& v, int32_t axis, float value) {
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
}

// ToUnit divides by the radii, so this must hold before it is called.
bool HasUnitSpace(const ClothPlan::Collision& shape) {
    return shape.radii.x != 0.0f && shape.radii.y != 0.0f && shape.radii.z != 0.0f;
}

// Inside the shape means a length below 1 here. With centre x = 1 and radius x = 2, a point at x =
// 2 maps to 0.5.
TVector3 ToUnit(const TVector3& p, const ClothPlan::Collision& shape) {
    return TVector3((p.x - shape.center.x) / shape.radii.x, (p.y - shape.center.y) / shape.radii.y,
                    (p.z - shape.center.z) / shape.radii.z);
}

TVector3 FromUnit(const TVector3& u, const ClothPlan::Collision& shape) {
    return TVector3(u.x * shape.radii.x + shape.center.x, u.y * shape.radii.y + shape.center.y,
                    u.z * shape.radii.z + shape.center.z);
}

// The point moved along n onto the unit sphere, keeping its component across n.
TVector3 PushAlong(const TVector3& u, const TVector3& n) {
    // Splits off the part of u across n, which is kept. For u = (0.6, 0, 0) and n = (0, 1, 0) the
    // rest is 0.64 and the result (0.6, 0.8, 0). The result lies on the +n side even when u had
    // crossed to the other one.
    const TVector3 perp = SubVec3(u, ScaleVec3(n, DotVec3(n, u)));
    const float rest = 1.0f - DotVec3(perp, perp);
    // The clamp keeps the square root valid when the part across n is longer than 1.
    return AddVec3(perp, ScaleVec3(n, std::sqrt(rest > 0.0f ? rest : 0.0f)));
}

bool IsZero(const TVector3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// The closest point of edge AB to the origin.
TVector3 ClosestOnEdge(const TVector3& a, const TVector3& b) {
    const TVector3 ab = SubVec3(b, a);
    const float len2 = DotVec3(ab, ab);
    // An edge with practically no length would make the division below blow up; either end will do
    // as the answer.
    if (len2 < 1e-8f * 1e-8f) return a;
    // Projects the origin onto the edge's line. For a = (1, -1, 0) and b = (1, 3, 0), t is 4 / 16
    // = 0.25 and the point is (1, 0, 0).
    const float t = -DotVec3(a, ab) / len2;
    if (t >= 0.0f && t <= 1.0f) return AddVec3(a, ScaleVec3(ab, t));
    // The foot lies beyond an end, so the nearer end is the closest point.
    return DotVec3(a, a) >= DotVec3(b, b) ? b : a;
}

}  // namespace cloth_collision_detail

using namespace cloth_collision_detail;

// Fills the table laid out as vertex times shape count plus shape. Skipped shapes leave their
// entries as they are, which is zero after AllocDirections.
void ClothPlan::ComputeDirections() {
    if (m_pDirections == nullptr) return;
    for (uint32_t c = 0; c < m_collisionCount; ++c) {
        const Collision& shape = m_pCollisions[c];
        if (shape.boneSlot < 0 || static_cast<uint32_t>(shape.boneSlot) >= m_boneCount) continue;
        if (shape.kind != CLOTH_COLLISION_ELLIPSE && shape.kind != CLOTH_COLLISION_PIPE) continue;
        if (!HasUnitSpace(shape)) continue;
        // Uses the bind matrix, not the animated one, because the direction records the side in
        // the rest pose.
        const TMatrix34 inverse = InverseMatrix34(m_pBindMatrices[shape.boneSlot]);
        for (uint32_t v = 0; v < m_vertexCount; ++v) {
            TVector3 u = ToUnit(TransformPointByMatrix34(inverse, V3(m_pRestPositions[v])), shape);
            // A shape with an axis pushes sideways, so the part along the axis is dropped before
            // normalizing.
            if (shape.axis >= 0 && shape.axis < 3) SetComponent(u, shape.axis, 0.0f);
            const float len2 = DotVec3(u, u);
            // A vertex on the centre or axis has no side and gets the zero vector, which the
            // collision functions test with IsZero.
            m_pDirections[uint64_t{v} * m_collisionCount + c] =
                len2 > 0.0f ? V4(ScaleVec3(u, 1.0f / std::sqrt(len2))) : TVector4();
        }
    }
}

// Shapes act in index order on the same positions, so a later shape sees what an earlier one
// moved, and its friction replaces the earlier value for a vertex both touch.
void ClothPlan::Collide() {
    for (uint32_t c = 0; c < m_collisionCount; ++c) {
        if (m_pCollisions[c].kind == CLOTH_COLLISION_ELLIPSE) {
            CollideEllipse(c);
        } else if (m_pCollisions[c].kind == CLOTH_COLLISION_PIPE) {
            CollidePipe(c);
        }
    }
}

void ClothPlan::CollideEllipse(uint32_t c) {
    const Collision& shape = m_pCollisions[c];
    if (shape.boneSlot < 0 || static_cast<uint32_t>(shape.boneSlot) >= m_boneCount) return;
    // The hit buffer is written by vertex index without further checks, so its capacity is tested
    // here.
    if (m_pHitBuffer == nullptr || m_hitBufferCapacity < m_vertexCount || !HasUnitSpace(shape)) return;
    const TMatrix34& m = m_pAnimatedMatrices[shape.boneSlot];
    const TMatrix34 minv = InverseMatrix34(m);
    for (uint32_t v = 0; v < m_vertexCount; ++v) {
        const VertexBind* bind = GetBind(v);
        // A weight of 1 or more means the vertex follows its bone, and this loop leaves it to the
        // pose. A vertex without a bind is free and collides.
        if (bind != nullptr && bind->weight >= 1.0f) continue;
        const TVector3 u = ToUnit(TransformPointByMatrix34(minv, V3(m_pPositions[v])), shape);
        const float q = DotVec3(u, u);
        if (q >= 1.0f) continue;
        const TVector3 n = m_pDirections != nullptr ? V3(m_pDirections[uint64_t{v} * m_collisionCount + c]) : TVector3();
        TVector3 pushed;
        // Without an axis the vertex leaves by the shortest way in unit space, straight out from
        // the centre; with an axis it leaves towards its rest side.
        if (shape.axis < 0) {
            if (q > 0.0f) {
                pushed = ScaleVec3(u, 1.0f / std::sqrt(q));
            } else {
                pushed = IsZero(n) ? TVector3(0.0f, 1.0f, 0.0f) : n;
            }
        } else {
            if (IsZero(n)) {
                m_pHitBuffer[v] = shape.friction;  // touched, but there is no side to push it to
                continue;
            }
            pushed = PushAlong(u, n);
        }
        m_pPositions[v] = V4(TransformPointByMatrix34(m, FromUnit(pushed, shape)));
        m_pHitBuffer[v] = shape.friction;
    }
    // Runs after the vertices, so triangles are tested with corners already pushed out. This
    // catches a shape poking through a face whose corners are all outside.
    for (uint32_t t = 0; t < m_triangleCount && t < m_triangleArraySize; ++t) {
        const Triangle& tri = m_pTriangles[t];
        bool valid = true;
        // Indices are checked here because CollideTriangle receives bare pointers to the
        // positions.
        for (int32_t k : tri.v) valid = valid && k >= 0 && static_cast<uint32_t>(k) < m_vertexCount;
        if (!valid) continue;
        if (CollideTriangle(&m_pPositions[tri.v[0]], &m_pPositions[tri.v[1]], &m_pPositions[tri.v[2]], shape, m,
                            minv)) {
            for (int32_t k : tri.v) m_pHitBuffer[k] = shape.friction;
        }
    }
}

void ClothPlan::CollidePipe(uint32_t c) {
    const Collision& shape = m_pCollisions[c];
    // The cast turns a negative axis into a huge number, so one comparison rejects both sides of
    // the range 0 to 2.
    if (static_cast<uint32_t>(shape.axis) > 2) return;
    if (shape.boneSlot < 0 || static_cast<uint32_t>(shape.boneSlot) >= m_boneCount) return;
    if (m_pHitBuffer == nullptr || m_hitBufferCapacity < m_vertexCount || !HasUnitSpace(shape)) return;
    const TMatrix34& m = m_pAnimatedMatrices[shape.boneSlot];
    const TMatrix34 minv = InverseMatrix34(m);
    for (uint32_t v = 0; v < m_vertexCount; ++v) {
        const VertexBind* bind = GetBind(v);
        if (bind != nullptr && bind->weight >= 1.0f) continue;
        const TVector3 p = TransformPointByMatrix34(minv, V3(m_pPositions[v]));
        TVector3 u = ToUnit(p, shape);
        const float along = Component(u, shape.axis);
        // The pipe has finite length: beyond its ends there is no contact, and no push out through
        // the end caps either.
        if (along < -1.0f || along > 1.0f) continue;
        // Flattens the point onto the cross-section, so the next test measures distance from the
        // axis line.
        SetComponent(u, shape.axis, 0.0f);
        const float r2 = DotVec3(u, u);
        if (r2 >= 1.0f) continue;
        TVector3 n = m_pDirections != nullptr ? V3(m_pDirections[uint64_t{v} * m_collisionCount + c]) : TVector3();
        if (IsZero(n)) {
            m_pHitBuffer[v] = shape.friction;  // on the axis line at rest: no side to push it to
            continue;
        }
        TVector3 target = FromUnit(PushAlong(u, n), shape);
        // Puts back the bone-frame coordinate along the axis that flattening removed; otherwise
        // the vertex would jump to the middle of the pipe.
        SetComponent(target, shape.axis, Component(p, shape.axis));
        m_pPositions[v] = V4(TransformPointByMatrix34(m, target));
        m_pHitBuffer[v] = shape.friction;
    }
}

// Finds the triangle's point closest to the shape's centre in unit space and, if it is inside,
// shifts the three corners by the same amount. Returns true when it moved them.
bool ClothPlan::CollideTriangle(TVector4* p0, TVector4* p1, TVector4* p2, const Collision& shape,
                                const TMatrix34& m, const TMatrix34& minv) const {
    const TVector3 u0 = ToUnit(TransformPointByMatrix34(minv, V3(*p0)), shape);
    const TVector3 u1 = ToUnit(TransformPointByMatrix34(minv, V3(*p1)), shape);
    const TVector3 u2 = ToUnit(TransformPointByMatrix34(minv, V3(*p2)), shape);
    const TVector3 n = NormalizeVec3(CrossVec3(SubVec3(u1, u0), SubVec3(u2, u0)));
    // Signed distance of the triangle's plane from the centre; beyond 1 the plane misses the unit
    // sphere altogether.
    const float e = DotVec3(n, u0);
    if (std::fabs(e) > 1.0f) return false;
    TVector3 x = std::fabs(e) >= 1e-6f ? ScaleVec3(n, e) : TVector3(0.0f, 0.0f, 1e-6f);
    // Tests on which side of each edge the foot of the perpendicular lies. Three equal signs put
    // it inside the triangle.
    const float s0 = DotVec3(n, CrossVec3(SubVec3(u1, u0), SubVec3(x, u0)));
    const float s1 = DotVec3(n, CrossVec3(SubVec3(u2, u1), SubVec3(x, u1)));
    const float s2 = DotVec3(n, CrossVec3(SubVec3(u0, u2), SubVec3(x, u2)));
    const bool inside = (s0 >= 0.0f && s1 >= 0.0f && s2 >= 0.0f) || (s0 <= 0.0f && s1 <= 0.0f && s2 <= 0.0f);
    if (!inside) {
        // The foot is outside the triangle, so the closest point lies on one of the edges.
        const TVector3 candidates[3] = {ClosestOnEdge(u0, u1), ClosestOnEdge(u1, u2), ClosestOnEdge(u2, u0)};
        x = candidates[0];
        float best = DotVec3(x, x);
        for (int k = 1; k < 3; ++k) {
            const float d = DotVec3(candidates[k], candidates[k]);
            if (d < best) {
                best = d;
                x = candidates[k];
            }
        }
        if (best >= 1.0f) return false;
    }
    const float l = LengthVec3(x);
    // A closest point at the exact centre goes out along the triangle's normal.
    const TVector3 dir = l > 0.0f ? ScaleVec3(x, 1.0f / l) : (IsZero(n) ? TVector3(0.0f, 1.0f, 0.0f) : n);
    const TVector3 surface = TransformPointByMatrix34(m, FromUnit(dir, shape));
    const TVector3 inner = TransformPointByMatrix34(m, FromUnit(x, shape));
    // One call closes half the gap. With a radius of 10 and the closest point 6 from the centre,
    // the gap is 4 and the triangle moves by 2.
    const TVector3 push = ScaleVec3(SubVec3(surface, inner), 0.5f);
    for (TVector4* p : {p0, p1, p2}) {
        p->x += push.x;
        p->y += push.y;
        p->z += push.z;
    }
    return true;
}

void ClothPlan::ApplyHitDamping(float a) {
    if (m_pHitBuffer == nullptr || m_hitBufferCapacity < m_vertexCount || m_vertexCount == 0) return;
    for (uint32_t v = 0; v < m_vertexCount; ++v) {
        float& hs = m_pHitSmoothing[v];
        // Moves a tenth of the way to the hit value per call, so contact builds up and fades
        // gradually: from 1 with a hit value of 0 it goes 0.9, then 0.81.
        hs = hs + (m_pHitBuffer[v] - hs) * 0.1f;
        // Averages the damped factor with 1, which halves the effect. With hs = 0.5 and a = 1, k
        // is (0.5 + 1) / 2 = 0.75; with hs = 1 the velocity is unchanged.
        const float k = ((1.0f - (1.0f - hs) * a) + 1.0f) * 0.5f;
        m_pVelocities[v].x *= k;
        m_pVelocities[v].y *= k;
        m_pVelocities[v].z *= k;
    }
}

}  // namespace varo
