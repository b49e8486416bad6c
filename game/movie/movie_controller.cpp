// The global movie controller object and movie playback by path (see movie_controller.h).
#include "game/movie/movie_controller.h"

#include "engine/movie/active_video_decoder.h"
#include "engine/movie/cri_sofdec_decoder.h"

namespace vesk {
namespace movie_controller_detail {
CMovieController g_movieController;
}  // namespace movie_controller_detail

CMovieController& GetMovieController() {
    return movie_controller_detail::g_movieController;
}

namespace movie_controller_detail {
// One second of blank frames per file.
constexpr plat::movie::StreamInfo kBlankStream{16, 16, 30.0, 30};
constexpr float kBlankLength = 1.0f;
uint32_t g_lastMovie = 0;
float g_lastVolume = 1.0f;
}  // namespace movie_controller_detail

uint32_t CreateMovie(const char* path) {
    auto* decoder = static_cast<varo::CCriSofdecDecoder*>(varo::GetActiveVideoDecoder());
    if (path == nullptr || decoder == nullptr) return 0;
    return decoder->Play(movie_controller_detail::kBlankStream).value;
}

bool IsMoviePreparing(uint32_t movie) {
    return varo::GetVideoState(varo::MovieHandle{movie}) == varo::kVideoPreparing;
}

int32_t GetMovieState(uint32_t movie) {
    const int32_t state = varo::GetVideoState(varo::MovieHandle{movie});
    return state == varo::kVideoNone ? kMovieErrorState : state;
}

void StartMovie(uint32_t movie, int32_t) {
    varo::ResumeVideo(varo::MovieHandle{movie});  // the decoder plays from its first update
}

bool IsMovieFinished(uint32_t movie) {
    const int32_t state = varo::GetVideoState(varo::MovieHandle{movie});
    return state == varo::kVideoEnded || state == varo::kVideoNone;
}

float GetMoviePosition(uint32_t movie) {
    const float ms = varo::GetVideoTiming(varo::MovieHandle{movie});
    return ms > 0.0f ? ms / 1000.0f : 0.0f;
}

float GetMovieLength(uint32_t) {
    return movie_controller_detail::kBlankLength;
}

void SetMovieVolume(uint32_t movie, float volume) {
    movie_controller_detail::g_lastMovie = movie;
    movie_controller_detail::g_lastVolume = volume;
}

float GetMovieVolume(uint32_t movie) {
    return movie == movie_controller_detail::g_lastMovie ? movie_controller_detail::g_lastVolume : 1.0f;
}

uint32_t CMovieController::Open(const char* name) {
    const uint32_t movie = CreateMovie(name);
    if (movie == 0) return 0;
    varo::PauseVideo(varo::MovieHandle{movie});  // waits paused for its play request
    if (m_list.IsCreated()) m_list.CopyInsert(MOVIE_OBJ_INFO{movie, 0});
    return movie;
}

void CMovieController::Play(uint32_t handle, uint32_t) {
    if (handle != 0) varo::ResumeVideo(varo::MovieHandle{handle});
}

bool CMovieController::IsEnd(uint32_t handle) {
    if (handle == 0 || !m_list.IsCreated() || m_list.FindByKey(handle) == nullptr) return true;
    return IsMovieFinished(handle);
}

void CMovieController::Close(uint32_t handle) {
    if (handle == 0) return;
    ReleaseMovie(handle);
    if (m_list.IsCreated() && m_list.FindByKey(handle) != nullptr) m_list.RemoveByKey(handle);
}

void ReleaseMovie(uint32_t movie) {
    if (movie != 0) varo::ReleaseVideo(varo::MovieHandle{movie});
}

}  // namespace vesk
