// CDrawContext: the render-state cache through which every draw reaches the device. One fixed
// block per render thread, holding a deferred device context. Setters only compare, store and
// mark; the commit step sends the dirty groups (and inside a group only changed values) before a
// draw, which runs once per pass of the current technique. Render states and samplers are in
// draw_context_states.*, transforms in draw_context_transform.*, targets and screen layout in
// draw_context_targets.*, the worker thread in draw_worker.*. Invariant: no device call happens
// outside the commit, the draws, the clears and the direct wrappers.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/draw/draw_context_states.h"
#include "engine/render/draw/draw_context_transform.h"
#include "engine/render/draw/draw_node.h"
#include "engine/render/draw/draw_worker.h"
#include "engine/render/render_target.h"
#include "engine/render/uniform_block.h"
#include "platform/gfx/gfx_types.h"

namespace varo {

class CRenderBuffer;
class CVertexBuffer;
class CIndexBuffer;
class IUniformBlockBuilder;
class CComputeDevice;
struct SHADER_PROGRAM;
struct SHADER_EFFECT;
struct SHADER_PASS;

// The technique tried when the requested one is missing and the fallback flag is set ("Error"
// after the shader library has loaded).
uint32_t GetDefaultTechniqueHash();
void SetDefaultTechniqueHash(uint32_t nameHash);

// Draws made with the shader library's fallback effect ("Error", a loud magenta) because the
// effect they asked for is missing, since the shader list was loaded (its loading resets them),
// and the technique the last of them asked for. A run that draws the game as it should has none.
uint64_t CountFallbackEffectDraws(uint32_t* lastTechnique);
void ResetFallbackEffectDraws();
// Draws that reached the draw context with no shader effect chosen, or with a technique their
// effect lacks and no fallback: they draw nothing. Counted over the process's life.
uint64_t CountDrawsWithoutEffect();

// The frame's instancing switch: while on (the default), draws that can instance one shared
// mesh (the particles) do so wherever the shader offers an instancing technique; off, they are
// expanded on the processor. The main component's frame step reads it once a frame, so a change
// takes effect from the next frame.
bool InstancingSwitch();
void SetInstancingSwitch(bool on);

// One draw, called once per pass of the technique.
struct DRAW_RECORD {
    using Callback = void (*)(CDrawContext& context, const DRAW_RECORD& record);
    Callback callback = nullptr;
    plat::gfx::Buffer* indexBuffer = nullptr;
    plat::gfx::Format indexFormat = plat::gfx::Format::kUnknown;
    uint32_t byteOffset = 0;
    plat::gfx::Topology topology = plat::gfx::Topology::kUndefined;
    uint32_t count = 0;  // vertices or indices
};

// A plain callback object for CDrawContext::DrawPassesCallback.
class IDrawPassCallback {
public:
    virtual void OnDrawPass(CDrawContext& context) = 0;

protected:
    ~IDrawPassCallback() = default;
};

// Scratch a drawing routine of a higher layer keeps per draw context (see GetScratch).
class CDrawScratch {
public:
    virtual ~CDrawScratch() = default;
};

// The number of scratch slots a context holds.
inline constexpr uint32_t kDrawScratchSlots = 4;

// A slot of every context's scratch for one routine's scratch type; asked once per type, at most
// kDrawScratchSlots times in a program (a further ask is a programming error and ends it).
uint32_t AllocateDrawScratchSlot();

class CDrawContext {
public:
    // Stages are numbered 0 vertex, 1 geometry, 2 pixel.
    static constexpr uint32_t kStageVertex = 0;
    static constexpr uint32_t kStageGeometry = 1;
    static constexpr uint32_t kStagePixel = 2;
    static constexpr uint32_t kStageCount = 3;
    static constexpr uint32_t kUniformSlotCount = 14;
    static constexpr uint32_t kResourceSlotCount = 32;
    static constexpr uint32_t kRegisterCount = 32;
    static constexpr uint32_t kBoundTextureCapacity = 64;
    static constexpr uint32_t kVertexStreamCount = 16;
    static constexpr uint32_t kTargetStackLevels = 4;
    static constexpr uint32_t kCustomTargetCount = 4;
    static constexpr uint32_t kMaxColorViews = 8;
    static constexpr uint32_t kBuilderLimit = 1024;
    // The frame store of block records made without the builder (reset with the frame).
    static constexpr uint32_t kFrameBlockCapacity = 256;
    static constexpr uint32_t kFrameByteCapacity = 64 * 1024;

