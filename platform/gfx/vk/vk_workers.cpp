// Deferred contexts on the Vulkan back end: a draw worker records its list's draws into secondary
// command buffers on its own thread, and the frame thread runs them with vkCmdExecuteCommands in
// the immediate context's order.
//
// A list is cut into pieces, each a run of draws into one set of targets. What a secondary cannot
// hold (clears, copies, resolves, mips, dispatches, indirect draws, writes into GPU-side
// resources) ends the piece and is left to the frame thread, which meets it in its replay of the
// list and records it into the primary between the pieces. A piece runs at its first draw, inside
// a rendering the primary begins for secondaries, after the barrier any earlier work asks for.
//
// Each worker draws from memory of its own for the frame the list is recorded for: a command pool,
// descriptor pools and their set cache, and a piece of host memory for ring buffers. A ring buffer
// the list writes is copied there by the worker; one it only reads gets a place there that the
// frame thread fills with the buffer's bytes when the piece runs (those the draw sees in the
// list's order). Writes become the buffers' copies, and the list's objects take the frame's stamp,
// in order when the list runs. Only the pipeline and layout maps are shared, under a lock taken on
// a miss of the worker's last pipeline.
//
// The frame thread replays the list instead (as it does every list on the recorder) when the
// list was recorded for another frame than the one running it, runs a second time, began in a
// state other than its replay's, holds draws under a predicate or queries, or runs while a query
// of the immediate context is open.
#include <cstring>

#include "platform/gfx/vk/vk_device_internal.h"

