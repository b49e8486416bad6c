// Light data: construction with every default, registration (global list, uniform blocks, lens
// flare), detaching, the default-light lookup, the fade helpers and the process-wide scales.
#include "engine/light/light_data.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "engine/light/light_manager.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"

namespace varo {
namespace light_data_detail {

LightIndex g_defaultLightIndex = kLightIndexNone;
float g_fadeTimeScale = 1.0f;
float g_fadeLengthScale = 1.0f;

// A released block refuses to release again, so a block that will be created anew must first
// become a fresh one.
void ResetBlockPair(DoubleUniformBlock& pair) {
    for (CUniformBlock& block : pair.blocks) {
        block.Release();
        CUniformBlock fresh;
        block.MoveFrom(fresh);
    }
    // CreateUniformBlocks reads this pointer as the mark of a finished pair, so it must be cleared
    // together with the blocks.
    pair.current = nullptr;
}

}  // namespace light_data_detail

// The character defaults come from whichever implementation is installed at this moment. The three
// extra map lights start from the main light's direction and colour, the second and third with a
// fourth component of 0.5.
CLightData::CLightData() {
    InitCharaLightParams(&m_params.chara);
    MAP_LIGHT_PARAM& map = m_params.mapLight;
    map.mapLightDir1 = map.lightDir;
    map.mapLightDir2 = map.lightDir;
    map.mapLightDir3 = map.lightDir;
    map.mapLightColor1 = map.lightColor;
    map.mapLightColor2 = {map.lightColor.x, map.lightColor.y, map.lightColor.z, 0.5f};
    map.mapLightColor3 = {map.lightColor.x, map.lightColor.y, map.lightColor.z, 0.5f};
}

CLightData::~CLightData() {
    ReleaseUniformBlocks();
}

void CLightData::ReleaseUniformBlocks() {
    light_data_detail::ResetBlockPair(m_mapLightBlocks);
    light_data_detail::ResetBlockPair(m_charaBlocks);
}

bool CLightData::CreateUniformBlocks() {
    // A map pair that already has a current block is not built again; the answer then depends on
    // the character pair alone.
    if (m_mapLightBlocks.current != nullptr) return m_charaBlocks.current != nullptr;
    // An own handle of 0 falls back to the object's, so m_pObject should be set before this runs.
    uint8_t allocatorId = GetMemHandle();
    if (allocatorId == 0 && m_pObject != nullptr) allocatorId = m_pObject->GetMemHandle();
    // A pair left half-made by an earlier failure starts again from fresh blocks.
    light_data_detail::ResetBlockPair(m_mapLightBlocks);
    light_data_detail::ResetBlockPair(m_charaBlocks);
    // Both results are stored before they are combined, so a failed map pair does not skip the
    // character pair.
    const bool mapMade =
        CreateDoubleBuffer(&m_mapLightBlocks, allocatorId, kMapLightRows, CUniformBlock::kKindConstant, 16);
    const bool charaMade =
        CreateDoubleBuffer(&m_charaBlocks, allocatorId, kCharaLightRows, CUniformBlock::kKindConstant, 16);
    return mapMade && charaMade;
}

// SetupElements converts rotation speeds from degrees to radians in place, so each set of loaded
// values may pass through here only once: 90 becomes about 1.571, and a second pass would make it
// 0.027.
void CLightData::Register() {
    LinkNodeAtTail();
    CreateUniformBlocks();
    m_lensFlare.SetupElements();
}

// The flare pack is not reference counted, so its pointer is simply dropped. The manager is told
// last, with the same type hash that LightDataOfSlot compares, and may already be gone.
void CLightData::Detach() {
    UnlinkNode();
    m_pObject = nullptr;
    ReleaseUniformBlocks();
    m_lensFlare.m_pFlarePack = nullptr;
    m_lensFlare.m_queryToggle = 0;
    m_lensFlare.m_querySlot[0] = 0;
    m_lensFlare.m_querySlot[1] = 0;
    if (CLightManager* manager = GetLightManager()) manager->ClearOwner(this, GetLightDataTypeHash());
}

uint32_t CLightData::GetLightDataTypeHash() {
    static const uint32_t s_hash = CalcNameHash("CLightData");
    return s_hash;
}

// A product of exactly 0 becomes 1, which keeps the division in StepFadeCounter defined. A scale
// of 0.5 with a fade time of 4 gives 2.
float CLightData::GetFadeDuration() const {
    const float duration = light_data_detail::g_fadeTimeScale * m_params.fadeTime;
    return duration == 0.0f ? 1.0f : duration;
}

// The counter stops at 1: from 0.9, a dt of 0.5 over a duration of 2 reaches 1.15 and returns 1. A
// NaN also fails the comparison and ends the fade at 1.
float CLightData::StepFadeCounter(float counter, float dt) const {
    const float next = counter + dt / GetFadeDuration();
    return next < 1.0f ? next : 1.0f;
}

// Two parabolas meet at t = 0.5 with value 0.5; t = 0.25 gives 0.125 and t = 0.75 gives 0.875. The
// input is not clamped, so callers keep it within 0..1.
float EaseInOutQuad(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * u * u;
    const float v = u - 2.0f;
    return -0.5f * (v * v - 2.0f);
}

// Only the parameter block moves; the destination keeps its own object, list links, uniform blocks
// and lens flare.
void CopyObjectParamBlock(const CLightData* src, CLightData* dst) {
    if (src == nullptr || dst == nullptr || src == dst) return;
    // Bytewise, padding included: a copy then compares equal to its source byte for byte.
    static_assert(std::is_trivially_copyable_v<LIGHT_PARAMS>);
    std::memcpy(&dst->m_params, &src->m_params, sizeof dst->m_params);
}

namespace light_data_detail {
// The slot must be in use before its light is read, and the type hash must match before the cast,
// because a slot's owner can be of another type.
CLightData* LightDataOfSlot(LightIndex index) {
    CLightManager* manager = GetLightManager();
    if (manager == nullptr || index == kLightIndexNone || !manager->IsUsed(index)) return nullptr;
    const CLightObject* light = manager->GetLight(index);
    if (light->m_pOwner == nullptr || light->m_typeHash != CLightData::GetLightDataTypeHash()) return nullptr;
    return static_cast<CLightData*>(light->m_pOwner);
}
}  // namespace light_data_detail

// Falls back to the default slot, but can still return null when that slot holds no light data
// either.
CLightData* GetLightData(LightIndex index) {
    if (CLightData* light = light_data_detail::LightDataOfSlot(index)) return light;
    return light_data_detail::LightDataOfSlot(light_data_detail::g_defaultLightIndex);
}

// Has no fallback, so null tells the caller that this very slot holds no light data.
CLightData* FindSlotLightData(LightIndex index) {
    return light_data_detail::LightDataOfSlot(index);
}

// The index is stored unchecked; LightDataOfSlot validates it on every lookup, so it may be set
// before the slot is filled.
void SetDefaultLightIndex(LightIndex index) {
    light_data_detail::g_defaultLightIndex = index;
}

LightIndex GetDefaultLightIndex() {
    return light_data_detail::g_defaultLightIndex;
}

CLightData* GetOrAddLightData(CObject* object) {
    if (object == nullptr) return nullptr;
    // Looking up by the CLightData type hash is what makes the downcast below valid.
    CObjectLink* link = object->FindProperty(CLightData::GetLightDataTypeHash(), true);
    return static_cast<CLightData*>(link);
}

void SetFadeTimeScale(float scale) {
    light_data_detail::g_fadeTimeScale = scale;
}
float GetFadeTimeScale() {
    return light_data_detail::g_fadeTimeScale;
}
void SetFadeLengthScale(float scale) {
    light_data_detail::g_fadeLengthScale = scale;
}
float GetFadeLengthScale() {
    return light_data_detail::g_fadeLengthScale;
}

namespace light_data_detail {
// Membership, floor probe and light: the map actors' query of the area's light at a point.
constexpr uint32_t kAreaLightQuery = 7;
}  // namespace light_data_detail

LightIndex FindAreaLightSlot(const TVector3& position) {
    IMapActorController* actors = GetMapActorController();
    if (actors == nullptr) return kLightIndexNone;
    MapActorResult result;
    const float at[3] = {position.x, position.y, position.z};
    if (!actors->CalcActorAtPoint(&result, at, light_data_detail::kAreaLightQuery)) return kLightIndexNone;
    return result.lightSlot;
}

namespace light_data_detail {
// Uses the lookup without fallback, so a point outside every area yields null and not the default
// light.
const CLightData* FindAreaLight(const TVector3& position) {
    const LightIndex slot = FindAreaLightSlot(position);
    return slot != kLightIndexNone ? FindSlotLightData(slot) : nullptr;
}
}  // namespace light_data_detail

bool FindAreaWindAt(TVector3* out, const TVector3& position, float) {
    // A null out skips the area query altogether. On false, out is left as it was.
    const CLightData* light = out != nullptr ? light_data_detail::FindAreaLight(position) : nullptr;
    if (light == nullptr) return false;
    const TVector3 wind = SampleWindAt(light, position);
    *out = TVector3(-wind.x, -wind.y, -wind.z);
    return true;
}

bool FindAreaLightData(TVector3* out, const TVector3& position, float) {
    const CLightData* light = out != nullptr ? light_data_detail::FindAreaLight(position) : nullptr;
    if (light == nullptr) return false;
    // The stored direction is handed out reversed: (0, -1, 0) comes back as (0, 1, 0).
    const TVector3& direction = light->m_params.mapLight.lightDir;
    *out = TVector3(-direction.x, -direction.y, -direction.z);
    return true;
}

}  // namespace varo
