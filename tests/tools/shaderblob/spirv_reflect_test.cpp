// The blob tool's SPIR-V reader on modules glslc compiled from the GLSL beside this file: what it
// reads, what it refuses, and the blob header it gives or checks.
#include "tools/shaderblob/spirv_reflect.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using plat::gfx::ShaderComponentType;
using plat::gfx::Stage;
using varo::shaderblob::BuildSpirvShaderBlob;
using varo::shaderblob::ReflectSpirv;
using varo::shaderblob::ShaderDescription;
using varo::shaderblob::ShaderReflection;

// Loads compiled shader modules from the fixture folder and passes them to ReflectSpirv, which
// lists stage, inputs and constant buffers, or to BuildSpirvShaderBlob, which puts a header before
// the module. Blobs are read back with ParseShaderBlob, so the header is checked through its
// reader. The figures first established for layout.vert, four inputs and two blocks, return in the
// header and description tests. Refusals are mostly matched by a message fragment that names the
// culprit. A module that cannot be opened records a failure with its path and comes back empty.
std::vector<uint8_t> ReadModule(const std::string& name) {
    std::vector<uint8_t> bytes;
    const std::string path = std::string(SHADERBLOB_FIXTURE_DIR) + "/" + name + ".spv";
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        uint8_t chunk[4096];
        // The last chunk is usually short, so only the bytes actually read are appended.
        size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
        std::fclose(file);
    }
    // One check covers a missing file and an empty one. It is an EXPECT because a fatal assertion
    // cannot be used in a function that returns a value.
    EXPECT_FALSE(bytes.empty()) << path;
    return bytes;
}

TEST(SpirvReflect, ReadsInputsByLocationAndBlockSizesFromTheModulesLayout) {
    const std::vector<uint8_t> module = ReadModule("layout.vert");
    ShaderReflection r;
    std::string error;
    ASSERT_TRUE(ReflectSpirv(module.data(), module.size(), &r, &error)) << error;
    EXPECT_EQ(r.stage, Stage::kVertex);
    // Declared out of order in the source; listed by location, built-ins left out.
    ASSERT_EQ(r.inputs.size(), 4u);
    // The row number is the location. At this level a name keeps its digit, as in TEXCOORD1; the
    // blob header splits it into semantic and index.
    const struct {
        const char* name;
        uint32_t components;
        ShaderComponentType type;
    } expected[] = {{"POSITION", 4, ShaderComponentType::kFloat},
                    {"TEXCOORD1", 2, ShaderComponentType::kFloat},
                    {"BLENDINDICES", 4, ShaderComponentType::kUint},
                    {"COLOR1", 2, ShaderComponentType::kSint}};
    // The size assertion above ends the test on a wrong count, so these indices stay in range.
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r.inputs[i].location, i);
        EXPECT_EQ(r.inputs[i].name, expected[i].name);
        EXPECT_EQ(r.inputs[i].componentCount, expected[i].components) << i;
        EXPECT_EQ(r.inputs[i].componentType, expected[i].type) << i;
    }
    // By binding; the block of a matrix, an array of three rows and a vec3 ends at byte 124,
    // which the header rounds to the next row.
    ASSERT_EQ(r.constantBuffers.size(), 2u);
    EXPECT_EQ(r.constantBuffers[0].binding, 0u);
    EXPECT_EQ(r.constantBuffers[0].byteSize, 32u);
    EXPECT_EQ(r.constantBuffers[1].binding, 3u);
    // The matrix takes 64 bytes, the three rows 48 and the vec3 12, together 124; the next
    // multiple of 16 is 128.
    EXPECT_EQ(r.constantBuffers[1].byteSize, 128u);
}

TEST(SpirvReflect, AcceptsEveryResourceKindAtTheEdgesOfItsRange) {
    // Both modules have to pass whole, since one binding outside its range would make ReflectSpirv
    // return false. The module name goes into each message because the loop shares its checks.
    for (const char* name : {"resources.frag", "fill.comp"}) {
        const std::vector<uint8_t> module = ReadModule(name);
        ShaderReflection r;
        std::string error;
        EXPECT_TRUE(ReflectSpirv(module.data(), module.size(), &r, &error)) << name << ": " << error;
        EXPECT_TRUE(r.inputs.empty()) << name;
        ASSERT_EQ(r.constantBuffers.size(), 1u) << name;
    }
}

