// The particle set definition: the key-framed curves shared with the line effects, the material
// block, the per-node record PTL_NODE_DATA with its initial values, and the reader of ".ptlb"
// files that fills the records of a particle set resource. Names are kept as CRC-32 hashes only;
// a file's strings are not retained (texture file names point into the resource's file image).
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/foundation/vector_curve.h"

namespace varo {

class CDrawContext;
class CResBase;
class CResTexture;
class CResParticleSet;

// Keys held inside a curve; more are allocated (values first, times right behind). The
// three-component curve is the engine's VectorCurve (x, y, z of its four-float keys).
inline constexpr uint32_t kCurveInlineKeys = VectorCurve::kInlineKeyCapacity;
// Keys one curve list of a definition entry may give; longer lists are cut to this.
inline constexpr uint32_t kCurveMaxKeys = 256;

struct FloatCurve {
    float* values = nullptr;
    float* times = nullptr;
    uint32_t count = 0;
    uint8_t allocatorId = 0;
    float constant = 0.0f;
    float inlineValues[kCurveInlineKeys] = {};
    float inlineTimes[kCurveInlineKeys] = {};
    uint8_t isInline = 0;

    // Replaces the keys (the old ones are released first). A failed allocation leaves no keys.
    void Set(const float* keyValues, const float* keyTimes, uint32_t n, uint8_t allocator);
    void Release();
};

struct Vec2Curve {
    CVector2* values = nullptr;
    float* times = nullptr;
    uint32_t count = 0;
    uint8_t allocatorId = 0;
    CVector2 constant{0.0f, 0.0f};
    CVector2 inlineValues[kCurveInlineKeys] = {};
    float inlineTimes[kCurveInlineKeys] = {};
    uint8_t isInline = 0;

