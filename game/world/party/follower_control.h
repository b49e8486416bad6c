// The follower control block: the four party members that follow the controlled one in the
// field, each with its field object, member id and whether it is hidden or present.
#pragma once

#include <cstdint>

namespace vesk {

struct FollowerRecord {
    uint32_t objectHandle = 0;
    uint32_t memberId = 0;
    uint8_t hidden = 0;
    uint8_t present = 0;
};

struct FollowerControl {
    static constexpr uint32_t kFollowers = 4;
    FollowerRecord followers[kFollowers];
};

}  // namespace vesk
