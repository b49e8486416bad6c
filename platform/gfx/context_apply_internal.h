// What a checked command does to a context's bound state, for every caller in one place: the
// calls (each of which knows its command, so only its own case is left once this is inlined)
// and the replay of a command list (context_apply.cpp holds the rest of the replay's effects).
#pragma once

#include <algorithm>
#include <cstring>

#include "platform/gfx/gfx_context.h"
#include "platform/gfx/gfx_device.h"

namespace plat::gfx {

namespace apply_detail {

// Binds `next` in `slot`; with `counted` the slot holds a reference of its own.
template <typename T>
void BindHeld(T*& slot, Object* next, bool counted) {
    // The cast is unchecked, so the caller must pass an object of the slot's type.
    T* object = static_cast<T*>(next);
    // Rebinding the same object changes no reference count.
    if (slot == object) return;
    // The new object gains its reference before the old one loses its own, in case releasing the
    // old object would drop the last reference to the new one. The slot is also updated first, so
    // it doesn't point at an object being destroyed.
    if (object != nullptr && counted) object->AddRef();
    T* old = slot;
    slot = object;
    if (old != nullptr && counted) {
        Device* device = old->GetDevice();
        // While the device is tearing down, the pointer is dropped without a Release.
        if (device == nullptr || !device->IsTearingDown()) old->Release();
    }
}

}  // namespace apply_detail

// Applies a command at once, then logs it if the context is deferred or recording. With keepsState
// the caller vouches that the command would leave the bound state as it is, so Apply is skipped,
// but the call is still counted and logged.
inline Result Context::Submit(Command& command, Object* const* objects, uint32_t objectCount,
                              const void* data, uint32_t dataSize, bool keepsState) {
    command.source = GetId();
    // Apply writes its marks into command.flags, so it has to run before the append for the logged
    // command to carry them. Its return value is not passed on: a failed query shows up in the
    // flags, while Submit still returns kOk.
    if (!keepsState) Apply(command, command.flags, objects, static_cast<const uint8_t*>(data));
    ++m_stats.calls;
    if (m_deferred || m_recording)
        m_log.Append(command, objects, objectCount, data, dataSize,
                     keepsState && m_deferred && m_listFromDefault);
    return Result::kOk;
}

// Carries out one command for both direct calls and replay. Slots, counts and stages are taken as
// already checked. It returns false when ApplyQuery rejects a begin or end. The flags come in
// separately because the command itself is const.
inline bool Context::Apply(const Command& c, uint8_t& flags, Object* const* objects, const uint8_t* data) {
    // Null for commands that belong to no stage. The four stage-bound cases use it without a test.
    StageBindings* stage =
        c.stage <= Stage::kCompute ? &m_state.stages[static_cast<uint32_t>(c.stage)] : nullptr;
    switch (c.op) {
        case CommandOp::kSetShader:
            apply_detail::BindHeld(stage->shader, objects[0], !m_borrowing);
            break;
        case CommandOp::kSetConstantBuffers:
            for (uint32_t i = 0; i < c.count; ++i)
                apply_detail::BindHeld(stage->constantBuffers[c.slot + i], objects[i], !m_borrowing);
            break;
        case CommandOp::kSetShaderResources: {
            uint32_t& high = m_resourceHighWater[static_cast<uint32_t>(c.stage)];
            for (uint32_t i = 0; i < c.count; ++i) {
                Object* view = objects[i];
                // A view of a resource that is bound as a target is not bound (a hazard).
                if (view != nullptr) {
                    const View* v = static_cast<const View*>(view);
                    // Render targets and the depth view are compared; unordered views are not. A
                    // conflicting view is replaced by null, so whatever the slot held before is
                    // unbound too.
                    bool conflict = m_state.depthView != nullptr && v->Overlaps(*m_state.depthView);
                    for (RenderTargetView* target : m_state.targets) {
                        conflict = conflict || (target != nullptr && v->Overlaps(*target));
                    }
                    if (conflict) {
                        ++m_stats.hazards;
                        view = nullptr;
                    }
                }
                apply_detail::BindHeld(stage->resources[c.slot + i], view, !m_borrowing);
                // The mark grows and is not lowered on unbinding. Binding two views from slot 3
                // raises it to 5. UnbindHazards and ResetState rely on no view sitting at or above
                // it.
                if (view != nullptr) high = std::max(high, c.slot + i + 1);
            }
            break;
        }
        case CommandOp::kSetSamplers:
            for (uint32_t i = 0; i < c.count; ++i)
                apply_detail::BindHeld(stage->samplers[c.slot + i], objects[i], !m_borrowing);
            break;
        case CommandOp::kSetUnorderedViews:
            for (uint32_t i = 0; i < c.count; ++i)
                apply_detail::BindHeld(m_state.unorderedViews[c.slot + i], objects[i], !m_borrowing);
            break;
        case CommandOp::kSetInputLayout:
            apply_detail::BindHeld(m_state.inputLayout, objects[0], !m_borrowing);
            break;
        case CommandOp::kSetVertexBuffers:
            for (uint32_t i = 0; i < c.count; ++i) {
                apply_detail::BindHeld(m_state.vertexBuffers[c.slot + i], objects[i], !m_borrowing);
                // The data holds all strides first, then all offsets, 4 bytes each. With count 2,
                // the strides are at bytes 0 and 4 and the offsets at 8 and 12.
                std::memcpy(&m_state.strides[c.slot + i], data + i * 4, 4);
                std::memcpy(&m_state.offsets[c.slot + i], data + (c.count + i) * 4, 4);
            }
            break;
        case CommandOp::kSetIndexBuffer:
            apply_detail::BindHeld(m_state.indexBuffer, objects[0], !m_borrowing);
            m_state.indexFormat = static_cast<Format>(c.args[0]);
            m_state.indexOffset = c.args[1];
            break;
        case CommandOp::kSetTopology:
            m_state.topology = static_cast<Topology>(c.args[0]);
            break;
        case CommandOp::kSetRenderTargets:
            // The depth view follows the targets, so objects has count + 1 entries. With count 0
            // the depth view is objects[0].
            ApplyTargets(reinterpret_cast<RenderTargetView* const*>(objects), c.count,
                         static_cast<DepthStencilView*>(objects[c.count]));
            break;
        case CommandOp::kSetViewports:
            m_state.viewportCount = c.count;
            // Entries past count keep their old values, so readers must go by viewportCount. The
            // scissors below work the same way.
            std::memcpy(m_state.viewports, data, c.count * sizeof(Viewport));
            break;
        case CommandOp::kSetScissorRects:
            m_state.scissorCount = c.count;
            std::memcpy(m_state.scissors, data, c.count * sizeof(Rect));
            break;
        case CommandOp::kSetBlendState:
            apply_detail::BindHeld(m_state.blend, objects[0], !m_borrowing);
            std::memcpy(m_state.blendFactor, data, sizeof(m_state.blendFactor));
            m_state.sampleMask = c.args[0];
            break;
        case CommandOp::kSetDepthStencilState:
            apply_detail::BindHeld(m_state.depthStencil, objects[0], !m_borrowing);
            m_state.stencilRef = c.args[0];
            break;
        case CommandOp::kSetRasterizerState:
            apply_detail::BindHeld(m_state.rasterizer, objects[0], !m_borrowing);
            break;
        case CommandOp::kDraw:
        case CommandOp::kDrawIndexed:
        case CommandOp::kDrawInstanced:
        case CommandOp::kDrawIndexedInstanced:
            // Runs before the test because kCommandSkipped is read from flags afterwards. A draw
            // with that mark does not reach the backend.
            CountDraw(flags);
            if (m_backend != nullptr && (flags & kCommandSkipped) == 0)
                BackendDraw(c.op, c.args[0], c.args[1], c.args[2], c.args[3]);
            break;
        case CommandOp::kDrawIndexedInstancedIndirect:
            CountDraw(flags);
            if (m_backend != nullptr && (flags & kCommandSkipped) == 0) BackendExecute(c, objects, data);
            break;
        case CommandOp::kDispatch:
            // Dispatches, and the clears below, go to the backend without looking at
            // kCommandSkipped.
            ++m_stats.dispatches;
            if (m_backend != nullptr) BackendExecute(c, objects, data);
            break;
        case CommandOp::kClearRenderTarget:
        case CommandOp::kClearDepthStencil:
        case CommandOp::kClearUnorderedView:
            ++m_stats.clears;
            if (m_backend != nullptr) BackendExecute(c, objects, data);
            break;
        case CommandOp::kClearState:
            ResetState();
            break;
        case CommandOp::kBegin:
        case CommandOp::kEnd:
            // On a deferred context the query object stays untouched; its state changes when the
            // list is replayed on the immediate context. There ApplyQuery goes first, so the
            // backend doesn't see a begin or end that was rejected.
            if (!m_deferred) {
                if (!ApplyQuery(c, flags, static_cast<Query*>(objects[0]))) return false;
                if (m_backend != nullptr) BackendExecute(c, objects, data);
            } else if (m_backend != nullptr) {
                BackendExecute(c, objects, data);
            }
            break;
        case CommandOp::kSetPredication:
            // The query is held as a reference and judged in PredicateSkips, so its answer may
            // still be open when it is bound.
            apply_detail::BindHeld(m_state.predicate, objects[0], !m_borrowing);
            m_state.predicateValue = c.args[0] != 0;
            break;
        case CommandOp::kWriteSubresource:
        case CommandOp::kUpdateSubresource:
        case CommandOp::kCopyResource:
        case CommandOp::kResolveSubresource:
            // Resource bytes are shared between contexts, so a deferred context leaves them alone
            // and counts no upload. Otherwise the CPU copy is updated before the backend gets the
            // command.
            if (!m_deferred) {
                ApplyResourceWrite(c, objects, data);
                ++m_stats.uploads;
                if (m_backend != nullptr) BackendExecute(c, objects, data);
            } else if (m_backend != nullptr) {
                BackendExecute(c, objects, data);
            }
            break;
        case CommandOp::kGenerateMips:
            // Without a backend no mip data changes.
            if (m_backend != nullptr) BackendExecute(c, objects, data);
            break;
        // Has no effect of its own here; the commands inside a list come through Apply one by one.
        case CommandOp::kExecuteCommandList:
            break;
    }
    return true;
}

}  // namespace plat::gfx
