// Small makers shared by the gfx layer's tests.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/gfx.h"
#include "platform/gfx/shader_blob_writer.h"

namespace plat::gfx::test {

inline BufferDesc ConstantDesc(uint32_t bytes) {
    return {bytes, Usage::kDynamic, bind::kConstantBuffer, cpu_access::kWrite, 0, 0};
}

// Fields not set here keep the defaults of TextureDesc.
inline TextureDesc Texture2DDesc(uint32_t w, uint32_t h, Format format, uint32_t bindFlags) {
    TextureDesc desc;
    desc.dimension = ResourceDimension::kTexture2D;
    desc.width = w;
    desc.height = h;
    desc.format = format;
    desc.bindFlags = bindFlags;
    return desc;
}

// The caller owns the returned reference and must release it or hand it to a Ref. Without data the
// device gets a null initial pointer, not a SubresourceData holding null. EXPECT is used because
// ASSERT cannot return from a function with a result.
inline Buffer* MakeBuffer(Device& device, const BufferDesc& desc, const void* data = nullptr) {
    SubresourceData initial{data, 0, 0};
    Buffer* buffer = nullptr;
    EXPECT_EQ(device.CreateBuffer(desc, data != nullptr ? &initial : nullptr, &buffer), Result::kOk);
    return buffer;
}

// Made without initial data; the caller owns the reference, as with MakeBuffer.
inline Texture* MakeTexture(Device& device, const TextureDesc& desc) {
    Texture* texture = nullptr;
    EXPECT_EQ(device.CreateTexture(desc, nullptr, &texture), Result::kOk);
    return texture;
}

inline std::vector<uint8_t> VertexBlob(const char* name = "vs_test") {
    return ShaderBlobWriter(Stage::kVertex, name)
        .Input("POSITION")
        .Input("TEXCOORD", 0, 2)
        .ConstantBuffer(0, 64)
        .Build();
}

// One stage goes to both the blob and CreateShader, so the two agree.
inline Shader* MakeShader(Device& device, Stage stage, const char* name) {
    const std::vector<uint8_t> blob = ShaderBlobWriter(stage, name).Build();
    Shader* shader = nullptr;
    EXPECT_EQ(device.CreateShader(stage, blob.data(), blob.size(), &shader), Result::kOk);
    return shader;
}

}  // namespace plat::gfx::test
