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
#include "tests/support/heap_in_use.h"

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

// ---- the pipeline's copies and screen passes ------------------------------------------------

class ScreenPasses : public PostPasses {
protected:
    // A w x h texture of float texels (`channels` floats each, 1, 2 or 4) and its view.
    Image MakeFloatImage(uint32_t w, uint32_t h, uint32_t channels, const std::vector<float>& values) {
        static constexpr Format kFormats[5] = {Format::kUnknown, Format::kR32Float, Format::kR32G32Float,
                                               Format::kUnknown, Format::kR32G32B32A32Float};
        TextureDesc desc;
        desc.width = w;
        desc.height = h;
        desc.format = kFormats[channels];
        desc.bindFlags = bind::kShaderResource;
        SubresourceData data{values.data(), w * channels * 4, 0};
        Image image;
        EXPECT_EQ(D().CreateTexture(desc, &data, image.texture.Out()), Result::kOk);
        if (image.texture) image.view = ResourceView(image.texture.Get());
        return image;
    }
    // The pass through `ps` with `block` (if any) at pixel slot `slot`.
    std::vector<uint8_t> DrawWith(const char* ps, const std::vector<float>& block, uint32_t w, uint32_t h,
                                  uint32_t slot = 0) {
        Ref<Shader> shader = Load(Stage::kPixel, std::string("ps/") + ps + ".pso");
        if (!shader) return std::vector<uint8_t>(size_t{w} * h * 4, 0);
        Ref<Buffer> constants;
        if (!block.empty()) {
            constants = Constants(block.data(), static_cast<uint32_t>(block.size() * 4));
            SetConstants(Stage::kPixel, slot, constants.Get());
        }
        return DrawPass(shader.Get(), w, h);
    }
    // Float texels of a read-back RGBA32F image.
    static float FloatAt(const std::vector<uint8_t>& bytes, uint32_t w, uint32_t x, uint32_t y, uint32_t c) {
        float value;
        std::memcpy(&value, bytes.data() + ((size_t{y} * w + x) * 4 + c) * 4, 4);
        return value;
    }
};

// The plain copies: one drops what its texture does not cover, one makes the colour opaque, one
// reads a shifted place and writes the alpha its block gives, and the five taps sum the centre
// and the diagonal neighbours by the weights (alpha too, unless the opaque form).
TEST_F(ScreenPasses, ThePipelinesCopiesKeepCoverageAlphaOffsetAndFiveTaps) {
    PointSamplers();
    Image covered = MakeImage(2, 1, {Rgba(200, 0, 0, 255), Rgba(0, 200, 0, 0)});
    SetResource(Stage::kPixel, 0, covered.view.Get());
    std::vector<uint8_t> pixels = DrawWith("2d_cutout", {}, 2, 1);
    EXPECT_EQ(Pixel(pixels, 2, 0, 0), Rgba(200, 0, 0, 255));
    EXPECT_EQ(Pixel(pixels, 2, 1, 0), 0u) << "a texel of zero alpha was drawn";

    Image seeThrough = MakeImage(1, 1, {Rgba(10, 20, 30, 40)});
    SetResource(Stage::kPixel, 0, seeThrough.view.Get());
    pixels = DrawWith("2d_noalpha", {}, 1, 1);
    EXPECT_EQ(Pixel(pixels, 1, 0, 0), Rgba(10, 20, 30, 255));

    Image row = MakeImage(4, 1, {Rgba(10, 0, 0), Rgba(20, 0, 0), Rgba(30, 0, 0), Rgba(40, 0, 0)});
    SetResource(Stage::kPixel, 0, row.view.Get());
    pixels = DrawWith("2d_uvoffset", {0.25f, 0, 0.5f, 0}, 4, 1);
    for (uint32_t x = 0; x < 3; ++x) {
        EXPECT_EQ(Channel(Pixel(pixels, 4, x, 0), 0), int(10 * (x + 2))) << x << ": not read one texel on";
        EXPECT_NEAR(Channel(Pixel(pixels, 4, x, 0), 3), 128, 1) << x;
    }

    // Corners 100, centre 200, the sides 0: the centre pixel takes 0.2 x (200 + 4 x 100).
    std::vector<uint32_t> texels(9, Rgba(0, 0, 0));
    for (uint32_t i : {0u, 2u, 6u, 8u}) texels[i] = Rgba(100, 100, 100);
    texels[4] = Rgba(200, 200, 200);
    Image square = MakeImage(3, 3, texels);
    SetResource(Stage::kPixel, 0, square.view.Get());
    const std::vector<float> taps = {1.0f / 3, 1.0f / 3, 0, 0, 0.2f, 0.2f, 0.2f, 0.1f};
    pixels = DrawWith("2d_multi5", taps, 3, 3);
    EXPECT_NEAR(Channel(Pixel(pixels, 3, 1, 1), 0), 120, 1);
    EXPECT_NEAR(Channel(Pixel(pixels, 3, 1, 1), 3), 128, 1) << "alpha is weighted like the colour";
    pixels = DrawWith("2d_multi5_noalpha", taps, 3, 3);
    EXPECT_NEAR(Channel(Pixel(pixels, 3, 1, 1), 0), 120, 1);
    EXPECT_EQ(Channel(Pixel(pixels, 3, 1, 1), 3), 255) << "the opaque form";
}

