// The transformation camera: keys and their eases, the requests, the held save and restore of the
// camera and display, and the per-frame key flight.
#include "game/camera/camera_ctrl_super_saiyan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/camera/camera_pushback.h"
#include "engine/foundation/euler.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/foundation/text/text_format.h"
#include "engine/menu/menu_render.h"
#include "engine/object/search_list.h"
#include "engine/pipeline/camera_cut.h"
#include "game/camera/camera_nodes.h"
#include "game/camera/scene_display.h"
#include "game/system/hold_func.h"
#include "game/world/game_world.h"

namespace vesk {

using namespace varo;

namespace camera_ctrl_super_saiyan_detail {

// Flies the camera through a row of keys, each a place around the target in spherical coordinates
// with a field of view, a roll, a time and an ease. Prepare opens a shot through Begin,
// SetKeyDegrees fills the keys and Request sets it going; Begin wipes all keys, so that order
// matters. The message can also open a shot, or keep a running one alive. Update blends from
// m_current, the last completed pose, to the current key. Without play-through it needs a new
// request for each frame, and the first Update without one ends the shot.
constexpr float kSaiyanDegToRad = 0.017453292f;

void Complete() {
    CompleteCameraCtrlSuperSaiyanClass();
}

VARO_STARTUP_RECORD(kCameraCtrlSuperSaiyanRecord, StartupKind::kClassRegistration, kStartupRankGame, &Complete,
                    nullptr, nullptr);

void SetSaiyanWorldFlags(bool on) {
    if (CScnGameWorld* world = GetScnGameWorld()) world->SetProductionCameraFlags(on);
}

// Finds the camera by its search handle and takes the first shot among its linked properties. Both
// hold functions use it, so they give up when either is gone. outCamera may be written even when
// the answer is null.
CCameraCtrlSuperSaiyan* FindShot(const ScriptValue* arguments, uint16_t count, CCamera** outCamera) {
    if (arguments == nullptr || count < 1) return nullptr;
    IObjectSearch* search = GetObjectSearch();
    auto* camera = search != nullptr ? dynamic_cast<CCamera*>(search->Get(arguments[0].value.u)) : nullptr;
    if (camera == nullptr) return nullptr;
    *outCamera = camera;
    for (CObjectLink* link = camera->GetFirstProperty(); link != nullptr; link = link->GetNextLink())
        if (auto* shot = dynamic_cast<CCameraCtrlSuperSaiyan*>(link)) return shot;
    return nullptr;
}

void SetMenuRender(bool on) {
    if (CMenuRender* menu = GetCurrentMenuRender()) menu->SetEnabled(on);
}

TMatrix34 WithOrigin(const TMatrix34& rotation, const TVector3& origin) {
    TMatrix34 m = rotation;
    m.m[0][3] = origin.x, m.m[1][3] = origin.y, m.m[2][3] = origin.z;
    return m;
}

}  // namespace camera_ctrl_super_saiyan_detail

using namespace camera_ctrl_super_saiyan_detail;

bool CompleteCameraCtrlSuperSaiyanClass() {
    return CompleteAndBindClass<CCameraCtrlSuperSaiyan>("CCameraCtrlSuperSaiyan"_h);
}

CCameraCtrlSuperSaiyan::CCameraCtrlSuperSaiyan()
    : m_centreNode("c_c1"_h), m_headNode("c_head"_h), m_takenFrame(GetIdentityMatrix34()) {}

float CCameraCtrlSuperSaiyan::Ease(int32_t kind, float t) {
    // Kinds 2 and 3 start slowly, 4 and 5 end slowly: at t = 0.5 they give 0.25, 0.125, 0.75 and
    // 0.875. Kinds 1 to 5 reach 1 at t = 1; other kinds are at the key from the start.
    switch (kind) {
        case 1: return t;
        case 2: return t * t;
        case 3: return t * t * t;
        case 4: return 1.0f - (1.0f - t) * (1.0f - t);
        case 5: return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
        default: return 1.0f;
    }
}

void CCameraCtrlSuperSaiyan::ResetHandles() {
    ResetCameraNodeHandle(&m_rootHandle);
    ResetCameraNodeHandle(&m_centreHandle);
    ResetCameraNodeHandle(&m_headHandle);
}

bool CCameraCtrlSuperSaiyan::IsRunningShot() const {
    const CCamera* camera = GetCamera();
    // An enabled shot on an inactive camera does not count as running, so it may be prepared anew.
    return m_enable != 0 && camera != nullptr && camera->IsActiveInHierarchy();
}

TMatrix34 CCameraCtrlSuperSaiyan::TargetFrame() {
    const TMatrix34* root = GetCameraNodeMatrix(&m_rootHandle, m_target, 0);
    const TMatrix34* centre = GetCameraNodeMatrix(&m_centreHandle, m_target, m_centreNode);
    const TMatrix34* head = GetCameraNodeMatrix(&m_headHandle, m_target, m_headNode);
    // Without the node a mode asks for, the origin falls back to the character's own place.
    const TVector3 place = root != nullptr ? MatrixPosition(*root) : TVector3();
    const TVector3 headAt = head != nullptr ? MatrixPosition(*head) : centre != nullptr ? MatrixPosition(*centre) : place;
    // Mode 1 is the root's whole matrix, scale included. Modes 2 and 3 keep the world's axes at
    // the head or the centre, so the shot does not turn with the character. Other modes turn with
    // the root, placed at the head, else the centre, else the root.
    switch (m_frameMode) {
        case 1: return root != nullptr ? *root : GetIdentityMatrix34();
        case 2: return WithOrigin(GetIdentityMatrix34(), head != nullptr ? MatrixPosition(*head) : place);
        case 3: return WithOrigin(GetIdentityMatrix34(), centre != nullptr ? MatrixPosition(*centre) : place);
        default: {
            TMatrix34 rotation = GetIdentityMatrix34();
            // Takes the scale out of the axes, so that key radii remain world lengths.
            if (root != nullptr) NormalizeMatrixAxes(rotation, *root);
            return WithOrigin(rotation, headAt);
        }
    }
}

void CCameraCtrlSuperSaiyan::Begin(uint32_t target) {
    for (SAIYAN_CAMERA_KEY& key : m_keys) key = SAIYAN_CAMERA_KEY{};
    ResetHandles();
    m_elapsed = 0.0f;
    m_keyIndex = m_keyCount = 0;
    m_running = m_playThrough = m_keepMenus = m_keepScene = m_extraHide = m_fixedFrame = false;
    m_frameTaken = false;
    m_targetOffset = TVector3();
    m_enable = 1;
    m_target = target;
    // The nodes must be looked up before TargetFrame below reads them.
    FindCameraNode(&m_rootHandle, target, 0);
    FindCameraNode(&m_centreHandle, target, m_centreNode);
    FindCameraNode(&m_headHandle, target, m_headNode);
    if (CCamera* camera = GetCamera()) {
        const TMatrix34 f = TargetFrame();
        // Expresses the present eye in the target's frame, the same form as the keys, so the first
        // key blends from where the camera already is.
        const SphericalCoord s = ToSphericalCoord(TransformPointByMatrix34(InverseMatrix34(f), camera->GetEye()));
        m_current[0] = s.distance, m_current[1] = s.yaw, m_current[2] = s.pitch;
        m_current[3] = camera->GetFov();
        m_current[4] = camera->GetRoll();
    }
    SetSaiyanWorldFlags(true);
}

bool CCameraCtrlSuperSaiyan::SetKey(uint32_t index, const SAIYAN_CAMERA_KEY& key) {
    // Only index and ease are checked; a refused key leaves the stored one as it was.
    if (index >= kKeyCount || key.ease < 0 || key.ease >= kEaseCount) return false;
    m_keys[index] = key;
    m_keys[index].set = true;
    return true;
}

bool CCameraCtrlSuperSaiyan::SetKeyDegrees(uint32_t index, float radius, float yawDeg, float pitchDeg, float fovDeg,
                                           float rollDeg, float time, int32_t ease) {
    if (IsRunningShot()) return false;
    // The pitch changes sign on the way in: 30 degrees is passed on as about -0.524 radians.
    const SphericalCoord s = SetSphericalCoord(radius, yawDeg * kSaiyanDegToRad, -pitchDeg * kSaiyanDegToRad);
    SAIYAN_CAMERA_KEY key;
    key.radius = s.distance, key.yaw = s.yaw, key.pitch = s.pitch;
    key.fov = fovDeg * kSaiyanDegToRad;
    key.roll = rollDeg * kSaiyanDegToRad;
    key.time = time;
    key.ease = ease;
    return SetKey(index, key);
}

bool CCameraCtrlSuperSaiyan::Prepare(uint32_t target, float height, uint8_t frameMode, bool fixedFrame,
                                     bool playThrough, bool keepMenus, bool keepScene, bool extraHide) {
    if (IsRunningShot()) return false;
    m_frameMode = frameMode;  // Begin measures the camera's shot in this frame
    Begin(target);
    // The options are written after Begin, which clears them. This offset raises the point looked
    // at, not the places of the keys.
    m_targetOffset = TVector3(0.0f, height, 0.0f);
    m_fixedFrame = fixedFrame;
    m_playThrough = playThrough;
    m_keepMenus = keepMenus;
    m_keepScene = keepScene;
    m_extraHide = extraHide;
    // Begin enabled the shot; it is switched off again because SetKeyDegrees refuses a running
    // one. Request enables it later.
    m_enable = 0;
    return true;
}

void CCameraCtrlSuperSaiyan::Request() {
    m_enable = 1;
    m_running = true;
}

bool CCameraCtrlSuperSaiyan::OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) {
    const auto* words = static_cast<const uint64_t*>(argument);
    if (hash == "CameraCtrlSuperSaiyan"_h && words != nullptr && count >= 1) {
        // While the shot runs, a repeated message only renews m_running. Otherwise Begin starts
        // over and drops keys already set, so a prepared shot is set going with Request instead.
        if (!IsRunningShot()) Begin(static_cast<uint32_t>(words[0]));
        m_running = true;
    }
    return CCameraCtrl::OnMessage(hash, argument, count, values);
}

