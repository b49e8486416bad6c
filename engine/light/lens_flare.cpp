// The lens-flare group's defaults, element set-up, copy and the pipeline's per-frame header.
#include "engine/light/lens_flare.h"

#include <cmath>
#include <cstring>

#include "engine/camera/camera.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/render/res_texture.h"

namespace varo {
namespace lens_flare_detail {

bool FlareVertexFinite(const float (&vertex)[4][10]) {
    for (const auto& v : vertex)
        for (float f : v)
            if (!std::isfinite(f)) return false;
    return true;
}

// Looks the element's texture up once; a name the pack does not hold drops the element.
void ResolveFlareTexture(CLensFlare::LANS_FLARE_PARAM& e, const CResTexture& pack) {
    if (e.texNameHash == 0 || e.texIndex != CLensFlare::kNoTexture) return;
    const uint32_t index = pack.FindTextureIndex(e.texNameHash);
    if (index >= pack.GetTextureCount() || index >= CLensFlare::kNoTexture) {
        e.texIndex = CLensFlare::kNoTexture;
        e.texNameHash = 0;
        return;
    }
    e.texIndex = static_cast<uint16_t>(index);
}

}  // namespace lens_flare_detail

CLensFlare::CLensFlare() {
    std::memset(static_cast<void*>(m_elements), 0, sizeof(m_elements));
}

void CLensFlare::SetupElements() {
    static constexpr float kUv[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    for (LANS_FLARE_PARAM& e : m_elements) {
        e.texNameHash = e.texName != nullptr ? CalcNameHash(e.texName) : 0;
        e.texIndex = kNoTexture;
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
        LANS_FLARE_PARAM& e = dst->m_elements[i];
        const float rotation = e.rotation;
        // An index found for the same name stays: the source (the light data) never looks its
        // names up, so copying its index would repeat the lookup every frame.
        const bool sameName = e.texNameHash == src->m_elements[i].texNameHash;
        const uint16_t texIndex = e.texIndex;
        e = src->m_elements[i];
        e.rotation = rotation;
        if (sameName) e.texIndex = texIndex;
    }
    dst->flare_distanceRate = src->flare_distanceRate;
    dst->flare_fade = src->flare_fade;
    dst->flare_fadeRange = src->flare_fadeRange;
    dst->flare_fadeEnd = src->flare_fadeEnd;
    dst->flare_center_pos = src->flare_center_pos;
    dst->flare_block = src->flare_block;
}

void CLensFlare::SetHeader(CResTexture* pack, float enable, const float lightDir[3]) {
    // Indices found in another pack mean nothing in this one: look the names up again.
    if (pack != m_pFlarePack) {
        for (LANS_FLARE_PARAM& e : m_elements) e.texIndex = kNoTexture;
    }
    m_pFlarePack = pack;
    flare_enable = enable;
    if (lightDir != nullptr) {
        for (uint32_t k = 0; k < 3; ++k) m_sunDir[k] = lightDir[k];
    }
}

float CLensFlare::Update(float dt, const LensFlareFrame& frame) {
    using namespace lens_flare_detail;
    // 1: occlusion. Two queries alternate; the history holds off reading until both were issued,
    // so the result read is the one issued two updates ago.
    float visibility = 1.0f;
    if (flare_block) {
        if (m_sunInView != 0) {
            m_queryToggle ^= 1;
            if (m_queryToggle == 0)
                m_queryHistory |= 1;
            else
                m_queryHistory = static_cast<uint8_t>((m_queryHistory & 1) * 2);
            const uint32_t id = m_querySlot[m_queryToggle];
            uint64_t samples = 0;
            if ((m_queryHistory & 2) != 0 && id != 0 && frame.readQuery != nullptr &&
                frame.readQuery(id, &samples, frame.queryUser)) {
                visibility = static_cast<float>(samples) * 0.01f;
            }
        } else {
            visibility = 0.0f;
        }
    } else {
        m_queryToggle = 0;
        m_queryHistory = 0;
    }

    // 2-3: the sun in clip space.
    m_sunInView = 0;
    if (m_pFlarePack == nullptr || !(flare_enable > 0.0f) || frame.camera == nullptr) return visibility;
    const CCamera& camera = *frame.camera;
    const TVector3& ref = camera.GetRef();
    const TVector4 sun(ref.x + kSunDistance * m_sunDir[0], ref.y + kSunDistance * m_sunDir[1],
                       ref.z + kSunDistance * m_sunDir[2], 1.0f);
    TVector4 eye;
    TVector4 clip;
    MulMatrix44Vec4(eye, camera.GetView(), sun);
    MulMatrix44Vec4(clip, camera.GetProjectionMatrix(), eye);
    if (!(clip.w > 0.0f)) return visibility;

    // 4: on screen within the fade end, and off the flare centre (the elements are strung along
    // the line through both).
    const float t = clip.x / clip.w;
    const float s = clip.y / clip.w;
    if (!(std::fabs(t) <= flare_fadeEnd) || !(std::fabs(s) <= flare_fadeEnd)) return visibility;
    const float dx = t - flare_center_pos.x;
    const float dy = s - flare_center_pos.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (!(distance > 0.0f) || !std::isfinite(distance)) return visibility;
    // Corners are scaled by the target's size: without one there is nothing to draw.
    const float width = frame.targetWidth;
    const float height = frame.targetHeight;
    if (!(width > 0.0f) || !(height > 0.0f)) return visibility;

    // 5.
    m_sunInView = 1;
    const float m = std::fmax(std::fabs(t), std::fabs(s));
    m_occlusionRect[0] = t - 10.0f / width;
    m_occlusionRect[1] = s - 10.0f / height;
    m_occlusionRect[2] = t + 10.0f / width;
    m_occlusionRect[3] = s + 10.0f / height;
    m_sunDepth = clip.z / clip.w;

    // 6.
    const float g = 1.0f / (distance + 1.0f);
    float h = distance * flare_fade;
    if (!(h == h)) h = 0.0f;
    if (h > 1.0f) h = 1.0f;
    const bool edgeFade = m >= flare_fadeEnd - flare_fadeRange;
    // A fade range of 0 or less has no ramp: the element is gone inside it.
    const float edge = !edgeFade                ? 1.0f
                       : flare_fadeRange > 0.0f ? (flare_fadeEnd - m) / flare_fadeRange
                                                : 0.0f;

    // 7.
    static constexpr float kCorner[4][2] = {{-0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
    const float scaleX = 2.0f / width;
    const float scaleY = 2.0f / height;
    for (LANS_FLARE_PARAM& e : m_elements) {
        ResolveFlareTexture(e, *m_pFlarePack);
        e.halfSize[0] = g * e.width;
        e.halfSize[1] = g * e.height;
        e.screenPos[0] = t - e.distance * dx * flare_distanceRate;
        e.screenPos[1] = s - e.distance * dy * flare_distanceRate;
        if (e.isCameraRot) {
            e.rotation = std::atan2(s, t) - kHalfPi;
        } else if (e.rotSpeed != 0.0f) {
            // Kept within one turn so a long-running spin keeps its precision.
            e.rotation = std::remainder(e.rotation + e.rotSpeed * dt, kTwoPi);
            if (!std::isfinite(e.rotation)) e.rotation = 0.0f;
        } else {
            e.rotation = 0.0f;
        }
        e.alpha = e.isCenterFlare ? 1.0f - h : h * edge;
        const float c = std::cos(e.rotation);
        const float sn = std::sin(e.rotation);
        const float alpha = e.color.w * visibility * e.alpha * flare_enable;
        for (uint32_t v = 0; v < 4; ++v) {
            const float x = kCorner[v][0] * e.halfSize[0];
            const float y = kCorner[v][1] * e.halfSize[1];
            float* out = e.vertex[v];
            out[0] = (x * c - y * sn) * scaleX + e.screenPos[0];
            out[1] = (x * sn + y * c) * scaleY + e.screenPos[1];
            out[2] = 0.0f;
            out[3] = 1.0f;
            out[6] = e.color.x;
            out[7] = e.color.y;
            out[8] = e.color.z;
            out[9] = alpha;
        }
        if (!FlareVertexFinite(e.vertex)) {
            // Data that made a position or colour non-finite: the element is not shown.
            for (auto& out : e.vertex) {
                for (float& f : out)
                    if (!std::isfinite(f)) f = 0.0f;
                out[9] = 0.0f;
            }
            e.alpha = 0.0f;
        }
    }
    return visibility;
}

}  // namespace varo
