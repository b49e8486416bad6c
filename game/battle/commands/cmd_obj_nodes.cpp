// The command-object node pool.
#include "game/battle/commands/cmd_obj_nodes.h"

namespace vesk {

// Slots are reused, so Spawn stamps a new serial into the handle and Find compares the whole
// handle; Release goes through Find, so a handle whose serial no longer matches frees nothing.
CmdObjNode* CCmdObjNodePool::Spawn(const CMD_OBJ_SPAWN_PARAM& param) {
    if (param.resource == 0) return nullptr;
    for (uint32_t i = 0; i < kCapacity; ++i) {
        CmdObjNode& node = m_nodes[i];
        if (node.handle != 0) continue;
        // Skips 0 when the serial wraps after 0xFFFF: in slot 0 it would give handle 0, a free
        // node.
        if (++m_serial == 0) m_serial = 1;
        node = CmdObjNode{};
        node.handle = uint32_t{m_serial} << 16 | i;
        node.param = param;
        return &node;
    }
    return nullptr;
}

CmdObjNode* CCmdObjNodePool::Find(uint32_t handle) {
    // Handle 0x00030005 looks in slot 5 and matches only serial 3.
    const uint32_t slot = handle & 0xFFFFu;
    return handle != 0 && slot < kCapacity && m_nodes[slot].handle == handle ? &m_nodes[slot] : nullptr;
}

void CCmdObjNodePool::Release(uint32_t handle) {
    if (CmdObjNode* node = Find(handle)) *node = CmdObjNode{};
}

// Keeps m_serial, so earlier handles don't match the nodes spawned next.
void CCmdObjNodePool::Clear() {
    for (CmdObjNode& node : m_nodes) node = CmdObjNode{};
}

uint32_t CCmdObjNodePool::GetLiveCount() const {
    uint32_t live = 0;
    for (const CmdObjNode& node : m_nodes) live += node.handle != 0 ? 1u : 0u;
    return live;
}

CCmdObjNodePool& GetCmdObjNodePool() {
    static CCmdObjNodePool s_pool;
    return s_pool;
}

}  // namespace vesk
