// CResAnime: the animation resource over one animation image read in place. One container
// serves six kinds told apart by the tag: skeletal motions, material, texture-pattern, camera,
// visibility and light animations. A file holds named motions; a motion animates targets
// through tracks, a track holds curves, a curve is a run of quantised keys over u16 frame times.
// Loading checks every table, motion, track, curve, key range, name and mask against the image
// (in the file's own order) before it converts the other byte order in place and upgrades older
// versions, so the samplers index a loaded image without further checks.
// Beyond reading the image in place, a resource loaded into an owning area also decodes its keys
// to float into one block of that same area, freed with the image on release: the samplers then
// skip the dequantisation of every key in every frame. Sampling gives the same bits either way,
// and an image the resource does not own is only ever read in place.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"
#include "engine/model/asset_header.h"
#include "engine/model/bone_pose.h"

namespace varo {

// Kept for the users that name a sampled transform this way.
using AnimeTransform = BONE_POSE;

// A motion record (16 bytes) at the data area start, one per motion.
struct ANIME_MOTION {
    uint16_t startFrame;
    uint16_t endFrame;
    uint16_t firstTrackLow;
    uint16_t trackCount;
    uint8_t flags;  // bit 0: additive
    uint8_t frameRate;  // frames per second
    uint8_t firstTrackHigh;
    uint8_t maskIndex;  // the mask count or more: none
    uint8_t reserved[4];

    uint32_t FirstTrack() const { return uint32_t{firstTrackLow} | uint32_t{firstTrackHigh} << 16; }
    bool IsAdditive() const { return (flags & 1u) != 0; }
};
static_assert(sizeof(ANIME_MOTION) == 16);

struct ANIME_TRACK {
    uint16_t target;
    uint16_t firstCurveLow;
    uint8_t curveCount;
    uint8_t firstCurveHigh;
    uint8_t reserved[2];

    uint32_t FirstCurve() const { return uint32_t{firstCurveLow} | uint32_t{firstCurveHigh} << 16; }
};
static_assert(sizeof(ANIME_TRACK) == 8);

// A curve record as it reads after loading (older versions are upgraded to this layout).
struct ANIME_CURVE {
    uint8_t kind;
    uint8_t encoding;  // 1 plain, 2 unsigned normalised, 3 signed normalised
    uint8_t interpolate;  // 0: each key holds until the next
    uint8_t width;  // bytes per component: 1, 2, 4 (3 decodes like 4)
    uint8_t components;  // 1-4
    uint8_t stride;  // bytes from one key to the next
    uint8_t scaleIndex;
    uint8_t subIndex;
    uint32_t firstKeyTime;  // into the key time table
    uint32_t keyDataOffset;  // bytes from the key data start
    uint16_t keyCount;  // 0 or 1: constant
    uint8_t reserved[2];
};
static_assert(sizeof(ANIME_CURVE) == 20);

class CResAnime : public CResBase {
public:
    static constexpr uint16_t kHeaderSize = 64;
    // Separate key ranges the byte-order conversion keeps at most; a file needing more is refused.
    static constexpr uint32_t kMaxSwapRanges = 2048;

    enum Kind : uint32_t {
        kKindNone = 0,
        kKindMotion = 1,  // "Q7MT"
        kKindMaterial = 2,  // "Q7MA"
        kKindTexPattern = 3,  // "Q7TP"
        kKindCamera = 4,  // "Q7CM"
        kKindVisibility = 5,  // "Q7VS"
        kKindLight = 6,  // "Q7LA"
    };

