// Pipeline set-up: the order of the steps decides what a failure leaves behind, so it follows
// the block's dependencies (light data, uniform blocks, techniques, buffers, views, textures).
#include "engine/pipeline/pipeline_setup.h"
#include "engine/pipeline/passes/smaa_tables.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/light/light_data.h"
#include "engine/light/light_frame_services.h"
#include "engine/light/light_instances.h"
#include "engine/light/light_manager.h"
#include "engine/light/point_light.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/compute_shader.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/occlusion.h"
#include "engine/render/device/render_device.h"
#include "engine/render/shader_library.h"
#include "platform/gfx/gfx.h"

namespace varo {
namespace pipeline_setup_detail {

using plat::gfx::Format;

// Lookup order: entries 6 and 7 are swapped in the block.
struct TechniqueRow {
    const char* name;
    // Slot in m_programs that receives this technique's program. It is also the key
    // GetPipelineTechniqueName searches by.
    uint32_t blockIndex;
};
// Row order carries no meaning for the slots, because each row names its own. The row count does
// matter: a row too many fails to compile, but a missing one compiles and leaves a zeroed row at
// the end, with a null name and slot 0. Change kPipelineTechniqueCount together with the list.
constexpr TechniqueRow kTechniqueRows[kPipelineTechniqueCount] = {
    {"2d_direct", kTech2dDirect},
    {"2d_direct_cutout", kTech2dDirectCutout},
    {"2d_direct_noalpha", kTech2dDirectNoAlpha},
    {"2d_direct_depth", kTech2dDirectDepth},
    {"2d_depth_ms", kTech2dDepthMs},
    {"2d_multi5", kTech2dMulti5},
    {"2d_uvoffset", kTech2dUvOffset},
    {"Gauss", kTechGauss},
    {"2d_nt", kTech2dNt},
    {"Edge", kTechEdge},
    {"EdgeTone", kTechEdgeTone},
    {"EdgeComposi", kTechEdgeComposi},
    {"Bloom", kTechBloom},
    {"DepthOfField", kTechDepthOfField},
    {"Tonemap", kTechTonemap},
    {"Vignette", kTechVignette},
    {"TemporalAA", kTechTemporalAA},
    {"FXAA", kTechFXAA},
    {"SMAA", kTechSMAA},
    {"SSAOTemp", kTechSSAOTemp},
    {"SSAOFull", kTechSSAOFull},
    {"SSAO", kTechSSAO},
    {"SSR", kTechSSR},
    {"SSRComposi", kTechSSRComposi},
    {"ScatterOcclusion", kTechScatterOcclusion},
    {"SunShaft", kTechSunShaft},
    {"RadialBlur", kTechRadialBlur},
    {"DebugShadowRange", kTechDebugShadowRange},
    {"FootShadowAO", kTechFootShadowAO},
    {"MotionBlur", kTechMotionBlur},
    {"PowerVelocityMap", kTechPowerVelocityMap},
    {"DyingEffect", kTechDyingEffect},
    {"Fringe", kTechFringe},
    {"Mirage", kTechMirage},
    {"Wave", kTechWave},
    {"FogShadowCharaMask", kTechFogShadowCharaMask},
};

// Here the position is the slot: entry i is loaded into m_computeShaders[i] and returned for index
// i. Unlike the technique rows, these paths cannot be reordered without changing which shader each
// index gives.
constexpr const char* kComputeShaderPaths[kPipelineComputeShaderCount] = {
    "#/shader/cs_tex_reduction.cfxo",
    "#/shader/cs_buffer_reduction2x2.cfxo",
    "#/shader/cs_buffer_reduction_out2.cfxo",
    "#/shader/cs_buffer_lerp.cfxo",
    "#/shader/cs_light_tile.cfxo",
    "#/shader/cs_cull_polygon.cfxo",
    "#/shader/cs_cull_polygon_face.cfxo",
    "#/shader/cs_cull_polygon_frustum.cfxo",
};

// {semantic | offset << 8, format}: position float4 at 0, uv float2 at 16, colour float4 at 24.
// The user value the lens-flare queries carry in the predication list.
constexpr uint8_t kLensFlareQueryValue = 25;

// The offsets 0x00, 0x10 and 0x18 are those of position, uv and color in QuadVertex, so a change
// to that struct has to be repeated here.
constexpr VERTEX_DECL_ELEMENT kQuadLayout[3] = {{1, 0x00, 0, 2}, {10, 0x10, 0, 16}, {8, 0x18, 0, 2}};
// Has no colour element, and the last value of its uv row differs from the quad's, so a program
// looked up with one layout does not fit vertices of the other.
constexpr VERTEX_DECL_ELEMENT kFootLayout[2] = {{1, 0x00, 0, 2}, {10, 0x10, 0, 42}};

struct QuadVertex {
    float position[4];
    float uv[2];
    float color[4];
};
// 16 + 8 + 16 bytes. The size is passed as the stride of the quad's vertex buffer, so padding
// would shift the vertices after the first.
static_assert(sizeof(QuadVertex) == 40);
// Corners in the order top left, bottom left, top right, bottom right, which gives two triangles
// covering the screen when drawn as a strip. The v coordinate runs against y: y = 1 has v = 0 and
// y = -1 has v = 1, so the image's first row lands at the top.
constexpr QuadVertex kQuad[4] = {
    {{-1, 1, 0, 1}, {0, 0}, {1, 1, 1, 1}},
    {{-1, -1, 0, 1}, {0, 1}, {1, 1, 1, 1}},
    {{1, 1, 0, 1}, {1, 0}, {1, 1, 1, 1}},
    {{1, -1, 0, 1}, {1, 1}, {1, 1, 1, 1}},
};

// A structured block with both views filled directly; left empty on any failure.
void CreateStructured(CUniformBlock& block, uint32_t elementCount, uint32_t elementSize, const void* data,
                      uint8_t kind) {
    // Built in a temporary and moved over only on success, so a failed Create leaves nothing half
    // made in the caller's block. The caller is not told of the failure, which makes each buffer
    // created this way optional to the set-up.
    CUniformBlock made;
    if (made.Create(2, elementCount, kind, data, elementSize)) {
        block.MoveFrom(made);
    } else {
        made.Release();
    }
}

// Order in which the four cells of a 2x2 square are ranked: (0,0), (1,1), (1,0), (0,1) get 0, 1,
// 2, 3. Both arguments index the table directly and must be 0 or 1; the callers mask them with &
// 1.
uint32_t Rank2(uint32_t a, uint32_t b) {
    static constexpr uint32_t kB[2][2] = {{0, 3}, {2, 1}};  // kB[a][b] = B(a, b)
    return kB[a][b];
}

}  // namespace pipeline_setup_detail

using namespace pipeline_setup_detail;

// The layout is static constant data that the caller must not free. The count is written by hand
// and has to follow the size of kQuadLayout.
const VERTEX_DECL_ELEMENT* GetQuadVertexLayout(uint32_t* outCount) {
    *outCount = 3;
    return kQuadLayout;
}

const VERTEX_DECL_ELEMENT* GetFootShadowVertexLayout(uint32_t* outCount) {
    *outCount = 2;
    return kFootLayout;
}

// Searches the rows because they are not guaranteed to stand in slot order. An index that no row
// names gives null.
const char* GetPipelineTechniqueName(uint32_t index) {
    for (const TechniqueRow& row : kTechniqueRows)
        if (row.blockIndex == index) return row.name;
    return nullptr;
}

const char* GetPipelineComputeShaderPath(uint32_t index) {
    return index < kPipelineComputeShaderCount ? kComputeShaderPaths[index] : nullptr;
}

// Fills a 16x16 ordered dither pattern. The bits of x and y are spread over separate bits of k:
// bit 1 of each goes to 64 and 128, bit 0 to 32 (y) and 16 (x), bit 2 to 4 and 8, bit 3 to 1 and
// 2. So each k from 0 to 255 occurs exactly once, and neighbouring texels get values far apart.
void BuildPatternTexture(uint8_t out[16 * 16 * 4]) {
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 0; x < 16; ++x) {
            const uint32_t k = 64 * Rank2((x >> 1) & 1, (y >> 1) & 1) + 32 * (y & 1) + 16 * (x & 1) +
                               4 * Rank2((x >> 2) & 1, (y >> 2) & 1) + Rank2((x >> 3) & 1, (y >> 3) & 1);
            // Maps k to 5..250, so the pattern never reaches 0 or 255. At x = 1, y = 0, k is 16
            // and the value 20.37, stored as 20; at x = 2, y = 0, k is 128 and the value 127.98,
            // stored as 127, since the cast truncates.
            const float value = std::fmin(250.0f, 5.0f + 245.0f * static_cast<float>(k) / 255.0f);
            const uint8_t byte = static_cast<uint8_t>(value);
            // The same byte goes into all four channels, so a shader reads the same threshold from
            // whichever it samples, alpha included.
            std::memset(out + (y * 16 + x) * 4, byte, 4);
        }
    }
}

