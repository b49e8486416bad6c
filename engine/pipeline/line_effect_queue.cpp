// The line-effect queue and its draw callback.

#include "engine/pipeline/line_effect_queue.h"

#include "engine/foundation/memory/allocator.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"

namespace varo {

// Collects line effects in a linked list and updates their resources later from a draw node. Add
// appends entries in call order, AppendLineEffectQueueNode schedules the walk, and
// LineEffectQueueCb handles the entries whose effect is still pending. Add returns false for a
// null effect or a failed allocation and leaves the list unchanged.
bool LineEffectQueue::Add(LINE_EFFECT_GPU_UPDATE* effect, CResLineEff* resource) {
    if (effect == nullptr) return false;
    void* memory = AllocateFromAllocator(sizeof(LINE_EFFECT_QUEUE_NODE), m_allocatorId, {16, 0});
    if (memory == nullptr) return false;
    LINE_EFFECT_QUEUE_NODE* node = static_cast<LINE_EFFECT_QUEUE_NODE*>(memory);
    node->effect = effect;
    node->resource = resource;
    node->callback = m_defaultCallback;
    node->next = nullptr;
    node->previous = m_last;
    if (m_last != nullptr) {
        m_last->next = node;
    } else {
        m_first = node;
    }
    m_last = node;
    ++m_count;
    return true;
}

void LineEffectQueue::Clear() {
    // Both ends must be reset together: Add takes a null m_last to mean an empty list and only
    // then sets m_first.
    m_first = m_last = nullptr;
    m_count = 0;
}

LineEffectQueue& GetLineEffectQueue() {
    static LineEffectQueue queue(3);
    return queue;
}

void LineEffectQueueCb(CDrawContext* context, LineEffectQueue* queue, uint32_t* counter) {
    if (context == nullptr || queue == nullptr) return;
    const SHADER_PROGRAM* saved = context->GetProgram();
    const LINE_EFFECT_DRAW_OPS& ops = GetLineEffectDrawOps();
    bool visited = false;
    for (LINE_EFFECT_QUEUE_NODE* node = queue->GetFirst(); node != nullptr; node = node->next) {
        // An effect queued twice is updated once, because the first successful visit clears
        // pending.
        if (node->effect == nullptr || node->effect->pending == 0 || node->resource == nullptr) continue;
        visited = true;
        // A callback that returns false vetoes the update: pending stays set and the counter does
        // not move. visited is already true, so the program is still restored.
        if (node->callback != nullptr && !node->callback(*context, node->effect, node->resource)) continue;
        if (ops.updateResource != nullptr) ops.updateResource(*context, node->resource, node->effect);
        node->effect->pending = 0;
        if (counter != nullptr) ++*counter;
    }
    // The callbacks receive the context and may change its program; a walk that skipped every
    // entry has nothing to restore.
    if (visited) context->SetProgram(saved);
}

namespace line_effect_queue_detail {
uint32_t g_updateCounter = 0;  // the node's 4-byte counter
}  // namespace line_effect_queue_detail

void AppendLineEffectQueueNode() {
    LineEffectQueue& queue = GetLineEffectQueue();
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    // An empty queue adds no node. Otherwise the node holds a pointer to the queue, so the walk
    // sees the list as it stands when the node runs.
    if (unit == nullptr || queue.GetCount() == 0) return;
    unit->AddNode<&LineEffectQueueCb>(&queue, &line_effect_queue_detail::g_updateCounter);
}

}  // namespace varo
