// The sample models' material texture and the menu layouts' panels on the Vulkan device with the
// validation layers on: the lit model shader multiplies its albedo by the texture at pixel slot 0
// along the mesh's texture coordinates, and a menu panel draws its translucent plate over what is
// behind it. Pixels are read back, so a shader that samples the wrong slot or coordinate shows.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/platform/gfx/vulkan_test_support.h"

namespace plat::gfx::vktest {
namespace {

int TexturedChannel(uint32_t pixel, int c) {
    return static_cast<int>((pixel >> (8 * c)) & 0xFF);
}

class ModelTextures : public VulkanDeviceTest {
protected:
    static std::vector<uint8_t> ReadBlob(const std::string& relative) {
        std::ifstream in(std::string(VARO_SAMPLE_SHADER_DIR) + "/" + relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    Ref<Shader> Load(Stage stage, const std::string& relative) {
        const std::vector<uint8_t> blob = ReadBlob(relative);
        Ref<Shader> shader;
        EXPECT_FALSE(blob.empty()) << relative << " was not built";
        if (!blob.empty()) EXPECT_EQ(D().CreateShader(stage, blob.data(), blob.size(), shader.Out()), Result::kOk);
        return shader;
    }
    Ref<InputLayout> Layout(const std::string& vs, const std::vector<InputElementDesc>& elements) {
        const std::vector<uint8_t> blob = ReadBlob("vs/" + vs + ".vso");
        Ref<InputLayout> layout;
        EXPECT_EQ(D().CreateInputLayout(elements.data(), static_cast<uint32_t>(elements.size()), blob.data(),
                                        blob.size(), layout.Out()),
                  Result::kOk)
            << vs;
        return layout;
    }
    Ref<Buffer> MakeBuffer(const void* data, uint32_t bytes, uint32_t bindFlags, Usage usage) {
        BufferDesc desc{bytes, usage, bindFlags, 0, 0, 0};
        SubresourceData initial{data, 0, 0};
        Ref<Buffer> buffer;
        EXPECT_EQ(D().CreateBuffer(desc, &initial, buffer.Out()), Result::kOk);
        return buffer;
    }
    // A 2 x 1 texture: red on the left, blue on the right.
    Ref<ShaderResourceView> TwoTexels() {
        const uint32_t texels[2] = {0xFF0000FFu, 0xFFFF0000u};
        TextureDesc desc;
        desc.width = 2;
        desc.height = 1;
        desc.format = Format::kR8G8B8A8Unorm;
        desc.bindFlags = bind::kShaderResource;
        SubresourceData data{texels, 8, 0};
        EXPECT_EQ(D().CreateTexture(desc, &data, m_texture.Out()), Result::kOk);
        Ref<ShaderResourceView> view;
        if (m_texture) EXPECT_EQ(D().CreateShaderResourceView(m_texture.Get(), nullptr, view.Out()), Result::kOk);
        return view;
    }
    // A quad over the whole w x h target through the program, with the world, view x world and
    // whole transforms as the draw context's second block gives them (all flat here).
    std::vector<uint8_t> Draw(Shader* vs, Shader* ps, InputLayout* layout, const void* vertices, uint32_t bytes,
                              uint32_t stride, uint32_t w, uint32_t h, const float clear[4]) {
        Target target = MakeTarget(w, h);
        C().ClearRenderTarget(target.view.Get(), clear);
        RenderTargetView* view = target.view.Get();
        C().SetRenderTargets(1, &view, nullptr);
        const Viewport viewport{0, 0, static_cast<float>(w), static_cast<float>(h), 0, 1};
        C().SetViewports(1, &viewport);
        RasterizerDesc raster;
        raster.cull = CullMode::kNone;
        Ref<RasterizerState> bothSides;
        EXPECT_EQ(D().CreateRasterizerState(raster, bothSides.Out()), Result::kOk);
        C().SetRasterizerState(bothSides.Get());
        C().SetShader(Stage::kVertex, vs);
        C().SetShader(Stage::kPixel, ps);
        C().SetInputLayout(layout);
        C().SetTopology(Topology::kTriangleList);
        Ref<Buffer> buffer = MakeBuffer(vertices, bytes, bind::kVertexBuffer, Usage::kImmutable);
        Buffer* raw = buffer.Get();
        const uint32_t zero = 0;
        C().SetVertexBuffers(0, 1, &raw, &stride, &zero);
        const float flat[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.5f, 0, 0, 0, 1};
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        float block[5][16];
        std::memcpy(block[0], identity, sizeof identity);
        std::memcpy(block[1], identity, sizeof identity);
        std::memcpy(block[2], flat, sizeof flat);
        std::memcpy(block[3], identity, sizeof identity);
        std::memcpy(block[4], identity, sizeof identity);
        Ref<Buffer> transforms = MakeBuffer(block, sizeof block, bind::kConstantBuffer, Usage::kDefault);
        Buffer* t = transforms.Get();
        C().SetConstantBuffers(Stage::kVertex, 2, 1, &t);
        EXPECT_EQ(C().Draw(6, 0), Result::kOk);
        return ReadBack(target.texture.Get());
    }

    Ref<Texture> m_texture;
};

struct TexturedVertex {
    float x, y, z, w;
    float u, v;
};

// A lit quad in a white light: the left half shows the texture's red texel,
// the right half its blue one, each times the plain albedo; without a texture the empty slot
// leaves the plain albedo.
TEST_F(ModelTextures, TheLitModelMultipliesItsAlbedoByTheTextureAlongItsCoordinates) {
    Ref<Shader> vs = Load(Stage::kVertex, "vs/model_lit.vso");
    Ref<Shader> ps = Load(Stage::kPixel, "ps/model_lit.pso");
    Ref<InputLayout> layout = Layout("model_lit", {{"POSITION", 0, Format::kR32G32B32A32Float, 0, 0},
                                                   {"TEXCOORD", 0, Format::kR32G32Float, 0, 16}});
    ASSERT_TRUE(vs && ps && layout);
    const TexturedVertex quad[6] = {{-1, -1, -2, 1, 0, 1}, {1, -1, -2, 1, 1, 1}, {-1, 1, -2, 1, 0, 0},
                                    {1, -1, -2, 1, 1, 1},  {1, 1, -2, 1, 1, 0},  {-1, 1, -2, 1, 0, 0}};
    // The map light block: a white sun (rows 2 and 4) full on the quad, which with a white shadow
    // colour (row 1) and no ambient lights it by exactly 1; the point-light power row set.
    float light[47][4] = {};
    light[1][0] = light[1][1] = light[1][2] = 1.0f;
    light[2][2] = 1.0f;
    light[4][0] = light[4][1] = light[4][2] = 1.0f;
    light[37][1] = 1.0f;
    Ref<Buffer> lightBlock = MakeBuffer(light, sizeof light, bind::kConstantBuffer, Usage::kDefault);
    Buffer* lb = lightBlock.Get();
    C().SetConstantBuffers(Stage::kPixel, 6, 1, &lb);
    SamplerDesc point;
    point.filter = 0;
    Ref<SamplerState> sampler;
    ASSERT_EQ(D().CreateSamplerState(point, sampler.Out()), Result::kOk);
    SamplerState* s = sampler.Get();
    C().SetSamplers(Stage::kPixel, 0, 1, &s);
    const float black[4] = {0, 0, 0, 1};

    const std::vector<uint8_t> plain = Draw(vs.Get(), ps.Get(), layout.Get(), quad, sizeof quad,
                                            sizeof(TexturedVertex), 8, 8, black);
    const uint32_t untextured = Pixel(plain, 8, 1, 4);
    EXPECT_NEAR(TexturedChannel(untextured, 0), 184, 3);  // 0.72 of white
    EXPECT_EQ(Pixel(plain, 8, 6, 4), untextured);

    Ref<ShaderResourceView> texels = TwoTexels();
    ShaderResourceView* t = texels.Get();
    ASSERT_EQ(C().SetShaderResources(Stage::kPixel, 0, 1, &t), Result::kOk);
    const std::vector<uint8_t> pixels = Draw(vs.Get(), ps.Get(), layout.Get(), quad, sizeof quad,
                                             sizeof(TexturedVertex), 8, 8, black);
    const uint32_t left = Pixel(pixels, 8, 1, 4), right = Pixel(pixels, 8, 6, 4);
    EXPECT_NEAR(TexturedChannel(left, 0), 184, 3) << std::hex << left;
    EXPECT_LE(TexturedChannel(left, 2), 2) << std::hex << left;
    EXPECT_LE(TexturedChannel(right, 0), 2) << std::hex << right;
    EXPECT_NEAR(TexturedChannel(right, 2), 168, 3) << std::hex << right;  // 0.66 of blue
    ShaderResourceView* none = nullptr;
    C().SetShaderResources(Stage::kPixel, 0, 1, &none);
}

// A menu panel needs only positions and draws its plate colour, a little lighter at the top of
// the target than at its bottom.
TEST_F(ModelTextures, AMenuPanelDrawsItsPlateFromPositionsAlone) {
    Ref<Shader> vs = Load(Stage::kVertex, "vs/menu_panel.vso");
    Ref<Shader> ps = Load(Stage::kPixel, "ps/menu_panel.pso");
    Ref<InputLayout> layout = Layout("menu_panel", {{"POSITION", 0, Format::kR32G32B32A32Float, 0, 0}});
    ASSERT_TRUE(vs && ps && layout);
    const float quad[6][4] = {{-1, -1, 0, 1}, {1, -1, 0, 1}, {-1, 1, 0, 1}, {1, -1, 0, 1}, {1, 1, 0, 1}, {-1, 1, 0, 1}};
    const float black[4] = {0, 0, 0, 1};
    const std::vector<uint8_t> pixels = Draw(vs.Get(), ps.Get(), layout.Get(), quad, sizeof quad, 16, 4, 4, black);
    const uint32_t top = Pixel(pixels, 4, 1, 0), bottom = Pixel(pixels, 4, 1, 3);
    // Not blended here: the plate's own colour, blue above red and green.
    EXPECT_GT(TexturedChannel(top, 2), TexturedChannel(top, 0)) << std::hex << top;
    EXPECT_GT(TexturedChannel(top, 2), 0) << std::hex << top;
    EXPECT_GE(TexturedChannel(top, 2), TexturedChannel(bottom, 2)) << std::hex << top << " " << bottom;
}

}  // namespace
}  // namespace plat::gfx::vktest