// The depth copies write the depth they read (slot 1 with the colour at slot 0, or slot 0
// alone): a quad drawn afterwards at depth 0.5 with the test "less" passes only where the copied
// depth lies behind it.
TEST_F(ScreenPasses, TheDepthCopiesWriteTheDepthTheyRead) {
    const QuadVertex half[6] = {{{-1, 1, 0.5f, 1}, {0, 0}},  {{1, 1, 0.5f, 1}, {1, 0}},
                                {{-1, -1, 0.5f, 1}, {0, 1}}, {{1, 1, 0.5f, 1}, {1, 0}},
                                {{1, -1, 0.5f, 1}, {1, 1}},  {{-1, -1, 0.5f, 1}, {0, 1}}};
    Ref<Buffer> halfway = Vertices(half, sizeof half);
    Image depths = MakeFloatImage(2, 1, 1, {0.25f, 0.75f});
    Image grey = MakeImage(2, 1, std::vector<uint32_t>(2, Rgba(90, 90, 90)));
    Image white = MakeImage(2, 1, std::vector<uint32_t>(2, Rgba(255, 255, 255)));
    DepthStencilDesc always;
    always.depthFunc = Comparison::kAlways;
    DepthStencilDesc less;
    Ref<DepthStencilState> alwaysState, lessState;
    ASSERT_EQ(D().CreateDepthStencilState(always, alwaysState.Out()), Result::kOk);
    ASSERT_EQ(D().CreateDepthStencilState(less, lessState.Out()), Result::kOk);
    Ref<Shader> plain = Load(Stage::kPixel, "ps/2d_noalpha.pso");
    ASSERT_TRUE(plain);
    for (const char* name : {"2d_direct_depth", "2d_depth_copy"}) {
        SCOPED_TRACE(name);
        const bool withColour = std::string(name) == "2d_direct_depth";
        Ref<Shader> copy = Load(Stage::kPixel, std::string("ps/") + name + ".pso");
        ASSERT_TRUE(copy);
        TextureDesc desc;
        desc.width = 2;
        desc.format = Format::kD32Float;
        desc.bindFlags = bind::kDepthStencil;
        Ref<Texture> depthTexture;
        ASSERT_EQ(D().CreateTexture(desc, nullptr, depthTexture.Out()), Result::kOk);
        Ref<DepthStencilView> dsv;
        ASSERT_EQ(D().CreateDepthStencilView(depthTexture.Get(), nullptr, dsv.Out()), Result::kOk);
        C().ClearDepthStencil(dsv.Get(), clear_flags::kDepth, 1.0f, 0);
        Target target = MakeTarget(2, 1);
        const float black[4] = {0, 0, 0, 0};
        C().ClearRenderTarget(target.view.Get(), black);
        PointSamplers();
        BindProgram(target.view.Get(), 2, 1, m_vs.Get(), copy.Get(), m_layout.Get());
        RenderTargetView* view = target.view.Get();
        // The depth-only copy draws with no colour target, as its pass binds it.
        C().SetRenderTargets(withColour ? 1 : 0, withColour ? &view : nullptr, dsv.Get());
        BindVertices(m_quad.Get(), sizeof(QuadVertex));
        C().SetDepthStencilState(alwaysState.Get(), 0);
        SetResource(Stage::kPixel, withColour ? 0 : 1, nullptr);
        SetResource(Stage::kPixel, withColour ? 1 : 0, depths.view.Get());
        if (withColour) SetResource(Stage::kPixel, 0, grey.view.Get());
        ASSERT_EQ(C().Draw(6, 0), Result::kOk);
        if (withColour) {
            const std::vector<uint8_t> copied = ReadBack(target.texture.Get());
            EXPECT_EQ(Pixel(copied, 2, 0, 0), Rgba(90, 90, 90)) << "the colour is copied too";
        }
        SetResource(Stage::kPixel, 1, nullptr);
        SetResource(Stage::kPixel, 0, white.view.Get());
        C().SetRenderTargets(1, &view, dsv.Get());
        C().SetShader(Stage::kPixel, plain.Get());
        BindVertices(halfway.Get(), sizeof(QuadVertex));
        C().SetDepthStencilState(lessState.Get(), 0);
        ASSERT_EQ(C().Draw(6, 0), Result::kOk);
        const std::vector<uint8_t> pixels = ReadBack(target.texture.Get());
        EXPECT_NE(Pixel(pixels, 2, 0, 0), Rgba(255, 255, 255)) << "drawn behind the copied depth 0.25";
        EXPECT_EQ(Pixel(pixels, 2, 1, 0), Rgba(255, 255, 255)) << "hidden by the copied depth 0.75";
        C().SetDepthStencilState(nullptr, 0);
        C().SetRenderTargets(0, nullptr, nullptr);
    }
}