    // Dirty groups.
    static constexpr uint16_t kDirtyTransformBlock1 = 0x1;
    static constexpr uint16_t kDirtyTransformBlock2 = 0x2;
    static constexpr uint16_t kDirtySamplers = 0x4;
    static constexpr uint16_t kDirtyVertexConstants = 0x8;
    static constexpr uint16_t kDirtyPixelConstants = 0x10;
    static constexpr uint16_t kDirtyGeometryConstants = 0x20;
    static constexpr uint16_t kDirtyTargets = 0x40;
    static constexpr uint16_t kDirtyViewport = 0x80;
    static constexpr uint16_t kDirtyScissor = 0x100;

    struct UniformBlockSlot {
        const void* m_pBuffer = nullptr;  // the bound block's buffer (identity); null: empty
        uint32_t m_byteSize = 0;
        plat::gfx::Buffer* m_pDevice = nullptr;  // the device buffer (one reference held)
    };
    struct ResourceSlot {
        const void* texture = nullptr;  // the texture object recorded with a holder
        const CTextureView* holder = nullptr;  // elementSize 0: a texture view holder (not owned)
        plat::gfx::ShaderResourceView* view = nullptr;  // elementSize > 0: an owned buffer view
        uint32_t elementSize = 0;
        uint32_t elementCount = 0;
    };
    struct BoundTexture {
        uint32_t stage;
        uint32_t slot;
        const void* texture;
    };
    struct VertexStream {
        const void* clientData = nullptr;
        const CRenderBuffer* renderBuffer = nullptr;
        plat::gfx::Buffer* const* externalBuffer = nullptr;
        uint32_t byteSize = 0;
        uint16_t stride = 0;
        uint32_t byteOffset = 0;
    };
    struct Rect32 {
        int32_t x = 0, y = 0, width = 0, height = 0;
        friend bool operator==(const Rect32&, const Rect32&) = default;
    };
    struct TargetLevel {
        RenderTarget* target = nullptr;
        uint16_t selection = 0;
    };

    CDrawContext();
    ~CDrawContext();
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    // ---- identity and device objects -----------------------------------------------------------
    const char* GetName() const { return m_name; }
    void SetName(const char* name);
    plat::gfx::Context* GetDeferredContext() const { return m_pDeferred; }
    void SetDeferredContext(plat::gfx::Context* context) { m_pDeferred = context; }
    // The context's two frame areas: the first's id is stamped on blocks made for constants, the
    // second's on temporary vertex buffers.
    void SetFrameAreas(uint8_t constantAreaId, uint8_t vertexAreaId) {
        m_frameAllocatorIds[0] = constantAreaId;
        m_frameAllocatorIds[1] = vertexAreaId;
    }
    uint8_t GetFrameAreaA() const { return m_frameAllocatorIds[0]; }
    uint8_t GetFrameAreaB() const { return m_frameAllocatorIds[1]; }
    IUniformBlockBuilder* GetBuilder() const { return m_pBuilder; }
    // The builder serves requests up to `limit` bytes (0: no limit).
    // `shared`: the device unit's builder, which the device resets and releases itself.
    void SetBuilder(IUniformBlockBuilder* builder, uint32_t limit, bool shared = false) {
        m_pBuilder = builder;
        m_builderLimit = limit;
        m_builderShared = shared;
    }
    CComputeDevice* GetComputeDevice() const { return m_pComputeDevice; }
    void SetComputeDevice(CComputeDevice* device) { m_pComputeDevice = device; }
    uint32_t GetDrawCount() const { return m_drawCount; }
    uint32_t GetPrimitiveCount() const { return m_primitiveCount; }
    void SetThreadPriority(int32_t priority) { m_worker.priority = priority; }
    uint32_t GetFrameNumber() const { return m_frameNumber; }

    // ---- shader and technique selection ------------------------------------------------------
    void SetShader(uint16_t programIndex);
    void SetProgram(const SHADER_PROGRAM* program);
    // The hash when nothing changed (the resolved index is kept), else 0xFFFF.
    uint32_t SetTechnique(uint32_t nameHash, uint8_t fallback);
    void SetTechniqueVariant(uint32_t variant);
    const SHADER_PROGRAM* GetProgram() const { return m_pProgram; }
    const SHADER_EFFECT* GetEffect() const { return m_pEffect; }
    uint32_t GetTechniqueHash() const { return m_techniqueHash; }
    uint8_t GetTechniqueFallback() const { return m_fallback; }
    uint32_t GetTechniqueVariant() const { return m_techniqueVariant; }
    uint16_t ResolveTechnique();
    void ResetShaders();

