// The shader list read at start-up from a data folder through the file layer's default reader:
// every listed shader blob and effect file is read whole, so the library ends with device
// shaders and the fallback effect. (A reader that took the read status for a byte count would
// drop every file and leave the library empty.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/boot_files.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/render/shader_library.h"
#include "platform/gfx/shader_blob_writer.h"
#include "tests/engine/file/file_test_fixture.h"
#include "tests/engine/render/render_test_support.h"
#include "tests/support/error_capture.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

using varo::operator""_h;

// The iterator pair copies the whole vector, zero bytes included; building the string from a plain
// char pointer would stop at the first zero inside a blob.
std::string Bytes(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

class ShaderListBoot : public test::RenderDeviceTest {
protected:
    static void SetUpTestSuite() { RunStartupRegistration(); }
    // The body of a destructor runs before the members are destroyed, so the static library is
    // shut down while bootAlloc and its area table still exist. The library outlives a single
    // test, so its contents must not stay behind for the next one.
    ~ShaderListBoot() override {
        GetStaticShaderLibrary().Shutdown();
        SetShaderLibrary(nullptr);
        layer.Stop();
    }
    // Writes the list, the effect and the vertex shader, but the pixel shader only on request. The
    // list names the pixel shader either way, so false gives an entry whose file is absent. A
    // failed ASSERT in here only leaves this helper; the calling test goes on.
    void WriteData(bool withPixelShader) {
        cfgw::Writer list;
        list.Entry("SHADER_NUM").Int(1).Int(1).Int(0);
        // A listed "#/shader/vs/2d_direct.vso" has to be found at
        // "data/dx11/shader/vs/2d_direct.vso", so the paths here and in the Write calls below must
        // change together.
        list.Entry("LOAD_VS").Str("#/shader/vs/2d_direct.vso").Int(1);
        list.Entry("LOAD_PS").Str("#/shader/ps/2d_direct.pso");
        list.Entry("SHADERFX_NUM").Int(1).Int(2);
        list.Entry("SHADERFX").Str("Error").Str("#/shader/fx/Error.cfxo");
        cfgw::Writer fx;
        fx.Entry("SHADERFX_MEMB_NUM").Int(2).Int(0).Int(0).Int(3).Int(4).Int(2);
        fx.Entry("TEC_BGN").Str("Main");
        fx.Entry("PASS_BGN").Str("P0");
        // The pass refers to its shaders by name and not by path: the same "2d_direct" that goes
        // to ShaderBlobWriter and is hashed in the lookups.
        fx.Entry("VS").Str("2d_direct");
        fx.Entry("PS").Str("2d_direct");
        fx.Entry("PASS_END");
        fx.Entry("TEC_END");
        using plat::gfx::ShaderBlobWriter;
        using plat::gfx::Stage;
        ASSERT_TRUE(layer.folder.Write("data/dx11/shader/shader_list.cfg.bin", Bytes(list.Build())));
        ASSERT_TRUE(layer.folder.Write("data/dx11/shader/fx/Error.cfxo", Bytes(fx.Build())));
        ASSERT_TRUE(layer.folder.Write(
            "data/dx11/shader/vs/2d_direct.vso",
            Bytes(ShaderBlobWriter(Stage::kVertex, "2d_direct").Input("POSITION").Build())));
        if (withPixelShader) {
            ASSERT_TRUE(layer.folder.Write("data/dx11/shader/ps/2d_direct.pso",
                                           Bytes(ShaderBlobWriter(Stage::kPixel, "2d_direct").Build())));
        }
    }
    test::FileLayerFixture layer;
    test::TestAllocator bootAlloc{"BOOT"};
    // Takes the address of bootAlloc, so it must be declared after it: members are destroyed in
    // reverse order and the scope ends before its allocator.
    test::AllocatorTableScope bootAreas{&bootAlloc, {5, 6, 7, 8, 9, 20}};
    test::ErrorCapture errors;
};

TEST_F(ShaderListBoot, ListedFilesAreReadWholeIntoTheLibrary) {
    WriteData(true);
    layer.Start(0);
    ASSERT_TRUE(LoadShaderList());
    EXPECT_TRUE(errors.Errors().empty());
    const CShaderLibrary& library = GetStaticShaderLibrary();
    const CShaderLibrary::VS* vs = FindVertexShader(library, "2d_direct"_h);
    const CShaderLibrary::PS* ps = FindPixelShader(library, "2d_direct"_h);
    // Both lookups answer with a pointer that can be null, so these checks stop the test before
    // anything is read through it.
    ASSERT_NE(vs, nullptr);
    ASSERT_NE(ps, nullptr);
    ASSERT_NE(vs->holder, nullptr);
    EXPECT_NE(vs->holder->shader, nullptr);
    ASSERT_NE(ps->holder, nullptr);
    EXPECT_EQ(library.GetEffectCount(), 1);
    EXPECT_EQ(GetFallbackShaderHash(), "Error"_h);
}

TEST_F(ShaderListBoot, AMissingListedShaderLeavesOnlyItsElementEmpty) {
    WriteData(false);
    layer.Start(0);
    // One absent file does not fail the load: the answer is still true and the vertex shader is
    // complete.
    ASSERT_TRUE(LoadShaderList());
    const CShaderLibrary& library = GetStaticShaderLibrary();
    const CShaderLibrary::VS* vs = FindVertexShader(library, "2d_direct"_h);
    ASSERT_NE(vs, nullptr);
    ASSERT_NE(vs->holder, nullptr);
    EXPECT_NE(vs->holder->shader, nullptr);
    const CShaderLibrary::PS* ps = FindPixelShader(library, "2d_direct"_h);
    // Either outcome counts as empty: no element under that name, or an element without a holder.
    EXPECT_TRUE(ps == nullptr || ps->holder == nullptr);
}

}  // namespace
}  // namespace varo