// The outlines: flat inputs give none, a change of normal gives one on the pixel before it; the
// toning is white without an outline and the ramp's shade with one; the composite keeps a toned
// outline where it is and fades it to white past the fade begin.
TEST_F(ScreenPasses, TheOutlinesAreFoundTonedAndComposited) {
    PointSamplers();
    Image flat = MakeImage(8, 1, std::vector<uint32_t>(8, Rgba(128, 128, 255)));
    std::vector<uint32_t> stepTexels(8, Rgba(128, 128, 255));
    for (uint32_t x = 4; x < 8; ++x) stepTexels[x] = Rgba(255, 128, 128);
    Image step = MakeImage(8, 1, stepTexels);
    Image zero = MakeImage(8, 1, std::vector<uint32_t>(8, 0));
    const std::vector<float> weights = {4, 0, 0, 0, 0, 0, 0, 0};
    SetResource(Stage::kPixel, 0, zero.view.Get());
    SetResource(Stage::kPixel, 2, zero.view.Get());
    for (const Image* normals : {&flat, &step}) {
        SetResource(Stage::kPixel, 1, normals->view.Get());
        const std::vector<uint8_t> pixels = DrawWith("edge", weights, 8, 1);
        const bool stepped = normals == &step;
        EXPECT_EQ(Channel(Pixel(pixels, 8, 1, 0), 0), 0) << "an outline on a flat area";
        EXPECT_EQ(Channel(Pixel(pixels, 8, 3, 0), 0), stepped ? 255 : 0);
        EXPECT_EQ(Channel(Pixel(pixels, 8, 5, 0), 0), 0) << "an outline inside the changed area";
    }

    Image ramp = MakeImage(2, 1, {Rgba(60, 40, 20), Rgba(60, 40, 20)});
    Image edges = MakeImage(2, 1, {Rgba(0, 0, 0), Rgba(255, 255, 255)});
    SetResource(Stage::kPixel, 0, edges.view.Get());
    SetResource(Stage::kPixel, 1, ramp.view.Get());
    std::vector<uint8_t> pixels = DrawWith("edge_tone", {}, 2, 1);
    EXPECT_EQ(Pixel(pixels, 2, 0, 0) & 0xFFFFFFu, Rgba(255, 255, 255) & 0xFFFFFFu);
    EXPECT_EQ(Pixel(pixels, 2, 1, 0) & 0xFFFFFFu, Rgba(60, 40, 20) & 0xFFFFFFu);

    std::vector<uint32_t> toned(25, Rgba(255, 255, 255));
    toned[12] = Rgba(0, 0, 0);
    Image tonedImage = MakeImage(5, 5, toned);
    Image depth = MakeFloatImage(5, 5, 1, std::vector<float>(25, 0.5f));
    SetResource(Stage::kPixel, 1, depth.view.Get());
    SetResource(Stage::kPixel, 2, tonedImage.view.Get());
    struct Case {
        float begin, factor;
        int centre, side;
    } const cases[] = {{0, 0, 0, 255}, {0.25f, 4, 255, 255}, {0.25f, 2, 128, 255}};
    for (const Case& c : cases) {
        pixels = DrawWith("edge_composite", {c.begin, c.factor, 0.2f, 0.2f, 0.2f, 0.2f, 8, 0.125f}, 5, 5);
        EXPECT_NEAR(Channel(Pixel(pixels, 5, 2, 2), 0), c.centre, 1) << c.factor;
        EXPECT_NEAR(Channel(Pixel(pixels, 5, 3, 3), 0), c.side, 1) << c.factor;
    }
}

