// The line-effect queue: line effects whose GPU data must be updated this frame, run on the
// pre-depth worker by one draw node. Nodes come from the frame area (memory area 3) and the queue
// is emptied every frame; a node whose update ran has its effect's pending flag cleared.
#pragma once

#include <cstdint>

#include "engine/effect/effect_controller.h"

namespace varo {

// Decides whether a queued update runs now (null: always).
using LineEffectQueueFn = bool (*)(CDrawContext& context, LINE_EFFECT_GPU_UPDATE* effect,
                                   CResLineEff* resource);

struct LINE_EFFECT_QUEUE_NODE {
    LINE_EFFECT_GPU_UPDATE* effect;
    CResLineEff* resource;
    LineEffectQueueFn callback;
    LINE_EFFECT_QUEUE_NODE* next;
    LINE_EFFECT_QUEUE_NODE* previous;
};

class LineEffectQueue {
public:
    explicit LineEffectQueue(uint8_t allocatorId = 3) : m_allocatorId(allocatorId) {}

    // Appends a node with the default callback; false when out of memory or without an effect.
    bool Add(LINE_EFFECT_GPU_UPDATE* effect, CResLineEff* resource);
    void Clear();
    void SetDefaultCallback(LineEffectQueueFn callback) { m_defaultCallback = callback; }

    LINE_EFFECT_QUEUE_NODE* GetFirst() const { return m_first; }
    uint32_t GetCount() const { return m_count; }
    bool IsEmpty() const { return m_first == nullptr; }

private:
    uint8_t m_allocatorId;
    LineEffectQueueFn m_defaultCallback = nullptr;
    LINE_EFFECT_QUEUE_NODE* m_first = nullptr;
    LINE_EFFECT_QUEUE_NODE* m_last = nullptr;
    uint32_t m_count = 0;
};

LineEffectQueue& GetLineEffectQueue();

// Runs the pending updates of the queue on the context; `counter` (may be null) counts the updates
// run. The context's shader is restored when a node was visited.
void LineEffectQueueCb(CDrawContext* context, LineEffectQueue* queue, uint32_t* counter);
// Phase 0x10: the queue's typed node (LineEffectQueueCb with the queue and the update counter) on the current device unit, when the queue holds updates.
void AppendLineEffectQueueNode();

}  // namespace varo
