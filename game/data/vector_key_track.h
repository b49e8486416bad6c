// A key track of 3-component vectors over time, shared by the configuration readers that build
// keyframe tracks (event camera offsets, effect definitions). Up to 11 keys are held inline;
// more take one block of their memory area (keys, then times) that ReleaseVectorKeyTrack gives
// back. A track whose block could not be had is empty.
#pragma once

#include <cstdint>

namespace vesk {

struct VectorKeyTrack {
    static constexpr uint32_t kInlineKeys = 11;
    float (*keys)[4];  // x, y, z and an unused fourth
    float* times;
    uint32_t keyCount;
    uint8_t allocatorId;
    float inlineKeys[kInlineKeys][4];
    float inlineTimes[kInlineKeys];
    uint8_t inlineFlag;

    const float (*GetKeys() const)[4] { return inlineFlag != 0 ? inlineKeys : keys; }
    const float* GetTimes() const { return inlineFlag != 0 ? inlineTimes : times; }
};

// Fills `track` from `count` key values (groups of four floats, the first three taken) and key
// times: inline for up to 11 keys, else in one block of the allocator id's area (masked with
// 0x7F). A track that had a block keeps it until ReleaseVectorKeyTrack.
void BuildVectorKeyTrack(VectorKeyTrack* track, uint8_t allocatorId, const float (*values)[4], const float* times,
                         uint32_t count);
// Gives a track's block back (nothing for an inline or empty track) and empties the track.
void ReleaseVectorKeyTrack(VectorKeyTrack* track);

}  // namespace vesk
