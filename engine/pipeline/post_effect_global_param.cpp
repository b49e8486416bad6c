// The post-effect render settings: defaults, switch stacks, the descriptor table and the registry
// binding. The process-wide record is a function-local static (thread-safe first construction).
#include "engine/pipeline/post_effect_global_param.h"

#include <atomic>
#include <cstddef>
#include <cstdio>

#include "engine/foundation/registration.h"
#include "engine/object/property/global_param.h"
#include "engine/pipeline/post_effect_settings.h"

namespace varo {
namespace post_effect_param_detail {

// Callers reach one settings record through GetPostEffectGlobalParam, which picks the installed
// record or the lazily built process-wide one. Switch writes land in the stacks, at the current
// depth or at level 0, and reach the effective switches when UpdateEffectiveSwitches copies them.
// IsRenderEffectEnabled answers from that copy, so a push, set or pop does not show there before
// the next one. This pointer is not owned, and null selects the process-wide record.
std::atomic<CPostEffectGlobalParam*> g_installed{nullptr};

CPostEffectGlobalParam& ProcessRecord() {
    static CPostEffectGlobalParam s_record;
    // The overload that takes the record is needed here: the one without arguments would come back
    // through GetPostEffectGlobalParam into this function while s_filled is still being
    // initialised.
    static CPostEffectGlobalParam* const s_filled = &ResetRenderSettings(s_record);
    return *s_filled;
}

template <class T>
PropertyDesc PostEffectEntry(const char* name, size_t offset) {
    return MakePropEntry<T>(name, static_cast<uint32_t>(offset), sizeof(T), CopyFieldOut, CopyFieldIn);
}

// Each stack is kSwitchLevels bytes long, so index times 4 lands on level 0 of that stack:
// kSwitchBloom is 7, which gives byte 28 of switchStacks.
#define VARO_POST_EFFECT_SWITCH(index, name)         \
    post_effect_param_detail::PostEffectEntry<bool>( \
        name, offsetof(VaroPropClass, switchStacks) + (index)*CPostEffectGlobalParam::kSwitchLevels)

}  // namespace post_effect_param_detail

void CPostEffectGlobalParam::SetRenderEffectEnable(PostEffectSwitch s, uint8_t value) {
    if (s >= kPostEffectSwitchCount) return;
    // switchDepth is a public field, so a value past the last level falls back to level 0 instead
    // of indexing outside the stack.
    StoreByte(switchStacks[s][switchDepth < kSwitchLevels ? switchDepth : 0], value);
}

uint8_t CPostEffectGlobalParam::GetSwitch(PostEffectSwitch s) const {
    if (s >= kPostEffectSwitchCount) return 0;
    return LoadByte(switchStacks[s][switchDepth < kSwitchLevels ? switchDepth : 0]);
}

uint8_t CPostEffectGlobalParam::GetBaseSwitch(PostEffectSwitch s) const {
    return s < kPostEffectSwitchCount ? LoadByte(switchStacks[s][0]) : 0;
}

bool CPostEffectGlobalParam::PushRenderEffectLevel() {
    // At depth 3 the sum is 4 and the push is refused with the depth unchanged. A caller that pops
    // anyway would drop a level pushed earlier by someone else.
    if (switchDepth + 1 >= kSwitchLevels) {
        std::fprintf(stderr, "post-effect switches: push past level %u refused\n", kSwitchLevels - 1);
        return false;
    }
    // The new level keeps whatever bytes it last held: callers that want a known state clear it
    // and set what they need.
    ++switchDepth;
    return true;
}

// Only the depth moves: the bytes of the level left behind are in force again after the next push
// unless they are rewritten.
void CPostEffectGlobalParam::PopRenderEffectLevel() {
    if (switchDepth > 0) --switchDepth;
}

void CPostEffectGlobalParam::UpdateEffectiveSwitches() {
    for (uint32_t s = 0; s < kPostEffectSwitchCount; ++s)
        StoreByte(effectiveSwitches[s], GetSwitch(static_cast<PostEffectSwitch>(s)));
}

uint8_t IsRenderEffectEnabled(int32_t entry) {
    const CPostEffectGlobalParam& settings = GetPostEffectGlobalParam();
    if (entry >= 0 && entry < static_cast<int32_t>(kPostEffectSwitchCount))
        return CPostEffectGlobalParam::LoadByte(settings.effectiveSwitches[entry]);
    if (entry == static_cast<int32_t>(kPostEffectSwitchCount)) return CPostEffectGlobalParam::LoadByte(settings.effectVariant);
    return 0;
}

// At depth 0 this is also the level in force. At depth 2 the value shows only once both levels are
// popped and the switches are copied again.
void SetRenderEffectBaseEnable(int32_t entry, uint8_t value) {
    if (entry < 0 || entry >= static_cast<int32_t>(kPostEffectSwitchCount)) return;
    CPostEffectGlobalParam::StoreByte(GetPostEffectGlobalParam().switchStacks[entry][0], value);
}

uint8_t GetRenderEffectVariant() {
    return CPostEffectGlobalParam::LoadByte(GetPostEffectGlobalParam().effectVariant);
}

// clang-format off
VARO_PROPERTY_TABLE(CPostEffectGlobalParam, nullptr){
    VARO_PROP_NAMED(aaType, "AAType", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP(taaUvOffset),
    VARO_PROP(taaJitterSize),
    VARO_PROP(taaBlendRate),
    VARO_PROP(taaNeiborBlendRate),
    VARO_PROP(taaTemporalBlendRate),
    VARO_PROP(fxaaUvOffset),
    VARO_PROP(fxaaBlendLen),
    VARO_PROP(smaaEdgeThreshold),
    VARO_PROP(smaaWeightStep),
    VARO_PROP(captureGaussParam),
    VARO_PROP(captureGaussCnt),
    VARO_POST_EFFECT_SWITCH(kSwitchAA, "isAA"),
    VARO_POST_EFFECT_SWITCH(kSwitchSSAO, "isSSAO"),
    VARO_POST_EFFECT_SWITCH(kSwitchSSR, "isSSR"),
    VARO_POST_EFFECT_SWITCH(kSwitchToneMap, "isToneMap"),
    VARO_POST_EFFECT_SWITCH(kSwitchDOF, "isDOF"),
    VARO_POST_EFFECT_SWITCH(kSwitchSunShaft, "isSunShaft"),
    VARO_POST_EFFECT_SWITCH(kSwitchVignette, "isVignette"),
    VARO_POST_EFFECT_SWITCH(kSwitchBloom, "isBloom"),
    VARO_POST_EFFECT_SWITCH(kSwitchLensFlare, "isLensFlare"),
    VARO_POST_EFFECT_SWITCH(kSwitchMotionBlur, "isMotionBlur"),
    VARO_POST_EFFECT_SWITCH(kSwitchDyingEffect, "isDyingEffect"),
    VARO_PROP(charaEdgeCost),
} VARO_PROPERTY_TABLE_END;
// clang-format on

#undef VARO_POST_EFFECT_SWITCH

// Assigning a fresh object also returns the depth to 0, so levels pushed before are forgotten and
// a late pop at depth 0 does nothing.
CPostEffectGlobalParam& ResetRenderSettings(CPostEffectGlobalParam& param) {
    param = CPostEffectGlobalParam();
    return param;
}

CPostEffectGlobalParam& ResetRenderSettings() {
    return ResetRenderSettings(GetPostEffectGlobalParam());
}

CPostEffectGlobalParam& GetPostEffectGlobalParam() {
    // The acquire load pairs with the release store in SetPostEffectSettings, so a thread that
    // sees a new pointer also sees what was written to the record before it was installed.
    CPostEffectGlobalParam* installed = post_effect_param_detail::g_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : post_effect_param_detail::ProcessRecord();
}

// Works on whatever level is in force. After a refused push that is still level 3, so clearing it
// would overwrite the switches of the earlier push.
void ClearRenderEffectLevel(CPostEffectGlobalParam& param) {
    for (uint32_t s = 0; s < kPostEffectSwitchCount; ++s)
        param.SetRenderEffectEnable(static_cast<PostEffectSwitch>(s), 0);
}

void ClearRenderEffectLevel() {
    ClearRenderEffectLevel(GetPostEffectGlobalParam());
}

bool PushRenderEffectLevel() {
    return GetPostEffectGlobalParam().PushRenderEffectLevel();
}

void PopRenderEffectLevel() {
    GetPostEffectGlobalParam().PopRenderEffectLevel();
}

void SetRenderEffectEnable(int32_t entry, uint8_t value) {
    if (entry < 0 || entry >= static_cast<int32_t>(kPostEffectSwitchCount)) return;
    GetPostEffectGlobalParam().SetRenderEffectEnable(static_cast<PostEffectSwitch>(entry), value);
}

// The caller keeps ownership: the record has to outlive both its installation and the references
// handed out meanwhile.
void SetPostEffectSettings(CPostEffectGlobalParam* settings) {
    post_effect_param_detail::g_installed.store(settings, std::memory_order_release);
}

namespace post_effect_param_detail {

// Looks the record up at each call, so the registry follows a record installed after the binding.
void* PostEffectParamInstance() {
    return &GetPostEffectGlobalParam();
}
const PropertyDescTable* PostEffectParamTable(void*) {
    return CPostEffectGlobalParam::PropertyTable();
}
void BindPostEffectGlobalParam() {
    BindGlobalParam("CPostEffectGlobalParam"_h, &PostEffectParamInstance, &PostEffectParamTable);
}

VARO_STARTUP_RECORD(kPostEffectGlobalParamRecord, StartupKind::kGlobalParams, kStartupRankEngine,
                    &BindPostEffectGlobalParam, nullptr, nullptr);

}  // namespace post_effect_param_detail
}  // namespace varo
