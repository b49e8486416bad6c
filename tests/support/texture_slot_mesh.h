// Test-side texture slots of a model: a mesh image whose material i samples texture i (primitive i
// draws material i) through its transform "uv_<i>", the placeholders a model's slots swap, and a
// loaded pack of small images put
// into the global texture list under a file's name key, as a finished load leaves it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/model/model_requests.h"
#include "engine/render/res_texture.h"
#include "tools/assetwriter/mesh_writer.h"
#include "tools/texpack/texture_pack_writer.h"

namespace varo::test {

// `floats`: named material values the mesh carries.
inline std::vector<uint8_t> WriteTextureSlotMesh(const std::vector<std::string>& textures,
                                                 const std::vector<assetwriter::MeshMaterialFloat>& floats = {}) {
    assetwriter::MeshSpec spec;
    spec.decls = {{0, {{1, 0, 0, 3}}}};
    spec.textures = textures;
    for (size_t i = 0; i < textures.size(); ++i) {
        const auto n = static_cast<uint8_t>(i);
        spec.samplerGroups.push_back({.textureSlot = n});
        spec.materials.push_back(
            {.name = "mat_" + std::to_string(i), .firstSamplerGroup = n, .samplerGroupCount = 1, .firstUvTransform = n});
        spec.uvTransforms.push_back("uv_" + std::to_string(i));
        spec.primitives.push_back({.name = "p" + std::to_string(i), .stride = 12, .material = n});
    }
    spec.matrices = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    spec.techniques = {"t"};
    spec.bones = {"root"};
    spec.materialFloats = floats;
    return assetwriter::WriteMesh(spec).Emit(false);
}

// A loaded pack of 4x4 images; its bytes come from `area`. Null when it cannot be made.
inline CResTexture* AddLoadedTexturePack(const std::string& fileName, const std::vector<const char*>& names,
                                         uint8_t area) {
    TexPackWriter writer;
    for (const char* name : names) writer.AddImage(name, 4, 4);
    const std::vector<uint8_t> bytes = writer.Build();
    CResTexture* pack = TResListRegistry<CResTexture>::GetGlobalList().AddWithKey(FileNameKey(fileName.c_str()));
    if (pack == nullptr) return nullptr;
    pack->SetNameHash(FileNameKey(fileName.c_str()));
    void* data = AllocateFromAllocator(bytes.size(), area, {16, 0});
    if (data == nullptr) return nullptr;
    std::memcpy(data, bytes.data(), bytes.size());
    return pack->Setup(area, data, static_cast<uint32_t>(bytes.size())) ? pack : nullptr;
}

}  // namespace varo::test
