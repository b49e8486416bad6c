// plat::physics character controllers: capsules and boxes that move by collide-and-slide instead
// of being simulated. A controller is a kinematic actor in its manager's scene (its shape's X axis
// is the controller's up direction); Move sweeps the shape, grown by the contact offset, through
// the scene in three passes (up by the step offset, sideways, down again), sliding along what it
// meets, and answers which sides touched. Surfaces steeper than the slope limit act as walls
// (the controller cannot climb them); obstacles lower than the step offset are stepped onto. Each
// blocking shape met is reported to the hit report at once, on the calling thread.
//
// A controller standing on a shape whose behaviour flags say it can be ridden (kBehaviorCanRide-
// OnObject) rides it: the next move first takes along how that actor moved and turned since the
// last move ended (a kinematic platform carries what stands on it). An actor released in between
// is noticed without being touched and carries nothing.
//
// What it cannot do: push dynamic bodies (a move places the actor; it does not give it a
// velocity), use obstacle contexts, or slide down steep slopes by itself.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/physics/physics_objects.h"
#include "platform/physics/physics_query.h"
#include "platform/physics/physics_types.h"

namespace plat::physics {

class Scene;
class Controller;

// Collision flags of a move.
inline constexpr uint8_t kControllerCollisionSides = 0x1;
inline constexpr uint8_t kControllerCollisionUp = 0x2;
inline constexpr uint8_t kControllerCollisionDown = 0x4;

// Behaviour flags (ControllerBehaviorCallback).
inline constexpr uint32_t kBehaviorCanRideOnObject = 0x1;
inline constexpr uint32_t kBehaviorSlide = 0x2;
inline constexpr uint32_t kBehaviorUserDefinedRide = 0x4;

enum class ClimbingMode : uint8_t { kEasy = 0, kConstrained = 1 };
enum class NonWalkableMode : uint8_t { kPreventClimbing = 0, kPreventClimbingAndForceSliding = 1 };

struct ControllerShapeHit {
    Controller* controller = nullptr;
    Shape* shape = nullptr;
    RigidActor* actor = nullptr;
    ExtendedVec3 worldPos;  // the contact point
    Vec3 worldNormal;
    Vec3 dir;  // the motion that met it
    float length = 0.0f;
    uint32_t triangleIndex = 0xFFFFFFFFu;
};

struct ControllersHit {
    Controller* controller = nullptr;
    Controller* other = nullptr;
    ExtendedVec3 worldPos;
    Vec3 worldNormal;
    Vec3 dir;
    float length = 0.0f;
};

class ControllerHitReport {
public:
    virtual ~ControllerHitReport() = default;
    virtual void OnShapeHit(const ControllerShapeHit& hit) = 0;
    virtual void OnControllerHit(const ControllersHit& hit) = 0;
    // Obstacles are not supported: never called.
    virtual void OnObstacleHit() {}
};

class ControllerBehaviorCallback {
public:
    virtual ~ControllerBehaviorCallback() = default;
    virtual uint32_t GetBehaviorFlags(const Shape& shape, const RigidActor& actor) = 0;
    virtual uint32_t GetBehaviorFlags(const Controller& controller) = 0;
    virtual uint32_t GetObstacleBehaviorFlags() = 0;
};

// Whether two controllers collide.
class ControllerFilterCallback {
public:
    virtual ~ControllerFilterCallback() = default;
    virtual bool Filter(const Controller& a, const Controller& b) = 0;
};

struct ControllerFilters {
    const FilterData* filterData = nullptr;  // null: all zero
    QueryFilterCallback* filterCallback = nullptr;
    uint32_t filterFlags = kQueryStatic | kQueryDynamic | kQueryPrefilter;
    ControllerFilterCallback* cctFilterCallback = nullptr;  // null: controllers always collide
};

struct ControllerDesc {
    ExtendedVec3 position;  // the centre
    Vec3 upDirection{0.0f, 1.0f, 0.0f};
    float slopeLimit = 0.707f;  // cosine of the steepest walkable slope
    float invisibleWallHeight = 0.0f;
    float maxJumpHeight = 0.0f;
    float contactOffset = 0.1f;
    float stepOffset = 0.5f;
    float density = 10.0f;
    float scaleCoeff = 0.8f;
    float volumeGrowth = 1.5f;
    ControllerHitReport* reportCallback = nullptr;
    ControllerBehaviorCallback* behaviorCallback = nullptr;
    NonWalkableMode nonWalkableMode = NonWalkableMode::kPreventClimbing;
    Material* material = nullptr;
    void* userData = nullptr;

