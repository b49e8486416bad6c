// The kingdom camera: settings, the start from the camera, flights, the wall-sliding pan, the
// distance and yaw limits, and the depth of field of the light data found at the start.
#include "game/camera/camera_ctrl_kingdom.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera_list.h"
#include "game/camera/camera_ctrl_chase.h"
#include "engine/camera/camera_pushback.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/light/light_data.h"
#include "engine/physics/ray_query.h"
#include "engine/runtime/frame_clock.h"
#include "game/map/camera_inputs.h"
#include "game/menu/kingdom/kingdom_menu_camera.h"
#include "game/save/game_data_container.h"
#include "game/system/seam.h"

namespace vesk {

using namespace varo;

namespace camera_ctrl_kingdom_detail {

constexpr float kKingdomDegToRad = 0.017453292f;

void Complete() {
    CompleteCameraCtrlKingdomClass();
}

VARO_STARTUP_RECORD(kCameraCtrlKingdomRecord, StartupKind::kClassRegistration, kStartupRankGame, &Complete, nullptr,
                    nullptr);

// u has to be a unit vector, since distance is measured along it. Read hit only after a true
// result.
bool WallHit(const TVector3& origin, const TVector3& u, float distance, RAY_HIT_RESULT* hit) {
    return CastCameraQuery(hit, origin, u, distance, CCameraCtrlKingdom::kWallMask, 0, 0.0f);
}

// Looked up afresh on each call and never kept, so the menu object holds no pointer that could
// outlive the component. Null when there is no such camera, which each caller handles.
CCameraCtrlKingdom* KingdomMenuCameraCtrl() {
    return dynamic_cast<CCameraCtrlKingdom*>(FindCameraComponent("CCameraCtrlKingdom"_h));
}

// The kingdom screen's view of this camera.
class KingdomMenuCamera final : public IKingdomMenuCamera {
public:
    bool Exists() const override { return KingdomMenuCameraCtrl() != nullptr; }
    bool GetPanSpeeds(float* normal, float* fast) const override {
        const CCameraCtrlKingdom* camera = KingdomMenuCameraCtrl();
        const bool has = camera != nullptr && camera->GetSetting() != nullptr;
        *normal = has ? camera->GetPanSpeed(0) : CCameraCtrlKingdom::kDefaultPanSpeed;
        *fast = has ? camera->GetPanSpeed(1) : CCameraCtrlKingdom::kDefaultPanSpeed;
        // False tells the caller that both speeds are the default, for want of a camera or of its
        // setting.
        return has;
    }
    float GetDistance() const override {
        const CCameraCtrlKingdom* camera = KingdomMenuCameraCtrl();
        return camera != nullptr ? camera->GetDistance() : 0.0f;
    }
    void ApplyInput(const TVector3& pan, float distance, float yawDegrees) const override {
        CCameraCtrlKingdom* camera = KingdomMenuCameraCtrl();
        if (camera == nullptr) return;
        camera->SetPan(pan);
        camera->SetDistance(distance);
        camera->AddYawInput(yawDegrees);
    }
    void MoveTo(const TVector3& target) const override {
        // Without a target orbit the flight moves the reference alone and keeps distance and
        // angles.
        if (CCameraCtrlKingdom* camera = KingdomMenuCameraCtrl()) camera->StartFlight(&target, nullptr);
    }
    bool IsMoving() const override {
        const CCameraCtrlKingdom* camera = KingdomMenuCameraCtrl();
        return camera != nullptr && !camera->IsIdle();
    }
};
const KingdomMenuCamera g_kingdomMenuCamera;
const SeamLink<IKingdomMenuCamera> g_kingdomMenuCameraLink(g_kingdomMenuCamera);

}  // namespace camera_ctrl_kingdom_detail

using namespace camera_ctrl_kingdom_detail;

const KINGDOM_CAMERA_SETTING* FindKingdomCameraSetting(uint32_t id) {
    if (id == 0) return nullptr;
    const GameDataRoot* root = GetGameDataRoot();
    const GDSKingdomModeConfig* table =
        root != nullptr ? root->GetTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig) : nullptr;
    return table != nullptr ? table->FindCamera(id) : nullptr;
}

