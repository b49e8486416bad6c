// PhysXManager: the process-wide physics objects (foundation, physics object, cooking, the one
// scene, the CPU dispatcher's worker threads, the character-controller manager, the simulation
// scratch block and the simulating flag the frame's physics hooks and the exit read). Init builds
// them in order and stops at the first failure without undoing the earlier steps; Term releases
// whatever exists, so it is safe after a partial Init, without any Init, and twice. The start-up
// publishes the record (SetPhysicsManager) only after Init succeeded. Main thread only.
#pragma once

#include <cstdint>

#include "platform/physics/physics_filter.h"
#include "platform/physics/physics_sdk.h"

namespace varo {

// Init's argument, in this order (the event callback, last, is ours: null gives the engine's
// contact-report callback).
struct PhysXInitDesc {
    uint8_t areaId = 0;  // memory area of the physics memory (used when allocator is null)
    plat::physics::AllocatorCallback* allocator = nullptr;  // null: the built-in area allocator
    plat::physics::ErrorCallback* errorCallback = nullptr;  // null: the built-in (silent) one
    plat::physics::FilterShader filterShader = nullptr;  // null: DefaultSimulationFilterShader
    plat::physics::SimulationFilterCallback* filterCallback = nullptr;
    const uint32_t* affinityMasks = nullptr;  // accepted; workers are not pinned
    uint32_t threadCount = 0;  // dispatcher workers (at least one runs)
    plat::physics::SimulationEventCallback* eventCallback = nullptr;
};

struct PhysXManager {
    static constexpr uint32_t kScratchSize = 0x20000;

    plat::physics::Physics* physics = nullptr;
    plat::physics::Foundation* foundation = nullptr;
    plat::physics::Cooking* cooking = nullptr;
    plat::physics::Scene* scene = nullptr;
    plat::physics::TaskManager* cpuDispatcher = nullptr;
    plat::physics::ControllerManager* controllerManager = nullptr;
    void* scratchBlock = nullptr;  // kScratchSize bytes, 16-byte aligned
    uint32_t scratchSize = 0;  // kScratchSize while the block exists
    uint8_t simulating = 0;  // 1 from the start of a step to its wait
    // The contact-report callback InitContactReports registers with the scene.
    plat::physics::SimulationEventCallback* eventCallback = nullptr;

    // Builds the process-wide record (GetPhysXManagerRecord). A second Init while the record
    // holds anything terminates it first.
    static bool Init(const PhysXInitDesc& desc);
    static void Term();
};

// The record Init builds (published or not).
PhysXManager& GetPhysXManagerRecord();
// The published record (the physics step's; null before the start-up published it).
PhysXManager* GetPhysXManager();
// The published record's scene, or null.
plat::physics::Scene* GetPhysXScene();

// The memory area physics memory comes from (0 until Init).
uint8_t GetPhysXMemoryArea();
void SetPhysXMemoryArea(uint8_t areaId);

// The built-in allocator: blocks from the physics memory area (the area's default alignment,
// which must give 16 bytes); nothing is given back to an area whose bit 7 is set.
class CVaroPxAllocatorCallback final : public plat::physics::AllocatorCallback {
public:
    void* Allocate(uint64_t size, const char* typeName, const char* file, uint32_t line) override;
    void Deallocate(void* pointer) override;
};
// The built-in error callback: every report is ignored.
class CVaroPxErrorCallback final : public plat::physics::ErrorCallback {
public:
    void ReportError(uint32_t code, const char* message, const char* file, uint32_t line) override;
};
CVaroPxAllocatorCallback& GetDefaultPxAllocator();
CVaroPxErrorCallback& GetDefaultPxErrorCallback();

// Keeps a pair when one object's low 16 bits of word 0 meet the other's high 16 bits (with
// touch reports, and touch-found for kinematic pairs); suppresses it otherwise.
uint32_t DefaultSimulationFilterShader(uint32_t attributes0, const plat::physics::FilterData& data0,
                                       uint32_t attributes1, const plat::physics::FilterData& data1,
                                       uint32_t* pairFlags, const void* constantBlock, uint32_t blockSize);

}  // namespace varo
