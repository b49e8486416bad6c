// The screen-space reflection pass: traces reflections at half size into one history colour of
// "RT_Work", composites them into the other, softens them there and blends the result over
// "RT_Main" colour 1. The two history colours swap roles every frame (the block's history view).
#pragma once

#include <cstdint>

namespace varo {

class CDrawContext;
struct PipelineFrameValues;

// The 48-value trace block of the reflection shader.
struct ReflectionTraceBlock {
    float values[48];
};
static_assert(sizeof(ReflectionTraceBlock) == 192);
void BuildReflectionTraceBlock(const PipelineFrameValues& frame, ReflectionTraceBlock* out);

// The "RT_Work" colours of a frame: C is the one the history view shows (4 for view 17, 5 for
// view 18), O the other one.
struct ReflectionColors {
    uint32_t current;
    uint32_t other;
    uint32_t currentView;
    uint32_t otherView;
};
ReflectionColors GetReflectionColors(uint32_t historyView);

// User data: the pipeline block; parameter 1 traces, 0 only clears the other history colour.
void DrawReflectionCb(CDrawContext* context, uint64_t userData, uint64_t parameter);

}  // namespace varo
