// Render states and samplers of the draw context: byte writes with per-byte dirty bits, the save
// stacks, and the commit steps that turn dirty bytes into device state objects group by group.
// A state object is made for each group application and released right after it is set; the
// context keeps none. A failed creation leaves the device's previous state and still records the
// bytes as applied, so they are not tried again until they change.
#include <cstring>

#include "engine/render/draw/draw_context.h"
#include "platform/gfx/gfx.h"

namespace varo {

namespace render_state {
// Position carries the meaning: entry i is the starting value of the state byte with number i, so
// an entry may not be inserted or moved without renumbering the constants in the header.
const uint8_t kDefaults[kByteCount] = {
    0,  // 0: nothing
    1,  // 1: blend trigger
    0,    0,  // 2, 3
    1,  // 4 depth test
    1,  // 5 depth write
    2,  // 6 less
    0,  // 7 stencil off
    1,  // 8 stencil masks on
    8,  // 9 always
    0,  // 10 mask
    0,  // 11 reference
    1,    1, 1,  // 12-14 keep
    0x0F,  // 15 write mask
    0,  // 16 blend off
    1,    1,  // 17, 18 add
    5,  // 19 source alpha
    6,  // 20 inverse source alpha
    2,  // 21 one
    6,  // 22 inverse source alpha
    0,    0, 0, 0,  // 23-26
    3,  // 27 cull back
    0,  // 28 depth bias
    3,  // 29 solid
    0,  // 30 scissor off
    0,  // 31 multisample off
};
}  // namespace render_state

namespace sampler_state {
// By record byte: address modes 3, both filters 1 (linear), anisotropy 16, lowest level 0, highest
// level 255 (25.5 once scaled by a tenth), no bias, no comparison and an all-zero border colour.
const uint8_t kDefaults[kRecordSize] = {0, 3, 3, 3, 1, 1, 16, 0, 255, 0, 0, 0, 0, 0, 0};
}  // namespace sampler_state

namespace {

using plat::gfx::Blend;
using plat::gfx::BlendOp;
using plat::gfx::Comparison;
using plat::gfx::StencilOp;

// Bytes 15-22 (or a target record of the same layout) as one target's blend description.
plat::gfx::TargetBlendDesc StatesTargetBlendFromBytes(const uint8_t* record) {
    // Record byte n is block byte 15 + n, so record[4] is byte 19, the source blend. The bytes
    // already hold the device's enumeration numbers and are cast without translation or a range
    // check.
    plat::gfx::TargetBlendDesc t;
    t.writeMask = record[0];
    t.enable = record[1] != 0;
    t.op = static_cast<BlendOp>(record[2]);
    t.opAlpha = static_cast<BlendOp>(record[3]);
    t.src = static_cast<Blend>(record[4]);
    t.dest = static_cast<Blend>(record[5]);
    t.srcAlpha = static_cast<Blend>(record[6]);
    t.destAlpha = static_cast<Blend>(record[7]);
    return t;
}

}  // namespace

// Rebuilds the blend state for one colour target, 0 being the main one and 1-7 the entries target
// - 1 of the per-target arrays. It starts from the description of the state now bound and replaces
// one slot, so the other targets keep their settings and successive calls add up.
void CDrawContext::ApplyBlendGroup(uint32_t target) {
    plat::gfx::Context* context = m_pDeferred;
    if (context == nullptr) return;
    plat::gfx::BlendDesc desc;  // the default description when nothing is bound
    float factor[4];
    uint32_t sampleMask = 0;
    if (plat::gfx::BlendState* bound = context->GetBlendState(factor, &sampleMask)) desc = bound->GetDesc();
    const uint8_t* record = nullptr;
    if (target == 0) {
        // These two description-wide flags are set only with the main target; a call for targets
        // 1-7 carries over what the bound description has. Independent blending is what lets the
        // device honour a different record for each target.
        desc.alphaToCoverage = false;
        desc.independentBlend = true;
        record = &m_states.bytes[render_state::kBlendFirst];
    } else if (m_states.targetBlendEnable[target - 1] != 0) {
        record = m_states.targetBlend[target - 1];
    } else {
        // A disabled target still gets a full record, taken from the defaults; its own record
        // stays stored for when it is enabled again.
        record = &m_states.defaults[render_state::kBlendFirst];
    }
    desc.targets[target] = StatesTargetBlendFromBytes(record);
    plat::gfx::BlendState* state = nullptr;
    if (plat::gfx::Failed(context->GetDevice()->CreateBlendState(desc, &state))) return;
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The blend factor is fixed at one and every sample is enabled, whatever was bound before.
    context->SetBlendState(state, ones, 0xFFFFFFFFu);
    state->Release();
}

// Builds the whole depth-stencil state from bytes 4-14, which is why one call settles all the
// dirty bits of the group.
void CDrawContext::ApplyDepthStencilGroup() {
    plat::gfx::Context* context = m_pDeferred;
    if (context == nullptr) return;
    const uint8_t* b = m_states.bytes;
    plat::gfx::DepthStencilDesc desc;
    desc.depthEnable = b[render_state::kDepthEnable] != 0;
    desc.depthWrite = b[render_state::kDepthWrite] != 0;
    desc.depthFunc = static_cast<Comparison>(b[render_state::kDepthFunc]);
    desc.stencilEnable = b[render_state::kStencilEnable] != 0;
    // One byte serves as both read and write mask, and the mask switch gates it: with byte 8 at 1
    // and byte 10 at 0x0F both masks are 0x0F, with byte 8 at 0 both are 0 and no stencil bits can
    // be written.
    const uint8_t mask = b[render_state::kStencilMaskEnable] != 0 ? b[render_state::kStencilMask] : 0;
    desc.stencilReadMask = mask;
    desc.stencilWriteMask = mask;
    plat::gfx::StencilFaceDesc face;
    face.failOp = static_cast<StencilOp>(b[render_state::kStencilFailOp]);
    face.depthFailOp = static_cast<StencilOp>(b[render_state::kDepthFailOp]);
    face.passOp = static_cast<StencilOp>(b[render_state::kStencilPassOp]);
    face.func = static_cast<Comparison>(b[render_state::kStencilFunc]);
    // Front and back faces share one set of operations; the state block has no bytes for a
    // separate back face.
    desc.front = face;
    desc.back = face;
    const uint32_t reference = b[render_state::kStencilEnable] != 0 ? b[render_state::kStencilRef] : 0;
    plat::gfx::DepthStencilState* state = nullptr;
    if (plat::gfx::Failed(context->GetDevice()->CreateDepthStencilState(desc, &state))) return;
    context->SetDepthStencilState(state, reference);
    state->Release();
}

void CDrawContext::ApplyRasterizerGroup() {
    plat::gfx::Context* context = m_pDeferred;
    if (context == nullptr) return;
    const uint8_t* b = m_states.bytes;
    plat::gfx::RasterizerDesc desc;
    desc.fill = static_cast<plat::gfx::FillMode>(b[render_state::kFillMode]);
    desc.cull = static_cast<plat::gfx::CullMode>(b[render_state::kCullMode]);
    desc.frontCounterClockwise = true;
    // The byte holds the size of the bias and the sign is flipped here: 3 becomes -3, and the
    // range is 0 to -255. A positive bias cannot be expressed.
    desc.depthBias = -static_cast<int32_t>(b[render_state::kDepthBias]);
    desc.depthBiasClamp = 15.0f;
    desc.slopeScaledDepthBias = 0.0f;
    desc.depthClip = true;
    desc.scissor = b[render_state::kScissorEnable] != 0;
    desc.multisample = b[render_state::kMultisample] != 0;
    desc.antialiasedLines = desc.multisample;
    plat::gfx::RasterizerState* state = nullptr;
    if (plat::gfx::Failed(context->GetDevice()->CreateRasterizerState(desc, &state))) return;
    context->SetRasterizerState(state);
    state->Release();
}

// ---- render state ------------------------------------------------------------------------------

void CDrawContext::SetRenderState(uint32_t index, uint8_t value) {
    // Byte 0 is not a state, and the upper bound also keeps the shift below within 32 bits.
    if (index == 0 || index >= render_state::kByteCount) return;
    // A write of the current value costs nothing at commit. Changing a byte and changing it back
    // does leave its bit set; FlushRenderStates then drops it by comparing with the applied copy.
    if (m_states.bytes[index] == value) return;
    m_states.bytes[index] = value;
    m_states.dirty |= 1u << index;
}

void CDrawContext::PushRenderState() {
    // A push beyond four levels is dropped without being counted, so callers must nest no deeper
    // than that for their pops to match.
    if (m_states.stackDepth >= render_state::kStackLevels) return;
    std::memcpy(m_states.stack[m_states.stackDepth], m_states.bytes, render_state::kByteCount);
    ++m_states.stackDepth;
}

bool CDrawContext::PopRenderState() {
    if (m_states.stackDepth == 0) return false;
    --m_states.stackDepth;
    const uint8_t* saved = m_states.stack[m_states.stackDepth];
    // Restoring through SetRenderState marks only the bytes that differ from the saved ones, so
    // popping an unchanged block triggers no device work. Nothing reaches the device until the
    // next flush.
    for (uint32_t i = 1; i < render_state::kByteCount; ++i) SetRenderState(i, saved[i]);
    // This has to follow the loop, because saved points into the level being overwritten.
    std::memset(m_states.stack[m_states.stackDepth], 0xFF, render_state::kByteCount);
    return true;
}

// Saves only the first per-target record, that of colour target 1. Its enable flag and the records
// of the other targets are not part of the save.
void CDrawContext::PushStateGroup() {
    if (m_states.blendStackDepth >= render_state::kStackLevels) return;
    std::memcpy(m_states.blendStack[m_states.blendStackDepth], m_states.targetBlend[0],
                render_state::kBlendRecordSize);
    ++m_states.blendStackDepth;
}

void CDrawContext::PopStateGroup() {
    if (m_states.blendStackDepth == 0) return;
    --m_states.blendStackDepth;
    const uint8_t* saved = m_states.blendStack[m_states.blendStackDepth];
    for (uint32_t k = 0; k < render_state::kBlendRecordSize; ++k) {
        // The setter takes block byte numbers, so record byte k goes in as 15 + k; only bytes that
        // differ become dirty.
        SetTargetBlendState(0, render_state::kBlendFirst + k, saved[k]);
    }
}

// The index uses the numbering of the main block: index 19 lands in record byte 4 and sets dirty
// bit 19. That lets the flush use the same group mask for the main target and the others.
void CDrawContext::SetTargetBlendState(uint32_t target, uint32_t index, uint8_t value) {
    if (target >= render_state::kTargetBlendCount || index < render_state::kBlendFirst ||
        index >= render_state::kBlendFirst + render_state::kBlendRecordSize) {
        return;
    }
    uint8_t& byte = m_states.targetBlend[target][index - render_state::kBlendFirst];
    if (byte == value) return;
    byte = value;
    m_states.targetBlendDirty[target] |= 1u << index;
}

void CDrawContext::SetTargetBlendEnable(uint32_t target, uint8_t enable) {
    if (target >= render_state::kTargetBlendCount || m_states.targetBlendEnable[target] == enable) return;
    m_states.targetBlendEnable[target] = enable;
    // The target switches between its own record and the defaults: send it again.
    std::memset(m_states.targetBlendApplied[target], 0xFF, render_state::kBlendRecordSize);
    // Both steps are needed. The flush passes over a target with no dirty bits, and it discards
    // dirty bits whose byte equals the applied copy, which would be the case here since the record
    // itself has not changed.
    m_states.targetBlendDirty[target] = 0xFFFFFFFFu;
}

// Puts the default blend bytes into the target's own record and forces a resend. The enable flag
// stays as it was.
void CDrawContext::ResetTargetBlendState(uint32_t target) {
    if (target >= render_state::kTargetBlendCount) return;
    std::memcpy(m_states.targetBlend[target], &m_states.defaults[render_state::kBlendFirst],
                render_state::kBlendRecordSize);
    std::memset(m_states.targetBlendApplied[target], 0xFF, render_state::kBlendRecordSize);
    m_states.targetBlendDirty[target] = 0xFFFFFFFFu;
}

// Resets the main block and all sampler records, and leaves the per-target blend records and the
// save stacks alone. The device sees the change at the next flush.
void CDrawContext::ResetRenderStates() {
    std::memcpy(m_states.bytes, m_states.defaults, render_state::kByteCount);
    // The 0xFF fill makes the applied copy differ from the defaults, so the flush cannot mistake
    // them for already applied. Sampler byte 8 defaults to 255 and does compare equal, but the
    // other bytes of the record still force the slot to be made.
    std::memset(m_states.applied, 0xFF, render_state::kByteCount);
    m_states.dirty = 0xFFFFFFFFu;
    for (uint32_t s = 0; s < sampler_state::kSlotCount; ++s) {
        std::memcpy(m_samplers.records[s], sampler_state::kDefaults, sampler_state::kRecordSize);
        std::memset(m_samplers.applied[s], 0xFF, sampler_state::kRecordSize);
        m_samplers.dirty[s] = 0xFFFFFFFFu;
    }
    m_dirtyGroups |= kDirtySamplers;
}

// Commits the main block first, then colour targets 1-7. Each blend step builds on the description
// bound by the one before, so the targets extend the state that the main step has just set.
void CDrawContext::FlushRenderStates() {
    uint32_t anyTarget = 0;
    for (uint32_t t = 0; t < render_state::kTargetBlendCount; ++t) anyTarget |= m_states.targetBlendDirty[t];
    if (m_states.dirty == 0 && anyTarget == 0) return;

    bool applied = false;
    // A reset sets all 32 bits, including that of the unused byte 0.
    uint32_t mask = m_states.dirty & ~1u;
    for (uint32_t i = 1; i < render_state::kByteCount && mask != 0; ++i) {
        const uint32_t bit = 1u << i;
        if ((mask & bit) == 0) continue;
        // The byte was changed and then put back since the last commit, so it alone gives no
        // reason to rebuild its group.
        if (m_states.bytes[i] == m_states.applied[i]) {
            mask &= ~bit;
            continue;
        }
        applied = true;
        if (i == render_state::kBlendTrigger || (i >= 15 && i <= 22)) {
            ApplyBlendGroup(0);
            // One call covers the whole group, so all its bits go at once. If bytes 16 and 19 are
            // dirty, i = 16 rebuilds the blend state and 19 is then skipped.
            mask &= ~render_state::kBlendGroupMask;
        } else if (i >= 4 && i <= 14) {
            ApplyDepthStencilGroup();
            mask &= ~render_state::kDepthStencilGroupMask;
        } else if (i >= 27) {
            ApplyRasterizerGroup();
            mask &= ~render_state::kRasterizerGroupMask;
        } else {
            // Bytes 2, 3 and 23-26 belong to no group; they are recorded as applied without a
            // device call.
            mask &= ~bit;
        }
    }
    // Copying the full block is correct because a byte that differs from its applied copy had its
    // dirty bit set and was handled above.
    if (applied) std::memcpy(m_states.applied + 1, m_states.bytes + 1, render_state::kByteCount - 1);
    m_states.dirty = 0;

    bool targetApplied = false;
    for (uint32_t t = 0; t < render_state::kTargetBlendCount; ++t) {
        // Bit 1, the blend trigger, is in the group mask but has no byte in a target record, so it
        // is removed.
        uint32_t targetMask = m_states.targetBlendDirty[t] & render_state::kBlendGroupMask & ~2u;
        for (uint32_t k = 0; k < render_state::kBlendRecordSize && targetMask != 0; ++k) {
            const uint32_t bit = 1u << (render_state::kBlendFirst + k);
            if ((targetMask & bit) == 0) continue;
            if (m_states.targetBlend[t][k] == m_states.targetBlendApplied[t][k]) {
                targetMask &= ~bit;
                continue;
            }
            ApplyBlendGroup(t + 1);
            targetApplied = true;
            // The call has sent all eight bytes of the record, so the first real difference ends
            // the scan for this target.
            targetMask = 0;
        }
        m_states.targetBlendDirty[t] = 0;
    }
    if (targetApplied) {
        std::memcpy(m_states.targetBlendApplied, m_states.targetBlend, sizeof m_states.targetBlend);
    }
}

// ---- samplers ----------------------------------------------------------------------------------

void CDrawContext::SetSamplerState(uint32_t slot, uint32_t index, uint8_t value) {
    if (slot >= sampler_state::kSlotCount || index == 0 || index >= sampler_state::kRecordSize) return;
    uint8_t& byte = m_samplers.records[slot][index];
    if (byte == value) return;
    byte = value;
    m_samplers.dirty[slot] |= 1u << index;
    m_dirtyGroups |= kDirtySamplers;
    // Notes the slot in the innermost open save level, so that PopSamplerStates need look only at
    // slots touched since the push; slot 3 sets bit 3.
    if (m_samplers.stackDepth > 0) m_samplers.stackChanged[m_samplers.stackDepth - 1] |= 1u << slot;
}

uint8_t CDrawContext::GetSamplerState(uint32_t slot, uint32_t index) const {
    if (slot >= sampler_state::kSlotCount || index >= sampler_state::kRecordSize) return 0;
    return m_samplers.records[slot][index];
}

void CDrawContext::PushSamplerStates() {
    if (m_samplers.stackDepth >= sampler_state::kStackLevels) return;
    // All sixteen records are copied, but the change mask starts empty and decides which of them
    // the pop compares.
    std::memcpy(m_samplers.stack[m_samplers.stackDepth], m_samplers.records, sizeof m_samplers.records);
    m_samplers.stackChanged[m_samplers.stackDepth] = 0;
    ++m_samplers.stackDepth;
}

void CDrawContext::PopSamplerStates() {
    if (m_samplers.stackDepth == 0) return;
    const uint32_t level = m_samplers.stackDepth - 1u;
    // Kept in a local because the level's mask is cleared before it is merged into the level
    // below.
    const uint32_t changed = m_samplers.stackChanged[level];
    for (uint32_t s = 0; s < sampler_state::kSlotCount; ++s) {
        if ((changed & (1u << s)) == 0) continue;
        for (uint32_t j = 1; j < sampler_state::kRecordSize; ++j) {
            const uint8_t value = m_samplers.stack[level][s][j];
            if (m_samplers.records[s][j] == value) continue;
            // Written directly rather than through SetSamplerState, so the dirty bits and the
            // group flag have to be set here as well.
            m_samplers.records[s][j] = value;
            m_samplers.dirty[s] |= 1u << j;
            m_dirtyGroups |= kDirtySamplers;
        }
    }
    m_samplers.stackChanged[level] = 0;
    m_samplers.stackDepth = static_cast<uint8_t>(level);
    // The restored slots changed at the level below as well.
    if (level > 0) m_samplers.stackChanged[level - 1] |= changed;
}

// Stores the values without marking any slot dirty, so a new setting shows in a slot when its
// sampler is next made.
void CDrawContext::SetSamplerOverrides(uint8_t enabled, uint32_t extraFilterBits, uint8_t anisotropyFloor) {
    m_samplers.overrideEnabled = enabled;
    m_samplers.overrideFilterBits = extraFilterBits;
    m_samplers.overrideAnisotropyFloor = anisotropyFloor;
}

void CDrawContext::GetSamplerOverridePair(uint32_t* filterBits, uint8_t* anisotropyFloor) const {
    if (filterBits != nullptr) *filterBits = m_samplers.overrideFilterBits;
    if (anisotropyFloor != nullptr) *anisotropyFloor = m_samplers.overrideAnisotropyFloor;
}

// The order of the steps sets the precedence: linear bits first, then the overrides, then the
// record's own anisotropic request, which replaces the filter, and last the comparison bit, which
// is added to whichever filter won.
SamplerDescription MakeSamplerDescription(const uint8_t r[sampler_state::kRecordSize],
                                          const DrawSamplerStates& overrides) {
    SamplerDescription d{};
    uint32_t filter = 0;
    if (r[sampler_state::kMagFilter] == 1) filter |= plat::gfx::filter::kMagLinear;
    if (r[sampler_state::kMinFilter] == 1) filter |= plat::gfx::filter::kMinLinear;
    d.maxAnisotropy = r[sampler_state::kMaxAnisotropy];
    if (overrides.overrideEnabled != 0) {
        if (overrides.overrideFilterBits != 255) filter |= overrides.overrideFilterBits;
        // The floor only raises the limit: with a floor of 8, a record asking for 4 gets 8 and one
        // asking for 16 keeps 16. If both filters are linear, the filter also becomes anisotropic,
        // replacing any extra bits added just above.
        if (overrides.overrideAnisotropyFloor < 128) {
            const uint32_t floor = overrides.overrideAnisotropyFloor;
            d.maxAnisotropy = floor > d.maxAnisotropy ? floor : d.maxAnisotropy;
            if (r[sampler_state::kMinFilter] == 1 && r[sampler_state::kMagFilter] == 1) {
                filter = plat::gfx::filter::kAnisotropic;
            }
        }
    } else {
        // Linear mip filtering is added only while overrides are off; with them on, it has to come
        // from the override bits or from the anisotropic filter.
        filter |= plat::gfx::filter::kMipLinear;
    }
    if (r[sampler_state::kMinFilter] == sampler_state::kAnisotropicFilter ||
        r[sampler_state::kMagFilter] == sampler_state::kAnisotropicFilter) {
        filter = plat::gfx::filter::kAnisotropic;
    }
    d.comparison = r[sampler_state::kComparison];
    if (d.comparison != 0) filter |= plat::gfx::filter::kComparison;
    d.filter = filter;
    d.addressU = r[sampler_state::kAddressU];
    d.addressV = r[sampler_state::kAddressV];
    d.addressW = r[sampler_state::kAddressW];
    // The byte is read as signed before scaling: 246 is -10 and gives a bias of -1.0.
    d.mipLodBias = static_cast<float>(static_cast<int8_t>(r[sampler_state::kLodBias])) * 0.1f;
    d.minLod = static_cast<float>(r[sampler_state::kMinLod]) * 0.1f;
    d.maxLod = static_cast<float>(r[sampler_state::kMaxLod]) * 0.1f;
    for (uint32_t c = 0; c < 4; ++c) {
        d.borderColor[c] = static_cast<float>(r[sampler_state::kBorderRed + c]) * (1.0f / 255.0f);
    }
    return d;
}

// Makes the slot's sampler and binds it at the same slot in the vertex, pixel and geometry stages.
// Returns false, with the bindings untouched, for a slot out of range, no context or a failed
// creation.
bool CDrawContext::CreateSamplerState(uint32_t slot) {
    if (slot >= sampler_state::kSlotCount || m_pDeferred == nullptr) return false;
    const SamplerDescription d = MakeSamplerDescription(m_samplers.records[slot], m_samplers);
    plat::gfx::SamplerDesc desc;
    desc.filter = d.filter;
    desc.addressU = static_cast<plat::gfx::AddressMode>(d.addressU);
    desc.addressV = static_cast<plat::gfx::AddressMode>(d.addressV);
    desc.addressW = static_cast<plat::gfx::AddressMode>(d.addressW);
    desc.mipLodBias = d.mipLodBias;
    desc.maxAnisotropy = d.maxAnisotropy;
    desc.comparison = d.comparison;
    std::memcpy(desc.borderColor, d.borderColor, sizeof desc.borderColor);
    desc.minLod = d.minLod;
    desc.maxLod = d.maxLod;
    plat::gfx::SamplerState* state = nullptr;
    if (plat::gfx::Failed(m_pDeferred->GetDevice()->CreateSamplerState(desc, &state))) return false;
    m_pDeferred->SetSamplers(plat::gfx::Stage::kVertex, slot, 1, &state);
    m_pDeferred->SetSamplers(plat::gfx::Stage::kPixel, slot, 1, &state);
    m_pDeferred->SetSamplers(plat::gfx::Stage::kGeometry, slot, 1, &state);
    state->Release();
    return true;
}

void CDrawContext::FlushSamplers() {
    if ((m_dirtyGroups & kDirtySamplers) == 0) return;
    for (uint32_t s = 0; s < sampler_state::kSlotCount; ++s) {
        // Keeps bits 1-14, the record bytes in use; a reset sets all 32 bits.
        uint32_t mask = m_samplers.dirty[s] & 0x7FFEu;
        if (mask == 0) {
            m_samplers.dirty[s] = 0;
            continue;
        }
        for (uint32_t j = 1; j < sampler_state::kRecordSize; ++j) {
            if ((mask & (1u << j)) != 0 && m_samplers.records[s][j] == m_samplers.applied[s][j]) {
                // Drops bytes that were changed and then restored, for example by a push and pop
                // between two flushes, so an unchanged slot makes no new sampler.
                mask &= ~(1u << j);
            }
        }
        if (mask != 0) {
            // A failed creation keeps the device's previous sampler; the bytes still count as
            // applied, so they are not tried again until they change (as for render states).
            CreateSamplerState(s);
            std::memcpy(m_samplers.applied[s], m_samplers.records[s], sampler_state::kRecordSize);
        }
        m_samplers.dirty[s] = 0;
    }
    // Clears the sampler bit alone; other groups waiting in the same word stay pending.
    m_dirtyGroups &= static_cast<uint16_t>(~kDirtySamplers);
}

}  // namespace varo
