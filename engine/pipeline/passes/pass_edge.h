// The character edge outlines: edges detected from the G-buffer attachments into "RT_Main"
// colour 4, toned through the "edgeTone01" ramp into colour 3, a copy of the scene depth kept in
// "RT_Temp", and the toned edges multiplied into the scene colour (alpha unchanged). The pass
// ends with "RT_Main" bound with colours 0, 2, 5 and 6 and depth for the stages after it.
#pragma once

#include <cstdint>

namespace varo {

class CDrawContext;
struct PipelineFrameValues;

// The composite's constants for a toned-edge texture of w2 x h2.
struct EdgeCompositeConstants {
    float vertex[8];  // c0: the first four colour-grade values; c1: {1/w2, 1/h2, 0.5, 0.25}
    float pixel[8];  // {fade begin, F, c / w2, c / h2}, {1/w2, 1/h2, e, 1/e}
};
void BuildEdgeCompositeConstants(const PipelineFrameValues& frame, float w2, float h2,
                                 EdgeCompositeConstants* out);
// e: 4 at a height of 540 or less, growing to 8 at 1080 or more.
float GetEdgeSampleScale(float height);
// 1 / (fade end - fade begin) when that difference is positive, else 0.
float GetEdgeFadeFactor(float begin, float end);
// Technique variant of "Edge" and "EdgeTone": 1 only for an edge cost of 1.
inline uint32_t GetEdgeVariant(uint8_t charaEdgeCost) {
    return charaEdgeCost == 1 ? 1u : 0u;
}

// The attachments left bound at the end: colours 0, 2, 5 and 6.
inline constexpr uint16_t kEdgeFinalSelection = 0x65;

// User data: the pipeline block.
void DrawEdgeCb(CDrawContext* context, uint64_t userData, uint64_t parameter);

}  // namespace varo
