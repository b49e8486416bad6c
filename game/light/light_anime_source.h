// Light-animation sources read from ".q7la" files: a light animation file is an animation
// resource of the light kind, one named animation per motion, each track naming the property it
// drives (its target's name hash) and each curve giving that property's value, written into the
// element its sub-index names. A source holds one reference on its resource while it lives; the
// files are asked for by path and shared: a path already held gives its source again. A source
// nobody took (no controller holds it) is let go at the next request, the last controller's
// release lets go of the others. Main thread.
#pragma once

#include <cstdint>

#include "game/light/light_anime_ctrl.h"

namespace varo {
class CResAnime;
}

namespace vesk {

class CLightAnimeResource final : public ILightAnimeSource {
public:
    // Loaded, and of the light kind: another kind of animation file plays nothing.
    bool IsLoaded() const override;
    uint32_t GetAnimeCount() const override;
    // Animation `index` in ascending order of its name hash (the order of GetAnimeHashes).
    LIGHT_ANIME_CLIP GetClip(uint32_t index) const override;
    const uint32_t* GetAnimeHashes() const override;
    // Every curve of every track of the animation at the frame (clamped to the animation), one
    // value each, in track order, until `capacity` are written.
    uint32_t Evaluate(uint32_t index, float frame, LIGHT_ANIME_VALUE* values, uint32_t capacity) const override;

    // Takes the resource (one reference); the previous one is let go.
    void Bind(varo::CResAnime* anime, uint32_t pathHash);
    // Lets go of the resource and of the sorted hashes.
    void Unbind();
    uint32_t GetPathHash() const { return m_pathHash; }
    bool IsBound() const { return m_anime != nullptr; }
    const varo::CResAnime* GetResource() const { return m_anime; }

private:
    void OnLastRelease() const override;
    // The motion of sorted position `index`, or the motion count.
    uint16_t MotionAt(uint32_t index) const;
    // The sorted hashes, made once the resource has loaded.
    bool MakeSortedHashes() const;

    varo::CResAnime* m_anime = nullptr;
    uint32_t m_pathHash = 0;
    mutable uint32_t* m_sortedHashes = nullptr;
    mutable uint16_t m_sortedCount = 0;
};

// How many light-animation files may be held at once.
inline constexpr uint32_t kLightAnimeSourceCapacity = 32;

// The source of a light-animation file: the one held for that path, else a new one whose file is
// asked for now (it plays once loaded). Null for an empty path, a file that does not exist, when
// every source is held, and without the animation resources.
const ILightAnimeSource* RequestLightAnimeSource(const char* path);
// Every source let go (teardown: the controllers that still held one have gone).
void ReleaseLightAnimeSources();
// How many sources are held now (for the tests and the teardown check).
uint32_t CountLightAnimeSources();

}  // namespace vesk
