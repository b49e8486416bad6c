// CPostEffectGlobalParam: the process-wide render settings (anti-aliasing mode and values, capture
// blur, seven option bytes) and the eleven post-effect on/off switches kept as four-level stacks.
// Scenes push a level, change switches at the current depth and pop it again; each frame the
// main stage copies the level at the current depth into the effective switches, which the stages
// and passes read. Invariant: the depth stays within 0..3 (a push past the last level is refused).
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/property/property.h"

namespace varo {

enum PostEffectSwitch : uint32_t {
    kSwitchAA,
    kSwitchSSAO,
    kSwitchSSR,
    kSwitchToneMap,
    kSwitchDOF,
    kSwitchSunShaft,
    kSwitchVignette,
    kSwitchBloom,
    kSwitchLensFlare,
    kSwitchMotionBlur,
    kSwitchDyingEffect,
    kPostEffectSwitchCount,
};

struct CPostEffectGlobalParam {
    static constexpr uint32_t kSwitchLevels = 4;
    static constexpr uint32_t kAaValueCount = 13;
    static constexpr uint8_t kQualityOff = 3;  // a quality setting of 3 turns its effect off

    // Anti-aliasing: the mode (1 temporal, 2 "FXAA", 3 "SMAA", 4 "SMAA" with reprojection, any
    // other value the plain copy) and the thirteen floats the main stage copies each frame.
    uint8_t aaType = 0;
    CVector2 taaUvOffset{1.0f, 1.0f};
    CVector2 taaJitterSize{1.0f, 1.0f};
    float taaBlendRate = 0.5f;
    float taaNeiborBlendRate = 0.5f;
    float taaTemporalBlendRate = 0.5f;
    float fxaaUvOffset = 1.0f;
    float fxaaBlendLen = 8.0f;
    float aaReserved[2] = {1.0f, 1.0f};  // not exposed
    float smaaEdgeThreshold = 0.1f;
    float smaaWeightStep = 16.0f;
    // The blurred screen capture.
    CVector2 captureGaussParam{0.5f, 50.0f};
    uint32_t captureGaussCnt = 1;
    // The seven option bytes the options menu writes: three quality settings (0-2, 3 = off) and
    // four settings that turn anti-aliasing, bloom, depth of field and sun shafts off when 0.
    uint8_t qualitySSAO = 1;
    uint8_t qualityMotionBlur = 1;
    uint8_t qualitySSR = 1;
    uint8_t settingAA = 1;
    uint8_t settingBloom = 1;
    uint8_t settingDOF = 1;
    uint8_t settingSunShaft = 1;
    // The switch stacks: one byte per level; the descriptor table exposes level 0.
    uint32_t switchDepth = 0;
    uint8_t switchStacks[kPostEffectSwitchCount][kSwitchLevels] = {
        {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1},
        {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1},
    };
    // The switches of the frame (copied from the stacks at the current depth by the main stage).
    uint8_t effectiveSwitches[kPostEffectSwitchCount] = {};
    // The twelfth snapshot entry, outside the per-frame copy: 0 from construction on.
    uint8_t effectVariant = 0;
    uint8_t charaEdgeCost = 0;  // 1 selects the cheaper variant of the edge techniques
    // A camera event waits to be taken: the field camera leaves its controllers as they are
    // meanwhile.
    uint8_t cameraEventPending = 0;

    // The thirteen anti-aliasing floats, in their order.
    const float* AaValues() const { return &taaUvOffset.x; }

    // Switch operations. Unknown switch indices change nothing and read as off. A write goes to
    // the table only: the frame's stages and passes read the snapshot, which keeps the values of
    // the last per-frame copy until the scene stage copies the level in force again.
    void SetRenderEffectEnable(PostEffectSwitch s, uint8_t value);  // at the level in force
    uint8_t GetSwitch(PostEffectSwitch s) const;  // the level at the current depth
    uint8_t GetBaseSwitch(PostEffectSwitch s) const;  // level 0
    // The next level's bytes are left as they are (neither copied nor cleared). False (and a
    // report) at the last level, so the level never leaves 0..3 whatever the callers do.
    bool PushRenderEffectLevel();
    // Never below 0.
    void PopRenderEffectLevel();
    // The effective switch: what the frame's stages and passes read.
    bool IsOn(PostEffectSwitch s) const { return s < kPostEffectSwitchCount && LoadByte(effectiveSwitches[s]) != 0; }
    void SetEffectiveSwitch(PostEffectSwitch s, uint8_t value) {
        if (s < kPostEffectSwitchCount) StoreByte(effectiveSwitches[s], value);
    }
    // Draw-context threads read the switch bytes while the main thread writes them: every access
    // of a switch byte is a relaxed atomic one.
    static uint8_t LoadByte(const uint8_t& byte) {
        return std::atomic_ref<const uint8_t>(byte).load(std::memory_order_relaxed);
    }
    static void StoreByte(uint8_t& byte, uint8_t value) {
        std::atomic_ref<uint8_t>(byte).store(value, std::memory_order_relaxed);
    }
    // Copies the level at the current depth of every stack into the effective switches.
    void UpdateEffectiveSwitches();
    uint8_t GetCharaEdgeCost() const { return charaEdgeCost; }

    // The 24 properties: "AAType", the anti-aliasing values, the capture blur, the bottom level
    // of each switch stack and "charaEdgeCost" (raw byte copies).
    static const PropertyDescTable* PropertyTable();
};
static_assert(sizeof(CPostEffectGlobalParam) == 140);

// The record, built with the defaults on the first call from any thread (a test may install its
// own record in its place, see post_effect_settings.h).
CPostEffectGlobalParam& GetPostEffectGlobalParam();
// Writes every default (stacks all 1, depth 0, effective switches 0) and returns the record.
CPostEffectGlobalParam& ResetRenderSettings(CPostEffectGlobalParam& param);
CPostEffectGlobalParam& ResetRenderSettings();
// Turns every switch off at the current depth; the other levels keep their values. Callers push
// a level first and turn back on what should stay.
void ClearRenderEffectLevel(CPostEffectGlobalParam& param);
void ClearRenderEffectLevel();
// The level operations on the process record.
bool PushRenderEffectLevel();
void PopRenderEffectLevel();
void SetRenderEffectEnable(int32_t entry, uint8_t value);

// The effect-enable accessors over the process record (built on the first call from any
// thread). Entries 0-10 are the switches above; entry 11 of the snapshot is the variant byte.
// Out-of-range entries are ignored (a read gives 0), so no caller reaches past the tables.
// The snapshot entry the frame's stages and passes read.
uint8_t IsRenderEffectEnabled(int32_t entry);
// Level 0 of the switch stack, whatever level is in force; the snapshot follows at the next
// per-frame copy.
void SetRenderEffectBaseEnable(int32_t entry, uint8_t value);
uint8_t GetRenderEffectVariant();

}  // namespace varo
