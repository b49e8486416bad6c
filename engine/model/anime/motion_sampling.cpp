// Key search, decoding, curve operations and the samplers. Constants are single precision and
// every value is computed in 32-bit float, so results match the data's own arithmetic.
#include "engine/model/anime/motion_sampling.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "engine/foundation/math.h"

namespace varo {
namespace motion_sampling_detail {

constexpr float kInv255 = 0.003921569f;
constexpr float kInv65535 = 0.000015259022f;
constexpr float kInv127 = 0.007874016f;
constexpr float kInv32767 = 0.00003051851f;

// K keys' N components into out[k][0..N-1], key k at `key + k * stride`. The width and encoding
// are chosen once for the keys, not per component; each value is still (code * 1/range) * scale,
// in that order. Fixed counts let the compiler unroll the loops outright instead of wrapping
// them in vector prologues.
template <uint32_t N, uint32_t K>
[[gnu::always_inline]] inline void DecodeComponents(float* const (&out)[K], const uint8_t* key,
                                                    uint32_t stride, const ANIME_CURVE& curve, float scale) {
    const uint32_t width = curve.width;
    if (width >= 3) {
        for (uint32_t k = 0; k < K; ++k) std::memcpy(out[k], key + k * stride, 4u * N);
        return;
    }
    if (width == 1) {
        for (uint32_t k = 0; k < K; ++k) {
            const uint8_t* p = key + k * stride;
            if (curve.encoding == 1) {
                for (uint32_t i = 0; i < N; ++i) out[k][i] = static_cast<float>(static_cast<int8_t>(p[i]));
            } else if (curve.encoding == 2) {
                for (uint32_t i = 0; i < N; ++i) out[k][i] = static_cast<float>(p[i]) * kInv255 * scale;
            } else {
                for (uint32_t i = 0; i < N; ++i)
                    out[k][i] = static_cast<float>(static_cast<int8_t>(p[i])) * kInv127 * scale;
            }
        }
        return;
    }
    for (uint32_t k = 0; k < K; ++k) {
        const uint8_t* p = key + k * stride;
        if (curve.encoding == 1) {
            for (uint32_t i = 0; i < N; ++i)
                out[k][i] = static_cast<float>(static_cast<int16_t>(LoadU16(p + 2u * i)));
        } else if (curve.encoding == 2) {
            for (uint32_t i = 0; i < N; ++i)
                out[k][i] = static_cast<float>(LoadU16(p + 2u * i)) * kInv65535 * scale;
        } else {
            for (uint32_t i = 0; i < N; ++i)
                out[k][i] = static_cast<float>(static_cast<int16_t>(LoadU16(p + 2u * i))) * kInv32767 * scale;
        }
    }
}

// Calls fn with the component count 1-4 as a compile-time constant (a count outside 1-4: no call),
// so each count gets its own unrolled copy.
template <class Fn>
[[gnu::always_inline]] inline void WithComponents(uint32_t components, Fn&& fn) {
    switch (components) {
        case 1:
            fn(std::integral_constant<uint32_t, 1>{});
            break;
        case 2:
            fn(std::integral_constant<uint32_t, 2>{});
            break;
        case 3:
            fn(std::integral_constant<uint32_t, 3>{});
            break;
        case 4:
            fn(std::integral_constant<uint32_t, 4>{});
            break;
        default:
            break;
    }
}

// K keys' components (see DecodeComponents; a count outside 1-4 decodes nothing).
template <uint32_t K>
[[gnu::always_inline]] inline void DecodeAt(float* const (&out)[K], const uint8_t* key, uint32_t stride,
                                            const ANIME_CURVE& curve, float scale) {
    WithComponents(curve.components, [&](auto n) __attribute__((always_inline)) {
        DecodeComponents<decltype(n)::value, K>(out, key, stride, curve, scale);
    });
}

float LerpWeighted(float a, float b, float w) {
    return a + (b - a) * w;
}

TVector4 AxisRotation(int axis, float angle) {
    const float half = angle * 0.5f;
    TVector4 q(0.0f, 0.0f, 0.0f, std::cos(half));
    (&q.x)[axis] = std::sin(half);
    return q;
}

bool SameQuat(const TVector4& a, const TVector4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Scale and translation kinds (shared by both pose forms).
[[gnu::always_inline]] inline void ApplyVector(TVector4& target, uint8_t kind, bool additive, bool mirror, const CURVE_VALUE& v) {
    const float w = v.weight;
    const bool scale = kind <= 5;
    if (kind == 5 || kind == 14) {
        // The three fields in one four-lane step: each lane is the same single-precision operations
        // a field at a time would make, and the fourth field is put back as it was. The value stays
        // in registers from the decode instead of going through memory a float at a time.
        using Lanes = float __attribute__((vector_size(16)));
        Lanes value;
        std::memcpy(&value, v.value, sizeof(value));
        if (v.components == 1) value = Lanes{} + v.value[0];
        if (kind == 14 && mirror) value[0] = -value[0];
        Lanes field;
        std::memcpy(&field, &target.x, sizeof(field));
        const float kept = field[3];
        if (!additive) {
            field = field + (value - field) * w;
        } else if (scale) {
            field = field * (1.0f + w * value);
        } else {
            field = field + w * value;
        }
        field[3] = kept;
        std::memcpy(&target.x, &field, sizeof(field));
        return;
    }
    const int axis = scale ? kind - 1 : kind - 10;
    float& field = (&target.x)[axis];
    float value = v.value[0];
    if (!scale && axis == 0 && mirror) value = -value;
    if (!additive) {
        field = LerpWeighted(field, value, w);
    } else if (scale) {
        field *= 1.0f + w * value;
    } else {
        field += w * value;
    }
}

// The key search itself, inlined into the samplers' per-curve loop.
[[gnu::always_inline]] inline void FindSegment(KEY_SEGMENT* out, const uint16_t* times, uint32_t count, float frame,
                                             float hint) {
    out->index = 0;
    out->fraction = 0.0f;
    if (count == 0 || !(static_cast<float>(times[0]) < frame)) return;  // at or before the first (or NaN)
    if (static_cast<float>(times[count - 1]) <= frame) {
        out->index = static_cast<uint16_t>(count - 1);
        return;
    }
    if (count <= 2) {
        out->fraction = (frame - static_cast<float>(times[0])) / static_cast<float>(times[1] - times[0]);
        return;
    }
    if (!(hint > 0.0f)) hint = 0.0f;
    if (hint > 1.0f) hint = 1.0f;
    uint32_t k = static_cast<uint32_t>(static_cast<float>(count - 1) * hint);
    if (k > count - 2) k = count - 2;
    if (static_cast<float>(times[k]) > frame) {
        while (k > 0 && static_cast<float>(times[k]) > frame) --k;
    } else {
        while (static_cast<float>(times[k + 1]) <= frame) ++k;
    }
    out->index = static_cast<uint16_t>(k);
    out->fraction = (frame - static_cast<float>(times[k])) / static_cast<float>(times[k + 1] - times[k]);
}

// K keys of `components` floats each, one after the other, into out[k][0..components-1].
template <uint32_t K>
[[gnu::always_inline]] inline void CopyFloatKeys(float* const (&out)[K], const float* key, uint32_t components) {
    WithComponents(components, [&](auto n) __attribute__((always_inline)) {
        constexpr uint32_t N = decltype(n)::value;
        for (uint32_t k = 0; k < K; ++k) std::memcpy(out[k], key + k * N, 4u * N);
    });
}

// The keys of a segment decoded into `a` (and `next`): a curve that interpolates is blended
// into `a` here, except a rotation, whose spherical blend toward `next` at the fraction is left
// to the caller (true then). With kFloatKeys the keys are read from the curve's decoded floats
// (`floatKeys`), which hold what the packed decode gives, so both give the same bits.
template <bool kFloatKeys = false>
[[gnu::always_inline]] inline bool DecodeSegmentKeys(float a[4], float next[4], const KEY_SEGMENT& segment,
                                                     const uint8_t* keyData, const ANIME_CURVE& curve,
                                                     float scale, const float* floatKeys = nullptr) {
    a[0] = a[1] = a[2] = a[3] = 0.0f;
    const uint8_t* key = keyData + size_t{segment.index} * curve.stride;
    const float* floatKey = kFloatKeys ? floatKeys + size_t{segment.index} * curve.components : nullptr;
    if (curve.interpolate == 0 || !(segment.fraction > 0.0f)) {
        float* const one[1] = {a};
        if constexpr (kFloatKeys) {
            CopyFloatKeys<1>(one, floatKey, curve.components);
        } else {
            DecodeAt<1>(one, key, curve.stride, curve, scale);
        }
        return false;
    }
    next[0] = next[1] = next[2] = next[3] = 0.0f;
    float* const both[2] = {a, next};
    if constexpr (kFloatKeys) {
        CopyFloatKeys<2>(both, floatKey, curve.components);
    } else {
        DecodeAt<2>(both, key, curve.stride, curve, scale);
    }
    const float t = segment.fraction;
    if (curve.kind == 9) return true;
    if (curve.components == 1) {
        a[0] = LerpWeighted(a[0], next[0], t);
    } else {
        for (int i = 0; i < 4; ++i) a[i] = LerpWeighted(a[i], next[i], t);
    }
    return false;
}

[[gnu::always_inline]] inline void SlerpInto(float a[4], const float next[4], float t) {
    const TVector4 q =
        SlerpQuat(TVector4(a[0], a[1], a[2], a[3]), TVector4(next[0], next[1], next[2], next[3]), t);
    a[0] = q.x;
    a[1] = q.y;
    a[2] = q.z;
    a[3] = q.w;
}

// The segments of one frame across curves. With ascending key times the segment around a frame
// is the one pair of keys that brackets it, so a curve whose keys at the last segment found hold
// the same two times has that segment, and its fraction is the same division of the same
// numbers: the search and the division are skipped (curves of a motion mostly share key times).
struct SegmentMemo {
    // The segment's first key; until a segment is kept, past any curve's keys (a key count is
    // 16-bit), so the bounds test alone turns every curve away.
    uint32_t index = 0x10000;
    float fraction = 0.0f;
    uint32_t times = 0;  // the two keys' times, as they lie in the curve's time list
};

[[gnu::always_inline]] inline void FindSegmentMemo(KEY_SEGMENT* out, const uint16_t* times, uint32_t count,
                                                   float frame, float hint, SegmentMemo& memo) {
    const uint32_t k = memo.index;
    if (k + 1u < count) {
        uint32_t pair;
        std::memcpy(&pair, times + k, sizeof(pair));
        if (pair == memo.times) {
            out->index = static_cast<uint16_t>(k);
            out->fraction = memo.fraction;
            return;
        }
    }
    FindSegment(out, times, count, frame, hint);
    const uint32_t found = out->index;
    if (found + 1u < count && static_cast<float>(times[found]) <= frame &&
        frame < static_cast<float>(times[found + 1])) {
        memo.index = found;
        memo.fraction = out->fraction;
        std::memcpy(&memo.times, times + found, sizeof(memo.times));
    }
}

template <bool kFloatKeys = false>
[[gnu::always_inline]] inline void DecodeSegment(float out[4], const KEY_SEGMENT& segment,
                                                 const uint8_t* keyData, const ANIME_CURVE& curve,
                                                 float scale, const float* floatKeys = nullptr) {
    // The keys are decoded into locals and the result leaves in one 16-byte store: the pose step
    // reads the four values back at once, and scattered stores would stall that read.
    float a[4];
    float next[4];
    if (DecodeSegmentKeys<kFloatKeys>(a, next, segment, keyData, curve, scale, floatKeys))
        SlerpInto(a, next, segment.fraction);
    std::memcpy(out, a, sizeof(a));
}

bool IsVectorKind(uint8_t kind) {
    return (kind >= 1 && kind <= 3) || kind == 5 || (kind >= 10 && kind <= 12) || kind == 14;
}

// A rotation curve's value onto the pose's rotation at weight w.
[[gnu::always_inline]] inline void ApplyRotationKey(BONE_POSE& pose, const float (&q)[4], bool additive, bool mirror,
                                                  float w) {
    TVector4 v(q[0], q[1], q[2], q[3]);
    if (mirror) {
        v.y = -v.y;
        v.z = -v.z;
    }
    const TVector4 target = additive ? QuatMultiply(v, pose.rotation) : v;
    pose.rotation = w != 1.0f ? SlerpQuat(pose.rotation, target, w) : target;
}

// The curve operations themselves, inlined into the per-curve loop.
[[gnu::always_inline]] inline void ApplyToPose(BONE_POSE& pose, uint8_t kind, bool additive, bool mirror,
                                             CURVE_VALUE& value) {
    if (kind <= 5 && IsVectorKind(kind)) {
        ApplyVector(pose.scale, kind, additive, mirror, value);
    } else if (IsVectorKind(kind)) {
        ApplyVector(pose.translation, kind, additive, mirror, value);
    } else if (kind >= 6 && kind <= 8) {
        const int axis = kind - 6;
        float angle = value.value[0];
        if (angle == 0.0f) return;
        if (mirror && axis != 0) angle = -angle;
        const TVector4 q = AxisRotation(axis, angle);
        if (value.rotationPending == 0) {
            value.saved = pose.rotation;
            pose.rotation = q;
            value.rotationPending = 1;
        } else {
            pose.rotation = QuatMultiply(pose.rotation, q);
        }
    } else if (kind == 9) {
        ApplyRotationKey(pose, value.value, additive, mirror, value.weight);
    }
}

void SampleTrackCurves(const CResAnime& anime, const ANIME_TRACK& track, float frame, float hint, BONE_POSE& pose,
                       CURVE_VALUE& value, bool additive, bool mirror) {
    const float* scales = anime.GetScaleTable();
    const uint32_t first = track.FirstCurve();
    for (uint32_t c = 0; c < track.curveCount; ++c) {
        const ANIME_CURVE& curve = anime.GetCurve(first + c);
        KEY_SEGMENT segment;
        if (curve.keyCount >= 2) FindSegment(&segment, anime.GetKeyTimes(curve), curve.keyCount, frame, hint);
        DecodeSegment(value.value, segment, anime.GetKeyData(curve), curve, scales[curve.scaleIndex]);
        value.components = curve.components;
        ApplyToPose(pose, curve.kind, additive, mirror, value);
    }
}

// Rotation curves decoded per batch of tracks: every curve of a track (at most 255) fits.
constexpr uint32_t kDecodedBatch = 256;

}  // namespace motion_sampling_detail

using namespace motion_sampling_detail;

void FindKeySegment(KEY_SEGMENT* out, const uint16_t* times, uint32_t count, float frame, float hint) {
    FindSegment(out, times, count, frame, hint);
}

void DecodeKey(float out[4], const KEY_SEGMENT& segment, const uint8_t* keyData, const ANIME_CURVE& curve,
               float scale) {
    DecodeSegment(out, segment, keyData, curve, scale);
}

void ApplyCurve(BONE_POSE& pose, uint8_t kind, bool additive, bool mirror, CURVE_VALUE& value) {
    ApplyToPose(pose, kind, additive, mirror, value);
}

void ApplyCurveEuler(EULER_SRT& pose, uint8_t kind, bool additive, bool mirror, const CURVE_VALUE& value) {
    if (kind <= 5 && IsVectorKind(kind)) {
        ApplyVector(pose.scale, kind, additive, mirror, value);
    } else if (IsVectorKind(kind)) {
        ApplyVector(pose.translation, kind, additive, mirror, value);
    } else if (kind >= 6 && kind <= 8) {
        const int axis = kind - 6;
        const float angle = mirror && axis != 0 ? -value.value[0] : value.value[0];
        float& field = (&pose.rotation.x)[axis];
        field = LerpWeighted(field, angle, value.weight);
    }
}

namespace motion_sampling_detail {

// SampleMotion over the packed keys or, with kFloatKeys, over the keys decoded at load.
template <bool kFloatKeys>
void SampleMotionKeys(const CResAnime& anime, BONE_POSE* pose, float* weights, uint16_t boneCount,
                      const SAMPLE_PARAMS& params) {
    const ANIME_MOTION& motion = anime.GetMotion(params.motion);
    float hint = 0.0f;
    const float frame = anime.FramePosition(params.motion, params.frame, &hint);
    const float* mask =
        motion.maskIndex < anime.GetMaskCount() ? anime.GetMaskRow(motion.maskIndex) : nullptr;
    const bool additive = motion.IsAdditive();
    const bool mirror = params.mirror != 0;
    const uint32_t first = motion.FirstTrack();
    const float* scales = anime.GetScaleTable();
    // A track is sampled when its target maps to a bone and the mask (if any) lets it through.
    auto sampled = [&](const ANIME_TRACK& track) {
        if (params.map[track.target] >= boneCount) return false;
        return mask == nullptr || mask[track.target] > 0.0f;
    };
    // Tracks go in batches: their rotation keys are decoded first, then the spherical blends
    // between keys are made together (independent of each other, several at a time), then the pose
    // steps run in track order, decoding the other curves as they go. Decoding reads only the
    // animation, so every pose step sees exactly what it saw one track at a time.
    float rotations[kDecodedBatch][4];  // the rotation curves' values, in curve order
    float from[kDecodedBatch][4];
    float to[kDecodedBatch][4];
    float fractions[kDecodedBatch];
    uint16_t which[kDecodedBatch];  // the rotation each blend belongs to
    SegmentMemo memo;
    uint32_t t = 0;
    while (t < motion.trackCount) {
        uint32_t end = t;
        uint32_t count = 0;
        uint32_t blends = 0;
        for (; end < motion.trackCount; ++end) {
            const ANIME_TRACK& track = anime.GetTrack(first + end);
            if (!sampled(track)) continue;
            if (count + track.curveCount > kDecodedBatch) break;
            const uint32_t firstCurve = track.FirstCurve();
            for (uint32_t c = 0; c < track.curveCount; ++c) {
                const ANIME_CURVE& curve = anime.GetCurve(firstCurve + c);
                if (curve.kind != 9) continue;
                KEY_SEGMENT segment;
                if (curve.keyCount >= 2)
                    FindSegmentMemo(&segment, anime.GetKeyTimes(curve), curve.keyCount, frame, hint, memo);
                // Decoded straight into the next blend's slot; a key that needs no blend is
                // moved to its place and the slot is used again.
                float* const a = from[blends];
                const float* floatKeys = kFloatKeys ? anime.GetFloatKeys(firstCurve + c) : nullptr;
                if (DecodeSegmentKeys<kFloatKeys>(a, to[blends], segment, anime.GetKeyData(curve), curve,
                                                  scales[curve.scaleIndex], floatKeys)) {
                    fractions[blends] = segment.fraction;
                    which[blends++] = static_cast<uint16_t>(count);
                } else {
                    std::memcpy(rotations[count], a, sizeof(rotations[count]));
                }
                ++count;
            }
        }
        SlerpQuats(from, from, to, fractions, blends);
        for (uint32_t j = 0; j < blends; ++j) std::memcpy(rotations[which[j]], from[j], sizeof(from[j]));
        count = 0;
        for (; t < end; ++t) {
            const ANIME_TRACK& track = anime.GetTrack(first + t);
            if (!sampled(track)) continue;
            const uint16_t bone = params.map[track.target];
            const float w = mask != nullptr ? mask[track.target] * params.weight : params.weight;
            CURVE_VALUE value;
            if (params.maxMode == 0 && !additive) {
                weights[bone] += w;
                // A contribution of weight 0 onto a bone nobody sampled yet changes nothing. The
                // first contribution onto a bone is the whole weight: a finite x / x is exactly 1,
                // so the division (on the way to every blend of the track) is left out there.
                const float total = weights[bone];
                if (total == w && std::isfinite(w) && w != 0.0f) [[likely]] {
                    value.weight = 1.0f;
                } else {
                    value.weight = total != 0.0f ? w / total : 0.0f;
                }
            } else {
                if (w > weights[bone]) weights[bone] = w;
                value.weight = w;
            }
            BONE_POSE& target = pose[bone];
            const uint32_t firstCurve = track.FirstCurve();
            for (uint32_t c = 0; c < track.curveCount; ++c) {
                const ANIME_CURVE& curve = anime.GetCurve(firstCurve + c);
                if (curve.kind == 9) {
                    // Decoded and blended above, so straight onto the pose: no later curve reads
                    // the value a rotation curve leaves.
                    ApplyRotationKey(target, rotations[count++], additive, mirror, value.weight);
                    continue;
                }
                KEY_SEGMENT segment;
                if (curve.keyCount >= 2)
                    FindSegmentMemo(&segment, anime.GetKeyTimes(curve), curve.keyCount, frame, hint, memo);
                const float* floatKeys = kFloatKeys ? anime.GetFloatKeys(firstCurve + c) : nullptr;
                DecodeSegment<kFloatKeys>(value.value, segment, anime.GetKeyData(curve), curve,
                                          scales[curve.scaleIndex], floatKeys);
                value.components = curve.components;
                ApplyToPose(target, curve.kind, additive, mirror, value);
            }
            if (value.rotationPending != 0 && value.weight < 1.0f) {
                if (!additive) {
                    if (!SameQuat(value.saved, target.rotation))
                        target.rotation = SlerpQuat(value.saved, target.rotation, value.weight);
                } else if (SameQuat(target.rotation, GetIdentityQuat())) {
                    target.rotation = value.saved;
                } else {
                    target.rotation =
                        SlerpQuat(value.saved, QuatMultiply(value.saved, target.rotation), value.weight);
                }
            }
        }
    }
}

}  // namespace motion_sampling_detail

void SampleMotion(const CResAnime& anime, BONE_POSE* pose, float* weights, uint16_t boneCount,
                  const SAMPLE_PARAMS& params) {
    if (pose == nullptr || weights == nullptr || params.map == nullptr ||
        params.motion >= anime.GetMotionCount())
        return;
    if (anime.HasFloatKeys()) {
        SampleMotionKeys<true>(anime, pose, weights, boneCount, params);
    } else {
        SampleMotionKeys<false>(anime, pose, weights, boneCount, params);
    }
}

uint32_t ApplyBoneLayers(const ANIME_LAYER_INFO* records, uint32_t count, uint16_t layerLimit, BONE_POSE* pose,
                         float* weights, uint16_t boneCount) {
    if (records == nullptr || count == 0 || records[0].layer >= layerLimit) return 0;
    for (uint32_t i = 0; i < count; ++i) {
        const ANIME_LAYER_INFO& r = records[i];
        if (r.anime != nullptr && r.maps != nullptr) {
            SAMPLE_PARAMS params;
            params.map = r.maps + size_t{r.anime->GetTargetCount()} * r.mapIndex;
            params.motion = r.motion;
            params.frame = r.frame;
            params.weight = r.weight;
            params.maxMode = r.maxMode;
            params.mirror = r.mirror;
            SampleMotion(*r.anime, pose, weights, boneCount, params);
        }
        if (i + 1 < count && records[i + 1].layer != r.layer) {
            const uint8_t next = records[i + 1].layer;
            float sum = 0.0f;
            for (uint32_t j = i + 1; j < count && records[j].layer == next; ++j) {
                if (records[j].additive == 0 && records[j].maxMode == 0) sum += records[j].weight;
            }
            const float seed = sum < 1.0f ? 1.0f - sum : 0.0f;
            for (uint16_t b = 0; b < boneCount; ++b) weights[b] = seed;
            if (next >= layerLimit) return i + 1;
        }
    }
    return count;
}

void SampleRootTrack(const CResAnime& anime, EULER_SRT* out, uint16_t motion, float frame) {
    if (out == nullptr || motion >= anime.GetMotionCount()) return;
    const ANIME_MOTION& m = anime.GetMotion(motion);
    if (m.trackCount == 0) return;
    float hint = 0.0f;
    frame = anime.FramePosition(motion, frame, &hint);
    const ANIME_TRACK& track = anime.GetTrack(m.FirstTrack());
    const float* scales = anime.GetScaleTable();
    CURVE_VALUE value;
    for (uint32_t c = 0; c < track.curveCount; ++c) {
        const ANIME_CURVE& curve = anime.GetCurve(track.FirstCurve() + c);
        KEY_SEGMENT segment;
        if (curve.keyCount >= 2) FindSegment(&segment, anime.GetKeyTimes(curve), curve.keyCount, frame, hint);
        DecodeSegment(value.value, segment, anime.GetKeyData(curve), curve, scales[curve.scaleIndex]);
        value.components = curve.components;
        ApplyCurveEuler(*out, curve.kind, m.IsAdditive(), false, value);
    }
}

void SampleSingleTrack(const CResAnime& anime, BONE_POSE* out, uint16_t motion, uint16_t track, float frame) {
    if (out == nullptr || motion >= anime.GetMotionCount()) return;
    const ANIME_MOTION& m = anime.GetMotion(motion);
    if (track >= m.trackCount) return;
    float hint = 0.0f;
    frame = anime.FramePosition(motion, frame, &hint);
    CURVE_VALUE value;
    SampleTrackCurves(anime, anime.GetTrack(m.FirstTrack() + track), frame, hint, *out, value, m.IsAdditive(), false);
}

void SampleCameraMotion(const CResAnime& anime, CAMERA_SAMPLE* camera, uint16_t motion, float frame) {
    if (camera == nullptr || motion >= anime.GetMotionCount()) return;
    const ANIME_MOTION& m = anime.GetMotion(motion);
    float hint = 0.0f;
    frame = anime.FramePosition(motion, frame, &hint);
    const float* scales = anime.GetScaleTable();
    for (uint32_t t = 0; t < m.trackCount; ++t) {
        const ANIME_TRACK& track = anime.GetTrack(m.FirstTrack() + t);
        for (uint32_t c = 0; c < track.curveCount; ++c) {
            const ANIME_CURVE& curve = anime.GetCurve(track.FirstCurve() + c);
            KEY_SEGMENT segment;
            if (curve.keyCount >= 2) FindSegment(&segment, anime.GetKeyTimes(curve), curve.keyCount, frame, hint);
            float v[4];
            DecodeKey(v, segment, anime.GetKeyData(curve), curve, scales[curve.scaleIndex]);
            const bool one = curve.components == 1;
            switch (curve.kind) {
                case 22: case 23: case 24: (&camera->position.x)[curve.kind - 22] = v[0]; break;
                case 25:
                    camera->position.x = v[0];
                    camera->position.y = one ? v[0] : v[1];
                    camera->position.z = one ? v[0] : v[2];
                    break;
                case 26: case 27: case 28: (&camera->reference.x)[curve.kind - 26] = v[0]; break;
                case 29:
                    camera->reference.x = v[0];
                    camera->reference.y = one ? v[0] : v[1];
                    camera->reference.z = one ? v[0] : v[2];
                    break;
                case 30: camera->roll = v[0]; break;
                case 31: camera->fov = v[0]; break;
                default: break;
            }
        }
    }
}

}  // namespace varo
