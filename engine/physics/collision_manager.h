// The collision manager: owns the record storage of the simulation event double buffers and is
// the scene's event callback, so contacts and triggers reported during a step land in the write
// buffer (GetSimulationEventBuffers). Start takes its memory from one allocator id and attaches to
// the physics scene when there is one; Release detaches and frees, and is safe without a Start
// and twice. Start and Release run on the main thread while no step is in flight.
#pragma once

#include <cstdint>

#include "platform/physics/physics_events.h"

namespace plat::physics {
class Scene;
}

namespace varo {

struct CollisionManagerDesc {
    uint8_t allocatorId = 7;
    uint32_t entriesPerBuffer = 32;  // contacts, and as many triggers, per buffer
};

class CCollisionManager final : public plat::physics::SimulationEventCallback {
public:
    // Builds the global manager (GetCollisionManager): a running one is released first. False
    // when the buffers cannot be allocated (nothing is kept then). Zero entries: no storage,
    // every event is dropped.
    static bool Start(const CollisionManagerDesc& desc);
    static void Release();

    // Event callback (the step's worker): into the write buffer, dropped when it is full.
    void OnContact(const plat::physics::ContactReport& report) override;
    void OnTrigger(const plat::physics::TriggerReport& report) override;

    bool IsStarted() const { return m_started; }
    uint8_t GetAllocatorId() const { return m_allocatorId; }
    uint32_t GetEntriesPerBuffer() const { return m_entriesPerBuffer; }
    plat::physics::Scene* GetScene() const { return m_scene; }

private:
    bool m_started = false;
    uint8_t m_allocatorId = 0;
    uint32_t m_entriesPerBuffer = 0;
    void* m_storage = nullptr;  // both buffers' contacts and triggers in one block
    plat::physics::Scene* m_scene = nullptr;  // the scene it is attached to
};

CCollisionManager& GetCollisionManager();

}  // namespace varo
