// The engine's video decoder over the headless movie layer: up to kMaxMovies movies at once,
// each started from a stream description, advanced only by UpdateAll. A movie is preparing until
// the first update after its start, then plays until its last frame's time has passed.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/movie/video_decoder.h"
#include "platform/movie/video_decoder.h"

namespace varo {

class CCriSofdecDecoder final : public IVideoDecoder {
public:
    static constexpr uint16_t kMaxMovies = 8;

    // Starts a movie; none when every slot is busy or the stream is unusable.
    MovieHandle Play(const plat::movie::StreamInfo& stream);
    uint32_t GetMovieCount() const;

    float GetProgress(MovieHandle movie) override;
    bool IsReady(MovieHandle movie) override;
    bool IsPlaying(MovieHandle movie) override;
    float GetTiming(MovieHandle movie) override;
    int32_t GetState(MovieHandle movie) override;
    void UpdateAll(float timeStep) override;
    void Release(MovieHandle movie) override;
    void Pause(MovieHandle movie) override;
    void Resume(MovieHandle movie) override;
    void PauseAll() override;
    void ResumeAll() override;
    bool IsEnded(MovieHandle movie) override;
    bool GetFrameInfo(MovieHandle movie, VideoFrameInfo* out) override;

private:
    struct Movie {
        plat::movie::VideoDecoder decoder;
        int32_t state = kVideoNone;
        int32_t stateBeforePause = kVideoNone;
        uint16_t serial = 0;
        std::vector<uint8_t> frame;  // decoded on request
    };
    Movie* Find(MovieHandle movie);

    Movie m_movies[kMaxMovies];
};

}  // namespace varo