TEST(SpirvReflect, RefusesModulesThatBreakTheBindingRules) {
    // Binding 3 is refused for a texture although layout.vert has a block there, and binding 14 is
    // refused for a block: each kind of resource has its own range.
    const struct {
        const char* module;
        const char* message;
    } cases[] = {
        {"gap.vert", "\"TEXCOORD0\" is at location 2"},
        {"set1.frag", "descriptor set 1"},
        {"texture_in_block_range.frag", "texture \"t_image\" at binding 3"},
        {"combined.frag", "combined image sampler"},
        {"block_past_range.vert", "at binding 14"},
        {"push.frag", "push constants"},
    };
    // Looking for the offending name or number keeps a refusal for some other reason from passing
    // as the expected one.
    for (const auto& c : cases) {
        const std::vector<uint8_t> module = ReadModule(c.module);
        ShaderReflection r;
        std::string error;
        EXPECT_FALSE(ReflectSpirv(module.data(), module.size(), &r, &error)) << c.module;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.module << ": " << error;
    }
}

// Every cut of a module, and a module whose instruction counts are damaged, is read without
// going past its bytes (the sanitizers watch) and mostly refused; nothing half-read is trusted.
TEST(SpirvReflect, ReadsCutAndDamagedModulesWithinTheirBytes) {
    const std::vector<uint8_t> module = ReadModule("layout.vert");
    ShaderReflection r;
    std::string error;
    // Cuts fall on whole words, from nothing up to one word short of the module. The results are
    // ignored because only the reads matter here, and r and error go into each call with whatever
    // the last one left.
    for (size_t size = 0; size < module.size(); size += 4) {
        // Each cut gets its own allocation. Passing a shorter size over the full module would hide
        // a read past the end, as those bytes would still be valid memory.
        const std::vector<uint8_t> cut(module.begin(), module.begin() + static_cast<ptrdiff_t>(size));
        (void)ReflectSpirv(cut.empty() ? nullptr : cut.data(), cut.size(), &r, &error);
    }
    EXPECT_FALSE(ReflectSpirv(module.data(), module.size() - 1, &r, &error));  // not whole words
    // The SPIR-V header is five words long, so instructions begin at word 5. An instruction's word
    // count is the upper half of its first word, bytes 2 and 3 in little-endian order, and 0xFFFF
    // claims 65535 words. The loop damages operands as well as instruction heads, since it visits
    // each word.
    for (size_t word = 5; word < module.size() / 4; ++word) {
        std::vector<uint8_t> damaged = module;
        damaged[word * 4 + 2] = 0xFF;  // a huge word count
        damaged[word * 4 + 3] = 0xFF;
        (void)ReflectSpirv(damaged.data(), damaged.size(), &r, &error);
    }
    // One flipped bit leaves the length right, so the refusal has to come from the magic, which
    // the message confirms.
    std::vector<uint8_t> wrongMagic = module;
    wrongMagic[0] ^= 1;
    EXPECT_FALSE(ReflectSpirv(wrongMagic.data(), wrongMagic.size(), &r, &error));
    EXPECT_NE(error.find("magic"), std::string::npos);
}

TEST(SpirvShaderBlob, TheHeaderComesFromTheModuleAndTheModuleIsThePayload) {
    const std::vector<uint8_t> module = ReadModule("layout.vert");
    std::vector<uint8_t> blob;
    std::string error;
    // With std::nullopt for the description, names and types come from the module alone.
    ASSERT_TRUE(BuildSpirvShaderBlob(Stage::kVertex, "layout", module.data(), module.size(), std::nullopt, &blob, &error))
        << error;
    plat::gfx::ShaderBlobInfo info;
    ASSERT_EQ(plat::gfx::ParseShaderBlob(blob.data(), blob.size(), &info), plat::gfx::Result::kOk);
    EXPECT_EQ(info.name, "layout");
    ASSERT_EQ(info.inputs.size(), 4u);
    // The module's TEXCOORD1 is now split, its trailing digit becoming the semantic index.
    EXPECT_EQ(info.inputs[1].semantic, "TEXCOORD");
    EXPECT_EQ(info.inputs[1].semanticIndex, 1u);
    EXPECT_EQ(info.inputs[1].componentCount, 2u);
    EXPECT_EQ(info.inputs[2].semantic, "BLENDINDICES");
    EXPECT_EQ(info.inputs[2].componentType, ShaderComponentType::kUint);
    ASSERT_EQ(info.constantBuffers.size(), 2u);
    EXPECT_EQ(info.constantBuffers[1].slot, 3u);
    EXPECT_EQ(info.constantBuffers[1].byteSize, 128u);
    // This has to be an ASSERT: the std::equal below walks module.size() bytes of the blob without
    // knowing where the blob ends.
    ASSERT_EQ(info.payloadSize, module.size());
    EXPECT_EQ(info.payloadOffset % 4, 0u);  // the module's words stay aligned in the file
    EXPECT_TRUE(std::equal(module.begin(), module.end(), blob.begin() + info.payloadOffset));
}

