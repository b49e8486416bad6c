// Light-space shadow fitting: polygon clipping of the slice body, the light basis and the warp
// frustum around the clipped body.
#include "engine/pipeline/shadow_fit.h"

#include <cmath>
#include <cstring>

#include "engine/foundation/math.h"

namespace varo {
namespace shadow_fit_detail {

// Builds a light view and a warped projection around the part of a camera slice that lies inside a
// height band. FitShadowSlice spans the slice's frustum as six quads, clips them to the band, and
// places an eye beside the result in light space, so that the perspective divide runs along
// light-space y, not along depth. The single and cascade entry points prepare the corner
// directions and the camera's world matrix, then call it once per slice. Matrices act on column
// vectors, with the translation in the fourth column. Nothing is kept between calls.
float Dot3(const float a[3], const float b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The three results are held in locals before being stored, so `out` may be the same array as `a`
// or `b`.
void Cross3(float out[3], const float a[3], const float b[3]) {
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// Zero vectors stay zero.
void Normalize3(float v[3]) {
    const float len = std::sqrt(Dot3(v, v));
    if (len > 0.0f) {
        v[0] /= len;
        v[1] /= len;
        v[2] /= len;
    }
}

// p' = M·(p, 1), divided by w unless w is 0.
void TransformPoint(float out[3], const TMatrix44& m, const float p[3]) {
    float r[4];
    for (int i = 0; i < 4; ++i) r[i] = m.m[i][0] * p[0] + m.m[i][1] * p[1] + m.m[i][2] * p[2] + m.m[i][3];
    if (r[3] != 0.0f && r[3] != 1.0f) {
        r[0] /= r[3];
        r[1] /= r[3];
        r[2] /= r[3];
    }
    out[0] = r[0];
    out[1] = r[1];
    out[2] = r[2];
}

// The four points must follow the rim of the face, because ClipPolygon treats each vertex and its
// successor, with wrap-around, as an edge.
void SetQuad(SHADOW_POLYGON& polygon, const float (*a)[3], const float (*b)[3], const float (*c)[3],
             const float (*d)[3]) {
    std::memcpy(polygon.vertices[0], *a, sizeof(float) * 3);
    std::memcpy(polygon.vertices[1], *b, sizeof(float) * 3);
    std::memcpy(polygon.vertices[2], *c, sizeof(float) * 3);
    std::memcpy(polygon.vertices[3], *d, sizeof(float) * 3);
    polygon.count = 4;
}

}  // namespace shadow_fit_detail

using namespace shadow_fit_detail;

bool InsertVertex(SHADOW_POLYGON& polygon, const float vertex[3], uint32_t index) {
    if (polygon.count >= kShadowPolygonVertexCapacity || index > polygon.count) return false;
    // Shifts from the end downward so that no vertex is overwritten before it is copied. An index
    // equal to the count shifts nothing and appends.
    for (uint32_t i = polygon.count; i > index; --i)
        std::memcpy(polygon.vertices[i], polygon.vertices[i - 1], sizeof(float) * 3);
    std::memcpy(polygon.vertices[index], vertex, sizeof(float) * 3);
    ++polygon.count;
    return true;
}

void ClipPolygon(SHADOW_POLYGON& polygon, const SHADOW_PLANE& plane) {
    if (polygon.count < 2) {
        polygon.count = 0;
        return;
    }
    // The output goes to a separate polygon because the loop still reads the input, including
    // vertex 0 for the last edge.
    SHADOW_POLYGON result{};
    const uint32_t n = polygon.count;
    for (uint32_t i = 0; i < n; ++i) {
        const float* vi = polygon.vertices[i];
        const float* vj = polygon.vertices[(i + 1) % n];
        const float di[3] = {vi[0] - plane.point[0], vi[1] - plane.point[1], vi[2] - plane.point[2]};
        const float dj[3] = {vj[0] - plane.point[0], vj[1] - plane.point[1], vj[2] - plane.point[2]};
        // Positive on the side the normal points to. Only the signs and a ratio of these values
        // are used, so the normal need not have unit length.
        const float si = Dot3(di, plane.normal);
        const float sj = Dot3(dj, plane.normal);
        if (si >= 0.0f) InsertVertex(result, vi, result.count);
        // Strictly opposite signs are required: a vertex exactly on the plane was already kept
        // above, and a cut there would store it twice. With si = 3 and sj = -1, t is 0.75, three
        // quarters of the way to vj.
        if (si * sj < 0.0f) {
            const float t = si / (si - sj);
            const float cut[3] = {vi[0] + (vj[0] - vi[0]) * t, vi[1] + (vj[1] - vi[1]) * t,
                                  vi[2] + (vj[2] - vi[2]) * t};
            InsertVertex(result, cut, result.count);
        }
    }
    polygon = result;
}

bool RemovePolygon(SHADOW_BODY& body, uint32_t index) {
    if (index >= body.count) return false;
    for (uint32_t i = index + 1; i < body.count; ++i) body.polygons[i - 1] = body.polygons[i];
    --body.count;
    return true;
}

void ClipBody(SHADOW_BODY& body, const SHADOW_PLANE& plane) {
    for (uint32_t i = 0; i < body.count;) {
        // The index stays put after a removal, because the next polygon has moved into this place.
        // No cap is added over the cut: its corners already lie on the remaining faces, and the
        // bounds need only vertices.
        ClipPolygon(body.polygons[i], plane);
        if (body.polygons[i].count == 0) {
            RemovePolygon(body, i);
        } else {
            ++i;
        }
    }
}

bool BodyBounds(const SHADOW_BODY& body, TVector3& max, TVector3& min, const TMatrix44& matrix) {
    bool any = false;
    for (uint32_t p = 0; p < body.count; ++p) {
        const SHADOW_POLYGON& polygon = body.polygons[p];
        for (uint32_t v = 0; v < polygon.count; ++v) {
            float t[3];
            TransformPoint(t, matrix, polygon.vertices[v]);
            // The first vertex seeds both bounds, so no artificial start value can leak in. An
            // empty body leaves max and min untouched and answers false.
            if (!any) {
                max = TVector3(t[0], t[1], t[2]);
                min = max;
                any = true;
                continue;
            }
            max.x = std::fmax(max.x, t[0]);
            max.y = std::fmax(max.y, t[1]);
            max.z = std::fmax(max.z, t[2]);
            min.x = std::fmin(min.x, t[0]);
            min.y = std::fmin(min.y, t[1]);
            min.z = std::fmin(min.z, t[2]);
        }
    }
    return any;
}

bool BodyRatioBounds(const SHADOW_BODY& body, TVector4& maxPoint, TVector4& minPoint,
                     const TMatrix44& matrix) {
    bool any = false;
    for (uint32_t p = 0; p < body.count; ++p) {
        const SHADOW_POLYGON& polygon = body.polygons[p];
        for (uint32_t v = 0; v < polygon.count; ++v) {
            float t[3];
            TransformPoint(t, matrix, polygon.vertices[v]);
            // The x / y slope as seen from the light eye, carried in w. It needs y to be other
            // than 0, which FitShadowSlice arranges by placing the eye below the body in
            // light-space y.
            const TVector4 point(t[0], t[1], t[2], t[0] / t[1]);
            if (!any) {
                maxPoint = minPoint = point;
                any = true;
                continue;
            }
            if (point.w > maxPoint.w) maxPoint = point;
            if (point.w < minPoint.w) minPoint = point;
        }
    }
    return any;
}

TMatrix44 LightBasis(const TMatrix44& cameraWorld, const float lightDirection[3]) {
    float d[3] = {lightDirection[0], lightDirection[1], lightDirection[2]};
    Normalize3(d);
    float c[3] = {cameraWorld.m[0][2], cameraWorld.m[1][2], cameraWorld.m[2][2]};
    Normalize3(c);
    // Column 2 is the camera's backward axis, since corner directions use z = -1; negating it
    // gives the viewing direction.
    c[0] = -c[0];
    c[1] = -c[1];
    c[2] = -c[2];
    float a[3];
    Cross3(a, c, d);
    // View and light directions that are parallel have no cross product, so world x stands in.
    // Looking straight down with a light direction of (0, 1, 0), this gives a = (1, 0, 0) and y =
    // (0, 0, -1).
    if (a[0] == 0.0f && a[1] == 0.0f && a[2] == 0.0f) {
        a[0] = 1.0f;
    }
    Normalize3(a);
    float y[3];
    // Leaves y as the viewing direction with its part along the light removed, so light-space y
    // grows away from the camera and the warp can favour what is near it.
    Cross3(y, d, a);
    Normalize3(y);
    TMatrix44 out = GetIdentityMatrix44();
    for (int r = 0; r < 3; ++r) {
        out.m[r][0] = a[r];
        out.m[r][1] = y[r];
        out.m[r][2] = d[r];
    }
    return out;
}

void FitShadowSlice(const SHADOW_FIT_DESC& desc, SHADOW_FIT_RESULT& out, const TMatrix44& cameraWorld,
                    float nearDistance, float farDistance, float pullBack, const TVector3 corners[4]) {
    const float camPos[3] = {cameraWorld.m[0][3], cameraWorld.m[1][3], cameraWorld.m[2][3]};
    const float toFocus[3] = {desc.focusPoint[0] - camPos[0], desc.focusPoint[1] - camPos[1],
                              desc.focusPoint[2] - camPos[2]};
    // Extends the slice so that it reaches past the focus point: with a far distance of 50, a
    // focus 60 away and a margin of 5, the slice ends at 65.
    const float far = std::fmax(farDistance, std::sqrt(Dot3(toFocus, toFocus)) + desc.focusMargin);

    float farCorners[4][3];
    float nearCorners[4][3];
    for (int i = 0; i < 4; ++i) {
        // The directions have z = -1, so scaling by a distance puts the corner at exactly that
        // view depth, not at that length along the ray.
        const float f[3] = {corners[i].x * far, corners[i].y * far, corners[i].z * far};
        const float n[3] = {corners[i].x * nearDistance, corners[i].y * nearDistance,
                            corners[i].z * nearDistance};
        TransformPoint(farCorners[i], cameraWorld, f);
        TransformPoint(nearCorners[i], cameraWorld, n);
    }

    // Far face, near face (reversed) and the four sides, all wound the same way.
    SHADOW_BODY body{};
    SetQuad(body.polygons[0], &farCorners[0], &farCorners[1], &farCorners[2], &farCorners[3]);
    SetQuad(body.polygons[1], &nearCorners[3], &nearCorners[2], &nearCorners[1], &nearCorners[0]);
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        SetQuad(body.polygons[2 + i], &nearCorners[i], &nearCorners[j], &farCorners[j], &farCorners[i]);
    }
    body.count = 6;

    // The normals point into the band: the first clip keeps heights up to bandTop, the second
    // those from bandBottom upward.
    ClipBody(body, SHADOW_PLANE{{0.0f, desc.bandTop, 0.0f}, {0.0f, -1.0f, 0.0f}});
    ClipBody(body, SHADOW_PLANE{{0.0f, desc.bandBottom, 0.0f}, {0.0f, 1.0f, 0.0f}});

    TMatrix44 light = LightBasis(cameraWorld, desc.lightDirection);
    TMatrix44 view = InverseMatrix44(light);

    // These extents come from the unclipped slice corners, while yBody below comes from the
    // clipped body. The light eye therefore starts at the highest light-space z of the whole
    // slice, even where the band cut it away.
    float xMin = 0, xMax = 0, yMin = 0, yMax = 0, zMax = 0;
    for (int i = 0; i < 8; ++i) {
        float t[3];
        TransformPoint(t, view, i < 4 ? farCorners[i] : nearCorners[i - 4]);
        if (i == 0) {
            xMin = xMax = t[0];
            yMin = yMax = t[1];
            zMax = t[2];
            continue;
        }
        xMin = std::fmin(xMin, t[0]);
        xMax = std::fmax(xMax, t[0]);
        yMin = std::fmin(yMin, t[1]);
        yMax = std::fmax(yMax, t[1]);
        zMax = std::fmax(zMax, t[2]);
    }
    const float cx = (xMin + xMax) * 0.5f;

    TVector3 bmax, bmin;
    const float yBody = BodyBounds(body, bmax, bmin, view) ? bmin.y : -1.0f;
    // A larger warpParam brings the eye closer and strengthens the warp; values below 2 all act as
    // k = 1. With warpParam 3, a y extent of 40 and a body starting at y = 5, k is 2 and the eye
    // sits at 5 - 20 = -15.
    const float k = std::fmax(desc.warpParam - 1.0f, 1.0f);
    const float eyeY = yBody - (yMax - yMin) / k;

    const float eyeLocal[3] = {cx, eyeY, zMax};
    float eye[3];
    // Has to happen while `light` is still a pure rotation; the lines below give it a translation.
    // The pull-back runs along light z only, so it does not change the y distance chosen above.
    TransformPoint(eye, light, eyeLocal);
    light.m[0][3] = eye[0] + light.m[0][2] * pullBack;
    light.m[1][3] = eye[1] + light.m[1][2] * pullBack;
    light.m[2][3] = eye[2] + light.m[2][2] * pullBack;
    view = InverseMatrix44(light);

    // Used when clipping left no body. They keep the projection finite: dz becomes 0, so the depth
    // scale is 0 too.
    float right = 1.0f, left = -1.0f, top = 1.0f, bottom = -1.0f, zMin = -1.0f;
    TVector4 rMax, rMin;
    if (BodyBounds(body, bmax, bmin, view) && BodyRatioBounds(body, rMax, rMin, view)) {
        // Left and right are measured at y = top, the far end of the warp frustum. A vertex at x =
        // 2, y = 4 has slope 0.5, so with top = 10 it needs a right edge of at least 5, although
        // its own x is only 2.
        right = std::fmax(rMax.w * bmax.y, bmax.x);
        left = std::fmin(rMin.w * bmax.y, bmin.x);
        top = bmax.y;
        bottom = bmin.y;
        zMin = bmin.z;
    }

    const float dx = right - left;
    const float dy = top - bottom;
    // Depth is laid out on the plane y = bottom, where z = -1 maps to 0 and z = zMin to 1. For
    // zMin = -101, dz is 100 and the far value is -0.01 x (1 - 101) = 1.
    const float dz = -zMin - 1.0f;
    // An extent of 0 gives a scale of 0 instead of a division by zero.
    const float gx = dx != 0.0f ? 1.0f / dx : 0.0f;
    const float gy = dy != 0.0f ? 1.0f / dy : 0.0f;
    const float gz = dz != 0.0f ? 1.0f / dz : 0.0f;
    TMatrix44 p{};
    p.m[0][0] = 2.0f * top * gx;
    p.m[0][1] = -(left + right) * gx;
    p.m[1][1] = (bottom + top) * gy;
    p.m[1][3] = -2.0f * top * bottom * gy;
    p.m[2][1] = -gz;
    p.m[2][2] = -bottom * gz;
    // Makes clip w equal to light-space y, so the divide shrinks x with growing y. After it, y =
    // bottom lands on -1 and y = top on 1.
    p.m[3][1] = 1.0f;
    out.view = view;
    out.projection = p;
}

namespace shadow_fit_detail {

// Inverts the camera projection at z = -1, including an off-centre frustum through ox and oy. With
// sx = 1 and ox = 0, x runs from -1 to 1. Both scales must be non-zero, and the corners must go
// round the rim because FitShadowSlice joins neighbours into side faces.
void CornerDirections(const SHADOW_FIT_DESC& desc, TVector3 corners[4]) {
    const float sx = desc.projection.m[0][0];
    const float ox = desc.projection.m[0][2];
    const float sy = desc.projection.m[1][1];
    const float oy = desc.projection.m[1][2];
    const float x0 = (ox - 1.0f) / sx;
    const float x1 = (ox + 1.0f) / sx;
    const float y0 = (oy - 1.0f) / sy;
    const float y1 = (oy + 1.0f) / sy;
    corners[0] = TVector3(x0, y0, -1.0f);
    corners[1] = TVector3(x0, y1, -1.0f);
    corners[2] = TVector3(x1, y1, -1.0f);
    corners[3] = TVector3(x1, y0, -1.0f);
}

}  // namespace shadow_fit_detail

void FitShadowSingle(const SHADOW_FIT_DESC& desc, SHADOW_FIT_RESULT& out) {
    TVector3 corners[4];
    CornerDirections(desc, corners);
    const TMatrix44 cameraWorld = InverseMatrix44(desc.view);
    FitShadowSlice(desc, out, cameraWorld, desc.nearDistance, desc.farDistance, desc.pullBack, corners);
}

// The array values take the place of the near, far and pull-back distances in `desc`. Both slices
// share the same camera, light direction, band and warp setting.
void FitShadowCascades(const SHADOW_FIT_DESC& desc, SHADOW_FIT_RESULT out[2], const float nearDistances[2],
                       const float farDistances[2], const float pullBacks[2]) {
    TVector3 corners[4];
    CornerDirections(desc, corners);
    const TMatrix44 cameraWorld = InverseMatrix44(desc.view);
    for (int i = 0; i < 2; ++i)
        FitShadowSlice(desc, out[i], cameraWorld, nearDistances[i], farDistances[i], pullBacks[i], corners);
}

void ComputeCascadeMatrices(const SHADOW_CAMERA_RECORD& record, const float cascadeNear[2],
                            const float cascadeFar[2], const float cascadeLightPos[2], TMatrix44 views[2],
                            TMatrix44 projections[2]) {
    SHADOW_FIT_DESC desc{};
    desc.nearDistance = record.zNear;
    desc.farDistance = record.zFar;
    // With no margin, a slice is lengthened only when the record's cameraPos lies farther from the
    // eye of its view matrix than that slice's far distance.
    desc.focusMargin = 0.0f;
    desc.bandBottom = record.minHeight;
    desc.bandTop = record.maxHeight;
    desc.pullBack = record.lightPos;
    desc.warpParam = record.refScale;
    std::memcpy(desc.lightDirection, record.lightDir, sizeof(desc.lightDirection));
    std::memcpy(desc.focusPoint, record.cameraPos, sizeof(desc.focusPoint));
    desc.view = record.view;
    desc.projection = record.projection;
    SHADOW_FIT_RESULT results[2];
    FitShadowCascades(desc, results, cascadeNear, cascadeFar, cascadeLightPos);
    for (int i = 0; i < 2; ++i) {
        views[i] = results[i].view;
        projections[i] = results[i].projection;
    }
}

}  // namespace varo
