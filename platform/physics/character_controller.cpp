// Character controllers: collide-and-slide moves on the scene's sweeps (see character_controller.h).
#include "platform/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_scene.h"

namespace plat::physics {
namespace {

// Moves character controllers through a scene by sweeping their shape and sliding along what
// blocks it. The manager creates each controller, has Build make its kinematic actor, and keeps it
// in a list and in a map by actor, which the filter and the slide loop use to tell controllers
// from other actors. Move adds the motion of a ridden actor, runs SlidePass up, sideways and down
// on a local position, then stores the result and places the actor. The ground and ride found by
// one Move steer the next.
constexpr uint32_t kMaxIterations = 10;
// Gap kept between the grown shape and what it met, so the next sweep starts clear of it.
constexpr float kSkin = 0.001f;
// Slack in height, so that rounding neither counts as a climb nor pushes a contact right at the
// step offset over the limit.
constexpr float kClimbTolerance = 1e-4f;

// The rotation that turns +X into `up` (the shortest arc).
Quat RotationFromX(const Vec3& up) {
    const Vec3 x{1.0f, 0.0f, 0.0f};
    const float d = x.Dot(up);
    if (d > 0.999999f) return {};
    // Opposite to X, the cross product and 1 + d both go to zero and leave nothing to normalise,
    // so a half turn about Z is given. Elsewhere the formula works: up = +Y has d = 0 and axis (0,
    // 0, 1), giving (0, 0, 0.707, 0.707), a quarter turn about Z.
    if (d < -0.999999f) return {0.0f, 0.0f, 1.0f, 0.0f};
    const Vec3 axis = x.Cross(up);
    return Quat{axis.x, axis.y, axis.z, 1.0f + d}.Normalized();
}

// The controller's view of the query filter: its own actor never blocks, other controllers only
// when the controller filter agrees, then the caller's filter (or the filter words).
class ControllerQueryFilter final : public QueryFilterCallback {
public:
    ControllerQueryFilter(const Controller& self, const ControllerManager& manager, const ControllerFilters& filters)
        : m_self(self), m_manager(manager), m_filters(filters) {}

