// The physics record's start and end (see physx_manager.h).
#include "engine/physics/physx_manager.h"

#include <new>

#include "engine/foundation/allocator.h"
#include "engine/physics/physics_step.h"
#include "platform/physics/physics_scene.h"
#include "platform/physics/physics_task.h"

namespace varo {
namespace physx_manager_detail {
PhysXManager g_physxRecord;
uint8_t g_physxArea = 0;
}  // namespace physx_manager_detail

PhysXManager& GetPhysXManagerRecord() {
    return physx_manager_detail::g_physxRecord;
}

PhysXManager* GetPhysXManager() {
    return GetPhysicsManager();
}

uint8_t GetPhysXMemoryArea() {
    return physx_manager_detail::g_physxArea;
}

void SetPhysXMemoryArea(uint8_t areaId) {
    physx_manager_detail::g_physxArea = areaId;
}

bool PhysXManager::Init(const PhysXInitDesc& desc) {
    PhysXManager& record = GetPhysXManagerRecord();
    if (record.scratch != nullptr || record.cpuDispatcher != nullptr || record.scene != nullptr) Term();
    if (desc.allocator == nullptr) SetPhysXMemoryArea(desc.areaId);

    record.scratchSize = kScratchSize;
    record.scratch = AllocateFromAllocator(kScratchSize, GetPhysXMemoryArea(), {16, 0});
    if (record.scratch == nullptr) {
        record.scratchSize = 0;
        return false;
    }
    record.cpuDispatcher = new (std::nothrow) plat::physics::TaskManager(desc.threadCount);
    if (record.cpuDispatcher == nullptr) return false;
    record.scene = new (std::nothrow) plat::physics::Scene(*record.cpuDispatcher);
    if (record.scene == nullptr) return false;
    record.scene->SetFilter(desc.filterShader != nullptr ? desc.filterShader : &DefaultSimulationFilterShader,
                            desc.filterCallback);
    return true;
}

void PhysXManager::Term() {
    PhysXManager& record = GetPhysXManagerRecord();
    // The scene waits for a step in flight; the dispatcher then runs what is queued and joins.
    delete record.scene;
    record.scene = nullptr;
    delete record.cpuDispatcher;
    record.cpuDispatcher = nullptr;
    if (record.scratch != nullptr && (GetPhysXMemoryArea() & kAreaNotOwned) == 0) {
        FreeToAllocator(record.scratch, GetPhysXMemoryArea());
    }
    record.scratch = nullptr;
    record.scratchSize = 0;
    record.simulating = 0;
}

uint32_t DefaultSimulationFilterShader(uint32_t attributes0, const plat::physics::FilterData& data0,
                                       uint32_t attributes1, const plat::physics::FilterData& data1,
                                       uint32_t* pairFlags, const void*, uint32_t) {
    using namespace plat::physics;
    uint32_t flags = kPairSolveContact | kPairDetectDiscreteContact;
    if (((attributes0 | attributes1) & kFilterObjectKinematic) != 0) flags |= kPairNotifyTouchFound;
    const uint32_t w0 = data0.word0;
    const uint32_t w1 = data1.word0;
    uint32_t result = kFilterSuppress;
    if ((w0 & (w1 >> 16)) != 0 || ((w0 >> 16) & w1) != 0) {
        flags |= kPairNotifyTouchFound;
        result = 0;
    }
    if (pairFlags != nullptr) *pairFlags = flags;
    return result;
}

}  // namespace varo
