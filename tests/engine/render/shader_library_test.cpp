// The shader library loaded from a shader list and ".cfxo" effect files written by the
// configuration writer (binary and text form), with shader files in our blob format served by a
// file-reader hook: base-name hashes and semantics masks, list capacities, effects found by
// hash with the "Error" fallback, technique variants, programs keyed by declaration bytes with
// their input layouts, and the release of everything at shut-down.
#include "engine/render/shader_library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "platform/gfx/shader_blob_writer.h"
#include "tests/engine/render/render_test_support.h"
#include "tests/support/peek/engine/render/shader_library_peek.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

using namespace plat::gfx;
using varo::operator""_h;

// File contents by path, shared by the fixture, which fills the map, and the reader hook, which is
// a plain function and cannot reach fixture members. Tests may replace entries until they call
// Load.
std::map<std::string, std::vector<uint8_t>>& Files() {
    static std::map<std::string, std::vector<uint8_t>> files;
    return files;
}
uint32_t g_reads = 0;

// Stands in for the disk. The bytes are copied into a block from the caller's allocator, and that
// block then belongs to the caller, so later changes to the map cannot reach it. On failure the
// outputs stay untouched.
bool ReadTestShaderFile(const char* path, IAllocator* allocator, void** outData, uint32_t* outSize) {
    ++g_reads;
    const auto it = Files().find(path);
    if (it == Files().end()) return false;
    ALLOC_REQUEST request{it->second.size(), 16, 0};
    void* data = allocator->Allocate(request);
    if (data == nullptr) return false;
    std::memcpy(data, it->second.data(), it->second.size());
    *outData = data;
    *outSize = static_cast<uint32_t>(it->second.size());
    return true;
}

// Builds an effect of two techniques. The first has pass P0; the second has a pass without a pixel
// shader, then P1. With twinTechniques both are named "Main", which gives FindTechnique two
// variants to choose between.
std::vector<uint8_t> Effect(const char* vs, const char* ps, bool twinTechniques) {
    cfgw::Writer w;
    w.Entry("SHADERFX_MEMB_NUM").Int(2).Int(0).Int(0).Int(3).Int(4).Int(2);
    w.Entry("TEC_BGN").Str("Main");
    w.Entry("PASS_BGN").Str("P0");
    w.Entry("VS").Str(vs);
    w.Entry("PS").Str(ps);
    w.Entry("STATE").Int(4).Int(1);
    w.Entry("PASS_END");
    w.Entry("TEC_END");
    w.Entry("TEC_BGN").Str(twinTechniques ? "Main" : "Other");
    w.Entry("PASS_BGN").Str("VsOnly");  // no pixel shader: refused, left empty
    w.Entry("VS").Str(vs);
    w.Entry("PASS_END");
    w.Entry("PASS_BGN").Str("P1");
    // A different vertex shader from P0's when vs is "basic", so the effect lists two and each of
    // its programs needs two input layouts.
    w.Entry("VS").Str("skin_vb");
    w.Entry("PS").Str(ps);
    // No shader list here contains this name, and the effect still loads with the entry present.
    w.Entry("HS").Str("ignored");
    w.Entry("PASS_END");
    w.Entry("TEC_END");
    return w.Build();
}

class ShaderLibraryTest : public test::RenderDeviceTest {
protected:
    // Every test starts from the same files. They and the reader hook must be in place before
    // Load, which fetches shaders and effects through the hook.
    ShaderLibraryTest() {
        g_reads = 0;
        Files().clear();
        Files()["#/shader/vs/basic.vso"] =
            ShaderBlobWriter(Stage::kVertex, "basic").Input("POSITION").Build();
        Files()["#/shader/vs/skin_vb.vso"] =
            ShaderBlobWriter(Stage::kVertex, "skin_vb").Input("POSITION").Input("BLENDWEIGHT").Build();
        Files()["#/shader/ps/flat.pso"] = ShaderBlobWriter(Stage::kPixel, "flat").Build();
        Files()["#/shader/gs/expand.gso"] = ShaderBlobWriter(Stage::kGeometry, "expand").Build();
        Files()["#/shader/fx/Error.cfxo"] = Effect("basic", "flat", false);
        Files()["#/shader/fx/Water.cfxo"] = Effect("basic", "flat", true);
        SetShaderFileReader(&ReadTestShaderFile);
    }
    // Shutdown is called here because the library member is destroyed only after this body, too
    // late for the leak counts. Some tests have already shut the library down, so a second call
    // must do no harm.
    ~ShaderLibraryTest() override {
        m_library.Shutdown();
        SetShaderFileReader(nullptr);
        EXPECT_EQ(Live(), 0u);
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    }