    // ---- constants and uniform blocks --------------------------------------------------------
    void SetVertexConstants(uint32_t first, const float* data, uint32_t count);
    void SetPixelConstants(uint32_t first, const float* data, uint32_t count);
    void SetGeometryConstants(uint32_t first, const float* data, uint32_t count);
    // Sets the stage's registers-in-use count back to 0 (a pass that used more registers than
    // the next one does not leave them in the next one's buffer). The stored values stay, but
    // the next write always copies and marks, so it reaches the device.
    void ResetConstantCount(uint32_t stage);
    void ResetVertexConstantCount() { ResetConstantCount(kStageVertex); }
    void ResetPixelConstantCount() { ResetConstantCount(kStagePixel); }
    // True while uniform-block slot 0 of the stage holds the registers' buffer (a block bound
    // there, or a frame reset, takes the slot away from them).
    bool AreRegistersBound(uint32_t stage) const { return stage < kStageCount && m_registersBound[stage]; }
    uint32_t GetRegistersInUse(uint32_t stage) const {
        return stage < kStageCount ? m_registersInUse[stage] : 0;
    }
    const float* GetRegisters(uint32_t stage) const {
        return stage < kStageCount ? m_registers[stage][0] : nullptr;
    }

    // A block holding the first `size` bytes of `data` (see the per-draw rule), or null.
    CUniformBlock* AllocUniformBlock(uint32_t size, const void* data, uint8_t forceNew);
    // Binds `block` to `slot` (0-13) of `stage`: when its buffer differs from the slot's, the slot
    // takes a reference to it and its byte size and its dirty bit is set. A bad stage or slot, or
    // a block without buffer, binds nothing.
    void SetUniformBlock(uint32_t stage, uint32_t slot, const CUniformBlock* block);
    CUniformBlock* SetVertexUniformBlock(uint32_t slot, uint32_t size, const void* data);
    CUniformBlock* SetPixelUniformBlock(uint32_t slot, uint32_t size, const void* data);
    CUniformBlock* SetGeometryUniformBlock(uint32_t slot, uint32_t size, const void* data);
    const UniformBlockSlot* GetUniformBlockSlot(uint32_t stage, uint32_t slot) const;
    uint32_t GetUniformDirtyMask(uint32_t stage) const {
        return stage < kStageCount ? m_uniformDirty[stage] : 0;
    }
    // Test hook: the next `count` block requests fail, as a failing frame area or device would.
    void FailUniformBlocks(uint32_t count) { m_failBlocks = count; }

    // ---- shader resources ----------------------------------------------------------------------
    void SetTexture(uint32_t stage, uint32_t slot, const CTextureView* holder, const void* texture);
    void SetVertexTexture(uint32_t slot, const CTextureView* holder, const void* texture);
    void SetGeometryTexture(uint32_t slot, const CTextureView* holder, const void* texture);
    void SetPixelTexture(uint32_t slot, const CTextureView* holder, const void* texture);
    void SetPixelTextureView(uint32_t slot, const CTextureView* view);
    void SetBufferResource(uint32_t stage, uint32_t slot, const CUniformBlock* block);
    void ClearShaderResource(uint32_t stage, uint32_t slot, bool registry);
    const ResourceSlot* GetResourceSlot(uint32_t stage, uint32_t slot) const;
    uint32_t GetResourceDirtyMask(uint32_t stage) const {
        return stage < kStageCount ? m_resourceDirty[stage] : 0;
    }

    // ---- vertex streams and draws --------------------------------------------------------------
    void SetVertexBuffer(const CVertexBuffer* buffer, uint32_t stream);
    void SetVertexBufferObject(const CRenderBuffer* buffer, uint32_t stream, uint16_t stride);
    void SetVertexData(const void* data, uint32_t byteSize, uint16_t stride, uint32_t stream);
    void SetVertexBufferRange(plat::gfx::Buffer* const* buffer, uint32_t stream, uint16_t stride,
                              uint32_t byteOffset, uint32_t vertexCount);
    void DrawPrimitives(plat::gfx::Topology topology, uint32_t vertexCount);
    void DrawIndexedData(const uint32_t* indices, uint32_t indexCount);
    // `indexCount` indices of the buffer (R16_UINT for 2-byte indices, else R32_UINT), once per
    // pass of the current technique: a plain indexed draw below 2 instances, an instanced one
    // from 2 on.
    void DrawIndexedPrimitives(plat::gfx::Topology topology, uint32_t indexCount, const CIndexBuffer& indices);
    void SetInstanceCount(uint32_t count) { m_instanceCount = count; }
    uint32_t GetInstanceCount() const { return m_instanceCount; }
    void DrawPasses(const DRAW_RECORD& record);
    void DrawPassesCallback(IDrawPassCallback& callback);
    void SetRebindKey(uint32_t key);

