// plat::gfx::Context: an immediate or deferred device context. Every call is checked, applied
// to the context's bound state (which holds a reference to each bound object) and recorded.
// A deferred context's calls become a command list (FinishCommandList); the immediate context
// executes lists in order, replaying each call, and is the only place where resource bytes
// change (map/unmap, update, copy) and queries are issued and read. Binding a resource as a
// target unbinds its shader-resource views, as a real device does (counted as a hazard).
// One thread per context at a time: a call that overlaps another thread's is refused with
// kInvalidCall and counted. It runs no shader and produces no pixels.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/gfx_command.h"
#include "platform/gfx/gfx_objects.h"
#include "platform/gfx/gfx_types.h"

namespace plat::gfx {

class Backend;

struct StageBindings {
    Shader* shader = nullptr;
    Buffer* constantBuffers[kConstantBufferSlots] = {};
    ShaderResourceView* resources[kShaderResourceSlots] = {};
    SamplerState* samplers[kSamplerSlots] = {};
};

struct BoundState {
    StageBindings stages[kStageCount];
    UnorderedAccessView* unorderedViews[kUnorderedAccessSlots] = {};
    InputLayout* inputLayout = nullptr;
    Buffer* vertexBuffers[kVertexBufferSlots] = {};
    uint32_t strides[kVertexBufferSlots] = {};
    uint32_t offsets[kVertexBufferSlots] = {};
    Buffer* indexBuffer = nullptr;
    Format indexFormat = Format::kUnknown;
    uint32_t indexOffset = 0;
    Topology topology = Topology::kUndefined;
    RenderTargetView* targets[kRenderTargetSlots] = {};
    DepthStencilView* depthView = nullptr;
    uint32_t viewportCount = 0;
    Viewport viewports[kViewportSlots] = {};
    uint32_t scissorCount = 0;
    Rect scissors[kViewportSlots] = {};
    BlendState* blend = nullptr;
    float blendFactor[4] = {1, 1, 1, 1};
    uint32_t sampleMask = 0xFFFFFFFFu;
    DepthStencilState* depthStencil = nullptr;
    uint32_t stencilRef = 0;
    RasterizerState* rasterizer = nullptr;
    Query* predicate = nullptr;
    bool predicateValue = false;
};

struct ContextStats {
    uint64_t calls = 0;  // calls applied (including replayed ones)
    uint64_t draws = 0;  // every draw kind
    uint64_t skippedDraws = 0;  // draws the predicate skipped (immediate only)
    uint64_t dispatches = 0;
    uint64_t clears = 0;
    uint64_t uploads = 0;  // map/unmap writes and subresource updates applied
    uint64_t commandListsExecuted = 0;
    uint64_t commandListsFinished = 0;
    uint64_t hazards = 0;  // shader-resource views unbound because their resource became a target
    uint64_t invalidCalls = 0;  // calls refused for bad arguments
    uint64_t threadViolations = 0;  // calls refused because another thread was inside
};

// Deferred contexts are objects of their device (reference counted, in the leak report); the
// immediate context belongs to the device, which ignores releases of it.
class Context final : public Object {
public:
    ~Context() override;  // the device's; release deferred contexts instead
    bool IsDeferred() const { return m_deferred; }

    // Shaders and resources by stage (constant buffers need the constant-buffer bind flag,
    // resources a shader-resource view; unordered views belong to the compute stage).
    Result SetShader(Stage stage, Shader* shader);
    Result SetConstantBuffers(Stage stage, uint32_t first, uint32_t count, Buffer* const* buffers);
    Result SetShaderResources(Stage stage, uint32_t first, uint32_t count, ShaderResourceView* const* views);
    Result SetSamplers(Stage stage, uint32_t first, uint32_t count, SamplerState* const* samplers);
    Result SetUnorderedViews(uint32_t first, uint32_t count, UnorderedAccessView* const* views);

    // Input assembly.
    Result SetInputLayout(InputLayout* layout);
    Result SetVertexBuffers(uint32_t first, uint32_t count, Buffer* const* buffers, const uint32_t* strides,
                            const uint32_t* offsets);
    Result SetIndexBuffer(Buffer* buffer, Format format, uint32_t offset);
    Result SetTopology(Topology topology);

    // Output and rasteriser state.
    Result SetRenderTargets(uint32_t count, RenderTargetView* const* views, DepthStencilView* depth);
    Result SetViewports(uint32_t count, const Viewport* viewports);
    Result SetScissorRects(uint32_t count, const Rect* rects);
    Result SetBlendState(BlendState* state, const float factor[4], uint32_t sampleMask);
    Result SetDepthStencilState(DepthStencilState* state, uint32_t stencilRef);
    Result SetRasterizerState(RasterizerState* state);

