// The menu engine's resource kinds: fonts and menu data. For now their file bytes as loaded;
// the menu engine's issue adds their contents.
#pragma once

#include "engine/file/res_raw_data.h"

namespace varo {

class CResFont : public CResRawData {
public:
    using CResRawData::CResRawData;
};

class CResMenuData : public CResRawData {
public:
    using CResRawData::CResRawData;
};

}  // namespace varo
