// CCamera: a perspective camera (eye position, reference (look-at) point, up vector, near, far,
// vertical field of view, aspect), its view and projection matrices (row-major, column vectors, looking down
// -z in view space, depth 0 at near and 1 at far), its world transform and the six planes of its frustum. The
// projection is rebuilt only through UpdateProjection; a change of its inputs marks it dirty. The current
// camera is the one the renderer draws the scene with (null: none).
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {

class CCamera {
public:
    CCamera();

    void SetEye(const TVector3& eye) { m_eye = eye; }
    void SetRef(const TVector3& ref) { m_ref = ref; }
    void SetUp(const TVector3& up) { m_up = up; }
    // Each marks the projection dirty.
    void SetNearFar(float nearZ, float farZ);
    void SetFovY(float fovY);
    void SetAspect(float aspect);

    // View matrix from position, target and up; world transform = its inverse (3 rows).
    const TMatrix44& UpdateView();
    // Perspective projection from fov, aspect, near and far; clears the dirty flag. The planes
    // are taken from projection·view.
    const TMatrix44& UpdateProjection();
    // The projection must be rebuilt: marked dirty, or no fixed projection and a field of view
    // of 0 or less.
    bool NeedsProjectionUpdate() const {
        return m_projectionDirty != 0 || (m_projectionOverride == 0 && !(m_overrideDistance > 0.0f));
    }

    const TVector3& GetEye() const { return m_eye; }
    const TVector3& GetRef() const { return m_ref; }
    const TVector3& GetUp() const { return m_up; }
    float GetNear() const { return m_near; }
    float GetFar() const { return m_far; }
    float GetFovY() const { return m_fovY; }
    float GetAspect() const { return m_aspect; }
    const TMatrix44& GetView() const { return m_view; }
    const TMatrix44& GetProjection() const { return m_projection; }
    const TMatrix34& GetWorld() const { return m_world; }
    // Plane i as (nx, ny, nz, d): a point p is inside when n·p + d >= 0; normals are unit length.
    const TVector4* GetFrustumPlanes() const { return m_planes; }
    // The six planes from projection·view as they are now.
    void UpdateFrustumPlanes();

    uint8_t m_drawnThisFrame = 0;  // set when a view is drawn with the camera; cleared each frame start
    uint8_t m_projectionDirty = 1;
    uint8_t m_projectionOverride = 0;  // a fixed projection set from outside
    float m_overrideDistance = 0.7853982f;  // the field of view the projection was made for

private:
    TVector3 m_eye{0.0f, 0.0f, 0.0f};
    TVector3 m_ref{0.0f, 0.0f, -1.0f};
    TVector3 m_up{0.0f, 1.0f, 0.0f};
    float m_near = 0.1f;
    float m_far = 1000.0f;
    float m_fovY = 0.7853982f;
    float m_aspect = 1.7777778f;
    TMatrix44 m_view;
    TMatrix44 m_projection;
    TMatrix34 m_world;
    TVector4 m_planes[6];
};

CCamera* GetCurrentCamera();
// Makes `camera` current (null: none); returns the previous one.
CCamera* SetCurrentCamera(CCamera* camera);

}  // namespace varo