    // ---- commit ------------------------------------------------------------------------------
    void CommitState();
    void BindShaderResources();

    // ---- direct wrappers (sent at once, bypassing the cache) ---------------------------------
    void SetConstantBufferDirect(uint32_t stage, uint32_t slot, plat::gfx::Buffer* buffer);
    void SetShaderResourceDirect(uint32_t stage, uint32_t slot, plat::gfx::ShaderResourceView* view);
    void ClearRenderTargetView(plat::gfx::RenderTargetView* view, const float color[4]);
    void ClearDepthStencilView(plat::gfx::DepthStencilView* view, bool depth, bool stencil);
    void ClearDeviceState();
    void BeginQuery(plat::gfx::Query* query);
    void EndQuery(plat::gfx::Query* query);
    void SetPredication(plat::gfx::Query* predicate, bool value);
    // Ends the query at `*index` of a three-query ring and advances the index modulo 3.
    void EndRingQuery(plat::gfx::Query* const ring[3], uint32_t* index);

    // ---- frame ---------------------------------------------------------------------------------
    // Start of a worker run: clears the deferred context, starts the builder's frame, zeroes the
    // counters, streams and register counts, re-sends targets, empties the target stack (levels
    // a previous run left pushed) and pushes display target 0, releases the bindings and resets
    // render states and samplers.
    void ResetFrameState();
    // Releases every uniform-block and owned resource reference and forgets the shaders.
    void ReleaseBindings();

    // ---- render states and samplers (draw_context_states.cpp) --------------------------------
    // Writes byte `index` (1-31) of the state block: when the value differs it is stored and
    // marked.
    void SetRenderState(uint32_t index, uint8_t value);
    uint8_t GetRenderState(uint32_t index) const {
        return index < render_state::kByteCount ? m_states.bytes[index] : 0;
    }
    const uint8_t* GetRenderStateBytes() const { return m_states.bytes; }
    void PushRenderState();
    bool PopRenderState();
    uint8_t GetRenderStateDepth() const { return m_states.stackDepth; }
    void PushStateGroup();
    void PopStateGroup();
    // Writes byte `index` (15-22) of the blend record of colour target t + 1 (t = 0-6).
    void SetTargetBlendState(uint32_t target, uint32_t index, uint8_t value);
    void SetTargetBlendEnable(uint32_t target, uint8_t enable);
    void ResetTargetBlendState(uint32_t target);
    void ResetRenderStates();
    void FlushRenderStates();

    void SetSamplerState(uint32_t slot, uint32_t index, uint8_t value);
    uint8_t GetSamplerState(uint32_t slot, uint32_t index) const;
    uint32_t GetSamplerDirtyMask(uint32_t slot) const {
        return slot < sampler_state::kSlotCount ? m_samplers.dirty[slot] : 0;
    }
    void PushSamplerStates();
    void PopSamplerStates();
    void SetSamplerOverrides(uint8_t enabled, uint32_t extraFilterBits, uint8_t anisotropyFloor);
    // {extra filter bits, anisotropy floor}; {255, 255} = no override.
    void GetSamplerOverridePair(uint32_t* filterBits, uint8_t* anisotropyFloor) const;
    void FlushSamplers();
    bool CreateSamplerState(uint32_t slot);

    // ---- transforms (draw_context_transform.cpp) ---------------------------------------------
    void SetTransform(uint32_t kind, const TMatrix44& matrix);
    void MultiplyTransform(uint32_t kind, const TMatrix44& matrix);
    void InvalidateTransform(uint32_t kind);
    const TMatrix44& GetTransform(uint32_t kind);
    void PushTransforms();
    void PopTransforms();
    void SetDerivedMarker(uint8_t marker) { m_transforms.derivedMarker = marker; }
    void FlushTransformBlocks();

