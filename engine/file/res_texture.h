// CResTexture: the texture pack resource (".q7tx"). For now the file bytes as loaded; the texture
// pack format, its texture lookup and the device upload come with the texture issue.
#pragma once

#include "engine/file/res_raw_data.h"

namespace varo {

class CResTexture : public CResRawData {
public:
    using CResRawData::CResRawData;
};

}  // namespace varo