    // Work.
    Result Draw(uint32_t vertexCount, uint32_t startVertex);
    Result DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex);
    Result DrawInstanced(uint32_t verticesPerInstance, uint32_t instances, uint32_t startVertex,
                         uint32_t startInstance);
    Result DrawIndexedInstanced(uint32_t indicesPerInstance, uint32_t instances, uint32_t startIndex,
                                uint32_t startInstance);
    // The five u32 {indices per instance, instances, start index, base vertex, start instance}
    // are read from `args` at `byteOffset` when the draw runs. The buffer needs the draw-indirect
    // misc flag, the offset a multiple of 4 and the five words inside the buffer.
    Result DrawIndexedInstancedIndirect(Buffer* args, uint32_t byteOffset);
    Result Dispatch(uint32_t x, uint32_t y, uint32_t z);
    Result ClearRenderTarget(RenderTargetView* view, const float color[4]);
    Result ClearDepthStencil(DepthStencilView* view, uint32_t flags, float depth, uint8_t stencil);
    Result ClearUnorderedView(UnorderedAccessView* view, const uint32_t values[4]);
    // Unbinds everything and returns every state to its default.
    Result ClearState();

    // Resource data. Deferred contexts map with kWriteDiscard only; their writes reach the
    // resource when the command list runs. A box, when given, limits an update to a region of
    // a buffer (bytes) or of an uncompressed texture (texels).
    Result Map(Resource* resource, uint32_t subresource, MapKind kind, uint32_t flags,
               MappedSubresource* out);
    Result Unmap(Resource* resource, uint32_t subresource);
    Result UpdateSubresource(Resource* resource, uint32_t subresource, const Box* box, const void* data,
                             uint32_t rowPitch, uint32_t depthPitch);
    Result CopyResource(Resource* destination, Resource* source);
    Result ResolveSubresource(Resource* destination, uint32_t dstSub, Resource* source, uint32_t srcSub,
                              Format format);
    Result GenerateMips(ShaderResourceView* view);

    // Queries. Begin/End record on any context; the query is issued when the immediate context
    // applies its End. GetData (immediate only) answers kNotReady until issued and for the
    // scripted number of reads after each issue; `size` must hold the kind's data.
    Result Begin(Query* query);
    Result End(Query* query);
    Result GetData(Query* query, void* data, uint32_t size, uint32_t flags);
    // Draws are skipped while the predicate's answer ("some samples passed") equals `value`.
    Result SetPredication(Query* predicate, bool value);

    // Command lists. Finishing leaves the deferred context in its default state unless
    // `restoreState`; executing leaves the immediate context in its default state unless
    // `restoreState`.
    Result FinishCommandList(bool restoreState, CommandList** out);
    Result ExecuteCommandList(CommandList* list, bool restoreState);

    // The bound state (borrowed pointers, valid while bound).
    const BoundState& GetState() const { return m_state; }
    Shader* GetShader(Stage stage) const;
    BlendState* GetBlendState(float factor[4], uint32_t* sampleMask) const;
    Query* GetPredication(bool* value) const;

    // The record of this context's calls (for a deferred context, those not yet finished).
    const CommandLog& GetLog() const { return m_log; }
    void ClearLog();
    // A deferred context: every call since its recording began has seen the state the list's
    // replay will give it (the recording began in the default state, or a ClearState put it
    // there), so what it did can stand for what the replay would do.
    bool ReplaysAsRecorded() const { return m_listFromDefault; }
    // Off: calls still apply and count, but nothing is logged.
    void SetRecording(bool on) { m_recording = on; }
    ContextStats GetStats() const;
    void ResetStats();

private:
    friend class Device;
    Context(Device* device, bool deferred);

    class Guard;
    struct PendingMap {
        Resource* resource;
        uint32_t subresource;
        MapKind kind;
        std::unique_ptr<uint8_t[]> scratch;  // deferred contexts write here
    };

