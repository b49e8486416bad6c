// Character controllers and scene queries (see physx_controller.h).
#include "engine/physics/physx_controller.h"

#include <atomic>

#include "engine/foundation/math.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_query_internal.h"
#include "engine/physics/physx_scene_ops.h"
#include "platform/physics/physics_scene.h"

namespace varo {
namespace physx_controller_detail {

using namespace plat::physics;

// Creates, moves and releases character controllers, and answers raycasts, sweeps and overlaps.
// While a controller world is installed, moves and queries go to it; otherwise they go to the
// controller or the physics scene, with the write lock for moves and the read lock for queries.
// Creating, placing and releasing a controller use the physics layer in both cases. A record
// without a controller turns the functions that take it into no-ops.
CDefaultCCTHitReportCallback g_hitReport;
CDefaultCCTBehaviorCallback g_behavior;
CDefaultQueryFilterCallback g_queryFilter;

Vec3 ToVec(const TVector3& v) {
    return {v.x, v.y, v.z};
}

// Null means the physics scene answers. The exchange in SetControllerWorld releases and the load
// below acquires, so a thread that sees a new world also sees everything written to it before it
// was installed.
std::atomic<IControllerWorld*> g_controllerWorld{nullptr};

IControllerWorld* InstalledWorld() {
    return g_controllerWorld.load(std::memory_order_acquire);
}

}  // namespace physx_controller_detail

using namespace physx_controller_detail;
using namespace physx_query_detail;

CDefaultCCTHitReportCallback& GetDefaultCCTHitReport() {
    return g_hitReport;
}
CDefaultCCTBehaviorCallback& GetDefaultCCTBehavior() {
    return g_behavior;
}
CDefaultQueryFilterCallback& GetDefaultQueryFilterCallback() {
    return g_queryFilter;
}

// The record is reset before the other checks, so a null manager or a failed material leaves it
// with a null controller. A controller still held in the record is overwritten, not released; call
// ReleaseController on it first.
void CreateController(ControllerRecord* record, const ControllerSetup& setup, ControllerManager* manager) {
    if (record == nullptr) return;
    record->filterData = FilterData{};
    record->controller = nullptr;
    if (manager == nullptr) return;
    Material* material = CreatePhysXMaterial(setup.staticFriction, setup.dynamicFriction, setup.restitution);
    if (material == nullptr) return;
    // Both callbacks are optional in the setup. The shared defaults fill the gaps, so a
    // description always carries two non-null callbacks.
    ControllerHitReport* report = setup.hitReport != nullptr ? setup.hitReport : &g_hitReport;
    ControllerBehaviorCallback* behavior = setup.behavior != nullptr ? setup.behavior : &g_behavior;
    // Takes the base description so that capsule and box share these settings. It has to run
    // before CreateController reads the description; fields set neither here nor in the branches
    // below keep their defaults.
    auto fill = [&](ControllerDesc& desc) {
        desc.position = {setup.position[0], setup.position[1], setup.position[2]};
        desc.upDirection = {0.0f, 1.0f, 0.0f};
        desc.slopeLimit = setup.slopeLimit;
        desc.invisibleWallHeight = setup.invisibleWallHeight;
        desc.maxJumpHeight = 1.0f;
        desc.stepOffset = setup.stepOffset;
        desc.volumeGrowth = 1.5f;
        desc.reportCallback = report;
        desc.behaviorCallback = behavior;
        desc.nonWalkableMode = NonWalkableMode::kPreventClimbing;
        desc.material = material;
    };
    LockPhysXSceneWrite();
    if (setup.isBox == 0) {
        CapsuleControllerDesc desc;
        fill(desc);
        desc.contactOffset = 0.03f;
        desc.density = setup.density;
        desc.scaleCoeff = setup.scaleCoeff;
        desc.radius = setup.size0;
        desc.height = setup.size1;
        desc.climbingMode = ClimbingMode::kConstrained;
        (void)desc.IsValid();  // the manager refuses an invalid description itself
        record->controller = manager->CreateController(desc);
    } else {
        // Contact offset, density and scale coefficient stay at the description's defaults.
        BoxControllerDesc desc;
        fill(desc);
        // The sizes change meaning with the shape: size0 is a capsule's radius but a box's half
        // height, and size1 is a capsule's height but a box's half forward extent. Only boxes read
        // size2. Sizes of 1, 0.5 and 0.25 make a box 2 high, 1 deep and 0.5 wide.
        desc.halfHeight = setup.size0;
        desc.halfSideExtent = setup.size2;
        desc.halfForwardExtent = setup.size1;
        (void)desc.IsValid();
        record->controller = manager->CreateController(desc);
    }
    UnlockPhysXSceneWrite();
    // The controller's shape holds its own reference.
    material->Release();
}

IControllerWorld* GetControllerWorld() {
    return InstalledWorld();
}

// Returns the previous world so that a caller can put it back later; null hands moves and queries
// back to the scene. Only the pointer is stored, so the world must outlive its installation.
IControllerWorld* SetControllerWorld(IControllerWorld* world) {
    return g_controllerWorld.exchange(world, std::memory_order_acq_rel);
}

// Answers the kMoveTouched bits of this move. Zero means that nothing was touched or that the
// record has no controller.
uint32_t MoveController(ControllerRecord& record, const TVector3& displacement, float elapsedTime,
                        ControllerFilterCallback* controllerFilter) {
    if (record.controller == nullptr) return 0;
    // The world receives the record but not the controller filter. Its result is returned without
    // remapping, so it must already be in kMoveTouched bits.
    if (IControllerWorld* world = InstalledWorld()) {
        record.invalidateCache = 0;
        return world->Move(record, displacement, elapsedTime);
    }
    LockPhysXSceneWrite();
    // A one-shot request: it is honoured before the move, which would otherwise start from the old
    // cache, and then cleared so that later moves can reuse the cache.
    if (record.invalidateCache != 0) {
        record.controller->InvalidateCache();
        record.invalidateCache = 0;
    }
    ControllerFilters filters;
    filters.filterData = &record.filterData;
    filters.filterCallback = record.filterCallback;
    filters.filterFlags = record.filterFlags;
    filters.cctFilterCallback = controllerFilter;
    const uint8_t flags = record.controller->Move(ToVec(displacement), 0.0f, elapsedTime, filters);
    UnlockPhysXSceneWrite();
    return RemapControllerFlags(flags);
}

// Translates bit by bit, so callers never depend on the layer's own values. Sides and down
// together give kMoveTouchedSides | kMoveTouchedBelow; a layer bit not tested here is dropped.
uint32_t RemapControllerFlags(uint8_t layerFlags) {
    uint32_t out = 0;
    if ((layerFlags & kControllerCollisionUp) != 0) out |= kMoveTouchedAbove;
    if ((layerFlags & kControllerCollisionSides) != 0) out |= kMoveTouchedSides;
    if ((layerFlags & kControllerCollisionDown) != 0) out |= kMoveTouchedBelow;
    return out;
}

// Places the controller directly instead of going through MoveController, so no touch flags come
// back and an installed world is not told.
void SetControllerPosition(ControllerRecord& record, const TVector3& position) {
    if (record.controller == nullptr) return;
    LockPhysXSceneWrite();
    record.controller->SetPosition({position.x, position.y, position.z});
    UnlockPhysXSceneWrite();
}

// Same path as SetControllerPosition, but the point is where the feet go; the controller works out
// the offset to its own position.
void SetControllerFootPosition(ControllerRecord& record, const TVector3& position) {
    if (record.controller == nullptr) return;
    LockPhysXSceneWrite();
    record.controller->SetFootPosition({position.x, position.y, position.z});
    UnlockPhysXSceneWrite();
}

void SetControllerUserData(ControllerRecord& record, void* userData) {
    if (record.controller != nullptr) record.controller->SetUserData(userData);
}

// Changes the data on the controller's shape, which queries hitting the controller are filtered
// by. The controller's own moves filter with record.filterData instead, and that stays as it was.
void SetControllerQueryFilterData(ControllerRecord& record, const FilterData& data) {
    if (record.controller == nullptr) return;
    Shape* shape = record.controller->GetActor()->GetShape(0);
    if (shape != nullptr) shape->SetQueryFilterData(data);
    record.controller->InvalidateCache();
}

// The counterpart for the simulation step: this data takes part in filtering contact pairs, not
// queries. The cache is dropped even when the actor has no shape.
void SetControllerSimulationFilterData(ControllerRecord& record, const FilterData& data) {
    if (record.controller == nullptr) return;
    Shape* shape = record.controller->GetActor()->GetShape(0);
    if (shape != nullptr) shape->SetSimulationFilterData(data);
    record.controller->InvalidateCache();
}

// Takes the address of the pointer so that it can be nulled, which makes a second call do nothing.
// Other copies of the pointer are not cleared.
void ReleaseController(Controller** controller) {
    if (controller == nullptr || *controller == nullptr) return;
    LockPhysXSceneWrite();
    (*controller)->Release();
    UnlockPhysXSceneWrite();
    *controller = nullptr;
}

// Only the y angle of the rotation is used; pitch and roll are dropped, so the shape stays
// upright.
void SetControllerShapeYaw(ControllerRecord& record, const float rotation[4]) {
    if (record.controller == nullptr) return;
    Shape* shape = record.controller->GetActor()->GetShape(0);
    if (shape == nullptr) return;
    const TVector3 angles = MatrixToEuler(TVector4{rotation[0], rotation[1], rotation[2], rotation[3]});
    LockPhysXSceneWrite();
    // The turn is about local x because, by PhysX convention, a controller's actor has its x axis
    // pointing up. The pose is replaced, not added to, so repeated calls do not accumulate, and
    // the shape's local offset becomes zero.
    shape->SetLocalPose(Pose{Vec3{}, Quat::FromAxisAngle({1.0f, 0.0f, 0.0f}, angles.y)});
    UnlockPhysXSceneWrite();
}

// ---- queries ----

bool RaycastHeld(QueryBuffer& hits, const TVector3& origin, const TVector3& unitDir, float distance,
                 const QueryFilterData* filter, QueryFilterCallback* callback, uint32_t hitFlags, QueryCache* cache) {
    // A zero direction or distance counts as a miss before anything is asked, and leaves the cache
    // alone. The test is for exact zeros; other directions pass on as given, so the caller
    // supplies unit length. No lock is taken here: on the scene path the caller must hold it.
    if ((unitDir.x == 0.0f && unitDir.y == 0.0f && unitDir.z == 0.0f) || distance == 0.0f) return false;
    bool hit = false;
    if (IControllerWorld* world = InstalledWorld()) {
        // The world gets only the ray and the filter data; the callback, hit flags and cache serve
        // the scene path.
        hit = world->Raycast(hits, origin, unitDir, distance, filter);
    } else {
        const Scene* scene = GetPhysXScene();
        if (scene == nullptr) return false;
        hit = scene->Raycast(ToVec(origin), ToVec(unitDir), distance, hits, hitFlags, FilterOf(filter), callback,
                             CacheToUse(cache));
    }
    // Runs after either path, and for misses too, so the cache follows the latest answer.
    UpdateCache(cache, hit, hits);
    return hit;
}

// For callers that do not hold the scene lock; those that do call RaycastHeld.
bool Raycast(QueryBuffer& hits, const TVector3& origin, const TVector3& unitDir, float distance,
             const QueryFilterData* filter, QueryFilterCallback* callback, uint32_t hitFlags, QueryCache* cache) {
    // An installed world answers without the scene, so without its lock.
    const bool lock = InstalledWorld() == nullptr;
    if (lock) LockPhysXSceneRead();
    const bool hit = RaycastHeld(hits, origin, unitDir, distance, filter, callback, hitFlags, cache);
    if (lock) UnlockPhysXSceneRead();
    return hit;
}

bool SweepHeld(QueryBuffer& hits, const Geometry& geometry, const Pose& pose, const TVector3& unitDir, float distance,
               const QueryFilterData* filter, QueryFilterCallback* callback, uint32_t hitFlags, QueryCache* cache) {
    // Has no early exit like the one in RaycastHeld: a zero direction or distance goes on to the
    // world or the scene. The caller holds the lock on the scene path.
    bool hit = false;
    if (IControllerWorld* world = InstalledWorld()) {
        hit = world->Sweep(hits, geometry, pose, unitDir, distance, filter);
    } else {
        const Scene* scene = GetPhysXScene();
        if (scene == nullptr) return false;
        hit = scene->Sweep(geometry, pose, ToVec(unitDir), distance, hits, hitFlags, FilterOf(filter), callback,
                           CacheToUse(cache), 0.0f);
    }
    UpdateCache(cache, hit, hits);
    return hit;
}

bool Sweep(QueryBuffer& hits, const Geometry& geometry, const Pose& pose, const TVector3& unitDir, float distance,
           const QueryFilterData* filter, QueryFilterCallback* callback, uint32_t hitFlags, QueryCache* cache) {
    const bool lock = InstalledWorld() == nullptr;
    if (lock) LockPhysXSceneRead();
    const bool hit = SweepHeld(hits, geometry, pose, unitDir, distance, filter, callback, hitFlags, cache);
    if (lock) UnlockPhysXSceneRead();
    return hit;
}

// The origin is the sphere's centre. The pose is given no rotation, since turning a sphere changes
// nothing.
bool SphereSweep(QueryBuffer& hits, const TVector3& origin, const TVector3& unitDir, float distance, float radius,
                 const QueryFilterData* filter, QueryFilterCallback* callback, uint32_t hitFlags, QueryCache* cache) {
    return Sweep(hits, Geometry::Sphere(radius), Pose{ToVec(origin)}, unitDir, distance, filter, callback, hitFlags,
                 cache);
}

// Passes no filter callback to the scene, so only the filter data decides there. The scene is
// checked before locking, which leaves a single unlock to keep paired.
bool Overlap(QueryBuffer& hits, const Geometry& geometry, const Pose& pose, const QueryFilterData* filter) {
    if (IControllerWorld* world = InstalledWorld()) return world->Overlap(hits, geometry, pose, filter);
    Scene* scene = GetPhysXScene();
    if (scene == nullptr) return false;
    LockPhysXSceneRead();
    const bool hit = scene->Overlap(geometry, pose, hits, FilterOf(filter), nullptr);
    UnlockPhysXSceneRead();
    return hit;
}

}  // namespace varo
