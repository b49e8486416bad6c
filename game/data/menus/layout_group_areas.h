// The areas of a layout group: the one-place table ("OneplaceConfig") lists a group's placement
// names, whose shapes the general layout table ("LayoutConfig") holds. Loaded tables only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

enum class LayoutGroupAreaHit : uint8_t {
    kUnknown,  // group id 0, no such group, a run outside the point list or no one-place table
    kOutside,
    kInside,
};

// Whether `point` lies in one of the group's areas widened by `margin`. Names without a shape
// (or without a layout table) are passed over.
LayoutGroupAreaHit TestLayoutGroupAreas(uint32_t groupId, const varo::TVector3& point, float margin);

}  // namespace vesk