    // Writes the shader list most tests load. Three effects are always written whatever count is
    // declared, so List(2) has one too many.
    static cfgw::Writer List(int32_t effects) {
        cfgw::Writer w;
        // Declared counts of vertex, pixel and geometry shaders. The 4 counts the vertex entries
        // written below, although only two of them end up as shaders.
        w.Entry("SHADER_NUM").Int(4).Int(2).Int(1);
        w.Entry("LOAD_VS").Str("#/shader/vs/basic.vso").Int(1);
        // Numbers after the path set bits in the semantics mask, and a float counts like an
        // integer: 1 gives 0x02, 2.0 gives 0x04, and the "_vb" ending adds 0x20, together 0x26.
        w.Entry("LOAD_VS").Str("#/shader/vs/skin_vb.vso").Int(1).Float(2.0f);
        // Were this entry merged or taken instead, its 7 would show as bit 0x80 in the mask the
        // first test checks.
        w.Entry("LOAD_VS").Str("#/shader/other/skin_vb.vso").Int(7);  // same base name: the first
        // Without an extension no base name can be cut out, so this entry yields no shader and the
        // vertex shader count stays at 2.
        w.Entry("LOAD_VS").Str("#/shader/vs/noextension");
        w.Entry("LOAD_PS").Str("#/shader/ps/flat.pso");
        w.Entry("LOAD_PS").Str("#/shader/ps/missing.pso");
        w.Entry("LOAD_GS").Str("#/shader/gs/expand.gso");
        // The second value is the number of programs allowed for each declared vertex shader.
        w.Entry("SHADERFX_NUM").Int(effects).Int(2);
        w.Entry("SHADERFX").Str("Error").Str("#/shader/fx/Error.cfxo");
        w.Entry("SHADERFX").Str("Water").Str("#/shader/fx/Water.cfxo");
        w.Entry("SHADERFX").Str("Extra").Str("#/shader/fx/Water.cfxo");
        return w;
    }

    CShaderLibrary m_library;
};

