// The lens-flare group's defaults, element set-up, copy and the pipeline's per-frame header.
#include "engine/light/lens_flare.h"

#include <cstring>

#include "engine/foundation/hash.h"

namespace varo {

CLensFlare::CLensFlare() {
    std::memset(static_cast<void*>(m_elements), 0, sizeof(m_elements));
}

void CLensFlare::SetupElements() {
    static constexpr float kUv[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    for (LANS_FLARE_PARAM& e : m_elements) {
        e.texNameHash = e.texName != nullptr ? CalcNameHash(e.texName) : 0;
        e.texIndex = 0xFFFF;
        e.rotSpeed = e.rotSpeed * 0.017453292f;
        e.rotation = 0.0f;
        for (uint32_t v = 0; v < 4; ++v) {
            e.vertex[v][4] = kUv[v][0];
            e.vertex[v][5] = kUv[v][1];
        }
    }
}

void CLensFlare::CopyLightParams(CLensFlare* dst, const CLensFlare* src) {
    if (dst == nullptr || src == nullptr || dst == src) return;
    for (uint32_t i = 0; i < kElementCount; ++i) {
        const float rotation = dst->m_elements[i].rotation;
        dst->m_elements[i] = src->m_elements[i];
        dst->m_elements[i].rotation = rotation;
    }
    dst->flare_distanceRate = src->flare_distanceRate;
    dst->flare_fade = src->flare_fade;
    dst->flare_fadeRange = src->flare_fadeRange;
    dst->flare_fadeEnd = src->flare_fadeEnd;
    dst->flare_center_pos = src->flare_center_pos;
    dst->flare_block = src->flare_block;
}

void CLensFlare::SetHeader(CResTexture* pack, float enable, const float lightDir[3]) {
    m_pFlarePack = pack;
    flare_enable = enable;
    if (lightDir != nullptr) {
        for (uint32_t k = 0; k < 3; ++k) m_sunDir[k] = lightDir[k];
    }
}

}  // namespace varo
