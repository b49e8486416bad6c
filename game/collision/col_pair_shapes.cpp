// The eleven named pair tests of the collision list and the shape helpers they share. Each test
// reads only the two entries' transforms, parameters and (for swept spheres) previous owner
// positions, writes the result fields it promises only on a hit, and never divides by a length
// that can be zero: a degenerate direction becomes the zero vector.
#include <cmath>
#include <cstring>

#include "engine/foundation/math.h"
#include "engine/foundation/math_types.h"
#include "game/collision/col_pair_internal.h"
#include "game/collision/col_pair_tests.h"

namespace vesk {
namespace col_pair_shapes_detail {

using varo::TVector3;

TVector3 ShapeMulAdd(const TVector3& a, const TVector3& d, float s) {
    return TVector3(a.x + d.x * s, a.y + d.y * s, a.z + d.z * s);
}
// A zero-length vector comes back as zero, and later code relies on that: ColToLocalFrame spots a
// collapsed axis by it, and the pair tests store a zero normal when two points coincide.
TVector3 ShapeUnit(const TVector3& v) {
    const float len = varo::LengthVec3(v);
    return len > 0.0f ? TVector3(v.x / len, v.y / len, v.z / len) : TVector3();
}
// Exact comparison with no tolerance: a point one rounding step away from a segment end counts as
// different, and CapsuleCapsule then handles it as lying inside the segment.
bool ShapeSamePoint(const TVector3& a, const TVector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
// Fills at, at + 1 and at + 2 and leaves at + 3 alone. The vectors start at multiples of four, so
// none of them overlaps another or the depth in f[16].
void ShapePut(COL_HIT_RESULT* result, int at, const TVector3& v) {
    result->f[at] = v.x;
    result->f[at + 1] = v.y;
    result->f[at + 2] = v.z;
}
// The kind must be checked first. The flag is a byte inside params[1], which for other kinds holds
// ordinary shape data such as a box depth or a capsule end coordinate.
bool ShapeIsSweptSphere(const COL_INFO& entry, const float* params) {
    return entry.shapeKind == kColSphere && col_pair_detail::ColSweptFlag(params) != 0;
}
float ShapeScaledRadius(const COL_INFO& entry, const float* params) {
    return params[0] * ColColumnLength(entry.transform, 0);
}
// A box's centre: the translation moved forward by its depth along the third column.
TVector3 ShapeBoxCentre(const COL_INFO& box) {
    // params[1] is also the box's Z extent, so with unit scale the translation sits in the middle
    // of the back face, not at the centre. The column is used unnormalised, so scale stretches the
    // step: depth 2 along (0, 0, 1.5) moves the centre by 3.
    const varo::TMatrix34& m = box.transform;
    const float depth = box.params[1];
    return TVector3(m.m[0][3] + depth * m.m[0][2], m.m[1][3] + depth * m.m[1][2],
                    m.m[2][3] + depth * m.m[2][2]);
}

// How far `rel` (a point relative to a box centre) lies outside a box with the given unit axes
// (X, world up, Z) and extents along them: the sum of the overshoots along each axis.
TVector3 ShapeBoxExcess(const TVector3& rel, const TVector3& xAxis, float xExtent, float yExtent,
                        const TVector3& zAxis, float zExtent) {
    // The vertical axis is the world's, not the matrix's second column, so the height extent is
    // measured straight up even when the box is tilted.
    const TVector3 axes[3] = {xAxis, TVector3(0.0f, 1.0f, 0.0f), zAxis};
    const float extents[3] = {xExtent, yExtent, zExtent};
    TVector3 excess;
    for (int i = 0; i < 3; ++i) {
        const float along = varo::DotVec3(axes[i], rel);
        float over = 0.0f;
        // Handled apart because the other branch divides by the extent.
        if (extents[i] == 0.0f) {
            over = along;  // a flat box: everything off the plane is excess
        } else {
            // For example, along = 5 with an extent of 2 gives k = 2.5 and an overshoot of 1.5 * 2
            // = 3; along = -5 gives -3. Between the two faces k stays within 1 and nothing is
            // added.
            const float k = along / extents[i];
            if (std::fabs(k) > 1.0f) over = (k > 0.0f ? 1.0f : -1.0f) * (std::fabs(k) - 1.0f) * extents[i];
        }
        // With perpendicular axes the length of the finished sum is the distance from the point to
        // the box, and a point inside leaves the zero vector. SphereBox and BoxCapsule compare
        // that length with a radius.
        excess = ShapeMulAdd(excess, axes[i], over);
    }
    return excess;
}

// Sphere against sphere with explicit centres and radii (also the end caps of sphere-capsule).
bool ShapeSpheres(const TVector3& o, float ro, const TVector3& s, float rs, COL_HIT_RESULT* result) {
    const TVector3 diff = varo::SubVec3(o, s);
    const float sum = ro + rs;
    const float dist2 = varo::DotVec3(diff, diff);
    // Comparing squares spares the root on a miss. Spheres that exactly touch count as a hit with
    // depth 0.
    if (dist2 > sum * sum) return false;
    const float h = std::sqrt(dist2);
    // Coincident centres give no direction to divide out, so both normals are zero and the depth
    // is the full sum of the radii.
    if (h == 0.0f) {
        ShapePut(result, 4, s);
        ShapePut(result, 8, TVector3());
        ShapePut(result, 12, TVector3());
        result->f[16] = sum;
        ShapePut(result, 20, s);
        ShapePut(result, 24, o);
        ShapePut(result, 28, s);
        return true;
    }
    const TVector3 dir(diff.x / h, diff.y / h, diff.z / h);
    const float depth = sum - h;
    // With ro = 1, rs = 2 and h = 2.5 the depth is 0.5 and the contact lies 1.5 from s towards o.
    // Since rs - depth equals h - ro, this is also o's facing surface point, the one stored at 24;
    // the point at 20 lies 2 from s.
    const TVector3 contact = ShapeMulAdd(s, dir, rs - depth);
    ShapePut(result, 4, contact);
    ShapePut(result, 8, varo::ScaleVec3(dir, -1.0f));
    ShapePut(result, 12, dir);
    result->f[16] = depth;
    ShapePut(result, 20, ShapeMulAdd(s, dir, rs));
    ShapePut(result, 24, ShapeMulAdd(o, dir, -ro));
    ShapePut(result, 28, contact);
    return true;
}

// Whether two edges of the y = 0 plane cross properly (each line separates the other's ends).
// Their closest-point distance alone misses many crossings: it is rounding noise well above the
// box test's tolerance, so a crossing is also decided by the signs of the edges' cross products.
bool ShapeEdgesCross(const TVector3& a0, const TVector3& a1, const TVector3& b0, const TVector3& b1) {
    // The sign tells on which side of the line p-q the point r lies. The coordinates are widened
    // before subtracting, so nearly parallel edges lose less precision.
    const auto side = [](const TVector3& p, const TVector3& q, const TVector3& r) {
        return (double(q.x) - p.x) * (double(r.z) - p.z) - (double(q.z) - p.z) * (double(r.x) - p.x);
    };
    // Both signs must be strict: an edge end lying exactly on the other line gives 0 and is no
    // crossing. BoxBox catches such touching edges by its distance tolerance instead.
    const auto apart = [](double u, double v) { return (u > 0.0 && v < 0.0) || (u < 0.0 && v > 0.0); };
    return apart(side(a0, a1, b0), side(a0, a1, b1)) && apart(side(b0, b1, a0), side(b0, b1, a1));
}

// Whether a probe in a circle's local frame meets it (radius, height band, sector).
bool ShapeCircleProbe(const TVector3& p, float radius, float height, float band, float angle, float margin) {
    // A probe exactly on the rim misses here, unlike SphereCircle, where touching counts.
    if (p.x * p.x + p.z * p.z >= radius * radius) return false;
    // A height of 0 means no vertical limit. Otherwise the shape stands on its origin and reaches
    // up to height, widened by band at both ends.
    if (height != 0.0f && (p.y < -band || p.y > height + band)) return false;
    return col_pair_detail::ColSectorContains(p.x, p.z, radius, angle, margin);
}

}  // namespace col_pair_shapes_detail

namespace col_pair_detail {

using varo::TVector3;

// Reads the first byte of params[1] as raw memory, not as a float value. The copy avoids accessing
// the float array through another type.
uint8_t ColSweptFlag(const float* params) {
    uint8_t flag = 0;
    std::memcpy(&flag, reinterpret_cast<const unsigned char*>(params) + 4, 1);
    return flag;
}

TVector3 ColUnitColumn(const varo::TMatrix34& m, int col) {
    return col_pair_shapes_detail::ShapeUnit(TVector3(m.m[0][col], m.m[1][col], m.m[2][col]));
}

// Gives spheres and capsules one form, a segment with a radius, so the capsule tests need not know
// which kind they were handed. Both radii are kept: the scaled one for reach, the unscaled one for
// sector margins and the torus height band.
ColCapsuleShape ColCapsuleOf(const COL_INFO& entry, const float* params) {
    ColCapsuleShape shape;
    shape.p0 = ColTranslation(entry.transform);
    shape.unscaledRadius = params[0];
    shape.radius = col_pair_shapes_detail::ShapeScaledRadius(entry, params);
    if (entry.shapeKind == kColCapsule) {
        // The far end is taken from the parameters as a world position and does not pass through
        // the transform, whereas p0 is the transform's translation.
        shape.p1 = TVector3(params[1], params[2], params[3]);
    } else if (col_pair_shapes_detail::ShapeIsSweptSphere(entry, params)) {
        // The segment runs from where the sphere is now back to the owner's previous position, so
        // it covers the path moved in between.
        const TVector3& prev = entry.previousPosition;
        shape.p1 = TVector3(prev.x, prev.y, prev.z);
    } else {
        // A zero-length segment: the closest-point helpers answer its start point, so the shape
        // behaves as a plain sphere.
        shape.p1 = shape.p0;
    }
    return shape;
}

// The axes are normalised first, so the result is turned and shifted but not scaled. Distances
// stay in world units, which is why callers compare them with radii and heights they have already
// scaled.
TVector3 ColToLocalFrame(const varo::TMatrix34& m, const TVector3& point) {
    varo::TMatrix34 rotation;
    for (int col = 0; col < 3; ++col) {
        TVector3 axis = ColUnitColumn(m, col);
        if (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f) {
            // A collapsed axis keeps the world axis so the frame stays invertible.
            (col == 0 ? axis.x : (col == 1 ? axis.y : axis.z)) = 1.0f;
        }
        rotation.m[0][col] = axis.x;
        rotation.m[1][col] = axis.y;
        rotation.m[2][col] = axis.z;
    }
    varo::TMatrix34 inverse;
    varo::InverseMatrix33(inverse, rotation);
    return varo::RotateVectorByMatrix(inverse, varo::SubVec3(point, ColTranslation(m)));
}

// For a pure turn by a about the vertical the first column is (cos a, 0, -sin a), so the arcsine
// gives back a, within a quarter turn either way.
float ColFrameYaw(const varo::TMatrix34& m) {
    const TVector3 x = ColUnitColumn(m, 0);
    const TVector3 y = ColUnitColumn(m, 1);
    const TVector3 z = ColUnitColumn(m, 2);
    const float m20 = x.z;
    // The strict bounds keep the arcsine within its domain: a component that rounding pushes to 1
    // or beyond takes the arctangent instead of yielding NaN.
    if (m20 > -1.0f && m20 < 1.0f) return std::asin(-m20);
    return std::atan2(-z.y, y.y);
}

// The heading of the third column, measured from +z towards +x. Scale needs no removal because it
// multiplies both arguments alike.
float ColFacingYaw(const varo::TMatrix34& m) {
    return std::atan2(m.m[0][2], m.m[2][2]);
}

// The sector starts at +z and opens by angle towards +x; an angle of 0 means the full circle. Only
// the direction and the distance to the edges are judged, so the caller must check the radius
// itself.
bool ColSectorContains(float x, float z, float radius, float angle, float margin) {
    if (angle == 0.0f) return true;
    const float hx = std::sin(angle * 0.5f);
    const float hz = std::cos(angle * 0.5f);
    const float length = std::fabs(radius);
    // Distance to an edge line through the origin; with no radius the edge is a point.
    const auto edgeDistance = [&](float cross) {
        return length > 0.0f ? std::fabs(cross) / length : std::sqrt(x * x + z * z);
    };
    // The bisector at half the angle decides which edge matters. Testing just the nearer one keeps
    // the answer right for sectors wider than half a turn, where being on the inner side of both
    // edge lines would be too strict.
    if (z * hx - x * hz > 0.0f) {
        const float e0x = 0.0f;
        const float e0z = radius;
        // With e0x = 0 the cross product is -x * radius, negative for x > 0, the inner side. With
        // radius 2, a quarter-turn sector and the point (-0.5, 1) it is 1: outside, but 1 / 2 =
        // 0.5 from the edge line, so a margin of 1 still accepts it.
        const float cross = z * e0x - x * e0z;
        return cross < 0.0f || edgeDistance(cross) < margin;
    }
    const float e1x = radius * std::sin(angle);
    const float e1z = radius * std::cos(angle);
    const float cross = z * e1x - x * e1z;
    return cross > 0.0f || edgeDistance(cross) < margin;
}

bool SphereSphere(COL_INFO* other, COL_INFO* tester, const float* testerParams, COL_HIT_RESULT* result) {
    using namespace col_pair_shapes_detail;
    // A swept tester is a capsule in effect. SphereCapsule checks the other entry in turn, so two
    // swept spheres end up in CapsuleCapsule.
    if (ShapeIsSweptSphere(*tester, testerParams)) return SphereCapsule(other, tester, testerParams, result);
    return ShapeSpheres(ColTranslation(other->transform), ShapeScaledRadius(*other, other->params),
                        ColTranslation(tester->transform), ShapeScaledRadius(*tester, testerParams), result);
}

bool SphereCapsule(COL_INFO* other, COL_INFO* tester, const float* testerParams, COL_HIT_RESULT* result) {
    using namespace col_pair_shapes_detail;
    // The roles swap here, so the surface point at 20 then belongs to the swept sphere and the one
    // at 24 to the former tester.
    if (ShapeIsSweptSphere(*other, other->params))
        return CapsuleCapsule(tester, other, other->params, result);
    const TVector3 o = ColTranslation(other->transform);
    const float ro = ShapeScaledRadius(*other, other->params);
    const ColCapsuleShape cap = ColCapsuleOf(*tester, testerParams);
    const float rc = cap.radius;
    const float reach = rc + ro;
    // The ends are tried before the shaft, p0 first, so a sphere that reaches both an end and the
    // shaft reports the end's contact. What gets past both checks can only touch between the ends.
    if (varo::LengthVec3(varo::SubVec3(o, cap.p0)) <= reach) return ShapeSpheres(o, ro, cap.p0, rc, result);
    if (varo::LengthVec3(varo::SubVec3(o, cap.p1)) <= reach) return ShapeSpheres(o, ro, cap.p1, rc, result);
    TVector3 q;
    const float d = ClosestPointOnSegment(o, cap.p0, cap.p1, nullptr, &q, nullptr);
    if (d > reach) return false;
    // n runs from the sphere to the capsule's axis, the same sense as the end caps' normal. The
    // surface points are the facing ones (as at the end caps), so they step back along n.
    const TVector3 n = ShapeUnit(varo::SubVec3(q, o));
    // With ro = 1, rc = 2 and d = 2.5 the depth is 0.5 and the contact lies 1.5 from the axis,
    // again the sphere's facing surface point. If the sphere's centre is on the axis, n is zero
    // and the points collapse onto q and o.
    const float depth = reach - d;
    ShapePut(result, 8, n);
    ShapePut(result, 12, n);
    result->f[16] = depth;
    ShapePut(result, 4, ShapeMulAdd(q, n, -(rc - depth)));
    ShapePut(result, 20, ShapeMulAdd(q, n, -rc));
    ShapePut(result, 24, ShapeMulAdd(o, n, ro));
    // g is how far from the sphere's centre the plane across n at b cuts it. With ro = 1 and depth
    // 0.5, g is 0.5.
    const float g = ro - depth;
    const TVector3 b = ShapeMulAdd(o, n, g);
    if (depth > 0.0f) {
        // The squared half-width of that cut: 1 - 0.25 = 0.75, so the point steps about 0.866 from
        // b towards p0. Once the depth reaches twice ro the value is no longer positive, its root
        // is not taken, and the step is ro from the centre.
        const float k2 = ro * ro - g * g;
        const TVector3 u = ShapeUnit(varo::SubVec3(cap.p0, cap.p1));
        const TVector3 base = k2 > 0.0f ? ShapeMulAdd(b, u, std::sqrt(k2)) : ShapeMulAdd(o, u, ro);
        ShapePut(result, 28, ShapeMulAdd(base, n, rc));
    } else {
        ShapePut(result, 28, b);
    }
    return true;
}

bool SphereBox(COL_INFO* other, COL_INFO* tester, const float* testerParams, COL_HIT_RESULT* result) {
    using namespace col_pair_shapes_detail;
    if (ShapeIsSweptSphere(*other, other->params)) return BoxCapsule(tester, other, other->params, result);
    const TVector3 o = ColTranslation(other->transform);
    const float ro = ShapeScaledRadius(*other, other->params);
    // One factor, the first column's length, scales all three extents. The parameters run X, Z,
    // then height, hence index 2 for sy.
    const float s = ColColumnLength(tester->transform, 0);
    const float sx = s * testerParams[0];
    const float sz = s * testerParams[1];
    const float sy = s * testerParams[2];
    const TVector3 rel = varo::SubVec3(o, ShapeBoxCentre(*tester));
    const float wide = std::fmax(sx, sz);
    if (varo::LengthVec3(rel) > std::sqrt(wide * wide + sy * sy) + ro) return false;
    const TVector3 e = ShapeBoxExcess(rel, ColUnitColumn(tester->transform, 0), sx, sy,
                                      ColUnitColumn(tester->transform, 2), sz);
    const float len = varo::LengthVec3(e);
    if (len > ro) return false;
    // Points from the box to the sphere. A sphere centre inside the box has no excess, so the
    // normal is zero, the depth is the full radius and the contact is the centre itself.
    const TVector3 normal = ShapeUnit(e);
    const float depth = ro - len;
    const TVector3 contact = ShapeMulAdd(o, normal, -depth);
    // Unlike sphere against sphere, a hit writes nothing at 12 or 24, so those slots keep what
    // they held before.
    ShapePut(result, 4, contact);
    ShapePut(result, 8, normal);
    result->f[16] = depth;
    ShapePut(result, 20, ShapeMulAdd(o, normal, -ro));
    ShapePut(result, 28, contact);
    return true;
}

bool SphereCircle(COL_INFO* other, COL_INFO* tester, const float* testerParams, COL_HIT_RESULT* result) {
    using namespace col_pair_shapes_detail;
    if (ShapeIsSweptSphere(*other, other->params)) return CircleCapsule(tester, other, other->params, result);
    const float ro = ShapeScaledRadius(*other, other->params);
    const float rc = ShapeScaledRadius(*tester, testerParams);
    const float hc = testerParams[2] * ColColumnLength(tester->transform, 1);
    // From here the circle's origin is (0, 0, 0) and its sector starts at +z, as ColSectorContains
    // expects.
    const TVector3 p = ColToLocalFrame(tester->transform, ColTranslation(other->transform));
    const float reach = rc + ro;
    if (p.x * p.x + p.z * p.z > reach * reach) return false;
    // With hc = 2 and ro = 0.5 the sphere's centre may lie from -0.5 to 2.5 above the circle's
    // origin; hc = 0 lifts the limit. This test answers yes or no and leaves the result untouched.
    if (hc != 0.0f && (p.y > hc + ro || p.y < -ro)) return false;
    return ColSectorContains(p.x, p.z, reach, testerParams[1], other->params[0]);
}

bool BoxBox(COL_INFO* other, COL_INFO* tester, const float* testerParams, COL_HIT_RESULT* result) {
    using namespace col_pair_shapes_detail;
    const TVector3 ct = ShapeBoxCentre(*tester);
    const TVector3 co = ShapeBoxCentre(*other);
    // The heights are half extents scaled by the second column, while the horizontal extents below
    // are used unscaled.
    const float tall = testerParams[2] * ColColumnLength(tester->transform, 1) +
                       other->params[2] * ColColumnLength(other->transform, 1);
    if (std::fabs(ct.y - co.y) > tall) return false;
    const float dx = ct.x - co.x;
    const float dz = ct.z - co.z;
    // A cheap bound: 1.414 times the larger extent is about the half diagonal of a square around
    // the outline. Extents 3 and 1 give 4.24, while the true half diagonal is 3.16.
    const float reach = 1.414f * std::fmax(testerParams[0], testerParams[1]) +
                        1.414f * std::fmax(other->params[0], other->params[1]);
    if (std::sqrt(dx * dx + dz * dz) > reach) return false;

    // Horizontal outlines at y = 0, corners in order around the box.
    const auto outline = [](const COL_INFO& box, const TVector3& centre, const float* params,
                            TVector3* corners) {
        const TVector3 x = ColUnitColumn(box.transform, 0);
        const TVector3 z = ColUnitColumn(box.transform, 2);
        // Neighbouring corners differ in one sign, so corner i and corner (i + 1) % 4 always span
        // a side. In another order the loops below would test diagonals.
        const float signs[4][2] = {{1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}, {-1.0f, 1.0f}};
        for (int i = 0; i < 4; ++i) {
            const float w = signs[i][0] * params[0];
            const float d = signs[i][1] * params[1];
            // Dropping y makes the segment helpers work in the horizontal plane; the heights were
            // settled by the check above.
            corners[i] = TVector3(centre.x + w * x.x + d * z.x, 0.0f, centre.z + w * x.z + d * z.z);
        }
    };
    TVector3 edges[2][4];
    outline(*tester, ct, testerParams, edges[0]);
    outline(*other, co, other->params, edges[1]);
    // The depth is a fixed 1 rather than a measured overlap, and no normal is written.
    const auto hitAt = [result](const TVector3& point) {
        result->f[16] = 1.0f;
        ShapePut(result, 20, point);
        ShapePut(result, 24, point);
        return true;
    };

    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const TVector3& t0 = edges[0][i];
            const TVector3& t1 = edges[0][(i + 1) % 4];
            const TVector3& o0 = edges[1][j];
            const TVector3& o1 = edges[1][(j + 1) % 4];
            TVector3 onTester;
            const float d = ClosestPointsOfSegments(t0, t1, o0, o1, nullptr, &onTester, nullptr);
            // The first pair that meets ends the search, so with several crossings the reported
            // point depends on corner order. The tolerance covers edges that touch or overlap
            // along one line, where the strict side test says no.
            if (d < 1.1920929e-7f || ShapeEdgesCross(t0, t1, o0, o1)) return hitAt(onTester);
        }
    }

