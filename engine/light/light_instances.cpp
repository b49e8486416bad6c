// The global light-data instances, values by name and the character light buffer.
#include "engine/light/light_instances.h"

#include "engine/foundation/memory/allocator.h"
#include "engine/light/chara_light_params.h"
#include "engine/light/light_data.h"
#include "engine/object/property/property.h"

namespace varo {
namespace light_instances_detail {

// Holds three long-lived light data objects and the character light's buffer with its frame block.
// Reads and writes by name hash, descriptor or resolved property all end in the one property table
// of CLightData and report failure as false, which the float readers turn into a fallback. The
// buffer has its own create and release calls, independent of the three instances.
void* g_charaBuffer = nullptr;
CUniformBlock* g_charaFrameBlock = nullptr;  // the character light's block of this frame
constexpr uint8_t kCharaBufferArea = 1;
constexpr uint32_t kCharaBufferSize = sizeof(CHARA_LIGHT_PARAM);
// Stops the build when the struct's size changes, so its layout cannot drift unnoticed.
static_assert(kCharaBufferSize == 688);

struct LightInstances {
    CLightData current;
    CLightData target;
    CLightData chara;
};

// Never destroyed: light data outlives every user, including other statics torn down at exit.
LightInstances& Instances() {
    // One allocation holds all three lights, so the first call to any of the getters builds all of
    // them.
    static LightInstances* const s_instances = new LightInstances();
    return *s_instances;
}

}  // namespace light_instances_detail

using namespace light_instances_detail;

CLightData* GetCurrentLightData() {
    return &Instances().current;
}
CLightData* GetTargetLightData() {
    return &Instances().target;
}
CLightData* GetCharaLightData() {
    return &Instances().chara;
}

// Only the pointers are checked here; an unknown name or a refused size is left to the table,
// whose answer is passed on.
bool ReadLightValue(const CLightData* light, uint32_t nameHash, void* dest, uint32_t size) {
    if (light == nullptr || dest == nullptr) return false;
    return CLightData::PropertyTable()->GetRawByHash(nameHash, light, dest, size);
}

bool WriteLightValue(CLightData* light, uint32_t nameHash, const void* source, uint32_t size) {
    if (light == nullptr || source == nullptr) return false;
    return CLightData::PropertyTable()->SetRawByHash(nameHash, light, source, size);
}

const PropertyDesc* FindLightProperty(uint32_t nameHash) {
    return CLightData::PropertyTable()->Find(nameHash);
}

bool ReadLightValue(const CLightData* light, const PropertyDesc* desc, void* dest, uint32_t size) {
    if (light == nullptr || dest == nullptr || desc == nullptr) return false;
    return ReadPropertyBytes(desc, light, dest, size);
}

float ReadLightFloat(const CLightData* light, uint32_t nameHash, float fallback) {
    float value = fallback;
    // The fallback is chosen again on failure, so the result does not depend on what a failed read
    // left in value. The 4 is the byte size of the float.
    return ReadLightValue(light, nameHash, &value, 4) ? value : fallback;
}

ResolvedProperty ResolveLightProperty(uint32_t nameHash) {
    return ResolvedProperty(nameHash, CLightData::PropertyTable());
}

bool ReadLightValue(const CLightData* light, ResolvedProperty& property, void* dest, uint32_t size) {
    if (light == nullptr || dest == nullptr) return false;
    return property.Read(CLightData::PropertyTable(), light, dest, size);
}

// Follows the same fallback rule as the read by hash; only the lookup differs.
float ReadLightFloat(const CLightData* light, ResolvedProperty& property, float fallback) {
    float value = fallback;
    return ReadLightValue(light, property, &value, 4) ? value : fallback;
}

bool CreateCharaLightBuffer() {
    // A repeated call keeps the existing buffer and its contents and still reports success.
    if (g_charaBuffer != nullptr) return true;
    g_charaBuffer = AllocateFromAllocator(kCharaBufferSize, kCharaBufferArea, ALLOC_ALIGN{16, 0});
    return g_charaBuffer != nullptr;
}

void* GetCharaLightBuffer() {
    return g_charaBuffer;
}

void ReleaseCharaLightBuffer() {
    // Must name the same area the buffer was allocated from.
    if (g_charaBuffer != nullptr) FreeToAllocator(g_charaBuffer, kCharaBufferArea);
    g_charaBuffer = nullptr;
    // The frame block is only forgotten, not freed. Clearing both pointers makes a second release
    // harmless and lets CreateCharaLightBuffer allocate again.
    g_charaFrameBlock = nullptr;
}

CUniformBlock* GetCharaLightFrameBlock() {
    return g_charaFrameBlock;
}

void SetCharaLightFrameBlock(CUniformBlock* block) {
    g_charaFrameBlock = block;
}

// Acts on the given light alone; the character light buffer is given back by
// ReleaseCharaLightBuffer.
void ReleaseLightDataBuffers(CLightData* light) {
    if (light != nullptr) light->Detach();
}

}  // namespace varo