// The motion blur: a tile takes the longest velocity it samples, the neighbourhood the longest
// of the tiles around, and the reconstruction blurs the scene along it with the block's alpha,
// leaving still pixels alone (alpha 0).
TEST_F(ScreenPasses, TheMotionBlurFollowsTheLongestVelocityAround) {
    PointSamplers();
    std::vector<float> velocities(4 * 4 * 2, 0.01f);
    velocities[(2 * 4 + 1) * 2] = 0.5f;
    Image velocity = MakeFloatImage(4, 4, 2, velocities);
    // Scale 1, alpha 0.75, five loops; clip 0.001 squared; 4 x 4 samples per tile of 1 x 1.
    const std::vector<float> block = {1, 0.75f, 5,     1.0f / 6, 1e-6f, 0, 0,     0,
                                      4, 4,     0.25f, 0.25f,    1,     1, 0.25f, 0.25f};
    Ref<Buffer> constants = Constants(block.data(), static_cast<uint32_t>(block.size() * 4));
    SetConstants(Stage::kPixel, 12, constants.Get());
    Ref<Shader> tileMax = Load(Stage::kPixel, "ps/motion_tile_max.pso");
    ASSERT_TRUE(tileMax);
    SetResource(Stage::kPixel, 1, velocity.view.Get());
    {
        Target target = MakeTarget(1, 1, Format::kR32G32B32A32Float);
        BindProgram(target.view.Get(), 1, 1, m_vs.Get(), tileMax.Get(), m_layout.Get());
        BindVertices(m_quad.Get(), sizeof(QuadVertex));
        ASSERT_EQ(C().Draw(6, 0), Result::kOk);
        const std::vector<uint8_t> tile = ReadBack(target.texture.Get());
        EXPECT_FLOAT_EQ(FloatAt(tile, 1, 0, 0, 0), 0.5f);
        EXPECT_FLOAT_EQ(FloatAt(tile, 1, 0, 0, 1), 0.01f);
    }
    Ref<Shader> neighbours = Load(Stage::kPixel, "ps/motion_neighbor.pso");
    ASSERT_TRUE(neighbours);
    Image tiles = MakeFloatImage(3, 1, 2, {0, 0, 0, 0, 0.3f, 0.1f});
    SetResource(Stage::kPixel, 2, tiles.view.Get());
    {
        const float tileBlock[16] = {1, 0.75f, 5,     1.0f / 6, 1e-6f,    0, 0, 0,
                                     4, 4,     0.25f, 0.25f,    1.0f / 3, 1, 1, 1};
        Ref<Buffer> b = Constants(tileBlock, sizeof tileBlock);
        SetConstants(Stage::kPixel, 12, b.Get());
        Target target = MakeTarget(3, 1, Format::kR32G32B32A32Float);
        BindProgram(target.view.Get(), 3, 1, m_vs.Get(), neighbours.Get(), m_layout.Get());
        BindVertices(m_quad.Get(), sizeof(QuadVertex));
        ASSERT_EQ(C().Draw(6, 0), Result::kOk);
        const std::vector<uint8_t> spread = ReadBack(target.texture.Get());
        EXPECT_FLOAT_EQ(FloatAt(spread, 3, 1, 0, 0), 0.3f) << "the neighbour's velocity is not taken";
        EXPECT_FLOAT_EQ(FloatAt(spread, 3, 0, 0, 0), 0.0f) << "two tiles away";
        SetConstants(Stage::kPixel, 12, constants.Get());
    }
    // Reconstruction over a black scene with one white column (x = 4 of 8).
    std::vector<uint32_t> scene(8, Rgba(0, 0, 0));
    scene[4] = Rgba(255, 255, 255);
    Image sceneImage = MakeImage(8, 1, scene);
    SetResource(Stage::kPixel, 0, sceneImage.view.Get());
    for (const float speed : {0.0f, 0.5f}) {
        Image still = MakeFloatImage(8, 1, 2,
                                     std::vector<float>{speed, 0, speed, 0, speed, 0, speed, 0, speed, 0,
                                                        speed, 0, speed, 0, speed, 0});
        SetResource(Stage::kPixel, 3, still.view.Get());
        Ref<Shader> reconstruct = Load(Stage::kPixel, "ps/motion_reconstruct.pso");
        ASSERT_TRUE(reconstruct);
        const std::vector<uint8_t> pixels = DrawPass(reconstruct.Get(), 8, 1);
        if (speed == 0.0f) {
            EXPECT_EQ(Pixel(pixels, 8, 4, 0), 0u) << "a still pixel is blended";
        } else {
            EXPECT_NEAR(Channel(Pixel(pixels, 8, 3, 0), 3), 191, 1);
            EXPECT_GT(Channel(Pixel(pixels, 8, 3, 0), 0), 20) << "the bright column is not smeared";
            EXPECT_LT(Channel(Pixel(pixels, 8, 4, 0), 0), 100) << "the bright column is not spread";
        }
    }
}

// The depth the device stores for a view distance under the engine's projection (its clip z / w).
float StoredDepth(float distance, float n, float f) {
    return (f + n) / (f - n) - 2 * n * f / ((f - n) * distance);
}

// The engine's perspective projection (rows as stored) for a 90 degree field of view.
Matrix Perspective(float n, float f) {
    Matrix p{};
    p.m[0] = 1;
    p.m[5] = 1;
    p.m[10] = (n + f) / (n - f);
    p.m[11] = 2 * n * f / (n - f);
    p.m[14] = -1;
    return p;
}

// The occlusion term: a flat wall facing the eye is open; beside a step towards the eye the far
// side is shielded and the near side is not; beyond the enable depth nothing is shaded.
TEST_F(ScreenPasses, TheOcclusionTermDarkensWhereNearerSurfacesShieldIt) {
    const float n = 0.1f, f = 100.0f;
    std::vector<float> depths(16 * 16);
    for (uint32_t i = 0; i < depths.size(); ++i) depths[i] = StoredDepth((i % 16) < 8 ? 2.0f : 1.6f, n, f);
    Image stepped = MakeFloatImage(16, 16, 1, depths);
    Image wall = MakeFloatImage(16, 16, 1, std::vector<float>(256, StoredDepth(2.0f, n, f)));
    // A normal image cleared to grey holds no normals: the depth's own slope is used.
    Image noNormals = MakeImage(16, 16, std::vector<uint32_t>(256, Rgba(79, 79, 79)));
    const Matrix projection = Perspective(n, f);
    auto block = [&](float enableDepth) {
        std::vector<float> b(56, 0.0f);
        b[4] = n;
        b[5] = f;
        b[6] = b[7] = 1;
        std::memcpy(b.data() + 8, projection.m, 64);
        std::memcpy(b.data() + 24, kIdentity.m, 64);
        b[40] = 2.0f;  // shielding length
        b[41] = std::cos(86.0f * 0.017453292f);
        b[42] = 1;
        b[43] = 0.2f;
        b[44] = 251;
        b[45] = 1.0f / 251;
        b[48] = 1.0f;  // radius
        b[49] = enableDepth;
        b[50] = 8;
        b[52] = b[53] = 16;
        b[54] = b[55] = 1.0f / 16;
        return b;
    };
    PointSamplers();
    SetResource(Stage::kPixel, 2, noNormals.view.Get());
    SetResource(Stage::kPixel, 3, wall.view.Get());
    std::vector<uint8_t> pixels = DrawWith("ssao", block(40), 16, 16);
    EXPECT_EQ(Pixel(pixels, 16, 7, 8), Rgba(255, 255, 255)) << "a flat wall is shielded";
    SetResource(Stage::kPixel, 3, stepped.view.Get());
    pixels = DrawWith("ssao", block(40), 16, 16);
    EXPECT_LT(Channel(Pixel(pixels, 16, 7, 8), 0), 230) << "the far side of the step is open";
    EXPECT_EQ(Pixel(pixels, 16, 2, 8), Rgba(255, 255, 255)) << "far from the step";
    EXPECT_EQ(Pixel(pixels, 16, 9, 8), Rgba(255, 255, 255)) << "the near side is shielded";
    pixels = DrawWith("ssao", block(1.0f), 16, 16);
    EXPECT_EQ(Pixel(pixels, 16, 7, 8), Rgba(255, 255, 255)) << "shaded beyond the enable depth";
}