bool StartKingdomCamera() {
    if (GetCamera(0) == nullptr) return false;
    auto* kingdom = dynamic_cast<CCameraCtrlKingdom*>(FindCameraComponent("CCameraCtrlKingdom"_h));
    if (kingdom == nullptr) kingdom = dynamic_cast<CCameraCtrlKingdom*>(AddMainCameraComponent("CCameraCtrlKingdom"_h));
    if (kingdom == nullptr) return false;
    kingdom->SetEnable(true);
    kingdom->ApplySetting("CAM_NORMAL"_h);
    // The chase camera is switched off last, once the kingdom camera exists and is set up, so each
    // early return above leaves it running.
    if (CComponent* chase = FindCameraComponent("CCameraCtrlChase"_h)) chase->SetEnable(false);
    return true;
}

float WrapKingdomAngle(float v) {
    constexpr float kPi = 3.14159265f;
    // The result lies in (-π, π]; -π itself comes out as π. For 3π/2: s is π, shifted is 5π/2,
    // which holds one whole turn, and 5π/2 - (2π + π) gives -π/2.
    if (v > -kPi && v <= kPi) return v;
    const float s = v > kPi ? kPi : -kPi;
    const float shifted = s + v;
    return shifted - (std::trunc(shifted / (2.0f * kPi)) * (2.0f * kPi) + s);
}

void SetKingdomChaseCameraLimit(bool on) {
    auto* chase = dynamic_cast<CCameraCtrlChase*>(FindCameraComponent("CCameraCtrlChase"_h));
    if (chase == nullptr) return;
    if (!on) {
        chase->SetYawLimits(0.0f, 0.0f);
        return;
    }
    const KINGDOM_CAMERA_SETTING* setting = FindKingdomCameraSetting("CAM_NORMAL"_h);
    // An unknown setting leaves the chase camera's limits as they were.
    if (setting == nullptr) return;
    constexpr float kPi = 3.14159265f;
    constexpr float kRadians = kPi / 180.0f;
    // Each end is wrapped on its own, so lower can be the larger number: centre 0° and half range
    // 30° give 150° and 210°, which wraps to -150°.
    const float lower = WrapKingdomAngle((setting->yawCentre - setting->yawHalfRange) * kRadians + kPi);
    const float upper = WrapKingdomAngle((setting->yawCentre + setting->yawHalfRange) * kRadians + kPi);
    chase->SetYawLimits(lower, upper);
}

bool CompleteCameraCtrlKingdomClass() {
    return CompleteAndBindClass<CCameraCtrlKingdom>("CCameraCtrlKingdom"_h);
}

LightIndex CCameraCtrlKingdom::FindLightSlotAt(const TVector3& position) {
    return QueryMapActorSlot(kLightActorKind, position);
}

bool CCameraCtrlKingdom::OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) {
    if (hash == "EnableUserControl"_h) {
        const auto* words = static_cast<const uint64_t*>(argument);
        // Without words the message still counts as answered and the control state stays as it is.
        if (words != nullptr && count >= 1) m_userControl = words[0] != 0;
        return true;
    }
    return CCameraCtrl::OnMessage(hash, argument, count, values);
}

void CCameraCtrlKingdom::ApplySetting(uint32_t settingId) {
    m_settingId = settingId;
    const KINGDOM_CAMERA_SETTING* setting = FindKingdomCameraSetting(settingId);
    // An unknown id still takes over the camera's present orbit, but starts no flight.
    if (setting == nullptr) {
        BeginFromCamera(nullptr);
        return;
    }
    // The table's degrees become the orbit's radians, with yaw turned half a circle and pitch
    // negated: yaw 20° becomes 200°, wrapped to -160°, and pitch 30° becomes -30°.
    const SphericalCoord target{setting->distance, WrapAnglePi(setting->yaw * kKingdomDegToRad + kPi),
                                WrapAnglePi(-setting->pitch * kKingdomDegToRad)};
    BeginFromCamera(&target);
}

