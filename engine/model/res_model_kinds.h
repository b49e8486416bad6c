// The model and animation resource kinds other than animations: skeletons, meshes, motion
// events, simple, dynamic and extended animations, lip-sync and SH meshes. For now their file
// bytes as loaded; the models issue adds their formats and request functions.
#pragma once

#include "engine/file/res_raw_data.h"
#include "engine/model/model.h"  // CResSkeleton, CResMesh

namespace varo {

class CResMotEvent : public CResRawData {
public:
    using CResRawData::CResRawData;
};
class CResSimpleAnime : public CResRawData {
public:
    using CResRawData::CResRawData;
};
class CResDynamicAnime : public CResRawData {
public:
    using CResRawData::CResRawData;
};
class CResLipSync : public CResRawData {
public:
    using CResRawData::CResRawData;
};
class CResShMesh : public CResRawData {
public:
    using CResRawData::CResRawData;
};

}  // namespace varo
