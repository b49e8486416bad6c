// Vector key tracks: inline up to 11 keys, else one block of keys followed by times.
#include "game/data/vector_key_track.h"

#include "engine/foundation/memory/allocator.h"

namespace vesk {

// Copies key values and times into a track, in the track's own arrays for a small count and in one
// allocated block for a larger one, and gives that block back on release. inlineFlag records which
// storage is in use, and both the getters and the release go by it; an inline build does not set
// the keys and times pointers.
void BuildVectorKeyTrack(VectorKeyTrack* track, uint8_t allocatorId, const float (*values)[4], const float* times,
                         uint32_t count) {
    if (track == nullptr) return;
    track->allocatorId = allocatorId;
    float(*keys)[4] = nullptr;
    float* keyTimes = nullptr;
    if (count <= VectorKeyTrack::kInlineKeys) {
        track->inlineFlag = 1;
        keys = track->inlineKeys;
        keyTimes = track->inlineTimes;
    } else {
        track->inlineFlag = 0;
        // Twelve keys need 12 * 16 + 12 * 4 = 240 bytes, with the times from byte 192; 64-bit
        // arithmetic keeps a huge count from wrapping before the size test.
        const uint64_t bytes = uint64_t{count} * 16u + uint64_t{count} * 4u;
        void* block = bytes <= 0xFFFFFFFFu
                          ? varo::AllocateFromAllocator(bytes, allocatorId & varo::kAreaIdMask, {16, 0})
                          : nullptr;
        if (block == nullptr) {
            track->keys = nullptr;
            track->times = nullptr;
            return;
        }
        keys = static_cast<float(*)[4]>(block);
        keyTimes = reinterpret_cast<float*>(static_cast<uint8_t*>(block) + uint64_t{count} * 16u);
        track->keys = keys;
        track->times = keyTimes;
    }
    for (uint32_t i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c) keys[i][c] = values != nullptr ? values[i][c] : 0.0f;
        keys[i][3] = 0.0f;
        keyTimes[i] = times != nullptr ? times[i] : 0.0f;
    }
    track->keyCount = count;
}

void ReleaseVectorKeyTrack(VectorKeyTrack* track) {
    if (track == nullptr) return;
    // A block whose allocator id carries the not-owned bit is left alone.
    if (track->inlineFlag == 0 && track->keys != nullptr && (track->allocatorId & varo::kAreaNotOwned) == 0) {
        varo::FreeToAllocator(track->keys, track->allocatorId & varo::kAreaIdMask);
    }
    track->keys = nullptr;
    track->times = nullptr;
    track->keyCount = 0;
    track->inlineFlag = 0;
}

}  // namespace vesk
