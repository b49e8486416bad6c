// The model and animation resource kinds other than animations, in one place for the resource
// lists: skeletons, meshes, motion events, lip-sync, light probes and simple animations (their
// own headers), and dynamic animations, whose file bytes are kept as loaded for the cloth plan.
#pragma once

#include "engine/file/res_raw_data.h"
#include "engine/model/model.h"  // CResSkeleton, CResMesh
#include "engine/model/anime/res_lip_sync.h"
#include "engine/model/anime/res_mot_event.h"
#include "engine/model/res_sh_mesh.h"
#include "engine/model/anime/simple_animation.h"  // CResSimpleAnime

namespace varo {

// The cloth setting file of a dynamic animation, kept as loaded; the cloth plan reads it.
class CResDynamicAnime : public CResRawData {
public:
    using CResRawData::CResRawData;
    static constexpr uint32_t kHeaderWord = 0x414E5944;  // the bytes "DYNA"
    uint32_t GetHeaderWord() const override { return kHeaderWord; }
    uint32_t GetDataSize() const override { return 0; }
};

// The nine-slice rectangle of a slice-sprite material, in texture pixels: texture size, the slice
// lines across (x1 left, x2 right) and down (y1 top, y2 bottom), and an optional source size (used
// when both parts are set).
struct SLICE_SPRITE_RECT {
    float textureWidth = 0.0f;
    float textureHeight = 0.0f;
    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;
    float sourceWidth = 0.0f;
    float sourceHeight = 0.0f;
};
static_assert(sizeof(SLICE_SPRITE_RECT) == 32);

// A material as the mesh code reads it: loaded or not, the shader effect it draws with (library
// index, 0: none), its merge key (materials with equal non-zero keys and the same effect may share
// a batch) and its slice-sprite mark and rectangle. The material format fills these.
class CResMaterial : public CResRawData {
public:
    using CResRawData::CResRawData;
    bool IsLoaded() const override { return !IsLoadPending() && m_ready != 0; }

    uint8_t m_ready = 0;
    uint16_t m_effectIndex = 0;
    uint32_t m_mergeKey = 0;
    uint8_t m_sliceSprite = 0;
    SLICE_SPRITE_RECT m_slice;
};

}  // namespace varo
