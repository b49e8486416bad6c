// CResComputeShader: the compute shader resource. For now its file bytes as loaded; the compute
// shader issue adds the program and its loading test.
#pragma once

#include "engine/file/res_raw_data.h"

namespace varo {

class CResComputeShader : public CResRawData {
public:
    using CResRawData::CResRawData;
};

}  // namespace varo
