// CCamera: the engine's camera, a scene object whose local position is the eye and which always
// looks at a reference point in the same space. It holds the lens (field of view, aspect ratio,
// near and far planes, orthographic height, aspect-fit mode), builds its projection on demand,
// derives its local rotation from the reference and its view from its world matrix, and carries
// the camera controllers as components. Matrices are rows used with column vectors; view space
// looks down -Z and the projection maps depth to clip z in [-1, 1] with w = -z.
//
// Change tracking: the transform counter is the 15-bit version of the object's matrix-cache
// entry, the world counter that of its change cell. Eye and rotation writes bump both; the
// reference, up vector and roll bump the transform counter only. Without a matrix-cache entry
// (no object system) nothing is tracked, so the orientation, world matrix and view are rebuilt on
// every use. Everything here runs on the main thread. The renderer's current camera (the one a
// frame is drawn with) is a separate pointer.
#pragma once

#include <cstdint>

#include "engine/foundation/euler.h"
#include "engine/foundation/math_types.h"
#include "engine/object/object.h"

namespace varo {

// Aspect-fit modes: keep the horizontal extent of the reference aspect on narrower screens (1),
// on every screen (2) or on wider screens (4); 0 and any other value leave the lens alone.
enum SCREEN_STRETCH : uint32_t {
    kScreenStretchNone = 0,
    kScreenStretchNarrow = 1,
    kScreenStretchAlways = 2,
    kScreenStretchWide = 4,
};

// The snapshot CCamera::SaveState takes.
struct CAMERA_SAVED_STATE {
    TVector3 eye;
    TVector3 ref;
    TVector3 up;
    float roll = 0.0f;
    float fov = 0.0f;
    float aspect = 0.0f;
    float nearZ = 0.0f;
    float farZ = 0.0f;
};

class CCamera : public CObject {
public:
    static constexpr uint8_t kAllocatorId = 36;
    static constexpr float kDefaultFov = 0.7853982f;
    static constexpr float kDefaultAspect = 1.7777778f;

    // A fresh camera stands at (0, 0, 10) looking at the origin. The object-system form takes
    // the allocator id first (CreateObjectInArea); the short form makes an unowned camera
    // (allocator id 0), as tests and tools keep on the stack.
    CCamera(uint8_t memHdl, const char* name, CObject* parent, uint32_t searchList = 0);
    explicit CCamera(const char* name = "Camera", CObject* parent = nullptr);
    ~CCamera() override;

    // Re-derives the local rotation from the reference when the transform counter moved, then
    // the object's world matrix.
    const TMatrix34& GetWorldMatrix() override;
    const PropertyDescTable* GetPropertyTable() override { return PropertyTable(); }
    static const PropertyDescTable* PropertyTable();

    // The projection, rebuilt first when marked dirty or when orthographic with a height taken
    // from the distance.
    const TMatrix44& GetProjection();
    // Rebuilds the projection now; returns the stretch mode.
    SCREEN_STRETCH UpdateProjection();
    // The view, rebuilt (with the global vectors) when the transform counter moved.
    const TMatrix44& UpdateView();
    // The view of stereo eye 0 (minus the eye offset) or 1 (plus it); other values change nothing.
    const TMatrix44& UpdateEyeView(uint32_t eye);
    // The last built matrices, no rebuild.
    const TMatrix44& GetView() const { return m_view; }
    const TMatrix44& GetProjectionMatrix() const { return m_projection; }

    // Messages to the controllers, then the move.
    void SendWarpCamera(const TVector3& pos, const TVector3& ref, bool flag);
    void SendRecalcCamera(bool a, bool b);
    void SendRotateCamera(float x, float y, bool flag);
    // Makes this camera look like `src` (its field of view, orthographic settings and stretch
    // mode excepted).
    void CopyFrom(CCamera& src, bool flag);

    // The eye around the reference as (distance, yaw, pitch), and the reverse.
    SphericalCoord GetPolar() const;
    void SetPolar(float distance, float yaw, float pitch);
    // Clears m_bCtrlBreak and snapshots eye, reference, up, roll and lens.
    void SaveState();

    // Basis vectors with d = reference - eye; each returns the length before normalising.
    float GetTrueUp(TVector3* out) const;  // d x (up x d)
    float CrossView(TVector3* out, const TVector3& v) const;  // d x v
    float GetSide(TVector3* out) const;  // up x d

    // Eye and reference.
    const TVector3& GetEye() const { return localPos; }
    void SetEye(const TVector3& eye) { SetLocalPos(eye); }
    const TVector3& GetRef() const { return m_vRef; }
    void SetRef(const TVector3& ref);
    const TVector3& GetUp() const { return m_vUp; }
    void SetUp(const TVector3& up);
    float GetRoll() const { return m_fRoll; }
    void SetRoll(float roll);
    const TVector3& GetGlobalPos() const { return m_vGlobalPos; }
    const TVector3& GetGlobalRef() const { return m_vGlobalRef; }
    const TVector3& GetGlobalUp() const { return m_vGlobalUp; }

