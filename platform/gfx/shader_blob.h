// Our compiled-shader blob: a small little-endian header (magic "SHLB", version, stage, counts,
// header size), the declared inputs (semantic, index, components), the constant-buffer sizes
// by slot and the shader's name, then any payload. The device accepts only blobs that parse;
// the payload is kept but never run. ParseShaderBlob checks every count and size against the
// bytes given and never reads past them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/gfx_types.h"

namespace plat::gfx {

inline constexpr uint32_t kShaderBlobMagic = 0x424C4853u;  // "SHLB"
inline constexpr uint16_t kShaderBlobVersion = 1;
inline constexpr uint32_t kShaderBlobSemanticBytes = 16;  // zero-padded, at most 15 characters
inline constexpr uint32_t kShaderBlobMaxName = 63;

struct ShaderBlobHeader {
    uint32_t magic;
    uint16_t version;
    uint8_t stage;  // a Stage value
    uint8_t inputCount;
    uint8_t constantBufferCount;
    uint8_t nameLength;
    uint16_t reserved;
    uint32_t headerSize;  // bytes before the payload: header, inputs, buffers, name, padding to 4
};
static_assert(sizeof(ShaderBlobHeader) == 16);

enum class ShaderComponentType : uint8_t { kFloat = 0, kUint = 1, kSint = 2 };

struct ShaderBlobInput {
    char semantic[kShaderBlobSemanticBytes];
    uint8_t semanticIndex;
    uint8_t componentCount;  // 1..4
    uint8_t componentType;  // a ShaderComponentType value
    uint8_t reserved;
};
static_assert(sizeof(ShaderBlobInput) == 20);

struct ShaderBlobConstantBuffer {
    uint8_t slot;  // below kConstantBufferSlots, each slot at most once
    uint8_t reserved[3];
    uint32_t byteSize;  // a multiple of 16, at most kMaxConstantBufferBytes
};
static_assert(sizeof(ShaderBlobConstantBuffer) == 8);

struct ShaderInput {
    std::string semantic;
    uint32_t semanticIndex = 0;
    uint32_t componentCount = 4;
    ShaderComponentType componentType = ShaderComponentType::kFloat;
};

struct ShaderConstantBuffer {
    uint32_t slot = 0;
    uint32_t byteSize = 0;
};

struct ShaderBlobInfo {
    Stage stage = Stage::kVertex;
    std::string name;
    std::vector<ShaderInput> inputs;
    std::vector<ShaderConstantBuffer> constantBuffers;
    uint32_t payloadOffset = 0;
    uint32_t payloadSize = 0;
};

// kOk and the parsed blob, or kInvalidArg for null/short/corrupt data (out untouched).
Result ParseShaderBlob(const void* data, size_t size, ShaderBlobInfo* out);

}  // namespace plat::gfx
