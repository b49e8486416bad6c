// The engine's video decoder interface: movies opened from files, addressed by the handle the
// decoder gave, advanced by one update a frame that uploads each due frame into the caller's
// texture holders. The defaults are what a decoder that plays nothing answers ("nothing to wait
// for"); every operation ignores handle 0 and stale handles, whose queries give false, -1 or 0.
#pragma once

#include <cstdint>

#include "platform/gfx/gfx_types.h"

namespace varo {

// Slot index in the high 16 bits, a process-wide serial (never 0) in the low 16; 0 is none. A
// handle is valid while its slot holds the same handle.
struct MovieHandle {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(const MovieHandle&, const MovieHandle&) = default;
};

// Decoder states of a movie.
enum VideoState : uint32_t {
    kVideoNone = 0,
    kVideoStopped = 1,
    kVideoPreparing = 2,
    kVideoReady = 3,
    kVideoPlaying = 4,
    kVideoEnded = 5,
    kVideoPaused = 6,
    kVideoError = 7,
};

// A plane's device objects as the caller keeps them (the third is always null for movie
// planes). Each upload releases what the holder had and stores new references.
struct VIDEO_TEXTURE_HOLDER {
    plat::gfx::Texture* texture = nullptr;
    plat::gfx::ShaderResourceView* view = nullptr;
    plat::gfx::UnorderedAccessView* third = nullptr;
    // Drops the three references.
    void Release();
};

inline constexpr uint32_t kVideoPlaneCount = 4;  // luma, Cb, Cr, alpha

class IVideoDecoder {
public:
    virtual ~IVideoDecoder() = default;
    // Opens and starts the movie, then pauses it.
    virtual void OpenPrepared(MovieHandle* out, const char* path) {
        OpenAndStart(out, path);
        if (out != nullptr) Pause(*out);
    }
    virtual void Start(MovieHandle movie) { Resume(movie); }
    virtual void OpenAndStart(MovieHandle* out, const char*) {
        if (out != nullptr) *out = {};
    }
    virtual void Close(MovieHandle) {}
    virtual void Pause(MovieHandle) {}
    virtual void PauseAll() {}
    virtual void Resume(MovieHandle) {}
    virtual void ResumeAll() {}
    // Seconds of the frame on show while playing; -1 otherwise.
    virtual double GetTime(MovieHandle) { return 0.0; }
    virtual bool IsReadyOrPlaying(MovieHandle) { return true; }
    virtual bool IsShowable(MovieHandle) { return true; }
    virtual bool IsEnded(MovieHandle) { return true; }
    // Keeps `count` holder pointers (luma, Cb, Cr, alpha) that the frame uploads fill.
    virtual void SetOutputTextures(MovieHandle, VIDEO_TEXTURE_HOLDER*, uint32_t) {}
    // Seconds; -1 for an invalid handle or a movie without a frame rate.
    virtual double GetDuration(MovieHandle) { return -1.0; }
    virtual void Update(float) {}
    virtual uint32_t GetState(MovieHandle) { return kVideoNone; }
    // The kit's playback query: the played fraction while playing, else -1.
    virtual float GetPlaybackValue(MovieHandle) { return -1.0f; }
    virtual void SetVolume(MovieHandle, float) {}
    virtual void SetManualClock(MovieHandle, uint64_t, uint64_t) {}
    virtual void SetManualClockAll(uint64_t, uint64_t) {}
    virtual void SetSystemClock(MovieHandle) {}
    virtual void SetSystemClockAll() {}
};

}  // namespace varo
