// The field world's sky blend request.
#include "game/light/map_light_blend.h"

#include "engine/foundation/hash.h"

namespace vesk {

// Turns a sky name into a hash and restarts the blend only when the hash differs from the held
// one, so asking again for the same sky changes nothing and still succeeds.
bool MapLightBlend::SetSkyModel(const char* name, float fadeTime) {
    if (name == nullptr || name[0] == '\0') return false;
    const uint32_t model = varo::CalcNameHash(name);
    if (model == m_model) return true;
    m_model = model;
    Reset(fadeTime);
    return true;
}

void MapLightBlend::Reset(float fadeTime) {
    m_fadeTime = fadeTime > 0.0f ? fadeTime : 0.0f;
    ++m_starts;
}

MapLightBlend& GetMapLightBlend() {
    static MapLightBlend s_blend;
    return s_blend;
}

}  // namespace vesk
