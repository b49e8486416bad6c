// The physics record's start and end (see physx_manager.h).
#include "engine/physics/physx_manager.h"

#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/physics/physics_step.h"

namespace varo {
namespace physx_manager_detail {
// Builds, hands out and tears down one set of process-wide physics objects. Init fills the static
// record step by step and Term empties it, both through GetPhysXManagerRecord, while
// GetPhysXManager and GetPhysXScene go through the pointer the physics step publishes and see
// nothing until then. The area byte is shared state: the built-in allocator, the scratch block and
// Term read it at the moment of each call, so it must not change while blocks taken under it are
// alive.
PhysXManager g_physxRecord;
uint8_t g_physxArea = 0;
CVaroPxAllocatorCallback g_defaultAllocator;
CVaroPxErrorCallback g_defaultError;
}  // namespace physx_manager_detail

PhysXManager& GetPhysXManagerRecord() {
    return physx_manager_detail::g_physxRecord;
}

PhysXManager* GetPhysXManager() {
    return GetPhysicsManager();
}

plat::physics::Scene* GetPhysXScene() {
    PhysXManager* manager = GetPhysXManager();
    return manager != nullptr ? manager->scene : nullptr;
}

uint8_t GetPhysXMemoryArea() {
    return physx_manager_detail::g_physxArea;
}

void SetPhysXMemoryArea(uint8_t areaId) {
    physx_manager_detail::g_physxArea = areaId;
}

CVaroPxAllocatorCallback& GetDefaultPxAllocator() {
    return physx_manager_detail::g_defaultAllocator;
}

CVaroPxErrorCallback& GetDefaultPxErrorCallback() {
    return physx_manager_detail::g_defaultError;
}

void* CVaroPxAllocatorCallback::Allocate(uint64_t size, const char*, const char*, uint32_t) {
    return AllocateFromAllocator(size, GetPhysXMemoryArea(), ALLOC_ALIGN{0, 16});
}

void CVaroPxAllocatorCallback::Deallocate(void* pointer) {
    // Blocks carry no area of their own here: the free goes to whatever area is set now, which
    // must still be the one Allocate used.
    const uint8_t area = GetPhysXMemoryArea();
    if (pointer == nullptr || (area & kAreaNotOwned) != 0) return;
    FreeToAllocator(pointer, area & kAreaIdMask);
}

void CVaroPxErrorCallback::ReportError(uint32_t, const char*, const char*, uint32_t) {}

bool PhysXManager::Init(const PhysXInitDesc& desc) {
    using namespace plat::physics;
    PhysXManager& record = GetPhysXManagerRecord();
    // Terminating comes before the new area is set below, so the old scratch block goes back to
    // the area it was taken from.
    if (record.scratchBlock != nullptr || record.foundation != nullptr || record.scene != nullptr) Term();

    // 1. Allocator.
    AllocatorCallback* allocator = desc.allocator;
    if (allocator == nullptr) {
        SetPhysXMemoryArea(desc.areaId);
        allocator = &GetDefaultPxAllocator();
    }
    record.eventCallback = desc.eventCallback;
    // 2. Scratch block.
    record.scratchSize = kScratchSize;
    // Taken straight from the area, not through the allocator callback. With a caller's allocator,
    // desc.areaId is not applied and the block comes from the area set earlier.
    record.scratchBlock = AllocateFromAllocator(kScratchSize, GetPhysXMemoryArea(), ALLOC_ALIGN{16, 0});
    if (record.scratchBlock == nullptr) {
        record.scratchSize = 0;
        return false;
    }
    // 3. Foundation.
    ErrorCallback* error = desc.errorCallback != nullptr ? desc.errorCallback : &GetDefaultPxErrorCallback();
    record.foundation = Foundation::Create(kSdkVersion, allocator, error);
    if (record.foundation == nullptr) return false;
    // 4. Physics object.
    ToleranceScale scale;
    scale.length = 1.0f;
    scale.mass = 1000.0f;
    scale.speed = 10.0f;
    Physics* physics = Physics::Create(kSdkVersion, *record.foundation, scale, true);
    if (physics == nullptr) return false;
    // 5. Modules and extensions.
    physics->RegisterArticulations();
    physics->RegisterHeightFields();
    physics->RegisterCloth();
    physics->RegisterParticles();
    // Stored before the extensions start, so that Term can release the physics object if
    // InitExtensions fails.
    record.physics = physics;
    if (!physics->InitExtensions()) return false;
    // 6. Cooking (a missing cooking makes the cooking functions answer null).
    CookingParams cooking;
    cooking.scale = scale;
    cooking.targetPlatform = 0;
    // The skin grows with the length scale and the area epsilon with its square; at length 1 they
    // are 0.025 and 0.06.
    cooking.skinWidth = 0.025f * scale.length;
    cooking.areaTestEpsilon = 0.06f * scale.length * scale.length;
    cooking.suppressTriangleMeshRemapTable = false;
    cooking.buildTriangleAdjacencies = false;
    cooking.meshPreprocessParams = 7;
    cooking.meshCookingHint = 0;
    cooking.meshWeldTolerance = 0.001f;
    cooking.meshSizePerformanceTradeOff = 0.55f;
    record.cooking = Cooking::Create(kSdkVersion, *record.foundation, cooking);
    // 7. Scene, with its dispatcher.
    SceneDesc sceneDesc;
    sceneDesc.gravity = {0.0f, -14.715f, 0.0f};
    // The nothrow form makes the null test below meaningful. The scene gets the dispatcher by
    // reference, so it must exist first and outlive the scene.
    record.cpuDispatcher = new (std::nothrow) TaskManager(desc.threadCount);
    if (record.cpuDispatcher == nullptr) return false;
    sceneDesc.flags |= kSceneActiveTransforms;
    sceneDesc.filterShader = desc.filterShader != nullptr ? desc.filterShader : &DefaultSimulationFilterShader;
    sceneDesc.filterCallback = desc.filterCallback;
    record.scene = physics->CreateScene(sceneDesc, *record.cpuDispatcher);
    if (record.scene == nullptr) return false;
    // 8. Controller manager.
    record.controllerManager = CreateControllerManager(*record.scene, false);
    return record.controllerManager != nullptr;
}

// Undoes Init from the dependent objects back to the foundation. Each pointer is tested and then
// cleared, so steps Init never reached are skipped and a second call finds nothing. The published
// pointer is not touched: if it names this record, GetPhysXScene answers null through the emptied
// field.
void PhysXManager::Term() {
    PhysXManager& record = GetPhysXManagerRecord();
    if (record.controllerManager != nullptr) record.controllerManager->Release();
    record.controllerManager = nullptr;
    // The scene waits for a step in flight; the dispatcher then runs what is queued and joins.
    delete record.scene;
    record.scene = nullptr;
    if (record.cooking != nullptr) record.cooking->Release();
    record.cooking = nullptr;
    if (record.physics != nullptr) record.physics->CloseExtensions();
    delete record.cpuDispatcher;
    record.cpuDispatcher = nullptr;
    if (record.physics != nullptr) record.physics->Release();
    record.physics = nullptr;
    if (record.foundation != nullptr) record.foundation->Release();
    record.foundation = nullptr;
    // Same rule as in Deallocate: an area with the not-owned bit gets nothing back, but the fields
    // are cleared either way.
    if (record.scratchBlock != nullptr && (GetPhysXMemoryArea() & kAreaNotOwned) == 0) {
        FreeToAllocator(record.scratchBlock, GetPhysXMemoryArea());
    }
    record.scratchBlock = nullptr;
    record.scratchSize = 0;
    record.simulating = 0;
    record.eventCallback = nullptr;
}

uint32_t DefaultSimulationFilterShader(uint32_t attributes0, const plat::physics::FilterData& data0,
                                       uint32_t attributes1, const plat::physics::FilterData& data1,
                                       uint32_t* pairFlags, const void*, uint32_t) {
    using namespace plat::physics;
    uint32_t flags = kPairSolveContact | kPairDetectDiscreteContact;
    // One kinematic object of the two is enough.
    if (((attributes0 | attributes1) & kFilterObjectKinematic) != 0) flags |= kPairNotifyTouchFound;
    const uint32_t w0 = data0.word0;
    const uint32_t w1 = data1.word0;
    uint32_t result = kFilterSuppress;
    // Either direction is enough. With w0 = 0x00020001 and w1 = 0x00010004, the low half of w0
    // meets the high half of w1 (1 & 1), so the pair is kept although 2 & 4 is 0.
    if ((w0 & (w1 >> 16)) != 0 || ((w0 >> 16) & w1) != 0) {
        flags |= kPairNotifyTouchFound;
        result = 0;
    }
    // The flags are written for suppressed pairs too; only the result tells the two cases apart.
    if (pairFlags != nullptr) *pairFlags = flags;
    return result;
}

}  // namespace varo
