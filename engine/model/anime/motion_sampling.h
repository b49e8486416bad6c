// Motion sampling: the key-segment search, the key decoders, the curve operations on a bone pose
// (normal, additive, each plain or mirrored) and the samplers built on them: all tracks of a
// motion into a pose with per-bone weights, layers of motions, one track for root motion or one
// bone, and camera animations. Samplers only read the animation and write the caller's arrays;
// they keep no state, allocate nothing and may run for different objects at once.
#pragma once

#include <cstdint>

#include "engine/model/bone_pose.h"
#include "engine/model/anime/res_anime.h"

namespace varo {

struct KEY_SEGMENT {
    uint16_t index = 0;
    float fraction = 0.0f;
};

// The value a decoded curve hands to its operation.
struct CURVE_VALUE {
    float value[4] = {};
    TVector4 saved{0.0f, 0.0f, 0.0f, 1.0f};  // rotation before the first Euler step of a track
    float weight = 1.0f;
    uint8_t components = 1;
    uint8_t rotationPending = 0;
};

struct SAMPLE_PARAMS {
    const uint16_t* map = nullptr;  // target -> bone; 0xFFFF or the bone count and above: none
    uint16_t motion = 0;
    float frame = 0.0f;
    float weight = 1.0f;
    uint8_t maxMode = 0;
    uint8_t mirror = 0;
};

// A transform with Euler angles: scale, angles x, y, z (radians), translation.
struct EULER_SRT {
    TVector4 scale{1.0f, 1.0f, 1.0f, 0.0f};
    TVector4 rotation{0.0f, 0.0f, 0.0f, 0.0f};
    TVector4 translation{0.0f, 0.0f, 0.0f, 0.0f};
};

struct ANIME_LAYER_INFO {
    const CResAnime* anime = nullptr;
    const uint16_t* maps = nullptr;  // several target maps of the animation's target count each
    float frame = 0.0f;
    float weight = 1.0f;
    uint16_t motion = 0;
    uint8_t motionSet = 0;
    uint8_t layer = 0;
    uint8_t sortKey = 0;
    uint8_t track = 0;
    uint8_t additive = 0;
    uint8_t maxMode = 0;
    uint8_t mirror = 0;
    uint8_t mapIndex = 0;
};

// The camera fields a camera animation sets.
struct CAMERA_SAMPLE {
    TVector4 position{};
    TVector4 reference{};  // the camera's m_vRef
    float roll = 0.0f;  // m_fRoll
    float fov = 0.0f;  // m_fFov
};

// The segment of ascending key times around `frame`: the last key at or before it and the
// fraction toward the next. `hint` (0-1, the frame's place in the motion) seeds the search.
void FindKeySegment(KEY_SEGMENT* out, const uint16_t* times, uint32_t count, float frame, float hint);

// Decodes the curve's key at the segment (and blends toward the next when it interpolates).
void DecodeKey(float out[4], const KEY_SEGMENT& segment, const uint8_t* keyData, const ANIME_CURVE& curve,
               float scale);

// The operation of a skeletal curve kind on a bone pose.
void ApplyCurve(BONE_POSE& pose, uint8_t kind, bool additive, bool mirror, CURVE_VALUE& value);
// The same on an Euler transform (angles are lerped; rotation quaternions have no operation).
void ApplyCurveEuler(EULER_SRT& pose, uint8_t kind, bool additive, bool mirror, const CURVE_VALUE& value);

void SampleMotion(const CResAnime& anime, BONE_POSE* pose, float* weights, uint16_t boneCount,
                  const SAMPLE_PARAMS& params);
// Samples records sorted by layer, layer by layer; returns the number sampled.
uint32_t ApplyBoneLayers(const ANIME_LAYER_INFO* records, uint32_t count, uint16_t layerLimit, BONE_POSE* pose,
                         float* weights, uint16_t boneCount);
// The motion's first track at weight 1 into an Euler transform (never mirrored).
void SampleRootTrack(const CResAnime& anime, EULER_SRT* out, uint16_t motion, float frame);
// One track of the motion (index within the motion) at weight 1 into one pose (never mirrored,
// no Euler blend step).
void SampleSingleTrack(const CResAnime& anime, BONE_POSE* out, uint16_t motion, uint16_t track, float frame);
// Every curve of every track of a camera motion into the camera record.
void SampleCameraMotion(const CResAnime& anime, CAMERA_SAMPLE* camera, uint16_t motion, float frame);

}  // namespace varo
