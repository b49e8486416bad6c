// The model draw list the main component fills at set-up: the allocator of queued stage requests,
// the pass name hashes, the per-pass values and the table of at most 8 set-up hooks (a ninth is
// dropped). A draw-stage request is copied into the list's allocator memory when it is queued,
// and only while a model is registered; otherwise it is dropped. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CDrawContext;
}

namespace vesk {

using DrawStageSetupFn = void (*)(varo::CDrawContext* context);

struct DRAW_STAGE_REQUEST {
    DrawStageSetupFn setup;
    uint8_t pass;  // 0 "main", 1 "Depth", 2 "PreDraw"
    uint16_t firstPriority;
    uint16_t endPriority;
    uint64_t priorityMask;
    int32_t reserved;
    uint8_t sortFlag;
};

struct MODEL_DRAW_LIST {
    static constexpr uint32_t kHookCapacity = 8;
    uint8_t allocatorId = 0;
    void* objectHook = nullptr;
    const void* objectHookSetting = nullptr;
    uint32_t nodeCount = 0;
    uint32_t passHashes[3] = {};
    uint32_t instancePassHashes[3][2] = {};
    uint16_t values[6] = {};
    uint8_t passFlags[3] = {};
    uint32_t words[2] = {};
    uint8_t predication = 0;
    uint8_t depthPredication = 0;
    DrawStageSetupFn hooks[kHookCapacity] = {};
    uint16_t hookCount = 0;
};

MODEL_DRAW_LIST& GetModelDrawList();
// Fills the start-up values (allocator 3, pass hashes, values 3, 4, 5, 7, 11, 16, pass flags).
void SetUpModelDrawList(MODEL_DRAW_LIST* list);
// False (and nothing added) when the table is full.
bool AddModelDrawSetupHook(MODEL_DRAW_LIST* list, DrawStageSetupFn hook);
// Whether priority p is drawn by a stage (first <= p < end, and its mask bit, bit 63 always set).
bool StageDrawsPriority(const DRAW_STAGE_REQUEST& request, uint32_t priority);

// Copies and queues the request; false when no model is registered or no memory was given. The
// copies go to the render device's command queue once it has one; until then each is freed at once.
bool QueueDrawStage(const DRAW_STAGE_REQUEST& request);

}  // namespace vesk
