// PhysXManager: the process-wide physics record (the simulation scratch block handed to every
// step, the CPU dispatcher's worker threads, the one scene, and the simulating flag the frame's
// physics hooks and the exit read). Init builds it in order and stops at the first failure
// without undoing the earlier steps; Term releases whatever exists, so it is safe after a partial
// Init, without any Init, and twice. The start-up publishes the record (SetPhysicsManager) only
// after Init succeeded. Main thread only.
#pragma once

#include <cstdint>

#include "platform/physics/physics_filter.h"

namespace plat::physics {
class Scene;
class TaskManager;
}  // namespace plat::physics

namespace varo {

// Init's argument, in this order.
struct PhysXInitDesc {
    uint8_t areaId = 0;  // memory area of the physics memory (used when allocator is null)
    void* allocator = nullptr;  // reserved for an outside allocator; null: the area's
    void* errorCallback = nullptr;  // reserved; errors are swallowed
    plat::physics::FilterShader filterShader = nullptr;  // null: DefaultSimulationFilterShader
    plat::physics::SimulationFilterCallback* filterCallback = nullptr;
    const uint32_t* affinityMasks = nullptr;  // reserved (workers are not pinned)
    uint32_t threadCount = 0;  // dispatcher workers (at least one runs)
};

struct PhysXManager {
    static constexpr uint32_t kScratchSize = 0x20000;

    uint8_t simulating = 0;  // 1 from the start of a step to its wait
    void* scratch = nullptr;  // kScratchSize bytes, 16-byte aligned
    uint32_t scratchSize = 0;  // kScratchSize while the block exists
    plat::physics::TaskManager* cpuDispatcher = nullptr;
    plat::physics::Scene* scene = nullptr;

    // Builds the process-wide record (GetPhysXManagerRecord): the physics memory area, the
    // scratch block, the dispatcher with desc.threadCount workers and the scene with the filter.
    // A second Init while the record holds anything terminates it first.
    static bool Init(const PhysXInitDesc& desc);
    static void Term();
};

// The record Init builds (published or not).
PhysXManager& GetPhysXManagerRecord();
// The published record (the physics step's; null before the start-up published it).
PhysXManager* GetPhysXManager();

// The memory area physics memory comes from (0 until Init).
uint8_t GetPhysXMemoryArea();
void SetPhysXMemoryArea(uint8_t areaId);

// Keeps a pair when one object's low 16 bits of word 0 meet the other's high 16 bits (with
// touch reports, and touch-found for kinematic pairs); suppresses it otherwise.
uint32_t DefaultSimulationFilterShader(uint32_t attributes0, const plat::physics::FilterData& data0,
                                       uint32_t attributes1, const plat::physics::FilterData& data1,
                                       uint32_t* pairFlags, const void* constantBlock, uint32_t blockSize);

}  // namespace varo