    QueryHitType PreFilter(const FilterData& queryData, const Shape& shape, const RigidActor& actor,
                           uint32_t* hitFlags) override {
        if (&actor == m_self.GetActor()) return QueryHitType::kNone;
        if (const Controller* other = m_manager.FindByActor(&actor)) {
            if (m_filters.cctFilterCallback != nullptr && !m_filters.cctFilterCallback->Filter(m_self, *other))
                return QueryHitType::kNone;
        }
        if (m_filters.filterCallback != nullptr) {
            // With a caller's callback but no prefilter flag, everything left blocks and the
            // filter words are not looked at.
            if ((m_filters.filterFlags & kQueryPrefilter) == 0) return QueryHitType::kBlock;
            return m_filters.filterCallback->PreFilter(queryData, shape, actor, hitFlags);
        }
        const FilterData& s = shape.GetQueryFilterData();
        const FilterData& q = queryData;
        // All-zero query words let every shape block. Otherwise one shared bit in the same word is
        // enough: query word0 6 meets shape word0 4, but not 8 if the other words share nothing.
        if ((q.word0 | q.word1 | q.word2 | q.word3) != 0 &&
            ((q.word0 & s.word0) | (q.word1 & s.word1) | (q.word2 & s.word2) | (q.word3 & s.word3)) == 0)
            return QueryHitType::kNone;
        return QueryHitType::kBlock;
    }
    QueryHitType PostFilter(const FilterData& queryData, const QueryHit& hit) override {
        if (m_filters.filterCallback != nullptr && (m_filters.filterFlags & kQueryPostfilter) != 0)
            return m_filters.filterCallback->PostFilter(queryData, hit);
        return QueryHitType::kBlock;
    }

private:
    const Controller& m_self;
    const ControllerManager& m_manager;
    const ControllerFilters& m_filters;
};

}  // namespace

bool ControllerDesc::IsValidBase() const {
    // A NaN limit fails its comparison and is refused. The up direction need not have unit length,
    // as the constructor normalises it.
    return material != nullptr && slopeLimit >= 0.0f && stepOffset >= 0.0f && contactOffset > 0.0f &&
           upDirection.IsFinite() && !upDirection.IsZero() && std::isfinite(position.x) &&
           std::isfinite(position.y) && std::isfinite(position.z);
}

// ---- Controller ----

Controller::Controller(ControllerManager& manager, Type type, const ControllerDesc& desc)
    : m_manager(manager),
      m_type(type),
      m_desc(desc),
      m_up(desc.upDirection.Normalized()),
      m_upRotation(RotationFromX(m_up)),
      m_position(desc.position),
      m_userData(desc.userData) {}

Controller::~Controller() {
    if (m_actor != nullptr) m_actor->Release();
}

// On false the controller may be half built; CreateController then deletes it, and the destructor
// releases the actor if there is one.
bool Controller::Build(const Geometry& geometry, Material* material) {
    m_geometry = geometry;
    m_actor = RigidDynamic::Create(Pose{m_position.ToFloat(), m_upRotation});
    if (m_actor == nullptr) return false;
    m_actor->SetKinematic(true);
    m_shape = m_actor->CreateShape(geometry, *material, kShapeSimulation | kShapeSceneQuery | kShapeVisualization);
    if (m_shape == nullptr) return false;
    return m_manager.GetScene().AddActor(*m_actor);
}

float Controller::HalfExtentAlongUp() const {
    // Capsule height leaves out the end caps: height 1.0 and radius 0.3 give 0.5 + 0.3 = 0.8.
    return m_type == Type::kCapsule ? m_height * 0.5f + m_radius : m_halfHeight;
}

ExtendedVec3 Controller::GetFootPosition() const {
    // The foot lies a contact offset below the shape itself: 0.8 + 0.1 puts it 0.9 under the
    // centre. SetFootPosition adds the same sum, so the two must change together.
    const double down = HalfExtentAlongUp() + m_desc.contactOffset;
    return {m_position.x - m_up.x * down, m_position.y - m_up.y * down, m_position.z - m_up.z * down};
}

bool Controller::SetPosition(const ExtendedVec3& position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return false;
    m_position = position;
    PlaceActor();
    return true;
}

bool Controller::SetFootPosition(const ExtendedVec3& position) {
    const double up = HalfExtentAlongUp() + m_desc.contactOffset;
    return SetPosition({position.x + m_up.x * up, position.y + m_up.y * up, position.z + m_up.z * up});
}

void Controller::PlaceActor() {
    if (m_actor != nullptr) m_actor->SetGlobalPose(Pose{m_position.ToFloat(), m_upRotation});
}

void Controller::InvalidateCache() {
    ++m_invalidations;
}

void Controller::Release() {
    // Removal comes first because it reads the actor pointer as the map key.
    m_manager.Remove(this);
    delete this;
}

uint8_t Controller::SlidePass(Vec3* position, Vec3 motion, uint8_t flag, const ControllerFilters& filters,
                              bool wallsOnly, bool* nonWalkableGround, Shape** ground) {
    Scene& scene = m_manager.GetScene();
    ControllerQueryFilter filter(*this, m_manager, filters);
    QueryFilterData queryFilter;
    if (filters.filterData != nullptr) queryFilter.data = *filters.filterData;
    // Both filter flags are forced on so that ControllerQueryFilter is asked; it checks the
    // caller's own flags before using the caller's callback.
    queryFilter.flags = (filters.filterFlags & (kQueryStatic | kQueryDynamic)) | kQueryPrefilter | kQueryPostfilter;
    uint8_t touched = 0;
    for (uint32_t iteration = 0; iteration < kMaxIterations; ++iteration) {
        const float length = motion.Length();
        if (length <= 1e-6f) break;
        const Vec3 dir = motion * (1.0f / length);
        QueryBuffer hits;
        scene.Sweep(m_geometry, Pose{*position, m_upRotation}, dir, length, hits,
                    kHitDefault | kHitAssumeNoInitialOverlap, queryFilter, &filter, nullptr, m_desc.contactOffset);
        if (!hits.hasBlock) {
            *position += motion;
            break;
        }
        const QueryHit& hit = hits.block;
        // Stops one skin short: a hit at 0.5 advances 0.499. A hit closer than the skin advances 0
        // rather than backwards.
        const float advance = std::max(hit.distance - kSkin, 0.0f);
        *position += dir * advance;
        touched |= flag;
        Vec3 normal = hit.normal;
        if (Controller* other = m_manager.FindByActor(hit.actor)) {
            if (m_desc.reportCallback != nullptr) {
                ControllersHit report;
                report.controller = this;
                report.other = other;
                report.worldPos = {hit.position.x, hit.position.y, hit.position.z};
                report.worldNormal = normal;
                report.dir = dir;
                report.length = length;
                // Runs in the middle of the move: GetPosition still gives the starting place,
                // since Move stores the result at the end.
                m_desc.reportCallback->OnControllerHit(report);
            }
        } else if (m_desc.reportCallback != nullptr) {
            ControllerShapeHit report;
            report.controller = this;
            report.shape = hit.shape;
            report.actor = hit.actor;
            report.worldPos = {hit.position.x, hit.position.y, hit.position.z};
            report.worldNormal = normal;
            report.dir = dir;
            report.length = length;
            report.triangleIndex = hit.faceIndex;
            m_desc.reportCallback->OnShapeHit(report);
        }
        const float normalUp = normal.Dot(m_up);
        // slopeLimit is a cosine: at 0.707 a 30 degree slope (0.866) is walkable and a 60 degree
        // one (0.5) is not.
        bool walkable = normalUp >= m_desc.slopeLimit;
        if (flag == kControllerCollisionDown && !walkable) {
            // Landing on an edge gives a tilted contact normal: the surface just beyond the
            // contact (away from the controller's axis) tells whether it can be walked on.
            Vec3 away = hit.position - *position;
            away = (away - m_up * away.Dot(m_up)).Normalized();
            const Vec3 probe = hit.position + away * 0.01f + m_up * 0.05f;
            // Hides the out-parameter `ground` inside this block only; the landing code further
            // down writes the parameter. The ray runs from 0.05 above the contact to 0.05 below
            // it, and can only turn the answer to walkable.
            QueryBuffer ground;
            if (scene.Raycast(probe, -m_up, 0.1f, ground, kHitDefault, queryFilter, &filter) &&
                ground.block.normal.Dot(m_up) >= m_desc.slopeLimit) {
                walkable = true;
            }
        }
        // Constrained climbing: nothing higher than the step offset above the move's start is
        // ground to land on.
        if (flag == kControllerCollisionDown && m_climbingMode == ClimbingMode::kConstrained &&
            hit.position.Dot(m_up) > m_moveFootUp + m_desc.stepOffset + kClimbTolerance) {
            // Comes after the probe so that it has the last word. With the foot at 0 and a step
            // offset of 0.5, a contact at 0.6 is refused even if flat.
            walkable = false;
        }
        if (flag == kControllerCollisionDown) {
            // Landing ends the pass.
            *ground = hit.shape;
            *nonWalkableGround = !walkable;
            break;
        }
        if (flag == kControllerCollisionUp) break;
        // Sideways: steep surfaces (and, with constrained climbing, anything met above the
        // step height) are walls: the slide keeps to the horizontal.
        bool wall = wallsOnly || (!walkable && normalUp > 0.0f);
        if (m_type == Type::kCapsule && m_climbingMode == ClimbingMode::kConstrained && normalUp > 0.0f &&
            hit.position.Dot(m_up) > m_moveFootUp + m_desc.stepOffset) {
            wall = true;
        }
        if (wall && normalUp > 0.0f) {
            // A flattened normal keeps the slide from going up the slope: (0.8, 0.6, 0) with up =
            // +Y becomes (1, 0, 0).
            normal = (normal - m_up * normalUp).Normalized();
            if (normal.IsZero()) break;
        }
        motion = dir * (length - advance);
        // Takes out the part that runs into the surface. With (0.48, 0, 0.36) left and a wall
        // normal of (-1, 0, 0), (0, 0, 0.36) goes on to the next sweep.
        motion -= normal * motion.Dot(normal);
        if (wall) motion -= m_up * std::max(motion.Dot(m_up), 0.0f);
    }
    return touched;
}

uint8_t Controller::Move(const Vec3& displacement, float minDistance, float elapsedTime,
                         const ControllerFilters& filters) {
    (void)elapsedTime;
    if (!displacement.IsFinite() || m_actor == nullptr) return 0;
    // Judged on the caller's displacement alone. Ground and ride stay as they were, so a
    // platform's motion is picked up by the next move that gets past this test.
    if (displacement.Length() < minDistance) return 0;
    const Vec3 start = m_position.ToFloat();
    // What the ridden actor did since the last move carries the foot along: its point under the
    // foot then is where the foot goes now, before the controller's own motion.
    Vec3 ridden;
    if (const RigidActor* ride = m_manager.GetScene().FindLiveActor(m_ride, m_rideSerial)) {
        const Pose now = ride->GetGlobalPose();
        const ExtendedVec3 footNow = GetFootPosition();
        const Vec3 foot{static_cast<float>(footNow.x), static_cast<float>(footNow.y), static_cast<float>(footNow.z)};
        const Vec3 local = m_ridePose.q.RotateInv(foot - m_ridePose.p);
        // A platform shifted from (0, 0, 0) to (2, 0, 0) takes a foot at (1, 0, 0) to (3, 0, 0),
        // so `ridden` is (2, 0, 0). A turn carries the foot round too, but the controller's own
        // orientation stays fixed.
        ridden = now.q.Rotate(local) + now.p - foot;
        if (!ridden.IsFinite()) ridden = Vec3{};
    }
    m_ride = nullptr;
    const Vec3 motion = displacement + ridden;
    // Must be set before the first pass, as SlidePass measures step heights from it.
    m_moveFootUp = start.Dot(m_up) - HalfExtentAlongUp() - m_desc.contactOffset;
    const float upAmount = motion.Dot(m_up);
    const Vec3 side = motion - m_up * upAmount;
    // Needs ground from the last move, so there is no stepping in the air. m_ground is only tested
    // for null here, not followed.
    const bool stepping = side.LengthSq() > 0.0f && m_desc.stepOffset > 0.0f && m_ground != nullptr;

    Vec3 position;
    uint8_t flags = 0;
    Shape* ground = nullptr;
    // The second attempt has no step and starts again from `start`; hits reported during the first
    // have already been sent.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const float stepUp = (stepping && attempt == 0) ? m_desc.stepOffset : 0.0f;
        position = start;
        flags = 0;
        ground = nullptr;
        bool nonWalkable = false;
        // 1. Up: the upward part of the motion plus the step height.
        const float rise = std::max(upAmount, 0.0f) + stepUp;
        if (rise > 0.0f) {
            const Vec3 before = position;
            const uint8_t up = SlidePass(&position, m_up * rise, kControllerCollisionUp, filters, false, &nonWalkable,
                                         &ground);
            // A ceiling met only by the step lift is not reported as an upward touch.
            if (upAmount > 0.0f) flags |= up;
            // A low ceiling can cut the rise short: if 0.3 of a 0.5 step was climbed, 0.3 is added
            // to the fall.
            const float risen = (position - before).Dot(m_up);
            // What was climbed for the step comes down again.
            const float stepRisen = std::max(risen - std::max(upAmount, 0.0f), 0.0f);
            // 2. Sideways.
            flags |= SlidePass(&position, side, kControllerCollisionSides, filters, false, &nonWalkable, &ground);
            // 3. Down.
            const float fall = std::max(-upAmount, 0.0f) + stepRisen;
            if (fall > 0.0f)
                flags |= SlidePass(&position, -m_up * fall, kControllerCollisionDown, filters, false, &nonWalkable,
                                   &ground);
        } else {
            flags |= SlidePass(&position, side, kControllerCollisionSides, filters, false, &nonWalkable, &ground);
            const float fall = std::max(-upAmount, 0.0f);
            if (fall > 0.0f)
                flags |= SlidePass(&position, -m_up * fall, kControllerCollisionDown, filters, false, &nonWalkable,
                                   &ground);
        }
        // A step that lands on a surface too steep to walk, higher than where the move began,
        // was a climb: the move is made again without stepping.
        const bool climbed = (position - start).Dot(m_up) > kClimbTolerance;
        // stepUp is 0 on the second attempt, so that one stands whatever it landed on.
        if (stepUp > 0.0f && nonWalkable && climbed) continue;
        break;
    }
    m_ground = (flags & kControllerCollisionDown) != 0 ? ground : nullptr;
    RigidActor* groundActor = m_ground != nullptr ? m_ground->GetActor() : nullptr;
    if (groundActor != nullptr && m_desc.behaviorCallback != nullptr &&
        (m_desc.behaviorCallback->GetBehaviorFlags(*m_ground, *groundActor) & kBehaviorCanRideOnObject) != 0) {
        m_ride = groundActor;
        m_rideSerial = groundActor->GetSerial();
        // This pose is the baseline for the next move's ride. Without the callback's ride flag,
        // m_ride stays null and nothing is carried.
        m_ridePose = groundActor->GetGlobalPose();
    }
    const Vec3 moved = position - start;
    // Adding only the difference keeps the rounding of ToFloat out of the stored position.
    m_position = {m_position.x + moved.x, m_position.y + moved.y, m_position.z + moved.z};
    PlaceActor();
    return flags;
}

