// Context calls: each checks its arguments (a bad call is refused with a result code and
// counted, and changes nothing), then builds one Command and submits it. What a command does
// to the bound state, resources and queries is in context_apply.cpp.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/context_apply_internal.h"
#include "platform/gfx/gfx_backend_internal.h"
#include "platform/gfx/gfx_context.h"
#include "platform/gfx/gfx_device.h"
#include "platform/gfx/gfx_format.h"
#include "platform/os/process_barrier.h"

namespace plat::gfx {

namespace {

// A nonzero tag per live thread: the address of its own thread-local byte.
uintptr_t ThreadTag() {
    // Only the address is used; the byte itself is neither read nor written. Zero stays free to
    // mean "nobody" in m_owner and m_inside.
    static thread_local char tag;
    return reinterpret_cast<uintptr_t>(&tag);
}

// Hand-overs that come after fewer calls than this on one thread count as short turns; this
// many short turns in a row make the context shared.
constexpr uint64_t kShortTurnCalls = 64;
constexpr uint32_t kShortTurnsToShare = 16;

}  // namespace

// The owner's way in: its mark, then a second look at the owner. A thread taking over clears the
// owner, then passes the process-wide barrier and looks at the mark: either it sees the owner's
// mark (and refuses itself), or the owner's second look sees that it no longer owns. Without the
// barrier a context is shared from the start and never has an owner.
inline bool Context::EnterOwned(uintptr_t self) {
    // A thread that is not the owner leaves here without having written anything, so a failed
    // first look disturbs nobody's mark.
    if (m_owner.load(std::memory_order_relaxed) != self) return false;
    m_inside.store(self, std::memory_order_relaxed);
    // Stops the compiler from moving the second look above the mark. It orders nothing between
    // processors; that half comes from the ProcessBarrier call of the thread taking over, which
    // keeps the owner's path cheap.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    // When this look fails the mark is still set. EnterByHandover has to follow, since it either
    // adopts the mark or drops it.
    return m_owner.load(std::memory_order_relaxed) == self;
}

// Clears the mark only if it is this thread's own. A plain store of 0 could wipe the mark of
// another thread that is inside and let a third one in.
void Context::DropMark(uintptr_t self) {
    uintptr_t mine = self;
    m_inside.compare_exchange_strong(mine, 0, std::memory_order_release, std::memory_order_relaxed);
}

// The slow way in, for a thread that is not the owner or a context that has none. It never waits:
// if another thread is inside or is entering, the call fails and the caller's own mark is dropped.
// On success m_inside holds self, as it does after EnterOwned.
bool Context::EnterByHandover(uintptr_t self) {
    if (m_handingOver.exchange(true, std::memory_order_acquire)) {
        DropMark(self);  // another thread is entering at this very moment
        return false;
    }
    bool entered = false;
    if (m_shared.load(std::memory_order_relaxed)) {
        // A shared context has no owner, so each call claims m_inside directly. The exchange
        // succeeds from 0; finding self there is also success, because a failed EnterOwned may
        // have left this thread's mark behind.
        uintptr_t expected = 0;
        entered = m_inside.compare_exchange_strong(expected, self, std::memory_order_acquire,
                                                   std::memory_order_relaxed) ||
                  expected == self;
    } else {
        // The order matters: clear the owner, pass the barrier, then read the mark. Reading the
        // mark earlier could miss an owner that had just passed its first look. If the entry is
        // then refused, m_owner stays 0, and the former owner has to come through here for its
        // next call.
        m_owner.store(0, std::memory_order_seq_cst);
        plat::os::ProcessBarrier();
        const uintptr_t inside = m_inside.load(std::memory_order_acquire);
        entered = inside == 0 || inside == self;
        if (entered) {
            m_inside.store(self, std::memory_order_relaxed);
            // Threads that take turns every few calls would pay a barrier at each turn.
            const uint64_t calls = m_stats.calls + m_ownerDraws;
            // With the last hand-over at call 1000, one at call 1010 is a short turn and adds 1;
            // one at call 1100 comes after 100 calls and sets the run back to 0. The sixteenth
            // short turn in a row switches the context to shared.
            m_shortTurns = calls - m_callsAtHandover < kShortTurnCalls ? m_shortTurns + 1 : 0;
            m_callsAtHandover = calls;
            if (m_shortTurns >= kShortTurnsToShare) {
                // m_owner is left at 0 here. No thread tag equals 0, so from now on EnterOwned
                // fails for every thread and each call takes the shared branch above.
                m_shared.store(true, std::memory_order_relaxed);
            } else {
                m_owner.store(self, std::memory_order_release);
            }
        }
    }
    // Has to come before m_handingOver is released, so that the next thread to enter does not meet
    // a mark left by a refused call.
    if (!entered) DropMark(self);
    m_handingOver.store(false, std::memory_order_release);
    return entered;
}

// One thread inside a context at a time: a call that overlaps another thread's is refused and
// counted. Threads may take a context in turn between calls.
class Context::Guard {
public:
    explicit Guard(Context* context) : m_context(context) {
        const uintptr_t self = ThreadTag();
        m_owned = context->EnterOwned(self) || context->EnterByHandover(self);
        // The refused thread runs alongside the one inside, so this counter is atomic and kept
        // apart from m_stats, whose plain fields belong to the thread that entered.
        if (!m_owned) context->m_threadViolations.fetch_add(1, std::memory_order_relaxed);
    }
    ~Guard() {
        // A refused guard must not touch the mark, which may be another thread's. The release
        // makes this call's writes visible to the next thread that acquires the mark. m_owner is
        // kept, so the same thread's next call can enter by the short path.
        if (m_owned) m_context->m_inside.store(0, std::memory_order_release);
    }
    bool Owned() const { return m_owned; }

private:
    Context* m_context;
    bool m_owned;
};

// Declares guard in the method's own scope, so the mark is held until the method returns, with the
// Submit in its return statement included. A refused thread returns without Refuse, because it may
// not touch m_stats.
#define VARO_GFX_GUARD() \
    Guard guard(this);   \
    if (!guard.Owned()) return Result::kInvalidCall

namespace {

bool IsStageValue(Stage stage) {
    return static_cast<uint32_t>(stage) < kStageCount;
}

// Null passes, since null means "unbind this slot" to the Set calls. Calls that need an object
// test for null themselves.
bool HasType(const Object* object, ObjectType type) {
    return object == nullptr || object->GetType() == type;
}

// Accepts three separate ranges: 0, 6 to 9, 14 to 32 and everything above 64 are refused.
bool IsTopologyValue(Topology t) {
    const uint32_t v = static_cast<uint32_t>(t);
    return (v >= 1 && v <= 5) || (v >= 10 && v <= 13) || (v >= 33 && v <= 64);
}

// Width, height and sample count of the subresource a target view writes.
struct TargetShape {
    uint32_t width = 0, height = 0, samples = 1;
};

// A buffer view counts as one row: 1024 elements give 1024 by 1 with one sample. A texture view
// has the size of the mip it shows, so mip 1 of a 512 by 512 texture can stand beside a 256 by 256
// target.
TargetShape ShapeOfTarget(const View& view) {
    TargetShape shape;
    const Resource* resource = view.GetResource();
    if (resource->GetDimension() == ResourceDimension::kBuffer) {
        shape.width = view.GetDesc().elementCount;
        shape.height = 1;
        return shape;
    }
    const Texture* texture = static_cast<const Texture*>(resource);
    const SubresourceLayout* layout = texture->GetLayout(view.GetDesc().mostDetailedMip);
    shape.width = layout->width;
    shape.height = layout->height;
    shape.samples = texture->GetDesc().samples.count;
    return shape;
}

}  // namespace

// Without a process-wide barrier the context is shared from the start, because EnterOwned relies
// on that barrier. A new deferred context has nothing bound yet, so its first list counts as
// starting from the default state.
Context::Context(Device* device, bool deferred)
    : Object(device, ObjectType::kDeferredContext),
      m_deferred(deferred),
      m_shared(!plat::os::HasProcessBarrier()),
      m_listFromDefault(deferred),
      m_log(deferred) {}

void Context::ClearLog() {
    // A back end recording the list as it is made drops what it has too.
    if (m_deferred && m_backend != nullptr) m_backend->FinishList(*this, nullptr, false);
    m_log.Clear();
    m_listFromDefault = false;  // a deferred context's next list starts from the state it has now
}

Context::~Context() {
    DropMaps();
    ResetState();
}

// Gives back the references Map took without submitting the bytes: what was written through a
// deferred map is lost along with its scratch memory.
void Context::DropMaps() {
    for (PendingMap& map : m_maps) ReleaseHeld(map.resource);
    m_maps.clear();
}

// Has to be called from inside the guard, as it changes the plain m_stats. Overlapping calls from
// other threads are not counted here but in m_threadViolations.
Result Context::Refuse(Result result) {
    ++m_stats.invalidCalls;
    return result;
}

// The fast draw path raises only m_ownerDraws, and each such draw is one call and one draw. With
// 10 calls, 4 draws and 100 owner draws, the result is 110 calls and 104 draws.
ContextStats Context::GetStats() const {
    ContextStats stats = m_stats;
    stats.calls += m_ownerDraws;
    stats.draws += m_ownerDraws;
    stats.threadViolations = m_threadViolations.load(std::memory_order_relaxed);
    return stats;
}

void Context::ResetStats() {
    m_stats = {};
    m_ownerDraws = 0;
    m_threadViolations.store(0);
}

// Null stands both for a stage with no shader and for a stage value out of range. The pointer
// comes without an added reference.
Shader* Context::GetShader(Stage stage) const {
    return IsStageValue(stage) ? m_state.stages[static_cast<uint32_t>(stage)].shader : nullptr;
}

BlendState* Context::GetBlendState(float factor[4], uint32_t* sampleMask) const {
    if (factor != nullptr) std::memcpy(factor, m_state.blendFactor, sizeof(m_state.blendFactor));
    if (sampleMask != nullptr) *sampleMask = m_state.sampleMask;
    return m_state.blend;
}

Query* Context::GetPredication(bool* value) const {
    if (value != nullptr) *value = m_state.predicateValue;
    return m_state.predicate;
}

// The pattern of the Set calls: check everything, fill a Command and an object array, then Submit.
// The last argument says that the shader is bound already; the command is submitted all the same,
// so it still counts and is still recorded.
Result Context::SetShader(Stage stage, Shader* shader) {
    VARO_GFX_GUARD();
    if (!IsStageValue(stage) || !Owns(shader) || (shader != nullptr && shader->GetStage() != stage))
        return Refuse(Result::kInvalidArg);
    Command c{CommandOp::kSetShader, stage};
    Object* objects[1] = {shader};
    const bool same = m_state.stages[static_cast<uint32_t>(stage)].shader == shader;
    return Submit(c, objects, 1, nullptr, 0, same);
}

Result Context::SetConstantBuffers(Stage stage, uint32_t first, uint32_t count, Buffer* const* buffers) {
    VARO_GFX_GUARD();
    // The sum is made in 64 bits. With first 0xFFFFFFFF and count 2 a 32-bit sum would wrap to 1
    // and pass, and the slot pointer below would lie far outside the array.
    if (!IsStageValue(stage) || uint64_t{first} + count > kConstantBufferSlots)
        return Refuse(Result::kInvalidArg);
    Object* objects[kConstantBufferSlots];  // the first `count` are written
    Buffer* const* bound = m_state.stages[static_cast<uint32_t>(stage)].constantBuffers + first;
    bool same = true;
    // Nothing is bound until the whole range has passed: a bad buffer in the third place leaves
    // the first two slots as they were. A null array unbinds the range, and a null entry unbinds
    // its own slot.
    for (uint32_t i = 0; i < count; ++i) {
        Buffer* buffer = buffers != nullptr ? buffers[i] : nullptr;
        if (!Owns(buffer) || !HasType(buffer, ObjectType::kBuffer) ||
            (buffer != nullptr && (buffer->GetBindFlags() & bind::kConstantBuffer) == 0))
            return Refuse(Result::kInvalidArg);
        objects[i] = buffer;
        same = same && bound[i] == buffer;
    }
    Command c{CommandOp::kSetConstantBuffers, stage};
    c.slot = first;
    c.count = count;
    return Submit(c, objects, count, nullptr, 0, same);
}

Result Context::SetShaderResources(Stage stage, uint32_t first, uint32_t count,
                                   ShaderResourceView* const* views) {
    VARO_GFX_GUARD();
    if (!IsStageValue(stage) || uint64_t{first} + count > kShaderResourceSlots)
        return Refuse(Result::kInvalidArg);
    // Borrows a member vector as scratch, so its storage is reused from call to call. That works
    // because the guard lets one thread in at a time. The assign wipes what an earlier or refused
    // call left and makes a null views array mean "unbind all".
    std::vector<Object*>& objects = m_replayObjects;
    objects.assign(count, nullptr);
    for (uint32_t i = 0; i < count && views != nullptr; ++i) {
        if (!Owns(views[i]) || !HasType(views[i], ObjectType::kShaderResourceView))
            return Refuse(Result::kInvalidArg);
        objects[i] = views[i];
    }
    Command c{CommandOp::kSetShaderResources, stage};
    c.slot = first;
    c.count = count;
    return Submit(c, objects.data(), count, nullptr, 0);
}

Result Context::SetSamplers(Stage stage, uint32_t first, uint32_t count, SamplerState* const* samplers) {
    VARO_GFX_GUARD();
    if (!IsStageValue(stage) || uint64_t{first} + count > kSamplerSlots) return Refuse(Result::kInvalidArg);
    // Starts out all null, so a null samplers array skips the loop and unbinds the range.
    Object* objects[kSamplerSlots] = {};
    for (uint32_t i = 0; i < count && samplers != nullptr; ++i) {
        if (!Owns(samplers[i]) || !HasType(samplers[i], ObjectType::kSamplerState))
            return Refuse(Result::kInvalidArg);
        objects[i] = samplers[i];
    }
    Command c{CommandOp::kSetSamplers, stage};
    c.slot = first;
    c.count = count;
    return Submit(c, objects, count, nullptr, 0);
}

// Takes no stage: the slots are recorded for compute, and bind flags of the kind tested for
// constant buffers are not looked at here.
Result Context::SetUnorderedViews(uint32_t first, uint32_t count, UnorderedAccessView* const* views) {
    VARO_GFX_GUARD();
    if (uint64_t{first} + count > kUnorderedAccessSlots) return Refuse(Result::kInvalidArg);
    Object* objects[kUnorderedAccessSlots] = {};
    for (uint32_t i = 0; i < count && views != nullptr; ++i) {
        if (!Owns(views[i]) || !HasType(views[i], ObjectType::kUnorderedAccessView))
            return Refuse(Result::kInvalidArg);
        objects[i] = views[i];
    }
    Command c{CommandOp::kSetUnorderedViews, Stage::kCompute};
    c.slot = first;
    c.count = count;
    return Submit(c, objects, count, nullptr, 0);
}

Result Context::SetInputLayout(InputLayout* layout) {
    VARO_GFX_GUARD();
    if (!Owns(layout) || !HasType(layout, ObjectType::kInputLayout)) return Refuse(Result::kInvalidArg);
    Command c{CommandOp::kSetInputLayout};
    Object* objects[1] = {layout};
    return Submit(c, objects, 1, nullptr, 0, m_state.inputLayout == layout);
}

Result Context::SetVertexBuffers(uint32_t first, uint32_t count, Buffer* const* buffers,
                                 const uint32_t* strides, const uint32_t* offsets) {
    VARO_GFX_GUARD();
    if (uint64_t{first} + count > kVertexBufferSlots) return Refuse(Result::kInvalidArg);
    Object* objects[kVertexBufferSlots];  // the first `count` of each are written
    uint32_t words[kVertexBufferSlots * 2];
    bool same = true;
    for (uint32_t i = 0; i < count; ++i) {
        Buffer* buffer = buffers != nullptr ? buffers[i] : nullptr;
        if (!Owns(buffer) || !HasType(buffer, ObjectType::kBuffer) ||
            (buffer != nullptr && (buffer->GetBindFlags() & bind::kVertexBuffer) == 0))
            return Refuse(Result::kInvalidArg);
        objects[i] = buffer;
        const uint32_t stride = strides != nullptr ? strides[i] : 0;
        const uint32_t offset = offsets != nullptr ? offsets[i] : 0;
        // 2048 itself is accepted. The limit holds for a null buffer's stride as well.
        if (stride > 2048) return Refuse(Result::kInvalidArg);
        words[i] = stride;
        // All strides come first, then all offsets. With count 2, words 0 and 1 are strides, 2 and
        // 3 are offsets, and the payload is 16 bytes; whoever reads the command needs c.count to
        // find the second half.
        words[count + i] = offset;
        same = same && m_state.vertexBuffers[first + i] == buffer && m_state.strides[first + i] == stride &&
               m_state.offsets[first + i] == offset;
    }
    Command c{CommandOp::kSetVertexBuffers};
    c.slot = first;
    c.count = count;
    return Submit(c, objects, count, words, count * 2 * sizeof(uint32_t), same);
}

Result Context::SetIndexBuffer(Buffer* buffer, Format format, uint32_t offset) {
    VARO_GFX_GUARD();
    if (!Owns(buffer) || !HasType(buffer, ObjectType::kBuffer)) return Refuse(Result::kInvalidArg);
    // The bind flag and the format matter only with a buffer. Unbinding accepts any format, which
    // is still put into the command.
    if (buffer != nullptr && ((buffer->GetBindFlags() & bind::kIndexBuffer) == 0 || !IsIndexFormat(format)))
        return Refuse(Result::kInvalidArg);
    Command c{CommandOp::kSetIndexBuffer};
    c.args[0] = static_cast<uint32_t>(format);
    c.args[1] = offset;
    Object* objects[1] = {buffer};
    const bool same =
        m_state.indexBuffer == buffer && m_state.indexFormat == format && m_state.indexOffset == offset;
    return Submit(c, objects, 1, nullptr, 0, same);
}

Result Context::SetTopology(Topology topology) {
    VARO_GFX_GUARD();
    if (!IsTopologyValue(topology)) return Refuse(Result::kInvalidArg);
    Command c{CommandOp::kSetTopology};
    c.args[0] = static_cast<uint32_t>(topology);
    return Submit(c, nullptr, 0, nullptr, 0, m_state.topology == topology);
}

// Keeps two lists. objects keeps the slot order with its nulls and has the depth view after the
// last colour slot; bound has only the views that exist. Two colour views with an empty slot
// between them and a depth view give four objects and three bound entries.
Result Context::SetRenderTargets(uint32_t count, RenderTargetView* const* views, DepthStencilView* depth) {
    VARO_GFX_GUARD();
    if (count > kRenderTargetSlots || (count != 0 && views == nullptr)) return Refuse(Result::kInvalidArg);
    Object* objects[kRenderTargetSlots + 1] = {};
    const View* bound[kRenderTargetSlots + 1] = {};
    uint32_t boundCount = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!Owns(views[i]) || !HasType(views[i], ObjectType::kRenderTargetView))
            return Refuse(Result::kInvalidArg);
        objects[i] = views[i];
        if (views[i] != nullptr) bound[boundCount++] = views[i];
    }
    if (!Owns(depth) || !HasType(depth, ObjectType::kDepthStencilView)) return Refuse(Result::kInvalidArg);
    objects[count] = depth;
    if (depth != nullptr) bound[boundCount++] = depth;
    // Every target has the same size and sample count, and no subresource is bound twice.
    for (uint32_t i = 1; i < boundCount; ++i) {
        // Comparing each view with the first is enough, since equal sizes are equal to one
        // another. The loop starts at 1, so no view or a single one needs no check.
        const TargetShape a = ShapeOfTarget(*bound[0]);
        const TargetShape b = ShapeOfTarget(*bound[i]);
        if (a.width != b.width || a.height != b.height || a.samples != b.samples)
            return Refuse(Result::kInvalidArg);
    }
    for (uint32_t i = 0; i < boundCount; ++i) {
        // Overlap does not carry over from one pair to the next, so each pair is tested. Passing
        // the same view twice is caught here too.
        for (uint32_t j = i + 1; j < boundCount; ++j) {
            if (bound[i]->Overlaps(*bound[j])) return Refuse(Result::kInvalidArg);
        }
    }
    Command c{CommandOp::kSetRenderTargets};
    c.count = count;
    return Submit(c, objects, count + 1, nullptr, 0);
}