// The passes whose loops run as many times as their block says, drawn again and again with the
// block bound anew each time (a frame binds it at a new place of its upload ring): the heap stays
// where it was. The CPU driver makes a copy of a shader for each new binding of a block that
// bounds one of its loops and keeps the copies, a megabyte or so a draw.
TEST_F(ScreenPasses, LoopsCountedByTheirBlockLeaveTheHeapFlatAsTheBlockIsBoundAgain) {
    struct Case {
        const char* ps;
        uint32_t slot;
        std::vector<float> block;
    };
    std::vector<float> occlusion(56, 0.0f);
    occlusion[48] = 1.0f;  // radius
    occlusion[49] = 40.0f;  // enable depth
    occlusion[50] = 8.0f;  // samples
    const std::vector<float> motion = {1, 0.75f, 5, 1.0f / 6, 1e-6f, 0, 0, 0, 4, 4, 0.25f, 0.25f, 1, 1, 0.25f, 0.25f};
    const Case cases[] = {{"ssao", 0, occlusion},
                          {"motion_tile_max", 12, motion},
                          {"motion_reconstruct", 12, motion},
                          {"snn", 0, {1.0f / 8, 1.0f / 8, 1, 1}}};
    PointSamplers();
    // The immediate context's record of calls would grow with the draws.
    C().SetRecording(false);
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) DrawWith(c.ps, c.block, 8, 8, c.slot);  // pipelines, pools, rings
        const size_t before = varo::test::CurrentHeapInUse();
        for (int i = 0; i < 20; ++i) DrawWith(c.ps, c.block, 8, 8, c.slot);
        const size_t after = varo::test::CurrentHeapInUse();
        EXPECT_LT(after, before + 64 * 1024) << c.ps << ": the heap grew by " << (after - before) / 1024
                                             << " KB over 20 draws";
    }
    C().SetRecording(true);
}

// The reflections: a surface without a written normal reflects nothing; the composite fills a
// lone hit's neighbours with its colour at a ninth of its alpha.
// A pass whose pixel shader writes only its first output leaves the other bound targets as they
// were: the scene's models write colour alone while the velocity, outline and normal images stay
// bound, and the passes after them take those images' cleared texels for "nothing written".
TEST_F(ScreenPasses, TargetsAShaderDoesNotWriteKeepWhatTheyHeld) {
    PointSamplers();
    Image grey = MakeImage(2, 2, std::vector<uint32_t>(4, Rgba(90, 90, 90)));
    SetResource(Stage::kPixel, 0, grey.view.Get());
    Ref<Shader> ps = Load(Stage::kPixel, "ps/2d_direct.pso");
    ASSERT_TRUE(ps);
    Target colour = MakeTarget(2, 2);
    Target velocity = MakeTarget(2, 2);
    const float black[4] = {0, 0, 0, 0};
    const float held[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    C().ClearRenderTarget(colour.view.Get(), black);
    C().ClearRenderTarget(velocity.view.Get(), held);
    BindProgram(colour.view.Get(), 2, 2, m_vs.Get(), ps.Get(), m_layout.Get());
    RenderTargetView* both[2] = {colour.view.Get(), velocity.view.Get()};
    C().SetRenderTargets(2, both, nullptr);
    BindVertices(m_quad.Get(), sizeof(QuadVertex));
    EXPECT_EQ(C().Draw(6, 0), Result::kOk);
    EXPECT_EQ(Pixel(ReadBack(colour.texture.Get()), 2, 1, 1), Rgba(90, 90, 90));
    const std::vector<uint8_t> kept = ReadBack(velocity.texture.Get());
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Pixel(kept, 2, i % 2, i / 2), Rgba(64, 128, 191, 255)) << i;
}

