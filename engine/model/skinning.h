// CPU skinning of mesh parts and the bone-matrix blocks of GPU-skinned primitives. A skinned
// primitive gets two dynamic vertex buffers of 16, 32 or 48-byte vertices (position; position and
// normal; position, normal and tangent) that alternate every frame; a vertex decoder chosen per
// primitive blends up to 4 or 8 bone influences. Every bone and palette index read from vertex
// data is checked against its table; an influence that names nothing is skipped.
#pragma once

#include <cstdint>

#include "engine/model/skinning_types.h"

namespace varo {

// The memory area skin-matrix scratch blocks come from (bone count x 48 bytes, given back at the
// end of each part).
uint8_t GetSkinScratchAreaId();
void SetSkinScratchAreaId(uint8_t areaId);

// Elements of a declaration by semantic code 0-6 (null where absent).
struct SKIN_ELEMENTS {
    const MD4_VERTEX_DECL* bySemantic[7] = {};
};

// What a decoder needs besides the vertex.
struct SKIN_DECODE_ARGS {
    const SKIN_ELEMENTS* elements = nullptr;
    const TMatrix34* skinMatrices = nullptr;  // per model bone
    uint32_t boneCount = 0;  // model bones
    const uint16_t* bonePalette = nullptr;  // part remap: model bone of each mesh bone
    uint32_t bonePaletteCount = 0;
    const uint16_t* primitivePalette = nullptr;  // mesh bones of the primitive
    uint32_t primitivePaletteCount = 0;
    uint32_t influences = 4;
};

using SkinVertexFn = void (*)(TVector4* out, const uint8_t* vertex, const SKIN_DECODE_ARGS& args);
void SkinVertexPntS16(TVector4* out, const uint8_t* vertex, const SKIN_DECODE_ARGS& args);
void SkinVertexPntF32(TVector4* out, const uint8_t* vertex, const SKIN_DECODE_ARGS& args);
void SkinVertexPnS16(TVector4* out, const uint8_t* vertex, const SKIN_DECODE_ARGS& args);
void SkinVertexPnF32(TVector4* out, const uint8_t* vertex, const SKIN_DECODE_ARGS& args);
void SkinVertexP(TVector4* out, const uint8_t* vertex, const SKIN_DECODE_ARGS& args);

// Output vertex kinds.
inline constexpr uint32_t kSkinOutputP = 16;
inline constexpr uint32_t kSkinOutputPn = 32;
inline constexpr uint32_t kSkinOutputPnt = 48;

// The stride a skinned primitive's output gets from its declaration's semantic mask.
uint16_t SkinStrideForMask(uint32_t semanticMask);

// Chooses the decoder for the output kind and the normal format and runs it over the primitive's
// vertices (`vertexData` at the primitive's first vertex). Returns the vertices written.
uint32_t SkinPrimitiveVertices(uint8_t* out, uint32_t outputKind, const uint8_t* vertexData,
                               const MESH_PRIMITIVE& primitive, const MESH_VERTEX_DECL& decl,
                               const TMatrix34* skinMatrices, uint32_t boneCount, const uint16_t* bonePalette,
                               uint32_t bonePaletteCount, const uint16_t* primitivePalette);

// Three constant blocks of `elementCount` 16-byte rows; on a failure the three are released, the
// current pointer cleared and false returned. On success the current block is the first.
bool CreateBoneMatrixBlocks(BONE_MATRIX_BLOCKS* blocks, uint8_t allocatorId, uint32_t elementCount);
void ReleaseBoneMatrixBlocks(BONE_MATRIX_BLOCKS* blocks);

// Skinned buffers and skinned-layout programs for every skinned primitive of the part; marks the
// part for CPU skinning. False (buffers made so far released, part not marked) when a buffer
// cannot be made.
bool PrepareCpuSkinning(gmdCObjModel& model, uint8_t part);
// One frame: flips the part's buffers and writes the skinned vertices of every visible skinned
// primitive of the current level into the buffer of this frame.
void SkinMeshPart(gmdCObjModel& model, uint8_t part);

}  // namespace varo
