// Character controllers and scene queries over the published physics record: a capsule or box
// controller made from a flat parameter record, moved with the record's filters and read back as
// program collision flags, and rays, sweeps and overlaps against the one scene with an optional
// query cache kept up to date. Moves and position changes take the scene's write lock, queries
// its read lock, each only around the scene calls.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_query.h"

namespace varo {

// CreateController's parameters, in this order.
struct ControllerSetup {
    float position[3] = {};  // the centre
    uint32_t isBox = 0;  // 0 capsule
    float size0 = 0.0f;  // capsule: radius; box: half height
    float size1 = 0.0f;  // capsule: height; box: half forward extent
    float size2 = 0.0f;  // box: half side extent
    float slopeLimit = 0.0f;  // cosine of the steepest walkable slope
    float stepOffset = 0.0f;
    float invisibleWallHeight = 0.0f;
    float density = 0.0f;  // capsule only
    float scaleCoeff = 0.0f;  // capsule only
    float dynamicFriction = 0.0f;
    float staticFriction = 0.0f;
    float restitution = 0.0f;
    plat::physics::ControllerHitReport* hitReport = nullptr;  // null: CDefaultCCTHitReportCallback
    plat::physics::ControllerBehaviorCallback* behavior = nullptr;  // null: CDefaultCCTBehaviorCallback
};

// One controlled character's controller and move filters (owned by the caller).
struct ControllerRecord {
    plat::physics::Controller* controller = nullptr;
    plat::physics::FilterData filterData;  // zeroed by CreateController; the character sets it
    plat::physics::QueryFilterCallback* filterCallback = nullptr;
    uint16_t filterFlags = 0;  // the query flags of every move
    uint8_t invalidateCache = 0;  // the next move first invalidates the controller's cache
};

// Program collision flags of a move.
inline constexpr uint32_t kMoveTouchedAbove = 0x1;
inline constexpr uint32_t kMoveTouchedSides = 0x2;
inline constexpr uint32_t kMoveTouchedBelow = 0x4;

class CDefaultCCTHitReportCallback final : public plat::physics::ControllerHitReport {
public:
    void OnShapeHit(const plat::physics::ControllerShapeHit&) override {}
    void OnControllerHit(const plat::physics::ControllersHit&) override {}
    void OnObstacleHit() override {}
};
// Obstacles ride as the user defines (4), controllers slide (2), shapes can be ridden (1).
class CDefaultCCTBehaviorCallback final : public plat::physics::ControllerBehaviorCallback {
public:
    uint32_t GetBehaviorFlags(const plat::physics::Shape&, const plat::physics::RigidActor&) override {
        return plat::physics::kBehaviorCanRideOnObject;
    }
    uint32_t GetBehaviorFlags(const plat::physics::Controller&) override { return plat::physics::kBehaviorSlide; }
    uint32_t GetObstacleBehaviorFlags() override { return plat::physics::kBehaviorUserDefinedRide; }
};
// Every hit it sees touches.
class CDefaultQueryFilterCallback final : public plat::physics::QueryFilterCallback {
public:
    plat::physics::QueryHitType PreFilter(const plat::physics::FilterData&, const plat::physics::Shape&,
                                          const plat::physics::RigidActor&, uint32_t*) override {
        return plat::physics::QueryHitType::kTouch;
    }
    plat::physics::QueryHitType PostFilter(const plat::physics::FilterData&,
                                           const plat::physics::QueryHit&) override {
        return plat::physics::QueryHitType::kTouch;
    }
};
CDefaultCCTHitReportCallback& GetDefaultCCTHitReport();
CDefaultCCTBehaviorCallback& GetDefaultCCTBehavior();
CDefaultQueryFilterCallback& GetDefaultQueryFilterCallback();

// The program's flags (kMoveTouched...) of the layer's collision flags.
uint32_t RemapControllerFlags(uint8_t layerFlags);

// What character controllers ask of the physics world: their moves and the rays, sweeps and
// overlaps around them. The scene answers unless a world is installed here; an installed world
// answers every MoveController, Raycast, Sweep, SphereSweep and Overlap instead (the controller
// must still exist: the world decides where its foot goes). This lets tests record a body's moves
// and script exactly what its probes meet, and lets benchmarks time the bodies without the
// physics cost. Install and remove on the main thread while no query runs.
class IControllerWorld {
public:
    virtual ~IControllerWorld() = default;
    // The program flags (kMoveTouched...) of the move; the world places the controller's foot.
    virtual uint32_t Move(ControllerRecord& record, const TVector3& displacement, float elapsedTime) = 0;
    virtual bool Raycast(plat::physics::QueryBuffer& hits, const TVector3& origin, const TVector3& unitDir,
                         float distance, const plat::physics::QueryFilterData* filter) = 0;
    virtual bool Sweep(plat::physics::QueryBuffer& hits, const plat::physics::Geometry& geometry,
                       const plat::physics::Pose& pose, const TVector3& unitDir, float distance,
                       const plat::physics::QueryFilterData* filter) = 0;
    virtual bool Overlap(plat::physics::QueryBuffer& hits, const plat::physics::Geometry& geometry,
                         const plat::physics::Pose& pose, const plat::physics::QueryFilterData* filter) = 0;
};
// Installs `world` (null: the scene answers again) and gives back the one installed before.
IControllerWorld* SetControllerWorld(IControllerWorld* world);
// The installed world, or null.
IControllerWorld* GetControllerWorld();

// Clears the record's filter data and makes the controller (null on failure) through the manager.
void CreateController(ControllerRecord* record, const ControllerSetup& setup,
                      plat::physics::ControllerManager* manager);
// The program's flags of what the move touched (0 without a controller).
uint32_t MoveController(ControllerRecord& record, const TVector3& displacement, float elapsedTime,
                        plat::physics::ControllerFilterCallback* controllerFilter);
void SetControllerPosition(ControllerRecord& record, const TVector3& position);
void SetControllerFootPosition(ControllerRecord& record, const TVector3& position);
void SetControllerUserData(ControllerRecord& record, void* userData);
// The first shape of the controller's actor gets the filter data; then its cache is invalidated.
void SetControllerQueryFilterData(ControllerRecord& record, const plat::physics::FilterData& data);
void SetControllerSimulationFilterData(ControllerRecord& record, const plat::physics::FilterData& data);
void ReleaseController(plat::physics::Controller** controller);
// Turns the first shape about the controller's up axis by the rotation's yaw (its Y Euler angle;
// the rotation is a quaternion, or Euler angles with w = 10.0).
void SetControllerShapeYaw(ControllerRecord& record, const float rotation[4]);

// Queries. A cache is handed on only when it names a shape; after a hit it takes the blocking
// shape and face (its actor stays), after a miss it is cleared (face 0xFFFFFFFF). Without filter
// data the query sees everything (words 0, static and dynamic shapes).
bool Raycast(plat::physics::QueryBuffer& hits, const TVector3& origin, const TVector3& unitDir, float distance,
             const plat::physics::QueryFilterData* filter, plat::physics::QueryFilterCallback* callback,
             uint32_t hitFlags, plat::physics::QueryCache* cache);
bool Sweep(plat::physics::QueryBuffer& hits, const plat::physics::Geometry& geometry,
           const plat::physics::Pose& pose, const TVector3& unitDir, float distance,
           const plat::physics::QueryFilterData* filter, plat::physics::QueryFilterCallback* callback,
           uint32_t hitFlags, plat::physics::QueryCache* cache);
// The same two for a caller that holds the scene's read lock already (a query and its reading of
// the hits under one lock): no lock of their own.
bool RaycastHeld(plat::physics::QueryBuffer& hits, const TVector3& origin, const TVector3& unitDir, float distance,
                 const plat::physics::QueryFilterData* filter, plat::physics::QueryFilterCallback* callback,
                 uint32_t hitFlags, plat::physics::QueryCache* cache);
bool SweepHeld(plat::physics::QueryBuffer& hits, const plat::physics::Geometry& geometry,
               const plat::physics::Pose& pose, const TVector3& unitDir, float distance,
               const plat::physics::QueryFilterData* filter, plat::physics::QueryFilterCallback* callback,
               uint32_t hitFlags, plat::physics::QueryCache* cache);
bool SphereSweep(plat::physics::QueryBuffer& hits, const TVector3& origin, const TVector3& unitDir, float distance,
                 float radius, const plat::physics::QueryFilterData* filter,
                 plat::physics::QueryFilterCallback* callback, uint32_t hitFlags, plat::physics::QueryCache* cache);
bool Overlap(plat::physics::QueryBuffer& hits, const plat::physics::Geometry& geometry,
             const plat::physics::Pose& pose, const plat::physics::QueryFilterData* filter);

}  // namespace varo
