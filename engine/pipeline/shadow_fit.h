// Light-space fitting of a directional light's shadow map: the depth slice of the camera frustum
// is clipped to a horizontal height band, a warp eye is placed behind the clipped body in light
// space and the body is bounded by a frustum from that eye. Matrices are row-major and act on
// column vectors (p' = M·(x, y, z, 1), then divided by w where projective). No state is kept
// between calls; an empty body answers fixed bounds, never NaN from the bounds themselves.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {

struct SHADOW_FIT_DESC {
    float nearDistance;
    float farDistance;
    float focusMargin;
    float bandBottom;
    float bandTop;
    float pullBack;
    float warpParam;
    float lightDirection[3];
    float focusPoint[3];
    TMatrix44 view;
    TMatrix44 projection;
};

inline constexpr uint32_t kShadowPolygonVertexCapacity = 16;
inline constexpr uint32_t kShadowBodyPolygonCapacity = 8;

struct SHADOW_POLYGON {
    float vertices[kShadowPolygonVertexCapacity][3];
    uint32_t count;
};

struct SHADOW_BODY {
    SHADOW_POLYGON polygons[kShadowBodyPolygonCapacity];
    uint32_t count;
};

struct SHADOW_PLANE {
    float point[3];
    float normal[3];
};

// One slice's result: the light view V (world to light space), then the warp projection P.
struct SHADOW_FIT_RESULT {
    TMatrix44 view;
    TMatrix44 projection;
};

// False when the polygon is full or index is past its end.
bool InsertVertex(SHADOW_POLYGON& polygon, const float vertex[3], uint32_t index);
// Sutherland-Hodgman against the plane (keeps the side the normal points to).
void ClipPolygon(SHADOW_POLYGON& polygon, const SHADOW_PLANE& plane);
// False for an index outside [0, count).
bool RemovePolygon(SHADOW_BODY& body, uint32_t index);
// Clips every polygon and removes those left empty.
void ClipBody(SHADOW_BODY& body, const SHADOW_PLANE& plane);
// Per-component extremes of the body's vertices transformed projectively by `matrix`. False
// (outputs untouched) for an empty body.
bool BodyBounds(const SHADOW_BODY& body, TVector3& max, TVector3& min, const TMatrix44& matrix);
// The transformed points (x, y, z, x / y) of the largest and of the smallest ratio x / y.
bool BodyRatioBounds(const SHADOW_BODY& body, TVector4& maxPoint, TVector4& minPoint,
                     const TMatrix44& matrix);
// Rotation with columns X, Y and the light direction; translation 0.
TMatrix44 LightBasis(const TMatrix44& cameraWorld, const float lightDirection[3]);

// The core fit of one slice; cameraWorld is the inverse of the descriptor's view, corners are
// the four view-space corner directions (x, y, -1).
void FitShadowSlice(const SHADOW_FIT_DESC& desc, SHADOW_FIT_RESULT& out, const TMatrix44& cameraWorld,
                    float nearDistance, float farDistance, float pullBack, const TVector3 corners[4]);
// One slice with the descriptor's own near, far and pull-back.
void FitShadowSingle(const SHADOW_FIT_DESC& desc, SHADOW_FIT_RESULT& out);
// Two slices: element i of each array gives out[i].
void FitShadowCascades(const SHADOW_FIT_DESC& desc, SHADOW_FIT_RESULT out[2], const float nearDistances[2],
                       const float farDistances[2], const float pullBacks[2]);

// What the render pipeline hands the cascade routine each frame (heights already absolute).
struct SHADOW_CAMERA_RECORD {
    float zNear;
    float zFar;
    float refFar;
    float minHeight;
    float maxHeight;
    float lightPos;
    float refScale;
    float lightDir[3];
    float cameraPos[3];
    TMatrix44 view;
    TMatrix44 projection;
};

// Views and projections of cascades 0 and 1. The record's heights bound the band, its reference
// scale is the warp strength, its light direction the light's and its camera the slices'; the
// focus point is the camera position with no margin, so each slice keeps its own far distance.
void ComputeCascadeMatrices(const SHADOW_CAMERA_RECORD& record, const float cascadeNear[2],
                            const float cascadeFar[2], const float cascadeLightPos[2], TMatrix44 views[2],
                            TMatrix44 projections[2]);

}  // namespace varo