bool CCameraCtrlSuperSaiyan::BeginTransformHold(uint32_t, const ScriptValue* arguments, uint16_t count) {
    CCamera* camera = nullptr;
    CCameraCtrlSuperSaiyan* shot = FindShot(arguments, count, &camera);
    if (shot == nullptr) return false;
    // The pose is kept in the shot itself, where ReleaseTransformHold reads it back.
    shot->m_savedEye = camera->GetEye();
    shot->m_savedRef = camera->GetRef();
    shot->m_savedFov = camera->GetFov();
    shot->m_savedRoll = camera->GetRoll();
    SetCameraCutFlag();
    SCENE_DISPLAY_FLAGS& display = GetSceneDisplayFlags();
    if (!shot->m_keepScene) {
        // Bits are added to whatever the mask already holds; m_extraHide can add its own below,
        // even when the scene is kept.
        display.mask |= 0x2u | 0x8u;
        display.hidden = true;
    }
    if (!shot->m_keepMenus) SetMenuRender(false);
    if (shot->m_extraHide) {
        display.mask |= 0x1u;
        display.hidden = true;
    }
    return true;
}

bool CCameraCtrlSuperSaiyan::ReleaseTransformHold(uint32_t, const ScriptValue* arguments, uint16_t count) {
    CCamera* camera = nullptr;
    CCameraCtrlSuperSaiyan* shot = FindShot(arguments, count, &camera);
    if (shot == nullptr) return false;
    camera->SetEye(shot->m_savedEye);
    camera->SetRef(shot->m_savedRef);
    camera->SetFov(shot->m_savedFov);
    camera->SetRoll(shot->m_savedRoll);
    SCENE_DISPLAY_FLAGS& display = GetSceneDisplayFlags();
    // Release does not look at the options: the whole mask is cleared and the menus are turned on
    // whatever the start had changed.
    display.hidden = false;
    display.mask = 0;
    SetMenuRender(true);
    return true;
}

