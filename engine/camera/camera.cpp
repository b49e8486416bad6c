// The camera object: orientation from the reference, view and projection builds, the camera
// messages, the property table, the screen functions and the current-camera pointer.
#include "engine/camera/camera.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/foundation/math.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/property/property.h"

namespace varo {
namespace camera_detail {

// Turns an eye, a reference point and lens values into view and projection matrices, and maps
// points between world and screen with them. Setters only store a value and mark what became
// stale: the transform counter for placement, a dirty flag for the lens. UpdateView and
// GetProjection do the rebuilding, the former through GetWorldMatrix, which first derives the
// rotation from the reference. Both builds refresh the frustum planes. The member screen functions
// read the matrices as last built, so the two updates must run before them.
std::atomic<CCamera*> g_currentCamera{nullptr};

// Compares bits, not values: an unchanged NaN counts as equal and so does not mark the transform
// changed on each call, while 0.0 and -0.0 count as different.
bool SameBits(const TVector4& a, const TVector4& b) {
    return std::memcmp(&a.x, &b.x, 4 * sizeof(float)) == 0;
}

// LookAt rows: z = unit(eye - target), x = unit(up x z), y = z x x.
TMatrix44 LookAt(const TVector3& eye, const TVector3& target, const TVector3& up) {
    // z points from the target back to the eye, so what the camera looks at has negative view z.
    const TVector3 z = NormalizeVec3(SubVec3(eye, target));
    const TVector3 x = NormalizeVec3(CrossVec3(up, z));
    const TVector3 y = CrossVec3(z, x);
    const TVector3 axes[3] = {x, y, z};
    TMatrix44 view;
    for (int r = 0; r < 3; ++r) {
        view.m[r][0] = axes[r].x;
        view.m[r][1] = axes[r].y;
        view.m[r][2] = axes[r].z;
        // The translation brings the eye to the origin. For eye (0, 0, 10), target at the origin
        // and up (0, 1, 0), the axes are the identity and m[2][3] is -10, which puts the target at
        // view z -10.
        view.m[r][3] = -DotVec3(axes[r], eye);
    }
    view.m[3][3] = 1.0f;
    return view;
}

// In a world matrix, columns 0 to 2 are the object's axes and column 3 is its position.
TVector3 Column(const TMatrix34& m, int c) {
    return TVector3(m.m[0][c], m.m[1][c], m.m[2][c]);
}

// Normalises v into *out and returns the length before (0 leaves a zero vector).
float NormalizeInto(TVector3* out, const TVector3& v) {
    const float length = LengthVec3(v);
    if (out != nullptr) *out = length > 0.0f ? ScaleVec3(v, 1.0f / length) : TVector3();
    return length;
}

// A general inverse that says whether it is usable: the product with the original must give the
// identity (the elimination itself does not report a singular matrix).
bool InvertChecked(const TMatrix44& m, TMatrix44* out) {
    const TMatrix44 inverse = InverseMatrix44(m);
    const TMatrix44 check = MulMatrix44(m, inverse);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const float expected = r == c ? 1.0f : 0.0f;
            // The negated comparison also rejects NaN, which a singular matrix can produce. *out
            // is written only after all 16 elements pass.
            if (!(std::fabs(check.m[r][c] - expected) <= 1e-3f)) return false;
        }
    }
    *out = inverse;
    return true;
}

// Maps -1..1 to pixels with y flipped: at 1920 x 1080, x = -1 gives 0, x = 1 gives 1920, y = 1
// gives 0 and y = -1 gives 1080. Depth passes through unchanged.
TMatrix44 ViewportMatrix(float width, float height) {
    TMatrix44 w;
    w.m[0][0] = width * 0.5f;
    w.m[0][3] = width * 0.5f;
    w.m[1][1] = -height * 0.5f;
    w.m[1][3] = height * 0.5f;
    w.m[2][2] = 1.0f;
    w.m[3][3] = 1.0f;
    return w;
}

TVector4 Transform(const TMatrix44& m, const TVector4& v) {
    TVector4 out;
    MulMatrix44Vec4(out, m, v);
    return out;
}

}  // namespace camera_detail

