// The engine's video decoder interface: per-movie queries and controls addressed by the handle
// the decoder gave when the movie started, and one update that advances every movie by the
// frame's time step. A handle that names no movie is answered with the "none" value of each
// operation, never an error.
#pragma once

#include <cstdint>

namespace varo {

// Slot + 1 in the low 16 bits and the slot's serial above; 0 is none. A movie's handle stops
// working when the movie is released, even after its slot is reused.
struct MovieHandle {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(const MovieHandle&, const MovieHandle&) = default;
};

// Playback state codes of the engine.
enum VideoState : int32_t {
    kVideoNone = 0,  // no movie
    kVideoPreparing = 1,  // started, first frame not yet shown
    kVideoPlaying = 2,
    kVideoPaused = 3,
    kVideoEnded = 4,
};

// The frame a movie shows now; `pixels` stay valid until the movie's next update or release.
struct VideoFrameInfo {
    uint32_t frameIndex = 0;
    uint32_t frameCount = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    const uint8_t* pixels = nullptr;  // RGBA, rows top to bottom
    uint32_t size = 0;
};

class IVideoDecoder {
public:
    virtual ~IVideoDecoder() = default;
    // Frames shown over total frames of a playing movie; -1 when it is not playing.
    virtual float GetProgress(MovieHandle movie) = 0;
    // The movie's player is ready or playing.
    virtual bool IsReady(MovieHandle movie) = 0;
    virtual bool IsPlaying(MovieHandle movie) = 0;
    // Playback time in milliseconds; -1 for a handle that names no movie.
    virtual float GetTiming(MovieHandle movie) = 0;
    virtual int32_t GetState(MovieHandle movie) = 0;
    virtual void UpdateAll(float timeStep) = 0;
    virtual void Release(MovieHandle movie) = 0;
    virtual void Pause(MovieHandle movie) = 0;
    virtual void Resume(MovieHandle movie) = 0;
    virtual void PauseAll() = 0;
    virtual void ResumeAll() = 0;
    // True when the movie has ended or names none.
    virtual bool IsEnded(MovieHandle movie) = 0;
    virtual bool GetFrameInfo(MovieHandle movie, VideoFrameInfo* out) = 0;
};

}  // namespace varo