    Result Refuse(Result result);
    // Applies a checked call to the bound state (and, on the immediate context, to resources
    // and queries), then records it. `keepsState`: the call sets what is bound already, so it
    // changes nothing; a command list marks it so that its replay can pass over it.
    // (Both are inlined where they are called, so a call keeps only its own command's case.)
    [[gnu::always_inline]] Result Submit(Command& command, Object* const* objects, uint32_t objectCount,
                                         const void* data, uint32_t dataSize, bool keepsState = false);
    // Returns false when a replayed call is refused by the immediate context's own checks.
    // `flags` is where the command's flags go (a draw the predicate skips, a refused query).
    [[gnu::always_inline]] bool Apply(const Command& command, uint8_t& flags, Object* const* objects,
                                      const uint8_t* data);
    void ApplyResourceWrite(const Command& command, Object* const* objects, const uint8_t* data);
    void DropMaps();
    bool ApplyQuery(const Command& command, uint8_t& flags, Query* query);
    void ApplyTargets(RenderTargetView* const* views, uint32_t count, DepthStencilView* depth);
    void UnbindHazards(const View* target);
    void ResetState();
    void SaveState(BoundState* out) const;
    void RestoreState(const BoundState& saved);
    bool PredicateSkips() const;
    // The immediate context's draws and GPU work on a device with a back end.
    [[gnu::noinline]] void BackendDraw(CommandOp op, uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3);
    [[gnu::noinline]] void BackendExecute(const Command& command, Object* const* objects,
                                          const uint8_t* data);
    // A draw's effect on this context: counted, and on the immediate context marked skipped when
    // the predicate says so. The one place both a call and a replay count draws.
    void CountDraw(uint8_t& flags) {
        ++m_stats.draws;
        if (!m_deferred && PredicateSkips()) {
            flags |= kCommandSkipped;
            ++m_stats.skippedDraws;
        }
    }
    Result PlainDraw(CommandOp op, uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3);
    // The rest of a plain draw whose caller has entered (EnterOwned) and must leave.
    [[gnu::noinline]] Result PlainDrawEntered(CommandOp op, uint32_t a0, uint32_t a1, uint32_t a2,
                                              uint32_t a3);
    [[gnu::noinline]] Result PlainDrawGuarded(CommandOp op, uint32_t a0, uint32_t a1, uint32_t a2,
                                              uint32_t a3);
    // Submit for the draws that name no objects: applied and recorded without building a
    // command record first.
    [[gnu::always_inline]] Result SubmitDraw(CommandOp op, uint32_t a0, uint32_t a1, uint32_t a2,
                                             uint32_t a3) {
        uint8_t flags = 0;
        CountDraw(flags);
        ++m_stats.calls;
        if (m_backend != nullptr && (flags & kCommandSkipped) == 0) BackendDraw(op, a0, a1, a2, a3);
        if (m_deferred || m_recording) m_log.AppendBare(op, flags, GetId(), a0, a1, a2, a3);
        return Result::kOk;
    }
    bool Owns(const Object* object) const { return object == nullptr || object->GetDevice() == GetDevice(); }

    // One thread at a time (Guard). The owner enters with plain stores and loads; another
    // thread takes the context over between the owner's calls through a process-wide barrier.
    // A context whose threads keep taking turns every few calls is marked shared and from then
    // on every call takes a locked mark (so does every context where the system offers no
    // process-wide barrier).
    bool EnterOwned(uintptr_t self);
    [[gnu::noinline, gnu::cold]] bool EnterByHandover(uintptr_t self);
    void DropMark(uintptr_t self);

    bool m_deferred;
    Backend* m_backend = nullptr;  // the device's back end (immediate context only), or null
    std::atomic<uintptr_t> m_owner{0};  // the thread whose calls enter without a locked instruction
    std::atomic<uintptr_t> m_inside{0};  // the thread inside a call, or 0
    std::atomic<bool> m_handingOver{false};  // a thread is in EnterByHandover
    std::atomic<bool> m_shared{false};
    uint64_t m_callsAtHandover = 0;  // calls made when the context last changed threads
    uint32_t m_shortTurns = 0;  // hand-overs in a row that came after only a few calls
    std::atomic<uint64_t> m_threadViolations{0};
    uint32_t m_resourceHighWater[kStageCount] = {};  // one past the highest resource slot bound
    std::vector<Object*> m_replayObjects;
    bool m_recording = true;
    bool m_borrowing = false;  // bindings hold no references (a command list's replay)
    // The recording began in the default state, where a replay begins: from here on a call that
    // keeps the bound state keeps the replay's too.
    bool m_listFromDefault;
    BoundState m_state;
    CommandLog m_log;
    ContextStats m_stats;
    uint64_t m_ownerDraws = 0;  // draws of PlainDraw's short way: calls and draws both, for GetStats
    std::vector<PendingMap> m_maps;
};

}  // namespace plat::gfx
