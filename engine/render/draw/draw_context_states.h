// The render-state and sampler part of a draw context, as plain records: the 32-byte render-state
// block (depth-stencil, blend and rasterizer bytes), seven per-target blend records, sixteen
// 15-byte sampler records, their applied copies, per-byte dirty masks, save stacks and sampler
// overrides. Invariant: a dirty bit is set exactly when its byte was written with a new value
// since the last commit (or a reset); the commit clears bits whose byte equals the applied copy.
#pragma once

#include <cstdint>

namespace varo {

// Render-state block bytes (values are the device's enumeration numbers).
namespace render_state {
inline constexpr uint32_t kBlendTrigger = 1;
inline constexpr uint32_t kDepthEnable = 4;
inline constexpr uint32_t kDepthWrite = 5;
inline constexpr uint32_t kDepthFunc = 6;
inline constexpr uint32_t kStencilEnable = 7;
inline constexpr uint32_t kStencilMaskEnable = 8;
inline constexpr uint32_t kStencilFunc = 9;
inline constexpr uint32_t kStencilMask = 10;
inline constexpr uint32_t kStencilRef = 11;
inline constexpr uint32_t kStencilFailOp = 12;
inline constexpr uint32_t kStencilPassOp = 13;
inline constexpr uint32_t kDepthFailOp = 14;
inline constexpr uint32_t kColorWriteMask = 15;
inline constexpr uint32_t kBlendEnable = 16;
inline constexpr uint32_t kBlendOp = 17;
inline constexpr uint32_t kBlendOpAlpha = 18;
inline constexpr uint32_t kSrcBlend = 19;
inline constexpr uint32_t kDestBlend = 20;
inline constexpr uint32_t kSrcBlendAlpha = 21;
inline constexpr uint32_t kDestBlendAlpha = 22;
inline constexpr uint32_t kCullMode = 27;
inline constexpr uint32_t kDepthBias = 28;
inline constexpr uint32_t kFillMode = 29;
inline constexpr uint32_t kScissorEnable = 30;
inline constexpr uint32_t kMultisample = 31;

inline constexpr uint32_t kByteCount = 32;
inline constexpr uint32_t kBlendFirst = 15;  // bytes 15-22 form a target's blend record
inline constexpr uint32_t kBlendRecordSize = 8;
inline constexpr uint32_t kBlendGroupMask = 0x007F8002u;  // bits 1 and 15-22
inline constexpr uint32_t kDepthStencilGroupMask = 0x00007FF0u;  // bits 4-14
inline constexpr uint32_t kRasterizerGroupMask = 0xF8000000u;  // bits 27-31
inline constexpr uint32_t kTargetBlendCount = 7;  // colour targets 1-7
inline constexpr uint32_t kStackLevels = 4;

// The default block (byte 0 unused).
extern const uint8_t kDefaults[kByteCount];
}  // namespace render_state

// Sampler record bytes.
namespace sampler_state {
inline constexpr uint32_t kAddressU = 1;
inline constexpr uint32_t kAddressV = 2;
inline constexpr uint32_t kAddressW = 3;
inline constexpr uint32_t kMinFilter = 4;  // 1 linear, 0 point, 85 anisotropic
inline constexpr uint32_t kMagFilter = 5;
inline constexpr uint32_t kMaxAnisotropy = 6;
inline constexpr uint32_t kMinLod = 7;  // tenths
inline constexpr uint32_t kMaxLod = 8;  // tenths
inline constexpr uint32_t kLodBias = 9;  // tenths, signed
inline constexpr uint32_t kComparison = 10;  // 0 = none
inline constexpr uint32_t kBorderRed = 11;  // 11-14 border colour in 1/255

inline constexpr uint32_t kRecordSize = 15;
inline constexpr uint32_t kSlotCount = 16;
inline constexpr uint32_t kStackLevels = 4;
inline constexpr uint8_t kAnisotropicFilter = 85;

extern const uint8_t kDefaults[kRecordSize];
}  // namespace sampler_state

struct DrawRenderStates {
    uint8_t bytes[render_state::kByteCount];
    uint8_t applied[render_state::kByteCount];
    uint8_t defaults[render_state::kByteCount];
    uint32_t dirty;  // bit i = byte i
    // Colour targets 1-7: records with the layout of bytes 15-22.
    uint8_t targetBlend[render_state::kTargetBlendCount][render_state::kBlendRecordSize];
    uint8_t targetBlendApplied[render_state::kTargetBlendCount][render_state::kBlendRecordSize];
    uint8_t targetBlendEnable[render_state::kTargetBlendCount];  // 0: the target takes the default
    uint32_t targetBlendDirty[render_state::kTargetBlendCount];  // bits 15-22 = record bytes 0-7
    uint8_t stack[render_state::kStackLevels][render_state::kByteCount];
    uint8_t stackDepth;
    uint8_t blendStack[render_state::kStackLevels][render_state::kBlendRecordSize];
    uint8_t blendStackDepth;
};

struct DrawSamplerStates {
    uint8_t records[sampler_state::kSlotCount][sampler_state::kRecordSize];
    uint8_t applied[sampler_state::kSlotCount][sampler_state::kRecordSize];
    uint32_t dirty[sampler_state::kSlotCount];  // bit j = record byte j
    uint8_t stack[sampler_state::kStackLevels][sampler_state::kSlotCount][sampler_state::kRecordSize];
    uint32_t stackChanged[sampler_state::kStackLevels];  // bit i = slot i changed at this level
    uint8_t stackDepth;
    // Overrides read each time a sampler state is made.
    uint8_t overrideEnabled;
    uint32_t overrideFilterBits;  // 255 = none
    uint8_t overrideAnisotropyFloor;  // 128 or more = none
};

// The sampler description a record asks for (the filter word, address modes, levels of detail,
// border colour), with the overrides applied. Pure: the commit step turns it into a device state.
struct SamplerDescription {
    uint32_t filter;
    uint8_t addressU, addressV, addressW;
    uint32_t maxAnisotropy;
    uint8_t comparison;
    float mipLodBias, minLod, maxLod;
    float borderColor[4];
};
SamplerDescription MakeSamplerDescription(const uint8_t record[sampler_state::kRecordSize],
                                          const DrawSamplerStates& overrides);

}  // namespace varo
