// The command-object nodes that thrown objects and moving effects spawn: a fixed pool of nodes,
// each made from spawn parameters (the resource to show, the launcher's values) and carrying a
// lifetime with its flag. A node's handle is its slot in bits 0-15 and a serial (never 0) in bits
// 16-31, so a released node's handle goes stale. Spawning into a full pool gives null. Main
// thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct CMD_OBJ_SPAWN_PARAM {
    uint32_t resource = 0;  // the name hash of what the node shows
    float entryValue = 0.0f;  // the launcher entry's own value
    float values[4] = {};  // the launcher's values
    float extraValue = 0.0f;  // the second launcher kind's further value
    uint8_t hasExtraValue = 0;
};

struct CmdObjNode {
    uint32_t handle = 0;  // 0: a free node
    CMD_OBJ_SPAWN_PARAM param;
    float lifetime = 0.0f;
    uint8_t lifetimeFlag = 0;  // set when the node ends after its lifetime
};

class CCmdObjNodePool {
public:
    static constexpr uint32_t kCapacity = 64;

    // A node in the lowest free slot, or null when every slot is used or there is no resource.
    CmdObjNode* Spawn(const CMD_OBJ_SPAWN_PARAM& param);
    CmdObjNode* Find(uint32_t handle);
    void Release(uint32_t handle);
    void Clear();
    uint32_t GetLiveCount() const;

private:
    CmdObjNode m_nodes[kCapacity];
    uint16_t m_serial = 0;
};

CCmdObjNodePool& GetCmdObjNodePool();

}  // namespace vesk
