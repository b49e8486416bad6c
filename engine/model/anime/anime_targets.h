// Motion targets and the non-bone channels: the maps from an animation's targets to the model's
// bones, materials or UV transforms (built once per shared list entry), and the evaluators that
// write visibility, UV parameter and material motions into a model's buffers. Every map entry is
// checked against the element count before it is used, so a name the model lacks is skipped.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/model/anime/ref_loop_anime.h"  // TexTransform: the UV parameters motions animate

namespace varo {

class CResAnime;
class gmdCObjModel;
class gmdCShareObjAnimeList;

// The map level mirrored entries use when the list entry has more maps than it (default 1).
void SetMirrorMapIndex(uint8_t index);
uint8_t GetMirrorMapIndex();

// Kinds 0 ("Q7MT") and 3 ("Q7VS") map to skeleton bones (0xFFFF for a missing name), kinds 1
// ("Q7MA") and 2 ("Q7TP") to the materials or UV transforms of mesh slot `meshSlot` (the element
// count for a missing name); the `levels` - 1 maps after the first (the mirrored motions' levels)
// are copies of it. False when the model lacks the skeleton or the loaded slot mesh.
bool BuildTargetMap(uint32_t kind, const gmdCObjModel& model, const CResAnime& anime, uint16_t* maps,
                    uint8_t meshSlot, uint32_t levels);
// Builds the maps of up to 16 entries of the list that are waiting for them; returns how many
// entries count as handled (bound before, bound now, or failed to build).
uint32_t BindPendingListEntries(const gmdCObjModel& model, gmdCShareObjAnimeList* list);

// The material data of one mesh slot: a 3x4 matrix per material (or null) and eight parameter
// vectors per material (or null).
struct MATERIAL_TARGETS {
    TMatrix34* matrices = nullptr;
    TVector4* params = nullptr;
};

void EvaluateVisibility(const CResAnime& anime, uint8_t* flags, uint16_t boneCount, uint16_t motion, float frame,
                        const uint16_t* map);
void EvaluateUvParams(const CResAnime& anime, TexTransform* params, uint16_t count, uint16_t motion, float frame,
                      const uint16_t* map, float weight);
void EvaluateUvParamsOne(const CResAnime& anime, TexTransform* params, uint16_t motion, float frame);
void EvaluateMaterialData(const CResAnime& anime, const MATERIAL_TARGETS& targets, uint16_t count, uint16_t motion,
                          float frame, const uint16_t* map, float weight);
void EvaluateMaterialDataOne(const CResAnime& anime, const MATERIAL_TARGETS& targets, uint16_t motion, float frame);

// One record per track of a motion: the target's name hash, the decoded value of the track's
// last curve and the track record's byte 6 minus 1.
struct MOTION_TARGET_SAMPLE {
    uint32_t nameHash = 0;
    float value[4] = {};
    uint32_t tag = 0;
};
// Fills at most `capacity` records; returns the motion's track count.
uint32_t SampleMotionTargets(const CResAnime& anime, MOTION_TARGET_SAMPLE* out, uint32_t capacity, uint16_t motion,
                             float frame);

}  // namespace varo
