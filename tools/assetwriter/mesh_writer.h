// Writes mesh files ("Q7MD", header 160 bytes, sections at word positions from the header's
// end) and their companion blocks (vertex data at 0, index data at the index offset). Vertex
// and index bytes are written element by element by format code, so the other byte order turns
// each 2- and 4-byte component and each index.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/assetwriter/asset_image.h"

namespace varo::assetwriter {

struct MeshPrimitive {
    std::string name{};
    uint32_t vertexOffset = 0;  // bytes into the vertex data
    uint32_t indexOffset = 0;  // bytes into the index data
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t triangleCount = 0;
    uint32_t lodWord = 0xFF;  // the u32 at 0x34: LOD mask byte (104), primitive kind (older)
    uint16_t nodeBone = 0;
    uint16_t firstPalette = 0;
    uint8_t paletteSize = 0;
    uint8_t topology = 0;
    uint8_t stride = 0;
    uint8_t flags = 0;  // bit 0 two palette entries per bone, bit 1 32-bit indices
    uint8_t decl = 0;
    uint8_t material = 0;
    uint16_t extra = 0;  // the section 0x84 value
};

struct MeshDeclElement {
    uint8_t semantic = 0;
    uint8_t offset = 0;
    uint16_t slot = 0;
    uint32_t format = 0;
};
struct MeshDecl {
    uint32_t technique = 0;
    std::vector<MeshDeclElement> elements{};
};

struct MeshMaterial {
    std::string name{};
    uint16_t matrix = 0;
    uint16_t firstParam = 0;
    uint16_t firstRenderState = 0;
    uint16_t firstSamplerGroup = 0;
    uint8_t bucket = 0;
    uint8_t mergeKey = 0;
    uint8_t paramCount = 0;
    uint8_t renderStateCount = 0;
    uint8_t samplerGroupCount = 0;
    uint16_t firstUvTransform = 0;  // the u16 at byte 14
    uint16_t extra = 0;  // the section 0x86 value
};

// A named value of a material (the optional section at 0x8C/0x8E, written only when there is one).
struct MeshMaterialFloat {
    uint16_t material = 0;
    std::string name{};
    float value = 0.0f;
};

struct MeshSamplerGroup {
    uint8_t textureSlot = 0;
    uint8_t pairCount = 0;
    uint16_t firstPair = 0;
};

// Vertices of one primitive's range: `values` holds every component of every element of the
// declaration, vertex by vertex, in element order.
struct MeshVertexRun {
    uint32_t offset = 0;
    uint8_t decl = 0;
    uint8_t stride = 0;
    uint32_t count = 0;
    std::vector<double> values{};
};
struct MeshIndexRun {
    uint32_t offset = 0;  // bytes into the index data
    uint8_t size = 2;
    std::vector<uint32_t> values{};
};

struct MeshSpec {
    uint16_t version = 104;
    std::array<float, 3> centre{0, 0, 0};
    std::array<float, 3> halfExtent{1, 1, 1};
    std::vector<MeshPrimitive> primitives{};
    std::vector<MeshDecl> decls{};
    std::vector<MeshMaterial> materials{};
    std::vector<std::array<float, 12>> matrices{};
    std::vector<MeshSamplerGroup> samplerGroups{};
    std::vector<std::array<float, 4>> params{};
    std::vector<std::pair<uint8_t, uint8_t>> renderStates{};
    std::vector<std::pair<uint8_t, uint8_t>> samplerStates{};
    std::vector<std::string> bones{};
    std::vector<std::string> textures{};
    std::vector<std::string> techniques{};
    std::vector<std::string> uvTransforms{};
    std::vector<uint16_t> palette{};
    bool uvDefaults = false;  // write the two optional UV sections
    std::vector<std::array<float, 8>> uvMatrices{};  // per UV transform when uvDefaults
    std::vector<std::array<float, 5>> uvParams{};  // per UV transform when uvDefaults
    std::vector<MeshMaterialFloat> materialFloats{};
    // The companion block.
    uint32_t vertexDataSize = 0;
    uint32_t indexDataSize = 0;
    uint32_t indexDataOffset = 0;
    std::vector<MeshVertexRun> vertices{};
    std::vector<MeshIndexRun> indices{};
};

struct MeshLayout {
    size_t dataStart = 0, primitives = 0, decls = 0, materials = 0, samplerGroups = 0, renderStates = 0,
           samplerStates = 0, palette = 0, materialFloats = 0;
};

AssetImage WriteMesh(const MeshSpec& spec, MeshLayout* layout = nullptr);
// The companion block (vertex data, then the index data at its offset).
AssetImage WriteMeshCompanion(const MeshSpec& spec);

// Bytes of one component of a vertex format code and their count (0 for codes without a format).
uint32_t FormatComponentBytes(uint32_t code);
uint32_t FormatComponents(uint32_t code);

}  // namespace varo::assetwriter