// The property table's write effects reach the camera's private members through here.
struct CameraPropertyAccess {
    // The void pointer must be the object's CObject address; the cast goes through CObject so that
    // any base offset is applied.
    static CCamera* Camera(void* object) { return static_cast<CCamera*>(static_cast<CObject*>(object)); }
    // A property write bypasses SetRef, SetUp and SetRoll, so it must bump the counter itself or
    // the old orientation would stay in use. A refused copy bumps nothing.
    static bool StoreAndBump(const PropertyDesc* desc, void* object, const void* source, uint32_t length,
                             uint32_t offset) {
        if (!CopyFieldIn(desc, object, source, length, offset)) return false;
        Camera(object)->BumpTransformCounter();
        return true;
    }
    // The lens counterpart of StoreAndBump: without the flag, GetProjection would keep returning
    // the old matrix.
    static bool StoreAndDirty(const PropertyDesc* desc, void* object, const void* source, uint32_t length,
                              uint32_t offset) {
        if (!CopyFieldIn(desc, object, source, length, offset)) return false;
        Camera(object)->m_projectionDirty = true;
        return true;
    }
    static const PropertyDescTable* Table();
};

const PropertyDescTable* CameraPropertyAccess::Table() {
    using C = CCamera;
    // offsetof on a class that is not standard-layout draws a warning, which is silenced for this
    // table only.
    _Pragma("GCC diagnostic push");
    _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"");
    // The handler pair decides the side effect of a write. The three global vectors are results
    // that the next BuildView overwrites, so they use the plain copy, as does m_bCtrlBreak, on
    // which no matrix depends.
    static PropertyDesc s_entries[] = {
        MakePropEntry<TVector3>("m_vGlobalPos", offsetof(C, m_vGlobalPos), 12, &CopyFieldOut, &CopyFieldIn),
        MakePropEntry<TVector3>("m_vGlobalRef", offsetof(C, m_vGlobalRef), 12, &CopyFieldOut, &CopyFieldIn),
        MakePropEntry<TVector3>("m_vGlobalUp", offsetof(C, m_vGlobalUp), 12, &CopyFieldOut, &CopyFieldIn),
        MakePropEntry<bool>("m_bCtrlBreak", offsetof(C, m_bCtrlBreak), 1, &CopyFieldOut, &CopyFieldIn),
        MakePropEntry<TVector3>("m_vRef", offsetof(C, m_vRef), 12, &CopyFieldOut, &StoreAndBump),
        MakePropEntry<TVector3>("m_vUp", offsetof(C, m_vUp), 12, &CopyFieldOut, &StoreAndBump),
        MakePropEntry<float>("m_fRoll", offsetof(C, m_fRoll), 4, &CopyFieldOut, &StoreAndBump),
        MakePropEntry<float>("m_fFov", offsetof(C, m_fFov), 4, &CopyFieldOut, &StoreAndDirty),
        MakePropEntry<float>("m_fNear", offsetof(C, m_fNear), 4, &CopyFieldOut, &StoreAndDirty),
        MakePropEntry<float>("m_fFar", offsetof(C, m_fFar), 4, &CopyFieldOut, &StoreAndDirty),
        MakePropEntry<SCREEN_STRETCH>("m_screenStretch", offsetof(C, m_screenStretch), 4, &CopyFieldOut,
                                      &StoreAndDirty),
        MakePropEntry<float>("m_fOrthoSize", offsetof(C, m_fOrthoSize), 4, &CopyFieldOut, &StoreAndDirty),
        MakePropEntry<bool>("m_isPerspective", offsetof(C, m_isPerspective), 1, &CopyFieldOut, &StoreAndDirty),
    };
    _Pragma("GCC diagnostic pop");
    static PropertyDescTable s_table;
    // Runs once, on the first call, and links the table to CObject's own so that inherited
    // properties are found as well.
    static const PropertyDescTable* const s_built = PropertyDescTable::Init(
        &s_table, s_entries, static_cast<uint32_t>(std::size(s_entries)), CObject::PropertyTable());
    return s_built;
}

const PropertyDescTable* CCamera::PropertyTable() {
    return CameraPropertyAccess::Table();
}

CCamera::CCamera(uint8_t memHdl, const char* name, CObject* parent, uint32_t searchList)
    : CObject(memHdl, name, parent, searchList) {
    InitCamera();
}

CCamera::CCamera(const char* name, CObject* parent) : CObject(0, name, parent, 0) {
    InitCamera();
}

CCamera::~CCamera() {
    // Keeps the renderer's pointer from outliving the camera.
    if (GetCurrentCamera() == this) SetCurrentCamera(nullptr);
}

