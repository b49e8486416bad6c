// The line effect (trail) definition: one LINE_EFF_DATA record per line, read from a tagged
// configuration image into the line-effect resource. The curves and the material block are those
// of the particle definitions; texture file names point into the resource's file image.
#pragma once

#include <cstdint>

#include "engine/effect/particle_def.h"

namespace varo {

class CResLineEff;

struct LINE_EFF_UV {
    CVector2 uvScale{1.0f, 1.0f};
    CVector2 startPoint{0.0f, 1.0f};
    CVector2 endPoint{1.0f, 0.0f};
    CVector2 position{0.0f, 0.0f};
    bool positionRandom = false;
    uint8_t scrollMode = 0;  // 2 when a scroll value is not 0
    Vec2Curve reservedScrollCurve;
    uint32_t reservedKeyCount = 0;
    float reservedFactor = 1.0f;
    CVector2 scroll{0.0f, 0.0f};
};

// Line flag bits.
inline constexpr uint8_t kLineVanishStopMode = 0x1;  // nodes stop ageing while the line vanishes
inline constexpr uint8_t kLineVanishGeneration = 0x2;  // new nodes are still taken while it vanishes

struct LINE_EFF_DATA {
    LINE_EFF_DATA();
    uint32_t attachLocatorHash = 0;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    float widthDelta = 0.0f;
    float lineTime = 1.0f;
    int32_t lengthDiv = 0;
    int32_t wideDiv = 0;
    float fadeInTime = 0.0f;
    float vanishTime = 1.0f;
    float vanishFadeoutTiming = 0.0f;
    uint8_t scaleType = 0;
    uint8_t modelType = 0;
    uint8_t flags = 0;
    uint32_t colorAnimeKeyCount = 0;
    VectorCurve colorAnimeCurve;
    VectorCurve reservedColorCurve;
    float colorAnimeLength = 1.0f;
    bool colorAnimeLoop = true;
    uint32_t alphaAnimeKeyCount = 0;
    FloatCurve alphaAnimeCurve;
    float alphaScale = 1.0f;
    FloatCurve reservedAlphaCurve;
    uint32_t colorKeyCount = 0;
    VectorCurve colorCurve;
    uint32_t alphaKeyCount = 0;
    FloatCurve alphaCurve;
    LINE_EFF_UV uv[2];
    EFF_MATERIAL material;
    bool defined = false;
};

// Frees the record's allocated curve keys.
void ReleaseLineEffAllocations(LINE_EFF_DATA* record);

// Lines one definition file may declare; a larger (or non-positive) count gives no records.
inline constexpr int32_t kMaxLineEffRecords = 256;

struct LINE_READ_CONTEXT {
    CResLineEff* resource = nullptr;
    uint32_t index = 0;
    uint32_t count = 0;
};

// Reads a definition image (binary or text form) into the resource's records. Always true.
bool ReadLineEffectDefinition(LINE_READ_CONTEXT* context, const void* image, uint32_t size, CResLineEff* resource);

}  // namespace varo
