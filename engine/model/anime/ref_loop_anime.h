// Reference-loop animation parameters: each target of a reference-loop animation component has a
// list of parameters, each copying one component of a sampled source transform into a bone
// transform or a texture-coordinate transform. The parameter array belongs to its config and is
// taken from the config's memory area; paramListNum never exceeds the array actually held.
#pragma once

#include <cstdint>

#include "engine/model/anime/res_anime.h"

namespace varo {

struct PropertyDesc;
struct PropertyDescTable;

// Texture-coordinate transform entry.
struct TexTransform {
    float scaleU = 1.0f;
    float scaleV = 1.0f;
    float rotation = 0.0f;  // radians
    float offsetU = 0.0f;
    float offsetV = 0.0f;
};

class CReferenceLoopAnime {
public:
    struct REF_CONFIG {
        struct PARAM {
            const AnimeTransform* source = nullptr;  // set by the component each frame
            uint32_t SRC_TYPE = 0;
            uint32_t TRG_TYPE = 0;
            uint32_t TEX_IDX = 0;
            uint32_t texTransformEntry = 0;  // set by the component
            float MOTION_SPEED = 0.0f;
            uint16_t sourceNumber = 0;

            static constexpr bool kPropertyRecord = true;
            static const PropertyDescTable* PropertyTable();
        };

        uint32_t SRC_ANIME_BONE_CRC = 0;
        uint32_t TRG_MODEL_BONE_CRC = 0;
        uint32_t TRG_MODEL_MATERIAL_CRC = 0;
        // Filled by the component at set-up.
        int32_t sourceIndex = -1;
        int32_t targetBoneIndex = -1;
        int32_t targetMaterialIndex = -1;
        PARAM* REF_PARAM = nullptr;
        uint32_t paramListNum = 0;
        uint8_t allocatorId = 0;  // low 7 bits select the memory area of REF_PARAM

        // "SRC_ANIME_BONE_CRC", "TRG_MODEL_BONE_CRC", "TRG_MODEL_MATERIAL_CRC", the write-only
        // "REF_PARAM_NUM" that sizes the list, "REF_PARAM" counted by "paramListNum".
        static constexpr bool kPropertyRecord = true;
        static const PropertyDescTable* PropertyTable();
    };

    // One sampled source: its transform and its current frame.
    struct SourceState {
        AnimeTransform transform;
        float frame = 0.0f;
    };
    struct AdvanceRequest {
        const CResAnime* anime = nullptr;
        uint16_t motion = 0;
        uint16_t bone = 0;
        float deltaTime = 0.0f;
        float speed = 1.0f;
    };
};

// Kinds of SRC_TYPE and TRG_TYPE.
enum RefParamKind : uint32_t {
    kRefTranslateX = 1,
    kRefTranslateY = 2,
    kRefTranslateZ = 3,
    kRefRotateX = 4,
    kRefRotateY = 5,
    kRefRotateZ = 6,
    kRefScaleX = 7,
    kRefScaleY = 8,
    kRefScaleZ = 9,
    kRefTexOffsetU = 10,
    kRefTexOffsetV = 11,
    kRefTexScaleU = 12,
    kRefTexScaleV = 13,
    kRefTexRotate = 14,
};

// The copy-in of "REF_PARAM_NUM" (source: an unsigned 32-bit count). A repeated count releases the
// previous array first; count 0 takes no memory; a failed allocation leaves the count 0 and the
// array null. Always true.
bool CopyInRefParamNum(const PropertyDesc* desc, void* config, const void* source, uint32_t length,
                       uint32_t offset);
// Returns the config's parameter array to its memory area (the config's destruction).
void ReleaseRefParams(CReferenceLoopAnime::REF_CONFIG* config);

// Advances the source's frame by frame rate x delta x speed, folding it back to at most the
// motion's end frame (when that is not 0), and samples the bone there. Nothing happens for a delta
// not above 0 or a motion the animation does not hold.
void AdvanceRefLoopFrame(CReferenceLoopAnime::SourceState* state,
                         const CReferenceLoopAnime::AdvanceRequest& request);

// One component of a transform (kinds 1 to 9; rotation angles in radians); 0 for other kinds or
// a null transform.
float GetRefSourceValue(const AnimeTransform* transform, uint32_t kind);

// Bone targets (kinds 1 to 9); out and in may be the same transform.
void ApplyRefParamsToBoneTransform(AnimeTransform* out, const AnimeTransform& in,
                                   const CReferenceLoopAnime::REF_CONFIG::PARAM* params, uint32_t count);
// Texture targets (kinds 10 to 14) into entries[0..entryCount); a parameter whose entry index is
// not below entryCount is skipped.
void ApplyRefParamsToTexTransforms(TexTransform* entries, uint32_t entryCount,
                                   const CReferenceLoopAnime::REF_CONFIG::PARAM* params, uint32_t count);

}  // namespace varo
