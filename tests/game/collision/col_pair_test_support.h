// Hand-built collision entries for the pair-test suites: each entry carries its kind's pair-test
// row and dispatcher exactly as the list would install them, an owner position at its
// translation, and identity rotation unless a test turns it.
#pragma once

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/math.h"
#include "engine/foundation/math_types.h"
#include "game/collision/col_info.h"
#include "game/collision/col_pair_tests.h"

namespace vesk::col_test {

using varo::TVector3;

inline COL_INFO MakeEntry(uint8_t kind, const TVector3& at, float p0, float p1 = 0.0f, float p2 = 0.0f,
                          float p3 = 0.0f) {
    COL_INFO e;
    e.shapeKind = kind;
    e.transform.m[0][3] = at.x;
    e.transform.m[1][3] = at.y;
    e.transform.m[2][3] = at.z;
    e.params[0] = p0;
    e.params[1] = p1;
    e.params[2] = p2;
    e.params[3] = p3;
    if (const ColPairTestFn* row = GetColPairTestRow(kind)) {
        for (uint32_t i = 0; i < kColTesterClassCount; ++i) e.pairTests[i] = row[i];
    }
    e.dispatch = GetColDispatcher(kind);
    e.position = at;
    e.previousPosition = at;
    e.enable = 1;
    return e;
}

inline COL_INFO Sphere(const TVector3& at, float radius) {
    return MakeEntry(kColSphere, at, radius);
}
inline COL_INFO Capsule(const TVector3& from, const TVector3& to, float radius) {
    return MakeEntry(kColCapsule, from, radius, to.x, to.y, to.z);
}
// A box whose centre is `centre` (its translation sits `depth` behind along its Z axis).
inline COL_INFO Box(const TVector3& centre, float width, float depth, float height) {
    return MakeEntry(kColBox, TVector3(centre.x, centre.y, centre.z - depth), width, depth, height);
}
inline COL_INFO Circle(const TVector3& at, float radius, float angle, float height) {
    return MakeEntry(kColCircle, at, radius, angle, height);
}
inline COL_INFO Torus(const TVector3& at, float outer, float angle, float inner, float height) {
    return MakeEntry(kColTorus, at, outer, angle, inner, height);
}

// Replaces the rotation-and-scale part, keeping the translation.
inline void SetRotation(COL_INFO& e, const varo::TMatrix34& rotation) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) e.transform.m[r][c] = rotation.m[r][c];
    }
}
inline void SetYaw(COL_INFO& e, float yaw) {
    SetRotation(e, varo::MakeRotationYMatrix34(yaw));
}
// A box turned about its centre.
inline void TurnBoxAboutCentre(COL_INFO& box, float yaw) {
    const TVector3 centre(box.transform.m[0][3], box.transform.m[1][3],
                          box.transform.m[2][3] + box.params[1]);
    SetYaw(box, yaw);
    for (int r = 0; r < 3; ++r) {
        box.transform.m[r][3] =
            (r == 0 ? centre.x : (r == 1 ? centre.y : centre.z)) - box.params[1] * box.transform.m[r][2];
    }
}
inline void SetUniformScale(COL_INFO& e, float scale) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) e.transform.m[r][c] *= scale;
    }
}

// A sphere swept from `previous` to its centre.
inline void MakeSwept(COL_INFO& sphere, const TVector3& previous) {
    const uint8_t on = 1;
    std::memcpy(reinterpret_cast<unsigned char*>(sphere.params) + 4, &on, 1);
    sphere.previousPosition = previous;
}

// Moves a shape (a capsule's end point too).
inline COL_INFO Moved(COL_INFO e, const TVector3& by) {
    e.transform.m[0][3] += by.x;
    e.transform.m[1][3] += by.y;
    e.transform.m[2][3] += by.z;
    e.position = TVector3(e.position.x + by.x, e.position.y + by.y, e.position.z + by.z);
    e.previousPosition =
        TVector3(e.previousPosition.x + by.x, e.previousPosition.y + by.y, e.previousPosition.z + by.z);
    if (e.shapeKind == kColCapsule) {
        e.params[1] += by.x;
        e.params[2] += by.y;
        e.params[3] += by.z;
    }
    return e;
}

inline constexpr float kFrameTime = 1.0f / 60.0f;

// Runs the tester's dispatcher against `other` on a freshly cleared result, as the list does.
// The entries are copies, so a test can pass shapes built in place.
inline bool RunPair(COL_INFO tester, COL_INFO other, COL_HIT_RESULT* result = nullptr) {
    COL_HIT_RESULT local;
    COL_HIT_RESULT* r = result != nullptr ? result : &local;
    *r = COL_HIT_RESULT{};
    r->f[0] = kFrameTime;
    return tester.dispatch(&other, &tester, r);
}

inline TVector3 ResultVec(const COL_HIT_RESULT& r, int at) {
    return TVector3(r.f[at], r.f[at + 1], r.f[at + 2]);
}

inline ::testing::AssertionResult VecNear(const TVector3& v, float x, float y, float z, float tol = 1e-5f) {
    if (std::fabs(v.x - x) <= tol && std::fabs(v.y - y) <= tol && std::fabs(v.z - z) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << v.x << ", " << v.y << ", " << v.z << ") is not (" << x << ", " << y << ", " << z << ")";
}

}  // namespace vesk::col_test