// ---- ControllerManager ----

ControllerManager::ControllerManager(Scene& scene, bool lockingEnabled) : m_scene(scene), m_locking(lockingEnabled) {}

// Release takes the controller out of the list, which is what ends the loop.
ControllerManager::~ControllerManager() {
    while (!m_controllers.empty()) m_controllers.back()->Release();
}

Controller* ControllerManager::CreateController(const CapsuleControllerDesc& desc) {
    if (!desc.IsValid()) return nullptr;
    auto* controller = new Controller(*this, Controller::Type::kCapsule, desc);
    // m_desc holds only the base description, so the capsule's own fields are copied here.
    controller->m_radius = desc.radius;
    controller->m_height = desc.height;
    controller->m_climbingMode = desc.climbingMode;
    if (!controller->Build(Geometry::Capsule(desc.radius, desc.height * 0.5f), desc.material)) {
        delete controller;
        return nullptr;
    }
    m_controllers.push_back(controller);
    m_byActor[controller->GetActor()] = controller;
    return controller;
}

Controller* ControllerManager::CreateController(const BoxControllerDesc& desc) {
    if (!desc.IsValid()) return nullptr;
    auto* controller = new Controller(*this, Controller::Type::kBox, desc);
    controller->m_halfHeight = desc.halfHeight;
    controller->m_halfSide = desc.halfSideExtent;
    controller->m_halfForward = desc.halfForwardExtent;
    controller->m_climbingMode = ClimbingMode::kConstrained;
    // Half height comes first because the shape's X axis is the one turned to up.
    if (!controller->Build(Geometry::Box({desc.halfHeight, desc.halfSideExtent, desc.halfForwardExtent}),
                           desc.material)) {
        delete controller;
        return nullptr;
    }
    m_controllers.push_back(controller);
    m_byActor[controller->GetActor()] = controller;
    return controller;
}

Controller* ControllerManager::FindByActor(const RigidActor* actor) const {
    auto it = m_byActor.find(actor);
    return it != m_byActor.end() ? it->second : nullptr;
}

// Frees nothing itself. Later controllers move down one index, which matters to a loop over
// GetController that releases as it goes.
void ControllerManager::Remove(Controller* controller) {
    m_byActor.erase(controller->GetActor());
    m_controllers.erase(std::remove(m_controllers.begin(), m_controllers.end(), controller), m_controllers.end());
}

}  // namespace plat::physics