    // ---- render targets, viewport, scissor (draw_context_targets.cpp) -----------------------
    bool PushRenderTarget(RenderTarget* target, uint16_t colorSelection, bool depth);
    void SetRenderTarget(RenderTarget* target, uint16_t colorSelection, bool depth);
    RenderTarget* PopRenderTarget();
    void MakeCustomRenderTarget(bool copy);
    bool PushCustomRenderTarget(bool copy);
    void SetCustomColorTarget(uint32_t index, RenderTarget* target, uint32_t colorIndex);
    void SetCustomDepthTarget(RenderTarget* target);
    void ResetViewport();
    // A viewport of its own in the current target's pixels (kept until the next target change
    // or reset).
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
    void SetViewportAspectFit(int32_t virtualWidth, int32_t virtualHeight, uint8_t alignment);
    void ResetScissor();
    void SetScissor(int32_t x, int32_t y, int32_t width, int32_t height);
    void SetScissorVirtual(float x, float y, float width, float height, uint8_t alignment, uint8_t mode);
    void Clear(RenderTarget* target, const float color[4], uint32_t flags);
    void InvalidateTargets();
    RenderTarget* GetRenderTarget() const;
    uint16_t GetRenderTargetSelection() const;
    RenderTarget* GetCustomRenderTarget() const;
    const Rect32& GetViewport() const { return m_viewport; }
    const Rect32& GetScissor() const { return m_scissor; }
    void ApplyRenderTarget();
    void FlushRenderTargets();
    void FlushViewport();
    void FlushScissor();

    // ---- worker (draw_worker.cpp) ------------------------------------------------------------
    bool InitWorker(const char* name, plat::gfx::Context* deferred, uint8_t frameAreaA, uint8_t frameAreaB,
                    CComputeDevice* computeDevice);
    void Kick(DRAW_NODE* first, DRAW_NODE* last);
    void Wake();
    // Waits for the kicked range (or records it here when its worker has not started it) and
    // executes its list, then releases it; with `handBack`, a list the worker recorded, whose
    // release has cost more than the wake that hands it back, goes back to the worker to be
    // released there instead (FinishListRelease joins it).
    bool WaitAndExecute(bool poll, bool handBack = false);
    // Returns once the list handed back to the worker is released (at once when there is none).
    void FinishListRelease();
    static int32_t WorkerMain(CDrawContext* context);
    void RunInline();
    // Ends the worker thread and joins it; the context keeps its resources (TermWorker releases them).
    void StopWorker();
    void TermWorker();
    bool IsBusy() const { return m_worker.busy.load(std::memory_order_acquire) != 0; }
    bool IsKicked() const { return m_worker.kicked.load(std::memory_order_acquire) != 0; }
    CDrawWorkerEvent& GetEndEvent() { return m_worker.endEvent; }
    CDrawWorkerEvent& GetStartEvent() { return m_worker.startEvent; }
    void SetWorkerIndex(uint8_t index) { m_worker.index = index; }
    // The serial of the kick whose range this context records or last recorded (0: never
    // kicked); read by the range's own callbacks.
    uint64_t GetKickSerial() const { return m_worker.kickSerial; }

    // ---- scratch of the drawing routines -----------------------------------------------------
    // A routine that needs working room while it records (text layout, say) keeps it here rather
    // than per thread: a context takes the same nodes each frame whichever thread records them
    // (a range goes to a worker or is recorded at its kick by how long hand-offs take), so its
    // scratch grows at the same frames run after run. `slot` comes from AllocateDrawScratchSlot
    // and always holds a T.
    template <class T>
    T& GetScratch(uint32_t slot) {
        std::unique_ptr<CDrawScratch>& held = m_scratch[slot];
        if (held == nullptr) held = std::make_unique<T>();
        return static_cast<T&>(*held);
    }
    // Lets every routine's scratch go (the context's teardown).
    void ReleaseScratch();

private:
    void ApplyBlendGroup(uint32_t target);
    void ApplyDepthStencilGroup();
    void ApplyRasterizerGroup();

