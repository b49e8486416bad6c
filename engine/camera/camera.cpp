// The perspective camera's matrices and frustum planes, and the current-camera pointer.
#include "engine/camera/camera.h"

#include <atomic>
#include <cmath>

#include "engine/foundation/math.h"

namespace varo {
namespace camera_detail {

std::atomic<CCamera*> g_currentCamera{nullptr};

TMatrix44 MulMatrix44ByMatrix44(const TMatrix44& a, const TMatrix44& b) {
    TMatrix44 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] =
                a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
    return out;
}

}  // namespace camera_detail

CCamera::CCamera() {
    m_view = GetIdentityMatrix44();
    m_projection = GetIdentityMatrix44();
    m_world = GetIdentityMatrix34();
}

void CCamera::SetNearFar(float nearZ, float farZ) {
    m_near = nearZ;
    m_far = farZ;
    m_projectionDirty = 1;
}

void CCamera::SetFovY(float fovY) {
    m_fovY = fovY;
    m_projectionDirty = 1;
}

void CCamera::SetAspect(float aspect) {
    m_aspect = aspect;
    m_projectionDirty = 1;
}

const TMatrix44& CCamera::UpdateView() {
    // Camera axes: z points from the target to the eye, x = up × z, y = z × x.
    TVector3 z = NormalizeVec3(SubVec3(m_eye, m_ref));
    TVector3 x = NormalizeVec3(CrossVec3(m_up, z));
    TVector3 y = CrossVec3(z, x);
    const TVector3 axes[3] = {x, y, z};
    m_view = GetIdentityMatrix44();
    for (int r = 0; r < 3; ++r) {
        m_view.m[r][0] = axes[r].x;
        m_view.m[r][1] = axes[r].y;
        m_view.m[r][2] = axes[r].z;
        m_view.m[r][3] = -DotVec3(axes[r], m_eye);
        m_world.m[0][r] = axes[r].x;
        m_world.m[1][r] = axes[r].y;
        m_world.m[2][r] = axes[r].z;
    }
    m_world.m[0][3] = m_eye.x;
    m_world.m[1][3] = m_eye.y;
    m_world.m[2][3] = m_eye.z;
    UpdateFrustumPlanes();
    return m_view;
}

const TMatrix44& CCamera::UpdateProjection() {
    const float t = std::tan(m_fovY * 0.5f);
    const float sy = t > 0.0f ? 1.0f / t : 0.0f;
    const float sx = m_aspect > 0.0f ? sy / m_aspect : 0.0f;
    const float range = m_near - m_far;
    TMatrix44 p{};
    p.m[0][0] = sx;
    p.m[1][1] = sy;
    p.m[2][2] = range != 0.0f ? m_far / range : 0.0f;
    p.m[2][3] = range != 0.0f ? m_near * m_far / range : 0.0f;
    p.m[3][2] = -1.0f;
    m_projection = p;
    m_overrideDistance = m_fovY;
    m_projectionDirty = 0;
    UpdateFrustumPlanes();
    return m_projection;
}

void CCamera::UpdateFrustumPlanes() {
    // Planes of clip space (Gribb-Hartmann): left, right, bottom, top, near (z >= 0), far.
    const TMatrix44 vp = camera_detail::MulMatrix44ByMatrix44(m_projection, m_view);
    const float sign[6] = {1.0f, -1.0f, 1.0f, -1.0f, 0.0f, -1.0f};
    const int row[6] = {0, 0, 1, 1, 2, 2};
    for (int i = 0; i < 6; ++i) {
        float plane[4];
        for (int c = 0; c < 4; ++c) {
            plane[c] = i == 4 ? vp.m[2][c] : vp.m[3][c] + sign[i] * vp.m[row[i]][c];
        }
        const float len = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        const float inv = len > 0.0f ? 1.0f / len : 0.0f;
        m_planes[i] = TVector4(plane[0] * inv, plane[1] * inv, plane[2] * inv, plane[3] * inv);
    }
}

CCamera* GetCurrentCamera() {
    return camera_detail::g_currentCamera.load(std::memory_order_acquire);
}

CCamera* SetCurrentCamera(CCamera* camera) {
    return camera_detail::g_currentCamera.exchange(camera, std::memory_order_acq_rel);
}

}  // namespace varo