void CCameraCtrlKingdom::BeginFromCamera(const SphericalCoord* target) {
    CCamera* camera = GetCamera();
    if (camera == nullptr) return;
    m_orbit = ToSphericalCoord(SubVec3(camera->GetEye(), camera->GetRef()));
    // Rebuilt from the orbit instead of kept as the raw difference, so offset, orbit and distance
    // agree from the first frame.
    m_eyeOffset = FromSphericalCoord(m_orbit);
    m_yawInput = 0.0f;
    m_distance = LengthVec3(m_eyeOffset);
    // The light data covering the eye now is the one whose focus follows the zoom and is put back.
    // A later start (another setting) keeps the first one's values: they are the ones from before
    // the kingdom camera changed anything.
    const LightIndex slot = m_dofActive ? kLightIndexNone : FindLightSlotAt(camera->GetEye());
    CLightData* light = slot != kLightIndexNone ? GetLightData(slot) : nullptr;
    if (light != nullptr) {
        m_dofActive = true;
        m_dofSlot = slot;
        m_savedDof[0] = light->m_params.dofFocusNearZ;
        m_savedDof[1] = light->m_params.dofFocusFarZ;
        m_savedDof[2] = light->m_params.dofFocusIn;
        m_savedDof[3] = light->m_params.dofFocusOut;
        // The zoom at which the saved focus holds; UpdateDepthOfField shifts the focus by the
        // change from here.
        m_startDistance = m_distance;
    }
    if (target != nullptr) {
        // Flying to the reference it already has means only the orbit changes.
        const TVector3 ref = camera->GetRef();
        StartFlight(&ref, target);
    }
}

// A null argument holds that part where it is. Values are copied, so pointers to locals are fine.
// A call during a flight starts over from the present orbit and reference, so the view does not
// jump.
void CCameraCtrlKingdom::StartFlight(const TVector3* targetRef, const SphericalCoord* targetOrbit) {
    const CCamera* camera = GetCamera();
    m_flightStartRef = camera != nullptr ? camera->GetRef() : TVector3();
    m_flightStartOrbit = m_orbit;
    m_flightTargetRef = targetRef != nullptr ? *targetRef : m_flightStartRef;
    m_flightTargetOrbit = targetOrbit != nullptr ? *targetOrbit : m_orbit;
    m_flightDuration = kFlightSeconds;
    m_flightTime = 0.0f;
    m_flying = true;
}

void CCameraCtrlKingdom::UpdateDepthOfField() {
    if (!m_dofActive) return;
    // Worked out from the saved value each time, so nothing adds up over frames: a saved 50 with a
    // start distance of 10 and a distance of 14 gives 54.
    if (CLightData* light = GetLightData(m_dofSlot))
        light->m_params.dofFocusFarZ = m_savedDof[1] + m_distance - m_startDistance;
}

void CCameraCtrlKingdom::Detach() {
    // Puts the four saved values back before the base class detaches. Clearing m_dofActive lets a
    // later start save afresh.
    if (m_dofActive) {
        if (CLightData* light = GetLightData(m_dofSlot)) {
            light->m_params.dofFocusNearZ = m_savedDof[0];
            light->m_params.dofFocusFarZ = m_savedDof[1];
            light->m_params.dofFocusIn = m_savedDof[2];
            light->m_params.dofFocusOut = m_savedDof[3];
        }
        m_dofActive = false;
    }
    CCameraCtrl::Detach();
}

