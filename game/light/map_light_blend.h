// MapLightBlend: the field world's sky blend as maps ask for it: which sky model is shown, and
// the fade over which a newly asked model takes over (or the current blend restarts). It keeps
// the request only; loading and drawing the sky model belong to the sky itself. One instance
// for the run. Main thread.
#pragma once

#include <cstdint>

namespace vesk {

class MapLightBlend {
public:
    // Switches to the sky model `name` over `fadeTime` seconds: true when taken, or when it is
    // already the model shown (nothing restarts then); false for a null or empty name.
    bool SetSkyModel(const char* name, float fadeTime);
    // Restarts the current blend with the fade time (the same model fades in again).
    void Reset(float fadeTime);
    // The model's name hash (0: none yet), the fade time and how often the blend (re)started.
    uint32_t GetSkyModel() const { return m_model; }
    float GetFadeTime() const { return m_fadeTime; }
    uint32_t GetStartCount() const { return m_starts; }
    // Back to no model (map changes, teardown, tests).
    void Clear() { *this = MapLightBlend(); }

private:
    uint32_t m_model = 0;
    float m_fadeTime = 0.0f;
    uint32_t m_starts = 0;
};

MapLightBlend& GetMapLightBlend();

}  // namespace vesk
