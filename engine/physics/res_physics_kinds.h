// The physics resource kinds: collision data, collections, navigation meshes and APEX assets.
// For now their file bytes as loaded; the physics issue adds their formats (the navigation
// mesh's empty header "NAVM" included).
#pragma once

#include "engine/file/res_raw_data.h"

namespace varo {

class CResPhysxCol : public CResRawData {
public:
    using CResRawData::CResRawData;
};
class CResPxCollection : public CResRawData {
public:
    using CResRawData::CResRawData;
};
class CResNaviMesh : public CResRawData {
public:
    using CResRawData::CResRawData;
};
class CResApex : public CResRawData {
public:
    using CResRawData::CResRawData;
};

}  // namespace varo