void CCamera::InitCamera() {
    // The getters that do not rebuild return these identities until the first build.
    m_projection = GetIdentityMatrix44();
    m_view = GetIdentityMatrix44();
    m_untrackedWorld = GetIdentityMatrix34();
    localPos = TVector3(0.0f, 0.0f, 10.0f);
}

uint32_t CCamera::GetTransformCounter() const {
    return m_pMatrixEntry != nullptr ? MatrixCacheWord::Version(*m_pMatrixEntry) : 0u;
}

uint32_t CCamera::GetWorldCounter() const {
    return m_pChangeCell != nullptr ? MatrixCacheWord::Version(*m_pChangeCell) : 0u;
}

void CCamera::BumpTransformCounter() {
    if (m_pMatrixEntry != nullptr) *m_pMatrixEntry = MatrixCacheWord::Bump(*m_pMatrixEntry);
}

const TMatrix34& CCamera::GetWorldMatrix() {
    const bool tracked = m_pMatrixEntry != nullptr;
    // Without a cache entry there is nothing to compare, so the rotation is derived on each call.
    if (!tracked || *m_pMatrixEntry != m_orientationStamp) {
        const SphericalCoord s = ToSphericalCoord(SubVec3(m_vRef, localPos));
        const float sy = std::sin(s.yaw * 0.5f), cy = std::cos(s.yaw * 0.5f);
        const float sp = std::sin(s.pitch * 0.5f), cp = std::cos(s.pitch * 0.5f);
        // The product of a yaw about Y and a pitch about X, written out: (0, sy, 0, cy) times (sp,
        // 0, 0, cp). The pitch therefore acts first.
        TVector4 q(cy * sp, sy * cp, -sy * sp, cy * cp);
        if (m_fRoll != 0.0f) {
            q = QuatMultiply(q, TVector4(0.0f, 0.0f, std::sin(m_fRoll * 0.5f), std::cos(m_fRoll * 0.5f)));
        }
        // Moving the reference along the same line of sight can leave the rotation as it was;
        // skipping the write then avoids marking the transform changed for nothing.
        if (!camera_detail::SameBits(q, localRot)) {
            localRot = q;
            BumpChangeCounter(m_vecRevision[1]);
            MarkTransformChanged();
        }
    }
    const TMatrix34& world = CObject::GetWorldMatrix();
    if (m_pMatrixEntry == nullptr) {
        // No matrix cache: the local transform is the world transform.
        m_untrackedWorld = BuildLocalMatrix();
        m_orientationStamp = 0;
        return m_untrackedWorld;
    }
    // Stamped last, because the rotation write above can itself move the entry. An earlier stamp
    // would no longer match and the next call would derive everything again.
    m_orientationStamp = *m_pMatrixEntry;
    return world;
}

// The caller must set m_vGlobalPos first. `eye` can differ from it: both stereo eyes aim at the
// one reference computed from the centre position.
void CCamera::BuildView(const TVector3& eye, const TMatrix34& world) {
    const float d = LengthVec3(SubVec3(localPos, m_vRef));
    // The object's own +Z axis points at the reference, whereas the view matrix looks down -Z.
    // Walking the eye-to-reference distance along column 2 gives the reference in world space.
    m_vGlobalRef = AddVec3(m_vGlobalPos, ScaleVec3(camera_detail::Column(world, 2), d));
    m_vGlobalUp = camera_detail::Column(world, 1);
    m_view = camera_detail::LookAt(eye, m_vGlobalRef, m_vGlobalUp);
    UpdateFrustumPlanes();
}

const TMatrix44& CCamera::UpdateView() {
    const TMatrix34& world = GetWorldMatrix();
    const bool tracked = m_pMatrixEntry != nullptr;
    // Read after GetWorldMatrix, which may bump the counter while it updates the rotation.
    const uint32_t counter = GetTransformCounter();
    if (tracked && (counter & 0x7FFFu) == (m_viewStamp & 0x7FFFu)) return m_view;
    m_vGlobalPos = camera_detail::Column(world, 3);
    BuildView(m_vGlobalPos, world);
    // Only the low 15 bits hold the version; the top bit of the stamp is preserved.
    m_viewStamp = static_cast<uint16_t>((m_viewStamp & 0x8000u) | (counter & 0x7FFFu));
    return m_view;
}