    // Outlines do not cross: the boxes are apart (the line between the centres leaves one box and
    // enters the other) or one holds the other (the line crosses at most one outline).
    const TVector3 ft(ct.x, 0.0f, ct.z);
    const TVector3 fo(co.x, 0.0f, co.z);
    // Counts, over both outlines, the sides met by the segment between the centres; point keeps
    // the last one met.
    int touched = 0;
    TVector3 point;
    for (int b = 0; b < 2; ++b) {
        for (int i = 0; i < 4; ++i) {
            const TVector3& e0 = edges[b][i];
            const TVector3& e1 = edges[b][(i + 1) % 4];
            TVector3 fromTester;
            TVector3 fromOther;
            const float d0 = ClosestPointsOfSegments(ft, fo, e0, e1, nullptr, &fromTester, nullptr);
            // The same segment run backwards, used when that order alone comes within the
            // tolerance.
            const float d1 = ClosestPointsOfSegments(fo, ft, e0, e1, nullptr, &fromOther, nullptr);
            if (d0 < 0.0001f || ShapeEdgesCross(ft, fo, e0, e1)) {
                ++touched;
                point = fromTester;
            } else if (d1 < 0.0001f) {
                ++touched;
                point = fromOther;
            }
        }
    }
    // Boxes side by side give 2: the line leaves one outline and enters the other. A small box
    // off-centre in a large one can give 1, its own side, and that point is reported.
    if (touched >= 2) return false;
    // When the line meets no side, both centres lie within both outlines, and the midpoint serves
    // as the hit point.
    if (touched == 0) point = TVector3((ft.x + fo.x) * 0.5f, 0.0f, (ft.z + fo.z) * 0.5f);
    return hitAt(point);
}

bool BoxCapsule(COL_INFO* other, COL_INFO* tester, const float* testerParams, COL_HIT_RESULT* result) {
    using namespace col_pair_shapes_detail;
    const TVector3 c = ShapeBoxCentre(*other);
    const ColCapsuleShape cap = ColCapsuleOf(*tester, testerParams);
    TVector3 q;
    // The point of the capsule's axis nearest the box centre represents the capsule from here on,
    // so the rest works like a sphere against a box.
    ClosestPointOnSegment(c, cap.p0, cap.p1, nullptr, &q, nullptr);
    const TVector3 rel = varo::SubVec3(q, c);
    // The height extent is scaled by the second column; the X and Z extents are taken as they are.
    const TVector3 e = ShapeBoxExcess(rel, ColUnitColumn(other->transform, 0), other->params[0],
                                      other->params[2] * ColColumnLength(other->transform, 1),
                                      ColUnitColumn(other->transform, 2), other->params[1]);
    const float len = varo::LengthVec3(e);
    if (len > cap.radius) return false;
    // Zero when q is inside the box; the depth is then the whole capsule radius.
    const TVector3 normal = ShapeUnit(e);
    const float depth = cap.radius - len;
    const TVector3 contact = ShapeMulAdd(q, normal, depth);
    ShapePut(result, 4, contact);
    ShapePut(result, 8, normal);
    result->f[16] = depth;
    ShapePut(result, 20, ShapeMulAdd(q, ShapeUnit(rel), -cap.radius));
    ShapePut(result, 28, contact);
    return true;
}

bool BoxCircle(COL_INFO* other, COL_INFO* tester, const float* testerParams, COL_HIT_RESULT*) {
    const TVector3 d =
        varo::SubVec3(col_pair_shapes_detail::ShapeBoxCentre(*other), ColTranslation(tester->transform));
    // The circle's radius is scaled by the box's first column and the box's height by the
    // circle's second column.
    const float rc = testerParams[0] * ColColumnLength(other->transform, 0);
    const float hb = other->params[2] * ColColumnLength(tester->transform, 1);
    // Each box axis is checked on its own, so near a corner the circle is treated as a square
    // aligned with the box.
    if (std::fabs(varo::DotVec3(ColUnitColumn(other->transform, 0), d)) > other->params[0] + rc) return false;
    if (std::fabs(varo::DotVec3(ColUnitColumn(other->transform, 2), d)) > other->params[1] + rc) return false;
    const float band = hb + rc > 0.0f ? hb + 2.0f * rc : hb + rc;
    if (std::fabs(d.y) > band) return false;
    const float angle = testerParams[1];
    if (angle != 0.0f) {
        // Wrapping matters where the bearings straddle the half turn: bearing -3.0 with facing 3.0
        // differs by -6.0, which wraps to about 0.28.
        const float off = varo::WrapAnglePi(std::atan2(d.x, d.z) - ColFacingYaw(tester->transform));
        // The full angle is allowed on both sides of the facing, so 0.5 admits offsets from -0.5
        // to 0.5.
        if (std::fabs(off) > angle) return false;
    }
    return true;
}

bool CircleCapsule(COL_INFO* other, COL_INFO* tester, const float* testerParams, COL_HIT_RESULT*) {
    using namespace col_pair_shapes_detail;
    const ColCapsuleShape cap = ColCapsuleOf(*tester, testerParams);
    const float radius = ShapeScaledRadius(*other, other->params) + cap.radius;
    const float height = other->params[2] * ColColumnLength(other->transform, 1);
    const TVector3 l0 = ColToLocalFrame(other->transform, cap.p0);
    const TVector3 l1 = ColToLocalFrame(other->transform, cap.p1);
    // The capsule's axis point nearest the circle's upright axis. It catches a capsule that passes
    // through the circle with both ends outside.
    TVector3 nearAxis;
    ClosestPointsOfSegments(l0, l1, TVector3(), TVector3(0.0f, other->params[2], 0.0f), nullptr, &nearAxis,
                            nullptr);
    const TVector3 probes[3] = {l0, l1, nearAxis};
    for (const TVector3& p : probes) {
        // The capsule's scaled radius has already widened the circle and serves as the height
        // band; the sector margin takes the unscaled one, as SphereCircle does.
        if (ShapeCircleProbe(p, radius, height, cap.radius, other->params[1], cap.unscaledRadius))
            return true;
    }
    return false;
}

bool TorusSphere(COL_INFO* other, COL_INFO* tester, const float* testerParams, COL_HIT_RESULT*) {
    using namespace col_pair_shapes_detail;
    const TVector3 t = ColTranslation(other->transform);
    const TVector3 s = ColTranslation(tester->transform);
    const float ro = ShapeScaledRadius(*other, other->params);
    const float ri = other->params[2] * ColColumnLength(other->transform, 2);
    const float rs = ShapeScaledRadius(*tester, testerParams);
    const float dx = s.x - t.x;
    const float dz = s.z - t.z;
    // Horizontal distance only; height enters through the last comparison.
    if (std::sqrt(dx * dx + dz * dz) > ro + rs) return false;
    const float a = ColFrameYaw(other->transform) + other->params[1];
    const float half = other->params[0] * 0.5f;
    const TVector3 k(t.x + std::sin(a) * half, t.y, t.z + std::cos(a) * half);
    // True when the sphere's far side reaches beyond ri from k. With ri = 3, a distance of 2.5 and
    // rs = 1 it reaches 3.5 and hits; a sphere wholly within ri of k does not.
    return ri < varo::LengthVec3(varo::SubVec3(s, k)) + rs;
}

bool TorusCapsule(COL_INFO* other, COL_INFO* tester, const float* testerParams, COL_HIT_RESULT*) {
    using namespace col_pair_shapes_detail;
    const TVector3 t = ColTranslation(other->transform);
    const ColCapsuleShape cap = ColCapsuleOf(*tester, testerParams);
    const float outer = ShapeScaledRadius(*other, other->params) + cap.radius;
    // A capsule wider than the hole closes it: the inner bound stops at the centre.
    const float inner = std::fmax(other->params[2] * ColColumnLength(other->transform, 2) - cap.radius, 0.0f);
    const float height = other->params[3] * ColColumnLength(other->transform, 1);
    const float band = cap.unscaledRadius;
    const float facing = ColFacingYaw(other->transform);
    // A facing of a quarter turn has cosine 0 and sine 1, which turns the offset (1, 0) into (0,
    // 1), the +z where the sector starts.
    const float cf = std::cos(facing);
    const float sf = std::sin(facing);
    TVector3 nearAxis;
    // The second segment is the torus's vertical axis between the heights of the capsule's ends.
    ClosestPointsOfSegments(cap.p0, cap.p1, TVector3(t.x, cap.p0.y, t.z), TVector3(t.x, cap.p1.y, t.z),
                            nullptr, &nearAxis, nullptr);
    // The ends are needed as well: the point nearest the axis may fall in the hole while an end
    // lies in the ring.
    const TVector3 probes[3] = {nearAxis, cap.p0, cap.p1};
    for (const TVector3& p : probes) {
        const float dx = p.x - t.x;
        const float dz = p.z - t.z;
        const float h2 = dx * dx + dz * dz;
        // The ring includes its inner bound and excludes its outer one. An inner bound of 0
        // rejects nothing.
        if (h2 < inner * inner || h2 >= outer * outer) continue;
        const float dy = p.y - t.y;
        if (height != 0.0f && (dy < -band || dy > height + band)) continue;
        // Turn the offset so that the torus facing becomes +z.
        if (ColSectorContains(dx * cf - dz * sf, dz * cf + dx * sf, outer, other->params[1], band))
            return true;
    }
    return false;
}

bool CapsuleCapsule(COL_INFO* other, COL_INFO* tester, const float* testerParams, COL_HIT_RESULT* result) {
    using namespace col_pair_shapes_detail;
    const ColCapsuleShape co = ColCapsuleOf(*other, other->params);
    const ColCapsuleShape ct = ColCapsuleOf(*tester, testerParams);
    const float ro = co.radius;
    const float rs = ct.radius;
    TVector3 ps;
    TVector3 po;
    // The tester's segment goes first, so ps lies on the tester and po on the other entry.
    const float d = ClosestPointsOfSegments(ct.p0, ct.p1, co.p0, co.p1, nullptr, &ps, &po);
    if (d > rs + ro) return false;
    // Points from the tester to the other entry. Axes that meet give a zero normal and the full
    // sum of radii as depth, and the surface points fall back to ps and po.
    const TVector3 normal = ShapeUnit(varo::SubVec3(po, ps));
    const float depth = rs + ro - d;
    ShapePut(result, 4, ShapeMulAdd(ps, normal, depth));
    ShapePut(result, 8, normal);
    result->f[16] = depth;
    ShapePut(result, 20, ShapeMulAdd(ps, normal, rs));
    ShapePut(result, 24, ShapeMulAdd(po, normal, -ro));
    TVector3 extra;
    if (ShapeSamePoint(ps, ct.p0)) {
        extra = ct.p0;
    } else if (ShapeSamePoint(ps, ct.p1)) {
        extra = TVector3(ct.p1.x, ps.y, ct.p1.z);
    } else {
        // The horizontal direction towards p0. For an upright tester it is zero, so the steps
        // along it add nothing.
        const TVector3 h = ShapeUnit(TVector3(ct.p0.x - ct.p1.x, 0.0f, ct.p0.z - ct.p1.z));
        if (d < ro) {
            // The half chord that the tester's axis cuts from the other capsule's radius: ro = 1
            // and d = 0.6 give 0.8.
            extra = ShapeMulAdd(ps, h, std::sqrt(ro * ro - d * d));
        } else {
            // A hit has d at most rs + ro, so e does not exceed ro and the difference below is
            // negative or zero; fabs makes the root real. With ro = 1, rs = 2 and d = 2.5, e is
            // 0.5 and the step about 0.866.
            const float e = d - rs;
            extra =
                e > 0.0f ? ShapeMulAdd(ps, h, std::sqrt(std::fabs(e * e - ro * ro))) : ShapeMulAdd(po, h, ro);
        }
    }
    ShapePut(result, 28, extra);
    return true;
}

}  // namespace col_pair_detail
}  // namespace vesk
