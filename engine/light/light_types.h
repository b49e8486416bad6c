// Light indices: a light is named everywhere by its 16-bit slot in the light manager; 0xFFFF is
// "no light". Kept apart from the manager so that records can carry an index cheaply.
#pragma once

#include <cstdint>

namespace varo {

using LightIndex = uint16_t;
inline constexpr LightIndex kLightIndexNone = 0xFFFF;

class CLightManager;
class CLightData;
class CLensFlare;
class CCamera;
struct CHARA_LIGHT_PARAM;

}  // namespace varo