    explicit CResAnime(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~CResAnime() override { Release(); }

    // Loads an image (owned from area `allocatorId` unless bit 7 is set or it is 0). A tag that
    // is none of the six loads with kind 0. A version above 104 is refused and the block given
    // back to an owning area (ids 1..127; `*givenBack` says so); any table, index, key range or
    // name outside the image refuses it untouched (false; the caller keeps the bytes).
    // An image set up from an owning area also gets its keys decoded to float there (see
    // DecodeKeysToFloat).
    bool Setup(uint8_t allocatorId, void* data, uint32_t size, bool* givenBack = nullptr);

    // Decodes every key of every curve the motions reach to float once, into one block of area
    // `areaId` (1..127) given back by Release: the value of each component as the key decoder
    // gives it, so sampling from these keys gives the same bits as decoding the packed keys. False
    // when nothing is loaded, the keys are already decoded, or the area does not give the block;
    // the samplers read the packed keys then.
    bool DecodeKeysToFloat(uint8_t areaId);
    // The curve's keys decoded to float (max(1, key count) keys of `components` floats each, one
    // after the other), or null when the keys are not decoded.
    const float* GetFloatKeys(uint32_t curve) const {
        return m_pFloatKeys != nullptr ? m_pFloatKeys + m_pFloatKeyStart[curve] : nullptr;
    }
    bool HasFloatKeys() const { return m_pFloatKeys != nullptr; }

    void Release() override;
    bool IsLoaded() const override { return m_pData != s_defaultImage.bytes; }
    uint32_t GetHeaderWord() const override { return LoadU32(m_pData); }
    uint32_t GetDataSize() const override { return uint32_t{LoadU16(m_pData + 4)} + LoadU32(m_pData + 12); }

    uint32_t GetKind() const { return m_kind; }
    // The loaded image (GetDataSize bytes), as readers outside the animation module see it.
    const uint8_t* GetImage() const { return m_pData; }
    uint16_t GetVersion() const { return LoadU16(m_pData + 6); }
    uint16_t GetMotionCount() const { return LoadU16(m_pData + 0x20); }
    uint16_t GetTargetCount() const { return LoadU16(m_pData + 0x22); }
    uint8_t GetMaskCount() const { return m_pData[0x37]; }

    // Motion of the name hash (bisection of the motion order), or the motion count.
    uint16_t FindMotion(uint32_t nameHash) const;
    // Mask of the name hash (bisection of the sorted mask hashes), or 0xFFFF.
    uint16_t FindMask(uint32_t nameHash) const;
    // Target of the name hash (in target order), or the target count.
    uint16_t FindTarget(uint32_t nameHash) const;

    // Records and tables; indices below their counts (the caller checks).
    const ANIME_MOTION& GetMotion(uint16_t motion) const { return m_pMotions[motion]; }
    const ANIME_TRACK& GetTrack(uint32_t track) const { return m_pTracks[track]; }
    const ANIME_CURVE& GetCurve(uint32_t curve) const { return m_pCurves[curve]; }
    uint32_t GetMotionNameHash(uint16_t motion) const { return m_pNameHashes[motion]; }
    // The motion at `position` of the motion order (ascending name hashes); position below the
    // motion count.
    uint16_t GetMotionInOrder(uint16_t position) const { return m_pMotionOrder[position]; }
    uint32_t GetTargetHash(uint16_t target) const { return m_pTargetHashes[target]; }
    const char* GetMotionName(uint16_t motion) const;
    const float* GetScaleTable() const { return m_pScales; }
    const float* GetMaskRow(uint16_t mask) const { return m_pMasks + size_t{mask} * GetTargetCount(); }
    const uint16_t* GetKeyTimes(const ANIME_CURVE& curve) const { return m_pKeyTimes + curve.firstKeyTime; }
    const uint8_t* GetKeyData(const ANIME_CURVE& curve) const { return m_pKeyData + curve.keyDataOffset; }

    // A frame past the end frame: one wrap back by (end - start) when looping, else the end.
    float WrapFrame(uint16_t motion, float frame, bool loop) const;
    // The frame clamped to the motion and its position there (0 at the start, 1 at the end).
    float FramePosition(uint16_t motion, float frame, float* position) const;

private:
    void PointAtImage(const uint8_t* image);

    static inline AssetDefaultImage<kHeaderSize> s_defaultImage{kTagQ7MT};

    uint8_t* m_pData = s_defaultImage.bytes;
    uint32_t m_kind = kKindNone;
    const ANIME_MOTION* m_pMotions = nullptr;
    const ANIME_TRACK* m_pTracks = nullptr;
    const ANIME_CURVE* m_pCurves = nullptr;
    const float* m_pScales = nullptr;
    const uint32_t* m_pNameHashes = nullptr;
    const uint32_t* m_pTargetHashes = nullptr;
    const uint16_t* m_pMotionOrder = nullptr;
    const uint16_t* m_pKeyTimes = nullptr;
    const uint8_t* m_pKeyData = nullptr;
    const uint8_t* m_pNames = nullptr;
    const float* m_pMasks = nullptr;
    uint32_t m_usedCurves = 0;  // curves the motions' tracks reach
    // The decoded keys: one block holding the curves' first-float indices, then the floats.
    void* m_pFloatKeyBlock = nullptr;
    const uint32_t* m_pFloatKeyStart = nullptr;
    const float* m_pFloatKeys = nullptr;
    uint8_t m_floatKeyArea = 0;
};

}  // namespace varo
