// The script resource kinds: Lua chunks and sequence programs. For now their file bytes as
// loaded; the script issue adds chunk loading and the "XQ32" checks.
#pragma once

#include "engine/file/res_raw_data.h"

namespace varo {

class CResLua : public CResRawData {
public:
    using CResRawData::CResRawData;
};
class vrqCSequence_Res : public CResRawData {
public:
    using CResRawData::CResRawData;
};

}  // namespace varo
