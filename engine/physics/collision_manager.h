// The collision manager: the start-up's owner of the contact-report store. Start makes the store
// (InitContactReports with one memory area and the entries per buffer), which registers the
// physics record's event callback with the scene; Release ends it and is safe without a Start and
// twice. Start and Release run on the main thread while no step is in flight.
#pragma once

#include <cstdint>

namespace varo {

struct CollisionManagerDesc {
    uint8_t allocatorId = 7;
    uint32_t entriesPerBuffer = 32;  // contacts, and as many removed actors, per buffer
};

class CCollisionManager final {
public:
    // A running store is ended first. False when the buffers cannot be allocated (nothing is
    // kept then). Zero entries: no storage, every report is dropped.
    static bool Start(const CollisionManagerDesc& desc);
    static void Release();

    bool IsStarted() const { return m_started; }
    uint8_t GetAllocatorId() const { return m_allocatorId; }

private:
    bool m_started = false;
    uint8_t m_allocatorId = 0;
    uint32_t m_entriesPerBuffer = 0;
    friend struct CollisionManagerPeek;  // read accessors only tests use
};

CCollisionManager& GetCollisionManager();

}  // namespace varo
