// The character controller component (see chara_collision.h).
#include "game/chara/chara_collision.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/property/property.h"
#include "engine/physics/contact_reports.h"
#include "engine/physics/physx_manager.h"
#include "engine/runtime/frame_clock.h"
#include "game/chara/chara_param.h"
#include "platform/physics/physics_objects.h"

namespace vesk {
using varo::operator""_h;

namespace chara_collision_detail {

// Moves a character through the physics controller and decides whether it stands, slides, falls or
// rises. UpdatePhase02 gathers the owner's displacement, pending warps and snaps, lift, gravity
// and slope effects into one controller move. Once the walk over the components is done, PostMove
// reads the collision flags and the hit report, sets the ground state for the next update and
// writes the resolved position back to the owner. The two halves share state through members, so
// their order matters. Requests from other code are only stored and are served by the next update.
constexpr float kCharaColHalfPi = 1.5707964f;
constexpr float kCharaColDefaultSlopeLimit = 1.2217305f;  // 70 degrees
// The cosine of 30 degrees: a unit ground normal with a y of at least this belongs to ground
// tilted 30 degrees or less.
constexpr float kCharaColLevelNormalY = 0.8660254f;  // 30 degrees
constexpr float kCharaColFollowFactor = 2.7474775f;  // 1 / tan(20 degrees)
constexpr float kCharaColSlopeHysteresis = 0.05235988f;  // 3 degrees
// Units per second squared. At scale 1 a fall from rest reaches the speed cap of 50 after about
// 2.55 seconds; sliding accelerates twice as fast.
constexpr float kCharaColGravity = 19.6f;
constexpr float kCharaColSlideAccel = 39.2f;
constexpr float kCharaColMaxSpeed = 50.0f;
constexpr float kCharaColDefaultSnapDepth = 50.0f;
// Seconds a grounded character may stay on a slide surface before PostMove makes it slide.
constexpr float kCharaColSlideSurfaceHold = 0.15f;
constexpr uint32_t kCharaColRayFlagsSnap = 2;
constexpr uint32_t kCharaColRayFlagsGround = 1;

// One hook for the whole program, called after the post-walk; null when none is set.
void (*g_postWalkHook)() = nullptr;

// The probes of the collision update: shapes sharing a bit of the probe's word 0 block, the
// character's own controller never does, everything else is passed through.
class CharaColProbeFilter final : public plat::physics::QueryFilterCallback {
public:
    explicit CharaColProbeFilter(const plat::physics::RigidActor* own) : m_own(own) {}
    plat::physics::QueryHitType PreFilter(const plat::physics::FilterData& query, const plat::physics::Shape& shape,
                                          const plat::physics::RigidActor& actor, uint32_t*) override {
        // The probes start inside or close to the character's own shape, so without this test they
        // could report the character as its own ground.
        if (&actor == m_own) return plat::physics::QueryHitType::kNone;
        return (query.word0 & shape.GetQueryFilterData().word0) != 0 ? plat::physics::QueryHitType::kBlock
                                                                     : plat::physics::QueryHitType::kNone;
    }
    plat::physics::QueryHitType PostFilter(const plat::physics::FilterData&,
                                           const plat::physics::QueryHit&) override {
        return plat::physics::QueryHitType::kBlock;
    }

private:
    const plat::physics::RigidActor* m_own;
};

varo::TVector3 CharaColFlat(const varo::TVector3& v) {
    return varo::TVector3(v.x, 0.0f, v.z);
}

// The horizontal unit of a normal (zero when it has no horizontal part) and its horizontal length.
varo::TVector3 CharaColFlatUnit(const varo::TVector3& n, float* length) {
    // For a unit normal this length is the sine of the ground's tilt: 0 on level ground, 1 on a
    // vertical wall.
    const float o = std::sqrt(n.x * n.x + n.z * n.z);
    if (length != nullptr) *length = o;
    return o > 0.0f ? varo::TVector3(n.x / o, 0.0f, n.z / o) : varo::TVector3();
}

// The yaw of a rotation: its Euler y, or a quaternion's.
float CharaColYawOf(const varo::TVector4& r) {
    // The marker in w says that x, y and z hold Euler angles, so y can be read directly.
    if (r.w == varo::CObject::kEulerMarker) return r.y;
    return varo::MatrixToEuler(r).y;
}

// Releases the component's controller while the manager that made it still lists it; a
// controller whose manager already went (the physics shut down first) is only forgotten.
void ReleaseCharaColController(plat::physics::Controller** controller) {
    if (*controller == nullptr) return;
    varo::PhysXManager* physics = varo::GetPhysXManager();
    plat::physics::ControllerManager* manager = physics != nullptr ? physics->controllerManager : nullptr;
    bool listed = false;
    // The pointer is only compared with the manager's list, never followed, so a controller
    // already destroyed with its manager does no harm here.
    for (uint32_t i = 0; manager != nullptr && i < manager->GetNbControllers() && !listed; ++i)
        listed = manager->GetController(i) == *controller;
    if (listed) {
        varo::ReleaseController(controller);
    } else {
        *controller = nullptr;
    }
}

// The post-walk of the type: every component that ran, after all of them moved.
void CharaColPostWalk(varo::CComponentType* type, uint32_t phase) {
    if ((phase & varo::kPhase02) == 0 || type == nullptr) return;
    // Runs after the walk so that each PostMove sees the contacts and platform poses left by the
    // moves of all components, not just those earlier in the list.
    for (varo::CComponent* c = type->GetFirst(); c != nullptr; c = c->GetNextComponent()) {
        if (c->IsActive()) static_cast<CCharaCollision*>(c)->PostMove();
    }
    if (g_postWalkHook != nullptr) g_postWalkHook();
}

}  // namespace chara_collision_detail

using namespace chara_collision_detail;

// clang-format off
VARO_PROPERTY_TABLE(CCharaCollision, varo::CComponent::PropertyTable()){
    // Non-zero sizes set through this table survive CreateController, while the slope limit, step
    // offset, frictions, restitution and state are overwritten there.
    VARO_PROP(m_shapeType),
    VARO_PROP(m_height),
    VARO_PROP(m_radius),
    VARO_PROP(m_depth),
    VARO_PROP(m_stepOffset),
    VARO_PROP_NAMED(m_slopeLimit, "m_slopeLimit", ::varo::CopyDegreesOut, ::varo::CopyDegreesIn),
    VARO_PROP(m_dynamicFriction),
    VARO_PROP(m_staticFriction),
    VARO_PROP(m_restitution),
    VARO_PROP(m_charaColState),
    VARO_PROP(m_isSlopeLimitOver),
    VARO_PROP(m_bNearRadiusShape),
} VARO_PROPERTY_TABLE_END;
// clang-format on

// ---- the platform tracker ----

void CharaPlatformTracker::Reset() {
    // The own actor is left alone here; CreateController clears and sets it apart from this reset.
    platform = nullptr;
    candidate = nullptr;
    lastRotation = plat::physics::Quat{};
    lastPosition = plat::physics::Vec3{};
    deltaRotation = plat::physics::Quat{};
    deltaTranslation = plat::physics::Vec3{};
    moved = 0;
    hasCandidate = 0;
}

void CharaPlatformTracker::ConsiderContact(plat::physics::RigidActor* actor) {
    if (actor == nullptr) return;
    const RemovedTouchedActorIs removing{actor};
    // An actor queued for removal must not be kept as the platform, since its pointer would
    // outlive it.
    if (varo::ForEachRemovedActor(removing)) return;
    if (!actor->IsKindOf(plat::physics::ObjectKind::kRigidBody)) return;
    // The kind test above makes this cast valid. Only kinematic bodies qualify, so a loose dynamic
    // body never becomes a platform.
    if (!static_cast<plat::physics::RigidDynamic*>(actor)->IsKinematic()) return;
    // Of several platforms the one whose origin is nearest to the character's actor wins, and a
    // tie keeps the earlier one. Without an own actor there is nothing to measure from and the
    // last one offered wins.
    if (candidate != nullptr && candidate != actor && ownActor != nullptr) {
        const plat::physics::Vec3 own = ownActor->GetGlobalPose().p;
        const float kept = (candidate->GetGlobalPose().p - own).LengthSq();
        const float offered = (actor->GetGlobalPose().p - own).LengthSq();
        if (kept <= offered) return;
    }
    candidate = actor;
}

void CharaPlatformTracker::Update() {
    // Recorded before the candidate is cleared below, because PostMove asks for it after this call
    // to decide on the box push-out.
    hasCandidate = candidate != nullptr ? 1 : 0;
    if (candidate == nullptr) {
        platform = nullptr;
        deltaRotation = plat::physics::Quat{};
        deltaTranslation = plat::physics::Vec3{};
        moved = 0;
    } else {
        const plat::physics::Pose pose = candidate->GetGlobalPose();
        // On the first frame on a platform there is no earlier pose of it to compare with, so the
        // change is zero and moved stays 0. Otherwise stepping from one platform to another would
        // turn the character by the difference between the two.
        if (candidate != platform) {
            platform = candidate;
            deltaRotation = plat::physics::Quat{};
            deltaTranslation = plat::physics::Vec3{};
            moved = 0;
        } else {
            deltaRotation = pose.q * lastRotation.Conjugate();
            // Chosen so that rotating a point and adding this translation carries it along with
            // the platform. Without a turn, a platform going from x = 1 to x = 1.5 gives 0.5 on x.
            deltaTranslation = pose.p - deltaRotation.Rotate(lastPosition);
            moved = 1;
        }
        lastRotation = pose.q;
        lastPosition = pose.p;
    }
    // A platform has to be offered again each frame; a frame without an offer makes the next
    // Update drop it.
    candidate = nullptr;
}

// ---- the component ----

varo::CComponentType* CCharaCollision::StaticComponentType() {
    static varo::CComponentType s_type("CCharaCollision", varo::kPhase02);
    return &s_type;
}

CCharaCollision::~CCharaCollision() {
    // Covers a component destroyed without Detach. The controller holds a pointer to this
    // component's hit report, so it must not outlive it.
    ReleaseCharaColController(&m_record.controller);
}

void CCharaCollision::Detach() {
    ReleaseCharaColController(&m_record.controller);
    varo::CComponent::Detach();
}

void CCharaCollision::Register() {
    varo::CComponent::Register();
    // The post-walk belongs to the type, not to the instance, so each registration installs the
    // same function again. Without it PostMove would not run.
    if (m_pType != nullptr) m_pType->SetPostUpdate(&CharaColPostWalk);
}

bool CCharaCollision::OnMessage(uint32_t hash, void*, int32_t, const void*) {
    if (hash != "CharaStateFreeze"_h) return false;
    // Stays set until an update reaches its last step, and makes gravity use the frame time
    // instead of the component's dt.
    m_freeze = 1;
    return true;
}

void CCharaCollision::CreateController(uint8_t gravity) {
    // Releasing first lets this be called again to rebuild the controller with other sizes.
    ReleaseCharaColController(&m_record.controller);
    if (CCharaParam* param = FindCharaParam(GetObject())) {
        // Only sizes still at 0 are taken from the parameters, so a second call keeps those of the
        // first. The shape type is taken whenever there is a parameter component.
        if (m_radius == 0.0f) m_radius = param->m_width;
        if (m_height == 0.0f) m_height = param->m_height;
        if (m_depth == 0.0f) m_depth = param->m_depth;
        m_shapeType = param->m_colShapeType;
    }
    m_slopeLimit = kCharaColDefaultSlopeLimit;
    m_gravityEnabled = gravity;
    m_stepOffset = 0.1f;
    m_dynamicFriction = 1.0f;
    m_staticFriction = 1.0f;
    m_restitution = 1.0f;
    m_maskWord = kCharaColMaskDefault;
    m_charaColState = kCharaColStateGrounded;
    m_freeze = 0;
    m_followFactor = kCharaColFollowFactor;
    // The smallest normal y accepted without further probing. At the default limit the second term
    // is sin(20 degrees) = 0.342, so the 30 degree value 0.866 decides.
    m_groundNormalMin = std::max(kCharaColLevelNormalY, std::sin(kCharaColHalfPi - m_slopeLimit));
    if (m_shapeType != 0) {
        m_probeExtraLength = m_stepOffset;
    } else {
        const float r = m_radius;
        const float a = kCharaColHalfPi - m_slopeLimit;
        // How far below a capsule's foot the surface lies on a slope at the limit: the round
        // bottom touches the slope to the side of the foot, leaving a gap under it. The second
        // term keeps a minimum for small radii. With radius 0.3 and a limit of 70 degrees the
        // terms are 0.577 and 0.060, so the probe is 0.576 long.
        m_probeExtraLength = std::max(r * std::sin(a) / std::tan(a) * std::tan(m_slopeLimit) - (r - r * std::sin(a)),
                                      0.1f - (r - r * kCharaColLevelNormalY)) -
                             0.001f;
    }
    m_platform.Reset();
    // Cleared before creation, so that a failed creation leaves no pointer to the released
    // controller's actor.
    m_platform.ownActor = nullptr;

    varo::ControllerSetup setup;
    setup.isBox = m_shapeType != 0 ? 1u : 0u;
    if (setup.isBox == 0) {
        setup.size0 = m_radius;
        setup.size1 = m_height;
    } else {
        // The box takes half extents: height 1.8 becomes 0.9. The capsule above takes its radius
        // and height unchanged.
        setup.size0 = m_height * 0.5f;  // half height
        setup.size1 = m_radius * 0.5f;  // half forward extent
        setup.size2 = m_depth * 0.5f;  // half side extent
    }
    // The controller expects the cosine of the limit, not the angle: 70 degrees becomes 0.342.
    setup.slopeLimit = std::cos(m_slopeLimit);
    // Keeps the step at no more than half the height: a character 0.15 high gets 0.075 instead of
    // 0.1.
    setup.stepOffset = std::min(m_stepOffset, m_height * 0.5f);
    setup.density = 0.1f;
    setup.scaleCoeff = 1.0f;
    setup.dynamicFriction = m_dynamicFriction;
    setup.staticFriction = m_staticFriction;
    setup.restitution = m_restitution;
    setup.hitReport = &m_hitReport;
    varo::PhysXManager* manager = varo::GetPhysXManager();
    varo::CreateController(&m_record, setup, manager != nullptr ? manager->controllerManager : nullptr);
    m_record.filterFlags = kCharaMoveQueryFlags;
    if (m_record.controller == nullptr) return;
    // The controller starts where the owner stands (its foot at the owner's position).
    if (const varo::CObject* owner = GetObject()) varo::SetControllerFootPosition(m_record, owner->GetLocalPos());
    // The hit report reads the owner back from here to choose the ground reach by its name.
    varo::SetControllerUserData(m_record, GetObject());
    m_platform.ownActor = m_record.controller->GetActor();
}

void CCharaCollision::SetCharaControllerFilter(uint32_t word) {
    m_maskWord = word;
    // The word selects what blocks the controller's moves, and m_maskWord uses the same word for
    // this component's own ground probes, so both must change together.
    m_record.filterData = plat::physics::FilterData{word, 0, 0, 0};
    varo::SetControllerSimulationFilterData(m_record, plat::physics::FilterData{8, 0, 0, 0});
}

void CCharaCollision::SetSkipWallFilter(bool on) {
    m_record.filterCallback = on ? &GetSkipColWallCallback() : nullptr;
    m_record.filterFlags = kCharaMoveQueryFlags;
}

void CCharaCollision::RequestWarp(const varo::TVector3& position) {
    // Nothing moves yet. The next update carries out the warp, and a later request before it
    // replaces this position.
    m_warpPosition = position;
    m_warpRequest = 1;
}

void CCharaCollision::RequestWarpToOwner() {
    m_warpToOwner = 1;
    m_warpRequest = 1;
}

void CCharaCollision::RequestWarpToOwnerKeepingState() {
    RequestWarpToOwner();
    // The update then returns right after placing the character, leaving ground state, collision
    // flags and normal as they were.
    m_warpKeepState = 1;
}

void CCharaCollision::RequestGroundSnap(float depth) {
    // Remembered for later snaps as well; a negative depth stands for 50. Without a placing
    // request the snap becomes a downward controller move instead of a jump to the point found.
    m_snapDepth = depth;
    m_snapRequest = 1;
}

void CCharaCollision::RequestGroundSnapAndPlace() {
    m_snapRequest = 1;
    m_snapPlaces = 1;
}

int32_t CCharaCollision::StartLift(float targetHeight, float frames) {
    m_liftFrames = frames;
    // A target of 0 or less starts nothing and changes only the frame count. The result is 0
    // either way.
    if (targetHeight > 0.0f) {
        m_liftTarget = targetHeight;
        m_liftCurrent = 0.0f;
        m_liftActive = 1;
        m_liftRising = 1;
    }
    return 0;
}

void CCharaCollision::SetLiftTarget(float height) {
    if (m_liftRising != 0) m_liftTarget = height;
}

void CCharaCollision::CancelLift() {
    // m_liftActive stays set, so the fall uses the lift's own gravity scale until the character
    // lands.
    m_liftRising = 0;
    m_liftCurrent = 0.0f;
    m_fallSpeed = 0.0f;
}

varo::TVector3 CCharaCollision::FootPosition() const {
    if (m_record.controller == nullptr) return varo::TVector3();
    const plat::physics::ExtendedVec3 foot = m_record.controller->GetFootPosition();
    return varo::TVector3(static_cast<float>(foot.x), static_cast<float>(foot.y), static_cast<float>(foot.z));
}

void CCharaCollision::WriteOwnerPosition(const varo::TVector3& position) {
    varo::CObject* owner = GetObject();
    if (owner != nullptr) owner->SetLocalPos(position);  // marks the transform only when it moved
}

CCharaCollision::GroundRay CCharaCollision::CastDown(const varo::TVector3& from, float length, uint32_t filterWord,
                                                     uint32_t queryFlags, float sweepRadius) const {
    (void)queryFlags;
    GroundRay out;
    // Rejects zero, negative and not-a-number lengths as a miss.
    if (!(length > 0.0f)) return out;
    CharaColProbeFilter filter(m_platform.ownActor);
    plat::physics::QueryFilterData data;
    // Only word 0 is filled, since the probe filter compares nothing else.
    data.data = plat::physics::FilterData{filterWord, 0, 0, 0};
    data.flags = plat::physics::kQueryStatic | plat::physics::kQueryDynamic | plat::physics::kQueryPrefilter;
    plat::physics::QueryBuffer hits;
    const varo::TVector3 down(0.0f, -1.0f, 0.0f);
    const bool hit = sweepRadius > 0.0f
                         ? varo::SphereSweep(hits, from, down, length, sweepRadius, &data, &filter,
                                             plat::physics::kHitDefault, nullptr)
                         : varo::Raycast(hits, from, down, length, &data, &filter, plat::physics::kHitDefault, nullptr);
    if (!hit || !hits.hasBlock) return out;
    out.hit = true;
    out.distance = hits.block.distance;
    out.position = varo::TVector3(hits.block.position.x, hits.block.position.y, hits.block.position.z);
    return out;
}

const varo::PhysXContactActorInfo* CCharaCollision::FindMarkedContact() const {
    if (m_platform.ownActor == nullptr) return nullptr;
    const varo::PhysXContactActorInfo* found = nullptr;
    const ContactActorIs own{m_platform.ownActor};
    // Asks for a single contact of the own actor with a moving floor. The result points at the
    // physics layer's record, so it is used at once and not stored.
    return varo::FindContacts(own, ContactIsMovingFloor{}, &found, 1) != 0 ? found : nullptr;
}

bool CCharaCollision::IsOwnActorPendingRemoval() const {
    if (m_platform.ownActor == nullptr) return false;
    const RemovedActorIs own{m_platform.ownActor};
    return varo::ForEachRemovedActor(own);
}

void CCharaCollision::UpdatePhase02() {
    if (m_record.controller == nullptr) return;
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    const float dt = GetDeltaTime();
    // 1.
    m_prevFallSpeed = m_fallSpeed;
    m_liftLanded = 0;
    const varo::TVector3 ownerPos = owner->GetLocalPos();
    m_updateStartPos = ownerPos;
    m_resolvedYaw = 0.0f;
    // Cleared up front so that TakeResolvedChange cannot hand out the previous frame's change
    // before PostMove has run.
    m_resolved = 0;
    const varo::TVector3 base = m_warpToOwner != 0 ? ownerPos : m_warpPosition;
    // 2. Ground snap.
    bool snapHit = false;
    varo::TVector3 snapPoint;
    varo::TVector3 fallback = base;
    if (m_snapRequest != 0) {
        m_snapRequest = 0;
        // With a warp pending the ground is looked for at the warp's destination, not where the
        // owner stands now.
        const varo::TVector3 b = m_warpRequest != 0 ? base : ownerPos;
        const float h = std::max(m_height, 2.0f);
        const float length = (m_snapDepth >= 0.0f ? m_snapDepth : kCharaColDefaultSnapDepth) + h;
        // Starting above the point finds ground that lies slightly higher than it. With height 1.8
        // and depth 50 the ray starts 2 above and is 52 long, so it still ends 50 below.
        const GroundRay ray = CastDown(varo::TVector3(b.x, b.y + h, b.z), length, m_maskWord, kCharaColRayFlagsSnap, 0.0f);
        snapHit = ray.hit;
        snapPoint = ray.position;
        if (m_snapPlaces != 0) {
            m_snapPlaces = 0;
            m_warpRequest = 1;
            fallback = ownerPos;
        }
    }
    // 3. Warp.
    if (m_warpRequest != 0) {
        m_warpRequest = 0;
        m_warpToOwner = 0;
        const bool keepState = m_warpKeepState != 0;
        m_warpKeepState = 0;
        const varo::TVector3 target = snapHit ? snapPoint : fallback;
        WriteOwnerPosition(target);
        varo::SetControllerFootPosition(m_record, target);
        // The previous foot position moves along, so that PostMove does not take the jump for a
        // walked distance when it works out the slope rate.
        m_prevFootPos = m_warpPosition = target;
        if (keepState) return;
        if (snapHit) {
            m_charaColState = kCharaColStateGrounded;
            // PostMove still runs after this walk and judges the ground by these values. With the
            // hit report emptied below, the touched-below flag and the upright normal make it keep
            // the character grounded, while cleared flags leave it airborne.
            m_collisionFlags = varo::kMoveTouchedBelow;
            m_groundNormal = varo::TVector3(0.0f, 1.0f, 0.0f);
        } else {
            m_charaColState = kCharaColStateAirborne;
            m_collisionFlags = 0;
            m_groundNormal = varo::TVector3();
        }
        m_nearestHitValid = 0;
        m_hitReport.ResetHits();
        m_isSlopeLimitOver = false;
        return;
    }
    // 4.
    const varo::TVector3 foot = FootPosition();
    // Whatever other code added to the owner's position since the last move becomes the
    // displacement asked of the controller. Gravity, lift and slope effects are added to it below.
    varo::TVector3 d = varo::SubVec3(ownerPos, foot);
    // A squared length, so displacements under 0.001 do not count as movement.
    bool moving = varo::DotVec3(d, d) >= 1e-6f;
    // 5. Lift.
    float gravityScale = m_gravityScale;
    if (m_liftActive != 0) {
        if (m_liftRising != 0 && m_liftTarget > m_liftCurrent && dt > 0.0f) {
            const float k = dt * 60.0f;
            const float l = m_liftFrames / k;
            // Each step covers a share of what remains, so the rise slows toward the target. With
            // 10 frames, a target of 2 and a 1/60 s step the rises are 0.2, then 0.18. The cap is
            // 0.5 per 1/60 s.
            float rise = std::min((m_liftTarget - m_liftCurrent) / l, k * 0.5f);
            // The share alone would never reach the target. With 10 frames the last 0.05 is
            // covered in one step, which ends the rise.
            if (rise <= k * 0.005f) {
                rise = m_liftTarget - m_liftCurrent;
                m_liftCurrent = m_liftTarget;
            } else {
                m_liftCurrent += rise;
            }
            d.y += rise;
        }
        // Tested again after the step above, so gravity starts in the same update in which the
        // target is reached.
        if (m_liftRising == 0 || !(m_liftTarget > m_liftCurrent)) {
            m_liftRising = 0;
            gravityScale = m_liftFallGravityScale;
        }
        moving = true;
    } else if (m_charaColState == kCharaColStateAirborne) {
        moving = true;
    }
    // 6. Gravity.
    if (m_gravityEnabled != 0 && m_gravityOn != 0 && m_liftRising == 0) {
        const float t = m_freeze != 0 ? varo::GetFrameTime() : dt;
        // The speed is positive downward and grows before it is used. From rest at scale 1 a 1/60
        // s step gives speed 0.327 and a drop of 0.0054. On the ground PostMove sets it back to 0.
        // Gravity alone does not set moving, so a grounded character at rest is not moved for it.
        m_fallSpeed = std::min(m_fallSpeed + kCharaColGravity * gravityScale * t, kCharaColMaxSpeed);
        d.y -= t * m_fallSpeed;
    }
    // 7.
    m_slideSurfaceTime = m_slideSurfaceTimerRunning != 0 ? m_slideSurfaceTime + dt : 0.0f;
    // 8. Slope slide.
    float o = 0.0f;
    // The horizontal part of a ground normal points downhill, so u is the direction of sliding and
    // pushing in the steps below.
    const varo::TVector3 u = CharaColFlatUnit(m_groundNormal, &o);
    if (m_isSlopeLimitOver) {
        m_slideSpeed = std::min(m_slideSpeed + m_slideAccelScale * kCharaColSlideAccel * dt, kCharaColMaxSpeed);
        const float s = dt * m_slideSpeed;
        // The wanted motion up or down the slope is taken out and replaced by the slide; motion
        // across the slope stays.
        const float along = d.x * u.x + d.z * u.z;
        d.x -= u.x * along;
        d.z -= u.z * along;
        // The tilt's sine times its cosine sets the horizontal share: at 60 degrees it is 0.866 *
        // 0.5 = 0.433 of s.
        d.x += u.x * s * o * m_groundNormal.y;
        d.z += u.z * s * o * m_groundNormal.y;
        // Replaces the vertical part, gravity and lift included, instead of adding to it.
        d.y = -s;
        moving = true;
    } else {
        m_slideSpeed = 0.0f;
    }
    // 9. Steep-ground push.
    if (m_steepGroundPush != 0) {
        // Drifts downhill at one unit per second for a unit direction, enough to bring the
        // character off an edge it is caught on.
        d.x += dt * u.x;
        d.z += dt * u.z;
        moving = true;
    }
    // 10. Wall-like ground.
    if (m_wallLikeGround != 0) {
        const float along = d.x * u.x + d.z * u.z;
        // Only motion into the surface is removed; motion away from it is kept, so the character
        // can leave.
        if (along <= 0.0f) {
            d.x -= u.x * along;
            d.z -= u.z * along;
        }
        d.x += dt * u.x;
        d.z += dt * u.z;
        moving = true;
    }
    // 11. Ground following.
    if (m_charaColState == kCharaColStateGrounded && moving) {
        if (m_horizontalRate > 0.0f) {
            // The rate PostMove measured shortens the horizontal step on a slope, so the distance
            // covered along the surface matches level walking.
            d.x *= m_horizontalRate;
            d.z *= m_horizontalRate;
        }
        const float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
        const float length = varo::LengthVec3(d);
        const bool level = length > 0.0f && std::fabs(d.y) / length < 1e-4f;
        // Upward motion is left alone, so a step up or a rise is not pulled back to the ground.
        if ((d.y < 0.0f || level) && horizontal > 0.0f) {
            const GroundRay ray = CastDown(varo::TVector3(ownerPos.x, ownerPos.y + m_height, ownerPos.z),
                                           m_height + m_probeExtraLength, m_maskWord, kCharaColRayFlagsGround, 0.0f);
            if (ray.hit) {
                // The factor is the tangent of 70 degrees, so the drop follows even a slope at the
                // default limit: a horizontal 0.1 gives 0.275. Without it a character walking
                // downhill would leave the ground at each step.
                const float f = horizontal * m_followFactor;
                if (f > std::fabs(d.y)) d.y = -f;
                // The drop is at least the step offset: a horizontal 0.02 gives 0.055, which
                // becomes 0.1. The controller stops at the ground, so the surplus does no harm.
                if (std::fabs(d.y) < m_stepOffset) d.y = -m_stepOffset;
            }
        }
    }
    // 12.
    if (snapHit) {
        // Reached only by a snap that does not place, because a warp returned above. The whole
        // depth is asked for and the controller stops at the first ground.
        d.y = -(m_snapDepth >= 0.0f ? m_snapDepth : kCharaColDefaultSnapDepth);
        moving = true;
    }
    // 13. A platform under a character standing still carries it.
    if ((m_maskWord & kCharaMovingFloorBit) != 0 && !moving) {
        // A character with no displacement of its own would skip the move, and the platform under
        // it would go on without it. Contact with a moving floor, or the own actor being listed
        // for removal, forces the move.
        if (FindMarkedContact() != nullptr || IsOwnActorPendingRemoval()) {
            moving = true;
        } else {
            const float depth = m_snapDepth >= 0.001f ? m_snapDepth : kCharaColDefaultSnapDepth;
            // A capsule sweeps a sphere of its radius, which also finds a platform under its rim;
            // a box uses a plain ray.
            const float radius = m_shapeType == 0 && m_radius > 0.0f ? m_radius : 0.0f;
            const GroundRay ray = CastDown(varo::TVector3(ownerPos.x, ownerPos.y + m_height, ownerPos.z),
                                           depth + m_height, kCharaMovingFloorBit, kCharaColRayFlagsGround, radius);
            if (ray.hit) moving = true;
        }
    }
    // 14.
    if (m_moveOnce != 0) {
        m_moveOnce = 0;
        moving = true;
    }
    // 15.
    m_prevFootPos = foot;
    // Stands when no move is made: the hit report then still holds the last move's hits, and
    // PostMove can keep the character grounded.
    m_collisionFlags = varo::kMoveTouchedBelow;
    // 16.
    if (moving || m_alwaysMove != 0) {
        m_hitReport.ResetHits();
        // Must follow ResetHits, which turns the radius switch off.
        m_hitReport.SetUseShapeRadius(m_bNearRadiusShape);
        if (m_invalidateOnNextMove != 0) m_record.invalidateCache = 1;
        m_invalidateOnNextMove = 0;
        CCTFilter filter;
        m_collisionFlags = varo::MoveController(m_record, d, dt, &filter);
    }
    // 17.
    m_freeze = 0;
}

void CCharaCollision::PushOutOfBox(varo::TVector3* foot) const {
    const varo::PhysXContactActorInfo* contact = FindMarkedContact();
    if (contact == nullptr || contact->shapeKind != varo::kContactShapeBox) return;
    const float hx = contact->size[0];
    const float hy = contact->size[1];
    const float hz = contact->size[2];
    const float r = m_radius;
    const plat::physics::Quat q{contact->rotation[0], contact->rotation[1], contact->rotation[2], contact->rotation[3]};
    const plat::physics::Vec3 centre{contact->position[0], contact->position[1], contact->position[2]};
    // In the box's frame the tests become plain comparisons with the half extents.
    const plat::physics::Vec3 local = q.RotateInv(plat::physics::Vec3{foot->x, foot->y, foot->z} - centre);
    if (!(std::fabs(local.x) <= hx + r && local.y >= -hy - r && local.y <= 0.9f * hy + r &&
          std::fabs(local.z) <= hz + r))
        return;
    // The footprint's corners at the foot's height in the box's frame: the inside test and the
    // distances to the edges are then taken across the footprint, not through the box.
    const float at = local.y;
    // Corner i and the next one bound edge i: the -x, +z, +x and -z side in that order. The edge
    // normals further down depend on this order.
    const plat::physics::Vec3 cornersLocal[4] = {{-hx, at, -hz}, {-hx, at, hz}, {hx, at, hz}, {hx, at, -hz}};
    varo::TVector3 corners[4];
    for (uint32_t i = 0; i < 4; ++i) {
        const plat::physics::Vec3 w = centre + q.Rotate(cornersLocal[i]);
        corners[i] = varo::TVector3(w.x, w.y, w.z);
    }
    float best = -1.0f;
    uint32_t edge = 0;
    varo::TVector3 nearest;
    for (uint32_t i = 0; i < 4; ++i) {
        const varo::TVector3 point = ClosestPointOnLine(corners[i], corners[(i + 1) % 4], *foot);
        const float v = varo::LengthVec3(varo::SubVec3(*foot, point));
        // A negative best means no edge was measured yet. On equal distances the earlier edge
        // stays.
        if (best < 0.0f || v < best) {
            best = v;
            edge = i;
            nearest = point;
        }
    }
    // On an edge the way out has no direction of its own (and dividing by the distance would give
    // NaN): the foot goes the radius out along that edge's face normal.
    if (!(best >= 1e-6f)) {
        constexpr float kEdgeNormals[4][2] = {{-1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}};
        const plat::physics::Vec3 n = q.Rotate(plat::physics::Vec3{kEdgeNormals[edge][0], 0.0f, kEdgeNormals[edge][1]});
        const varo::TVector3 out = varo::NormalizeVec3(varo::TVector3(n.x, 0.0f, n.z));
        foot->x += out.x * r;
        foot->z += out.z * r;
        return;
    }
    // Points from the nearest edge toward the foot, so it leads outward for a foot outside and
    // inward for one inside. The height is dropped, as the push is horizontal only.
    const varo::TVector3 away = varo::ScaleVec3(CharaColFlat(varo::SubVec3(*foot, nearest)), 1.0f / best);
    const bool inside = IsPointInTriangle(corners[0], corners[1], corners[2], *foot) ||
                        IsPointInTriangle(corners[0], corners[2], corners[3], *foot);
    float push = 0.0f;
    varo::TVector3 dir = away;
    if (inside) {
        // Out past the edge and one radius beyond: 0.2 inside with radius 0.3 makes 0.5. A foot
        // 0.1 outside is pushed only the missing 0.2.
        push = best + r;
        dir = varo::ScaleVec3(away, -1.0f);
    } else if (best < r) {
        push = r - best;
    }
    foot->x += dir.x * push;
    foot->z += dir.z * push;
}

void CCharaCollision::PostMove() {
    if (m_record.controller == nullptr) return;
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    // 1.
    varo::TVector3 f = FootPosition();
    // Last frame's results are read before the lines below clear them; the slope and slide
    // decisions further down depend on them.
    const uint8_t oldState = m_charaColState;
    const bool oldOver = m_isSlopeLimitOver;
    const uint8_t oldPush = m_steepGroundPush;
    m_isSlopeLimitOver = false;
    m_slideSurfaceTimerRunning = 0;
    m_steepGroundPush = 0;
    m_wallLikeGround = 0;
    m_horizontalRate = 1.0f;
    // Airborne is the default; only step 7 sets grounded again, so a sliding character counts as
    // airborne.
    m_charaColState = kCharaColStateAirborne;
    // 2.
    const bool hits = m_hitReport.HasHits();
    if (hits) {
        if (const CHARA_HIT_INFO* nearest = m_hitReport.GetGroundHit()) {
            // Without a ground hit the normal of an earlier frame stays in use.
            m_groundNormal = nearest->normal;
            m_nearestHitValid = 1;
        }
        for (uint32_t i = 0; i < m_hitReport.GetHitCount(); ++i) {
            const CHARA_HIT_INFO& hit = m_hitReport.GetHit(i);
            if ((hit.filterWords[0] & kCharaMovingFloorBit) != 0) m_platform.ConsiderContact(hit.actor);
        }
    }
    m_platform.Update();
    // 3. Box push-out.
    if (m_shapeType == 0 && m_platform.hasCandidate == 0) PushOutOfBox(&f);
    // 4. Ground test.
    bool grounded = (m_collisionFlags & varo::kMoveTouchedBelow) != 0;
    // The controller touched something below, but nothing within ground reach of the foot, so the
    // flag alone is not enough. With no hits at all the flag decides.
    if (hits && m_hitReport.GetGroundHit() == nullptr) grounded = false;
    if (grounded && m_liftRising == 0) {
        const varo::TMatrix34& world = owner->GetWorldMatrix();
        const varo::TVector3 up(world.m[0][1], world.m[1][1], world.m[2][1]);
        // The normal is within about 0.6 degrees of being square to the owner's up axis, so the
        // surface is a wall to it. The next update then takes out motion into it.
        if (std::fabs(varo::DotVec3(up, m_groundNormal)) < 0.01f) {
            m_wallLikeGround = 1;
            grounded = false;
        }
    }
    // 5.
    if (grounded) {
        m_fallSpeed = 0.0f;
        const float e = m_groundNormal.y;
        // Once sliding, the ground has to flatten 3 degrees below the limit before the character
        // stands again, which stops flicker at the limit. With 70 degrees the bound is cos(67
        // degrees) = 0.391, so a normal y of 0.37 goes on sliding.
        if (oldOver && e < std::sin(kCharaColHalfPi - (m_slopeLimit - kCharaColSlopeHysteresis))) {
            m_isSlopeLimitOver = true;
            grounded = false;
        } else if (e < m_groundNormalMin && m_probeExtraLength > 0.0f) {
            // The ray reaches as far as ground at the slope limit would lie under the foot. A miss
            // means a steeper slope, or only an edge touched by the side of the round bottom.
            const GroundRay first = CastDown(f, m_probeExtraLength, m_maskWord, kCharaColRayFlagsGround, 0.0f);
            const float slope = std::acos(std::clamp(e, -1.0f, 1.0f));
            if (first.hit && !(first.distance > 0.5f && slope > 0.0f && slope < kCharaColHalfPi - m_slopeLimit)) {
                // stays grounded
            } else {
                const float r = m_radius;
                // The same gap formula, now for the tilt actually touched, plus 0.01 of slack.
                // With radius 0.3 and normal y 0.5 it is 0.45 - 0.15 + 0.01 = 0.31.
                const float length = m_shapeType != 0 ? m_stepOffset
                                                      : (1.0f - e * e) * r / e - (r - r * e) + 0.01f;
                const GroundRay second = CastDown(f, length, m_maskWord, kCharaColRayFlagsGround, 0.0f);
                if (second.hit) {
                    // The surface continues under the foot at the touched tilt, so it is a real
                    // slope past the limit and the character slides.
                    m_isSlopeLimitOver = true;
                    grounded = false;
                } else if (oldState == kCharaColStateGrounded || oldPush != 0) {
                    // Nothing lies under the foot, so the contact is an edge. A character that
                    // stood here, or was already being pushed, stays grounded and drifts off
                    // instead of sliding.
                    m_steepGroundPush = 1;
                } else {
                    m_isSlopeLimitOver = true;
                    grounded = false;
                }
            }
        }
        if (!m_isSlopeLimitOver && m_steepGroundPush == 0 && m_liftActive != 0) {
            // The lift ends only on ground the character can stand on; while it slides or is
            // pushed, the lift's fall stays active.
            m_liftActive = 0;
            m_liftLanded = 1;
        }
        m_liftRising = 0;
        m_liftCurrent = m_liftTarget = 0.0f;
    }
    // 6.
    if (m_liftActive != 0 && (m_collisionFlags & varo::kMoveTouchedAbove) != 0) {
        // A ceiling ends the rise, but the lift stays active, so the way down uses its gravity
        // scale.
        m_liftTarget = 0.0f;
        m_liftRising = 0;
    }
    // 7.
    if (grounded) {
        bool sliding = false;
        for (uint32_t i = 0; i < m_hitReport.GetHitCount(); ++i) {
            const CHARA_HIT_INFO& hit = m_hitReport.GetHit(i);
            // Contacts more than 0.3 above the foot are walls or obstacles, not what the character
            // stands on.
            if (hit.position.y - f.y > 0.3f || (hit.filterWords[2] & kCharaSlideOffBit) == 0) continue;
            // A standing character gets a short hold first: at 30 updates a second the time is
            // 0.133 after four and 0.167 after five, when sliding starts. One that lands here or
            // was already sliding gets no hold.
            if (oldState == kCharaColStateGrounded && !oldOver && m_slideSurfaceTime <= kCharaColSlideSurfaceHold) {
                m_slideSurfaceTimerRunning = 1;
                break;
            }
            m_isSlopeLimitOver = true;
            sliding = true;
            break;
        }
        if (!sliding) {
            m_charaColState = kCharaColStateGrounded;
            const varo::TVector3 move = varo::SubVec3(f, m_prevFootPos);
            const float h = std::sqrt(move.x * move.x + move.z * move.z);
            const float length = varo::LengthVec3(move);
            // The horizontal share of the last move: 0.4 across and 0.3 up gives 0.4 / 0.5 = 0.8.
            // Very short or level moves leave the rate at 1.
            if (h >= 0.001f && length > 0.0f && std::fabs(move.y) / length > 1e-4f) m_horizontalRate = h / length;
        }
    }
    // 8.
    WriteOwnerPosition(f);
    m_resolved = 1;
    // 9. The platform's turn turns the character.
    if (m_platform.moved != 0) {
        const plat::physics::Quat& dq = m_platform.deltaRotation;
        const float vecSq = dq.x * dq.x + dq.y * dq.y + dq.z * dq.z;
        float angle = 0.0f;
        // At a half turn w is about 0 and the angle is set directly; a vector part near zero means
        // no turn.
        if (std::fabs(dq.w) < 1e-8f) {
            angle = 3.1415927f;
        } else if (vecSq >= 1e-16f) {
            angle = 2.0f * std::atan2(std::sqrt(vecSq), dq.w);
        }
        // The axis is reduced to the sign of its y, which suits platforms turning about the
        // vertical: y = 0.0436 with w = 0.999 is a turn of about 5 degrees.
        if (dq.y < 0.0f) angle = -angle;
        const varo::TVector4 rotation = owner->GetLocalRot();
        float yaw = CharaColYawOf(rotation) + angle;
        yaw = varo::WrapAnglePi(yaw);
        m_resolvedYaw = angle;
        const varo::TVector3 euler = rotation.w == varo::CObject::kEulerMarker
                                         ? varo::TVector3(rotation.x, rotation.y, rotation.z)
                                         : varo::MatrixToEuler(rotation);
        // The rotation is written back as Euler angles, whichever form it had; tilt and roll are
        // kept and only the yaw changes.
        owner->SetLocalRot(varo::TVector4(euler.x, yaw, euler.z, varo::CObject::kEulerMarker));
    }
}

bool CCharaCollision::TakeResolvedChange(varo::TVector3* move, float* yaw) {
    const varo::CObject* owner = GetObject();
    // The change can be taken once per resolved update. Without an owner it is not used up.
    if (m_resolved == 0 || owner == nullptr) return false;
    m_resolved = 0;
    // Measured from the owner's position at the start of the update, so displacement other code
    // wrote before that is not included.
    if (move != nullptr) *move = varo::SubVec3(owner->GetLocalPos(), m_updateStartPos);
    if (yaw != nullptr) *yaw = m_resolvedYaw;
    return true;
}

CCharaCollision* FindCharaCollision(varo::CObject* object) {
    return object != nullptr ? varo::FindLinkOfClass<CCharaCollision>(object->GetFirstProperty()) : nullptr;
}

// Does not look for an existing component, so a caller that wants only one has to use
// FindCharaCollision first.
CCharaCollision* CreateCharaCollision(varo::CObject* owner, uint8_t flag) {
    if (owner == nullptr) return nullptr;
    varo::CProperty* made = varo::CreateRegisteredObject(owner, flag, "CCharaCollision"_h);
    if (made == nullptr) {
        // The registry cannot make it (its creator is not bound yet): from the class's own entry.
        static varo::ClassRegistration s_entry{"CCharaCollision", &CCharaCollision::Create};
        made = varo::CreateFromClassPool(owner, flag, &s_entry, true, nullptr);
    }
    return dynamic_cast<CCharaCollision*>(made);
}

bool CompleteCharaCollisionClass() {
    return varo::CompleteAndBindClass<CCharaCollision>("CCharaCollision"_h);
}

void SetCharaCollisionPostWalkHook(void (*hook)()) {
    // Replaces the hook set before; null turns it off.
    g_postWalkHook = hook;
}

namespace chara_collision_detail {
void CompleteCharaCollisionAtStartup() {
    CompleteCharaCollisionClass();
}
VARO_STARTUP_RECORD(kCharaCollisionRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteCharaCollisionAtStartup, nullptr, nullptr);
}  // namespace chara_collision_detail

}  // namespace vesk
