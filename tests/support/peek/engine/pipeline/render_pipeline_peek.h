// Readers of what engine/pipeline/render_pipeline.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/pipeline/render_pipeline.h"

namespace varo {

struct PipelineFrameHandOverPeek {
    static uint32_t GetPublishCount(const PipelineFrameHandOver& o) {
        return o.m_publishCount.load(std::memory_order_acquire);
    }
};

}  // namespace varo