// Loads the same list as a binary image and as text and expects identical results. Both rounds use
// one library object, so the Shutdown at the end of the loop also proves that it can be loaded
// again.
TEST_F(ShaderLibraryTest, ListLoadsShadersAndEffectsInBothForms) {
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form == 0 ? "binary" : "text");
        const cfgw::Writer list = List(2);
        std::vector<uint8_t> image = list.Build();
        if (form == 1) {
            const std::string text = list.BuildText().value();
            image.assign(text.begin(), text.end());
        }
        ASSERT_TRUE(m_library.Load(9, image.data(), static_cast<uint32_t>(image.size()), "Error"_h));
        const CShaderLibrary::VS* skin = FindVertexShader(m_library, "skin_vb"_h);
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->semanticsMask, 0x26u);  // bits 1 and 2, and 5 for "_vb"
        EXPECT_NE(skin->holder->shader, nullptr);
        EXPECT_EQ(m_library.GetVertexShaders().GetCount(), 2);
        // An unreadable file leaves its element without a shader.
        EXPECT_EQ(m_library.GetPixelShaders().GetCount(), 2);
        // The element exists, since its count and hash are there, but its holder is null: code
        // that finds a shader must still check the holder.
        EXPECT_EQ(FindPixelShader(m_library, "missing"_h)->holder, nullptr);
        EXPECT_NE(FindGeometryShader(m_library, "expand"_h), nullptr);
        EXPECT_EQ(m_library.GetEffectCount(), 2);
        EXPECT_EQ(m_library.GetLoadState().rejected, 1u);  // "Extra" beyond the count
        EXPECT_EQ(varo::ShaderLibraryPeek::GetProgramCapacity(m_library), 8);  // 4 vertex shaders x 2

        const uint32_t water = "Water"_h, unknown = "Nope"_h;
        // Effect indices start at 1 in list order, so "Error" is 1 and "Water" is 2. Index 0 means
        // no effect, and GetEffect answers null for it.
        EXPECT_EQ(m_library.FindEffect(&water), 2);
        EXPECT_EQ(m_library.FindEffect(&unknown), 1);  // the default "Error"
        EXPECT_EQ(m_library.GetEffect(0), nullptr);
        const SHADER_EFFECT* effect = m_library.GetEffect(2);
        ASSERT_NE(effect, nullptr);
        EXPECT_STREQ(effect->name, "Water");
        // Two techniques named "Main": variant 0, 1 and 2 (the first again).
        EXPECT_EQ(CShaderLibrary::FindTechnique(effect, "Main"_h, 0), 0);
        EXPECT_EQ(CShaderLibrary::FindTechnique(effect, "Main"_h, 1), 1);
        EXPECT_EQ(CShaderLibrary::FindTechnique(effect, "Main"_h, 2), 0);
        // 0xFFFF marks a technique that was not found, because 0 is a valid index.
        EXPECT_EQ(CShaderLibrary::FindTechnique(effect, "None"_h, 0), 0xFFFF);
        // The pass without a pixel shader was left empty and not counted.
        EXPECT_EQ(effect->techniques[1].passCount, 1);
        // P1 directly follows P0 although "VsOnly" stood between them in the file: the refused
        // pass uses up no place in the array.
        EXPECT_EQ(effect->passes[1].nameHash, "P1"_h);
        EXPECT_EQ(effect->states[0].kind, 4);
        EXPECT_EQ(m_library.GetVertexShader(effect, 0)->shader->GetName(), "basic");
        EXPECT_EQ(m_library.GetPixelShader(effect, 1)->shader->GetName(), "flat");
        EXPECT_EQ(m_library.GetGeometryShader(effect, 0), nullptr);  // slot 0xFFFF
        // An index far beyond what the effect holds answers null instead of reading past the end.
        EXPECT_EQ(m_library.GetVertexShader(effect, 200), nullptr);
        m_library.Shutdown();
        EXPECT_EQ(Live(), 0u);
    }
}

// A blob the device refuses leaves no shader behind and is reported with the shader's name (the
// effects that name it report their own refusals after it).
TEST_F(ShaderLibraryTest, ARefusedBlobIsReportedWithTheShadersName) {
    // Replaces the good pixel shader before Load reads it. The eight bytes are no shader blob, and
    // their number appears in the expected message.
    Files()["#/shader/ps/flat.pso"] = std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<uint8_t> image = List(2).Build();
    testing::internal::CaptureStderr();
    const bool loaded = m_library.Load(9, image.data(), static_cast<uint32_t>(image.size()), "Error"_h);
    // The capture ends before the first ASSERT, because a failed ASSERT leaves the test and would
    // keep stderr redirected.
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(loaded);
    const CShaderLibrary::PS* flat = FindPixelShader(m_library, "flat"_h);
    // Either result is accepted, a missing element or one without a holder; what matters is that
    // no shader comes out of the refused bytes.
    EXPECT_TRUE(flat == nullptr || flat->holder == nullptr);
    EXPECT_NE(FindVertexShader(m_library, "basic"_h)->holder, nullptr);
    char line[128];
    // The report shows the list's "#" as "dx11", while the reader hook is asked for the path with
    // "#". The tag is the hash of the base name, as eight hexadecimal digits.
    std::snprintf(line, sizeof line,
                  "bad data: dx11/shader/ps/flat.pso (shader blob) at 0x0, tag 0x%08X: the device refused 8 bytes "
                  "as a pixel shader",
                  static_cast<uint32_t>("flat"_h));
    EXPECT_NE(log.find(line), std::string::npos) << log;
}