Result Context::SetViewports(uint32_t count, const Viewport* viewports) {
    VARO_GFX_GUARD();
    if (count > kViewportSlots || (count != 0 && viewports == nullptr)) return Refuse(Result::kInvalidArg);
    for (uint32_t i = 0; i < count; ++i) {
        const Viewport& v = viewports[i];
        // The conditions are written as what must hold and then negated, because a comparison with
        // NaN is false and so ends in a refusal. An infinite width would pass them, hence the
        // isfinite tests; the depths need none, being held between 0 and 1.
        if (!(v.width >= 0 && v.height >= 0 && v.minDepth >= 0 && v.maxDepth <= 1 &&
              v.minDepth <= v.maxDepth) ||
            !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.width) || !std::isfinite(v.height))
            return Refuse(Result::kInvalidArg);
    }
    Command c{CommandOp::kSetViewports};
    c.count = count;
    return Submit(c, nullptr, 0, viewports, count * sizeof(Viewport));
}

Result Context::SetScissorRects(uint32_t count, const Rect* rects) {
    VARO_GFX_GUARD();
    if (count > kViewportSlots || (count != 0 && rects == nullptr)) return Refuse(Result::kInvalidArg);
    Command c{CommandOp::kSetScissorRects};
    c.count = count;
    return Submit(c, nullptr, 0, rects, count * sizeof(Rect));
}

