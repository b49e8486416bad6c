// The pipeline block: start values, the per-frame override list, the texture-pack references,
// release of everything it owns, and the hand-over of the published values to the workers.
#include "engine/pipeline/render_pipeline.h"

#include <cstring>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/light/light_data.h"
#include "engine/light/light_frame_services.h"
#include "engine/light/light_instances.h"
#include "engine/render/device/compute_shader.h"
#include "engine/render/occlusion.h"
#include "engine/render/res_texture.h"

namespace varo {

// ---- override entries ----

namespace render_pipeline_detail {

// Keeps the state that rendering shares over a frame and beyond. Named overrides are built as
// small tagged byte records, collected by UpsertEffectSource and written into the light data by
// ApplyEffectSources, which empties the list. Frame values travel to the workers through two
// slots, where reader counts stop Publish from overwriting a slot in use. Texture packs are held
// by reference count, one reference per slot, and Release gives back what the block holds.
EFFECT_SOURCE MakeSource(uint32_t nameHash, uint32_t kind, const void* value, uint32_t size) {
    EFFECT_SOURCE source{};
    // There is no bounds check here: size must fit source.value, and the callers below pass 4 to
    // 16 bytes. The bytes after a shorter value stay zero from the initialisation.
    std::memcpy(source.value, value, size);
    source.kind = kind;
    source.size = size;
    source.nameHash = nameHash;
    return source;
}

}  // namespace render_pipeline_detail

EFFECT_SOURCE EFFECT_SOURCE::Float1(uint32_t nameHash, float x) {
    return render_pipeline_detail::MakeSource(nameHash, 0, &x, 4);
}
EFFECT_SOURCE EFFECT_SOURCE::Float2(uint32_t nameHash, float x, float y) {
    const float v[2] = {x, y};
    return render_pipeline_detail::MakeSource(nameHash, 0, v, 8);
}
EFFECT_SOURCE EFFECT_SOURCE::Float3(uint32_t nameHash, float x, float y, float z) {
    const float v[3] = {x, y, z};
    return render_pipeline_detail::MakeSource(nameHash, 0, v, 12);
}
EFFECT_SOURCE EFFECT_SOURCE::Float4(uint32_t nameHash, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    return render_pipeline_detail::MakeSource(nameHash, 0, v, 16);
}
EFFECT_SOURCE EFFECT_SOURCE::Int1(uint32_t nameHash, int32_t value) {
    return render_pipeline_detail::MakeSource(nameHash, 1, &value, 4);
}
// Carries one four-byte integer just like Int1; only the kind differs, 2 instead of 1, and
// ApplyEffectSources accepts both.
EFFECT_SOURCE EFFECT_SOURCE::Int2(uint32_t nameHash, int32_t value) {
    return render_pipeline_detail::MakeSource(nameHash, 2, &value, 4);
}

// ---- values ----

PipelineFrameValues::PipelineFrameValues() {
    const TMatrix44& identity = GetIdentityMatrix44();
    for (TMatrix44& m : m_shadowMatrices) m = identity;
    m_prevView = m_prevProjection = m_view = m_projection = identity;
    m_cameraWorld = identity;
    m_matrixBlock = identity;
    m_cameraYawMatrix = GetIdentityMatrix34();
    m_screenTexMatrix = GetIdentityMatrix34();
}

// ---- hand-over ----

bool PipelineFrameHandOver::Publish(const PipelineFrameValues& values) {
    // The write goes to the slot that is not published: with 0 published, 0 ^ 1 selects 1, and the
    // first publish uses 0. A false result leaves the earlier values published and the new ones
    // untaken. The choice of slot assumes a single publishing thread.
    const uint32_t published = m_published.load(std::memory_order_seq_cst);
    const uint32_t slot = published == kNone ? 0 : published ^ 1u;
    // A worker that took this slot before the last publish still reads it.
    if (m_readers[slot].load(std::memory_order_seq_cst) != 0) return false;
    m_slots[slot] = values;
    // Stored only after the copy is complete, since a reader may use the slot as soon as its index
    // appears here.
    m_published.store(slot, std::memory_order_seq_cst);
    m_publishCount.fetch_add(1, std::memory_order_release);
    return true;
}

// Every successful call needs one EndRead with the slot returned in outSlot; a count left standing
// makes Publish refuse that slot from then on.
const PipelineFrameValues* PipelineFrameHandOver::BeginRead(uint32_t* outSlot) {
    for (;;) {
        const uint32_t slot = m_published.load(std::memory_order_seq_cst);
        if (slot == kNone) {
            *outSlot = kNone;
            return nullptr;
        }
        // The count is raised before the index is read again, while Publish changes the index
        // before it later tests the count. With sequentially consistent order, either this reader
        // notices the change or the publisher notices the reader.
        m_readers[slot].fetch_add(1, std::memory_order_seq_cst);
        // Still the published slot: the main thread can no longer start writing it.
        if (m_published.load(std::memory_order_seq_cst) == slot) {
            *outSlot = slot;
            return &m_slots[slot];
        }
        // The index moved between the two loads, so the claim is withdrawn and the newer slot is
        // tried.
        m_readers[slot].fetch_sub(1, std::memory_order_seq_cst);
    }
}

void PipelineFrameHandOver::EndRead(uint32_t slot) {
    if (slot < 2) m_readers[slot].fetch_sub(1, std::memory_order_seq_cst);
}

// ---- the block ----

CRenderPipeline::CRenderPipeline() = default;

// Gives back no pack or shader references and no override list; Release does that and has to run
// first.
CRenderPipeline::~CRenderPipeline() = default;

// Returns 1 when the entry is stored and 0 when there is no list or no room. The last value for a
// name wins, and a full list still accepts a name it already holds.
uint32_t CRenderPipeline::UpsertEffectSource(const EFFECT_SOURCE& source) {
    if (m_effectSources == nullptr) return 0;
    for (uint32_t i = 0; i < m_effectSourceCount; ++i) {
        if (m_effectSources[i].nameHash == source.nameHash) {
            m_effectSources[i] = source;
            return 1;
        }
    }
    if (m_effectSourceCount >= m_effectSourceCapacity) return 0;
    m_effectSources[m_effectSourceCount++] = source;
    return 1;
}

void CRenderPipeline::ApplyEffectSources() {
    for (uint32_t i = 0; i < m_effectSourceCount; ++i) {
        const EFFECT_SOURCE& source = m_effectSources[i];
        if (source.kind > 2) continue;
        // Clamps the stated size so that a hand-filled entry cannot make the write read past its
        // value array.
        const uint32_t size = source.size <= sizeof(source.value) ? source.size : sizeof(source.value);
        WriteLightValue(m_lightData, source.nameHash, source.value, size);
    }
    // Overrides last for one application: a caller that wants a value to persist must add it
    // again.
    m_effectSourceCount = 0;
}

// The result is the copy count as it will stand after one more copy. A second request before the
// count moves replaces the first value and gets the same number.
uint32_t CRenderPipeline::RequestScreenCopy(uint32_t value) {
    m_screenCopyRequest = value;
    return m_screenCopyCount + 1;
}

const CResComputeShader* CRenderPipeline::GetLoadedComputeShader(uint32_t slot) const {
    const CResComputeShader* shader = slot < kPipelineComputeShaderCount ? m_computeShaders[slot] : nullptr;
    return shader != nullptr && shader->IsLoaded() ? shader : nullptr;
}

CTextureView* CRenderPipeline::GetPackTexture(PackSlot pack, TextureIndexSlot index) const {
    const CResTexture* texture = GetPack(pack);
    if (texture == nullptr || texture->GetHeader() == nullptr) return nullptr;
    return texture->GetTexture(GetTextureIndex(index));
}

void CRenderPipeline::SetPack(PackSlot slot, CResTexture* pack) {
    if (slot >= kPackSlotCount) return;
    // The new reference is taken before the old one is dropped, so setting the same pack again
    // cannot free it in between.
    if (pack != nullptr) pack->AddRef();
    if (m_packs[slot] != nullptr) m_packs[slot]->DecRef();
    m_packs[slot] = pack;
}

void CRenderPipeline::SetTextureIndex(TextureIndexSlot slot, uint32_t index, uint32_t textureCount) {
    if (slot >= kTextureIndexCount) return;
    const bool noise = slot >= kTexNoise0;
    // An index outside the pack falls back to texture 0, for example 7 in a pack of 4. Noise slots
    // skip this test and keep the index as given, cut to 16 bits.
    m_textureIndices[slot] = static_cast<uint16_t>(noise || index < textureCount ? index : 0);
}

bool CRenderPipeline::StoreBootPack(BootPack which, CResTexture* pack) {
    struct BootRow {
        PackSlot firstSlot;
        PackSlot lastSlot;
        TextureIndexSlot firstIndex;
        const char* names[4];
    };
    // Rows are indexed by BootPack, so their order must match that enum. Names fill consecutive
    // index slots: "water_01" goes to kTexEdgeTone + 2. The lens flare row has no names, so its
    // firstIndex is not used.
    static constexpr BootRow kRows[kBootPackCount] = {
        {kPackEdgeTone, kPackFoot, kTexEdgeTone, {"edgeTone01", "chrGrd_01", "water_01", "foot_01"}},
        {kPackCubemap, kPackCubemap, kTexCubemapI, {"cubemap_01i", "cubemap_01r", nullptr, nullptr}},
        {kPackLensFlare, kPackLensFlare, kTexEdgeTone, {nullptr, nullptr, nullptr, nullptr}},
        {kPackNoise, kPackNoise, kTexNoise0, {"noise00", "noise01", "noise02", nullptr}},
    };
    if (which >= kBootPackCount || pack == nullptr || !pack->IsLoaded()) return false;
    const BootRow& row = kRows[which];
    // A boot pack is accepted once; storing another needs the slot emptied first.
    if (m_packs[row.firstSlot] != nullptr) return false;
    for (uint32_t slot = row.firstSlot; slot <= row.lastSlot; ++slot)
        SetPack(static_cast<PackSlot>(slot), pack);
    const uint32_t count = pack->GetTextureCount();
    for (uint32_t i = 0; i < 4 && row.names[i] != nullptr; ++i) {
        SetTextureIndex(static_cast<TextureIndexSlot>(row.firstIndex + i),
                        pack->FindTextureIndex(CalcNameHash(row.names[i])), count);
    }
    return true;
}

bool CRenderPipeline::ShareMenuTargets(RenderTarget* displayTargets, uint32_t displayTargetCount) {
    static const char* const kNames[kMenuTargetCount] = {"RT_MenuIcon", "RT_MenuOutput"};
    for (uint32_t i = 0; i < kMenuTargetCount; ++i) {
        RenderTarget& target = m_menuTargets[i];
        if (target.selectsShared == 0) target.InitShared(kNames[i], m_menuTargetColors[i], &m_menuTargetDepths[i]);
        // Old shares are dropped before new ones are made, and a null displayTargets stops after
        // this step, which is how Release uses it.
        target.DetachShared();
    }
    if (displayTargets == nullptr) return true;
    if (displayTargetCount <= kRT_Main) return false;
    // The result is kept instead of returned at once, so the output target is still shared when
    // the icon target fails.
    const bool icons = m_menuTargets[kMenuTargetIcons].ShareColorTarget(0, &displayTargets[kRT_Main], 4);
    m_menuTargets[kMenuTargetOutput].ShareAll(&displayTargets[kRT_Post]);
    return icons && GetMenuTarget(kMenuTargetOutput) != nullptr;
}

void CRenderPipeline::Release() {
    ReleaseReflectionProbe();
    m_occluderPasses = nullptr;
    for (uint32_t j = 0; j < 2; ++j) {
        // The list frees the query once the frame in flight is done with it.
        if (m_lensFlareQueries[j].handle != 0)
            GetPredicationList().RequestRelease(OcclusionHandle{m_lensFlareQueries[j].handle});
        m_lensFlareQueries[j].handle = 0;
        m_lensFlare.m_querySlot[j] = 0;
    }
    m_quadVertices.Release();
    ShareMenuTargets(nullptr, 0);
    for (CTextureView& view : m_views) {
        view.Release();
        view.m_pSource = nullptr;
    }
    // A pack that fills several slots holds a reference for each, so every slot is cleared
    // separately.
    for (uint32_t i = 0; i < kPackSlotCount; ++i) SetPack(static_cast<PackSlot>(i), nullptr);
    ReleaseCharaLightBuffer();
    for (CResComputeShader*& shader : m_computeShaders) {
        if (shader != nullptr) shader->DecRef();
        shader = nullptr;
    }
    m_luminanceBuffer.Release();
    for (CUniformBlock& block : m_luminanceUniforms) block.Release();
    for (CUniformBlock& block : m_lightUniforms.blocks) block.Release();
    m_lightUniforms.current = nullptr;
    m_tileUniform.Release();
    m_counterBuffer.Release();
    if (m_effectSources != nullptr) FreeToAllocator(m_effectSources, kAreaConstant);
    // With a null list and zero counts, UpsertEffectSource returns 0 and ApplyEffectSources has
    // nothing to visit.
    m_effectSources = nullptr;
    m_effectSourceCount = 0;
    m_effectSourceCapacity = 0;
    // Has to come before the pointer is cleared, as the buffers are reached through it.
    ReleaseLightDataBuffers(m_lightData);
    m_lightData = nullptr;  // the block no longer speaks for any light data
    for (CUniformBlock& block : m_frameUniforms.blocks) block.Release();
    m_frameUniforms.current = nullptr;
    m_drawIF.Reset();
}

CRenderPipeline& GetRenderPipeline() {
    // Built on first use; its destructor runs at process exit.
    static CRenderPipeline s_pipeline;
    return s_pipeline;
}

}  // namespace varo