const TMatrix44& CCamera::UpdateEyeView(uint32_t eye) {
    if (eye > 1) return m_view;
    const TMatrix34& world = GetWorldMatrix();
    m_vGlobalPos = camera_detail::Column(world, 3);
    // The offset is applied in world axes, unrotated. With the camera at (0, 0, 10) and offset
    // (0.03, 0, 0), eye 0 stands at x = -0.03 and eye 1 at x = 0.03. Both eyes share m_view, so a
    // caller that needs both must copy the first result before asking for the second.
    const TVector3 at = eye == 0 ? SubVec3(m_vGlobalPos, m_eyeOffset) : AddVec3(m_vGlobalPos, m_eyeOffset);
    BuildView(at, world);
    return m_view;
}

const TMatrix44& CCamera::GetProjection() {
    // An orthographic height of 0 or less is taken from the eye's distance, and moving the eye
    // does not set the dirty flag. That case is therefore rebuilt on each call.
    if (m_projectionDirty || (!m_isPerspective && !(m_fOrthoSize > 0.0f))) {
        UpdateProjection();
        m_projectionDirty = false;
    }
    return m_projection;
}

SCREEN_STRETCH CCamera::UpdateProjection() {
    TMatrix44 p;
    const float t = std::tan(m_fFov * 0.5f);
    const float depth = m_fNear - m_fFar;
    if (m_isPerspective) {
        // With the default lens t is 0.4142, so [1][1] is 2.4142 and [0][0] is 2.4142 / 1.7778 =
        // 1.358.
        p.m[0][0] = 1.0f / (t * m_aspect);
        p.m[1][1] = 1.0f / t;
        // These two elements take view z = -near to -1 and z = -far to 1 after the division by w,
        // which the -1 in the last row sets to -z.
        p.m[2][2] = (m_fNear + m_fFar) / depth;
        p.m[2][3] = 2.0f * m_fFar * m_fNear / depth;
        p.m[3][2] = -1.0f;
    } else {
        // The derived height is what the perspective lens would show at the reference distance: 2
        // * 10 * 0.4142 = 8.284 for a fresh camera. Switching modes thus keeps the reference at
        // the same size.
        float h = m_fOrthoSize > 0.0f ? m_fOrthoSize : 2.0f * LengthVec3(SubVec3(localPos, m_vRef)) * t;
        // An eye on its reference (or a zero field of view) would give an infinite lens.
        if (!(h > 1e-6f)) h = 1e-6f;
        p.m[0][0] = 2.0f / (h * m_aspect);
        p.m[1][1] = 2.0f / h;
        p.m[2][2] = 1.0f / depth;
        p.m[2][3] = -m_fNear / depth;
        p.m[3][3] = 1.0f;
    }
    // Added before the stretch, so an offset on [1][1] is scaled along with the lens.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) p.m[r][c] += m_projectionOffset.m[r][c];
    const SCREEN_STRETCH s = m_screenStretch;
    const float a = m_aspect;
    const float b = m_stretchAspect;
    // Rebuilds the horizontal scale for the reference aspect b and adjusts the vertical one to
    // match. With a = 1.3333, b = 1.7778 and [1][1] = 2.4142, [0][0] becomes 1.358, the 16:9
    // value, and [1][1] drops to 1.811, so the narrower screen shows more above and below.
    if (s == kScreenStretchAlways || (s == kScreenStretchNarrow && a < b) || (s == kScreenStretchWide && a > b)) {
        const float p11 = p.m[1][1];
        p.m[0][0] = p11 / b;
        p.m[1][1] = p11 * a / b;
    }
    m_projection = p;
    UpdateFrustumPlanes();
    return s;
}

// The product includes the view, so the planes come out in world space. They combine whatever two
// matrices are stored at the time of the call.
void CCamera::UpdateFrustumPlanes() {
    // Planes of clip space for depth in [-w, w]: left, right, bottom, top, near, far.
    const TMatrix44 vp = MulMatrix44(m_projection, m_view);
    const auto row = [&vp](int r) { return TVector4(vp.m[r][0], vp.m[r][1], vp.m[r][2], vp.m[r][3]); };
    BuildFrustumPlanes(m_planes, row(0), row(1), row(2), row(3));
}