    void Set(const CVector2* keyValues, const float* keyTimes, uint32_t n, uint8_t allocator);
    void Release();
};

// The curve at x: before the first key the first, at or past the last the last, between two keys
// linear (a key whose time equals x counts as passed); without keys its constant. Inline: it runs
// for several parameters of every particle of every step. The keys form serves callers that read
// a curve's arrays once for many evaluations.
inline float EvaluateFloatKeys(const float* v, const float* times, uint32_t n, float constant, float x) {
    if (n == 0) return constant;
    uint32_t i = 0;
    while (i + 4 <= n && times[i + 3] <= x) i += 4;
    while (i < n && times[i] <= x) ++i;
    if (i == 0) return v[0];
    if (i == n) return v[n - 1];
    const float span = times[i] - times[i - 1];
    const float f = span > 0.0f ? (x - times[i - 1]) / span : 0.0f;
    return v[i - 1] + (v[i] - v[i - 1]) * f;
}
inline float EvaluateFloatCurve(const FloatCurve& curve, float x) {
    return EvaluateFloatKeys(curve.isInline ? curve.inlineValues : curve.values,
                             curve.isInline ? curve.inlineTimes : curve.times, curve.count, curve.constant, x);
}
CVector2 EvaluateVec2Curve(const Vec2Curve& curve, float x);

struct EFF_TEXTURE_SLOT {
    CResTexture* texture = nullptr;  // one reference held while set
    const char* fileName = nullptr;  // inside the definition file's image
    uint32_t nameHash = 0;  // texture name inside the pack
    uint16_t textureIndex = 0xFFFF;  // 0xFFFF: not looked up yet
};

struct EFF_MATERIAL {
    EFF_TEXTURE_SLOT slots[3];
    uint32_t passKey = 0;
    uint32_t shaderHash = 0;
    uint16_t shaderIndex = 0;
    uint16_t priority = 25;
    bool cullFaceEnable = true;
    bool depthMaskEnable = true;  // depth is written only when this is false
    bool depthTestEnable = true;
    uint8_t blendPreset = 0;
    bool texturesResolved = false;
    uint8_t addressU[3] = {1, 1, 1};
    uint8_t addressV[3] = {1, 1, 1};
};

// The material's blend preset (0 opaque, 1 opaque keeping the trigger, 2 alpha, 3 additive,
// 4 subtractive), face culling, the depth compare and the depth write; the depth test switch is
// each drawer's own (particles turn it off, lines leave it as it was).
void ApplyEffMaterialBlendState(const EFF_MATERIAL& material, CDrawContext& context);

// The device address mode of a file's address value 0-4 (1 wrap, 2 mirror, 3 clamp, 4 border,
// 5 mirror once); other values are not valid and give wrap.
uint8_t TranslateAddressMode(int32_t fileValue);

// Requests each slot's texture (by file name, else the definition file's texture pack) with one
// reference; false at the first slot whose request yields nothing (later slots stay empty).
bool BindMaterialTextures(EFF_MATERIAL* material, uint8_t area, const char* definitionPath);
void ReleaseMaterialTextures(EFF_MATERIAL* material);
// False while some slot's texture is not loaded or still loading.
bool MaterialTexturesReady(const EFF_MATERIAL* material);
// Once: each slot's texture index in its pack by name hash (0 when not found).
void ResolveMaterialTextures(EFF_MATERIAL* material);

struct PTL_UV_LAYER {
    CVector2 cellSize{0.0f, 0.0f};
    int32_t columns = 0;
    int32_t cellCount = 0;
    int32_t cellParam = 0;
    CVector2 uvScale{1.0f, 1.0f};
    CVector2 uvOffset{0.0f, 0.0f};
    Vec2Curve uvScrollCurve;
    uint32_t uvScrollKeyCount = 0;
    float uvParam = 1.0f;
    int32_t uvMode = 0;
    bool uvFlagA = false;
    bool uvFlagB = false;
    bool uvFlagC = false;
};

struct PTL_CUSTOM_SHADER_PARAM {
    uint32_t boneHash;
    uint32_t kind;
    uint32_t vectorIndex;  // 0-7
    uint32_t componentIndex;  // 0-3
};
static_assert(sizeof(PTL_CUSTOM_SHADER_PARAM) == 16);
inline constexpr uint32_t kMaxCustomShaderParams = 32;

struct PTL_MOTION_PAIR {
    uint32_t nameHash = 0;
    float value = 0.0f;
};

struct PTL_NODE_DATA {
    PTL_NODE_DATA();
    // header
    PTL_CUSTOM_SHADER_PARAM* customShaderParams = nullptr;
    uint8_t customShaderAllocatorId = 0;
    // EMITTER_INFO
    float emitDuration = 1.0f;
    float emitDelay = 0.0f;
    float emitTailTime = 0.0f;
    int32_t emitIntParam = 0;
    int32_t maxParticles = 1000;
    int32_t emitMode = 0;
    float emitRate = 10.0f;
    bool emitLoop = false;
    bool emitStopFlag = false;
    bool ignoreOwnerScale = false;
    uint32_t emitRateKeyCount = 0;
    FloatCurve emitRateCurve;
    // MATERIAL_INFO
    EFF_MATERIAL material;
    // SHAPE_INFO
    TVector3 shapeSize{1.0f, 1.0f, 1.0f};
    int32_t shapeType = 0;
    float shapeRadius = 1.0f;
    float shapeAngle = 25.0f;  // radians as the initial value stands; the file gives degrees
    bool shapeFlagA = false;
    bool shapeFlagB = false;
    // LIFE_TIME_INFO
    float lifeTime = 1.0f;
    float lifeTimeMax = 0.0f;
    bool lifeRandom = false;
    float lifeParam = 1.0f;
    // COLOR_INFO
    uint32_t colorKeyCount = 0;
    VectorCurve colorCurve;
    VectorCurve colorCurveB;
    uint32_t alphaKeyCount = 0;
    FloatCurve alphaCurve;  // a particle's alpha is 1 minus its value
    FloatCurve alphaCurveB;
    bool colorRange = false;
    bool alphaRange = false;
    // SPEED_INFO
    FloatCurve speedCurve;
    uint32_t speedKeyCount = 0;
    float speed = 5.0f;
    float speedParam = 0.0f;
    bool speedFlag = false;
    // SCALE_INFO
    TVector3 scaleA{1.0f, 1.0f, 1.0f};
    TVector3 scaleB{1.0f, 1.0f, 1.0f};
    int32_t scaleIntParam = 0;
    VectorCurve scaleCurve;
    VectorCurve scaleCurveB;
    uint32_t scaleKeyCount = 0;
    bool scaleRandom = false;
    bool scaleUseCurveB = false;
    bool scaleFlag = true;
    // ROTATION_INFO
    TVector3 rotationA{0.0f, 0.0f, 0.0f};
    TVector3 rotationB{0.0f, 0.0f, 0.0f};
    TVector3 rotationC{0.0f, 0.0f, 0.0f};
    TVector3 rotationD{0.0f, 0.0f, 0.0f};
    bool rotationEnable = true;
    bool rotationFlagB = false;
    bool rotationFlagC = true;
    bool rotationFlagD = false;
    // FORCE_FIELD_INFO
    float forceValue = 0.0f;
    int32_t forceKind = 0;
    float forceScale = 1.0f;
    uint32_t forceTargetHash = 0;
    float forceParamA = 0.75f;
    float forceParamB = 1.0f;
    // MODEL_INFO
    int32_t modelKind = 0;
    float modelParamA = 1.0f;
    float modelParamB = 1.0f;
    int32_t modelIntParam = 0;
    int32_t modelDivision = 12;
    float modelParamC = 1.0f;
    float modelParamD = 1.0f;
    float modelParamE = 0.5f;
    float modelParamF = 1.0f;
    float modelParamG = 1.0f;
    TVector3 offsetPosition{0.0f, 0.0f, 0.0f};
    TVector3 offsetRotation{0.0f, 0.0f, 0.0f};
    bool modelFlag = false;
    int32_t modelIntParamB = 0;
    // UV_INFO
    PTL_UV_LAYER uvLayers[2];
    // MOTION_INFO
    PTL_MOTION_PAIR motionPairs[8];
    uint32_t motionNames[8] = {};
    uint16_t motionPairCount = 0;
    uint16_t motionNameCount = 0;
    // SHADER_INFO
    float shaderConstants[8][4] = {};
    // VERTEX_INFO
    uint16_t vertexMask = 0;
    uint16_t vertexLayout = 0;
    // WIND_INFO
    bool windEnable = false;
    bool windActive = false;
    float windStrength = 0.0f;
    TVector3 windDirection{0.0f, 0.0f, 0.0f};
    float windRangeMin = 1.0f;
    bool windRandom = false;
    float windRangeMax = 1.0f;
    float windRangeSize = 0.0f;
    uint32_t windKeyCount = 0;
    FloatCurve windCurve;
    // trailer
    float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint8_t customShaderParamCount = 0;
    uint8_t uvLayerCount = 0;
    bool uvMode3Present = false;
    uint32_t nameHash = 0;
};

// Frees every allocated curve and the custom shader block of a node (texture slots untouched).
void ReleaseNodeAllocations(PTL_NODE_DATA* node);

// A node copy that owns its own allocated curve keys and custom shader block (a plain copy would
// share the source's and free them a second time). Texture slots are shared, without references:
// the copy lives no longer than the resource it came from. False when a block cannot be had; the
// copy then holds nothing allocated.
bool CopyNodeData(PTL_NODE_DATA* dst, const PTL_NODE_DATA& src, uint8_t allocator);

// Nodes one definition file may declare; a larger (or non-positive) count gives no records.
inline constexpr int32_t kMaxParticleNodes = 256;

struct PTL_READ_CONTEXT {
    char fileName[128] = {};
    CResParticleSet* resource = nullptr;
    uint32_t index = 0;
    uint32_t nodeCount = 0;
    bool refused = false;  // the node list was refused: no record is made for later blocks
};

// Reads a definition image (binary or text form) into the resource's records. Always true: the
// outcome is in the resource (no records for an unreadable image).
bool ReadParticleSetDefinition(PTL_READ_CONTEXT* context, const void* image, uint32_t size,
                               CResParticleSet* resource);

}  // namespace varo
