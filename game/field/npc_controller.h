// The NPC controller: the records of the map's NPCs in list order (at most 256), found by NPC
// id. One controller exists for the whole run. Main thread only.
#pragma once

#include <cstdint>

#include "game/field/npc_data.h"

namespace vesk {

class CCharaNpcController {
public:
    static constexpr uint32_t kCapacity = 256;

    // A record for the id (an existing one is replaced); null when the list is full or id is 0.
    CNpcData* AddNpc(const CNpcData& record);
    CNpcData* FindNpc(uint32_t npcId);
    uint32_t GetCount() const { return m_count; }
    CNpcData& GetAt(uint32_t index) { return m_records[index]; }
    void Clear() { m_count = 0; }

private:
    CNpcData m_records[kCapacity];
    uint32_t m_count = 0;
};

CCharaNpcController& GetNpcController();

}  // namespace vesk