// Handlers receive addresses of local copies, which are valid only during the event. The move
// afterwards uses the original arguments, so anything a handler writes into the copies is dropped.
void CCamera::SendWarpCamera(const TVector3& pos, const TVector3& ref, bool flag) {
    TVector3 eye = pos;
    TVector3 target = ref;
    uint64_t words[3] = {reinterpret_cast<uintptr_t>(&eye), reinterpret_cast<uintptr_t>(&target), flag ? 1u : 0u};
    SendEvent("WarpCamera"_h, words, 3);
    SetLocalPos(pos);
    SetRef(ref);
}

void CCamera::SendRecalcCamera(bool a, bool b) {
    uint64_t words[2] = {a ? 1u : 0u, b ? 1u : 0u};
    SendEvent("RecalcCamera"_h, words, 2);
}

// The first two words are addresses of the parameters, not the angles themselves, and must not be
// kept. The camera changes nothing here; any turning is up to the handlers.
void CCamera::SendRotateCamera(float x, float y, bool flag) {
    uint64_t words[3] = {reinterpret_cast<uintptr_t>(&x), reinterpret_cast<uintptr_t>(&y), flag ? 1u : 0u};
    SendEvent("RotateCamera"_h, words, 3);
}

void CCamera::CopyFrom(CCamera& src, bool flag) {
    SendWarpCamera(src.localPos, src.m_vRef, flag);
    SetFar(src.m_fFar);
    SetNear(src.m_fNear);
    SetAspect(src.m_aspect);
    // Takes the effective state, so a source switched off through one of its parents also leaves
    // this camera disabled.
    SetFlag(kObjectEnabled, src.IsActiveInHierarchy());
    // The source's parent, or the root when it hangs under the default root.
    CObject* parent = src.GetParent();
    if (parent == nullptr || (parent->GetFlags() & kObjectRoot) != 0) parent = GetRootObject();
    // When the source hangs under this camera, its parent is this camera, which cannot become its
    // own parent. An unchanged parent is not set again.
    if (parent != nullptr && parent != this && parent != GetParent()) SetParent(parent);
    SetUp(src.m_vUp);
    SetRoll(src.m_fRoll);
}

// Measured from the reference to the eye, the opposite direction to the one GetWorldMatrix uses.
// SetPolar uses the same direction, so the two fit together.
SphericalCoord CCamera::GetPolar() const {
    return ToSphericalCoord(SubVec3(localPos, m_vRef));
}

void CCamera::SetPolar(float distance, float yaw, float pitch) {
    SetLocalPos(AddVec3(m_vRef, FromSphericalCoord(SphericalCoord{distance, yaw, pitch})));
}

// The projection type, orthographic height and stretch settings are not part of the snapshot.
void CCamera::SaveState() {
    m_bCtrlBreak = false;
    m_savedState.eye = localPos;
    m_savedState.ref = m_vRef;
    m_savedState.up = m_vUp;
    m_savedState.roll = m_fRoll;
    m_savedState.fov = m_fFov;
    m_savedState.aspect = m_aspect;
    m_savedState.nearZ = m_fNear;
    m_savedState.farZ = m_fFar;
}

// The double cross product leaves the part of up that is perpendicular to d, scaled by d squared.
// For a fresh camera d is (0, 0, -10), so the result is (0, 100, 0): *out is (0, 1, 0) and 100 is
// returned. When up is parallel to d, both are zero.
float CCamera::GetTrueUp(TVector3* out) const {
    const TVector3 d = SubVec3(m_vRef, localPos);
    return camera_detail::NormalizeInto(out, CrossVec3(d, CrossVec3(m_vUp, d)));
}

float CCamera::CrossView(TVector3* out, const TVector3& v) const {
    return camera_detail::NormalizeInto(out, CrossVec3(SubVec3(m_vRef, localPos), v));
}

// Points opposite to LookAt's x axis: a fresh camera gives (-1, 0, 0) and returns 10.
float CCamera::GetSide(TVector3* out) const {
    return camera_detail::NormalizeInto(out, CrossVec3(m_vUp, SubVec3(m_vRef, localPos)));
}

void CCamera::SetRef(const TVector3& ref) {
    m_vRef = TVector3(ref.x, ref.y, ref.z);
    // The rotation is not touched here; the moved counter makes the next GetWorldMatrix derive it.
    BumpTransformCounter();
}

void CCamera::SetUp(const TVector3& up) {
    m_vUp = TVector3(up.x, up.y, up.z);
    BumpTransformCounter();
}