Result Context::SetBlendState(BlendState* state, const float factor[4], uint32_t sampleMask) {
    VARO_GFX_GUARD();
    if (!Owns(state) || !HasType(state, ObjectType::kBlendState)) return Refuse(Result::kInvalidArg);
    const float ones[4] = {1, 1, 1, 1};
    Command c{CommandOp::kSetBlendState};
    c.args[0] = sampleMask;
    Object* objects[1] = {state};
    // A null factor becomes four ones, so the payload is 16 bytes in either case and a reader of
    // the command needs no special case.
    return Submit(c, objects, 1, factor != nullptr ? factor : ones, 4 * sizeof(float));
}

Result Context::SetDepthStencilState(DepthStencilState* state, uint32_t stencilRef) {
    VARO_GFX_GUARD();
    if (!Owns(state) || !HasType(state, ObjectType::kDepthStencilState)) return Refuse(Result::kInvalidArg);
    Command c{CommandOp::kSetDepthStencilState};
    c.args[0] = stencilRef;
    Object* objects[1] = {state};
    return Submit(c, objects, 1, nullptr, 0,
                  m_state.depthStencil == state && m_state.stencilRef == stencilRef);
}

Result Context::SetRasterizerState(RasterizerState* state) {
    VARO_GFX_GUARD();
    if (!Owns(state) || !HasType(state, ObjectType::kRasterizerState)) return Refuse(Result::kInvalidArg);
    Command c{CommandOp::kSetRasterizerState};
    Object* objects[1] = {state};
    return Submit(c, objects, 1, nullptr, 0, m_state.rasterizer == state);
}