TEST(SpirvShaderBlob, ADescriptionThatDisagreesWithTheCodeFailsWithTheShadersName) {
    const std::vector<uint8_t> module = ReadModule("layout.vert");
    // Inputs stand in location order, but the blocks are given as 3, then 0, the reverse of the
    // reflected order. Accepting this shows that blocks are matched by binding, not by position.
    const ShaderDescription right{{{"POSITION", 0, 4, ShaderComponentType::kFloat},
                                   {"TEXCOORD", 1, 2, ShaderComponentType::kFloat},
                                   {"BLENDINDICES", 0, 4, ShaderComponentType::kUint},
                                   {"COLOR", 1, 2, ShaderComponentType::kSint}},
                                  {{3, 128}, {0, 32}}};
    std::vector<uint8_t> blob;
    std::string error;
    EXPECT_TRUE(BuildSpirvShaderBlob(Stage::kVertex, "layout", module.data(), module.size(), right, &blob, &error))
        << error;

    // The changes index the description's own order: constantBuffers[0] is binding 3 and the last
    // one is binding 0, hence the numbers in the messages. Lambdas without captures convert to the
    // plain function pointer.
    const struct {
        const char* what;
        void (*change)(ShaderDescription&);
        const char* message;
    } cases[] = {
        {"an input fewer", [](ShaderDescription& d) { d.inputs.pop_back(); }, "gives 3 inputs, the code has 4"},
        {"a component count", [](ShaderDescription& d) { d.inputs[1].componentCount = 4; }, "input 1 (TEXCOORD1) is 4 float"},
        {"a component type", [](ShaderDescription& d) { d.inputs[2].componentType = ShaderComponentType::kFloat; },
         "4 float in the description, 4 uint in the code"},
        {"a semantic", [](ShaderDescription& d) { d.inputs[1].semanticIndex = 0; }, "is named \"TEXCOORD1\" in the code"},
        {"a block size", [](ShaderDescription& d) { d.constantBuffers[0].byteSize = 112; }, "constant buffer 3 is 112 bytes"},
        {"a block missing", [](ShaderDescription& d) { d.constantBuffers.pop_back(); }, "constant buffer 0 is in the code"},
        {"a block too many", [](ShaderDescription& d) { d.constantBuffers.push_back({5, 16}); },
         "constant buffer 5 is in the description"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps the changes from adding up, so exactly one disagreement
        // is present.
        ShaderDescription given = right;
        c.change(given);
        EXPECT_FALSE(BuildSpirvShaderBlob(Stage::kVertex, "layout", module.data(), module.size(), given, &blob, &error))
            << c.what;
        // rfind from position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(error.rfind("layout: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(SpirvShaderBlob, RefusesAnotherStageAndInputsNotNamedBySemantics) {
    std::vector<uint8_t> blob;
    std::string error;
    const std::vector<uint8_t> pixel = ReadModule("resources.frag");
    // The same module passes reflection in an earlier test, so the stage asked for is what is
    // wrong here.
    EXPECT_FALSE(BuildSpirvShaderBlob(Stage::kVertex, "res", pixel.data(), pixel.size(), std::nullopt, &blob, &error));
    EXPECT_EQ(error, "res: the code is a pixel shader, asked for a vertex one");

    // A name that is no semantic needs a description; with one, the description names it.
    const std::vector<uint8_t> unnamed = ReadModule("unnamed.vert");
    EXPECT_FALSE(BuildSpirvShaderBlob(Stage::kVertex, "un", unnamed.data(), unnamed.size(), std::nullopt, &blob, &error));
    EXPECT_NE(error.find("\"in_position\") is not named by its semantic"), std::string::npos) << error;
    // The empty second list states that the module has no constant buffers; a block left out of a
    // description is an error, as the cases above show.
    const ShaderDescription described{{{"POSITION", 0, 4, ShaderComponentType::kFloat}}, {}};
    EXPECT_TRUE(BuildSpirvShaderBlob(Stage::kVertex, "un", unnamed.data(), unnamed.size(), described, &blob, &error))
        << error;
}

}  // namespace