// Works in two stages. Up to target 25 the first failure returns at once, leaving the views set so
// far in place. From the shadow map on, a failure is only remembered and the remaining views are
// still tried. Both give false, which SetupRenderPipeline treats as a failed set-up when it makes
// the call.
bool BuildTargetViews(CRenderPipeline& block) {
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    if (unit == nullptr) return false;
    CTextureView* views = block.m_views;
    auto target = [unit](uint8_t n) { return unit->GetDisplayTarget(n); };
    // The menus' icon layers draw through the block's two menu targets, shared again whenever
    // the display targets are made again (a table without them leaves the menu targets unshared;
    // the icon layers then draw nothing).
    block.ShareMenuTargets(target(0), unit->GetDisplayTargetCount());
    // One pair of the lists below: {10, 4} under target 2 makes view 10 show colour buffer 4 of
    // that target.
    struct ColorView {
        uint8_t view;
        uint8_t color;
    };
    // Targets whose first failing view fails the whole table.
    auto colors = [&](uint8_t n, std::initializer_list<ColorView> list) {
        RenderTarget* t = target(n);
        for (const ColorView& c : list)
            if (t == nullptr || !views[c.view].SetColorTarget(t, c.color)) return false;
        return true;
    };
    auto depth = [&](uint8_t n, uint8_t view, uint8_t wholeArray) {
        RenderTarget* t = target(n);
        return t != nullptr && views[view].SetDepthTarget(t, wholeArray);
    };
    if (!colors(2, {{6, 0}, {7, 1}, {10, 4}, {8, 2}}) || !depth(2, 47, 0)) return false;
    if (!colors(3, {{0, 0}, {2, 2}, {1, 1}, {4, 4}, {5, 5}}) || !depth(3, 49, 0)) return false;
    if (!depth(5, 48, 0)) return false;
    if (!colors(6, {{13, 0}, {14, 1}, {15, 2}, {16, 3}, {17, 4}, {18, 5}, {19, 6}, {20, 7}}) ||
        !depth(6, 50, 0))
        return false;
    if (!colors(7, {{21, 0}, {22, 1}}) || !depth(7, 51, 0)) return false;
    if (!colors(8, {{23, 0}, {24, 1}})) return false;
    if (!colors(9, {{25, 0}, {26, 1}}) || !depth(9, 52, 0)) return false;
    if (!colors(10, {{27, 0}, {28, 1}})) return false;
    if (!colors(0, {{38, 0}})) return false;
    if (!colors(1, {{39, 0}})) return false;
    // This target may be absent or have no colour buffer, and its view is then skipped. Once it
    // has one, failing to make the view fails the table like the others above.
    RenderTarget* t25 = target(25);
    if (t25 != nullptr && t25->colorCount > 0 && !colors(25, {{37, 0}})) return false;

    bool all = depth(11, kViewShadowMap, 1);
    // Read back from the view, so this has to come after the shadow map's depth target is set on
    // it.
    block.m_shadowMapSize[0] = static_cast<float>(views[kViewShadowMap].GetWidth());
    block.m_shadowMapSize[1] = static_cast<float>(views[kViewShadowMap].GetHeight());
    // The call stands to the left of && so that it runs even when an earlier view has failed. With
    // the operands swapped, one failure would skip all the views after it.
    all = depth(12, 33, 1) && all;
    all = depth(13, 34, 1) && all;
    all = depth(15, 36, 1) && all;
    all = depth(19, 53, 0) && all;
    all = colors(20, {{40, 0}, {41, 1}}) && all;
    all = colors(21, {{29, 0}, {30, 1}}) && all;
    all = colors(22, {{42, 0}, {43, 1}}) && all;
    all = colors(23, {{44, 0}, {45, 1}, {46, 2}}) && all;
    // Reached only when the first stage succeeded, but also when a view of the second stage
    // failed.
    ReflectionProbeViewsReady();
    return all;
}