// The plain draws. The common one, the owner's draw on a deferred context whose log has room,
// runs with no call on the way; any other goes through the guard and SubmitDraw out of line.
[[gnu::always_inline]] inline Result Context::PlainDraw(CommandOp op, uint32_t a0, uint32_t a1, uint32_t a2,
                                                        uint32_t a3) {
    // An immediate context turns off before EnterOwned, so it sets no mark here. If EnterOwned
    // fails after setting the mark, the guard on the other path takes that mark over or drops it.
    if (!m_deferred || !EnterOwned(ThreadTag())) [[unlikely]]
        return PlainDrawGuarded(op, a0, a1, a2, a3);
    // The thread is already inside at this point, so PlainDrawEntered carries on under the mark
    // set above and clears it itself.
    if (!m_log.HasRoomForDraw()) [[unlikely]]
        return PlainDrawEntered(op, a0, a1, a2, a3);
    // A plain counter, written only between entering and leaving. GetStats adds it to both calls
    // and draws, so m_stats must not count this draw again.
    ++m_ownerDraws;
    m_log.WriteDraw(op, 0, GetId(), a0, a1, a2, a3);
    if (m_backend != nullptr) BackendDraw(op, a0, a1, a2, a3);
    // This path has no Guard, so the mark is cleared by hand. A return added above without this
    // store would leave the context looking occupied to other threads.
    m_inside.store(0, std::memory_order_release);
    return Result::kOk;
}

// The caller must already hold the mark; this function clears it on the way out.
Result Context::PlainDrawEntered(CommandOp op, uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
    SubmitDraw(op, a0, a1, a2, a3);
    m_inside.store(0, std::memory_order_release);
    return Result::kOk;
}

Result Context::PlainDrawGuarded(CommandOp op, uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
    VARO_GFX_GUARD();
    return SubmitDraw(op, a0, a1, a2, a3);
}

Result Context::Draw(uint32_t vertexCount, uint32_t startVertex) {
    return PlainDraw(CommandOp::kDraw, vertexCount, startVertex, 0, 0);
}

Result Context::DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex) {
    // The cast keeps the bits: a baseVertex of -1 travels as 0xFFFFFFFF and has to be turned back
    // into a signed value by the reader.
    return PlainDraw(CommandOp::kDrawIndexed, indexCount, startIndex, static_cast<uint32_t>(baseVertex), 0);
}

Result Context::DrawInstanced(uint32_t verticesPerInstance, uint32_t instances, uint32_t startVertex,
                              uint32_t startInstance) {
    return PlainDraw(CommandOp::kDrawInstanced, verticesPerInstance, instances, startVertex, startInstance);
}

Result Context::DrawIndexedInstanced(uint32_t indicesPerInstance, uint32_t instances, uint32_t startIndex,
                                     uint32_t startInstance) {
    return PlainDraw(CommandOp::kDrawIndexedInstanced, indicesPerInstance, instances, startIndex,
                     startInstance);
}

Result Context::DrawIndexedInstancedIndirect(Buffer* args, uint32_t byteOffset) {
    VARO_GFX_GUARD();
    // The whole argument record has to lie inside the buffer, not just its first byte. The sum is
    // made in 64 bits, so an offset near the top of the 32-bit range cannot wrap and pass.
    if (args == nullptr || !Owns(args) || !HasType(args, ObjectType::kBuffer) ||
        (args->GetMiscFlags() & misc::kDrawIndirectArgs) == 0 || byteOffset % 4 != 0 ||
        uint64_t{byteOffset} + misc::kDrawIndexedIndirectArgsBytes > args->GetDesc().byteWidth)
        return Refuse(Result::kInvalidArg);
    Command c{CommandOp::kDrawIndexedInstancedIndirect};
    c.args[0] = byteOffset;
    Object* objects[1] = {args};
    return Submit(c, objects, 1, nullptr, 0);
}