// A flight or the player's input settles the reference r, the orbit and m_eyeOffset; the shared
// end then writes eye and reference and moves the focus with the final distance. A flight frame
// neither uses nor clears m_pan and m_yawInput and applies no setting limits.
void CCameraCtrlKingdom::Update(CCamera& camera) {
    TVector3 r = camera.GetRef();
    if (m_flying) {
        m_flightTime += GetFrameTime();
        // Capping the time makes the last step land exactly on the target.
        if (m_flightTime > m_flightDuration) {
            m_flightTime = m_flightDuration;
            m_flying = false;
        }
        // Ease-out: halfway through, u is 0.5 and s is 0.75, so the flight starts fast and slows
        // into its target. A duration of 0 arrives at once.
        const float u = m_flightDuration > 0.0f ? 1.0f - m_flightTime / m_flightDuration : 0.0f;
        const float s = 1.0f - u * u;
        m_orbit = LerpSphericalCoord(m_flightStartOrbit, m_flightTargetOrbit, s);
        // Kept in step so that the zoom carries on from the flight's distance once it ends.
        m_distance = m_orbit.distance;
        r = AddVec3(m_flightStartRef, ScaleVec3(SubVec3(m_flightTargetRef, m_flightStartRef), s));
        m_eyeOffset = FromSphericalCoord(m_orbit);
    } else {
        const KINGDOM_CAMERA_SETTING* setting = GetSetting();
        const float vertical = m_pan.y;
        m_pan.y = 0.0f;
        const TVector3 h(m_pan.x, 0.0f, m_pan.z);
        const float m = LengthVec3(h);
        if (m > 0.0f) {
            RAY_HIT_RESULT hit;
            // The ray starts one pan length behind the reference and ends one ahead, so a wall the
            // reference already touches is still found. m above 0 keeps the division valid.
            if (WallHit(SubVec3(r, h), ScaleVec3(h, 1.0f / m), 2.0f * m, &hit)) {
                // The part of the ray beyond the wall: with m 1 and a hit at 1.5, depth is 0.5.
                const float depth = hit.distance < 2.0f * m ? 2.0f * m - hit.distance : 0.0f;
                const TVector3 n(hit.normal.x, hit.normal.y, hit.normal.z);
                const TVector3 h2 = ScaleVec3(h, 2.0f);
                // Takes the part that runs into the wall out of the move. With h (1, 0, 0), n
                // (-0.6, 0, 0.8) and depth 0.5, along is (1.28, 0, 0.96), 1.6 long, and slide
                // becomes (0.4, 0, 0.3).
                const TVector3 along = SubVec3(h2, ScaleVec3(n, DotVec3(h2, n)));
                const float alongLength = LengthVec3(along);
                // Head-on there is nothing to slide along.
                TVector3 slide = alongLength > 0.0f ? ScaleVec3(along, depth / alongLength) : TVector3();
                const float slideLength = LengthVec3(slide);
                // Casts again along the slide, so that in a corner the second wall stops the pan
                // instead of being passed through. hit is reused here, which is fine because n is
                // already a copy.
                if (slideLength > 0.0f &&
                    WallHit(SubVec3(r, slide), ScaleVec3(slide, 1.0f / slideLength), 2.0f * slideLength, &hit)) {
                    slide.x = slide.z = 0.0f;
                }
                m_pan.x = slide.x;
                m_pan.z = slide.z;
                m_pan.y = vertical;
            }
        }
        r = AddVec3(r, m_pan);
        if (setting != nullptr)
            m_distance = std::min(std::max(m_distance, setting->minDistance), setting->maxDistance);
        m_orbit.distance = m_distance;
        float y = WrapAnglePi(m_orbit.yaw + m_yawInput * kKingdomDegToRad);
        if (setting != nullptr) {
            // The window around centre + 180° usually straddles ±π, so the yaw is limited by its
            // wrapped difference from the centre rather than against the two ends as numbers.
            const float centre = setting->yawCentre * kKingdomDegToRad + kPi;
            // std::clamp needs its low end no greater than its high end, so the half range is made
            // positive.
            const float half = std::fabs(setting->yawHalfRange * kKingdomDegToRad);
            // With centre 180° and half 30°, a yaw of -140° differs by 40° once wrapped, is held
            // to 30°, and ends at 210°, which is -150°.
            y = WrapAnglePi(centre + std::clamp(WrapAnglePi(y - centre), -half, half));
        }
        m_orbit.yaw = y;
        // Yaw input and pan are spent each free frame, so one input moves the camera once, while
        // m_distance persists.
        m_yawInput = 0.0f;
        m_eyeOffset = FromSphericalCoord(m_orbit);
        m_pan = TVector3();
    }
    camera.SetEye(AddVec3(r, m_eyeOffset));
    camera.SetRef(r);
    UpdateDepthOfField();
}

}  // namespace vesk