namespace plat::gfx::vk {

DeferredNative* VulkanBackend::WorkerOf(Context& deferred) {
    auto* worker = NativeOf<DeferredNative>(&deferred);
    if (worker != nullptr && worker->rec.worker == nullptr) worker->rec.worker = worker;
    return worker;
}

ListNative& VulkanBackend::WorkerList(DeferredNative& worker) {
    if (worker.list == nullptr) {
        worker.list = std::make_unique<ListNative>();
        worker.local.clear();
        worker.pieceOpen = false;
    }
    return *worker.list;
}

bool VulkanBackend::WorkerFrameFor(DeferredNative& worker, ListNative& list) {
    if (list.serial != 0) return worker.frame != nullptr;
    const uint64_t serial = m_recordingSerial.load(std::memory_order_acquire);
    WorkerFrame* frame = worker.frame != nullptr && worker.frame->serial == serial ? worker.frame : nullptr;
    if (frame == nullptr) {
        // A frame the GPU is done with is emptied and taken again; else a new one.
        const uint64_t completed = m_completedShared.load(std::memory_order_acquire);
        for (auto& kept : worker.frames) {
            if (kept->serial <= completed) {
                frame = kept.get();
                break;
            }
        }
        if (frame != nullptr) {
            vkResetCommandPool(m_vk, frame->pool, 0);
            frame->secondariesUsed = 0;
            for (VkDescriptorPool pool : frame->pools.pools) vkResetDescriptorPool(m_vk, pool, 0);
            frame->pools.index = 0;
            frame->ring.Reset();
            frame->sets.Clear();
        } else {
            auto made = std::make_unique<WorkerFrame>();
            VkCommandPoolCreateInfo info{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
            info.queueFamilyIndex = m_queueFamily;
            if (vkCreateCommandPool(m_vk, &info, nullptr, &made->pool) != VK_SUCCESS) return false;
            frame = made.get();
            worker.frames.push_back(std::move(made));
        }
        frame->serial = serial;
        worker.frame = frame;
    }
    list.serial = serial;
    worker.rec.sets = &frame->sets;
    worker.rec.pools = &frame->pools;
    worker.rec.ring = &frame->ring;
    return true;
}

void VulkanBackend::ClosePiece(DeferredNative& worker) {
    if (!worker.pieceOpen) return;
    worker.pieceOpen = false;
    vkEndCommandBuffer(worker.rec.cmd);
    ListPiece& piece = worker.list->pieces.back();
    piece.endDraw = worker.list->draws;
    piece.fixupEnd = static_cast<uint32_t>(worker.list->fixups.size());
}

bool VulkanBackend::BeginPiece(DeferredNative& worker, ListNative& list, const BoundState& state) {
    Recorder& r = worker.rec;
    uint32_t ids[kRenderTargetSlots + 1] = {};
    uint32_t colorCount = 0;
    for (uint32_t i = 0; i < kRenderTargetSlots; ++i) {
        if (state.targets[i] != nullptr) {
            ids[i] = state.targets[i]->GetId();
            colorCount = i + 1;
        }
    }
    ids[kRenderTargetSlots] = state.depthView != nullptr ? state.depthView->GetId() : 0;
    if (worker.pieceOpen && std::memcmp(ids, r.renderIds, sizeof ids) == 0) return true;
    ClosePiece(worker);
    if (colorCount == 0 && ids[kRenderTargetSlots] == 0) return false;  // nothing to draw into
    if (!WorkerFrameFor(worker, list)) return false;
    WorkerFrame& frame = *worker.frame;
    if (frame.secondariesUsed == frame.secondaries.size()) {
        VkCommandBufferAllocateInfo alloc{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
        alloc.commandPool = frame.pool;
        alloc.level = VK_COMMAND_BUFFER_LEVEL_SECONDARY;
        alloc.commandBufferCount = 1;
        VkCommandBuffer made = VK_NULL_HANDLE;
        if (vkAllocateCommandBuffers(m_vk, &alloc, &made) != VK_SUCCESS) return false;
        frame.secondaries.push_back(made);
    }
    // The formats and sample count the primary's rendering will have (as EnsureRendering sets
    // them from the same views).
    r.renderSamples = VK_SAMPLE_COUNT_1_BIT;
    VkExtent2D extent{};
    for (uint32_t i = 0; i < colorCount; ++i) {
        r.renderFormats[i] = VK_FORMAT_UNDEFINED;
        if (state.targets[i] == nullptr) continue;
        const ViewNative* v = NativeOf<ViewNative>(state.targets[i]);
        r.renderFormats[i] = v->format;
        extent = v->extent;
        r.renderSamples = NativeOf<TextureNative>(state.targets[i]->GetResource())->samples;
    }
    r.renderDepthFormat = VK_FORMAT_UNDEFINED;
    r.renderStencil = false;
    if (state.depthView != nullptr) {
        const ViewNative* v = NativeOf<ViewNative>(state.depthView);
        const TextureNative* t = NativeOf<TextureNative>(state.depthView->GetResource());
        r.renderDepthFormat = v->format;
        r.renderStencil = (t->aspects & VK_IMAGE_ASPECT_STENCIL_BIT) != 0;
        extent = v->extent;
        r.renderSamples = t->samples;
    }
    r.renderColorCount = colorCount;
    r.renderExtent = extent;
    std::memcpy(r.renderIds, ids, sizeof ids);

    VkCommandBufferInheritanceRenderingInfo rendering{VK_STRUCTURE_TYPE_COMMAND_BUFFER_INHERITANCE_RENDERING_INFO};
    rendering.colorAttachmentCount = colorCount;
    rendering.pColorAttachmentFormats = r.renderFormats;
    rendering.depthAttachmentFormat = r.renderDepthFormat;
    rendering.stencilAttachmentFormat = r.renderStencil ? r.renderDepthFormat : VK_FORMAT_UNDEFINED;
    rendering.rasterizationSamples = r.renderSamples;
    VkCommandBufferInheritanceInfo inheritance{VK_STRUCTURE_TYPE_COMMAND_BUFFER_INHERITANCE_INFO};
    inheritance.pNext = &rendering;
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    begin.flags = VK_COMMAND_BUFFER_USAGE_RENDER_PASS_CONTINUE_BIT | VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    begin.pInheritanceInfo = &inheritance;
    r.cmd = frame.secondaries[frame.secondariesUsed++];
    vkBeginCommandBuffer(r.cmd, &begin);
    r.rendering = true;
    ForgetBound(r);
    ListPiece piece;
    piece.cmd = r.cmd;
    piece.firstDraw = list.draws;
    piece.fixupFirst = static_cast<uint32_t>(list.fixups.size());
    std::memcpy(piece.renderIds, ids, sizeof ids);
    list.pieces.push_back(piece);
    worker.pieceOpen = true;
    return true;
}

void VulkanBackend::DeferredDraw(Context& deferred, CommandOp op, const uint32_t* a) {
    DeferredNative* worker = WorkerOf(deferred);
    if (worker == nullptr) return;
    ListNative& list = WorkerList(*worker);
    // Counted once the draw is placed: an open piece that this draw ends stops before it.
    struct Counted {
        ListNative& list;
        ~Counted() { ++list.draws; }
    } counted{list};
    if (!list.usable) return;
    const BoundState& state = deferred.GetState();
    if (!deferred.ReplaysAsRecorded() || state.predicate != nullptr) {
        // The replay would draw in another state (the list began in a state that is not the
        // default), or whether the draws run is known only when the list does.
        list.usable = false;
        return;
    }
    if (!BeginPiece(*worker, list, state)) {
        // (An open piece has ended: a draw into no target draws nothing, on either path.)
        return;
    }
    const bool indexed = op == CommandOp::kDrawIndexed || op == CommandOp::kDrawIndexedInstanced;
    Recorder& r = worker->rec;
    if (!PrepareDraw(r, state, indexed)) return;
    RecordDraw(r.cmd, op, a);
}

void VulkanBackend::DeferredExecute(Context& deferred, const Command& c, Object* const* objects,
                                    const uint8_t* data) {
    DeferredNative* worker = WorkerOf(deferred);
    if (worker == nullptr) return;
    ListNative& list = WorkerList(*worker);
    if (!list.usable) return;
    switch (c.op) {
        case CommandOp::kBegin:
        case CommandOp::kEnd:
            list.usable = false;
            return;
        case CommandOp::kWriteSubresource: {
            Resource* resource = static_cast<Resource*>(objects[0]);
            const BufferNative* b = resource->GetDimension() == ResourceDimension::kBuffer
                                        ? NativeOf<BufferNative>(resource)
                                        : nullptr;
            if (b == nullptr || !b->ring) break;
            // A ring buffer's new bytes go into the worker's memory, for the list's later draws.
            if (!WorkerFrameFor(*worker, list)) {
                list.usable = false;
                return;
            }
            const Buffer* buffer = static_cast<const Buffer*>(resource);
            const uint32_t size = buffer->GetDesc().byteWidth;
            const RingPiece piece =
                RingAlloc(*worker->rec.ring, size, m_properties.limits.minUniformBufferOffsetAlignment);
            if (piece.mapped == nullptr) {
                list.usable = false;
                return;
            }
            std::memcpy(piece.mapped, data, size);
            list.writes.push_back({buffer, piece});
            for (auto& [known, held] : worker->local) {
                if (known == buffer) {
                    held = piece;
                    return;
                }
            }
            worker->local.emplace_back(buffer, piece);
            return;
        }
        default:
            break;
    }
    // The frame thread records it between the pieces; what the list's draws read of buffers
    // after it is what they hold then.
    ClosePiece(*worker);
    worker->local.clear();
}

void VulkanBackend::FinishList(Context& deferred, CommandList* list, bool fromDefault) {
    DeferredNative* worker = WorkerOf(deferred);
    if (worker == nullptr) return;
    if (worker->list != nullptr) ClosePiece(*worker);
    std::unique_ptr<ListNative> native = std::move(worker->list);
    worker->local.clear();
    if (list == nullptr || native == nullptr) return;
    Recorder& r = worker->rec;
    native->usable = native->usable && fromDefault;
    native->drawsSubmitted = r.drawsSubmitted;
    native->drawsWithoutProgram = r.drawsWithoutProgram;
    native->descriptorSetsWritten = r.descriptorSetsWritten;
    native->pipelinesBuilt = r.pipelinesBuilt;
    r.drawsSubmitted = r.drawsWithoutProgram = r.descriptorSetsWritten = r.pipelinesBuilt = 0;
    list->SetNative(native.release());
}

void VulkanBackend::BeginList(Context& immediate, CommandList* list) {
    (void)immediate;
    m_list = nullptr;
    ListNative* native = NativeOf<ListNative>(list);
    if (native == nullptr || !native->usable || native->executed || native->pieces.empty() ||
        native->serial != m_serial || m_activeQueries != 0 || m_lost)
        return;
    native->executed = true;
    m_list = native;
    m_listDraw = 0;
    m_listPiece = 0;
    m_listWrite = 0;
}

void VulkanBackend::ExecutePiece(Context& immediate, const ListPiece& piece) {
    for (uint32_t i = piece.fixupFirst; i < piece.fixupEnd; ++i) {
        const RingFixup& fixup = m_list->fixups[i];
        std::memcpy(fixup.mapped, fixup.buffer->GetBytes(0), fixup.buffer->GetDesc().byteWidth);
    }
    if (!EnsureRendering(immediate.GetState(), true)) return;
    if (std::memcmp(m_main.renderIds, piece.renderIds, sizeof piece.renderIds) != 0) return;
    vkCmdExecuteCommands(m_frames[m_frameIndex].cmd, 1, &piece.cmd);
    ++m_piecesExecuted;
    // What the primary had bound is undefined after a secondary.
    ForgetBound(m_main);
}

void VulkanBackend::EndList(Context& immediate, CommandList* list, Object* const* held, size_t heldCount) {
    (void)immediate;
    (void)list;
    ListNative* native = m_list;
    if (native == nullptr) return;
    m_list = nullptr;
    // Whatever the list names, the frame now uses (its targets, textures and buffers).
    for (size_t i = 0; i < heldCount; ++i) {
        Object* object = held[i];
        if (object == nullptr) continue;
        switch (object->GetType()) {
            case ObjectType::kRenderTargetView:
            case ObjectType::kDepthStencilView:
            case ObjectType::kShaderResourceView:
            case ObjectType::kUnorderedAccessView:
                object = static_cast<View*>(object)->GetResource();
                break;
            default:
                break;
        }
        if (object->GetType() == ObjectType::kBuffer) {
            if (auto* b = NativeOf<BufferNative>(object)) b->lastGpuUse = m_serial;
        } else if (object->GetType() == ObjectType::kTexture) {
            if (auto* t = NativeOf<TextureNative>(object)) t->lastGpuUse = m_serial;
        }
    }
    m_main.drawsSubmitted += native->drawsSubmitted;
    m_main.drawsWithoutProgram += native->drawsWithoutProgram;
    m_main.descriptorSetsWritten += native->descriptorSetsWritten;
    m_main.pipelinesBuilt += native->pipelinesBuilt;
}

void VulkanBackend::DestroyWorker(DeferredNative* worker) {
    // Its secondaries may be in frames in flight: freed once they are done.
    VkDevice vk = m_vk;
    MemoryAllocator* memory = &m_memory;
    Retire([vk, memory, worker] {
        for (auto& frame : worker->frames) {
            for (RingChunk& chunk : frame->ring.chunks) {
                vkDestroyBuffer(vk, chunk.buffer, nullptr);
                memory->Free(chunk.memory);
            }
            for (VkDescriptorPool pool : frame->pools.pools) vkDestroyDescriptorPool(vk, pool, nullptr);
            vkDestroyCommandPool(vk, frame->pool, nullptr);
        }
        delete worker;
    });
}

}  // namespace plat::gfx::vk