Result Context::Dispatch(uint32_t x, uint32_t y, uint32_t z) {
    VARO_GFX_GUARD();
    // 65535 groups per axis are accepted and 65536 are refused. A zero on any axis is not refused;
    // the command is submitted like any other.
    if (x > 65535 || y > 65535 || z > 65535) return Refuse(Result::kInvalidArg);
    Command c{CommandOp::kDispatch, Stage::kCompute};
    c.args[0] = x;
    c.args[1] = y;
    c.args[2] = z;
    return Submit(c, nullptr, 0, nullptr, 0);
}

Result Context::ClearRenderTarget(RenderTargetView* view, const float color[4]) {
    VARO_GFX_GUARD();
    if (view == nullptr || color == nullptr || !Owns(view) || !HasType(view, ObjectType::kRenderTargetView))
        return Refuse(Result::kInvalidArg);
    Command c{CommandOp::kClearRenderTarget};
    Object* objects[1] = {view};
    return Submit(c, objects, 1, color, 4 * sizeof(float));
}

Result Context::ClearDepthStencil(DepthStencilView* view, uint32_t flags, float depth, uint8_t stencil) {
    VARO_GFX_GUARD();
    // At least one of the two flags must be set and no other bit. The depth has to be in range
    // even when only stencil is cleared, and the negated form refuses NaN.
    if (view == nullptr || !Owns(view) || !HasType(view, ObjectType::kDepthStencilView) || flags == 0 ||
        (flags & ~(clear_flags::kDepth | clear_flags::kStencil)) != 0 || !(depth >= 0.0f && depth <= 1.0f))
        return Refuse(Result::kInvalidArg);
    Command c{CommandOp::kClearDepthStencil};
    c.args[0] = flags;
    c.args[1] = stencil;
    Object* objects[1] = {view};
    // Depth goes as payload bytes, which keep the float exactly, while the flags and the stencil
    // value fit the integer arguments.
    return Submit(c, objects, 1, &depth, sizeof(float));
}

Result Context::ClearUnorderedView(UnorderedAccessView* view, const uint32_t values[4]) {
    VARO_GFX_GUARD();
    if (view == nullptr || values == nullptr || !Owns(view) ||
        !HasType(view, ObjectType::kUnorderedAccessView))
        return Refuse(Result::kInvalidArg);
    Command c{CommandOp::kClearUnorderedView, Stage::kCompute};
    Object* objects[1] = {view};
    return Submit(c, objects, 1, values, 4 * sizeof(uint32_t));
}

// m_listFromDefault is set after the command has been submitted. FinishCommandList later hands the
// flag to the back end with the finished list.
Result Context::ClearState() {
    VARO_GFX_GUARD();
    Command c{CommandOp::kClearState};
    const Result result = Submit(c, nullptr, 0, nullptr, 0);
    m_listFromDefault = true;  // the replay's state is the default here too
    return result;
}

// Opens a write or read window that Unmap closes. An immediate context hands out the resource's
// own bytes; a deferred one hands out scratch memory that becomes a command's payload at Unmap.
// *out is emptied before the resource is checked, so a refused call leaves a null data pointer.
Result Context::Map(Resource* resource, uint32_t subresource, MapKind kind, uint32_t flags,
                    MappedSubresource* out) {
    VARO_GFX_GUARD();
    if (out == nullptr) return Refuse(Result::kPointer);
    *out = {};
    if (resource == nullptr || !Owns(resource)) return Refuse(Result::kInvalidArg);
    const SubresourceLayout* layout = resource->GetLayout(subresource);
    const uint32_t k = static_cast<uint32_t>(kind);
    if (layout == nullptr || k < 1 || k > 5 || (flags & ~0x100000u) != 0) return Refuse(Result::kInvalidArg);
    // A subresource can be mapped once at a time in this context, but different subresources of
    // one resource can be open together. Unmap relies on this to find the one matching entry.
    for (const PendingMap& map : m_maps) {
        if (map.resource == resource && map.subresource == subresource) return Refuse(Result::kInvalidCall);
    }
    const uint32_t cpu = resource->GetCpuAccess();
    bool allowed = false;
    // Dynamic resources take a discarding write, and on an immediate context buffers also take one
    // without overwrite. Staging resources need the matching CPU access and an immediate context.
    // A deferred context is therefore left with the discarding write alone, which does not depend
    // on the contents at recording time.
    switch (resource->GetUsage()) {
        case Usage::kDynamic:
            allowed =
                kind == MapKind::kWriteDiscard || (kind == MapKind::kWriteNoOverwrite && !m_deferred &&
                                                   resource->GetDimension() == ResourceDimension::kBuffer);
            break;
        case Usage::kStaging:
            allowed = !m_deferred &&
                      ((kind == MapKind::kRead && (cpu & cpu_access::kRead) != 0) ||
                       (kind == MapKind::kWrite && (cpu & cpu_access::kWrite) != 0) ||
                       (kind == MapKind::kReadWrite && cpu == (cpu_access::kRead | cpu_access::kWrite)));
            break;
        default:
            allowed = false;
            break;
    }
    if (!allowed) return Refuse(Result::kInvalidArg);
    PendingMap map{resource, subresource, kind, nullptr};
    uint8_t* bytes = nullptr;
    if (m_deferred) {
        map.scratch.reset(new uint8_t[layout->size]);
        bytes = map.scratch.get();
        std::memset(bytes, 0xCD, layout->size);  // discarded contents read as garbage
    } else {
        bytes = resource->MutableBytes(subresource);
        if (kind == MapKind::kWriteDiscard) std::memset(bytes, 0xCD, layout->size);
        if (m_backend != nullptr && (kind == MapKind::kRead || kind == MapKind::kReadWrite))
            m_backend->BeforeMapRead(resource, subresource);
    }
    resource->AddRef();  // held while mapped
    // Moving the entry moves ownership of the scratch block, not the block itself, so the bytes
    // pointer taken above stays valid.
    m_maps.push_back(std::move(map));
    out->data = bytes;
    out->rowPitch = layout->rowPitch;
    out->depthPitch = layout->depthPitch;
    return Result::kOk;
}

Result Context::Unmap(Resource* resource, uint32_t subresource) {
    VARO_GFX_GUARD();
    auto it = std::find_if(m_maps.begin(), m_maps.end(), [&](const PendingMap& map) {
        return map.resource == resource && map.subresource == subresource;
    });
    if (resource == nullptr || it == m_maps.end()) return Refuse(Result::kInvalidCall);
    // Taken out of the list before the entry is erased: the local keeps the scratch bytes alive
    // until Submit below has read them.
    PendingMap map = std::move(*it);
    m_maps.erase(it);
    Result result = Result::kOk;
    // A read-only map has nothing to write back, so it submits no command and just gives up its
    // reference.
    if (map.kind != MapKind::kRead) {
        const SubresourceLayout* layout = resource->GetLayout(subresource);
        const uint8_t* bytes = m_deferred ? map.scratch.get() : resource->GetBytes(subresource);
        Command c{CommandOp::kWriteSubresource};
        c.slot = subresource;
        c.args[0] = static_cast<uint32_t>(map.kind);
        Object* objects[1] = {resource};
        // Sends the whole subresource, whatever part the caller wrote. After a discarding map,
        // bytes left untouched arrive as 0xCD.
        result = Submit(c, objects, 1, bytes, static_cast<uint32_t>(layout->size));
    }
    // Comes last because this may be the final reference, and both the layout and the Submit above
    // still use the resource.
    ReleaseHeld(resource);
    return result;
}

