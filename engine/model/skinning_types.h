// The GPU side of one mesh part of a model instance: per-primitive skinning buffers and
// bone-matrix blocks, per-declaration skinned-layout programs, merged batches with their
// assigned-primitive bits, and the per-primitive data block pair. Everything is taken from the
// model's memory area and given back by ReleaseMeshPartGpu; a record is either fully made or
// holds nothing (every device object it holds has one reference).
#pragma once

#include <cstdint>
#include <new>

#include "engine/model/model.h"
#include "engine/render/render_buffer.h"
#include "engine/render/uniform_block.h"

namespace varo {

// Three constant blocks of 16-byte rows and the one in use (null when not made).
struct BONE_MATRIX_BLOCKS {
    CUniformBlock blocks[3];
    CUniformBlock* current = nullptr;
};

// Skinned output of one primitive: the written and the drawn buffer, swapped every frame.
struct SKIN_PRIMITIVE {
    CVertexBuffer buffers[2];
    uint32_t semanticMask = 0;  // 1 << code of the declaration's elements
    uint16_t stride = 0;  // 16, 32 or 48; 0: not skinned on the CPU
};

struct PRIMITIVE_GPU {
    SKIN_PRIMITIVE skin;
    BONE_MATRIX_BLOCKS bones;
};

// One merged batch: members drawn in one call.
struct MERGED_BATCH {
    CVertexBuffer vertices;
    CVertexBuffer ids;  // 4 bytes per vertex: u16 material index, u16 member position
    CIndexBuffer indices;  // not made when the batch's indices are exactly 0 .. N - 1
    CUniformBlock matrices;  // 48 bytes per member
    uint16_t* members = nullptr;  // primitive index per member (model area)
    uint16_t memberCount = 0;
    uint16_t firstGroupCount = 0;
    uint16_t layoutCount = 0;
    uint16_t programId = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
};

// Bytes of one per-primitive data record.
inline constexpr uint32_t kPrimitiveDataBytes = 352;

struct MESH_PART_GPU {
    PRIMITIVE_GPU* primitives = nullptr;
    uint32_t primitiveCount = 0;
    uint16_t* skinPrograms = nullptr;  // per declaration, 0: none
    uint16_t declCount = 0;
    uint8_t skinBufferIndex = 0;  // the buffer written this frame
    MERGED_BATCH* batches = nullptr;
    uint16_t batchCount = 0;
    uint32_t* assignedBits = nullptr;  // primitives drawn through a batch
    DoubleUniformBlock primitiveData;  // kPrimitiveDataBytes per primitive
};

// Arrays of non-trivial records in the model's area.
template <class T>
T* NewModelArray(gmdCObjModel& model, uint32_t count) {
    if (count == 0) return nullptr;
    void* block = model.AllocModelBlock(uint64_t{sizeof(T)} * count);
    if (block == nullptr) return nullptr;
    T* array = static_cast<T*>(block);
    for (uint32_t i = 0; i < count; ++i) ::new (static_cast<void*>(&array[i])) T();
    return array;
}
template <class T>
void DeleteModelArray(gmdCObjModel& model, T* array, uint32_t count) {
    if (array == nullptr) return;
    for (uint32_t i = 0; i < count; ++i) array[i].~T();
    model.FreeModelBlock(array);
}

// Makes the part's GPU record (primitive records, program table) when it has none.
MESH_PART_GPU* MakeMeshPartGpu(gmdCObjModel& model, MESH_PART_INFO& part);
// Releases every device object of the record and frees it; the part's pointer is cleared.
void ReleaseMeshPartGpu(gmdCObjModel& model, MESH_PART_INFO& part);
// Releases and frees the part's batches and assigned bits.
void ReleaseMergedBatches(gmdCObjModel& model, MESH_PART_GPU& gpu);

}  // namespace varo
