// The map change parameter block carried by a map-jump request: the jump kind (-1 normal, 0 to a
// battle map, 1 within the same map, 2 to an army-battle map, 3 return without set-up), the
// return map and position, the start sound cue, the camera-turn byte and three follower
// placements. 224 bytes; InitMapChangeParam gives the defaults (kind -1, everything else 0).
#pragma once

#include <cstdint>

namespace vesk {

struct MAP_CHANGE_FOLLOWER {
    uint8_t used = 0;
    uint8_t pad[15] = {};
    float position[4] = {};
    float yaw = 0.0f;
    uint8_t reserved[12] = {};
};
static_assert(sizeof(MAP_CHANGE_FOLLOWER) == 48);

struct MAP_CHANGE_PARAM {
    int32_t jumpKind = -1;
    uint32_t returnMap = 0;
    uint8_t pad0[8] = {};
    float returnPosition[4] = {};
    float returnYaw = 0.0f;
    uint32_t startSoundCue = 0;
    uint8_t cameraTurn = 0;
    uint8_t pad1[7] = {};
    MAP_CHANGE_FOLLOWER followers[3] = {};
    uint8_t reserved[32] = {};
};
static_assert(sizeof(MAP_CHANGE_PARAM) == 224);

inline void InitMapChangeParam(MAP_CHANGE_PARAM* block) {
    *block = MAP_CHANGE_PARAM{};
}

}  // namespace vesk