TEST_F(ShaderLibraryTest, ProgramsAreKeyedByDeclarationBytes) {
    const std::vector<uint8_t> image = List(2).Build();
    ASSERT_TRUE(m_library.Load(9, image.data(), static_cast<uint32_t>(image.size()), "Error"_h));
    // GetShaderProgramFor takes no library argument and uses the one registered here.
    SetShaderLibrary(&m_library);
    const SHADER_EFFECT* effect = m_library.GetEffect(2);
    // Semantics 1 and 5 make the declaration mask 0x22. It shares bits with skin_vb's 0x26 but
    // lacks bit 2, and the layout is still made: one shared bit is enough to try.
    VERTEX_DECL_ELEMENT decl[2] = {{1, 0, 0, static_cast<uint32_t>(Format::kR32G32B32Float)},
                                   {5, 12, 0, static_cast<uint32_t>(Format::kR32Float)}};
    const uint16_t first = m_library.GetProgramIndex(effect, decl, 2);
    // Program index 0 means that no program could be made, so valid indices start at 1.
    ASSERT_NE(first, 0);
    EXPECT_EQ(m_library.GetProgramIndex(effect, decl, 2), first);
    const SHADER_PROGRAM* program = m_library.GetProgram(first);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->shaderCount, 2);  // basic and skin_vb
    // Layouts are numbered in the order of the effect's vertex shaders: 0 is basic, 1 is skin_vb.
    ASSERT_NE(GetProgramInputLayout(program, 1), nullptr);
    EXPECT_EQ(GetProgramInputLayout(program, 0)->GetShaderName(), "basic");
    EXPECT_EQ(GetProgramInputLayout(program, 1)->GetElements()[1].semantic, "BLENDWEIGHT");
    // A declaration the skinning shader shares a bit with but cannot be fed by fails whole.
    const VERTEX_DECL_ELEMENT normalOnly[2] = {{1, 0, 0, static_cast<uint32_t>(Format::kR32G32B32Float)},
                                               {2, 12, 0, static_cast<uint32_t>(Format::kR32G32B32Float)}};
    // The mask 0x06 overlaps 0x26, so a layout for skin_vb is attempted, but no element supplies
    // its BLENDWEIGHT input. That failure refuses the whole program, even though basic could be
    // fed.
    EXPECT_EQ(m_library.GetProgramIndex(effect, normalOnly, 2), 0);

    decl[1].offset = 16;  // one byte changed: a new program
    const uint16_t second = m_library.GetProgramIndex(effect, decl, 2);
    EXPECT_NE(second, first);
    EXPECT_EQ(GetShaderProgramFor(effect, decl, 2), m_library.GetProgram(second));
    EXPECT_EQ(m_library.GetProgramIndex(nullptr, decl, 2), 0);
    // The registered pointer must not outlive the fixture's library.
    SetShaderLibrary(nullptr);
}