// The mirroring floor reads the reflection probe's own depth buffer (a 16-bit depth format, which
// the device cannot filter) texel by texel, whatever sampler the pass leaves at its slot: the
// validation layers stay quiet with a linear sampler bound there, and the reflection fades with
// the height of the reflected surface above the floor plane that depth gives.
TEST_F(ScreenPasses, TheMirroringFloorReadsItsSixteenBitDepthWithoutFiltering) {
    Ref<Shader> vs = Load(Stage::kVertex, "vs/reflection_ground.vso");
    Ref<Shader> ps = Load(Stage::kPixel, "ps/reflection_ground.pso");
    Ref<InputLayout> layout = Layout("reflection_ground", {{"POSITION", 0, Format::kR32G32B32A32Float, 0, 0}});
    ASSERT_TRUE(vs && ps && layout);
    TextureDesc desc;
    desc.width = desc.height = 4;
    desc.format = Format::kR16Typeless;
    desc.bindFlags = bind::kDepthStencil | bind::kShaderResource;
    Ref<Texture> depth;
    ASSERT_EQ(D().CreateTexture(desc, nullptr, depth.Out()), Result::kOk);
    ViewDesc dsv{Format::kD16Unorm, ViewDimension::kTexture2D, 0, 1, 0, 1};
    Ref<DepthStencilView> depthTarget;
    ASSERT_EQ(D().CreateDepthStencilView(depth.Get(), &dsv, depthTarget.Out()), Result::kOk);
    C().ClearDepthStencil(depthTarget.Get(), clear_flags::kDepth, 0.25f, 0);
    ViewDesc srv{Format::kR16Unorm, ViewDimension::kTexture2D, 0, 1, 0, 1};
    Ref<ShaderResourceView> depthView;
    ASSERT_EQ(D().CreateShaderResourceView(depth.Get(), &srv, depthView.Out()), Result::kOk);
    Image reflection = MakeImage(4, 4, std::vector<uint32_t>(16, Rgba(200, 100, 50, 255)));
    SamplerDesc linear;
    Ref<SamplerState> sampler;
    ASSERT_EQ(D().CreateSamplerState(linear, sampler.Out()), Result::kOk);
    SamplerState* samplers[2] = {sampler.Get(), sampler.Get()};
    C().SetSamplers(Stage::kPixel, 0, 2, samplers);
    SetResource(Stage::kPixel, 0, reflection.view.Get());
    SetResource(Stage::kPixel, 1, depthView.Get());
    Ref<Buffer> transforms = Transforms(kIdentity, kIdentity, kIdentity);
    SetConstants(Stage::kVertex, 2, transforms.Get());
    // The floor quad over the whole target in clip space, the mirrored camera's clip space the
    // same; the floor plane z = 0 and a fade length of 0.5: the depth 0.25 fades it to half.
    float ground[44] = {};
    for (int i = 0; i < 4; ++i) ground[i * 5] = ground[16 + i * 5] = 1.0f;
    ground[34] = 1.0f;  // floor normal (0, 0, 1), distance 0
    ground[36] = 1.0f;  // alpha rate
    ground[37] = 2.0f;  // 1 / fade length
    Ref<Buffer> groundBlock = Constants(ground, sizeof ground);
    SetConstants(Stage::kPixel, 11, groundBlock.Get());
    const QuadVertex floor[6] = {{{-1, 1, 0.5f, 1}, {0, 0}}, {{1, 1, 0.5f, 1}, {1, 0}},  {{-1, -1, 0.5f, 1}, {0, 1}},
                                 {{1, 1, 0.5f, 1}, {1, 0}},  {{1, -1, 0.5f, 1}, {1, 1}}, {{-1, -1, 0.5f, 1}, {0, 1}}};
    Ref<Buffer> quad = Vertices(floor, sizeof floor);
    Target target = MakeTarget(4, 4);
    const float black[4] = {0, 0, 0, 0};
    C().ClearRenderTarget(target.view.Get(), black);
    BindProgram(target.view.Get(), 4, 4, vs.Get(), ps.Get(), layout.Get());
    BindVertices(quad.Get(), sizeof(QuadVertex));
    EXPECT_EQ(C().Draw(6, 0), Result::kOk);
    const std::vector<uint8_t> pixels = ReadBack(target.texture.Get());
    EXPECT_EQ(Channel(Pixel(pixels, 4, 1, 1), 0), 200);
    EXPECT_NEAR(Channel(Pixel(pixels, 4, 1, 1), 3), 128, 2) << "faded by the depth's height above the floor";
}

TEST_F(ScreenPasses, TheReflectionsTraceOnlyWrittenNormalsAndTheCompositeFillsHoles) {
    PointSamplers();
    Image noNormals = MakeImage(4, 4, std::vector<uint32_t>(16, Rgba(79, 79, 79)));
    Image depth = MakeFloatImage(4, 4, 1, std::vector<float>(16, StoredDepth(2.0f, 0.1f, 100.0f)));
    Image scene = MakeImage(4, 4, std::vector<uint32_t>(16, Rgba(255, 255, 255)));
    SetResource(Stage::kPixel, 0, noNormals.view.Get());
    SetResource(Stage::kPixel, 1, depth.view.Get());
    SetResource(Stage::kPixel, 2, scene.view.Get());
    std::vector<float> trace(48, 0.0f);
    const Matrix projection = Perspective(0.1f, 100.0f);
    std::memcpy(trace.data(), kIdentity.m, 64);
    std::memcpy(trace.data() + 16, projection.m, 64);
    trace[32] = 0.1f;
    trace[33] = 100;
    trace[36] = 100;
    trace[37] = 5;
    trace[38] = 0.2f;
    trace[39] = 1;
    std::vector<uint8_t> pixels = DrawWith("ssr_trace", trace, 4, 4);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(Pixel(pixels, 4, i % 4, i / 4), 0u) << i;

    std::vector<uint32_t> hits(9, 0);
    hits[4] = Rgba(255, 0, 0, 255);
    Image hit = MakeImage(3, 3, hits);
    SetResource(Stage::kPixel, 0, hit.view.Get());
    pixels = DrawWith("ssr_composite", {1.0f / 3, 1.0f / 3, 0, 0}, 3, 3);
    EXPECT_EQ(Pixel(pixels, 3, 0, 0), Rgba(255, 0, 0, 28));
    EXPECT_EQ(Pixel(pixels, 3, 1, 1), Rgba(255, 0, 0, 28));
}

