// Movie slots and their state machine. A handle is accepted only when its slot is busy and its
// serial matches, so a released movie's handle cannot reach the next movie in that slot.
#include "engine/movie/cri_sofdec_decoder.h"

namespace varo {

MovieHandle CCriSofdecDecoder::Play(const plat::movie::StreamInfo& stream) {
    for (uint16_t slot = 0; slot < kMaxMovies; ++slot) {
        Movie& movie = m_movies[slot];
        if (movie.state != kVideoNone) continue;
        if (!movie.decoder.Open(stream)) return {};
        movie.serial = static_cast<uint16_t>(movie.serial + 1);
        movie.state = kVideoPreparing;
        return MovieHandle{uint32_t{movie.serial} << 16 | uint32_t(slot + 1)};
    }
    return {};
}

uint32_t CCriSofdecDecoder::GetMovieCount() const {
    uint32_t count = 0;
    for (const Movie& movie : m_movies) count += movie.state != kVideoNone ? 1u : 0u;
    return count;
}

CCriSofdecDecoder::Movie* CCriSofdecDecoder::Find(MovieHandle handle) {
    const uint32_t slot = (handle.value & 0xFFFFu);
    if (slot == 0 || slot > kMaxMovies) return nullptr;
    Movie& movie = m_movies[slot - 1];
    if (movie.state == kVideoNone || movie.serial != (handle.value >> 16)) return nullptr;
    return &movie;
}

float CCriSofdecDecoder::GetProgress(MovieHandle handle) {
    const Movie* movie = Find(handle);
    if (movie == nullptr || movie->state != kVideoPlaying) return -1.0f;
    return static_cast<float>(movie->decoder.GetFramesShown()) /
           static_cast<float>(movie->decoder.GetInfo().frameCount);
}

bool CCriSofdecDecoder::IsReady(MovieHandle handle) {
    const Movie* movie = Find(handle);
    if (movie == nullptr) return false;
    return movie->state == kVideoPlaying ||
           (movie->state == kVideoPaused && movie->stateBeforePause == kVideoPlaying);
}

bool CCriSofdecDecoder::IsPlaying(MovieHandle handle) {
    const Movie* movie = Find(handle);
    return movie != nullptr && movie->state == kVideoPlaying;
}

float CCriSofdecDecoder::GetTiming(MovieHandle handle) {
    const Movie* movie = Find(handle);
    if (movie == nullptr) return -1.0f;
    return static_cast<float>(movie->decoder.GetTime() * 1000.0);
}

int32_t CCriSofdecDecoder::GetState(MovieHandle handle) {
    const Movie* movie = Find(handle);
    return movie != nullptr ? movie->state : kVideoNone;
}

void CCriSofdecDecoder::UpdateAll(float timeStep) {
    for (Movie& movie : m_movies) {
        if (movie.state == kVideoPreparing) {
            movie.state = kVideoPlaying;  // the first frame shows at time 0
        } else if (movie.state == kVideoPlaying) {
            movie.decoder.Advance(timeStep);
            if (movie.decoder.IsFinished()) movie.state = kVideoEnded;
        }
    }
}

void CCriSofdecDecoder::Release(MovieHandle handle) {
    Movie* movie = Find(handle);
    if (movie == nullptr) return;
    movie->decoder.Close();
    movie->state = kVideoNone;
    movie->frame.clear();
    movie->frame.shrink_to_fit();
}

void CCriSofdecDecoder::Pause(MovieHandle handle) {
    Movie* movie = Find(handle);
    if (movie == nullptr || movie->state == kVideoPaused || movie->state == kVideoEnded) return;
    movie->stateBeforePause = movie->state;
    movie->state = kVideoPaused;
}

void CCriSofdecDecoder::Resume(MovieHandle handle) {
    Movie* movie = Find(handle);
    if (movie == nullptr || movie->state != kVideoPaused) return;
    movie->state = movie->stateBeforePause;
}

void CCriSofdecDecoder::PauseAll() {
    for (uint16_t slot = 0; slot < kMaxMovies; ++slot) {
        Pause(MovieHandle{uint32_t{m_movies[slot].serial} << 16 | uint32_t(slot + 1)});
    }
}

void CCriSofdecDecoder::ResumeAll() {
    for (uint16_t slot = 0; slot < kMaxMovies; ++slot) {
        Resume(MovieHandle{uint32_t{m_movies[slot].serial} << 16 | uint32_t(slot + 1)});
    }
}

bool CCriSofdecDecoder::IsEnded(MovieHandle handle) {
    const Movie* movie = Find(handle);
    return movie == nullptr || movie->state == kVideoEnded;
}

bool CCriSofdecDecoder::GetFrameInfo(MovieHandle handle, VideoFrameInfo* out) {
    Movie* movie = Find(handle);
    if (movie == nullptr || out == nullptr) return false;
    const plat::movie::VideoDecoder& decoder = movie->decoder;
    movie->frame.resize(decoder.GetFrameSize());
    const uint32_t index = decoder.GetFrameIndex();
    if (!decoder.DecodeFrame(index, movie->frame.data(), movie->frame.size())) return false;
    *out = {index,
            decoder.GetInfo().frameCount,
            decoder.GetInfo().width,
            decoder.GetInfo().height,
            movie->frame.data(),
            static_cast<uint32_t>(movie->frame.size())};
    return true;
}

}  // namespace varo
