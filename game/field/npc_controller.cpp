// The NPC controller's records: adding in list order and the lookup by id.
#include "game/field/npc_controller.h"

namespace vesk {

CNpcData* CCharaNpcController::AddNpc(const CNpcData& record) {
    if (record.npcId == 0) return nullptr;
    if (CNpcData* existing = FindNpc(record.npcId)) {
        *existing = record;
        return existing;
    }
    if (m_count >= kCapacity) return nullptr;
    m_records[m_count] = record;
    return &m_records[m_count++];
}

CNpcData* CCharaNpcController::FindNpc(uint32_t npcId) {
    if (npcId == 0) return nullptr;
    for (uint32_t i = 0; i < m_count; ++i) {
        if (m_records[i].npcId == npcId) return &m_records[i];
    }
    return nullptr;
}

CCharaNpcController& GetNpcController() {
    static CCharaNpcController controller;
    return controller;
}

}  // namespace vesk