    // Lens; every setter marks the projection for rebuild.
    float GetFov() const { return m_fFov; }
    void SetFov(float fov);
    float GetAspect() const { return m_aspect; }
    void SetAspect(float aspect);
    float GetNear() const { return m_fNear; }
    void SetNear(float nearZ);
    float GetFar() const { return m_fFar; }
    void SetFar(float farZ);
    SCREEN_STRETCH GetScreenStretch() const { return m_screenStretch; }
    void SetScreenStretch(SCREEN_STRETCH mode);
    float GetStretchAspect() const { return m_stretchAspect; }
    void SetStretchAspect(float aspect);
    float GetOrthoSize() const { return m_fOrthoSize; }
    void SetOrthoSize(float size);
    bool IsPerspective() const { return m_isPerspective; }
    void SetPerspective(bool on);
    void MarkProjectionDirty() { m_projectionDirty = true; }
    // Added element by element to every newly built projection.
    TMatrix44* GetProjectionOffset() { return &m_projectionOffset; }
    const TVector3& GetEyeOffset() const { return m_eyeOffset; }
    void SetEyeOffset(const TVector3& offset) { m_eyeOffset = offset; }

    bool GetCtrlBreak() const { return m_bCtrlBreak; }
    void SetCtrlBreak(bool on) { m_bCtrlBreak = on; }

    // Change counters (low 15 bits; 0 without a record) and the transform-only bump.
    uint32_t GetTransformCounter() const;
    uint32_t GetWorldCounter() const;
    void BumpTransformCounter();

    // The screen functions with this camera's matrices as they stand (no rebuild).
    bool ScreenToWorld(TVector3* out, int32_t x, int32_t y, float depth, int32_t width, int32_t height) const;
    CVector2 ProjectToScreen(const TVector3& point, float width, float height) const;

    // Renderer side: the six frustum planes (nx, ny, nz, d) from projection·view, a point p
    // being inside when n·p + d >= 0; refreshed by every view and projection build.
    const TVector4* GetFrustumPlanes() const { return m_planes; }
    void UpdateFrustumPlanes();
    uint8_t m_drawnThisFrame = 0;  // set when a view is drawn with the camera; cleared each frame start

private:
    void InitCamera();
    void BuildView(const TVector3& eye, const TMatrix34& world);

    CAMERA_SAVED_STATE m_savedState;
    TMatrix44 m_projection;
    TMatrix44 m_projectionOffset;
    TMatrix44 m_view;
    TVector3 m_eyeOffset;
    TVector3 m_vGlobalPos;
    TVector3 m_vGlobalRef;
    TVector3 m_vRef;
    TVector3 m_vGlobalUp;
    TVector3 m_vUp{0.0f, 1.0f, 0.0f};
    float m_fRoll = 0.0f;
    float m_fFov = kDefaultFov;
    float m_aspect = kDefaultAspect;
    float m_fNear = 0.1f;
    float m_fFar = 5000.0f;
    SCREEN_STRETCH m_screenStretch = kScreenStretchNone;
    float m_stretchAspect = kDefaultAspect;
    float m_fOrthoSize = 0.0f;
    bool m_isPerspective = true;
    bool m_bCtrlBreak = false;
    uint32_t m_orientationStamp = 0;
    uint16_t m_viewStamp = 0;
    bool m_projectionDirty = true;
    TMatrix34 m_untrackedWorld;  // the world matrix when the object has no matrix-cache entry
    TVector4 m_planes[6];

    friend struct CameraPropertyAccess;
    friend struct CameraPeek;  // read accessors only tests use
};

// ---- Screen functions ----
// Pixels from the top left, y growing downward.
CVector2 ProjectToScreen(const TVector3& point, float width, float height, const TMatrix44& view,
                         const TMatrix44& projection);
// The inverse mapping of a pixel and a clip-space depth; false (out untouched) when a matrix
// cannot be inverted or the point lands at w = 0.
bool ScreenToWorld(TVector3* out, int32_t x, int32_t y, float depth, int32_t width, int32_t height,
                   const TMatrix44& view, const TMatrix44& projection);
// a·b: row i of the result is row i of a times b.
TMatrix44 MulMatrix44(const TMatrix44& a, const TMatrix44& b);

// The renderer's current camera (null: none); Set returns the previous one.
CCamera* GetCurrentCamera();
CCamera* SetCurrentCamera(CCamera* camera);

}  // namespace varo
