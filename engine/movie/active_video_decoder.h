// The process-wide active video decoder and the forwarders the engine calls, which work whether
// or not a decoder is installed: with none they answer "nothing plays, nothing to wait for"
// (progress and timing -1, ready and playing true, state 0, ended true). The pointer is written
// at start-up and shutdown only.
#pragma once

#include <cstdint>

#include "engine/movie/video_decoder.h"
#include "engine/runtime/frame_context.h"

namespace varo {

// Installs the engine's decoder instance (CCriSofdecDecoder).
void InstallActiveVideoDecoder();
void ClearActiveVideoDecoder();
IVideoDecoder* GetActiveVideoDecoder();

// The played fraction of a playing movie, -1 otherwise.
float GetVideoProgress(MovieHandle movie);
bool IsVideoReady(MovieHandle movie);
bool IsVideoPlaying(MovieHandle movie);
// Milliseconds of the frame on show; -1 when the movie does not play or names none.
float GetVideoTiming(MovieHandle movie);
// Runs the decoder's update with the frame's time step; always true.
bool UpdateAllVideos(const FrameContext& frame);
uint32_t GetVideoState(MovieHandle movie);
void ReleaseVideo(MovieHandle movie);
void PauseVideo(MovieHandle movie);
void ResumeVideo(MovieHandle movie);
void PauseAllVideos();
void ResumeAllVideos();
bool IsVideoEnded(MovieHandle movie);

}  // namespace varo
