// Mesh geometry records as a mesh resource holds them: vertex declarations (MD4_VERTEX_DECL
// elements after an 8-byte header), primitives with their vertex, index and bone-palette ranges,
// material-table entries and texture rectangles, and the vertex format codes with their sizes and
// device formats. ValidateMeshGeometry checks every range and index against the arrays and byte
// blocks actually present; code that reads vertices trusts only a mesh that passed it.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {

class CResBase;

// Semantic codes of declaration elements.
namespace mesh_semantic {
inline constexpr uint8_t kPosition = 1;
inline constexpr uint8_t kNormal = 2;
inline constexpr uint8_t kTangent = 3;
inline constexpr uint8_t kBlendWeight = 5;
inline constexpr uint8_t kBlendIndex = 6;
inline constexpr uint8_t kTexCoord = 10;
}  // namespace mesh_semantic

// One declaration element: semantic code, byte offset in the vertex, input slot, and a format code
// of the mesh format's own enumeration (or, after ConvertVertexDecl, a device format number).
struct MD4_VERTEX_DECL {
    uint8_t semantic;
    uint8_t offset;
    uint16_t inputSlot;
    int32_t format;
};
static_assert(sizeof(MD4_VERTEX_DECL) == 8);

struct MD4_VERTEX_DECL_HEADER {
    uint8_t reserved0;
    uint8_t elementCount;
    uint8_t reserved[6];
};
static_assert(sizeof(MD4_VERTEX_DECL_HEADER) == 8);

inline constexpr uint32_t kMaxDeclElements = 15;

// A declaration as stored: the header, then its elements.
struct MESH_VERTEX_DECL {
    MD4_VERTEX_DECL_HEADER header;
    MD4_VERTEX_DECL elements[kMaxDeclElements];
};
static_assert(sizeof(MESH_VERTEX_DECL) == 128);

// Format codes: components ((c - 1) & 3) + 1; component bytes 4 (1-4), 1 (5-12), 2 (13-28), 4 (29+);
// both 0 for c <= 0.
inline constexpr int32_t kVertexFormatS16Norm4 = 20;  // compact normals and tangents
inline constexpr int32_t kVertexFormatU16x4 = 24;  // as blend indices: eight 8-bit indices
uint32_t VertexFormatComponents(int32_t code);
uint32_t VertexFormatComponentBytes(int32_t code);
inline uint32_t VertexFormatBytes(int32_t code) {
    return VertexFormatComponents(code) * VertexFormatComponentBytes(code);
}
// The device format number of a code; 0 (unknown) for codes without one and outside 1-36.
uint32_t VertexFormatToDevice(int32_t code);

// Copies the declaration's elements into `out` (room for kMaxDeclElements) with each format code
// replaced by its device format; returns the element count (0 for a count above the maximum).
uint32_t ConvertVertexDecl(MD4_VERTEX_DECL* out, const MESH_VERTEX_DECL& decl);
// Bit (1 << code) for every element code below 32.
uint32_t GetDeclSemanticMask(const MESH_VERTEX_DECL& decl);
// The first element with the semantic code, or null.
const MD4_VERTEX_DECL* FindDeclElement(const MESH_VERTEX_DECL& decl, uint8_t semantic);

inline constexpr uint32_t kPrimitiveTextureSlots = 6;
inline constexpr uint16_t kMeshIndexNone = 0xFFFF;

// One primitive of a mesh.
struct MESH_PRIMITIVE {
    uint32_t vertexOffset;  // bytes into the vertex data
    uint32_t indexOffset;  // 16-bit indices into the index data
    uint32_t vertexCount;
    uint32_t indexCount;  // 0: not indexed
    uint16_t vertexStride;
    uint16_t declIndex;
    uint16_t materialIndex;  // into the material table
    uint16_t boneIndex;  // mesh bone that places the primitive, kMeshIndexNone for none
    uint16_t firstPalette;  // into the mesh's bone palette
    uint16_t paletteCount;
    uint16_t firstParamBlock;  // 32-byte blocks of the part's material parameters
    uint8_t paramBlockCount;
    uint8_t flags;  // kPrimitiveVisible
    uint8_t noMerge;
    uint8_t levelMask;
    uint8_t blockFlags;  // bit 0: six 16-byte rows per palette entry in the bone-matrix blocks
    uint8_t textureCount;
    uint16_t textures[kPrimitiveTextureSlots];  // material-table indices, kMeshIndexNone for none
};
static_assert(sizeof(MESH_PRIMITIVE) == 48);
inline constexpr uint8_t kPrimitiveVisible = 0x01;

// A material-table entry: a reference-counted resource first (a CResMaterial for kind 0, a
// texture for kind 1).
struct MATERIAL_TABLE_ENTRY {
    CResBase* resource;
    uint32_t nameHash;
    uint8_t kind;
    uint8_t reserved[3];
};
inline constexpr uint8_t kMaterialEntryMaterial = 0;
inline constexpr uint8_t kMaterialEntryTexture = 1;
static_assert(sizeof(MATERIAL_TABLE_ENTRY) == 16);

// The texture rectangle of a material-table entry (pixels) and its texture's size.
struct MESH_TEXTURE_RECT {
    uint16_t width;
    uint16_t height;
    uint16_t x;
    uint16_t y;
    uint16_t x2;
    uint16_t y2;
};
static_assert(sizeof(MESH_TEXTURE_RECT) == 12);

// The geometry half of a mesh resource's contents. Every pointer covers the count beside it.
struct MESH_GEOMETRY {
    uint32_t primitiveCount = 0;
    const MESH_PRIMITIVE* primitives = nullptr;
    uint16_t declCount = 0;
    const MESH_VERTEX_DECL* decls = nullptr;
    const uint8_t* vertexData = nullptr;
    uint64_t vertexDataSize = 0;
    const uint16_t* indexData = nullptr;
    uint32_t indexDataCount = 0;
    uint16_t boneCount = 0;  // mesh bones
    const uint32_t* boneNameHashes = nullptr;
    const TMatrix34* bindMatrices = nullptr;
    uint32_t paletteSize = 0;
    const uint16_t* palette = nullptr;  // mesh bone numbers
    uint16_t materialTableCount = 0;
    const MATERIAL_TABLE_ENTRY* materialTable = nullptr;
    const MESH_TEXTURE_RECT* textureRects = nullptr;  // one per material-table entry, or null
    TVector3 boxMin{0, 0, 0};
    TVector3 boxMax{0, 0, 0};
    uint8_t cpuSkinning = 0;
};

// Why a mesh was refused (kMeshOk when it passed).
enum MeshCheck : uint8_t {
    kMeshOk = 0,
    kMeshBadDecl,
    kMeshBadPrimitive,
    kMeshBadVertexRange,
    kMeshBadIndexRange,
    kMeshBadIndex,
    kMeshBadPalette,
    kMeshBadBone,
    kMeshBadMaterial,
    kMeshBadParams,
};
// Checks every primitive against the arrays: declaration index and elements inside the stride,
// vertex and index ranges inside the data (64-bit sums), every index below the vertex count,
// palette ranges and entries below the bone count, bone, material and texture indices below their
// counts, parameter blocks inside `paramBlockCount` (the part's 32-byte blocks).
MeshCheck ValidateMeshGeometry(const MESH_GEOMETRY& mesh, uint32_t paramBlockCount);

}  // namespace varo
