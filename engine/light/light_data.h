// CLightData: one complete set of lighting and screen-effect parameters (map light, character
// light block, fog, wind, every post effect, shadow and camera ranges, lens flare) held as a
// property of a map area, event or menu object. Registered light data sits in one global list and
// owns two double-buffered uniform blocks (map light, 47 rows; character light, 43 rows).
// Parameters survive detaching; the blocks exist only between Register and Detach.
#pragma once

#include <cstdint>

#include "engine/light/lens_flare.h"
#include "engine/light/light_params.h"
#include "engine/light/light_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/property/link_property_node.h"
#include "engine/render/uniform_block.h"

namespace varo {

class CObject;

class CLightData : public TLinkCPropertyNode<CLightData, TAddPropertyCreator<CLightData, CProperty>> {
public:
    VARO_PROPERTY_TABLE_DECLARE();

    // Every default; the character block through InitCharaLightParams. No GPU resource.
    CLightData();
    ~CLightData() override;

    // Links at the tail of the global list, creates the blocks when missing (CreateUniformBlocks)
    // and sets up the lens-flare elements.
    void Register() override;
    // Unlinks, clears the owner, releases the four blocks, clears the lens flare's pack and
    // query state, and clears the owner of every light-manager slot that names this object.
    void Detach() override;
    // The two pairs of blocks (47 and 43 rows of 16 bytes) in the area of the property's own
    // allocator id, or its owner's when that is 0. True when both exist (at once when they did).
    bool CreateUniformBlocks();
    bool HasUniformBlocks() const {
        return m_mapLightBlocks.current != nullptr && m_charaBlocks.current != nullptr;
    }

    // Blending (destination = this object's role is played by `dst`; any two may coincide).
    static void BlendLightParams(CLightData* dst, const CLightData* src, const CLightData* target, float t);
    static void BlendPostParams(CLightData* dst, const CLightData* src, const CLightData* target, float t);
    static void BlendLightParamsTo(CLightData* dst, const CLightData* target, float t);
    static void BlendPostParamsTo(CLightData* dst, const CLightData* target, float t);

    // Time, finalisation and upload.
    void UpdateTime(float dt);
    void ResetTime();
    void Finalize(const CCamera* camera);
    void Upload(const CLightData* influence);

    // Fade helpers.
    float GetFadeDuration() const;
    float StepFadeCounter(float counter, float dt) const;

    static uint32_t GetLightDataTypeHash();

    LIGHT_PARAMS m_params;
    CLensFlare m_lensFlare;

    // The two block pairs; `current` is the block written last (null without blocks).
    DoubleUniformBlock m_mapLightBlocks;
    DoubleUniformBlock m_charaBlocks;

    // Releases both block pairs (the teardown's for the pipeline's own instances).
    void ReleaseUniformBlocks();
};

// Copies the whole parameter range (everything but the lens-flare group and the blocks); a null
// source or destination does nothing.
void CopyObjectParamBlock(const CLightData* src, CLightData* dst);

float EaseInOutQuad(float t);

// The light data of a light-manager index: the slot's owner when it is used and of light-data
// type, else the owner of the default light slot; null only before a default light exists.
CLightData* GetLightData(LightIndex index);
// The light data of a used slot of light-data type, else null (no fallback).
CLightData* FindSlotLightData(LightIndex index);
// The index the render pipeline stored for its source light (kLightIndexNone before that).
void SetDefaultLightIndex(LightIndex index);
LightIndex GetDefaultLightIndex();
// The object's light data property, created by class name when missing (null when that fails).
CLightData* GetOrAddLightData(CObject* object);

// Process-wide scales set by scenes (1.0 until then): fade time multiplies "fadeTime", fade length
// multiplies the two fade lengths on upload.
void SetFadeTimeScale(float scale);
float GetFadeTimeScale();
void SetFadeLengthScale(float scale);
float GetFadeLengthScale();

// The render pipeline's fog rows (50 floats) from a light data.
void BuildFogRows(const CLightData* light, float* dest50);
// The wind of both wind records at a world position.
TVector3 SampleWindAt(const CLightData* light, const TVector3& point);
// Moves a character block's wind towards the wind at `point` by `factor`.
void ApplyCharaWind(const CLightData* light, CHARA_LIGHT_PARAM* chara, const TVector3& point, float factor);
// The light of the map area at a point: the map actors' area light there names a light slot, and
// that slot's light data holds the area's light direction, negated into `out`. False (out left as
// it is) when no area light stands there or its slot has no light data. `size` is the radius the
// caller searches with (the map actors answer for the point). Main thread.
bool FindAreaLightData(TVector3* out, const TVector3& position, float size);
// The light slot the map area at the point names; kLightIndexNone where there is none.
LightIndex FindAreaLightSlot(const TVector3& position);
// The wind that blows at the point from the map area's light data: both wind records
// (SampleWindAt) negated, as the character wind is, since the records give the way the wind comes
// from. False (out left as it is) where no area light stands or its slot has no light data. Main
// thread.
bool FindAreaWindAt(TVector3* out, const TVector3& position, float size);

// Walks over the live light-data slots of the light manager, in index order. `except` (the
// render pipeline's active light data, which its main stage finalises itself just before its
// upload) is left alone.
void FinalizeAllLightData(const CCamera* camera, const CLightData* except = nullptr);
// The time step of every live light data but `except` (dt, or 0 for a slot that does not follow
// time).
void UpdateAllLightDataTime(float dt, const CLightData* except = nullptr);
void ResetAllLightDataTime();
// Every live light data but the influence itself uploads with it.
void UploadAllLightData(const CLightData* influence);

// The field scene's light step, as one call. The caller finds the area light index (area of
// kind 7 at the player or camera position) and the map's current light index.
struct FIELD_LIGHT_STEP {
    CLightData* active = nullptr;
    CLightData* base = nullptr;
    LightIndex areaLightIndex = kLightIndexNone;
    LightIndex overrideLightIndex = kLightIndexNone;  // kLightIndexNone: no override
    LightIndex mapLightIndex = kLightIndexNone;  // source of the lens-flare group
    bool immediate = false;  // either scene-wide "change the light at once" flag
    float dt = 0.0f;
    // Called when the area light changes (vignette texture, pipeline light-changed flag).
    void (*onLightChanged)(CLightData* newLight, void* user) = nullptr;
    void* user = nullptr;
};
struct FIELD_LIGHT_STATE {
    LightIndex rememberedIndex = kLightIndexNone;
};
void StepFieldLight(FIELD_LIGHT_STATE* state, const FIELD_LIGHT_STEP& step);

}  // namespace varo
