// The sample data's own shaders (data/shader, compiled by the build into our blobs) drawn on the
// Vulkan device with the validation layers on: each case binds what the engine's pass binds and
// reads the pixels back, so a shader that reads the wrong slot, row or input shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/platform/gfx/vulkan_test_support.h"

namespace plat::gfx::vktest {
namespace {

// Rows of a 4x4 matrix as the engine stores it (row by row, for column vectors).
struct Matrix {
    float m[16];
};
constexpr Matrix kIdentity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
// View space straight to clip space: x and y as they are, every depth at 0.5.
constexpr Matrix kFlatProjection{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.5f, 0, 0, 0, 1}};

struct Rgb {
    float r, g, b;
};

int Channel(uint32_t pixel, int c) {
    return static_cast<int>((pixel >> (8 * c)) & 0xFF);
}

class SampleShaders : public VulkanDeviceTest {
protected:
    static std::vector<uint8_t> ReadBlob(const std::string& relative) {
        std::ifstream in(std::string(VARO_SAMPLE_SHADER_DIR) + "/" + relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    Ref<Shader> Load(Stage stage, const std::string& relative) {
        const std::vector<uint8_t> blob = ReadBlob(relative);
        Ref<Shader> shader;
        EXPECT_FALSE(blob.empty()) << relative << " was not built";
        if (!blob.empty())
            EXPECT_EQ(D().CreateShader(stage, blob.data(), blob.size(), shader.Out()), Result::kOk)
                << relative;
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
    Ref<Buffer> Constants(const void* data, uint32_t bytes) {
        BufferDesc desc{bytes, Usage::kDefault, bind::kConstantBuffer, 0, 0, 0};
        SubresourceData initial{data, 0, 0};
        Ref<Buffer> buffer;
        EXPECT_EQ(D().CreateBuffer(desc, &initial, buffer.Out()), Result::kOk);
        return buffer;
    }
    Ref<Buffer> Vertices(const void* data, uint32_t bytes) {
        BufferDesc desc{bytes, Usage::kImmutable, bind::kVertexBuffer, 0, 0, 0};
        SubresourceData initial{data, 0, 0};
        Ref<Buffer> buffer;
        EXPECT_EQ(D().CreateBuffer(desc, &initial, buffer.Out()), Result::kOk);
        return buffer;
    }
    // A structured buffer of `stride`-byte elements (zeros without data), readable by shaders and,
    // with `unordered`, writable by compute shaders.
    Ref<Buffer> Structured(const void* data, uint32_t bytes, uint32_t stride, bool unordered = false) {
        BufferDesc desc{
            bytes, Usage::kDefault,   bind::kShaderResource | (unordered ? bind::kUnorderedAccess : 0u),
            0,     misc::kStructured, stride};
        SubresourceData initial{data, 0, 0};
        Ref<Buffer> buffer;
        EXPECT_EQ(D().CreateBuffer(desc, data != nullptr ? &initial : nullptr, buffer.Out()), Result::kOk);
        return buffer;
    }
    Ref<ShaderResourceView> ResourceView(Resource* resource) {
        Ref<ShaderResourceView> view;
        EXPECT_EQ(D().CreateShaderResourceView(resource, nullptr, view.Out()), Result::kOk);
        return view;
    }
    // The draw context's second transform block: world, view x world, projection x view x world,
    // and two more matrices the shaders here do not read.
    Ref<Buffer> Transforms(const Matrix& world, const Matrix& viewWorld, const Matrix& all) {
        Matrix block[5] = {world, viewWorld, all, kIdentity, kIdentity};
        return Constants(block, sizeof block);
    }
    // Binds a target of w x h, both-sided rasterizing and the program; the caller binds the rest.
    void BindProgram(RenderTargetView* target, uint32_t w, uint32_t h, Shader* vs, Shader* ps,
                     InputLayout* layout) {
        C().SetRenderTargets(1, &target, nullptr);
        const Viewport viewport{0, 0, static_cast<float>(w), static_cast<float>(h), 0, 1};
        C().SetViewports(1, &viewport);
        if (!m_bothSides) {
            RasterizerDesc desc;
            desc.cull = CullMode::kNone;
            EXPECT_EQ(D().CreateRasterizerState(desc, m_bothSides.Out()), Result::kOk);
        }
        C().SetRasterizerState(m_bothSides.Get());
        C().SetShader(Stage::kVertex, vs);
        C().SetShader(Stage::kPixel, ps);
        C().SetInputLayout(layout);
        C().SetTopology(Topology::kTriangleList);
    }
    void BindVertices(Buffer* vertices, uint32_t stride) {
        const uint32_t zero = 0;
        C().SetVertexBuffers(0, 1, &vertices, &stride, &zero);
    }
    void SetConstants(Stage stage, uint32_t slot, Buffer* buffer) {
        C().SetConstantBuffers(stage, slot, 1, &buffer);
    }
    void SetResource(Stage stage, uint32_t slot, ShaderResourceView* view) {
        EXPECT_EQ(C().SetShaderResources(stage, slot, 1, &view), Result::kOk) << "slot " << slot;
    }

    Ref<RasterizerState> m_bothSides;
};

// ---- lit models ----------------------------------------------------------------------------

struct LitVertex {
    float x, y, z, w;
    float u, v;
};
// A quad over the whole target, in the plane z = -2 of view space (facing the eye at the origin),
// its texture coordinates across it (no texture is bound here: the empty slot counts as white).
constexpr LitVertex kFacingQuad[6] = {{-1, -1, -2, 1, 0, 1}, {1, -1, -2, 1, 1, 1}, {-1, 1, -2, 1, 0, 0},
                                      {1, -1, -2, 1, 1, 1},  {1, 1, -2, 1, 1, 0},  {-1, 1, -2, 1, 0, 0}};
constexpr Rgb kPlainAlbedo{0.72f, 0.70f, 0.66f};

// The map light block: 47 rows, of which the lighting reads the ambient (0), the shadow colour (1),
// the sun's direction (2) and colour (4), the point-light power (37 y) and the light ambient (40).
struct MapLight {
    float rows[47][4] = {};
    MapLight(Rgb ambient, Rgb shadow, const float sun[3], Rgb sunColour) {
        Set(0, ambient);
        Set(1, shadow);
        rows[2][0] = sun[0], rows[2][1] = sun[1], rows[2][2] = sun[2];
        Set(4, sunColour);
        rows[37][1] = 1.0f;
    }
    void Set(int row, Rgb c) { rows[row][0] = c.r, rows[row][1] = c.g, rows[row][2] = c.b; }
};

class LitModels : public SampleShaders {
protected:
    void SetUp() override {
        SampleShaders::SetUp();
        if (HasFatalFailure()) return;
        m_vs = Load(Stage::kVertex, "vs/model_lit.vso");
        m_ps = Load(Stage::kPixel, "ps/model_lit.pso");
        m_layout = Layout("model_lit", {{"POSITION", 0, Format::kR32G32B32A32Float, 0, 0},
                                        {"TEXCOORD", 0, Format::kR32G32Float, 0, 16}});
        m_quad = Vertices(kFacingQuad, sizeof kFacingQuad);
        m_transforms = Transforms(kIdentity, kIdentity, kFlatProjection);
        ASSERT_TRUE(m_vs && m_ps && m_layout && m_quad && m_transforms);
    }
    // Draws the facing quad into a fresh w x h target with the map light (and whatever the caller
    // bound before) and returns its pixels.
    std::vector<uint8_t> DrawQuad(const MapLight& light, uint32_t w, uint32_t h) {
        Target target = MakeTarget(w, h);
        const float black[4] = {0, 0, 0, 1};
        C().ClearRenderTarget(target.view.Get(), black);
        BindProgram(target.view.Get(), w, h, m_vs.Get(), m_ps.Get(), m_layout.Get());
        BindVertices(m_quad.Get(), sizeof(LitVertex));
        SetConstants(Stage::kVertex, 2, m_transforms.Get());
        Ref<Buffer> lightBlock = Constants(&light, sizeof light);
        SetConstants(Stage::kPixel, 6, lightBlock.Get());
        EXPECT_EQ(C().Draw(6, 0), Result::kOk);
        return ReadBack(target.texture.Get());
    }

    Ref<Shader> m_vs, m_ps;
    Ref<InputLayout> m_layout;
    Ref<Buffer> m_quad, m_transforms;
};

// The sun lights a surface by its facing: full facing gives ambient plus the sun's colour, a sun
// behind the surface leaves the ambient turned to the shadow colour, a sun at 60 degrees half of
// each; the result is the plain albedo times that light.
TEST_F(LitModels, TheSunLightsASurfaceByItsFacing) {
    struct Case {
        const char* name;
        float sun[3];
        float light;  // what the albedo is multiplied by
    } const cases[] = {
        {"facing", {0, 0, 1}, 0.2f + 0.6f},
        {"behind", {0, 0, -1}, 0.2f * 0.5f},
        {"sixty degrees", {0, 0.8660254f, 0.5f}, 0.2f * 0.75f + 0.6f * 0.5f},
    };
    for (const Case& c : cases) {
        const MapLight light({0.2f, 0.2f, 0.2f}, {0.5f, 0.5f, 0.5f}, c.sun, {0.6f, 0.6f, 0.6f});
        const std::vector<uint8_t> pixels = DrawQuad(light, 8, 8);
        const uint32_t pixel = Pixel(pixels, 8, 4, 4);
        const float want[3] = {kPlainAlbedo.r * c.light, kPlainAlbedo.g * c.light, kPlainAlbedo.b * c.light};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(Channel(pixel, k), std::lround(want[k] * 255.0f), 2) << c.name << " channel " << k;
        // Every pixel of the flat quad takes the same light.
        EXPECT_EQ(Pixel(pixels, 8, 0, 0), pixel) << c.name;
        EXPECT_EQ(Pixel(pixels, 8, 7, 7), pixel) << c.name;
    }
}

// A draw of the model lists gives its material colour at slot 3 (first float 1): it replaces the
// plain albedo.
TEST_F(LitModels, TheMaterialColourOfAModelListDrawReplacesThePlainAlbedo) {
    const float sun[3] = {0, 0, 1};
    const MapLight light({0.0f, 0.0f, 0.0f}, {1, 1, 1}, sun, {1, 1, 1});
    float draw[20] = {1, 0, 0, 0, 0.25f, 0.5f, 1.0f, 1.0f};
    Ref<Buffer> drawBlock = Constants(draw, sizeof draw);
    SetConstants(Stage::kPixel, 3, drawBlock.Get());
    const std::vector<uint8_t> pixels = DrawQuad(light, 8, 8);
    EXPECT_TRUE(std::abs(Channel(Pixel(pixels, 8, 4, 4), 0) - 64) <= 1 &&
                std::abs(Channel(Pixel(pixels, 8, 4, 4), 1) - 128) <= 1 &&
                Channel(Pixel(pixels, 8, 4, 4), 2) == 255)
        << std::hex << Pixel(pixels, 8, 4, 4);
}

// The sun's shadow map: a surface the first cascade covers is shadowed where the map holds a
// depth nearer the sun; where the first cascade does not reach, the second answers (here the
// surface is nearer the sun than the occluder: lit).
TEST_F(LitModels, TheShadowMapDarkensWhatItsCascadeSeesBehindAnOccluder) {
    TextureDesc desc;
    desc.width = desc.height = 8;
    desc.arraySize = 2;
    desc.format = Format::kR32Typeless;
    desc.bindFlags = bind::kDepthStencil | bind::kShaderResource;
    Ref<Texture> map;
    ASSERT_EQ(D().CreateTexture(desc, nullptr, map.Out()), Result::kOk);
    // Both cascades' layers hold an occluder at depth 0.2.
    ViewDesc dsv{Format::kD32Float, ViewDimension::kTexture2DArray, 0, 1, 0, 2};
    Ref<DepthStencilView> mapDepth;
    ASSERT_EQ(D().CreateDepthStencilView(map.Get(), &dsv, mapDepth.Out()), Result::kOk);
    C().ClearDepthStencil(mapDepth.Get(), clear_flags::kDepth, 0.2f, 0);
    ViewDesc srv{Format::kR32Float, ViewDimension::kTexture2DArray, 0, 1, 0, 2};
    Ref<ShaderResourceView> mapView;
    ASSERT_EQ(D().CreateShaderResourceView(map.Get(), &srv, mapView.Out()), Result::kOk);
    // The pipeline's comparison sampler: shadowed where the reference is greater than the map.
    SamplerDesc compare;
    compare.filter = filter::kComparison;
    compare.comparison = static_cast<uint8_t>(Comparison::kGreater);
    compare.addressU = compare.addressV = compare.addressW = AddressMode::kBorder;
    for (float& c : compare.borderColor) c = 1.0f;
    Ref<SamplerState> sampler;
    ASSERT_EQ(D().CreateSamplerState(compare, sampler.Out()), Result::kOk);
    SetResource(Stage::kPixel, 15, mapView.Get());
    SamplerState* samplers = sampler.Get();
    C().SetSamplers(Stage::kPixel, 15, 1, &samplers);
    float frame[128] = {};
    frame[32] = frame[33] = 8.0f;  // the shadow map's size: a pipeline drew one
    Ref<Buffer> frameBlock = Constants(frame, sizeof frame);
    SetConstants(Stage::kPixel, 8, frameBlock.Get());

    const float sun[3] = {0, 0, 1};
    MapLight light({0.2f, 0.2f, 0.2f}, {0.5f, 0.5f, 0.5f}, sun, {0.6f, 0.6f, 0.6f});
    // Cascade 0 sees the left half of the quad (moved right by one unit it spans 0..1) at depth
    // 0.5, behind the occluder; cascade 1 sees all of it at depth 0.1, in front of it.
    Matrix cascade0 = kFlatProjection;
    cascade0.m[3] = 1.0f;
    Matrix cascade1 = kFlatProjection;
    cascade1.m[11] = 0.1f;
    std::memcpy(light.rows[5], cascade0.m, sizeof cascade0);
    std::memcpy(light.rows[9], cascade1.m, sizeof cascade1);
    const std::vector<uint8_t> pixels = DrawQuad(light, 8, 8);
    EXPECT_NEAR(Channel(Pixel(pixels, 8, 2, 4), 0), std::lround(kPlainAlbedo.r * 0.1f * 255.0f), 2)
        << "shadowed";
    EXPECT_NEAR(Channel(Pixel(pixels, 8, 6, 4), 0), std::lround(kPlainAlbedo.r * 0.8f * 255.0f), 2) << "lit";
}

// The light-tile pass lists a point light in the tiles its sphere covers; the lit shader then
// adds it where the surface is inside its radius (brighter nearer the light) and nowhere else.
TEST_F(LitModels, APointLightListedByTheTilePassBrightensOnlyWhatItsRadiusReaches) {
    Ref<Shader> tiles = Load(Stage::kCompute, "cs_light_tile.cfxo");
    ASSERT_TRUE(tiles);
    // Two records: an empty one (intensity 0), then a red light at (-0.5, 0, -1.7), radius 0.8.
    const float records[16] = {0, 0, 0, 0, 0, 0, 0, 0, -0.5f, 0, -1.7f, 0.8f, 1.0f, 0, 0, 1.0f};
    Ref<Buffer> lights = Structured(records, sizeof records, 32);
    Ref<ShaderResourceView> lightView = ResourceView(lights.Get());
    Ref<Buffer> tileBuffer = Structured(nullptr, 1920 * 1080 * 16, 16, true);
    Ref<UnorderedAccessView> tileOut;
    ASSERT_EQ(D().CreateUnorderedAccessView(tileBuffer.Get(), nullptr, tileOut.Out()), Result::kOk);
    struct TileBlock {
        Matrix view, projection;
        float nearZ, farZ, large;
        uint32_t zero, width, height, unused[2];
    } const block{kIdentity, kFlatProjection, 0.1f, 100.0f, 0.0f, 0, 16, 16, {0, 0}};
    static_assert(sizeof(TileBlock) == 160);
    Ref<Buffer> blockBuffer = Constants(&block, sizeof block);
    C().SetShader(Stage::kCompute, tiles.Get());
    SetConstants(Stage::kCompute, 0, blockBuffer.Get());
    SetResource(Stage::kCompute, 3, lightView.Get());
    UnorderedAccessView* out = tileOut.Get();
    C().SetUnorderedViews(0, 1, &out);
    ASSERT_EQ(C().Dispatch(120, 68, 1), Result::kOk);
    UnorderedAccessView* none = nullptr;
    C().SetUnorderedViews(0, 1, &none);

    const float sun[3] = {0, 0, 1};
    const MapLight light({0.2f, 0.2f, 0.2f}, {1, 1, 1}, sun, {0, 0, 0});
    // The frame uniform's render size maps the target's pixels onto the tile grid.
    float frame[128] = {};
    frame[36] = 16.0f, frame[37] = 16.0f;
    Ref<Buffer> frameBlock = Constants(frame, sizeof frame);
    SetConstants(Stage::kPixel, 8, frameBlock.Get());
    const std::vector<uint8_t> plain = DrawQuad(light, 16, 16);
    Ref<ShaderResourceView> tileView = ResourceView(tileBuffer.Get());
    SetResource(Stage::kPixel, 17, tileView.Get());
    const std::vector<uint8_t> lit = DrawQuad(light, 16, 16);
    const int plainRed = Channel(Pixel(plain, 16, 4, 8), 0);
    // Pixel 4 is 0.06 from the light's foot on the quad, pixel 6 0.31: both reached, the nearer more.
    EXPECT_GT(Channel(Pixel(lit, 16, 4, 8), 0), Channel(Pixel(lit, 16, 6, 8), 0));
    EXPECT_GT(Channel(Pixel(lit, 16, 6, 8), 0), plainRed + 20);
    // The light is red: green stays; the right half is beyond the radius.
    EXPECT_EQ(Channel(Pixel(lit, 16, 4, 8), 1), Channel(Pixel(plain, 16, 4, 8), 1));
    EXPECT_EQ(Pixel(lit, 16, 13, 8), Pixel(plain, 16, 13, 8));
    EXPECT_EQ(Pixel(lit, 16, 4, 1), Pixel(plain, 16, 4, 1)) << "the top row is beyond the radius too";
}

// ---- skinned models ------------------------------------------------------------------------

struct SkinVertex {
    float position[4];
    float weights[4];
    uint8_t indices[4];
    float uv[2];
};
static_assert(sizeof(SkinVertex) == 44);

// Each pass's skinned vertex shader reads its palette at the slot that pass binds: a quad in the
// left half bound wholly to bone 1, which moves it one unit right, shows in the right half; with
// nothing at the slot it stays where the mesh has it.
TEST_F(SampleShaders, ASkinnedVertexIsMovedByItsBoneFromThePaletteSlotOfItsPass) {
    struct Case {
        const char* vs;
        uint32_t paletteSlot;
        bool bound;
    } const cases[] = {
        {"model_skin", 4, true},
        {"model_skin_shadow", 7, true},
        {"model_skin_depth", 16, true},
        {"model_skin", 4, false},
    };
    auto v = [](float x, float y) { return SkinVertex{{x, y, 0, 1}, {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0}}; };
    const SkinVertex quad[6] = {v(-1, -1), v(0, -1), v(-1, 1), v(0, -1), v(0, 1), v(-1, 1)};
    Ref<Buffer> vertices = Vertices(quad, sizeof quad);
    // Bone 0 the identity, bone 1 a move of +1 in x (three rows of four floats each).
    const float palette[24] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0};
    Ref<Buffer> bones = Structured(palette, sizeof palette, 48);
    Ref<ShaderResourceView> boneView = ResourceView(bones.Get());
    Ref<Buffer> transforms = Transforms(kIdentity, kIdentity, kFlatProjection);
    Ref<Shader> ps = Load(Stage::kPixel, "ps/error.pso");
    for (const Case& c : cases) {
        Ref<Shader> vs = Load(Stage::kVertex, std::string("vs/") + c.vs + ".vso");
        Ref<InputLayout> layout = Layout(c.vs, {{"POSITION", 0, Format::kR32G32B32A32Float, 0, 0},
                                                {"BLENDWEIGHT", 0, Format::kR32G32B32A32Float, 0, 16},
                                                {"BLENDINDICES", 0, Format::kR8G8B8A8Uint, 0, 32},
                                                {"TEXCOORD", 0, Format::kR32G32Float, 0, 36}});
        ASSERT_TRUE(vs && layout && ps) << c.vs;
        Target target = MakeTarget(16, 16);
        const float black[4] = {0, 0, 0, 1};
        C().ClearRenderTarget(target.view.Get(), black);
        BindProgram(target.view.Get(), 16, 16, vs.Get(), ps.Get(), layout.Get());
        BindVertices(vertices.Get(), sizeof(SkinVertex));
        SetConstants(Stage::kVertex, 2, transforms.Get());
        SetResource(Stage::kVertex, c.paletteSlot, c.bound ? boneView.Get() : nullptr);
        ASSERT_EQ(C().Draw(6, 0), Result::kOk);
        SetResource(Stage::kVertex, c.paletteSlot, nullptr);
        const std::vector<uint8_t> pixels = ReadBack(target.texture.Get());
        const uint32_t magenta = Rgba(255, 0, 255);
        EXPECT_EQ(Pixel(pixels, 16, 12, 8) == magenta, c.bound) << c.vs << " bound " << c.bound;
        EXPECT_EQ(Pixel(pixels, 16, 3, 8) == magenta, !c.bound) << c.vs << " bound " << c.bound;
    }
}

// ---- post passes --------------------------------------------------------------------------

struct QuadVertex {
    float position[4];
    float uv[2];
};

class PostPasses : public SampleShaders {
protected:
    void SetUp() override {
        SampleShaders::SetUp();
        if (HasFatalFailure()) return;
        const QuadVertex v[6] = {{{-1, 1, 0, 1}, {0, 0}}, {{1, 1, 0, 1}, {1, 0}},  {{-1, -1, 0, 1}, {0, 1}},
                                 {{1, 1, 0, 1}, {1, 0}},  {{1, -1, 0, 1}, {1, 1}}, {{-1, -1, 0, 1}, {0, 1}}};
        m_quad = Vertices(v, sizeof v);
        m_vs = Load(Stage::kVertex, "vs/2d_direct.vso");
        m_layout = Layout("2d_direct", {{"POSITION", 0, Format::kR32G32B32A32Float, 0, 0},
                                        {"TEXCOORD", 0, Format::kR32G32Float, 0, 16}});
        SamplerDesc point;
        point.filter = 0;
        ASSERT_EQ(D().CreateSamplerState(point, m_point.Out()), Result::kOk);
        ASSERT_TRUE(m_quad && m_vs && m_layout);
    }
    // A w x h RGBA8 texture of the given texels (row by row) and its view.
    struct Image {
        Ref<Texture> texture;
        Ref<ShaderResourceView> view;
    };
    Image MakeImage(uint32_t w, uint32_t h, const std::vector<uint32_t>& texels, uint32_t extraBind = 0) {
        TextureDesc desc;
        desc.width = w;
        desc.height = h;
        desc.format = Format::kR8G8B8A8Unorm;
        desc.bindFlags = bind::kShaderResource | extraBind;
        SubresourceData data{texels.data(), w * 4, 0};
        Image image;
        EXPECT_EQ(D().CreateTexture(desc, &data, image.texture.Out()), Result::kOk);
        if (image.texture) image.view = ResourceView(image.texture.Get());
        return image;
    }
    // The full-screen quad through `ps` into a fresh w x h target (cleared to black); the caller
    // binds the pass's resources first. Pixel sampler slots 0-3 point-sample unless bound again.
    std::vector<uint8_t> DrawPass(Shader* ps, uint32_t w, uint32_t h) {
        Target target = MakeTarget(w, h);
        const float black[4] = {0, 0, 0, 0};
        C().ClearRenderTarget(target.view.Get(), black);
        BindProgram(target.view.Get(), w, h, m_vs.Get(), ps, m_layout.Get());
        BindVertices(m_quad.Get(), sizeof(QuadVertex));
        EXPECT_EQ(C().Draw(6, 0), Result::kOk);
        return ReadBack(target.texture.Get());
    }
    void PointSamplers() {
        SamplerState* samplers[4] = {m_point.Get(), m_point.Get(), m_point.Get(), m_point.Get()};
        C().SetSamplers(Stage::kPixel, 0, 4, samplers);
    }
    // Runs compute shader `name` over x x y groups with `block` at slot 0.
    void Dispatch(const char* name, const void* block, uint32_t bytes, uint32_t x, uint32_t y) {
        Ref<Shader> cs = Load(Stage::kCompute, std::string(name) + ".cfxo");
        ASSERT_TRUE(cs) << name;
        Ref<Buffer> constants = Constants(block, bytes);
        C().SetShader(Stage::kCompute, cs.Get());
        SetConstants(Stage::kCompute, 0, constants.Get());
        ASSERT_EQ(C().Dispatch(x, y, 1), Result::kOk) << name;
    }
    // A structured buffer of floats, readable and writable by compute shaders, with its views.
    struct Floats {
        Ref<Buffer> buffer;
        Ref<ShaderResourceView> read;
        Ref<UnorderedAccessView> write;
    };
    Floats MakeFloats(const std::vector<float>& values) {
        Floats f;
        f.buffer = Structured(values.data(), static_cast<uint32_t>(values.size() * 4), 4, true);
        f.read = ResourceView(f.buffer.Get());
        EXPECT_EQ(D().CreateUnorderedAccessView(f.buffer.Get(), nullptr, f.write.Out()), Result::kOk);
        return f;
    }
    std::vector<float> ReadFloats(Buffer* buffer, size_t count) {
        BufferDesc desc{static_cast<uint32_t>(count * 4), Usage::kStaging, 0, cpu_access::kRead, 0, 0};
        Ref<Buffer> staging;
        EXPECT_EQ(D().CreateBuffer(desc, nullptr, staging.Out()), Result::kOk);
        EXPECT_EQ(C().CopyResource(staging.Get(), buffer), Result::kOk);
        MappedSubresource mapped;
        EXPECT_EQ(C().Map(staging.Get(), 0, MapKind::kRead, 0, &mapped), Result::kOk);
        std::vector<float> out(static_cast<const float*>(mapped.data),
                               static_cast<const float*>(mapped.data) + count);
        C().Unmap(staging.Get(), 0);
        return out;
    }
    void SetUnordered(uint32_t slot, UnorderedAccessView* view) { C().SetUnorderedViews(slot, 1, &view); }

    Ref<Buffer> m_quad;
    Ref<Shader> m_vs;
    Ref<InputLayout> m_layout;
    Ref<SamplerState> m_point;
};

// The exposure measurement: the scene's regions reduced to their log luminance, those to one
// luminance (the geometric mean: a screen half at 0.25 and half at 1.0 measures 0.5, where a
// plain mean would say 0.625), which the adaptation follows by its factor, or takes at once
// after a reset (both values written).
TEST_F(PostPasses, TheExposureMeasuresTheScenesLogAverageAndTheAdaptationFollowsIt) {
    std::vector<uint32_t> texels(16 * 16);
    for (uint32_t i = 0; i < texels.size(); ++i)
        texels[i] = (i % 16) < 8 ? Rgba(64, 64, 64) : Rgba(255, 255, 255);
    Image scene = MakeImage(16, 16, texels);
    Floats regions = MakeFloats(std::vector<float>(64, 0.5f));
    Floats measured = MakeFloats({0.5f});
    Floats adapted = MakeFloats({0.25f});
    const double want = std::sqrt(64.0 / 255.0);

    const uint32_t texBlock[4] = {8, 8, 16, 16};
    SetResource(Stage::kCompute, 0, scene.view.Get());
    SetUnordered(0, regions.write.Get());
    Dispatch("cs_tex_reduction", texBlock, sizeof texBlock, 8, 8);
    SetResource(Stage::kCompute, 0, nullptr);
    SetUnordered(0, nullptr);
    const uint32_t reduceBlock[4] = {1, 1, 64, 0};
    SetResource(Stage::kCompute, 0, regions.read.Get());
    SetUnordered(0, measured.write.Get());
    Dispatch("cs_buffer_reduction2x2", reduceBlock, sizeof reduceBlock, 1, 1);
    SetResource(Stage::kCompute, 0, nullptr);
    SetUnordered(0, nullptr);
    EXPECT_NEAR(ReadFloats(measured.buffer.Get(), 1)[0], want, 0.002);

    const float lerpBlock[4] = {0.5f, 0, 0, 0};
    SetResource(Stage::kCompute, 0, measured.read.Get());
    SetUnordered(0, adapted.write.Get());
    Dispatch("cs_buffer_lerp", lerpBlock, sizeof lerpBlock, 1, 1);
    SetResource(Stage::kCompute, 0, nullptr);
    SetUnordered(0, nullptr);
    EXPECT_NEAR(ReadFloats(adapted.buffer.Get(), 1)[0], 0.5 * (0.25 + want), 0.002);

    // After a reset: one reduction writes both.
    Floats first = MakeFloats({0.0f});
    Floats second = MakeFloats({0.0f});
    SetResource(Stage::kCompute, 0, regions.read.Get());
    SetUnordered(0, first.write.Get());
    SetUnordered(1, second.write.Get());
    Dispatch("cs_buffer_reduction_out2", reduceBlock, sizeof reduceBlock, 1, 1);
    SetResource(Stage::kCompute, 0, nullptr);
    SetUnordered(0, nullptr);
    SetUnordered(1, nullptr);
    EXPECT_NEAR(ReadFloats(first.buffer.Get(), 1)[0], want, 0.002);
    EXPECT_NEAR(ReadFloats(second.buffer.Get(), 1)[0], want, 0.002);
}

// The tone map's curve: mid grey at an adapted luminance of 0.5 stays near itself (compressed
// towards the maximum luminance 1.2), at 0.25 it is exposed twice as bright before the curve;
// with the enable share 0 the scene passes as it is, and the character mask picks the
// characters' share.
TEST_F(PostPasses, TheToneMapCurveFollowsTheAdaptedLuminance) {
    Ref<Shader> ps = Load(Stage::kPixel, "ps/tonemap.pso");
    ASSERT_TRUE(ps);
    Image scene = MakeImage(4, 4, std::vector<uint32_t>(16, Rgba(128, 128, 128)));
    Image noCharacters = MakeImage(4, 4, std::vector<uint32_t>(16, Rgba(0, 0, 0)));
    Image allCharacters = MakeImage(4, 4, std::vector<uint32_t>(16, Rgba(255, 0, 0)));
    struct Case {
        float adapted, enable, charaShare;
        bool characters;
        int want;
    } const cases[] = {
        {0.5f, 1, 0, false, 115},
        {0.25f, 1, 0, false, 217},
        {0.25f, 0, 0, false, 128},
        {0.25f, 0, 1, true, 217},
    };
    for (const Case& c : cases) {
        Floats adapted = MakeFloats({c.adapted});
        const float block[8] = {1.2f, 0.5f, c.enable, c.charaShare, 0, 0, 0, 0};
        Ref<Buffer> constants = Constants(block, sizeof block);
        PointSamplers();
        SetConstants(Stage::kPixel, 0, constants.Get());
        SetResource(Stage::kPixel, 0, scene.view.Get());
        SetResource(Stage::kPixel, 1, adapted.read.Get());
        SetResource(Stage::kPixel, 2, c.characters ? allCharacters.view.Get() : noCharacters.view.Get());
        const std::vector<uint8_t> pixels = DrawPass(ps.Get(), 4, 4);
        SetResource(Stage::kPixel, 1, nullptr);
        EXPECT_NEAR(Channel(Pixel(pixels, 4, 1, 1), 0), c.want, 2) << c.adapted << " " << c.enable;
        EXPECT_EQ(Channel(Pixel(pixels, 4, 1, 1), 3), 255) << "alpha is kept";
    }
}

// The post chain's Gaussian blur spreads a point along its axis by the weights (the centre
// taken twice), symmetrically, and nowhere off the axis or beyond seven steps.
TEST_F(PostPasses, TheGaussBlurSpreadsAPointByItsWeightsAlongItsAxis) {
    Ref<Shader> ps = Load(Stage::kPixel, "ps/gauss.pso");
    ASSERT_TRUE(ps);
    std::vector<uint32_t> texels(32 * 4, Rgba(0, 0, 0, 0));
    texels[1 * 32 + 16] = Rgba(255, 255, 255, 255);
    Image point = MakeImage(32, 4, texels);
    const float weights[8] = {0.2f, 0.12f, 0.06f, 0.03f, 0.02f, 0.01f, 0.005f, 0.005f};
    float block[16] = {1.0f / 32.0f, 0, 0, 0, 1, 1, 1, 1};
    std::memcpy(block + 8, weights, sizeof weights);
    Ref<Buffer> constants = Constants(block, sizeof block);
    PointSamplers();
    SetConstants(Stage::kPixel, 6, constants.Get());
    SetResource(Stage::kPixel, 0, point.view.Get());
    const std::vector<uint8_t> pixels = DrawPass(ps.Get(), 32, 4);
    EXPECT_NEAR(Channel(Pixel(pixels, 32, 16, 1), 0), std::lround(2 * weights[0] * 255), 1);
    for (int i = 1; i < 8; ++i) {
        EXPECT_NEAR(Channel(Pixel(pixels, 32, 16 + i, 1), 0), std::lround(weights[i] * 255), 1) << i;
        EXPECT_EQ(Pixel(pixels, 32, 16 - i, 1), Pixel(pixels, 32, 16 + i, 1)) << i;
    }
    EXPECT_EQ(Pixel(pixels, 32, 24, 1), 0u);
    EXPECT_EQ(Pixel(pixels, 32, 16, 2), 0u) << "a horizontal step blurs no other row";
}

// The bloom keeps of the scene and of the map's bright parts what is above each threshold
// (softened over the allowance), tinted by its row; what is below gives nothing.
TEST_F(PostPasses, TheBloomKeepsWhatIsAboveEachThreshold) {
    Ref<Shader> ps = Load(Stage::kPixel, "ps/bloom_sublum.pso");
    ASSERT_TRUE(ps);
    struct Case {
        const char* name;
        uint32_t scene, map;
        float sceneThreshold, mapThreshold;
        int wantRed, wantGreen;
    } const cases[] = {
        {"both below", Rgba(100, 100, 100), Rgba(100, 100, 100), 0.6f, 0.6f, 0, 0},
        // Grey 204 (0.8) over a threshold of 0.5 keeps 0.3 of it, tinted red only.
        {"scene above", Rgba(204, 204, 204), Rgba(0, 0, 0), 0.5f, 0.9f, 77, 0},
        {"map above", Rgba(0, 0, 0), Rgba(204, 204, 204), 0.9f, 0.5f, 77, 77},
    };
    for (const Case& c : cases) {
        Image scene = MakeImage(4, 4, std::vector<uint32_t>(16, c.scene));
        Image map = MakeImage(4, 4, std::vector<uint32_t>(16, c.map));
        const float block[12] = {1, 0, 0, c.sceneThreshold, 1, 1, 0, c.mapThreshold, 0.01f, 0, 0, 0};
        Ref<Buffer> constants = Constants(block, sizeof block);
        PointSamplers();
        SetConstants(Stage::kPixel, 6, constants.Get());
        SetResource(Stage::kPixel, 0, scene.view.Get());
        SetResource(Stage::kPixel, 1, map.view.Get());
        const std::vector<uint8_t> pixels = DrawPass(ps.Get(), 4, 4);
        EXPECT_NEAR(Channel(Pixel(pixels, 4, 2, 2), 0), c.wantRed, 2) << c.name;
        EXPECT_NEAR(Channel(Pixel(pixels, 4, 2, 2), 1), c.wantGreen, 2) << c.name;
        EXPECT_EQ(Channel(Pixel(pixels, 4, 2, 2), 2), 0) << c.name;
    }
}

// A bloom level is blurred into the top-left 1 / S of its target (S its whole downsampling),
// reading its source over the share the previous step filled: a flat source gives a flat level
// there (the taps stay inside the share) and nothing outside it.
TEST_F(PostPasses, ABloomLevelIsDrawnIntoItsShareOfTheTarget) {
    Ref<Shader> vs = Load(Stage::kVertex, "vs/bloom_level.vso");
    Ref<Shader> ps = Load(Stage::kPixel, "ps/bloom_gauss_x.pso");
    ASSERT_TRUE(vs && ps);
    // The source's left half holds the previous level (grey); the rest is red, which must not
    // leak in.
    std::vector<uint32_t> texels(16 * 16);
    for (uint32_t i = 0; i < texels.size(); ++i)
        texels[i] = (i % 16) < 8 && (i / 16) < 8 ? Rgba(128, 128, 128) : Rgba(255, 0, 0);
    Image source = MakeImage(16, 16, texels);
    // Level 1 after level 0: S = 4, the source's share 2 / 4.
    const float level[8] = {4, 2, 0, 0, 1.0f / 16, 1.0f / 16, 1, 0};
    Ref<Buffer> levelBlock = Constants(level, sizeof level);
    const float weights[8] = {0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f};
    Ref<Buffer> weightBlock = Constants(weights, sizeof weights);
    Ref<InputLayout> layout = Layout("bloom_level", {{"POSITION", 0, Format::kR32G32B32A32Float, 0, 0},
                                                     {"TEXCOORD", 0, Format::kR32G32Float, 0, 16}});
    Target target = MakeTarget(16, 16);
    const float black[4] = {0, 0, 0, 0};
    C().ClearRenderTarget(target.view.Get(), black);
    BindProgram(target.view.Get(), 16, 16, vs.Get(), ps.Get(), layout.Get());
    BindVertices(m_quad.Get(), sizeof(QuadVertex));
    PointSamplers();
    SetConstants(Stage::kVertex, 6, levelBlock.Get());
    SetConstants(Stage::kPixel, 6, weightBlock.Get());
    SetResource(Stage::kPixel, 0, source.view.Get());
    ASSERT_EQ(C().Draw(6, 0), Result::kOk);
    const std::vector<uint8_t> pixels = ReadBack(target.texture.Get());
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 0; x < 16; ++x) {
            const bool inside = x < 4 && y < 4;
            const uint32_t got = Pixel(pixels, 16, x, y);
            if (inside) {
                EXPECT_NEAR(Channel(got, 0), 128, 1) << x << "," << y;
                EXPECT_NEAR(Channel(got, 1), 128, 1) << x << "," << y << ": the source's red leaked in";
            } else {
                EXPECT_EQ(got, 0u) << x << "," << y;
            }
        }
    }
}

// The movie layer turns a frame's four planes into colour: mid grey with neutral chroma stays
// grey, a high Cr turns it red, a high Cb blue, and the alpha plane gives the alpha.
TEST_F(PostPasses, TheMovieLayerTurnsItsPlanesIntoColour) {
    Ref<Shader> ps = Load(Stage::kPixel, "ps/ycbcr.pso");
    ASSERT_TRUE(ps);
    struct Case {
        uint8_t y, cb, cr, a;
        int r, g, b;
    } const cases[] = {
        {128, 128, 128, 255, 128, 128, 128},
        {128, 128, 192, 255, 218, 82, 128},
        {128, 192, 128, 128, 128, 106, 241},
    };
    for (const Case& c : cases) {
        Image planes[4];
        const uint8_t values[4] = {c.y, c.cb, c.cr, c.a};
        for (int p = 0; p < 4; ++p) {
            TextureDesc desc;
            desc.width = desc.height = 2;
            desc.format = Format::kR8Unorm;
            desc.bindFlags = bind::kShaderResource;
            const std::vector<uint8_t> bytes(4, values[p]);
            SubresourceData data{bytes.data(), 2, 0};
            ASSERT_EQ(D().CreateTexture(desc, &data, planes[p].texture.Out()), Result::kOk);
            planes[p].view = ResourceView(planes[p].texture.Get());
            SetResource(Stage::kPixel, p, planes[p].view.Get());
        }
        PointSamplers();
        const std::vector<uint8_t> pixels = DrawPass(ps.Get(), 2, 2);
        const uint32_t got = Pixel(pixels, 2, 1, 1);
        EXPECT_NEAR(Channel(got, 0), c.r, 2) << int(c.cr);
        EXPECT_NEAR(Channel(got, 1), c.g, 2) << int(c.cr);
        EXPECT_NEAR(Channel(got, 2), c.b, 2) << int(c.cb);
        EXPECT_EQ(Channel(got, 3), c.a);
    }
}

// The fast anti-aliasing softens a hard edge where it runs (the columns beside it take shades
// between its two sides) and leaves flat areas as they are.
TEST_F(PostPasses, TheFastAntiAliasingSoftensAnEdgeAndLeavesFlatAreas) {
    Ref<Shader> ps = Load(Stage::kPixel, "ps/fxaa.pso");
    ASSERT_TRUE(ps);
    // A diagonal edge: black above the diagonal, white below.
    std::vector<uint32_t> texels(16 * 16);
    for (uint32_t i = 0; i < texels.size(); ++i)
        texels[i] = (i % 16) < (i / 16) ? Rgba(255, 255, 255) : Rgba(0, 0, 0);
    Image scene = MakeImage(16, 16, texels);
    SamplerDesc linear;
    Ref<SamplerState> sampler;
    ASSERT_EQ(D().CreateSamplerState(linear, sampler.Out()), Result::kOk);
    SamplerState* samplers = sampler.Get();
    C().SetSamplers(Stage::kPixel, 0, 1, &samplers);
    const float block[8] = {1.0f / 16, 1.0f / 16, 0.25f, 8.0f, 1.0f / 8.0f, 0, 0, 0};
    Ref<Buffer> constants = Constants(block, sizeof block);
    SetConstants(Stage::kPixel, 0, constants.Get());
    SetResource(Stage::kPixel, 0, scene.view.Get());
    const std::vector<uint8_t> pixels = DrawPass(ps.Get(), 16, 16);
    int softened = 0;
    for (uint32_t y = 2; y < 14; ++y) {
        for (int dx = -1; dx <= 0; ++dx) {
            const int red = Channel(Pixel(pixels, 16, y + dx, y), 0);
            if (red > 10 && red < 245) ++softened;
        }
    }
    EXPECT_GE(softened, 12) << "the edge's pixels keep their hard shades";
    EXPECT_EQ(Pixel(pixels, 16, 12, 2), Rgba(0, 0, 0)) << "a flat area changed";
    EXPECT_EQ(Pixel(pixels, 16, 2, 12), Rgba(255, 255, 255)) << "a flat area changed";
}

// The depth of field's composite: the blurred scene with each pixel's share of blur as alpha,
// from its stored depth's view distance within the focus range (0.1 to 100, in focus from 1 %
// to 60 % of it): 0.5 away blurs by the near end, 10 away is in focus, 90 away blurs by the far
// end.
TEST_F(PostPasses, TheDepthOfFieldBlursByTheDistanceOutsideTheFocus) {
    Ref<Shader> ps = Load(Stage::kPixel, "ps/depth_of_field.pso");
    ASSERT_TRUE(ps);
    const float n = 0.1f, f = 1000.0f;
    const float distances[3] = {0.5f, 10.0f, 90.0f};
    const int wantAlpha[3] = {153, 0, 191};
    float depths[3];
    for (int i = 0; i < 3; ++i) depths[i] = (n * f / distances[i] - f) / (n - f);
    TextureDesc desc;
    desc.width = 3;
    desc.format = Format::kR32Float;
    desc.bindFlags = bind::kShaderResource;
    SubresourceData data{depths, sizeof depths, 0};
    Image depth;
    ASSERT_EQ(D().CreateTexture(desc, &data, depth.texture.Out()), Result::kOk);
    depth.view = ResourceView(depth.texture.Get());
    Image blurred = MakeImage(3, 1, std::vector<uint32_t>(3, Rgba(255, 255, 255)));
    const float block[8] = {n * f, n - f, n - 0.1f, 1.0f / (100.0f - 0.1f), 0.01f, 0.6f, 100.0f, 2.5f};
    Ref<Buffer> constants = Constants(block, sizeof block);
    PointSamplers();
    SetConstants(Stage::kPixel, 6, constants.Get());
    SetResource(Stage::kPixel, 0, blurred.view.Get());
    SetResource(Stage::kPixel, 1, depth.view.Get());
    const std::vector<uint8_t> pixels = DrawPass(ps.Get(), 3, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(Channel(Pixel(pixels, 3, i, 0), 3), wantAlpha[i], 2) << "at " << distances[i];
}

}  // namespace
}  // namespace plat::gfx::vktest
