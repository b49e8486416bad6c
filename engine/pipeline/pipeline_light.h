// What the pipeline uses of the lighting side: the three global light-data instances (current,
// blend target, character), value access by property name hash, the character light's parameter
// buffer, and hooks for the lighting services that are not built yet (reflection probe,
// omnidirectional shadow, the light data's part of the frame uniform). Hooks default to doing
// nothing; the lighting subsystem installs its own at start-up. Main thread only.
#pragma once

#include <cstdint>

namespace varo {

class CCamera;
class CLightData;
class CUniformBlock;

// Built once (thread-safe) on first use.
CLightData* GetCurrentLightData();
CLightData* GetTargetLightData();
CLightData* GetCharaLightData();

// Raw bytes of a light-data property by name hash (own table, then the base tables). False, and
// the destination untouched, for a null light, an unknown name or a size the property refuses.
bool ReadLightValue(const CLightData* light, uint32_t nameHash, void* dest, uint32_t size);
bool WriteLightValue(CLightData* light, uint32_t nameHash, const void* source, uint32_t size);
float ReadLightFloat(const CLightData* light, uint32_t nameHash, float fallback);

// The character light data's 688-byte parameter buffer (area 1, 16-aligned).
bool CreateCharaLightBuffer();
void* GetCharaLightBuffer();
void ReleaseCharaLightBuffer();
// The character light's uniform block of the current frame: null after each frame-uniform update
// (the main stage clears it once the source values are refreshed) until a scene binding makes it.
CUniformBlock* GetCharaLightFrameBlock();
void SetCharaLightFrameBlock(CUniformBlock* block);
void ReleaseLightDataBuffers(CLightData* light);

struct PipelineLightHooks {
    void (*resetReflectionProbe)() = nullptr;
    void (*clearReflectionProbe)() = nullptr;
    void (*releaseReflectionProbe)() = nullptr;
    void (*updateReflectionProbe)(const CCamera* camera) = nullptr;
    void (*reflectionViewsReady)() = nullptr;
    void (*setOmnidirectionalShadowUpdate)() = nullptr;
    // Writes the light data's part of the frame uniform (at most `capacity` bytes).
    void (*writeFrameUniformPart)(const CLightData* light, uint8_t* dest, uint32_t capacity) = nullptr;
    // Light data's frame time step (null: the frame loop's frame time).
    float (*getTimeStep)(const CLightData* light) = nullptr;
    // Capacity of the point-light set (null: 0, no light uniforms or tile buffer).
    uint32_t (*getPointLightCapacity)() = nullptr;
};
void SetPipelineLightHooks(const PipelineLightHooks& hooks);
const PipelineLightHooks& GetPipelineLightHooks();

void ReleaseReflectionProbe();
float GetLightTimeStep(const CLightData* light);

}  // namespace varo
