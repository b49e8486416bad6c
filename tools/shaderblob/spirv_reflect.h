// What a SPIR-V module declares that our shader blob header must repeat: the stage of its entry
// point, its vertex inputs by location and its uniform blocks by binding. The module is read, and
// held to the graphics layer's binding convention, by that layer's own reader
// (platform/gfx/vk/spirv_reflect.h), which checks every word count against the words given and
// never reads past them; a module it cannot read is refused with a message, never trusted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/shader_blob.h"

namespace varo::shaderblob {

struct ReflectedInput {
    uint32_t location = 0;
    uint32_t componentCount = 4;
    plat::gfx::ShaderComponentType componentType = plat::gfx::ShaderComponentType::kFloat;
    std::string name;  // the variable's debug name, empty when the module has none
};

struct ReflectedBuffer {
    uint32_t binding = 0;  // = the constant-buffer slot
    uint32_t byteSize = 0;  // end of the last member, rounded up to 16 (what the header holds)
    std::string name;
};

struct ShaderReflection {
    plat::gfx::Stage stage = plat::gfx::Stage::kVertex;
    std::vector<ReflectedInput> inputs;  // vertex stage only, by location; built-ins left out
    std::vector<ReflectedBuffer> constantBuffers;  // by binding
};

// Reads the module. False with a message for a module that is not SPIR-V, is cut short, has not
// exactly one entry point, or breaks the binding convention (the message names no shader: the
// caller puts the name in front).
bool ReflectSpirv(const void* data, size_t size, ShaderReflection* out, std::string* error);

// A header description given by hand: inputs in location order and constant buffers (any order).
struct ShaderDescription {
    std::vector<plat::gfx::ShaderInput> inputs;
    std::vector<plat::gfx::ShaderConstantBuffer> constantBuffers;
};

// The description the module itself gives. A vertex input's semantic is its variable name: capital
// letters, then an optional index ("TEXCOORD1" is TEXCOORD, index 1); false when a name is
// missing or is no semantic.
bool DescribeFromReflection(const ShaderReflection& reflection, ShaderDescription* out, std::string* error);

// True when the description agrees with the module: the same number of inputs with, location by
// location, the same component count and type (and, where the variable's name is a semantic, the
// same semantic), and the same constant-buffer slots with the same sizes.
bool CheckDescription(const ShaderReflection& reflection, const ShaderDescription& description,
                      std::string* error);

// The whole blob: the module's reflection checked against the stage asked for, the header from
// the description when one is given (after checking it) or from the module, and the module as
// the payload. Every message starts with the shader's name.
bool BuildSpirvShaderBlob(plat::gfx::Stage stage, const std::string& name, const void* spirv, size_t size,
                          const std::optional<ShaderDescription>& description, std::vector<uint8_t>* blob,
                          std::string* error);

}  // namespace varo::shaderblob