void CCameraCtrlSuperSaiyan::Update(CCamera& camera) {
    // No request came since the last frame that cleared m_running, so the shot ends here and the
    // camera is left as it is.
    if (!m_running) {
        SetSaiyanWorldFlags(false);
        m_enable = 0;
        return;
    }
    if (HoldFuncList* list = GetHoldFuncList()) {
        char name[64];
        // The hold is requested again on each running frame, under a name built from the camera's,
        // so cameras with different names get separate holds. The argument is the camera's search
        // handle, which FindShot resolves.
        FormatToBuffer(name, sizeof name, "%s_SuperSaiyan_HOLD", camera.GetName());
        HOLD_FUNC_REQUEST request = MakeHoldFuncRequest(CalcNameHash(name));
        request.start = &BeginTransformHold;
        request.release = &ReleaseTransformHold;
        request.arguments[0].value.u = camera.GetSearchHandle();
        request.arguments[0].type = kScriptInt;
        request.arguments[0].count = 1;
        request.argumentCount = 1;
        AddHoldFunc(list, request);
    }
    const float dt = GetDeltaTime();
    TMatrix34 f = TargetFrame();
    // Done once per shot, on its first running frame; keys added later are not counted.
    if (!m_frameTaken) {
        m_takenFrame = f;
        m_keyCount = 0;
        for (const SAIYAN_CAMERA_KEY& key : m_keys)
            if (key.set) ++m_keyCount;
    }
    // A fixed frame stays where the target was at the first frame; otherwise the shot follows the
    // target.
    if (m_fixedFrame) f = m_takenFrame;
    m_frameTaken = true;
    const TVector3 p = AddVec3(MatrixPosition(f), m_targetOffset);

    // Keys play from index 0 without gaps. With keys 0 and 2 set the count is 2, but after key 0
    // the unset key 1 leads to the holding branch.
    if (m_keyIndex < m_keyCount && m_keys[m_keyIndex].set) {
        const SAIYAN_CAMERA_KEY& key = m_keys[m_keyIndex];
        // With a time of 2 s, 0.5 s elapsed and ease 2, t is 0.25 and e is 0.0625. A time of 0 or
        // less goes straight to the key.
        const float e = Ease(key.ease, key.time > 0.0f ? std::min(m_elapsed / key.time, 1.0f) : 1.0f);
        SphericalCoord s = LerpSphericalCoord(SphericalCoord{m_current[0], m_current[1], m_current[2]},
                                              SphericalCoord{key.radius, key.yaw, key.pitch}, e);
        // At distance 0 the eye would fall on the frame's origin, and its direction would be lost.
        if (!(s.distance > 0.0f)) s.distance = 0.01f;
        const TVector3 wanted = TransformPointByMatrix34(f, FromSphericalCoord(s));
        TVector3 eye = wanted;
        PushCameraOutOfWalls(&eye, p, wanted, camera.GetNear(), 10.0f);
        camera.SetEye(eye);
        camera.SetRef(p);
        camera.SetFov(m_current[3] + (key.fov - m_current[3]) * e);
        camera.SetRoll(m_current[4] + (key.roll - m_current[4]) * e);
        // A key completes when its time is reached; a paused step (dt 0) never completes it.
        if (key.time <= 0.0f || m_elapsed + dt >= key.time) {
            m_elapsed = 0.0f;
            // The finished key becomes the start of the next blend. For a timed key this frame was
            // still placed with the earlier m_elapsed; time beyond the key's end is dropped.
            m_current[0] = key.radius, m_current[1] = key.yaw, m_current[2] = key.pitch;
            m_current[3] = key.fov, m_current[4] = key.roll;
            ++m_keyIndex;
        } else {
            m_elapsed += dt;
        }
        // Leaves m_running set, so one request carries the shot through all its keys.
        if (m_playThrough) return;
    } else {
        const TVector3 wanted =
            TransformPointByMatrix34(f, FromSphericalCoord(SphericalCoord{m_current[0], m_current[1], m_current[2]}));
        TVector3 eye = wanted;
        // With eye and target point in the same place there is no line to push along.
        if (wanted.x != p.x || wanted.y != p.y || wanted.z != p.z)
            PushCameraOutOfWalls(&eye, p, wanted, camera.GetNear(), 10.0f);
        camera.SetEye(eye);
        camera.SetRef(p);
        camera.SetFov(m_current[3]);
        camera.SetRoll(m_current[4]);
    }
    // Reached while holding the last pose, and on key frames without play-through. Unless Request
    // or the message sets it again, the next Update ends the shot.
    m_running = false;
}

}  // namespace vesk