Result Context::UpdateSubresource(Resource* resource, uint32_t subresource, const Box* box, const void* data,
                                  uint32_t rowPitch, uint32_t depthPitch) {
    VARO_GFX_GUARD();
    if (resource == nullptr || data == nullptr || !Owns(resource)) return Refuse(Result::kInvalidArg);
    const SubresourceLayout* layout = resource->GetLayout(subresource);
    if (layout == nullptr ||
        (resource->GetUsage() != Usage::kDefault && resource->GetUsage() != Usage::kStaging) ||
        (resource->GetBindFlags() & bind::kDepthStencil) != 0)
        return Refuse(Result::kInvalidArg);
    const bool isBuffer = resource->GetDimension() == ResourceDimension::kBuffer;
    Format format = Format::kUnknown;
    if (!isBuffer) {
        const TextureDesc& td = static_cast<const Texture*>(resource)->GetDesc();
        if (td.samples.count > 1) return Refuse(Result::kInvalidArg);
        format = td.format;
    }
    // Without a box the whole subresource is replaced. For a buffer, left and right count bytes,
    // as rowBytes below shows.
    Box region{0, 0, 0, layout->width, layout->height, layout->depth};
    if (box != nullptr) {
        if (isBuffer && (resource->GetBindFlags() & bind::kConstantBuffer) != 0)
            return Refuse(Result::kInvalidArg);
        region = *box;
        // An empty or reversed box is refused, so each extent below is at least 1 and the unsigned
        // subtractions cannot wrap.
        if (region.left >= region.right || region.top >= region.bottom || region.front >= region.back ||
            region.right > layout->width || region.bottom > layout->height || region.back > layout->depth)
            return Refuse(Result::kInvalidArg);
        // Blocks are 4 by 4 texels, so a box has to start on a block and end on one or at the edge
        // of the mip. In a mip 10 wide, 8 to 10 is accepted and 8 to 9 is refused.
        if (IsBlockCompressed(format) && (region.left % 4 != 0 || region.top % 4 != 0 ||
                                          (region.right % 4 != 0 && region.right != layout->width) ||
                                          (region.bottom % 4 != 0 && region.bottom != layout->height)))
            return Refuse(Result::kInvalidArg);
    }
    // The source rows, packed into the command: a Box header, then the bytes.
    uint64_t rowBytes = region.right - region.left;
    uint64_t rows = 1;
    if (!isBuffer) {
        const SurfaceSize s = GetSurfaceSize(format, region.right - region.left, region.bottom - region.top);
        rowBytes = s.rowBytes;
        rows = s.rowCount;
        const bool is1D = resource->GetDimension() == ResourceDimension::kTexture1D;
        if (!is1D && rowPitch < rowBytes) return Refuse(Result::kInvalidArg);
        // depthPitch matters only when there is a second slice to step to; for a single slice the
        // caller may pass anything. rows is 64 bits wide, so the product does not wrap at 32.
        if (region.back - region.front > 1 && depthPitch < rowPitch * rows)
            return Refuse(Result::kInvalidArg);
        if (is1D) rowPitch = static_cast<uint32_t>(rowBytes);
    }
    const uint64_t slices = region.back - region.front;
    const uint64_t packed = rowBytes * rows * slices;
    // The limit keeps the payload size, header included, within the 32 bits it is cast to at
    // Submit.
    if (packed > (uint64_t{1} << 31)) return Refuse(Result::kInvalidArg);
    std::vector<uint8_t> payload(sizeof(Box) + packed);
    std::memcpy(payload.data(), &region, sizeof(Box));
    const uint8_t* src = static_cast<const uint8_t*>(data);
    uint8_t* dst = payload.data() + sizeof(Box);
    for (uint64_t z = 0; z < slices; ++z) {
        for (uint64_t r = 0; r < rows; ++r) {
            // Drops the caller's padding. With 16 bytes per row, 4 rows, a rowPitch of 20 and a
            // depthPitch of 80, row 2 of slice 1 is read at 80 + 40 = 120 and written at (4 + 2) *
            // 16 = 96, counted from the end of the Box.
            std::memcpy(dst + (z * rows + r) * rowBytes, src + z * depthPitch + r * (isBuffer ? 0 : rowPitch),
                        rowBytes);
        }
    }
    Command c{CommandOp::kUpdateSubresource};
    c.slot = subresource;
    c.args[0] = static_cast<uint32_t>(rowBytes);
    c.args[1] = static_cast<uint32_t>(rows);
    c.args[2] = static_cast<uint32_t>(slices);
    Object* objects[1] = {resource};
    return Submit(c, objects, 1, payload.data(), static_cast<uint32_t>(payload.size()));
}

Result Context::CopyResource(Resource* destination, Resource* source) {
    VARO_GFX_GUARD();
    if (destination == nullptr || source == nullptr || destination == source || !Owns(destination) ||
        !Owns(source))
        return Refuse(Result::kInvalidArg);
    // Decided in two steps: the cast to Texture below is reached only when both sides have the
    // same dimension and are not buffers. The source may be immutable, the destination may not.
    bool ok = destination->GetDimension() == source->GetDimension() &&
              destination->GetByteSize() == source->GetByteSize() &&
              destination->GetSubresourceCount() == source->GetSubresourceCount() &&
              destination->GetUsage() != Usage::kImmutable;
    if (ok && destination->GetDimension() != ResourceDimension::kBuffer) {
        const TextureDesc& a = static_cast<const Texture*>(destination)->GetDesc();
        const TextureDesc& b = static_cast<const Texture*>(source)->GetDesc();
        // Formats need to share a family, not be equal.
        ok = a.width == b.width && a.height == b.height && a.depth == b.depth && a.mipLevels == b.mipLevels &&
             a.arraySize == b.arraySize && a.samples.count == b.samples.count &&
             SameFamily(a.format, b.format);
    }
    if (!ok) return Refuse(Result::kInvalidArg);
    Command c{CommandOp::kCopyResource};
    Object* objects[2] = {destination, source};
    return Submit(c, objects, 2, nullptr, 0);
}

