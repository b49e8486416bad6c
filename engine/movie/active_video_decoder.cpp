// Forwarders to the active video decoder with the answers used when movie playback is absent.
#include "engine/movie/active_video_decoder.h"

#include <atomic>

#include "engine/movie/cri_sofdec_decoder.h"

namespace varo {

namespace active_video_detail {
// The release store and acquire load pair up, so a thread that sees the pointer also sees the
// decoder's finished construction.
std::atomic<IVideoDecoder*> g_active{nullptr};

IVideoDecoder* Active() {
    return g_active.load(std::memory_order_acquire);
}
}  // namespace active_video_detail

using active_video_detail::Active;

void InstallActiveVideoDecoder() {
    // The first call constructs the decoder instance. Its slots are not set up here; until
    // StartVideoDecoder succeeds, opening a movie yields handle 0.
    active_video_detail::g_active.store(&GetEngineVideoDecoder(), std::memory_order_release);
}

void ClearActiveVideoDecoder() {
    // Only unhooks the pointer. Open movies stay open in the decoder until it closes them or is
    // stopped.
    active_video_detail::g_active.store(nullptr, std::memory_order_release);
}

IVideoDecoder* GetActiveVideoDecoder() {
    return Active();
}

float GetVideoProgress(MovieHandle movie) {
    // The pointer is loaded once into a local, so the null test and the call use the same value
    // even if the decoder is cleared in between.
    IVideoDecoder* decoder = Active();
    return decoder != nullptr ? decoder->GetPlaybackValue(movie) : -1.0f;
}

bool IsVideoReady(MovieHandle movie) {
    IVideoDecoder* decoder = Active();
    // True without a decoder lets code that waits for a movie go on. An installed decoder answers
    // false for a handle it does not know.
    return decoder != nullptr ? decoder->IsReadyOrPlaying(movie) : true;
}

bool IsVideoPlaying(MovieHandle movie) {
    IVideoDecoder* decoder = Active();
    return decoder != nullptr ? decoder->IsShowable(movie) : true;
}

float GetVideoTiming(MovieHandle movie) {
    IVideoDecoder* decoder = Active();
    const double seconds = decoder != nullptr ? decoder->GetTime(movie) : -1.0;
    // The sign is tested before scaling, so "no time" stays -1 instead of becoming -1000; 2.5
    // seconds give 2500.
    return seconds >= 0.0 ? static_cast<float>(seconds * 1000.0) : -1.0f;
}

bool UpdateAllVideos(const FrameContext& frame) {
    if (IVideoDecoder* decoder = Active()) decoder->Update(frame.timeStep);
    return true;
}

uint32_t GetVideoState(MovieHandle movie) {
    IVideoDecoder* decoder = Active();
    return decoder != nullptr ? decoder->GetState(movie) : 0;
}

void ReleaseVideo(MovieHandle movie) {
    if (IVideoDecoder* decoder = Active()) decoder->Close(movie);
}

void PauseVideo(MovieHandle movie) {
    if (IVideoDecoder* decoder = Active()) decoder->Pause(movie);
}

void ResumeVideo(MovieHandle movie) {
    if (IVideoDecoder* decoder = Active()) decoder->Resume(movie);
}

void PauseAllVideos() {
    if (IVideoDecoder* decoder = Active()) decoder->PauseAll();
}

void ResumeAllVideos() {
    if (IVideoDecoder* decoder = Active()) decoder->ResumeAll();
}

bool IsVideoEnded(MovieHandle movie) {
    IVideoDecoder* decoder = Active();
    return decoder != nullptr ? decoder->IsEnded(movie) : true;
}
}  // namespace varo
