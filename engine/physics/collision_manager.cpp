// The collision manager's start and release (see collision_manager.h).
#include "engine/physics/collision_manager.h"

#include "engine/foundation/allocator.h"
#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "platform/physics/physics_scene.h"

namespace varo {
namespace collision_manager_detail {
CCollisionManager g_collisionManager;
}  // namespace collision_manager_detail

CCollisionManager& GetCollisionManager() {
    return collision_manager_detail::g_collisionManager;
}

bool CCollisionManager::Start(const CollisionManagerDesc& desc) {
    using plat::physics::ContactReport;
    using plat::physics::TriggerReport;
    CCollisionManager& manager = GetCollisionManager();
    Release();
    // Bounded so the block size cannot wrap: far above any event count a step makes.
    constexpr uint32_t kMaxEntries = 0x10000;
    if (desc.entriesPerBuffer > kMaxEntries) return false;
    const uint32_t entries = desc.entriesPerBuffer;
    const uint32_t perBuffer = entries * static_cast<uint32_t>(sizeof(ContactReport) + sizeof(TriggerReport));
    void* storage = nullptr;
    if (entries != 0) {
        storage = AllocateFromAllocator(perBuffer * 2, desc.allocatorId, {16, 0});
        if (storage == nullptr) return false;
    }

    SimulationEventBuffers& buffers = GetSimulationEventBuffers();
    buffers = SimulationEventBuffers{};
    buffers.capacity = entries;
    if (storage != nullptr) {
        auto* base = static_cast<uint8_t*>(storage);
        for (uint32_t i = 0; i < 2; ++i) {
            uint8_t* const block = base + i * perBuffer;
            buffers.buffers[i].contacts = reinterpret_cast<ContactReport*>(block);
            buffers.buffers[i].triggers =
                reinterpret_cast<TriggerReport*>(block + entries * sizeof(ContactReport));
        }
    }
    manager.m_storage = storage;
    manager.m_allocatorId = desc.allocatorId;
    manager.m_entriesPerBuffer = entries;
    manager.m_started = true;
    plat::physics::Scene* const scene = GetPhysXManagerRecord().scene;
    if (scene != nullptr) {
        scene->SetSimulationEventCallback(&manager);
        manager.m_scene = scene;
    }
    return true;
}

void CCollisionManager::Release() {
    CCollisionManager& manager = GetCollisionManager();
    // Only a scene that still lives (the physics record's) is touched; one ended before this
    // release took its callback with it.
    plat::physics::Scene* const scene = GetPhysXManagerRecord().scene;
    if (manager.m_scene != nullptr && manager.m_scene == scene &&
        scene->GetSimulationEventCallback() == &manager) {
        scene->SetSimulationEventCallback(nullptr);
    }
    manager.m_scene = nullptr;
    if (manager.m_storage != nullptr) FreeToAllocator(manager.m_storage, manager.m_allocatorId);
    manager.m_storage = nullptr;
    manager.m_entriesPerBuffer = 0;
    manager.m_started = false;
    GetSimulationEventBuffers() = SimulationEventBuffers{};
}

void CCollisionManager::OnContact(const plat::physics::ContactReport& report) {
    GetSimulationEventBuffers().AddContact(report);
}

void CCollisionManager::OnTrigger(const plat::physics::TriggerReport& report) {
    GetSimulationEventBuffers().AddTrigger(report);
}

}  // namespace varo
