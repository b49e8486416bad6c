// LightAnimeCtrl: plays one animation of a light-animation source and holds the values the last
// evaluation produced (at most 64, each a property name hash with four floats and the element it
// writes). The frame advances by the animation's frame rate; past the end it wraps when looping,
// else it stops at the end and the controller no longer plays. Without a loaded source nothing
// plays. Main thread.
#pragma once

#include <cstdint>

namespace vesk {

struct LIGHT_ANIME_VALUE {
    uint32_t id = 0;  // the property's name hash
    float value[4] = {};
    uint8_t flag = 0;  // the element of the property to write
};

struct LIGHT_ANIME_CLIP {
    uint16_t startFrame = 0;
    uint16_t endFrame = 0;
    uint8_t frameRate = 0;  // frames per second
};

// What a light-animation resource gives the controller: its loaded state, its animations with
// their name hashes (sorted) and the evaluation of one animation at a frame.
//
// A source counts its references: a controller holds one while the source is set on it, and the
// owner that made the source holds its own and lets go of it with Release. The last Release calls
// OnLastRelease, where an owner frees its source, so a source released by its owner while a
// controller still plays it stays alive until that controller lets go. Main thread.
class ILightAnimeSource {
public:
    void AddRef() const { ++m_refCount; }
    void Release() const {
        if (m_refCount == 0) return;
        if (--m_refCount == 0) OnLastRelease();
    }
    uint32_t GetRefCount() const { return m_refCount; }

    virtual bool IsLoaded() const = 0;
    virtual uint32_t GetAnimeCount() const = 0;
    virtual LIGHT_ANIME_CLIP GetClip(uint32_t index) const = 0;
    // The sorted name hashes of the animations (GetAnimeCount of them).
    virtual const uint32_t* GetAnimeHashes() const = 0;
    // Writes at most `capacity` values; the count written.
    virtual uint32_t Evaluate(uint32_t index, float frame, LIGHT_ANIME_VALUE* values, uint32_t capacity) const = 0;

protected:
    ~ILightAnimeSource() = default;
    // The last reference went (the owner frees the source here); nothing by default.
    virtual void OnLastRelease() const {}

private:
    mutable uint32_t m_refCount = 0;
};

class LightAnimeCtrl {
public:
    static constexpr uint32_t kValueCapacity = 64;
    static constexpr uint8_t kFlagLoop = 0x1;
    static constexpr uint8_t kFlagHoldFrame = 0x2;

    LightAnimeCtrl() = default;
    ~LightAnimeCtrl() { ClearResource(); }
    LightAnimeCtrl(const LightAnimeCtrl&) = delete;
    LightAnimeCtrl& operator=(const LightAnimeCtrl&) = delete;

    // Back to the initial values; a source held is let go.
    void Init();
    // Holds one reference on `source` (letting go of the one held before); true when a source
    // was given.
    bool SetResource(const ILightAnimeSource* source);
    // Lets go of the source's reference.
    void ClearResource();
    // The animation whose hash matches (the first of equal hashes, by bisection) from its start
    // frame; false without a loaded source or with no such hash.
    bool Play(uint32_t animeHash);
    // The current animation again from its start frame.
    bool Start();
    void Step(float dt);
    bool IsFinished() const;
    bool IsPlaying() const { return m_playing != 0; }
    // -1 when the index is outside the source's animations.
    float GetStartFrame() const;
    float GetEndFrame() const;
    // The frames of animation `index` of the source (0 without a source or outside its animations).
    uint16_t GetClipStartFrame(uint32_t index) const;
    uint16_t GetClipEndFrame(uint32_t index) const;
    bool TestFlags(uint8_t mask) const { return (m_flags & mask) != 0; }
    void SetFlags(uint8_t flags) { m_flags = flags; }
    void ClearHoldFrame() { m_flags = static_cast<uint8_t>(m_flags & ~kFlagHoldFrame); }
    void SetSpeed(float speed) { m_speed = speed; }
    float GetFrame() const { return m_frame; }
    uint32_t GetValueCount() const { return m_valueCount; }
    const LIGHT_ANIME_VALUE& GetValue(uint32_t i) const { return m_values[i < kValueCapacity ? i : 0]; }

private:
    bool StartAt(uint32_t index);
    bool HasClip() const;

    const ILightAnimeSource* m_source = nullptr;
    uint32_t m_valueCount = 0;
    LIGHT_ANIME_VALUE m_values[kValueCapacity];
    float m_frame = 0.0f;
    float m_speed = 1.0f;
    uint16_t m_index = 0;
    uint8_t m_flags = 0;
    uint8_t m_playing = 0;
};

}  // namespace vesk
