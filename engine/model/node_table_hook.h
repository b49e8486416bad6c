// The hook a model's set-up calls to fill further variants of its table of skeleton node
// indices, and the record handed to it. The skeleton is seen through SkeletonNodeTable: node
// names plus their CRC-32 hashes sorted with the node each belongs to. The hook reads only the
// input table and writes only the output table; both hold entryCount u16 node indices.
#pragma once

#include <cstdint>

namespace varo {

// A skeleton's node table as the hook reads it. sortedHashes is ascending; sortedNodes[i] is the
// node whose name hashes to sortedHashes[i]. Every array holds nodeCount entries.
struct SkeletonNodeTable {
    uint16_t nodeCount = 0;
    const char* const* names = nullptr;  // zero-terminated node names
    const uint32_t* sortedHashes = nullptr;
    const uint16_t* sortedNodes = nullptr;

    // The node whose name has the hash (bisection of the sorted index), or -1.
    int32_t FindNodeByHash(uint32_t hash) const;
};

// What the model set-up hands to the hook. The skeleton stands for the model object through
// which the real set-up reaches its node table.
struct NODE_TABLE_SETUP {
    const SkeletonNodeTable* skeleton = nullptr;
    uint16_t entryCount = 0;  // from the source record's header
    const uint16_t* input = nullptr;
    uint16_t* output = nullptr;  // the second variant, right after the input table
    uint32_t mode = 0;  // the hook works only when this is 0
    uint8_t passThrough = 0;
    uint8_t variantCount = 0;  // how many variants the caller wants
};

// Returns the mask of the variants it filled (bit 0: the output table); 0 when it filled none.
using NodeTableHookFn = uint32_t (*)(const NODE_TABLE_SETUP& setup);

// The installed hook (null: the model set-up fills no further variant). Returns the previous one.
NodeTableHookFn SetNodeTableHook(NodeTableHookFn hook);
NodeTableHookFn GetNodeTableHook();

}  // namespace varo