    CUniformBlock* SetStageUniformBlock(uint32_t stage, uint32_t slot, uint32_t size, const void* data);
    void SetStageConstants(uint32_t stage, uint32_t first, const float* data, uint32_t count);
    void TakeRegisterSlot(uint32_t stage);
    void FlushConstants();
    void FlushVertexStreams();
    void FlushUniformBlocks();
    void BindPassShaders(uint16_t passIndex);
    void ApplyStatePairs(const SHADER_PASS* pass);
    void RunPasses(const DRAW_RECORD* record, IDrawPassCallback* callback);
    void RemoveTextureFromResources(const void* texture);
    void RemoveBoundTexture(uint32_t stage, uint32_t slot);
    void RunRange();
    void ReleasePostedList();
    void ReleaseTimed(plat::gfx::CommandList* list);
    void ReleaseFrameBlocks();
    void BindUniformSlot(uint32_t stage, uint32_t slot, const void* identity, plat::gfx::Buffer* buffer,
                         uint32_t byteSize);
    plat::gfx::Device* GetDevice() const;
    void ReleaseSlotView(ResourceSlot& slot);

    // Identity and device objects.
    char m_name[32] = {};
    plat::gfx::Context* m_pDeferred = nullptr;
    uint8_t m_frameAllocatorIds[2] = {};
    IUniformBlockBuilder* m_pBuilder = nullptr;
    uint32_t m_builderLimit = kBuilderLimit;
    bool m_builderShared = false;
    CComputeDevice* m_pComputeDevice = nullptr;
    CUniformBlock* m_pLastUniformBlock = nullptr;
    uint32_t m_drawCount = 0;
    uint32_t m_primitiveCount = 0;
    uint32_t m_frameNumber = 1;
    uint32_t m_failBlocks = 0;
    uint32_t m_instanceCount = 1;

    // Shader selection.
    const SHADER_PROGRAM* m_pProgram = nullptr;
    const SHADER_EFFECT* m_pEffect = nullptr;
    uint32_t m_techniqueHash = 0;
    uint32_t m_techniqueVariant = 0;
    uint8_t m_fallback = 1;
    uint16_t m_techniqueIndex = 0xFFFF;
    const SHADER_PASS* m_pCurrentPass = nullptr;
    uint16_t m_currentPassIndex = 0xFFFF;
    const void* m_pBoundLayout = nullptr;
    const void* m_pBoundShaders[kStageCount] = {};
    uint8_t m_stageMask = 5;
    uint32_t m_rebindKey = 0;

    // Constant registers.
    float m_registers[kStageCount][kRegisterCount][4] = {};
    uint8_t m_registersInUse[kStageCount] = {};
    bool m_registersBound[kStageCount] = {};  // slot 0 holds the registers' buffer

    // Uniform-block slots and shader-resource slots.
    UniformBlockSlot m_uniformSlots[kStageCount][kUniformSlotCount];
    uint32_t m_uniformDirty[kStageCount] = {};
    ResourceSlot m_resourceSlots[kStageCount][kResourceSlotCount];
    uint32_t m_resourceDirty[kStageCount] = {};
    BoundTexture m_boundTextures[kBoundTextureCapacity] = {};
    uint32_t m_boundTextureCount = 0;
    bool m_boundTextureOverflow = false;  // an entry did not fit: target apply scans the slots

    // Vertex streams.
    VertexStream m_streams[kVertexStreamCount];
    uint16_t m_streamDirty = 0;

    uint16_t m_dirtyGroups = 0x00FF;

    // Render states, samplers, transforms.
    DrawRenderStates m_states;
    DrawSamplerStates m_samplers;
    DrawTransforms m_transforms;

    // Render targets, viewport, scissor.
    uint8_t m_targetDepth = 0;
    TargetLevel m_targetStack[kTargetStackLevels];
    RenderTarget m_customTargets[kCustomTargetCount] = {};  // embedded records for ad-hoc sets
    TARGET_ENTRY m_customEntries[kCustomTargetCount][kMaxColorViews + 1] = {};
    const void* m_lastColorViews[kMaxColorViews] = {};
    const void* m_lastDepthView = nullptr;
    Rect32 m_viewport;
    Rect32 m_viewportApplied;
    Rect32 m_scissor;
    Rect32 m_scissorApplied;

    // Worker.
    DrawWorkerFields m_worker;

    // The drawing routines' scratch, by slot.
    std::unique_ptr<CDrawScratch> m_scratch[kDrawScratchSlots];

    // The frame store of block records made without the builder.
    uint32_t m_frameBlockCount = 0;
    uint32_t m_frameBytesUsed = 0;
    CUniformBlock m_frameBlocks[kFrameBlockCapacity];
    alignas(16) uint8_t m_frameBytes[kFrameByteCapacity];
    friend struct DrawContextPeek;  // read accessors only tests use
};

}  // namespace varo
