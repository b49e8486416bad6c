// The world-matrix pass: one forward sweep in bone order (parents come first), plain products
// where scale is uniform, the no-shear composition below any bone whose scale is (or inherits)
// non-uniform, and camera-facing bones turned right after their own matrix is made. Bit sets
// live on the stack; only the caller's arrays are written.
#include <cmath>

#include "engine/foundation/math.h"
#include "engine/model/res_skeleton.h"

namespace varo {
namespace skeleton_pose_detail {

// Turns local bone poses into world matrices, either for the whole skeleton or for the bones
// reached from a dirty set. UpdateWorldMatrices hands bone 0 to the full sweep and any other valid
// bone to the partial one, which itself falls back to the full sweep when the root is dirty. Both
// build a child from its parent's finished world matrix, so a parent's index must be lower than
// its child's. Skeleton flag bit 0 switches on the tracking of non-uniform scale; bit 1, together
// with a camera, the turning of facing bones.
struct BitSet {
    uint32_t words[CResSkeleton::kMaxDirtyWords];
    // Clears just the words in use: 33 bits give (33 + 31) / 32 = 2 words. The rest stay
    // uninitialised, so indices must stay below `bits`, and `bits` must fit in kMaxDirtyWords
    // words.
    explicit BitSet(uint32_t bits) {
        for (uint32_t i = 0; i < (bits + 31u) / 32u; ++i) words[i] = 0;
    }
    bool Test(uint32_t i) const { return (words[i >> 5] >> (i & 31u)) & 1u; }
    void Set(uint32_t i) { words[i >> 5] |= 1u << (i & 31u); }
};

inline bool TestBit(const uint32_t* bits, uint32_t i) {
    return (bits[i >> 5] >> (i & 31u)) & 1u;
}

bool ScaleNonUniform(const BONE_POSE& pose) {
    return pose.scale.x != pose.scale.y || pose.scale.x != pose.scale.z;
}

float ColumnLengthSq(const TMatrix34& m, int c) {
    return m.m[0][c] * m.m[0][c] + m.m[1][c] * m.m[1][c] + m.m[2][c] * m.m[2][c];
}

// A world matrix made before this pass: non-uniform when its axis lengths differ.
bool MatrixNonUniform(const TMatrix34& m) {
    // Squared lengths are compared with a tolerance, which absorbs rounding: lengths 1 and 1.0004
    // differ by about 0.0008 and count as equal, 1 and 1.01 by about 0.02 and do not.
    const float s0 = ColumnLengthSq(m, 0);
    return std::fabs(s0 - ColumnLengthSq(m, 1)) >= 0.001f || std::fabs(s0 - ColumnLengthSq(m, 2)) >= 0.001f;
}

TVector3 Column(const TMatrix34& m, int c) {
    return TVector3(m.m[0][c], m.m[1][c], m.m[2][c]);
}

void SetColumn(TMatrix34& m, int c, const TVector3& v) {
    m.m[0][c] = v.x;
    m.m[1][c] = v.y;
    m.m[2][c] = v.z;
}

bool IsZero(const TVector3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

}  // namespace skeleton_pose_detail

using namespace skeleton_pose_detail;

// Scaling column c by scale component c applies the scale before the rotation, and the translation
// last: scale (2, 1, 1), no rotation and translation (5, 0, 0) take the point (1, 0, 0) to (7, 0,
// 0).
TMatrix34 MakeBoneMatrix(const BONE_POSE& pose) {
    TMatrix34 m;
    QuatToMatrix34(m, pose.rotation);
    const float s[3] = {pose.scale.x, pose.scale.y, pose.scale.z};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m.m[r][c] *= s[c];
    }
    m.m[0][3] = pose.translation.x;
    m.m[1][3] = pose.translation.y;
    m.m[2][3] = pose.translation.z;
    return m;
}

// Rotates with the parent's unit axes and moves the parent's axis lengths into the child's own
// scale, so the child's axes stay perpendicular if the parent's are. Under a parent scaled (2, 1,
// 1), an unscaled child turned 90 degrees about z gets an x axis of length 2, where the plain
// product would give 1. The position still goes through the full parent matrix, scale included.
TMatrix34 ComposeNoShear(const TMatrix34& parent, const BONE_POSE& local) {
    float len[3];
    for (int c = 0; c < 3; ++c) len[c] = std::sqrt(ColumnLengthSq(parent, c));
    const TVector3 position = TransformPointByMatrix34(parent, TVector3(local.translation.x, local.translation.y,
                                                                        local.translation.z));
    TMatrix34 q;
    QuatToMatrix34(q, local.rotation);
    const float s[3] = {local.scale.x * len[0], local.scale.y * len[1], local.scale.z * len[2]};
    TMatrix34 unit = parent;
    for (int c = 0; c < 3; ++c) {
        // A zero-length parent axis stays zero rather than turning into NaN.
        const float inv = len[c] != 0.0f ? 1.0f / len[c] : 0.0f;
        for (int r = 0; r < 3; ++r) {
            q.m[r][c] *= s[c];
            unit.m[r][c] *= inv;
        }
    }
    TMatrix34 out;
    MulMatrix33(out, unit, q);
    out.m[0][3] = position.x;
    out.m[1][3] = position.y;
    out.m[2][3] = position.z;
    return out;
}

void FaceCamera(TMatrix34& world, const BONE_POSE& local, const TMatrix34& camera, uint8_t kind) {
    float s[3];
    for (int c = 0; c < 3; ++c) s[c] = ColumnLengthSq(world, c);
    const TVector3 position = Column(world, 3);
    const TVector3 toCamera = SubVec3(Column(camera, 3), position);
    // w is the cosine of half the angle, so local rotations below roughly 1.6 degrees are ignored.
    const bool useLocal = local.rotation.w < 0.9999f;
    TMatrix34 localRotation;
    if (useLocal) QuatToMatrix34(localRotation, local.rotation);
    TMatrix34 basis = world;
    if (kind == 3) {
        for (int c = 0; c < 3; ++c) {
            // Negating two of the three camera axes keeps the handedness of the basis.
            const TVector3 axis = NormalizeVec3(Column(camera, c));
            SetColumn(basis, c, c == 1 ? axis : ScaleVec3(axis, -1.0f));
        }
        if (useLocal) MulMatrix33(basis, TMatrix34(basis), localRotation);
    } else if (kind == 2) {
        const TVector3 y = NormalizeVec3(Column(world, 1));
        // With the camera on the bone's y axis, or at the bone itself, no sideways direction
        // exists; the composed matrix is kept as it is.
        if (IsZero(CrossVec3(y, toCamera))) return;
        const TVector3 x = NormalizeVec3(CrossVec3(y, NormalizeVec3(toCamera)));
        SetColumn(basis, 0, x);
        SetColumn(basis, 1, y);
        SetColumn(basis, 2, NormalizeVec3(CrossVec3(x, y)));
    } else {
        const TVector3 up = NormalizeVec3(Column(camera, 1));
        if (IsZero(CrossVec3(up, toCamera))) return;
        const TVector3 z = NormalizeVec3(toCamera);
        const TVector3 x = NormalizeVec3(CrossVec3(up, z));
        SetColumn(basis, 0, x);
        // z and x are perpendicular unit vectors here, so their cross product needs no
        // normalising.
        SetColumn(basis, 1, CrossVec3(z, x));
        SetColumn(basis, 2, z);
        if (useLocal) MulMatrix33(basis, TMatrix34(basis), localRotation);
    }
    // s holds squared lengths. Lengths near 1 skip the square roots; a uniform length of 2 gives s
    // = 4, passes the test and is restored with k = 2. Column 3, the position, is not touched.
    const float d0 = s[0] - 1.0f, d1 = s[1] - 1.0f, d2 = s[2] - 1.0f;
    const bool rescale = d0 * d0 + d1 * d1 + d2 * d2 > 0.0001f;
    for (int c = 0; c < 3; ++c) {
        const float k = rescale ? std::sqrt(s[c]) : 1.0f;
        for (int r = 0; r < 3; ++r) world.m[r][c] = basis.m[r][c] * k;
    }
}

void CResSkeleton::UpdateAllWorldMatrices(TMatrix34* world, const BONE_POSE* local, const TMatrix34* camera) const {
    const uint16_t n = m_boneCount;
    if (world == nullptr || local == nullptr || n == 0) return;
    const bool exact = (GetSkeletonFlags() & 1u) != 0;
    const bool facing = camera != nullptr && (GetSkeletonFlags() & 2u) != 0;
    world[0] = MakeBoneMatrix(local[0]);
    if (!exact) {
        for (uint16_t i = 1; i < n; ++i) {
            MulMatrix34(world[i], world[GetParent(i)], MakeBoneMatrix(local[i]));
            // Turning the bone before the loop moves on lets its children compose with the turned
            // matrix.
            if (facing && GetCameraFacingKind(i) != 0) FaceCamera(world[i], local[i], *camera, GetCameraFacingKind(i));
        }
        return;
    }
    BitSet nonUniform(n);
    if (ScaleNonUniform(local[0])) nonUniform.Set(0);
    for (uint16_t i = 1; i < n; ++i) {
        const uint16_t p = GetParent(i);
        if (nonUniform.Test(p)) {
            world[i] = ComposeNoShear(world[p], local[i]);
            // The mark is inherited whatever the child's own scale is, so the whole subtree below
            // takes the no-shear path.
            nonUniform.Set(i);
        } else {
            MulMatrix34(world[i], world[p], MakeBoneMatrix(local[i]));
            if (ScaleNonUniform(local[i])) nonUniform.Set(i);
        }
        if (facing && GetCameraFacingKind(i) != 0) FaceCamera(world[i], local[i], *camera, GetCameraFacingKind(i));
    }
}

void CResSkeleton::UpdateWorldMatrices(TMatrix34* world, const BONE_POSE* local, uint16_t bone,
                                       const TMatrix34* camera) const {
    if (bone == 0) {
        UpdateAllWorldMatrices(world, local, camera);
        return;
    }
    if (bone >= m_boneCount) return;
    uint32_t dirty[kMaxDirtyWords];
    for (uint32_t i = 0; i < (m_boneCount + 31u) / 32u; ++i) dirty[i] = 0;
    dirty[bone >> 5] |= 1u << (bone & 31u);
    UpdateWorldMatricesPartial(world, local, bone, dirty, camera);
}

// Recomputes each bone from `start` on that is dirty or has a dirty parent, and marks it dirty in
// turn, so one seed bit spreads down its subtree: with bone 3 set, its child 5 is redone and
// marked, then 5's child 7. On return the caller's bits name the bones redone as well, except
// after the fallback to the full sweep, which leaves them unchanged.
void CResSkeleton::UpdateWorldMatricesPartial(TMatrix34* world, const BONE_POSE* local, uint16_t start,
                                              uint32_t* dirty, const TMatrix34* camera) const {
    const uint16_t n = m_boneCount;
    if (world == nullptr || local == nullptr || dirty == nullptr || n == 0 || start >= n) return;
    if (start == 0) {
        if (TestBit(dirty, 0)) {
            UpdateAllWorldMatrices(world, local, camera);
            return;
        }
        start = 1;
    }
    const bool exact = (GetSkeletonFlags() & 1u) != 0;
    const bool facing = camera != nullptr && (GetSkeletonFlags() & 2u) != 0;
    BitSet nonUniform(exact ? n : 0);
    BitSet known(exact ? n : 0);  // bones whose state this pass has decided
    for (uint16_t i = start; i < n; ++i) {
        const uint16_t p = GetParent(i);
        if (!TestBit(dirty, i) && !TestBit(dirty, p)) continue;
        if (exact) {
            // A parent this pass did not recompute has no flag yet, so it is measured once from
            // its existing world matrix, which must therefore be up to date.
            if (!known.Test(p)) {
                if (MatrixNonUniform(world[p])) nonUniform.Set(p);
                known.Set(p);
            }
            if (nonUniform.Test(p)) {
                world[i] = ComposeNoShear(world[p], local[i]);
                nonUniform.Set(i);
            } else {
                MulMatrix34(world[i], world[p], MakeBoneMatrix(local[i]));
                if (ScaleNonUniform(local[i])) nonUniform.Set(i);
            }
            known.Set(i);
        } else {
            MulMatrix34(world[i], world[p], MakeBoneMatrix(local[i]));
        }
        if (facing && GetCameraFacingKind(i) != 0) FaceCamera(world[i], local[i], *camera, GetCameraFacingKind(i));
        dirty[i >> 5] |= 1u << (i & 31u);
    }
}

}  // namespace varo