// A false return undoes nothing here: what the earlier steps stored stays in the block. Light
// uniform blocks, frame uniforms, the character light buffer, the quad, the target views and the
// white, black and pattern textures are required. Other pieces may fail and leave an empty entry
// while the set-up still returns true.
bool SetupRenderPipeline(CRenderPipeline& block, CLightData* baseLightData) {
    // The frame replays and flips the engine's occluder passes from now until the release.
    block.m_occluderPasses = &GetOccluderPasses();
    // 1-4: light data.
    CLightData* current = GetCurrentLightData();
    CLightData* target = GetTargetLightData();
    GetCharaLightData();
    block.m_baseLightData = baseLightData;
    // Without a manager or base light data no light is added, and both m_mainLightIndex and the
    // default light index keep their earlier values.
    if (CLightManager* manager = GetLightManager(); manager != nullptr && baseLightData != nullptr) {
        LIGHT_ADD_DESC desc;
        desc.owner = baseLightData;
        desc.typeHash = CLightData::GetLightDataTypeHash();
        block.m_mainLightIndex = manager->AddLight(desc, 1);
        SetDefaultLightIndex(block.m_mainLightIndex);
    }
    block.m_lightData = current;
    if (baseLightData != nullptr) {
        // The base light data is the first argument here and the second in the lens-flare copy
        // below; the two functions are called with opposite argument orders.
        CopyObjectParamBlock(baseLightData, current);
        CLensFlare::CopyLightParams(&current->m_lensFlare, &baseLightData->m_lensFlare);
    }
    if (!current->CreateUniformBlocks()) return false;

    // 5: override storage.
    block.m_effectSources = static_cast<EFFECT_SOURCE*>(AllocateFromAllocator(
        sizeof(EFFECT_SOURCE) * kEffectSourceCapacity, kAreaConstant, ALLOC_ALIGN{16, 0}));
    block.m_effectSourceCount = 0;
    // The capacity is 0 when the allocation failed, so it also tells whether there is any storage
    // to write to. The set-up carries on without it.
    block.m_effectSourceCapacity = block.m_effectSources != nullptr ? kEffectSourceCapacity : 0;

    // 6-7: frame uniforms, blend target, character buffer.
    if (!CreateDoubleBuffer(&block.m_frameUniforms, 2, 32, CUniformBlock::kKindConstant, 16)) return false;
    // Has to follow the copy from the base light data above, so that the current data already
    // holds those values when it is passed on.
    CopyObjectParamBlock(current, target);
    if (!CreateCharaLightBuffer()) return false;

    // 8: lens-flare visibility queries (handle 0 when the list could not make one).
    OcclusionQueryPool& predication = GetPredicationList();
    for (uint32_t j = 0; j < 2; ++j) {
        char name[32];
        std::snprintf(name, sizeof(name), "lensflare%u", j);
        const uint32_t hash = name[0] != '\0' ? CalcNameHash(name) : 0;
        LENS_FLARE_QUERY& query = block.m_lensFlareQueries[j];
        // A repeated set-up must not strand the queries of the first one.
        if (query.handle != 0) predication.RequestRelease(OcclusionHandle{query.handle});
        query = {hash, predication.Create(hash, kLensFlareQueryValue, kOcclusionQuery).value};
        // The lens flare holds its own copy of the handle, so a query that is replaced must be
        // updated in both places.
        block.m_lensFlare.m_querySlot[j] = query.handle;
    }
    block.m_lensFlareCount = 0;

    // 9: techniques.
    uint32_t quadCount = 0;
    uint32_t footCount = 0;
    const VERTEX_DECL_ELEMENT* quad = GetQuadVertexLayout(&quadCount);
    const VERTEX_DECL_ELEMENT* foot = GetFootShadowVertexLayout(&footCount);
    CShaderLibrary* library = GetShaderLibrary();
    for (const TechniqueRow& row : kTechniqueRows) {
        // Stays 0 when there is no library or the effect is not found. It is stored either way, so
        // a repeated set-up leaves no old program index in the slot.
        uint16_t id = 0;
        if (library != nullptr) {
            const uint32_t hash = CalcNameHash(row.name);
            const SHADER_EFFECT* effect = library->GetEffect(library->FindEffect(&hash));
            // The foot shadow is the one technique looked up with its own vertex layout; the rest
            // use the quad's.
            const bool isFoot = row.blockIndex == kTechFootShadowAO;
            if (effect != nullptr)
                id = library->GetProgramIndex(effect, isFoot ? foot : quad, isFoot ? footCount : quadCount);
        }
        block.m_programs[row.blockIndex] = id;
    }

    // 10: compute shaders (a missing file leaves a null entry).
    for (uint32_t i = 0; i < kPipelineComputeShaderCount; ++i) {
        // A repeated set-up keeps the shaders it already has and asks again only for the null
        // entries.
        if (block.m_computeShaders[i] != nullptr) continue;
        block.m_computeShaders[i] = RequestComputeShader(kComputeShaderPaths[i]);
    }

    // 11: structured buffers and the quad.
    float half[64];
    // Starting luminance of 0.5 for all 64 values, so that the first frame does not read undefined
    // contents. The one-element uniforms below take just the first value of the same array.
    for (float& h : half) h = 0.5f;
    CreateStructured(block.m_luminanceBuffer, 64, 4, half, CUniformBlock::kKindUnorderedAccess);
    for (CUniformBlock& u : block.m_luminanceUniforms)
        CreateStructured(u, 1, 4, half, CUniformBlock::kKindUnorderedAccess);
    if (!block.m_quadVertices.Create(2, kQuad, sizeof(QuadVertex), 4)) return false;

    // 12: views and constant textures.
    if (block.m_views[kViewMainColor0].m_pSource == nullptr && !BuildTargetViews(block)) return false;
    const uint8_t white[4] = {255, 255, 255, 255};
    // Alpha is 0 too, so this texture is transparent black, not opaque black.
    const uint8_t black[4] = {0, 0, 0, 0};
    if (!block.m_views[kViewWhite].CreateTexture(1, 1, Format::kR8G8B8A8Unorm, white, 4, 4,
                                                 CTextureView::kModeImmutable))
        return false;
    if (!block.m_views[kViewBlack].CreateTexture(1, 1, Format::kR8G8B8A8Unorm, black, 4, 4,
                                                 CTextureView::kModeImmutable))
        return false;
    uint8_t pattern[16 * 16 * 4];
    BuildPatternTexture(pattern);
    // 1024 bytes in rows of 64, which is 16 texels of 4 bytes.
    if (!block.m_views[kViewPattern].CreateTexture(16, 16, Format::kR8G8B8A8Unorm, pattern, sizeof(pattern),
                                                   64, CTextureView::kModeImmutable))
        return false;
    // A lookup image the device refuses leaves its view empty; the pass then reads nothing there.
    const SmaaLookupImages smaa = GetSmaaLookupImages();
    // The first GetSmaaLookupImages call computes the images unless a lookup file was taken
    // before. A file taken after this point no longer reaches these textures, as they are
    // immutable. The area image has two bytes per texel, hence a pitch of 320 for a width of 160.
    if (!block.m_views[kViewSmaaArea].CreateTexture(kSmaaAreaWidth, kSmaaAreaHeight, Format::kR8G8Unorm,
                                                    smaa.area, kSmaaAreaBytes, kSmaaAreaPitch,
                                                    CTextureView::kModeImmutable))
        block.m_views[kViewSmaaArea].Release();
    if (!block.m_views[kViewSmaaSearch].CreateTexture(kSmaaSearchWidth, kSmaaSearchHeight, Format::kR8Unorm,
                                                      smaa.search, kSmaaSearchBytes, kSmaaSearchWidth,
                                                      CTextureView::kModeImmutable))
        block.m_views[kViewSmaaSearch].Release();

    // 13: capture list nodes from area 3.
    block.m_drawIF.SetOwner(GetAllocator(3));
    block.m_bookkeeping[0] = block.m_bookkeeping[1] = block.m_bookkeeping[2] = 0;

    // 14: point lights, one record of the light block per slot of the pool (none without a pool:
    // no block, no tiles).
    const PointLightPool* pool = GetPointLightPool();
    const uint32_t lights = pool != nullptr ? pool->GetCapacity() : 0;
    if (lights > 0) {
        // Sized by the pool's capacity, not by the lights in use, so the block does not have to
        // grow as lights are added. The result is not checked, and a failure does not stop the
        // set-up.
        CreateDoubleBuffer(&block.m_lightUniforms, 2, lights, CUniformBlock::kKindShaderResource, 32);
        // The size is fixed at 1920 * 1080 elements of 16 bytes, about 33 million bytes, whatever
        // size the display targets have. No initial contents are given.
        CreateStructured(block.m_tileUniform, 1920 * 1080, 16, nullptr, CUniformBlock::kKindUnorderedAccess);
    }

    // 15: counter buffer.
    const uint32_t zeros[64] = {};
    // Starts from 64 zeroed counters and is made as a shader resource, where the luminance buffers
    // are made for unordered access.
    CreateStructured(block.m_counterBuffer, 64, 4, zeros, CUniformBlock::kKindShaderResource);
    return true;
}

}  // namespace varo
