// The draw context as a whole: construction, shader and technique selection, constant registers,
// uniform blocks, shader resources, vertex streams, draws, the commit step and the technique-pass
// loop. Every slot that holds a device object holds one reference of its own; the bound-texture
// registry lists the (stage, slot) pairs holding a texture so a new render target can be unbound
// from shader inputs without a scan (a scan is used only after the registry overflowed).
#include "engine/render/draw/draw_context.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/render/render_buffer.h"
#include "engine/render/shader_library.h"
#include "engine/render/uniform_block_builder.h"
#include "platform/gfx/gfx.h"

namespace varo {

namespace {
using varo::operator""_h;

// These values are shared by all draw contexts, which can record on several workers at once, hence
// the atomics. Relaxed order is enough because no other data is published through them.
std::atomic<uint32_t> g_drawDefaultTechnique{"Error"_h};
std::atomic<bool> g_drawInstancingSwitch{true};
std::atomic<uint64_t> g_fallbackEffectDraws{0};
std::atomic<uint32_t> g_fallbackEffectTechnique{0};
std::atomic<uint64_t> g_drawsWithoutEffect{0};

// The cast relies on the kStage* constants having the same numbers as the platform's stage
// enumeration; renumbering either side would send shaders and buffers to the wrong stage.
plat::gfx::Stage DrawStage(uint32_t stage) {
    return static_cast<plat::gfx::Stage>(stage);
}

// The plain draw record: topology and a non-indexed draw.
void DrawPlainRecord(CDrawContext& context, const DRAW_RECORD& record) {
    plat::gfx::Context* device = context.GetDeferredContext();
    if (device == nullptr) return;
    // Topology is set with each draw, so a record does not depend on what the previous draw left
    // on the device context.
    device->SetTopology(record.topology);
    device->Draw(record.count, 0);
}

// The indexed record: index buffer, topology and an indexed draw.
void DrawIndexedRecord(CDrawContext& context, const DRAW_RECORD& record) {
    plat::gfx::Context* device = context.GetDeferredContext();
    if (device == nullptr) return;
    // The record's byte offset shifts the start inside the index buffer, so the draw itself begins
    // at index 0.
    device->SetIndexBuffer(record.indexBuffer, record.indexFormat, record.byteOffset);
    device->SetTopology(record.topology);
    device->DrawIndexed(record.count, 0, 0);
}

// An immutable buffer holding `bytes` bytes of `data`; null when the device refuses.
plat::gfx::Buffer* MakeDrawTemporaryBuffer(plat::gfx::Device* device, uint32_t bindFlags, const void* data,
                                           uint32_t bytes) {
    // The caller owns the one reference of the returned buffer and must release it. Empty input is
    // refused up front because an immutable buffer needs its contents at creation.
    if (device == nullptr || data == nullptr || bytes == 0) return nullptr;
    plat::gfx::BufferDesc desc;
    desc.byteWidth = bytes;
    desc.usage = plat::gfx::Usage::kImmutable;
    desc.bindFlags = bindFlags;
    plat::gfx::SubresourceData initial{data, 0, 0};
    plat::gfx::Buffer* buffer = nullptr;
    if (plat::gfx::Failed(device->CreateBuffer(desc, &initial, &buffer))) return nullptr;
    return buffer;
}
}  // namespace

uint32_t GetDefaultTechniqueHash() {
    return g_drawDefaultTechnique.load(std::memory_order_relaxed);
}

void SetDefaultTechniqueHash(uint32_t nameHash) {
    // A context that has already resolved its technique keeps the index it found; the new name
    // counts from its next ResolveTechnique search.
    g_drawDefaultTechnique.store(nameHash, std::memory_order_relaxed);
}

uint64_t CountFallbackEffectDraws(uint32_t* lastTechnique) {
    // The name hash and the count are two separate loads, so with workers still drawing they may
    // come from different moments.
    if (lastTechnique != nullptr) *lastTechnique = g_fallbackEffectTechnique.load(std::memory_order_relaxed);
    return g_fallbackEffectDraws.load(std::memory_order_relaxed);
}

uint64_t CountDrawsWithoutEffect() {
    return g_drawsWithoutEffect.load(std::memory_order_relaxed);
}

void ResetFallbackEffectDraws() {
    // Only the fallback figures restart; the count of draws without an effect keeps running.
    g_fallbackEffectDraws.store(0, std::memory_order_relaxed);
    g_fallbackEffectTechnique.store(0, std::memory_order_relaxed);
}

bool InstancingSwitch() {
    return g_drawInstancingSwitch.load(std::memory_order_relaxed);
}

void SetInstancingSwitch(bool on) {
    g_drawInstancingSwitch.store(on, std::memory_order_relaxed);
}

// ---- construction --------------------------------------------------------------------------------

CDrawContext::CDrawContext() {
    for (TMatrix44& m : m_transforms.matrices) m = GetIdentityMatrix44();
    m_transforms.valid = transform_kind::kValidAfterReset;
    m_transforms.stackDepth = 0;
    m_transforms.derivedMarker = transform_kind::kMarkerStale;
    std::memset(m_transforms.stack, 0xFF, sizeof m_transforms.stack);

    std::memcpy(m_states.defaults, render_state::kDefaults, render_state::kByteCount);
    std::memset(m_states.stack, 0xFF, sizeof m_states.stack);
    std::memset(m_states.blendStack, 0xFF, sizeof m_states.blendStack);
    m_states.stackDepth = 0;
    m_states.blendStackDepth = 0;
    for (uint32_t t = 0; t < render_state::kTargetBlendCount; ++t) {
        m_states.targetBlendEnable[t] = 0;
        ResetTargetBlendState(t);
    }
    std::memset(m_samplers.stack, 0xFF, sizeof m_samplers.stack);
    std::memset(m_samplers.stackChanged, 0, sizeof m_samplers.stackChanged);
    m_samplers.stackDepth = 0;
    m_samplers.overrideEnabled = 0;
    m_samplers.overrideFilterBits = 255;
    m_samplers.overrideAnisotropyFloor = 255;
    ResetRenderStates();
    // The low eight group bits start set, so the first commit sends those groups although no
    // setter has run. Register groups without any register in use are merely unmarked by
    // FlushConstants.
    m_dirtyGroups = 0x00FF;

    for (uint32_t i = 0; i < kCustomTargetCount; ++i) {
        RenderTarget& record = m_customTargets[i];
        std::snprintf(record.name, sizeof record.name, "CustomRenderTarget%u", i);
        // Both pointers lead into this object's own entry array, with the depth entry placed right
        // after the colour entries. A context therefore cannot be copied or moved bytewise without
        // leaving them aimed at the old one.
        record.colors = m_customEntries[i];
        record.depth = &m_customEntries[i][kMaxColorViews];
    }
    InvalidateTargets();
    // A new context asks for "main" with the fallback allowed. The name is only stored; the search
    // waits until a draw finds an effect set.
    SetTechnique("main"_h, 1);
}

CDrawContext::~CDrawContext() {
    // The worker has to end before the frame blocks are released below, because the nodes it runs
    // may still be using them.
    if (m_worker.startEvent.IsOpen() || m_worker.thread.IsRunning()) {
        TermWorker();
    } else {
        ReleaseBindings();
    }
    ReleaseFrameBlocks();
}

void CDrawContext::SetName(const char* name) {
    std::snprintf(m_name, sizeof m_name, "%s", name != nullptr ? name : "");
}

plat::gfx::Device* CDrawContext::GetDevice() const {
    // Before a deferred context is set there is no device, and MakeDrawTemporaryBuffer then
    // returns null instead of creating anything.
    return m_pDeferred != nullptr ? m_pDeferred->GetDevice() : nullptr;
}

// ---- shader and technique selection --------------------------------------------------------------

void CDrawContext::SetProgram(const SHADER_PROGRAM* program) {
    m_pProgram = program;
    const SHADER_EFFECT* effect = program != nullptr ? program->effect : nullptr;
    // A technique index is valid for one effect only, so a change of effect forces a new search.
    // Another program of the same effect keeps the index, and BindPassShaders picks up its input
    // layout.
    if (effect != m_pEffect) {
        m_pEffect = effect;
        m_techniqueIndex = 0xFFFF;
    }
}

void CDrawContext::SetShader(uint16_t programIndex) {
    CShaderLibrary* library = GetShaderLibrary();
    // A missing library leaves the context without an effect; RunPasses then counts the draw and
    // skips it.
    SetProgram(library != nullptr ? library->GetProgram(programIndex) : nullptr);
}

uint32_t CDrawContext::SetTechnique(uint32_t nameHash, uint8_t fallback) {
    // The variant has to be 0 for the early exit, since this call also resets it. Code that wants
    // a variant must therefore call SetTechniqueVariant after SetTechnique. The name hash is
    // returned when nothing changed, 0xFFFF when a new search is due.
    if (nameHash == m_techniqueHash && fallback == m_fallback && m_techniqueVariant == 0) return nameHash;
    m_techniqueHash = nameHash;
    m_fallback = fallback;
    m_techniqueVariant = 0;
    m_techniqueIndex = 0xFFFF;
    return 0xFFFF;
}

void CDrawContext::SetTechniqueVariant(uint32_t variant) {
    if (variant == m_techniqueVariant) return;
    m_techniqueVariant = variant;
    m_techniqueIndex = 0xFFFF;
}

uint16_t CDrawContext::ResolveTechnique() {
    // 0xFFFF stands for "not resolved" as well as "not found", so a failed search is repeated at
    // the next draw, while a hit is kept until the effect, name or variant changes.
    if (m_techniqueIndex != 0xFFFF || m_pEffect == nullptr) return m_techniqueIndex;
    uint16_t index = CShaderLibrary::FindTechnique(m_pEffect, m_techniqueHash, m_techniqueVariant);
    if (index == 0xFFFF && m_fallback != 0) {
        // The default technique is looked up with variant 0, whatever variant was asked for, and
        // only when the caller allowed a fallback.
        index = CShaderLibrary::FindTechnique(m_pEffect, GetDefaultTechniqueHash(), 0);
    }
    m_techniqueIndex = index;
    return index;
}

void CDrawContext::ResetShaders() {
    // No device call is made here. Forgetting the pointers makes the next BindPassShaders send
    // every shader and layout that is not null.
    m_pBoundLayout = nullptr;
    for (const void*& shader : m_pBoundShaders) shader = nullptr;
    // 5 sets bits 0 and 2, and BindPassShaders adds bit 1 (making 7) when the pass has a geometry
    // shader. The flush steps test the mask with 1 << stage.
    m_stageMask = 5;
}

void CDrawContext::BindPassShaders(uint16_t passIndex) {
    // Neither the effect nor the index is checked here; RunPasses has validated the whole pass
    // range before it calls.
    m_currentPassIndex = passIndex;
    m_pCurrentPass = &m_pEffect->passes[passIndex];
    CShaderLibrary* library = GetShaderLibrary();
    const SHADER_HOLDER* holders[kStageCount] = {};
    if (library != nullptr) {
        holders[kStageVertex] = library->GetVertexShader(m_pEffect, passIndex);
        holders[kStageGeometry] = library->GetGeometryShader(m_pEffect, passIndex);
        holders[kStagePixel] = library->GetPixelShader(m_pEffect, passIndex);
    }
    // The layout depends on the program as well as the pass, which is why it is compared apart
    // from the shaders: two programs can share an effect and still need different layouts.
    plat::gfx::InputLayout* layout = GetProgramInputLayout(m_pProgram, m_pCurrentPass->shaderListPos);
    m_stageMask = 5;
    for (uint32_t stage : {kStageVertex, kStagePixel, kStageGeometry}) {
        // Holders are compared rather than device shaders, so a stage whose holder has not changed
        // costs no call. A stage that loses its shader differs too and is sent null.
        if (holders[stage] == m_pBoundShaders[stage]) continue;
        m_pBoundShaders[stage] = holders[stage];
        if (m_pDeferred != nullptr) {
            m_pDeferred->SetShader(DrawStage(stage),
                                   holders[stage] != nullptr ? holders[stage]->shader : nullptr);
        }
    }
    // The mask goes up only for a pass with a geometry shader; otherwise that stage's dirty slots
    // stay marked until such a pass comes along.
    if (holders[kStageGeometry] != nullptr) m_stageMask = 7;
    if (layout != m_pBoundLayout) {
        m_pBoundLayout = layout;
        if (m_pDeferred != nullptr) m_pDeferred->SetInputLayout(layout);
    }
}

void CDrawContext::ApplyStatePairs(const SHADER_PASS* pass) {
    const uint32_t capacity = m_pEffect->stateCapacity;
    for (uint32_t i = 0; i < pass->stateCount; ++i) {
        const uint32_t at = uint32_t{pass->firstState} + i;
        // The pair range is cut at the end of the effect's table: with firstState 10, stateCount 4
        // and capacity 12, only pairs 10 and 11 are applied.
        if (at >= capacity) break;
        SetRenderState(m_pEffect->states[at].kind, m_pEffect->states[at].value);
    }
}

// ---- constant registers ------------------------------------------------------------------------

void CDrawContext::SetStageConstants(uint32_t stage, uint32_t first, const float* data, uint32_t count) {
    if (data == nullptr || count == 0) return;
    // `first` counts registers of four floats, `count` counts floats, and `last` is the register
    // after the final one touched: first 2 with count 5 gives 2 + 2 = 4. The 64-bit sum keeps a
    // huge count from wrapping past the limit test.
    const uint64_t last = uint64_t{first} + (uint64_t{count} + 3) / 4;
    if (last > kRegisterCount) return;  // beyond the 32 registers of a stage: refused
    const uint16_t group = stage == kStageVertex
                               ? kDirtyVertexConstants
                               : (stage == kStagePixel ? kDirtyPixelConstants : kDirtyGeometryConstants);
    float* target = m_registers[stage][first];
    // A write that extends the range is always sent, since the bound buffer is too short for it.
    // Registers below `first` that were never written join the range and are sent as they stand.
    if (last > m_registersInUse[stage]) {
        m_registersInUse[stage] = static_cast<uint8_t>(last);
    } else if ((m_dirtyGroups & group) == 0 && m_registersBound[stage] &&
               std::memcmp(target, data, count * sizeof(float)) == 0) {
        // Equal values are skipped only while slot 0 still holds the buffer made from them.
        return;
    }
    // Only `count` floats are copied, so in a partly written register the rest keeps its old
    // values: 5 floats fill one register and change just the first component of the next.
    std::memcpy(target, data, count * sizeof(float));
    m_dirtyGroups |= group;
}

void CDrawContext::SetVertexConstants(uint32_t first, const float* data, uint32_t count) {
    SetStageConstants(kStageVertex, first, data, count);
}

void CDrawContext::SetPixelConstants(uint32_t first, const float* data, uint32_t count) {
    SetStageConstants(kStagePixel, first, data, count);
}

void CDrawContext::SetGeometryConstants(uint32_t first, const float* data, uint32_t count) {
    SetStageConstants(kStageGeometry, first, data, count);
}

void CDrawContext::ResetConstantCount(uint32_t stage) {
    // The values stay in place and only the length is dropped. The next write then counts as an
    // extension, so it is sent even when its values are equal.
    if (stage < kStageCount) m_registersInUse[stage] = 0;
}

void CDrawContext::FlushConstants() {
    static constexpr struct {
        uint32_t stage;
        uint16_t group;
    } kConstantGroups[] = {{kStageVertex, kDirtyVertexConstants},
                           {kStagePixel, kDirtyPixelConstants},
                           {kStageGeometry, kDirtyGeometryConstants}};
    for (const auto& g : kConstantGroups) {
        if ((m_dirtyGroups & g.group) == 0) continue;
        // The whole range from register 0 is sent, not just the changed part: 3 registers in use
        // make a 48-byte buffer.
        const uint32_t k = m_registersInUse[g.stage];
        // With no register in use there is nothing to send, and the mark is removed so that later
        // commits do not come back to it.
        if (k == 0) {
            m_dirtyGroups &= static_cast<uint16_t>(~g.group);
            continue;
        }
        plat::gfx::Buffer* buffer = MakeDrawTemporaryBuffer(GetDevice(), plat::gfx::bind::kConstantBuffer,
                                                            m_registers[g.stage], k * 16);
        if (buffer == nullptr) continue;  // stays marked: the next commit tries again
        // Slot 0 keeps the previous register buffer alive until it is replaced, so a newly created
        // one cannot share its address and be taken for the one already bound.
        BindUniformSlot(g.stage, 0, buffer, buffer, k * 16);
        buffer->Release();  // the slot keeps its own reference
        m_registersBound[g.stage] = true;
        m_dirtyGroups &= static_cast<uint16_t>(~g.group);
    }
}

// ---- uniform blocks ----------------------------------------------------------------------------

CUniformBlock* CDrawContext::AllocUniformBlock(uint32_t size, const void* data, uint8_t forceNew) {
    if (size == 0) return nullptr;
    // While this counter is above zero, each request uses up one count and fails, so callers see
    // the same null as when storage has run out.
    if (m_failBlocks > 0) {
        --m_failBlocks;
        return nullptr;
    }
    // A builder takes the request unless its limit is smaller than the size; limit 0 means no
    // limit. Larger requests fall through to the context's own frame storage.
    if (m_pBuilder != nullptr && (m_builderLimit == 0 || m_builderLimit >= size)) {
        return m_pBuilder->Build(data, size, m_pDeferred, forceNew != 0);
    }
    // Blocks occupy whole 16-byte rows: a size of 20 takes 2 rows, or 32 bytes. The arithmetic is
    // 64-bit so that rounding up a size near the 32-bit maximum cannot wrap to a small number.
    const uint64_t rows = (uint64_t{size} + 15) / 16;
    const uint64_t bytes = rows * 16;
    // Comparing with the space left avoids an addition that could overflow; the used count never
    // passes the capacity, so the subtraction cannot go below zero.
    if (m_frameBlockCount >= kFrameBlockCapacity || bytes > kFrameByteCapacity - m_frameBytesUsed) {
        return nullptr;
    }
    CUniformBlock* block = &m_frameBlocks[m_frameBlockCount];
    if (!block->CreateConstant(m_frameAllocatorIds[0], static_cast<uint32_t>(rows), 16, data, size,
                               m_frameBytes + m_frameBytesUsed)) {
        // A half-made block gives back what it took and starts over as a new object.
        block->Release();
        std::destroy_at(block);
        std::construct_at(block);
        return nullptr;
    }
    // Count and bytes advance only after success, so a failed block leaves its place to the next
    // request. The returned pointer stays good until ReleaseFrameBlocks.
    ++m_frameBlockCount;
    m_frameBytesUsed += static_cast<uint32_t>(bytes);
    m_pLastUniformBlock = block;
    return block;
}

void CDrawContext::BindUniformSlot(uint32_t stage, uint32_t slot, const void* identity,
                                   plat::gfx::Buffer* buffer, uint32_t byteSize) {
    UniformBlockSlot& s = m_uniformSlots[stage][slot];
    // An equal identity returns before anything is touched, so the stored byte size stays that of
    // the first binding.
    if (s.m_pBuffer == identity) return;
    // The new reference is taken before the old one is dropped. If both identities share one
    // device buffer, the reverse order could destroy it in between.
    if (buffer != nullptr) buffer->AddRef();
    if (s.m_pDevice != nullptr) s.m_pDevice->Release();
    s.m_pBuffer = identity;
    s.m_pDevice = buffer;
    s.m_byteSize = byteSize;
    m_uniformDirty[stage] |= 1u << slot;
}

void CDrawContext::SetUniformBlock(uint32_t stage, uint32_t slot, const CUniformBlock* block) {
    // A null block, or one without a buffer, leaves the slot as it was; this call cannot be used
    // to unbind.
    if (stage >= kStageCount || slot >= kUniformSlotCount || block == nullptr ||
        block->GetBuffer() == nullptr) {
        return;
    }
    BindUniformSlot(stage, slot, block->GetBuffer(), block->GetDeviceBuffer(), block->GetByteSize());
    // Slot 0 is shared with the constant registers, so putting a block there must also invalidate
    // what is known about the register buffer.
    if (slot == 0) TakeRegisterSlot(stage);
}

void CDrawContext::TakeRegisterSlot(uint32_t stage) {
    // The block replaces the register buffer in slot 0, so the next register write is sent again
    // even when equal. Register writes still pending are not dropped: the commit sends them to
    // slot 0 (its register step comes before the uniform-block step), replacing this block.
    m_registersBound[stage] = false;
}

CUniformBlock* CDrawContext::SetStageUniformBlock(uint32_t stage, uint32_t slot, uint32_t size,
                                                  const void* data) {
    CUniformBlock* block = AllocUniformBlock(size, data, 0);
    // When no block could be made, the slot keeps its previous block and the null result is the
    // caller's only sign of it.
    if (block != nullptr) SetUniformBlock(stage, slot, block);
    return block;
}

CUniformBlock* CDrawContext::SetVertexUniformBlock(uint32_t slot, uint32_t size, const void* data) {
    return SetStageUniformBlock(kStageVertex, slot, size, data);
}

CUniformBlock* CDrawContext::SetPixelUniformBlock(uint32_t slot, uint32_t size, const void* data) {
    return SetStageUniformBlock(kStagePixel, slot, size, data);
}

CUniformBlock* CDrawContext::SetGeometryUniformBlock(uint32_t slot, uint32_t size, const void* data) {
    return SetStageUniformBlock(kStageGeometry, slot, size, data);
}

const CDrawContext::UniformBlockSlot* CDrawContext::GetUniformBlockSlot(uint32_t stage, uint32_t slot) const {
    if (stage >= kStageCount || slot >= kUniformSlotCount) return nullptr;
    return &m_uniformSlots[stage][slot];
}

void CDrawContext::FlushUniformBlocks() {
    // Returning before the dirty bits are touched keeps every pending slot marked until a deferred
    // context exists.
    if (m_pDeferred == nullptr) return;
    for (uint32_t stage = 0; stage < kStageCount; ++stage) {
        if ((m_stageMask & (1u << stage)) == 0) continue;  // stages outside the mask keep their bits
        const uint32_t dirty = m_uniformDirty[stage];
        m_uniformDirty[stage] = 0;
        for (uint32_t slot = 0; slot < kUniformSlotCount; ++slot) {
            // The bits were cleared above for the whole stage, so a marked slot without a device
            // buffer is dropped without a call and stays out until it is bound again.
            if ((dirty & (1u << slot)) == 0 || m_uniformSlots[stage][slot].m_pDevice == nullptr) continue;
            m_pDeferred->SetConstantBuffers(DrawStage(stage), slot, 1,
                                            &m_uniformSlots[stage][slot].m_pDevice);
        }
    }
}

void CDrawContext::ReleaseFrameBlocks() {
    for (uint32_t i = 0; i < m_frameBlockCount; ++i) {
        // Slots that still use such a block hold their own reference to its device buffer.
        // Rebuilding each object in place gives the next frame fresh blocks, but pointers handed
        // out by AllocUniformBlock must not be used after this.
        m_frameBlocks[i].Release();
        std::destroy_at(&m_frameBlocks[i]);
        std::construct_at(&m_frameBlocks[i]);
    }
    m_frameBlockCount = 0;
    m_frameBytesUsed = 0;
    m_pLastUniformBlock = nullptr;
}

// ---- shader resources --------------------------------------------------------------------------

void CDrawContext::ReleaseSlotView(ResourceSlot& slot) {
    // A non-zero element size marks a buffer view that the slot owns. A texture slot only points
    // at its holder, so nothing is released for it.
    if (slot.elementSize != 0 && slot.view != nullptr) slot.view->Release();
    slot = ResourceSlot{};
}

void CDrawContext::RemoveBoundTexture(uint32_t stage, uint32_t slot) {
    for (uint32_t i = 0; i < m_boundTextureCount; ++i) {
        if (m_boundTextures[i].stage == stage && m_boundTextures[i].slot == slot) {
            // The last entry fills the gap, so the order of the list is not kept. One match is
            // enough because SetTexture removes a pair's old entry before it adds a new one.
            m_boundTextures[i] = m_boundTextures[--m_boundTextureCount];
            return;
        }
    }
}

void CDrawContext::SetTexture(uint32_t stage, uint32_t slot, const CTextureView* holder,
                              const void* texture) {
    if (stage >= kStageCount || slot >= kResourceSlotCount) return;
    ResourceSlot& s = m_resourceSlots[stage][slot];
    // Holder and texture must both match, and the slot must not hold a buffer view. Comparing the
    // texture as well catches a holder that now stands for another texture.
    if (s.holder == holder && s.elementSize == 0 && s.texture == texture) return;
    ReleaseSlotView(s);
    s.holder = holder;
    s.texture = texture;
    m_resourceDirty[stage] |= 1u << slot;
    // The old entry goes even when the new texture is null; otherwise the list would name a
    // texture the slot no longer holds.
    RemoveBoundTexture(stage, slot);
    if (texture == nullptr) return;
    if (m_boundTextureCount < kBoundTextureCapacity) {
        m_boundTextures[m_boundTextureCount++] = {stage, slot, texture};
    } else {
        // The slot is bound all the same but missing from the list, so from here on
        // RemoveTextureFromResources has to scan every slot, until ReleaseBindings clears the
        // flag.
        m_boundTextureOverflow = true;
    }
}

void CDrawContext::SetVertexTexture(uint32_t slot, const CTextureView* holder, const void* texture) {
    SetTexture(kStageVertex, slot, holder, texture);
}

void CDrawContext::SetGeometryTexture(uint32_t slot, const CTextureView* holder, const void* texture) {
    SetTexture(kStageGeometry, slot, holder, texture);
}

void CDrawContext::SetPixelTexture(uint32_t slot, const CTextureView* holder, const void* texture) {
    SetTexture(kStagePixel, slot, holder, texture);
}

void CDrawContext::SetPixelTextureView(uint32_t slot, const CTextureView* view) {
    // A null view empties the slot through SetTexture, which also takes it off the bound-texture
    // list.
    if (view == nullptr) {
        SetTexture(kStagePixel, slot, nullptr, nullptr);
        return;
    }
    if (view->m_needsResolve != 0 && m_pDeferred != nullptr && view->m_pTexture != nullptr &&
        view->m_pSource != nullptr && view->m_pSource->texture != nullptr) {
        // The source is resolved into the view's own texture before that texture is bound, so the
        // shader samples current contents. The resolve comes ahead of SetTexture's equality test
        // and so runs on each call, even when the slot is unchanged.
        m_pDeferred->ResolveSubresource(view->m_pTexture, 0, view->m_pSource->texture, 0,
                                        view->m_pTexture->GetDesc().format);
    }
    SetTexture(kStagePixel, slot, view, view->m_pTexture);
}

void CDrawContext::SetBufferResource(uint32_t stage, uint32_t slot, const CUniformBlock* block) {
    if (stage >= kStageCount || slot >= kResourceSlotCount || block == nullptr) return;
    plat::gfx::ShaderResourceView* view = block->GetShaderResourceView();
    if (view == nullptr || block->GetElementCount() == 0) return;
    ResourceSlot& s = m_resourceSlots[stage][slot];
    if (s.elementSize != 0 && s.view == view) return;
    // The reference is taken before ReleaseSlotView runs, so the view survives even if the slot
    // held its last one.
    view->AddRef();
    // Buffer views are not listed as bound textures, so any texture entry for this slot has to go
    // when one takes its place.
    RemoveBoundTexture(stage, slot);
    ReleaseSlotView(s);
    s.view = view;
    s.elementCount = block->GetElementCount();
    // A 256-byte block with 16 elements gives an element size of 16; the count was checked above,
    // so the division cannot be by zero.
    s.elementSize = block->GetByteSize() / s.elementCount;
    if (s.elementSize == 0) s.elementSize = 1;  // an owned view is marked by a non-zero size
    m_resourceDirty[stage] |= 1u << slot;
}

void CDrawContext::ClearShaderResource(uint32_t stage, uint32_t slot, bool registry) {
    if (stage >= kStageCount || slot >= kResourceSlotCount) return;
    ReleaseSlotView(m_resourceSlots[stage][slot]);
    // With the dirty bit gone, the next BindShaderResources skips this slot; no null is sent, so
    // the device keeps its current view there.
    m_resourceDirty[stage] &= ~(1u << slot);
    if (registry) RemoveBoundTexture(stage, slot);
}

const CDrawContext::ResourceSlot* CDrawContext::GetResourceSlot(uint32_t stage, uint32_t slot) const {
    if (stage >= kStageCount || slot >= kResourceSlotCount) return nullptr;
    return &m_resourceSlots[stage][slot];
}

void CDrawContext::RemoveTextureFromResources(const void* texture) {
    if (texture == nullptr) return;
    // The index moves on only past entries that do not match. After a removal the former last
    // entry sits at the same index and has to be tested too.
    for (uint32_t i = 0; i < m_boundTextureCount;) {
        if (m_boundTextures[i].texture != texture) {
            ++i;
            continue;
        }
        const uint32_t stage = m_boundTextures[i].stage;
        const uint32_t slot = m_boundTextures[i].slot;
        ReleaseSlotView(m_resourceSlots[stage][slot]);
        m_resourceDirty[stage] &= ~(1u << slot);
        m_boundTextures[i] = m_boundTextures[--m_boundTextureCount];
    }
    // The list is complete as long as it never overflowed, and the loop above has then found every
    // slot. Otherwise some holders are unlisted, and all stages and slots are searched.
    if (!m_boundTextureOverflow) return;
    for (uint32_t stage = 0; stage < kStageCount; ++stage) {
        for (uint32_t slot = 0; slot < kResourceSlotCount; ++slot) {
            if (m_resourceSlots[stage][slot].texture != texture) continue;
            ReleaseSlotView(m_resourceSlots[stage][slot]);
            m_resourceDirty[stage] &= ~(1u << slot);
        }
    }
}

void CDrawContext::BindShaderResources() {
    if (m_pDeferred == nullptr) return;
    for (uint32_t stage = 0; stage < kStageCount; ++stage) {
        if ((m_stageMask & (1u << stage)) == 0) continue;
        const uint32_t dirty = m_resourceDirty[stage];
        m_resourceDirty[stage] = 0;
        for (uint32_t slot = 0; slot < kResourceSlotCount; ++slot) {
            if ((dirty & (1u << slot)) == 0) continue;
            const ResourceSlot& s = m_resourceSlots[stage][slot];
            // An owned buffer view is used directly, while a texture's view is fetched from its
            // holder at this moment, so a view the holder received after SetTexture is still the
            // one bound.
            plat::gfx::ShaderResourceView* view =
                s.elementSize != 0 ? s.view : (s.holder != nullptr ? s.holder->m_pShaderView : nullptr);
            if (view == nullptr) continue;  // empty slots are not unbound
            m_pDeferred->SetShaderResources(DrawStage(stage), slot, 1, &view);
        }
    }
}

void CDrawContext::SetRebindKey(uint32_t key) {
    // A new key marks the filled vertex-stage slots for sending again although their contents have
    // not changed. The other stages and the empty slots are left alone.
    if (key == m_rebindKey) return;
    m_rebindKey = key;
    for (uint32_t slot = 0; slot < kUniformSlotCount; ++slot) {
        if (m_uniformSlots[kStageVertex][slot].m_pBuffer != nullptr)
            m_uniformDirty[kStageVertex] |= 1u << slot;
    }
    for (uint32_t slot = 0; slot < kResourceSlotCount; ++slot) {
        const ResourceSlot& s = m_resourceSlots[kStageVertex][slot];
        if (s.holder != nullptr || s.view != nullptr) m_resourceDirty[kStageVertex] |= 1u << slot;
    }
}

// ---- vertex streams ----------------------------------------------------------------------------

void CDrawContext::SetVertexBuffer(const CVertexBuffer* buffer, uint32_t stream) {
    if (stream >= kVertexStreamCount) return;
    // Each stream setter starts from an empty record, so at most one of the three sources is set;
    // FlushVertexStreams relies on this when it takes the first that is not null.
    m_streams[stream] = VertexStream{};
    m_streams[stream].renderBuffer = buffer;
    m_streams[stream].stride = buffer != nullptr ? buffer->GetStride() : 0;
    m_streamDirty |= static_cast<uint16_t>(1u << stream);
}

void CDrawContext::SetVertexBufferObject(const CRenderBuffer* buffer, uint32_t stream, uint16_t stride) {
    if (stream >= kVertexStreamCount) return;
    m_streams[stream] = VertexStream{};
    m_streams[stream].renderBuffer = buffer;
    m_streams[stream].stride = stride;
    m_streamDirty |= static_cast<uint16_t>(1u << stream);
}

void CDrawContext::SetVertexData(const void* data, uint32_t byteSize, uint16_t stride, uint32_t stream) {
    if (stream >= kVertexStreamCount) return;
    m_streams[stream] = VertexStream{};
    // Only the pointer is kept. The data is copied into a device buffer at the next commit, so it
    // must stay valid and unchanged until the draw call that follows.
    m_streams[stream].clientData = data;
    m_streams[stream].byteSize = byteSize;
    m_streams[stream].stride = stride;
    m_streamDirty |= static_cast<uint16_t>(1u << stream);
}

void CDrawContext::SetVertexBufferRange(plat::gfx::Buffer* const* buffer, uint32_t stream, uint16_t stride,
                                        uint32_t byteOffset, uint32_t vertexCount) {
    if (stream >= kVertexStreamCount) return;
    m_streams[stream] = VertexStream{};
    // The address of the buffer pointer is stored and read at the commit, so the caller's pointer
    // variable must live until then and may still change its target.
    m_streams[stream].externalBuffer = buffer;
    m_streams[stream].stride = stride;
    m_streams[stream].byteOffset = byteOffset;
    m_streams[stream].byteSize = static_cast<uint32_t>(uint64_t{stride} * vertexCount);
    m_streamDirty |= static_cast<uint16_t>(1u << stream);
}

void CDrawContext::FlushVertexStreams() {
    if (m_streamDirty == 0) return;
    for (uint32_t i = 0; i < kVertexStreamCount; ++i) {
        if ((m_streamDirty & (1u << i)) == 0) continue;
        VertexStream& s = m_streams[i];
        const uint32_t stride = s.stride;
        const uint32_t offset = s.byteOffset;
        if (m_pDeferred != nullptr) {
            if (s.clientData != nullptr) {
                // Only whole vertices are uploaded: 100 bytes at stride 32 give 3 vertices and 96
                // bytes. Stride 0 gives none, and then no buffer is made or bound.
                const uint32_t vertices = stride != 0 ? s.byteSize / stride : 0;
                plat::gfx::Buffer* buffer = MakeDrawTemporaryBuffer(
                    GetDevice(), plat::gfx::bind::kVertexBuffer, s.clientData, vertices * stride);
                if (buffer != nullptr) {
                    m_pDeferred->SetVertexBuffers(i, 1, &buffer, &stride, &offset);
                    buffer->Release();  // the deferred context keeps it
                }
            } else if (s.renderBuffer != nullptr) {
                plat::gfx::Buffer* buffer = s.renderBuffer->GetDeviceBuffer();
                m_pDeferred->SetVertexBuffers(i, 1, &buffer, &stride, &offset);
            } else if (s.externalBuffer != nullptr) {
                plat::gfx::Buffer* buffer = *s.externalBuffer;
                m_pDeferred->SetVertexBuffers(i, 1, &buffer, &stride, &offset);
            }
        }
        // The binding stays on the deferred context; the stream binds again only after a setter.
        s = VertexStream{};
    }
    m_streamDirty = 0;
}

// ---- draws -------------------------------------------------------------------------------------

void CDrawContext::DrawPrimitives(plat::gfx::Topology topology, uint32_t vertexCount) {
    DRAW_RECORD record;
    record.callback = &DrawPlainRecord;
    record.topology = topology;
    record.count = vertexCount;
    DrawPasses(record);
}

void CDrawContext::DrawIndexedData(const uint32_t* indices, uint32_t indexCount) {
    // The size is worked out in 64 bits because 0x40000000 indices of 4 bytes would wrap to 0 in
    // 32 bits and pass for an empty buffer.
    const uint64_t bytes = uint64_t{indexCount} * 4;
    plat::gfx::Buffer* buffer = bytes <= 0xFFFFFFFFu
                                    ? MakeDrawTemporaryBuffer(GetDevice(), plat::gfx::bind::kIndexBuffer,
                                                              indices, static_cast<uint32_t>(bytes))
                                    : nullptr;
    DRAW_RECORD record;
    record.callback = &DrawIndexedRecord;
    record.indexBuffer = buffer;
    record.indexFormat = plat::gfx::Format::kR32Uint;
    record.topology = plat::gfx::Topology::kTriangleList;
    record.count = indexCount;
    DrawPasses(record);
    // The creating reference is kept until DrawPasses has returned, because each pass binds the
    // same index buffer again.
    if (buffer != nullptr) buffer->Release();
}

void CDrawContext::DrawIndexedPrimitives(plat::gfx::Topology topology, uint32_t indexCount,
                                         const CIndexBuffer& indices) {
    // The pass object lives on the stack, which is enough because DrawPassesCallback runs every
    // pass before it returns.
    struct IndexedPass final : IDrawPassCallback {
        plat::gfx::Buffer* buffer;
        plat::gfx::Format format;
        plat::gfx::Topology topology;
        uint32_t count;
        void OnDrawPass(CDrawContext& context) override {
            plat::gfx::Context* device = context.GetDeferredContext();
            if (device == nullptr) return;
            device->SetIndexBuffer(buffer, format, 0);
            device->SetTopology(topology);
            // Instance counts 0 and 1 both take the plain draw, so a context whose count was never
            // set still draws once.
            if (context.m_instanceCount < 2) {
                device->DrawIndexed(count, 0, 0);
            } else {
                device->DrawIndexedInstanced(count, context.m_instanceCount, 0, 0);
            }
        }
    };
    IndexedPass pass;
    pass.buffer = indices.GetDeviceBuffer();
    // An index size of 2 selects 16-bit indices; any other size is read as 32-bit.
    pass.format = indices.GetIndexSize() == 2 ? plat::gfx::Format::kR16Uint : plat::gfx::Format::kR32Uint;
    pass.topology = topology;
    pass.count = indexCount;
    DrawPassesCallback(pass);
}

void CDrawContext::DrawPasses(const DRAW_RECORD& record) {
    // RunPasses gets either a record or a callback, never both, and chooses the draw step by which
    // one is not null.
    RunPasses(&record, nullptr);
}

void CDrawContext::DrawPassesCallback(IDrawPassCallback& callback) {
    RunPasses(nullptr, &callback);
}

void CDrawContext::RunPasses(const DRAW_RECORD* record, IDrawPassCallback* callback) {
    // The order from here on is fixed: resolve the technique, check the tables, apply the first
    // pass's states, bind its shaders, commit, then draw pass by pass. Both checks come before any
    // state is touched, so a refused draw leaves the context's state as it was.
    const uint16_t index = ResolveTechnique();
    if (index == 0xFFFF || m_pEffect == nullptr || m_pEffect->techniques == nullptr ||
        index >= m_pEffect->techniqueCapacity) {
        // Nothing reaches the device: counted, so a run can say what it never drew.
        g_drawsWithoutEffect.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    const SHADER_TECHNIQUE& technique = m_pEffect->techniques[index];
    const uint32_t passCount = technique.passCount;
    // The library hands out its fallback effect for a name it does not have: such a draw shows
    // magenta, and is counted so a run can say the game lacks a shader.
    if (const CShaderLibrary* library = GetShaderLibrary();
        library != nullptr && library->GetDefaultEffectIndex() != 0 &&
        library->GetEffect(library->GetDefaultEffectIndex()) == m_pEffect) {
        g_fallbackEffectDraws.fetch_add(1, std::memory_order_relaxed);
        g_fallbackEffectTechnique.store(m_techniqueHash, std::memory_order_relaxed);
    }
    // The whole range is checked once, so the loop can index passes freely: firstPass 6 with 3
    // passes needs 9 entries and is refused at capacity 8.
    if (passCount == 0 || m_pEffect->passes == nullptr ||
        uint32_t{technique.firstPass} + passCount > m_pEffect->passCapacity) {
        return;
    }
    const uint16_t firstPass = technique.firstPass;
    const SHADER_PASS& first = m_pEffect->passes[firstPass];
    // Only a level this draw pushed is popped after it (a full stack pushes nothing).
    bool pushed = false;
    if (first.stateCount > 0) {
        if (m_states.stackDepth < render_state::kStackLevels) {
            PushRenderState();
            pushed = true;
        }
        ApplyStatePairs(&first);
    }
    // Shaders come before the commit because they set the stage mask, which decides whose uniform
    // blocks FlushUniformBlocks sends.
    BindPassShaders(firstPass);
    CommitState();
    for (uint32_t p = 0; p < passCount; ++p) {
        // The first pass was set up ahead of the loop, where its states could be placed on the
        // pushed level.
        if (p > 0) {
            const uint16_t passIndex = static_cast<uint16_t>(firstPass + p);
            BindPassShaders(passIndex);
            ApplyStatePairs(&m_pEffect->passes[passIndex]);
            CommitState();
        }
        // This runs for each pass, since a later one may switch on the geometry stage, whose
        // marked slots the mask held back until then.
        BindShaderResources();
        if (record != nullptr) {
            if (record->callback != nullptr) record->callback(*this, *record);
            ++m_drawCount;
            // Every record is counted as a triangle list, whatever its topology, and once per
            // pass: 36 vertices add 12 primitives, or 24 with two passes. The callback branch
            // below leaves both counters to the callback.
            m_primitiveCount += record->count / 3;
        } else if (callback != nullptr) {
            callback->OnDrawPass(*this);
        }
    }
    if (pushed) PopRenderState();
}

// ---- commit ------------------------------------------------------------------------------------

void CDrawContext::CommitState() {
    if ((m_dirtyGroups & kDirtyTargets) != 0) FlushRenderTargets();
    if ((m_dirtyGroups & kDirtyViewport) != 0) FlushViewport();
    if ((m_dirtyGroups & kDirtyScissor) != 0) FlushScissor();
    if ((m_dirtyGroups & (kDirtyTransformBlock1 | kDirtyTransformBlock2)) != 0) FlushTransformBlocks();
    if ((m_dirtyGroups & kDirtySamplers) != 0) FlushSamplers();
    // Constants go ahead of the uniform blocks because FlushConstants only places its buffer in
    // slot 0 and marks it; FlushUniformBlocks makes the device call. In the reverse order the draw
    // would run with the previous registers.
    FlushConstants();
    FlushVertexStreams();
    FlushRenderStates();
    FlushUniformBlocks();
}

// ---- direct wrappers ---------------------------------------------------------------------------

void CDrawContext::SetConstantBufferDirect(uint32_t stage, uint32_t slot, plat::gfx::Buffer* buffer) {
    if (m_pDeferred != nullptr && stage < kStageCount) {
        // The call goes past m_uniformSlots, so the cached slot still names its former buffer, and
        // a later flush of that slot replaces this one.
        m_pDeferred->SetConstantBuffers(DrawStage(stage), slot, 1, &buffer);
        if (slot == 0) m_registersBound[stage] = false;  // the device slot no longer holds them
    }
}

void CDrawContext::SetShaderResourceDirect(uint32_t stage, uint32_t slot,
                                           plat::gfx::ShaderResourceView* view) {
    if (m_pDeferred != nullptr && stage < kStageCount)
        m_pDeferred->SetShaderResources(DrawStage(stage), slot, 1, &view);
}

void CDrawContext::ClearRenderTargetView(plat::gfx::RenderTargetView* view, const float color[4]) {
    if (m_pDeferred != nullptr && view != nullptr) m_pDeferred->ClearRenderTarget(view, color);
}

void CDrawContext::ClearDepthStencilView(plat::gfx::DepthStencilView* view, bool depth, bool stencil) {
    if (m_pDeferred == nullptr || view == nullptr) return;
    const uint32_t flags =
        (depth ? plat::gfx::clear_flags::kDepth : 0u) | (stencil ? plat::gfx::clear_flags::kStencil : 0u);
    // Depth is cleared to 1.0 and stencil to 0; the two flags decide which of them is touched.
    m_pDeferred->ClearDepthStencil(view, flags, 1.0f, 0);
}

void CDrawContext::ClearDeviceState() {
    // Only the device side is reset. The cached slots and shader pointers still count as bound, so
    // they must be reset as well (ResetShaders does it for shaders and layout) before equal
    // bindings are sent again.
    if (m_pDeferred != nullptr) m_pDeferred->ClearState();
}

void CDrawContext::BeginQuery(plat::gfx::Query* query) {
    if (m_pDeferred != nullptr && query != nullptr) m_pDeferred->Begin(query);
}

void CDrawContext::EndQuery(plat::gfx::Query* query) {
    if (m_pDeferred != nullptr && query != nullptr) m_pDeferred->End(query);
}

void CDrawContext::SetPredication(plat::gfx::Query* predicate, bool value) {
    if (m_pDeferred != nullptr) m_pDeferred->SetPredication(predicate, value);
}

void CDrawContext::EndRingQuery(plat::gfx::Query* const ring[3], uint32_t* index) {
    if (ring == nullptr || index == nullptr) return;
    // The ring holds three queries used in turn: index 2 ends the third and moves on to 0. The
    // remainder also brings an index of 3 or more back into the ring, and a null entry is skipped
    // while the index still advances.
    EndQuery(ring[*index % 3]);
    *index = (*index + 1) % 3;
}

// ---- frame ---------------------------------------------------------------------------------------

void CDrawContext::ReleaseBindings() {
    for (uint32_t stage = 0; stage < kStageCount; ++stage) {
        for (UniformBlockSlot& s : m_uniformSlots[stage]) {
            // The reference taken by BindUniformSlot is given back here; resetting the record then
            // keeps a second call from releasing it twice.
            if (s.m_pDevice != nullptr) s.m_pDevice->Release();
            s = UniformBlockSlot{};
        }
        for (ResourceSlot& s : m_resourceSlots[stage]) ReleaseSlotView(s);
        m_uniformDirty[stage] = 0;
        m_resourceDirty[stage] = 0;
        m_registersBound[stage] = false;
    }
    // All texture slots were emptied above, so the list can start over, and with nothing left
    // unlisted the overflow flag can go too.
    m_boundTextureCount = 0;
    m_boundTextureOverflow = false;
    m_pProgram = nullptr;
    m_pEffect = nullptr;
    m_pCurrentPass = nullptr;
    m_currentPassIndex = 0xFFFF;
    // The technique's name, variant and fallback setting survive; only the index found for the old
    // effect is dropped. The next draw needs SetShader or SetProgram first.
    m_techniqueIndex = 0xFFFF;
    ResetShaders();
}

}  // namespace varo