// The temporal anti-aliasing blends the history in by the blend rate, pulled into the current
// neighbourhood's range by the neighbour rate (fully: a history outside it is not used).
TEST_F(ScreenPasses, TheTemporalBlendTakesTheHistoryWithinTheNeighbourhood) {
    PointSamplers();
    Image current = MakeImage(4, 4, std::vector<uint32_t>(16, Rgba(100, 100, 100)));
    Image history = MakeImage(4, 4, std::vector<uint32_t>(16, Rgba(200, 200, 200)));
    Image still = MakeFloatImage(4, 4, 2, std::vector<float>(32, 0.0f));
    SetResource(Stage::kPixel, 0, current.view.Get());
    SetResource(Stage::kPixel, 1, history.view.Get());
    SetResource(Stage::kPixel, 2, still.view.Get());
    struct Case {
        float blend, neighbour;
        int want;
    } const cases[] = {{0.5f, 0, 150}, {0.25f, 0, 125}, {0.5f, 1, 100}, {0, 0, 100}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> pixels =
            DrawWith("temporal_aa", {0.25f, 0.25f, 0, 0, c.blend, c.neighbour, 0, 0}, 4, 4);
        EXPECT_NEAR(Channel(Pixel(pixels, 4, 1, 1), 0), c.want, 1) << c.blend << " " << c.neighbour;
    }
}

// The sun shafts: the mask is the sky near the sun (fading with distance times the attenuation)
// and nothing where a surface stands before it; the radial blur reaches towards the sun.
TEST_F(ScreenPasses, TheSunShaftsMaskTheSkyAndBlurTowardsTheSun) {
    Ref<Shader> vs = Load(Stage::kVertex, "vs/sun_shaft.vso");
    Ref<Shader> ps = Load(Stage::kPixel, "ps/sun_shaft.pso");
    ASSERT_TRUE(vs && ps);
    Ref<InputLayout> layout = Layout("sun_shaft", {{"POSITION", 0, Format::kR32G32B32A32Float, 0, 0},
                                                   {"TEXCOORD", 0, Format::kR32G32Float, 0, 16}});
    std::vector<float> depths(8, 1.0f);
    depths[6] = 0.5f;
    Image depth = MakeFloatImage(8, 1, 1, depths);
    const float sun[4] = {0.5f, 0.5f, 1.0f, 0};
    Ref<Buffer> sunBlock = Constants(sun, sizeof sun);
    Target target = MakeTarget(8, 1);
    BindProgram(target.view.Get(), 8, 1, vs.Get(), ps.Get(), layout.Get());
    BindVertices(m_quad.Get(), sizeof(QuadVertex));
    SetConstants(Stage::kVertex, 0, sunBlock.Get());
    SetResource(Stage::kPixel, 0, depth.view.Get());
    ASSERT_EQ(C().Draw(6, 0), Result::kOk);
    std::vector<uint8_t> pixels = ReadBack(target.texture.Get());
    EXPECT_NEAR(Channel(Pixel(pixels, 8, 4, 0), 0), 239, 1) << "the sky beside the sun";
    EXPECT_NEAR(Channel(Pixel(pixels, 8, 0, 0), 0), 143, 1) << "the sky 7/16 away";
    EXPECT_EQ(Channel(Pixel(pixels, 8, 6, 0), 0), 0) << "a surface before the sky";

    PointSamplers();
    // The sun on texel 8 of 16; from texel 0 a scale of 8/7 puts the last of the eight taps on it.
    std::vector<uint32_t> bright(16, Rgba(0, 0, 0));
    bright[8] = Rgba(255, 255, 255);
    Image source = MakeImage(16, 1, bright);
    SetResource(Stage::kPixel, 0, source.view.Get());
    pixels = DrawWith("radial_blur", {8.5f / 16, 0.5f, 8.0f / 7, 1, 1, 1, 1, 1}, 16, 1);
    EXPECT_NEAR(Channel(Pixel(pixels, 16, 0, 0), 0), 32, 1) << "one tap of eight on the way reaches the sun";
    pixels = DrawWith("radial_blur", {8.5f / 16, 0.5f, 0, 0, 1, 1, 1, 1}, 16, 1);
    EXPECT_EQ(Channel(Pixel(pixels, 16, 0, 0), 0), 0) << "a scale of 0 blurs nothing";
}

