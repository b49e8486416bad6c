// The per-slot buffers of a model's mesh part that its users make on request: the bit arrays'
// checked operations, a primitive's override block, the attachment table, the material constant
// records, the texture animation states and the instanced draw records with their per-frame
// upload, plus the advance of every primitive's ring of bone-matrix blocks. Everything comes
// from the model's memory area and is given back by ReleaseSlotBuffers (which the part's release
// calls); a create that cannot have its memory returns false and leaves the slot without that
// buffer. Main thread only.
#pragma once

#include <cstdint>

#include "engine/model/model.h"
#include "engine/render/uniform_block.h"

namespace varo {

class CResTexture;

// An attachment of the slot (cloth and light code put their data here); id -1 is a free entry.
struct MESH_ATTACHMENT {
    uint8_t data[16];
    int16_t id;
};
inline constexpr uint32_t kMeshAttachmentCount = 4;

// One material constant record: four render buffers and a CPU buffer, whose content belongs to
// the render side.
struct MESH_MATERIAL_CONSTANTS {
    CUniformBlock buffers[4];
    void* cpu = nullptr;
    uint32_t cpuSize = 0;
};

// The animation state of one texture of the slot's mesh.
struct MESH_TEX_ANIME_STATE {
    uint8_t slot = 0;  // the mesh's texture slot
    CResTexture* texture = nullptr;
    void* state = nullptr;  // the texture's state block, zero-filled
    uint32_t size = 0;
};

// One instanced draw record: a double buffer of the instance matrices, the CPU copy, and the
// working and submitted primitive bits and instance ranges.
struct MESH_INSTANCED_DRAW {
    DoubleUniformBlock blocks;
    TMatrix34* copy = nullptr;
    uint8_t* workingBits = nullptr;
    uint16_t workingStart = 0;
    uint16_t workingCount = 0;
    uint8_t* submittedBits = nullptr;
    uint16_t submittedStart = 0;
    uint16_t submittedCount = 0;
    uint8_t mode = 0;  // 2: not uploaded
    // Per-instance parameters (made by CreateInstanceParams): {instance count, primitive count,
    // one word per primitive}, double-buffered like the matrices.
    DoubleUniformBlock params;
};

// Per-primitive parameter words of a slot drawn instanced: two words per primitive; the
// instanced upload hands the shaders the first word of each primitive, or its second when the
// first is 0.
struct MESH_INSTANCE_PARAMS {
    uint32_t* words = nullptr;  // 2 x primitive count
    uint8_t uploaded = 0;  // the last upload carried parameters
};

// ---- bits of primitive i (out of range: reads false, writes nothing) ----
bool IsPrimitiveVisible(const MESH_PART_INFO& part, uint32_t primitive);
void SetPrimitiveVisible(MESH_PART_INFO& part, uint32_t primitive, bool visible);
bool IsPrimitiveRenderVisible(const MESH_PART_INFO& part, uint32_t primitive);
void CopyVisibilityToRender(MESH_PART_INFO& part);
void ClearFrameBits(MESH_PART_INFO& part);
void CopyFrameBitsToPrevious(MESH_PART_INFO& part);
bool IsPrimitiveFrameBit(const MESH_PART_INFO& part, uint32_t primitive);
void SetInstancedBit(MESH_PART_INFO& part, uint32_t record, uint32_t primitive, bool on);
bool IsInstancedBit(const MESH_PART_INFO& part, uint32_t record, uint32_t primitive);

// Rebuilds every live texture-coordinate transform of the part from its parameters.
void MakeUvTransforms(MESH_PART_INFO& part);
void MakeUvTransform(UV_TRANSFORM* out, const TexTransform& parameters);

// ---- buffers made on request ----
// Nine identity matrices and nine enable bytes set to the primitive's visibility bit.
bool CreateOverrideBlock(gmdCObjModel& model, uint8_t part, uint32_t primitive);
const uint8_t* GetOverrideBlock(const MESH_PART_INFO& part, uint32_t primitive);
bool CreateAttachmentTable(gmdCObjModel& model, uint8_t part);
bool CreateMaterialConstants(gmdCObjModel& model, uint8_t part, uint16_t count);
// One state per distinct texture of the mesh's slots that carries animation data.
bool CreateTextureAnimeStates(gmdCObjModel& model, uint8_t part);
// `records` records for `instances` instances each (made once; false when present already).
bool CreateInstancedDraws(gmdCObjModel& model, uint8_t part, uint16_t instances, uint16_t records);

// The slot's per-instance parameters: the primitives' parameter words (zeroed) and a parameter
// buffer per instanced draw record. Needs the instanced draw records; made once (false when
// present, without records, or when memory or a device buffer cannot be had: nothing is kept).
bool CreateInstanceParams(gmdCObjModel& model, uint8_t part);
// Sets primitive `primitive`'s two parameter words (out of range or without parameters: nothing).
void SetPrimitiveParamWords(MESH_PART_INFO& part, uint32_t primitive, uint32_t first, uint32_t second);
// The words of one parameter upload: {instance count, primitive count, a word per primitive}.
// Writes at most `capacity` words and returns the number the upload needs.
uint32_t BuildInstanceParamWords(const MESH_PART_INFO& part, uint32_t* out, uint32_t capacity);

// ---- per frame ----
// Moves every primitive's ring of bone-matrix blocks to its next block.
void AdvancePrimitiveRings(MESH_PART_INFO& part);
// Submits each instanced record's working bits and range and uploads its matrices and, when the
// slot has per-instance parameters, its parameter words; remembers the record count and whether
// parameters went along.
void UploadInstancedDraws(MESH_PART_INFO& part);

// Gives back every buffer above (the part's release calls it).
void ReleaseSlotBuffers(gmdCObjModel& model, MESH_PART_INFO& part);

}  // namespace varo