void CCamera::SetRoll(float roll) {
    m_fRoll = roll;
    BumpTransformCounter();
}

void CCamera::SetFov(float fov) {
    m_fFov = fov;
    // Several lens changes in a row cost one rebuild, at the next GetProjection. Until then the
    // matrix and the frustum planes still describe the old lens.
    m_projectionDirty = true;
}

void CCamera::SetAspect(float aspect) {
    m_aspect = aspect;
    m_projectionDirty = true;
}

void CCamera::SetNear(float nearZ) {
    m_fNear = nearZ;
    m_projectionDirty = true;
}

void CCamera::SetFar(float farZ) {
    m_fFar = farZ;
    m_projectionDirty = true;
}

void CCamera::SetScreenStretch(SCREEN_STRETCH mode) {
    m_screenStretch = mode;
    m_projectionDirty = true;
}

void CCamera::SetStretchAspect(float aspect) {
    // Has an effect only while the stretch mode applies to the current aspect.
    m_stretchAspect = aspect;
    m_projectionDirty = true;
}

void CCamera::SetOrthoSize(float size) {
    // A size of 0 or less selects the height derived from the distance to the reference.
    m_fOrthoSize = size;
    m_projectionDirty = true;
}

void CCamera::SetPerspective(bool on) {
    m_isPerspective = on;
    m_projectionDirty = true;
}

bool CCamera::ScreenToWorld(TVector3* out, int32_t x, int32_t y, float depth, int32_t width, int32_t height) const {
    // The qualifier is needed because the member's name hides the free function.
    return varo::ScreenToWorld(out, x, y, depth, width, height, m_view, m_projection);
}

CVector2 CCamera::ProjectToScreen(const TVector3& point, float width, float height) const {
    return varo::ProjectToScreen(point, width, height, m_view, m_projection);
}

TMatrix44 MulMatrix44(const TMatrix44& a, const TMatrix44& b) {
    // Built in a local, so the result may be assigned to either operand.
    TMatrix44 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] =
                a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
    return out;
}

CVector2 ProjectToScreen(const TVector3& point, float width, float height, const TMatrix44& view,
                         const TMatrix44& projection) {
    using namespace camera_detail;
    // With column vectors the rightmost factor acts first: view, then projection, then viewport.
    const TMatrix44 m = MulMatrix44(ViewportMatrix(width, height), MulMatrix44(projection, view));
    const TVector4 c = Transform(m, TVector4(point.x, point.y, point.z, 1.0f));
    // The viewport's translation was multiplied by w, and the division takes it out again. A fresh
    // camera sees the origin with w = 10, so at 1920 x 1080 x is 9600 / 10 = 960 and y is 5400 /
    // 10 = 540, the centre.
    return CVector2{c.x / c.w, c.y / c.w};
}

bool ScreenToWorld(TVector3* out, int32_t x, int32_t y, float depth, int32_t width, int32_t height,
                   const TMatrix44& view, const TMatrix44& projection) {
    using namespace camera_detail;
    TMatrix44 invView, invProjection, invViewport;
    // A zero width or height makes the viewport matrix singular, so it fails here as well.
    if (!InvertChecked(view, &invView) || !InvertChecked(projection, &invProjection) ||
        !InvertChecked(ViewportMatrix(static_cast<float>(width), static_cast<float>(height)), &invViewport)) {
        return false;
    }
    // Starts from w = 1 and undoes the steps in reverse order. `depth` is therefore the value
    // after the perspective division, not a distance from the eye.
    TVector4 p(static_cast<float>(x), static_cast<float>(y), depth, 1.0f);
    p = Transform(invViewport, p);
    p = Transform(invProjection, p);
    p = Transform(invView, p);
    if (p.w == 0.0f) return false;
    *out = TVector3(p.x / p.w, p.y / p.w, p.z / p.w);
    return true;
}

CCamera* GetCurrentCamera() {
    // Acquire pairs with the release in SetCurrentCamera, so a reader of the pointer also sees
    // what was written to the camera before it was installed.
    return camera_detail::g_currentCamera.load(std::memory_order_acquire);
}

CCamera* SetCurrentCamera(CCamera* camera) {
    return camera_detail::g_currentCamera.exchange(camera, std::memory_order_acq_rel);
}

}  // namespace varo