// Counterpart to the refused declaration above. The masks share no bit here (position gives 0x02,
// the shader has 0x20), so no layout is attempted for it, and the program is still made with an
// empty entry in that place.
TEST_F(ShaderLibraryTest, VbShaderWithOnlyBitFiveGetsNoLayoutWithoutBlendWeight) {
    Files()["#/shader/vs/only_vb.vso"] =
        ShaderBlobWriter(Stage::kVertex, "only_vb").Input("POSITION").Input("BLENDWEIGHT").Build();
    cfgw::Writer fx;
    fx.Entry("SHADERFX_MEMB_NUM").Int(2).Int(0).Int(0).Int(1).Int(2).Int(0);
    fx.Entry("TEC_BGN").Str("Main");
    for (const char* vs : {"basic", "only_vb"}) {
        fx.Entry("PASS_BGN").Str(vs);
        fx.Entry("VS").Str(vs);
        fx.Entry("PS").Str("flat");
        fx.Entry("PASS_END");
    }
    fx.Entry("TEC_END");
    Files()["#/shader/fx/Skin.cfxo"] = fx.Build();
    cfgw::Writer list;
    list.Entry("SHADER_NUM").Int(2).Int(1).Int(0);
    // Listed without semantic numbers, unlike in List(), so its mask is 0. The next entry has none
    // either and gets only 0x20 from its "_vb" ending.
    list.Entry("LOAD_VS").Str("#/shader/vs/basic.vso");
    list.Entry("LOAD_VS").Str("#/shader/vs/only_vb.vso");
    list.Entry("LOAD_PS").Str("#/shader/ps/flat.pso");
    // One effect and one program per vertex shader, which gives a table of 2 x 1 = 2 programs.
    list.Entry("SHADERFX_NUM").Int(1).Int(1);
    list.Entry("SHADERFX").Str("Skin").Str("#/shader/fx/Skin.cfxo");
    const std::vector<uint8_t> image = list.Build();
    // No effect named "Error" is in this list, and Load still succeeds: the default effect does
    // not have to exist.
    ASSERT_TRUE(m_library.Load(9, image.data(), static_cast<uint32_t>(image.size()), "Error"_h));
    EXPECT_EQ(FindVertexShader(m_library, "only_vb"_h)->semanticsMask, 0x20u);
    const SHADER_EFFECT* effect = m_library.GetEffect(1);
    ASSERT_EQ(effect->shaderListCount, 2);
    const VERTEX_DECL_ELEMENT position{1, 0, 0, static_cast<uint32_t>(Format::kR32G32B32Float)};
    const SHADER_PROGRAM* program = m_library.GetProgramFor(effect, &position, 1);
    ASSERT_NE(program, nullptr);
    EXPECT_NE(GetProgramInputLayout(program, 0), nullptr);  // mask 0: every declaration
    EXPECT_EQ(GetProgramInputLayout(program, 1), nullptr);
    EXPECT_EQ(varo::ShaderLibraryPeek::GetProgramCapacity(m_library), 2);
    // The table holds two programs; a third declaration gets index 0.
    const VERTEX_DECL_ELEMENT other{1, 4, 0, static_cast<uint32_t>(Format::kR32G32B32Float)};
    const VERTEX_DECL_ELEMENT third{1, 8, 0, static_cast<uint32_t>(Format::kR32G32B32Float)};
    // Only the offset differs from the first declaration, which is enough to take the second and
    // last place in the table.
    EXPECT_NE(m_library.GetProgramIndex(effect, &other, 1), 0);
    EXPECT_EQ(m_library.GetProgramIndex(effect, &third, 1), 0);
}

TEST_F(ShaderLibraryTest, BadListsAndBaseNames) {
    uint32_t hash = 0;
    // Both kinds of slash end a directory, and only the last dot starts the extension, so
    // "skin_vb.x" keeps its inner dot.
    EXPECT_TRUE(HashShaderBaseName("a\\b/skin_vb.x.vso", &hash));
    EXPECT_EQ(hash, "skin_vb.x"_h);
    // The dot belongs to the directory, so the file name itself has no extension and is refused.
    EXPECT_FALSE(HashShaderBaseName("dir.d/name", &hash));
    // A base name may have at most 63 characters; the extension does not count towards that.
    EXPECT_FALSE(HashShaderBaseName((std::string(64, 'n') + ".vso").c_str(), &hash));
    EXPECT_TRUE(HashShaderBaseName((std::string(63, 'n') + ".vso").c_str(), &hash));

    cfgw::Writer noEffects;
    noEffects.Entry("SHADER_NUM").Int(1).Int(1);  // too few values: no lists
    noEffects.Entry("LOAD_VS").Str("#/shader/vs/basic.vso");
    noEffects.Entry("SHADERFX_NUM").Int(0);
    const std::vector<uint8_t> image = noEffects.Build();
    EXPECT_FALSE(m_library.Load(9, image.data(), static_cast<uint32_t>(image.size()), "Error"_h));
    EXPECT_EQ(m_library.GetEffectCount(), 0);
    // Shutdown after a failed Load brings the object back to a state from which the next Load can
    // start.
    m_library.Shutdown();

    // A truncated list image is read as far as it is sound.
    cfgw::Knobs knobs;
    // The image ends after 40 bytes, before any effect could be read, so Load reports failure. The
    // fixture's destructor then checks that whatever was read is released.
    knobs.truncateAt = 40;
    const std::vector<uint8_t> cut = List(2).Build(knobs);
    EXPECT_FALSE(m_library.Load(9, cut.data(), static_cast<uint32_t>(cut.size()), "Error"_h));
}

}  // namespace
}  // namespace varo
