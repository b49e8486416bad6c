// The effect resource kinds of the effect system: particle sets and line effects. For now their
// file bytes as loaded; the effects issue adds their contents.
#pragma once

#include "engine/file/res_raw_data.h"

namespace varo {

class CResParticleSet : public CResRawData {
public:
    using CResRawData::CResRawData;
};
class CResLineEff : public CResRawData {
public:
    using CResRawData::CResRawData;
};

}  // namespace varo
