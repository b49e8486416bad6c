// The three global light-data instances (current, blend target, character), their values by
// property name hash, and the character light's parameter buffer with its uniform block of the
// current frame. The instances are built once (thread-safe) on first use and never destroyed;
// the rest is main-thread state.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/object/property/property.h"

namespace varo {

class CLightData;
class CUniformBlock;

CLightData* GetCurrentLightData();
CLightData* GetTargetLightData();
CLightData* GetCharaLightData();

// Raw bytes of a light-data property by name hash (own table, then the base tables). False, and
// the destination untouched, for a null light, an unknown name or a size the property refuses.
bool ReadLightValue(const CLightData* light, uint32_t nameHash, void* dest, uint32_t size);
bool WriteLightValue(CLightData* light, uint32_t nameHash, const void* source, uint32_t size);
float ReadLightFloat(const CLightData* light, uint32_t nameHash, float fallback);
// The same reads through a descriptor a per-frame reader looked up once (the light data's table
// never changes): FindLightProperty gives null for an unknown name, and a read through null fails.
const PropertyDesc* FindLightProperty(uint32_t nameHash);
bool ReadLightValue(const CLightData* light, const PropertyDesc* desc, void* dest, uint32_t size);
// The same reads through a property resolved once against the light data's table, for a reader
// that runs every frame: LightProperty keeps one per name in a function-local static (made once,
// thread-safe; the table never changes, so reads through it only read). Same answers as by hash.
ResolvedProperty ResolveLightProperty(uint32_t nameHash);
bool ReadLightValue(const CLightData* light, ResolvedProperty& property, void* dest, uint32_t size);
float ReadLightFloat(const CLightData* light, ResolvedProperty& property, float fallback);
// ReadLightFloat(light, LightProperty<"z_near"_h>(), 0.0f)
template <hash32 kName>
ResolvedProperty& LightProperty() {
    static ResolvedProperty property = ResolveLightProperty(kName);
    return property;
}

// The character light data's 688-byte parameter buffer (area 1, 16-aligned).
bool CreateCharaLightBuffer();
void* GetCharaLightBuffer();
void ReleaseCharaLightBuffer();
// The character light's uniform block of the current frame: null after each frame-uniform update
// (the main stage clears it once the source values are refreshed) until a scene binding makes it.
CUniformBlock* GetCharaLightFrameBlock();
void SetCharaLightFrameBlock(CUniformBlock* block);
void ReleaseLightDataBuffers(CLightData* light);

}  // namespace varo
