/*
 * Checks the shader blob parser against blobs built in memory by ShaderBlobWriter, so no compiled
 * shader is needed. One test reads back what the writer stored; the other damages a good blob in
 * one way at a time and expects kInvalidArg. The damage is done at fixed byte offsets, so these
 * tests depend on the binary layout as well as on the API.
 */
#include "platform/gfx/shader_blob.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/shader_blob_writer.h"

namespace plat::gfx {
namespace {

TEST(ShaderBlob, WrittenBlobsParseBack) {
    const std::vector<uint8_t> blob = ShaderBlobWriter(Stage::kGeometry, "gs_lines")
                                          .Input("POSITION")
                                          .Input("BLENDINDICES", 0, 4, ShaderComponentType::kUint)
                                          .ConstantBuffer(2, 1024)
                                          .Payload("opaque bytes")
                                          .Build();
    ShaderBlobInfo info;
    ASSERT_EQ(ParseShaderBlob(blob.data(), blob.size(), &info), Result::kOk);
    EXPECT_EQ(info.stage, Stage::kGeometry);
    EXPECT_EQ(info.name, "gs_lines");
    // ASSERT rather than EXPECT, because indexing inputs[1] below would run past the end of a
    // shorter vector.
    ASSERT_EQ(info.inputs.size(), 2u);
    EXPECT_EQ(info.inputs[1].semantic, "BLENDINDICES");
    EXPECT_EQ(info.inputs[1].componentType, ShaderComponentType::kUint);
    ASSERT_EQ(info.constantBuffers.size(), 1u);
    EXPECT_EQ(info.constantBuffers[0].slot, 2u);
    EXPECT_EQ(info.constantBuffers[0].byteSize, 1024u);
    // The 12 characters of the text, without a terminating zero.
    EXPECT_EQ(info.payloadSize, 12u);
    EXPECT_EQ(std::memcmp(blob.data() + info.payloadOffset, "opaque bytes", 12), 0);
}

TEST(ShaderBlob, EveryTruncationAndCorruptionIsRefused) {
    const std::vector<uint8_t> blob = ShaderBlobWriter(Stage::kVertex, "vs")
                                          .Input("POSITION")
                                          .Input("TEXCOORD", 3, 2)
                                          .ConstantBuffer(0, 64)
                                          .Build();
    ShaderBlobInfo info;
    // Sentinel that shows whether a failed parse writes to the caller's info.
    info.name = "kept";
    // Stops one byte short of the full size, the only length at which this blob is complete.
    for (size_t size = 0; size < blob.size(); ++size) {
        EXPECT_EQ(ParseShaderBlob(blob.data(), size, &info), Result::kInvalidArg) << size;
    }
    EXPECT_EQ(info.name, "kept");  // untouched by failures
    EXPECT_EQ(ParseShaderBlob(nullptr, blob.size(), &info), Result::kInvalidArg);

    struct Corruption {
        const char* what;
        size_t offset;
        uint8_t value;
    };
    const size_t input0 = sizeof(ShaderBlobHeader);
    // Buffer records start right after the two inputs written above; adding an Input call moves
    // them.
    const size_t buffer0 = input0 + 2 * sizeof(ShaderBlobInput);
    // Each entry overwrites a single byte. For example, the buffer size 64 is stored low byte
    // first, so writing 65 there makes the size 65.
    const Corruption corruptions[] = {
        {"magic", 0, 'X'},
        {"version", 4, 9},
        {"stage", 6, 4},
        {"input count beyond the header", 7, 40},
        {"semantic starting with a digit", input0, '7'},
        {"empty semantic", input0, 0},
        {"no components", input0 + 17, 0},
        {"five components", input0 + 17, 5},
        {"component type", input0 + 18, 3},
        {"buffer slot 14", buffer0, 14},
        {"buffer size not a multiple of 16", buffer0 + 4, 65},
        {"name longer than the header", 9, 63},
    };
    for (const Corruption& c : corruptions) {
        // A fresh copy each time keeps corruptions from adding up, so a refusal belongs to the
        // entry named in c.what.
        std::vector<uint8_t> bad = blob;
        bad[c.offset] = c.value;
        EXPECT_EQ(ParseShaderBlob(bad.data(), bad.size(), &info), Result::kInvalidArg) << c.what;
    }
    // Fills the whole semantic field, leaving no zero byte to end the string.
    std::vector<uint8_t> unterminated = blob;
    std::memset(unterminated.data() + input0, 'A', kShaderBlobSemanticBytes);
    EXPECT_EQ(ParseShaderBlob(unterminated.data(), unterminated.size(), &info), Result::kInvalidArg);
    // Both sizes are multiples of 16, so the repeated slot 1 is what must be refused.
    const std::vector<uint8_t> twice =
        ShaderBlobWriter(Stage::kPixel, "ps").ConstantBuffer(1, 16).ConstantBuffer(1, 32).Build();
    EXPECT_EQ(ParseShaderBlob(twice.data(), twice.size(), &info), Result::kInvalidArg);
}

}  // namespace
}  // namespace plat::gfx
