// Vertex format codes, declaration helpers and the mesh geometry check. The check reads only
// through the counts given beside each array, so it is safe on any input.
#include "engine/model/mesh_data.h"

#include <algorithm>
#include <cstring>

namespace varo {
namespace mesh_data_detail {

// Device formats of codes 1-36, four per component type; 0 where the type has no 3-wide form.
constexpr uint32_t kDeviceFormats[36] = {
    41, 16, 6, 2,  // 32-bit float
    62, 50, 0, 30,  // 8-bit unsigned integer
    61, 49, 0, 28,  // 8-bit unsigned normalised
    56, 35, 0, 11,  // 16-bit unsigned normalised
    58, 37, 0, 13,  // 16-bit signed normalised
    57, 36, 0, 12,  // 16-bit unsigned integer
    59, 38, 0, 14,  // 16-bit signed integer
    42, 17, 7, 3,  // 32-bit unsigned integer
    43, 18, 8, 4,  // 32-bit signed integer
};

}  // namespace mesh_data_detail

uint32_t VertexFormatComponents(int32_t code) {
    if (code <= 0) return 0;
    // Codes run in groups of four, one group per component type, with widths 1 to 4 inside each.
    // Code 7 gives (6 & 3) + 1 = 3 components.
    return static_cast<uint32_t>((code - 1) & 3) + 1u;
}

// The limits fall on group boundaries of the device table: one 32-bit group, two 8-bit, four
// 16-bit, then 32-bit again. Code 20 has four components of 2 bytes, 8 bytes in all.
uint32_t VertexFormatComponentBytes(int32_t code) {
    if (code <= 0) return 0;
    if (code <= 4) return 4;
    if (code <= 12) return 1;
    if (code <= 28) return 2;
    return 4;
}

uint32_t VertexFormatToDevice(int32_t code) {
    if (code < 1 || code > 36) return 0;
    return mesh_data_detail::kDeviceFormats[code - 1];
}

uint32_t ConvertVertexDecl(MD4_VERTEX_DECL* out, const MESH_VERTEX_DECL& decl) {
    const uint32_t count = decl.header.elementCount;
    // Refused before anything is written, so the output is never partly filled. A result of 0 can
    // also mean an empty declaration.
    if (out == nullptr || count > kMaxDeclElements) return 0;
    for (uint32_t i = 0; i < count; ++i) {
        // The whole element is copied first and its format then replaced. The lookup reads the
        // source declaration, which stays unchanged.
        out[i] = decl.elements[i];
        out[i].format = static_cast<int32_t>(VertexFormatToDevice(decl.elements[i].format));
    }
    return count;
}

uint32_t GetDeclSemanticMask(const MESH_VERTEX_DECL& decl) {
    uint32_t mask = 0;
    // The stored count is a byte and may exceed the array, so it is limited to the 15 elements
    // that exist.
    const uint32_t count = std::min<uint32_t>(decl.header.elementCount, kMaxDeclElements);
    for (uint32_t i = 0; i < count; ++i) {
        // The test keeps the shift defined, as shifting a 32-bit value by 32 or more is not.
        // Position, normal and texture coordinate give 2 + 4 + 1024 = 0x406.
        if (decl.elements[i].semantic < 32) mask |= 1u << decl.elements[i].semantic;
    }
    return mask;
}

const MD4_VERTEX_DECL* FindDeclElement(const MESH_VERTEX_DECL& decl, uint8_t semantic) {
    const uint32_t count = std::min<uint32_t>(decl.header.elementCount, kMaxDeclElements);
    for (uint32_t i = 0; i < count; ++i) {
        // The result points into the declaration itself and is valid only as long as that is.
        if (decl.elements[i].semantic == semantic) return &decl.elements[i];
    }
    return nullptr;
}

// Returns the first failure found. The order matters: arrays are tested for presence and counts
// for their limits before anything is indexed through them.
MeshCheck ValidateMeshGeometry(const MESH_GEOMETRY& mesh, uint32_t paramBlockCount) {
    if ((mesh.primitiveCount != 0 && mesh.primitives == nullptr) ||
        (mesh.declCount != 0 && mesh.decls == nullptr))
        return kMeshBadPrimitive;
    if (mesh.boneCount != 0 && (mesh.bindMatrices == nullptr || mesh.boneNameHashes == nullptr))
        return kMeshBadBone;
    if (mesh.paletteSize != 0 && mesh.palette == nullptr) return kMeshBadPalette;
    for (uint32_t i = 0; i < mesh.paletteSize; ++i) {
        if (mesh.palette[i] >= mesh.boneCount) return kMeshBadPalette;
    }
    if (mesh.materialTableCount != 0 && mesh.materialTable == nullptr) return kMeshBadMaterial;
    // Covers declarations that no primitive uses as well, and keeps the element loop below inside
    // the fixed array.
    for (uint16_t d = 0; d < mesh.declCount; ++d) {
        if (mesh.decls[d].header.elementCount > kMaxDeclElements) return kMeshBadDecl;
    }
    for (uint32_t p = 0; p < mesh.primitiveCount; ++p) {
        const MESH_PRIMITIVE& prim = mesh.primitives[p];
        if (prim.declIndex >= mesh.declCount) return kMeshBadDecl;
        const MESH_VERTEX_DECL& decl = mesh.decls[prim.declIndex];
        for (uint32_t e = 0; e < decl.header.elementCount; ++e) {
            const MD4_VERTEX_DECL& el = decl.elements[e];
            // Three floats at offset 12 need a stride of at least 24. A format code of 0 or below
            // has size 0, so only its offset is tested.
            if (uint32_t{el.offset} + VertexFormatBytes(el.format) > prim.vertexStride) return kMeshBadDecl;
        }
        // Decoders read three floats at the start of every vertex.
        if (FindDeclElement(decl, mesh_semantic::kPosition) != nullptr && prim.vertexStride < 12)
            return kMeshBadDecl;
        if (prim.vertexCount != 0) {
            if (prim.vertexStride == 0 || mesh.vertexData == nullptr) return kMeshBadVertexRange;
            // The product needs 64 bits: a stride of 32 with 0x08000000 vertices is exactly 2^32,
            // which would wrap to 0 in 32 bits and pass.
            const uint64_t end = uint64_t{prim.vertexOffset} + uint64_t{prim.vertexStride} * prim.vertexCount;
            if (end > mesh.vertexDataSize) return kMeshBadVertexRange;
        }
        if (prim.indexCount != 0) {
            // The offset and count are in indices, not bytes, and are compared with the number of
            // 16-bit entries.
            if (mesh.indexData == nullptr ||
                uint64_t{prim.indexOffset} + prim.indexCount > uint64_t{mesh.indexDataCount}) {
                return kMeshBadIndexRange;
            }
            const uint16_t* indices = mesh.indexData + prim.indexOffset;
            for (uint32_t k = 0; k < prim.indexCount; ++k) {
                // A primitive with indices but no vertices fails at its first index, since no
                // index is below 0.
                if (indices[k] >= prim.vertexCount) return kMeshBadIndex;
            }
        }
        // Only the range is tested here, because the palette entries were checked above. An empty
        // range may start right at the end of the palette.
        if (uint32_t{prim.firstPalette} + prim.paletteCount > mesh.paletteSize) return kMeshBadPalette;
        if (prim.boneIndex != kMeshIndexNone && prim.boneIndex >= mesh.boneCount) return kMeshBadBone;
        if (prim.materialIndex >= mesh.materialTableCount && prim.materialIndex != kMeshIndexNone)
            return kMeshBadMaterial;
        // Must precede the loop, which would otherwise read past the six texture slots.
        if (prim.textureCount > kPrimitiveTextureSlots) return kMeshBadMaterial;
        for (uint32_t k = 0; k < prim.textureCount; ++k) {
            if (prim.textures[k] != kMeshIndexNone && prim.textures[k] >= mesh.materialTableCount)
                return kMeshBadMaterial;
        }
        // Counts above six are limited to six instead of refused. With a count of 6 and a first
        // block of 10, the part needs at least 16 blocks.
        const uint32_t blocks = std::min<uint32_t>(prim.paramBlockCount, kPrimitiveTextureSlots);
        if (blocks != 0 && uint32_t{prim.firstParamBlock} + blocks > paramBlockCount) return kMeshBadParams;
    }
    return kMeshOk;
}

}  // namespace varo
