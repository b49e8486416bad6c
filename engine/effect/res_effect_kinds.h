// The effect resource kinds of the effect system: particle sets (their own header) and line
// effects (for now their file bytes as loaded).
#pragma once

#include "engine/effect/res_particle_set.h"
#include "engine/file/res_raw_data.h"

namespace varo {

class CResLineEff : public CResRawData {
public:
    using CResRawData::CResRawData;
};

}  // namespace varo
