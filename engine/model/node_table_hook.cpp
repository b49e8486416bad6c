// The node-table hook slot and the skeleton's hash bisection.
#include "engine/model/node_table_hook.h"

namespace varo {
namespace node_table_hook_detail {
NodeTableHookFn g_nodeTableHook = nullptr;
}  // namespace node_table_hook_detail

// Bisects for the first position whose hash is not below the wanted one, so equal hashes give the
// first of them. With hashes 10, 20, 30 and 20 wanted, hi drops to 1, then lo rises to 1 and
// sortedNodes[1] is returned.
int32_t SkeletonNodeTable::FindNodeByHash(uint32_t hash) const {
    if (sortedHashes == nullptr || sortedNodes == nullptr) return -1;
    uint32_t lo = 0;
    uint32_t hi = nodeCount;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (sortedHashes[mid] < hash) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    // When the wanted hash is above the last entry, lo ends at nodeCount, so the range test must
    // come first.
    if (lo < nodeCount && sortedHashes[lo] == hash) return sortedNodes[lo];
    return -1;
}

NodeTableHookFn SetNodeTableHook(NodeTableHookFn hook) {
    const NodeTableHookFn previous = node_table_hook_detail::g_nodeTableHook;
    node_table_hook_detail::g_nodeTableHook = hook;
    return previous;
}

NodeTableHookFn GetNodeTableHook() {
    return node_table_hook_detail::g_nodeTableHook;
}

}  // namespace varo