Result Context::ResolveSubresource(Resource* destination, uint32_t dstSub, Resource* source, uint32_t srcSub,
                                   Format format) {
    VARO_GFX_GUARD();
    if (destination == nullptr || source == nullptr || !Owns(destination) || !Owns(source) ||
        destination->GetDimension() != ResourceDimension::kTexture2D ||
        source->GetDimension() != ResourceDimension::kTexture2D)
        return Refuse(Result::kInvalidArg);
    const TextureDesc& dst = static_cast<const Texture*>(destination)->GetDesc();
    const TextureDesc& src = static_cast<const Texture*>(source)->GetDesc();
    const SubresourceLayout* dl = destination->GetLayout(dstSub);
    const SubresourceLayout* sl = source->GetLayout(srcSub);
    // The source has to be multisampled, the destination single-sampled, and both subresources the
    // same size. The given format says how to read the data, so it cannot be typeless itself; the
    // formats of the two textures only have to be of its family.
    if (dl == nullptr || sl == nullptr || src.samples.count < 2 || dst.samples.count != 1 ||
        dl->width != sl->width || dl->height != sl->height || IsTypeless(format) ||
        !SameFamily(format, dst.format) || !SameFamily(format, src.format) ||
        destination->GetUsage() != Usage::kDefault ||
        (GetFormatSupport(format) & format_support::kMultisampleResolve) == 0)
        return Refuse(Result::kInvalidArg);
    Command c{CommandOp::kResolveSubresource};
    c.args[0] = dstSub;
    c.args[1] = srcSub;
    c.args[2] = static_cast<uint32_t>(format);
    Object* objects[2] = {destination, source};
    return Submit(c, objects, 2, nullptr, 0);
}

Result Context::GenerateMips(ShaderResourceView* view) {
    VARO_GFX_GUARD();
    // The flag is asked of the resource under the view, so any shader view of a texture made
    // without it is refused.
    if (view == nullptr || !Owns(view) || !HasType(view, ObjectType::kShaderResourceView) ||
        (view->GetResource()->GetMiscFlags() & misc::kGenerateMips) == 0)
        return Refuse(Result::kInvalidArg);
    Command c{CommandOp::kGenerateMips};
    Object* objects[1] = {view};
    return Submit(c, objects, 1, nullptr, 0);
}

Result Context::Begin(Query* query) {
    VARO_GFX_GUARD();
    if (query == nullptr || !Owns(query)) return Refuse(Result::kInvalidArg);
    const QueryKind kind = query->GetDesc().kind;
    if (kind == QueryKind::kTimestamp || kind == QueryKind::kEvent) return Refuse(Result::kInvalidCall);
    // A deferred context skips this test: its Begin takes effect when the list is replayed, so the
    // query's state while recording says nothing about that moment.
    if (!m_deferred && query->IsBegun()) return Refuse(Result::kInvalidCall);
    Command c{CommandOp::kBegin};
    Object* objects[1] = {query};
    return Submit(c, objects, 1, nullptr, 0);
}

Result Context::End(Query* query) {
    VARO_GFX_GUARD();
    if (query == nullptr || !Owns(query)) return Refuse(Result::kInvalidArg);
    const QueryKind kind = query->GetDesc().kind;
    // Timestamps and events have no Begin, as Begin refuses them; for them End alone is the whole
    // use.
    const bool needsBegin = kind != QueryKind::kTimestamp && kind != QueryKind::kEvent;
    if (!m_deferred && needsBegin && !query->IsBegun()) return Refuse(Result::kInvalidCall);
    Command c{CommandOp::kEnd};
    Object* objects[1] = {query};
    return Submit(c, objects, 1, nullptr, 0);
}

// Answers in a fixed order: a query still open is an error, one never ended is not ready, then the
// back end is asked, then the not-ready countdown runs, and only then are bytes written. A size of
// 0 polls: it goes through the same steps but writes nothing.
Result Context::GetData(Query* query, void* data, uint32_t size, uint32_t flags) {
    VARO_GFX_GUARD();
    if (m_deferred) return Refuse(Result::kInvalidCall);
    if (query == nullptr || !Owns(query) || (data == nullptr && size != 0) || (flags & ~1u) != 0)
        return Refuse(Result::kInvalidArg);
    const uint32_t needed = query->GetDataSize();
    if (size != 0 && size < needed) return Refuse(Result::kInvalidArg);
    if (query->m_begun) return Refuse(Result::kInvalidCall);
    if (!query->m_issued) return Result::kNotReady;
    if (query->m_fromBackend) {
        uint64_t answer = 0;
        const Result r = m_backend->QueryAnswer(query, (flags & 1u) == 0, false, &answer);
        // An early return leaves m_fromBackend set, so the next call asks the back end again. Once
        // an answer has come it is stored in the query, the flag is cleared, and later calls read
        // the stored value.
        if (r != Result::kOk) return r;
        if (query->GetDesc().kind == QueryKind::kTimestampDisjoint) {
            query->m_frequency = answer;
            query->m_disjoint = false;
        } else {
            query->m_answer = answer;
        }
        query->m_fromBackend = false;
    }
    // With 2 left, two calls return kNotReady and the third gives the answer. Polls with size 0
    // use up the count as well.
    if (query->m_notReadyLeft != 0) {
        --query->m_notReadyLeft;
        return Result::kNotReady;
    }
    if (size == 0) return Result::kOk;
    // A buffer larger than the answer has its rest zeroed: an 8-byte answer in 16 bytes leaves the
    // last 8 at zero.
    std::memset(data, 0, size);
    switch (query->GetDesc().kind) {
        case QueryKind::kOcclusion:
        case QueryKind::kTimestamp:
            std::memcpy(data, &query->m_answer, sizeof(uint64_t));
            break;
        case QueryKind::kOcclusionPredicate:
        case QueryKind::kEvent: {
            // These kinds give a 4-byte 0 or 1, whatever the stored number: an answer of 500
            // becomes 1.
            const uint32_t answer = query->m_answer != 0 ? 1 : 0;
            std::memcpy(data, &answer, sizeof(answer));
            break;
        }
        case QueryKind::kTimestampDisjoint: {
            TimestampDisjointData record;
            record.frequency = query->m_frequency;
            record.disjoint = query->m_disjoint ? 1 : 0;
            std::memcpy(data, &record, sizeof(record));
            break;
        }
    }
    return Result::kOk;
}

Result Context::SetPredication(Query* predicate, bool value) {
    VARO_GFX_GUARD();
    // Null is accepted and takes the predicate away, so that draws are no longer skipped.
    if (!Owns(predicate) || (predicate != nullptr && !predicate->IsPredicate()))
        return Refuse(Result::kInvalidArg);
    Command c{CommandOp::kSetPredication};
    c.args[0] = value ? 1 : 0;
    Object* objects[1] = {predicate};
    return Submit(c, objects, 1, nullptr, 0);
}

