// What a SPIR-V module declares, read from its words: the stage's inputs by location, and every
// descriptor it binds (set, binding, kind, and for uniform blocks the bytes the block spans). The
// Vulkan device checks a shader blob's header against it and moves each stage's bindings apart
// (PatchBindings). The reader checks every count and index against the words given: a truncated
// or corrupt module is refused, never read past.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::gfx::vk {

enum class SpirvDescriptorKind : uint8_t {
    kUniformBuffer,
    kStorageBuffer,  // read-only in a shader-resource slot, written in an unordered-access slot
    kSampledImage,  // a separate texture
    kStorageImage,
    kUniformTexelBuffer,
    kStorageTexelBuffer,
    kSampler,
    kCombinedImageSampler,  // not part of our conventions: refused by the device
};

// The image a texture binding expects (for the stand-in bound to an empty slot).
struct SpirvImageShape {
    uint8_t dim = 1;  // SPIR-V Dim: 0 1D, 1 2D, 2 3D, 3 Cube, 5 Buffer
    bool arrayed = false;
    bool multisampled = false;
    uint8_t sampledType = 0;  // 0 float, 1 uint, 2 sint
};

struct SpirvBinding {
    uint32_t set = 0;
    uint32_t binding = 0;
    SpirvDescriptorKind kind = SpirvDescriptorKind::kUniformBuffer;
    uint32_t blockBytes = 0;  // uniform and storage blocks: the bytes their members span
    SpirvImageShape image;
    uint32_t bindingWord = 0;  // index of the word holding the Binding decoration's number
};

struct SpirvInput {
    uint32_t location = 0;
    uint32_t components = 0;  // 1..4 (a matrix input counts its columns' components)
    uint8_t componentType = 0;  // 0 float, 1 uint, 2 sint
};

struct SpirvReflection {
    uint32_t executionModel = 0;  // 0 vertex, 3 geometry, 4 fragment, 5 compute
    std::vector<SpirvInput> inputs;  // stage inputs with a location (built-ins left out)
    std::vector<SpirvBinding> bindings;
    bool hasPushConstants = false;
};

inline constexpr uint32_t kSpirvMagic = 0x07230203u;

// False with `error` set when the words are not a module we can read.
bool ReflectSpirv(const uint32_t* words, size_t count, SpirvReflection* out, std::string* error);

// Adds `offset` to every Binding decoration of the module (words from ReflectSpirv's record).
void PatchBindings(std::vector<uint32_t>& words, const SpirvReflection& reflection, uint32_t offset);

}  // namespace plat::gfx::vk
