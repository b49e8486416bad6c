// The collision manager's start and release (see collision_manager.h).
#include "engine/physics/collision_manager.h"

#include "engine/physics/contact_reports.h"

namespace varo {
namespace collision_manager_detail {
// Keeps one process-wide record of the start settings and leaves the real work to the
// contact-report store; both static calls reach that record through GetCollisionManager.
CCollisionManager g_collisionManager;
}  // namespace collision_manager_detail

CCollisionManager& GetCollisionManager() {
    return collision_manager_detail::g_collisionManager;
}

bool CCollisionManager::Start(const CollisionManagerDesc& desc) {
    CCollisionManager& manager = GetCollisionManager();
    // Clears the record before the attempt, so a failed start leaves IsStarted answering false and
    // the area at 0.
    Release();
    if (!InitContactReports(desc.allocatorId, desc.entriesPerBuffer)) return false;
    manager.m_allocatorId = desc.allocatorId;
    manager.m_entriesPerBuffer = desc.entriesPerBuffer;
    manager.m_started = true;
    return true;
}

void CCollisionManager::Release() {
    CCollisionManager& manager = GetCollisionManager();
    TermContactReports();
    manager = CCollisionManager{};
}

}  // namespace varo