// Turns the recording into a CommandList and starts a new one. On success the log itself moves
// into the list, so its commands are not copied. restoreState decides whether the bound state
// carries over into the next recording.
Result Context::FinishCommandList(bool restoreState, CommandList** out) {
    VARO_GFX_GUARD();
    if (!m_deferred) return Refuse(Result::kInvalidCall);
    if (out == nullptr) return Refuse(Result::kPointer);
    *out = nullptr;
    // An open map has not yet become a command, so finishing now would leave its write out of the
    // list.
    if (!m_maps.empty()) return Refuse(Result::kInvalidCall);
    Device* device = GetDevice();
    // Asked before the log is moved, so a failure is known while the context can still discard its
    // own recording and start over.
    const Result r = device->BeginCreate(ObjectType::kCommandList);
    if (Failed(r)) {
        // The recording is lost, as when a real device cannot make the list.
        if (m_backend != nullptr) m_backend->FinishList(*this, nullptr, false);
        m_log.Clear();
        if (!restoreState) ResetState();
        m_listFromDefault = !restoreState;
        return r;
    }
    // Has to come before the move, which empties m_log. The back end is then given
    // m_listFromDefault while it still describes the list just finished; the flag is set for the
    // next one further down.
    m_log.SettleReferences();
    CommandList* list = new CommandList(device, std::move(m_log), GetId());
    if (m_backend != nullptr) m_backend->FinishList(*this, list, m_listFromDefault);
    m_log = device->TakeSpareLog();
    if (!restoreState) ResetState();
    m_listFromDefault = !restoreState;
    ++m_stats.commandListsFinished;
    return device->Publish(list, out);
}

// Replays a finished list on an immediate context. The replay starts from the default state, not
// from what the caller had bound. Afterwards the caller's state is put back if asked for,
// otherwise the default state remains.
Result Context::ExecuteCommandList(CommandList* list, bool restoreState) {
    VARO_GFX_GUARD();
    if (m_deferred) return Refuse(Result::kInvalidCall);
    if (list == nullptr || !Owns(list) || list->GetType() != ObjectType::kCommandList)
        return Refuse(Result::kInvalidArg);
    BoundState saved;
    if (restoreState) SaveState(&saved);
    ResetState();
    const CommandLog& recorded = list->GetLog();
    // Submitted ahead of the list's own commands, so the marker stands before them. It carries the
    // list's id, its context's id and the size of its log.
    Command marker{CommandOp::kExecuteCommandList};
    marker.args[0] = list->GetId();
    marker.args[1] = list->GetContextId();
    marker.args[2] = static_cast<uint32_t>(recorded.size());
    Submit(marker, nullptr, 0, nullptr, 0);
    if (m_backend != nullptr) m_backend->BeginList(*this, list);
    // The list holds every object it names until it is released, and nothing the replay binds
    // stays bound after it: the replay binds without references of its own.
    m_borrowing = true;
    // A run of plain draws between two other commands sees one bound state: it only counts,
    // and every draw of it is marked when the predicate skips them.
    size_t drawsDone = 0;
    // until is a position in the list's draw array, not a count: with drawsDone at 10 and until at
    // 25, 15 draws are replayed. Skipped draws still count as draws and calls, and a recording
    // context logs them with the skip mark.
    const auto replayDraws = [&](size_t until) __attribute__((always_inline)) {
        const size_t n = until - drawsDone;
        const bool skipped = m_state.predicate != nullptr && PredicateSkips();
        if (m_backend != nullptr && !skipped) {
            for (size_t i = drawsDone; i < until; ++i) {
                const CommandLog::PlainDraw& draw = recorded.m_draws[i];
                m_backend->Draw(*this, draw.op, draw.args);
            }
        }
        m_stats.draws += n;
        m_stats.calls += n;
        if (skipped) m_stats.skippedDraws += n;
        if (m_recording)
            m_log.AppendDraws(recorded.m_draws.data() + drawsDone, n, skipped ? kCommandSkipped : 0);
        drawsDone = until;
    };
    Object* const* const held = recorded.m_objectsHeld.data();
    const size_t heldCount = recorded.m_objectsHeld.size();
    // The first few objects are needed at once: they are not asked for ahead.
    size_t prefetched = std::min(kPrefetchAhead, heldCount);
    const uint8_t* const bytes = recorded.m_data.data();
    const size_t commandCount = recorded.m_commands.size();
    for (size_t k = 0; k < commandCount; ++k) {
        const uint32_t keptRun = recorded.m_commands[k].keptRun;
        // keptRun is the length of a run that starts at this command. While recording the short
        // cut is not taken, because each command has to be written to the log one by one.
        if (keptRun != 0 && !m_recording) {
            // Commands that set what is bound already, with draws among them and after them up
            // to the next command that changes something: one state throughout, so the draws
            // replay as one run and the commands only count.
            const size_t next = k + keptRun;
            // With k at 4 and a keptRun of 3, next is 7, and the draws up to command 7's
            // drawsBefore go as one batch. If the run reaches the end of the list, the remaining
            // draws all belong to it.
            replayDraws(next < commandCount ? recorded.m_commands[next].drawsBefore
                                            : recorded.m_draws.size());
            m_stats.calls += keptRun;
            if (next < commandCount)
                prefetched = std::max<size_t>(prefetched, recorded.m_commands[next].command.objectFirst);
            // The loop's own ++k then lands on next.
            k = next - 1;
            continue;
        }
        const size_t drawsBefore = recorded.m_commands[k].drawsBefore;
        // Draws are kept apart from the commands, and drawsBefore says how many came earlier. They
        // have to be replayed before Apply, which may change the state they were recorded under.
        if (drawsBefore != drawsDone) replayDraws(drawsBefore);
        const Command& original = recorded.m_commands[k].command;
        const uint32_t first = original.objectFirst;
        Object* const* objects = held + first;
        // The objects a few commands on, which those commands will look at (recorded on
        // another thread, they are usually in another core's cache); a prefetch of a null
        // pointer is harmless.
        const size_t prefetchUntil =
            std::min<size_t>(first + original.objectCount + kPrefetchAhead, heldCount);
#pragma clang loop unroll(disable)
        for (; prefetched < prefetchUntil; ++prefetched) __builtin_prefetch(held[prefetched], 0);
        const uint8_t* data = bytes + original.dataOffset;
        uint8_t flags = original.flags;
        // keptRun is nonzero here only while recording. Such a command sets what is bound already,
        // so Apply is left out, yet it is still counted and logged.
        if (keptRun == 0 && !Apply(original, flags, objects, data)) flags |= kCommandFailed;
        ++m_stats.calls;
        if (m_recording) {
            // The list's log is const and the list may be executed again, so the new flags go into
            // a copy.
            Command replayed = original;
            replayed.flags = flags;
            m_log.Append(replayed, objects, original.objectCount, data, original.dataSize);
        }
    }
    // Draws after the last command have no command to trigger them and are replayed here.
    if (recorded.m_draws.size() != drawsDone) replayDraws(recorded.m_draws.size());
    if (m_backend != nullptr) m_backend->EndList(*this, list, held, heldCount);
    // Runs while m_borrowing is still true, since the bindings it removes were made without
    // references. The saved state goes back only after the flag is cleared.
    ResetState();
    m_borrowing = false;
    if (restoreState) RestoreState(saved);
    ++m_stats.commandListsExecuted;
    return Result::kOk;
}

#undef VARO_GFX_GUARD

}  // namespace plat::gfx