// The vignette's alpha is its texture's times the rate; the fringe pushes red and blue apart away
// from the lens centre and leaves the centre; the dying effect's alpha is the fade rate's share.
TEST_F(ScreenPasses, TheVignetteFringeAndDyingEffectFollowTheirRates) {
    PointSamplers();
    Image shade = MakeImage(2, 2, std::vector<uint32_t>(4, Rgba(0, 0, 0, 200)));
    SetResource(Stage::kPixel, 0, shade.view.Get());
    std::vector<uint8_t> pixels = DrawWith("vignette", {0.5f, 0, 0, 0}, 2, 2);
    EXPECT_NEAR(Channel(Pixel(pixels, 2, 0, 0), 3), 100, 1);

    std::vector<uint32_t> stripes(16 * 16);
    for (uint32_t i = 0; i < stripes.size(); ++i) stripes[i] = Rgba((i % 16) * 16, 0, (i % 16) * 16);
    Image striped = MakeImage(16, 16, stripes);
    SetResource(Stage::kPixel, 0, striped.view.Get());
    pixels = DrawWith("fringe", {-1, 1, 0, 2, 0.5f, 0.5f, 1, 0}, 16, 16);
    const uint32_t edge = Pixel(pixels, 16, 15, 8);
    EXPECT_LT(Channel(edge, 0), Channel(edge, 2)) << "red and blue were not pushed apart";
    const uint32_t centre = Pixel(pixels, 16, 8, 8);
    EXPECT_EQ(Channel(centre, 0), Channel(centre, 2)) << "the centre is fringed";

    Image noise = MakeImage(2, 2, std::vector<uint32_t>(4, Rgba(128, 128, 128)));
    SetResource(Stage::kPixel, 1, noise.view.Get());
    std::vector<float> dying(24, 0.0f);
    dying[0] = 1;
    dying[3] = 0.4f;
    dying[4] = dying[5] = 0.5f;
    dying[6] = 1.0f / 0.6324555f;
    for (const float fade : {0.0f, 1.0f}) {
        dying[12] = fade;
        pixels = DrawWith("dying", dying, 16, 16);
        EXPECT_EQ(Channel(Pixel(pixels, 16, 0, 0), 3), fade == 0 ? 0 : 255) << fade;
    }
}

// The screen effects over the captured screen: the radial blur keeps a flat screen flat (adding
// its add colour, with the block's alpha); the symmetric-nearest-neighbour filter flattens noise
// but keeps an edge; the circular wipe is clear inside its circle and opaque outside; the vector
// wipe is clear where it has passed (before its front) and opaque beyond.
TEST_F(ScreenPasses, TheScreenEffectsBlurFilterAndWipeTheCapturedScreen) {
    PointSamplers();
    Image grey = MakeImage(8, 8, std::vector<uint32_t>(64, Rgba(100, 100, 100)));
    SetResource(Stage::kPixel, 0, grey.view.Get());
    std::vector<uint8_t> pixels = DrawWith("pos_blur",
                                           {0.5f, 0.5f, 1, 1.0f / 1.4142f, 0.2f, 0.5f, 1, 0, 0.9999619f,
                                            -0.008726535f, 0.008726535f, 0.9999619f},
                                           8, 8);
    EXPECT_NEAR(Channel(Pixel(pixels, 8, 1, 6), 0), 151, 1) << "100 plus the add colour 0.2";
    EXPECT_NEAR(Channel(Pixel(pixels, 8, 1, 6), 3), 128, 1);

    // Left half dark, right half light, and one bright speck in the dark half.
    std::vector<uint32_t> texels(64);
    for (uint32_t i = 0; i < 64; ++i) texels[i] = (i % 8) < 4 ? Rgba(40, 40, 40) : Rgba(200, 200, 200);
    texels[2 * 8 + 1] = Rgba(255, 255, 255);
    Image scene = MakeImage(8, 8, texels);
    SetResource(Stage::kPixel, 0, scene.view.Get());
    pixels = DrawWith("snn", {1.0f / 8, 1.0f / 8, 1, 1}, 8, 8);
    EXPECT_EQ(Channel(Pixel(pixels, 8, 3, 5), 0), 40) << "the dark side of the edge took light";
    EXPECT_EQ(Channel(Pixel(pixels, 8, 4, 5), 0), 200) << "the light side of the edge took dark";
    EXPECT_LT(Channel(Pixel(pixels, 8, 2, 2), 0), 80) << "the speck's neighbour was not kept dark";
    EXPECT_EQ(Channel(Pixel(pixels, 8, 2, 2), 3), 255);

    SetResource(Stage::kPixel, 0, grey.view.Get());
    // A circle of radius 0.25 around the centre, corner distance 0.7071.
    pixels = DrawWith("pos_alpha", {0.5f, 0.5f, 1.0f / 0.7071f, 0.25f, 8, 0, 0, 0}, 8, 8);
    EXPECT_EQ(Channel(Pixel(pixels, 8, 4, 4), 3), 0) << "inside the circle";
    EXPECT_EQ(Channel(Pixel(pixels, 8, 0, 0), 3), 255) << "outside the circle";
    EXPECT_EQ(Channel(Pixel(pixels, 8, 0, 0), 0), 100);

    // Value 0.5, no shear, straight edge: the front is at the middle.
    pixels = DrawWith("vec_alpha", {0, 0, 0.5f, 16, 8, 0, 0, 0}, 8, 8);
    EXPECT_EQ(Channel(Pixel(pixels, 8, 1, 3), 3), 0) << "before the front";
    EXPECT_EQ(Channel(Pixel(pixels, 8, 6, 3), 3), 255) << "past the front";
}

}  // namespace
}  // namespace plat::gfx::vktest
