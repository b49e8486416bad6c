// The engine's movie controller interface: full-screen movies opened by name and addressed by
// their decoder handle, and the frame step that closes movies that have ended. The game installs
// its controller at start-up; the frame step goes through that pointer.
#pragma once

#include <cstdint>

namespace varo {

class IMovieController {
public:
    virtual ~IMovieController() = default;
    // Outputs the movie's handle, 0 when it could not be opened.
    virtual void Open(uint32_t* out, const char* name) = 0;
    virtual bool IsLoading(uint32_t movie) = 0;
    virtual bool IsFailed(uint32_t movie) = 0;
    virtual void Play(uint32_t movie, uint32_t displayValue) = 0;
    virtual bool IsEnd(uint32_t movie) = 0;
    virtual void Close(uint32_t movie) = 0;
    // 0: every movie.
    virtual void Pause(uint32_t movie) = 0;
    virtual void Resume(uint32_t movie) = 0;
    virtual double GetTime(uint32_t movie) = 0;
    virtual void GetHandle(uint32_t* out, uint32_t movie) = 0;
    // The "CMovieUtility" step: true for phase 0x2, the one it works in.
    virtual bool OnFrame(uint32_t phase) = 0;
};

void SetMovieController(IMovieController* controller);
IMovieController* GetMovieControllerInterface();

// The frame step through the installed controller (false without one).
bool StepMovieController(uint32_t phase);

}  // namespace varo
