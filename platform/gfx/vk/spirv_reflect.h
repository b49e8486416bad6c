// What a SPIR-V module declares, read from its words: the entry point's stage, the stage's inputs
// by location, every descriptor it binds (set, binding, kind, and for uniform blocks the bytes the
// block spans) and the variables' debug names. The Vulkan device checks a shader blob's header
// against it and moves each stage's bindings apart (PatchBindings); the blob tool makes or checks
// a header from it. Both hold a module to one binding convention (CheckSpirvConventions): one
// descriptor set, 0; uniform block slot N at binding N, 0-13; shader-resource slot N at 16+N;
// sampler slot N at 144+N; unordered-access slot N at 160+N; vertex inputs at locations 0, 1, 2...
// The reader checks every count and index against the words given: a truncated or corrupt module
// is refused, never read past.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::gfx::vk {

inline constexpr uint32_t kShaderResourceBinding = 16;
inline constexpr uint32_t kSamplerBinding = 144;
inline constexpr uint32_t kUnorderedBinding = 160;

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
    bool depthCompared = false;  // read with a depth reference (an empty slot needs a depth stand-in)
};

struct SpirvBinding {
    uint32_t set = 0;
    uint32_t binding = 0;
    SpirvDescriptorKind kind = SpirvDescriptorKind::kUniformBuffer;
    // Uniform and storage blocks: the bytes their members span, from the module's own offsets and
    // strides; 0 when a member has no laid-out size (a runtime array, a missing offset).
    uint32_t blockBytes = 0;
    SpirvImageShape image;
    uint32_t bindingWord = 0;  // index of the word holding the Binding decoration's number
    uint32_t id = 0;  // the variable's result id
    std::string name;  // the variable's debug name, empty when the module has none
};

struct SpirvInput {
    uint32_t location = 0;
    uint32_t components = 0;  // 1..4 (a matrix input counts its columns' components)
    uint8_t componentType = 0;  // 0 float, 1 uint, 2 sint
    uint32_t componentBits = 32;
    bool matrix = false;
    uint32_t id = 0;
    std::string name;  // the variable's debug name, empty when the module has none
};

struct SpirvReflection {
    uint32_t executionModel = 0;  // the first entry point's: 0 vertex, 3 geometry, 4 fragment, 5 compute
    uint32_t entryPoints = 0;
    std::vector<SpirvInput> inputs;  // stage inputs with a location (built-ins left out)
    std::vector<SpirvBinding> bindings;
    // A fragment shader's outputs: bit N set when it writes render-target slot N.
    uint32_t outputLocations = 0;
    bool hasPushConstants = false;
    std::string pushConstantName;  // as a message names it (see SpirvVariableName)
};

inline constexpr uint32_t kSpirvMagic = 0x07230203u;

// False with `error` set when the words are not a module we can read: a bad magic number, an
// instruction cut short or running past the words, no entry point, a resource without a
// descriptor set and binding, a vertex input without a location or of a type that is no scalar,
// vector or matrix.
bool ReflectSpirv(const uint32_t* words, size_t count, SpirvReflection* out, std::string* error);

// A variable as messages name it: its debug name in quotes, or %id when it has none.
std::string SpirvVariableName(const std::string& name, uint32_t id);

// False with `error` set when the module breaks the binding convention above (a resource outside
// its kind's range or set, two uniform blocks on one binding, a uniform block without a laid-out
// size or above the device's limit, a combined image sampler, push constants), or, for a vertex
// stage, when its inputs are not 32-bit scalars or vectors of up to four components at locations
// 0 to n-1 without gaps, or are more than the device takes.
bool CheckSpirvConventions(const SpirvReflection& reflection, std::string* error);

// Adds `offset` to every Binding decoration of the module (words from ReflectSpirv's record).
void PatchBindings(std::vector<uint32_t>& words, const SpirvReflection& reflection, uint32_t offset);

}  // namespace plat::gfx::vk