    bool IsValidBase() const;
};

struct CapsuleControllerDesc : ControllerDesc {
    float radius = 0.0f;
    float height = 0.0f;  // between the centres of the end spheres
    ClimbingMode climbingMode = ClimbingMode::kEasy;
    bool IsValid() const { return IsValidBase() && radius > 0.0f && height > 0.0f; }
};

struct BoxControllerDesc : ControllerDesc {
    float halfHeight = 1.0f;
    float halfSideExtent = 0.5f;
    float halfForwardExtent = 0.5f;
    bool IsValid() const {
        return IsValidBase() && halfHeight > 0.0f && halfSideExtent > 0.0f && halfForwardExtent > 0.0f;
    }
};

class ControllerManager;

class Controller {
public:
    enum class Type : uint8_t { kBox, kCapsule };

    Type GetType() const { return m_type; }
    // Moves by `displacement` (the sideways part slides, the vertical parts step and land); the
    // kControllerCollision... flags of what was touched. Filters choose which shapes block.
    uint8_t Move(const Vec3& displacement, float minDistance, float elapsedTime, const ControllerFilters& filters);
    bool SetPosition(const ExtendedVec3& position);
    const ExtendedVec3& GetPosition() const { return m_position; }
    bool SetFootPosition(const ExtendedVec3& position);
    ExtendedVec3 GetFootPosition() const;
    RigidDynamic* GetActor() const { return m_actor; }
    Shape* GetShape() const { return m_shape; }
    // Forgets what the controller learnt of its surroundings (its cached ground).
    void InvalidateCache();
    void* GetUserData() const { return m_userData; }
    void SetUserData(void* userData) { m_userData = userData; }
    void Release();

    void SetStepOffset(float offset) { m_desc.stepOffset = offset; }
    const Vec3& GetUpDirection() const { return m_up; }
    NonWalkableMode GetNonWalkableMode() const { return m_desc.nonWalkableMode; }
    const ControllerDesc& GetDesc() const { return m_desc; }
    // Capsule: radius, height and climbing mode. Box: half height and extents.
    float GetHeight() const { return m_height; }

private:
    friend class ControllerManager;
    Controller(ControllerManager& manager, Type type, const ControllerDesc& desc);
    ~Controller();
    bool Build(const Geometry& geometry, Material* material);
    // One pass of sweep-and-slide along `motion`; the touch flag `flag` is raised for each block.
    uint8_t SlidePass(Vec3* position, Vec3 motion, uint8_t flag, const ControllerFilters& filters, bool wallsOnly,
                      bool* nonWalkableGround, Shape** ground);
    float HalfExtentAlongUp() const;
    void PlaceActor();

    ControllerManager& m_manager;
    Type m_type;
    ControllerDesc m_desc;
    Vec3 m_up;
    Quat m_upRotation;  // turns X to the up direction
    ExtendedVec3 m_position;
    Geometry m_geometry;
    RigidDynamic* m_actor = nullptr;
    Shape* m_shape = nullptr;
    void* m_userData = nullptr;
    uint32_t m_invalidations = 0;
    Shape* m_ground = nullptr;
    // The rideable actor stood on at the end of the last move, its serial and its pose then.
    const RigidActor* m_ride = nullptr;
    uint64_t m_rideSerial = 0;
    Pose m_ridePose;
    float m_moveFootUp = 0.0f;  // the foot's height along up when the current move began
    float m_radius = 0.0f;
    float m_height = 0.0f;
    ClimbingMode m_climbingMode = ClimbingMode::kEasy;
    float m_halfHeight = 0.0f;
    float m_halfSide = 0.0f;
    float m_halfForward = 0.0f;
    friend struct ControllerPeek;  // read accessors only tests use
};

class ControllerManager {
public:
    explicit ControllerManager(Scene& scene, bool lockingEnabled = false);
    // Releases every controller left.
    ~ControllerManager();
    ControllerManager(const ControllerManager&) = delete;
    ControllerManager& operator=(const ControllerManager&) = delete;

    // Null for an invalid description or without a material. The controller's actor joins the
    // scene at once (the caller holds the write lock).
    Controller* CreateController(const CapsuleControllerDesc& desc);
    Controller* CreateController(const BoxControllerDesc& desc);
    uint32_t GetNbControllers() const { return static_cast<uint32_t>(m_controllers.size()); }
    Controller* GetController(uint32_t i) const { return i < m_controllers.size() ? m_controllers[i] : nullptr; }
    // The controller whose actor this is, or null.
    Controller* FindByActor(const RigidActor* actor) const;
    Scene& GetScene() const { return m_scene; }
    void Release() { delete this; }

private:
    friend class Controller;
    void Remove(Controller* controller);

    Scene& m_scene;
    bool m_locking;
    std::vector<Controller*> m_controllers;
    std::unordered_map<const RigidActor*, Controller*> m_byActor;
    friend struct ControllerManagerPeek;  // read accessors only tests use
};

}  // namespace plat::physics
