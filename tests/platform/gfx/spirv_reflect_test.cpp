// The graphics layer's SPIR-V reader on a module glslc compiled: what it reads (the device and the
// blob tool both use it) and how the binding convention refuses bindings moved off it.
#include "platform/gfx/vk/spirv_reflect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plat::gfx::vk {
namespace {

const uint32_t kRowMajorBlockVert[] =
#include "row_major_block_vert.inc"
    ;

const uint32_t kDepthCompareFrag[] =
#include "depth_compare_frag.inc"
    ;

std::vector<uint32_t> Words() { return {std::begin(kRowMajorBlockVert), std::end(kRowMajorBlockVert)}; }

TEST(PlatformSpirvReflect, ReadsNamesInputsAndARowMajorBlocksSize) {
    const std::vector<uint32_t> words = Words();
    SpirvReflection r;
    std::string error;
    ASSERT_TRUE(ReflectSpirv(words.data(), words.size(), &r, &error)) << error;
    EXPECT_EQ(r.executionModel, 0u);
    EXPECT_EQ(r.entryPoints, 1u);
    ASSERT_EQ(r.inputs.size(), 2u);  // gl_PerVertex is no input
    EXPECT_EQ(r.inputs[0].name, "POSITION");
    EXPECT_EQ(r.inputs[1].name, "COLOR1");
    EXPECT_EQ(r.inputs[1].components, 2u);
    EXPECT_EQ(r.inputs[1].componentType, 2u);
    ASSERT_EQ(r.bindings.size(), 2u);
    EXPECT_EQ(r.bindings[0].name, "u_transform");
    EXPECT_EQ(r.bindings[0].kind, SpirvDescriptorKind::kUniformBuffer);
    // 16 bytes, then four rows of 16: sized by its three columns it would end at 64.
    EXPECT_EQ(r.bindings[0].blockBytes, 80u);
    EXPECT_EQ(r.bindings[1].kind, SpirvDescriptorKind::kSampledImage);
    EXPECT_TRUE(CheckSpirvConventions(r, &error)) << error;
}

TEST(PlatformSpirvReflect, TheConventionRefusesBindingsMovedOutOfTheirRange) {
    const struct {
        size_t which;  // index in the reflection's bindings
        uint32_t binding;
        const char* message;
    } cases[] = {
        {0, 14, "uniform block \"u_transform\" at binding 14: bindings 0 to 13 hold them"},
        {1, 146, "texture \"t_color\" at binding 146: bindings 16 to 143 hold them"},
        {1, 2, "texture \"t_color\" at binding 2: bindings 16 to 143 hold them"},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> words = Words();
        SpirvReflection r;
        std::string error;
        ASSERT_TRUE(ReflectSpirv(words.data(), words.size(), &r, &error)) << error;
        words[r.bindings[c.which].bindingWord] = c.binding;
        ASSERT_TRUE(ReflectSpirv(words.data(), words.size(), &r, &error)) << error;
        EXPECT_FALSE(CheckSpirvConventions(r, &error)) << c.binding;
        EXPECT_EQ(error, c.message);
    }
}

TEST(PlatformSpirvReflect, RefusesOverrunningInstructionsAndABadMagic) {
    std::vector<uint32_t> words = Words();
    SpirvReflection r;
    std::string error;
    // The first instruction after the header given a word count of 0xFFFF runs past the module.
    std::vector<uint32_t> overrun = words;
    overrun[5] = (0xFFFFu << 16) | (overrun[5] & 0xFFFFu);
    EXPECT_FALSE(ReflectSpirv(overrun.data(), overrun.size(), &r, &error));
    EXPECT_EQ(error, "SPIR-V instruction at word 5 runs past the module");
    words[0] ^= 1;
    EXPECT_FALSE(ReflectSpirv(words.data(), words.size(), &r, &error));
    EXPECT_EQ(error, "not a SPIR-V module (bad magic)");
}

// A texture read with a depth reference is marked so (an empty slot then takes a depth stand-in),
// though glslc gives the texture's own type no depth flag; a texture read plainly is not.
TEST(PlatformSpirvReflect, MarksTexturesReadWithADepthReference) {
    SpirvReflection r;
    std::string error;
    ASSERT_TRUE(ReflectSpirv(kDepthCompareFrag, std::size(kDepthCompareFrag), &r, &error)) << error;
    ASSERT_GE(r.bindings.size(), 2u);
    EXPECT_EQ(r.bindings[0].name, "t_shadow");
    EXPECT_TRUE(r.bindings[0].image.depthCompared);
    EXPECT_TRUE(r.bindings[0].image.arrayed);
    EXPECT_EQ(r.bindings[1].name, "t_plain");
    EXPECT_FALSE(r.bindings[1].image.depthCompared);
}

}  // namespace
}  // namespace plat::gfx::vk
