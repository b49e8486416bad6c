// Merged primitive batches, nine-slice sprite vertices and the per-frame refresh of batch matrices
// and per-primitive data records. A batch copies its members' vertices into one buffer with an id
// stream and a matrix block, so that they draw in one call; its index buffer is omitted only when
// its indices are exactly 0 .. N - 1. Scratch tables are taken from the frame area, never sized on
// the stack by data counts; batches reach the part only when every one was built.
#pragma once

#include <cstdint>

#include "engine/model/skinning_types.h"

namespace varo {

// Merge groups of a part's material table: a key per group, the group of each entry and the
// number of primitives per group. Arrays are supplied by the caller (entry count each).
struct MERGE_GROUPS {
    uint32_t* keys = nullptr;
    uint16_t* groupOfMaterial = nullptr;
    uint16_t* primitivesPerGroup = nullptr;
    uint16_t groupCount = 0;
};
// Loaded materials with the same effect and the same non-zero merge key share a group; every other
// entry is a group of its own.
bool GroupMergeMaterials(const gmdCObjModel& model, uint8_t part, MERGE_GROUPS* out);

// The memory area of batch-building scratch tables (the frame area by default).
uint8_t GetBatchScratchAreaId();
void SetBatchScratchAreaId(uint8_t areaId);

// Result of BuildMergedBatches.
enum BatchBuild : uint8_t {
    kBatchBuilt = 0,  // batches stored (possibly none)
    kBatchRetry,  // the mesh or its materials are not ready: the pending bit stays
    kBatchFailed,  // a buffer or table could not be made: everything made was released
};
BatchBuild BuildMergedBatches(gmdCObjModel& model, uint8_t part);

// Writes the 16 grid vertices of slice sprite `primitive` in `decl`'s layout (`stride` bytes each)
// and returns the bytes written; 0 (nothing written) for a sprite whose texture or model size is 0.
uint32_t BuildSliceSpriteVertices(gmdCObjModel& model, uint8_t part, uint8_t* out, uint32_t primitive,
                                  const MESH_VERTEX_DECL& decl, uint16_t stride);
// The 54 indices of the 4x4 grid.
extern const uint16_t kSliceSpriteIndices[54];

void UpdateBatchMatrices(gmdCObjModel& model, uint8_t part, const TMatrix34* pose, uint32_t boneCount);
void UpdatePrimitiveData(gmdCObjModel& model, uint8_t part);
// Makes the part's per-primitive data pair (kPrimitiveDataBytes per primitive).
bool CreatePrimitiveDataBlocks(gmdCObjModel& model, uint8_t part);

}  // namespace varo
