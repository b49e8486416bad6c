// What a checked command does: bound-state changes on every context (each bound object holds a
// reference), and on the immediate context only, resource writes and query issue. Replayed
// command lists go through the same Apply, so a list executed on the immediate context has
// exactly the effect its calls would have had there.
#include <algorithm>
#include <cstring>

#include "platform/gfx/context_apply_internal.h"
#include "platform/gfx/gfx_backend_internal.h"
#include "platform/gfx/gfx_context.h"
#include "platform/gfx/gfx_device.h"
#include "platform/gfx/gfx_format.h"

namespace plat::gfx {

using apply_detail::BindHeld;

namespace {

// Lets SaveState walk whole binding arrays, where unbound slots are null.
void AddRefIf(Object* object) {
    if (object != nullptr) object->AddRef();
}

}  // namespace

// Changes the resource's own bytes on the CPU side. Apply calls this on contexts that are not
// deferred and then hands the same command to the backend, if there is one. The target is
// objects[0]; a missing layout or missing bytes turns the write into a no-op.
void Context::ApplyResourceWrite(const Command& c, Object* const* objects, const uint8_t* data) {
    Resource* resource = static_cast<Resource*>(objects[0]);
    // Copy and resolve read objects[1] whatever objectCount says, so those two ops must come with
    // two objects.
    const Resource* source =
        c.objectCount > 1 || c.op == CommandOp::kCopyResource || c.op == CommandOp::kResolveSubresource
            ? static_cast<const Resource*>(objects[1])
            : nullptr;
    switch (c.op) {
        case CommandOp::kWriteSubresource: {
            uint8_t* bytes = resource->MutableBytes(c.slot);
            const SubresourceLayout* layout = resource->GetLayout(c.slot);
            // The data pointer may already be the resource's own storage. Then the bytes are in
            // place, and a memcpy onto itself would be undefined. Otherwise the data must hold the
            // full layout size.
            if (bytes != nullptr && layout != nullptr && bytes != data)
                std::memcpy(bytes, data, layout->size);
            break;
        }
        case CommandOp::kUpdateSubresource: {
            const SubresourceLayout* layout = resource->GetLayout(c.slot);
            uint8_t* base = resource->MutableBytes(c.slot);
            if (layout == nullptr || base == nullptr) break;
            Box box;
            // The payload is a Box followed by tightly packed rows. It is copied out because the
            // byte pointer promises no alignment for a Box.
            std::memcpy(&box, data, sizeof(Box));
            const uint8_t* src = data + sizeof(Box);
            const uint64_t rowBytes = c.args[0], rows = c.args[1], slices = c.args[2];
            uint64_t left = box.left, top = box.top;
            // Buffers address by byte, so box.left is used as it stands. For textures it becomes
            // the byte size of the texels to its left.
            if (resource->GetDimension() != ResourceDimension::kBuffer) {
                const Format format = static_cast<const Texture*>(resource)->GetDesc().format;
                left = GetSurfaceSize(format, box.left, 1).rowBytes;
                // Compressed formats store 4x4 blocks, so both offsets count blocks. With left 8,
                // top 4 and 16-byte blocks, left becomes 32 bytes and top becomes row 1.
                if (IsBlockCompressed(format)) {
                    left = uint64_t{box.left / 4} * BlockBytes(format);
                    top = box.top / 4;
                }
            }
            for (uint64_t z = 0; z < slices; ++z) {
                for (uint64_t r = 0; r < rows; ++r) {
                    // The destination steps by the layout's pitches and the source by rowBytes.
                    // With front 0, top 2, left 16 and rowPitch 256, row 1 of slice 0 lands at 3 *
                    // 256 + 16 = 784. The 64-bit operands keep the products from wrapping at 32
                    // bits.
                    const uint64_t at =
                        (box.front + z) * layout->depthPitch + (top + r) * layout->rowPitch + left;
                    // A row that would run past the subresource is dropped whole, while the other
                    // rows are still written.
                    if (at + rowBytes <= layout->size) {
                        std::memcpy(base + at, src + (z * rows + r) * rowBytes, rowBytes);
                    }
                }
            }
            break;
        }
        case CommandOp::kCopyResource: {
            const uint8_t* from = source->GetBytes(0);
            uint8_t* to = resource->MutableBytes(0);
            // One memcpy starting at subresource 0 covers the whole resource. This relies on the
            // subresources lying in one contiguous block and on the source being at least as large
            // as the destination.
            if (from != nullptr && to != nullptr) std::memcpy(to, from, resource->GetByteSize());
            break;
        }
        case CommandOp::kResolveSubresource: {
            // args[0] picks the destination subresource and args[1] the source one.
            const SubresourceLayout* layout = resource->GetLayout(c.args[0]);
            const uint8_t* from = source->GetBytes(c.args[1]);
            uint8_t* to = resource->MutableBytes(c.args[0]);
            const SubresourceLayout* sourceLayout = source->GetLayout(c.args[1]);
            if (from != nullptr && to != nullptr && layout != nullptr && sourceLayout != nullptr) {
                // Bytes are copied without averaging samples. The smaller of the two sizes bounds
                // both the read and the write.
                std::memcpy(to, from, std::min(layout->size, sourceLayout->size));
            }
            break;
        }
        default:
            break;
    }
}

// Packs the four draw arguments for the backend. m_backend is used unchecked here and in
// BackendExecute, so callers test it first.
void Context::BackendDraw(CommandOp op, uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
    const uint32_t args[4] = {a0, a1, a2, a3};
    m_backend->Draw(*this, op, args);
}

void Context::BackendExecute(const Command& command, Object* const* objects, const uint8_t* data) {
    m_backend->Execute(*this, command, objects, data);
}

// Moves a query through begin and end, and returns false with kCommandFailed set when the order is
// wrong. A rejected call leaves the query untouched.
bool Context::ApplyQuery(const Command& c, uint8_t& flags, Query* query) {
    const QueryKind kind = query->GetDesc().kind;
    // Timestamps and events have no interval to measure, so they take an end without a begin, and
    // a begin on them is an error.
    const bool needsBegin = kind != QueryKind::kTimestamp && kind != QueryKind::kEvent;
    if (c.op == CommandOp::kBegin) {
        if (!needsBegin || query->m_begun) {
            ++m_stats.invalidCalls;
            flags |= kCommandFailed;
            return false;
        }
        query->m_begun = true;
        // A restarted query no longer counts as issued, so PredicateSkips ignores its old answer
        // until the next end.
        query->m_issued = false;
        return true;
    }
    if (needsBegin && !query->m_begun) {
        ++m_stats.invalidCalls;
        flags |= kCommandFailed;
        return false;
    }
    // A script set on the query itself wins over the device's defaults for its kind.
    const QueryScript script = query->m_scripted ? query->m_script : GetDevice()->GetQueryDefaults(kind);
    query->m_begun = false;
    query->m_issued = true;
    ++query->m_issueCount;
    query->m_notReadyLeft = script.notReady;
    // On a device that draws, the answer is the GPU's unless a test scripted this query.
    query->m_fromBackend = m_backend != nullptr && !query->m_scripted;
    // The scripted delay applies to made-up answers; a backend answer has its own timing.
    if (query->m_fromBackend) query->m_notReadyLeft = 0;
    switch (kind) {
        case QueryKind::kOcclusion:
        case QueryKind::kOcclusionPredicate:
            query->m_answer = script.hasValue ? script.value : 0;
            break;
        case QueryKind::kTimestamp:
            query->m_answer = script.hasValue ? script.value : GetDevice()->NextTimestamp();
            break;
        case QueryKind::kTimestampDisjoint:
            query->m_frequency = script.frequency;
            query->m_disjoint = script.disjoint;
            break;
        case QueryKind::kEvent:
            query->m_answer = 1;
            break;
    }
    return true;
}

// Skips when the outcome equals predicateValue: an answer of 0 with predicateValue false skips,
// and an answer of 5 with false draws. With no predicate, an unissued one, or a backend answer
// that can't be had, the result is false and drawing goes ahead.
bool Context::PredicateSkips() const {
    Query* predicate = m_state.predicate;
    if (predicate == nullptr || !predicate->m_issued) return false;
    if (predicate->m_fromBackend) {
        // A hint may be passed over while its answer is not in; a plain predicate waits for it.
        const bool hint = (predicate->GetDesc().flags & query_flags::kPredicateHint) != 0;
        uint64_t answer = 0;
        if (m_backend->QueryAnswer(predicate, true, !hint, &answer) != Result::kOk) return false;
        predicate->m_answer = answer;
        // The fetched answer is now held in the query, so later draws under this predicate don't
        // ask the backend again.
        predicate->m_fromBackend = false;
    }
    const bool passed = predicate->m_answer != 0;
    return passed == m_state.predicateValue;
}

// Clears shader resource slots, in every stage, whose view overlaps a newly bound target. The
// high-water mark bounds the scan and is not lowered here, so it may end up above the last bound
// slot.
void Context::UnbindHazards(const View* target) {
    for (uint32_t s = 0; s < kStageCount; ++s) {
        StageBindings& stage = m_state.stages[s];
        for (uint32_t slot = 0; slot < m_resourceHighWater[s]; ++slot) {
            ShaderResourceView* view = stage.resources[slot];
            if (view != nullptr && view->Overlaps(*target)) {
                BindHeld(stage.resources[slot], nullptr, !m_borrowing);
                ++m_stats.hazards;
            }
        }
    }
}

void Context::ApplyTargets(RenderTargetView* const* views, uint32_t count, DepthStencilView* depth) {
    for (uint32_t i = 0; i < kRenderTargetSlots; ++i) {
        // Slots past count are set to null, so a call replaces the whole target set.
        Object* next = i < count ? views[i] : nullptr;
        BindHeld(m_state.targets[i], next, !m_borrowing);
        if (next != nullptr) UnbindHazards(static_cast<View*>(next));
    }
    BindHeld(m_state.depthView, depth, !m_borrowing);
    if (depth != nullptr) UnbindHazards(depth);
}

void Context::ResetState() {
    if (m_borrowing) {  // the bindings hold no references
        for (uint32_t& high : m_resourceHighWater) high = 0;
        m_state = BoundState{};
        return;
    }
    for (uint32_t s = 0; s < kStageCount; ++s) {
        StageBindings& stage = m_state.stages[s];
        ReleaseHeld(stage.shader);
        for (Buffer* b : stage.constantBuffers) ReleaseHeld(b);
        // Slots at or above the mark are null, so the scan can stop there.
        for (uint32_t i = 0; i < m_resourceHighWater[s]; ++i) ReleaseHeld(stage.resources[i]);
        for (SamplerState* sampler : stage.samplers) ReleaseHeld(sampler);
        m_resourceHighWater[s] = 0;
    }
    for (UnorderedAccessView* view : m_state.unorderedViews) ReleaseHeld(view);
    ReleaseHeld(m_state.inputLayout);
    for (Buffer* b : m_state.vertexBuffers) ReleaseHeld(b);
    ReleaseHeld(m_state.indexBuffer);
    for (RenderTargetView* view : m_state.targets) ReleaseHeld(view);
    ReleaseHeld(m_state.depthView);
    ReleaseHeld(m_state.blend);
    ReleaseHeld(m_state.depthStencil);
    ReleaseHeld(m_state.rasterizer);
    ReleaseHeld(m_state.predicate);
    // Also returns the plain values, such as strides, viewports and the topology, to their
    // defaults.
    m_state = BoundState{};
}

// Copies the bindings and adds a reference for each one. The copy then owns those references until
// RestoreState takes them over.
void Context::SaveState(BoundState* out) const {
    *out = m_state;
    for (const StageBindings& stage : out->stages) {
        AddRefIf(stage.shader);
        for (Buffer* b : stage.constantBuffers) AddRefIf(b);
        for (ShaderResourceView* v : stage.resources) AddRefIf(v);
        for (SamplerState* sampler : stage.samplers) AddRefIf(sampler);
    }
    for (UnorderedAccessView* view : out->unorderedViews) AddRefIf(view);
    AddRefIf(out->inputLayout);
    for (Buffer* b : out->vertexBuffers) AddRefIf(b);
    AddRefIf(out->indexBuffer);
    for (RenderTargetView* view : out->targets) AddRefIf(view);
    AddRefIf(out->depthView);
    AddRefIf(out->blend);
    AddRefIf(out->depthStencil);
    AddRefIf(out->rasterizer);
    AddRefIf(out->predicate);
}

void Context::RestoreState(const BoundState& saved) {
    // Must come before the assignment, since it releases the old bindings by way of the old
    // high-water marks.
    ResetState();
    m_state = saved;  // the saved copy's references pass to the bound state
    for (uint32_t s = 0; s < kStageCount; ++s) {
        m_resourceHighWater[s] = 0;
        for (uint32_t i = 0; i < kShaderResourceSlots; ++i) {
            // The marks are not part of the saved state and are rebuilt: views in slots 0 and 5
            // give 6. A mark set too low would hide views from UnbindHazards and leave them
            // unreleased in ResetState.
            if (m_state.stages[s].resources[i] != nullptr) m_resourceHighWater[s] = i + 1;
        }
    }
}

}  // namespace plat::gfx
