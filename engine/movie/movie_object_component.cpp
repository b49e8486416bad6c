// CMovieObjectComponent (see movie_object_component.h) and the movie pass's record pointer.
#include "engine/movie/movie_object_component.h"

#include "engine/movie/active_video_decoder.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"

namespace varo {
namespace movie_object_detail {
// Phase 0x10 fetches this pointer at each step. While it is null, Show still releases a finished
// component but writes no record.
MovieFrame* g_passFrame = nullptr;
}  // namespace movie_object_detail

void SetMoviePassFrame(MovieFrame* frame) {
    movie_object_detail::g_passFrame = frame;
}

MovieFrame* GetMoviePassFrame() {
    return movie_object_detail::g_passFrame;
}

CComponentType* CMovieObjectComponent::StaticComponentType() {
    static CComponentType s_type("CMovieObjectComponent", kPhase02 | kPhase10);
    return &s_type;
}

// The decoder fills these holders through pointers it keeps, so the movie is closed before they
// are released.
void CMovieObjectComponent::Detach() {
    CComponent::Detach();
    ReleaseVideo(m_movie);
    m_movie = {};
    for (VIDEO_TEXTURE_HOLDER& holder : m_holders) holder.Release();
}

// Ready and failed both latch: once either is set, the decoder's state is not asked for again. The
// pause repeats each step until StartPlay sets m_started.
void CMovieObjectComponent::Follow() {
    IVideoDecoder* decoder = GetActiveVideoDecoder();
    if (m_failed == 0 && m_ready == 0) {
        if (decoder == nullptr) {
            m_ready = 1;  // nothing to wait for
        } else if (decoder->GetState(m_movie) == kVideoError) {
            m_failed = 1;
        } else if (decoder->IsReadyOrPlaying(m_movie) && decoder->IsShowable(m_movie)) {
            m_ready = 1;
        }
    }
    // A ready movie waits paused for its play request.
    if (m_ready != 0 && m_started == 0 && decoder != nullptr) decoder->Pause(m_movie);
}

// The finished check comes first, so even a hidden object gets released. Every false return leaves
// the record untouched.
bool CMovieObjectComponent::Show(MovieFrame* pass) {
    if (m_finished != 0) {
        Release();
        return false;
    }
    const CObject* owner = GetObject();
    if (owner == nullptr || !owner->HasFlag(kObjectDisplay) || owner->HasFlag(kObjectPendingDelete)) return false;
    // A root object skips the hierarchy check.
    if (!owner->HasFlag(kObjectRoot) && !owner->IsActiveInHierarchy()) return false;
    if (m_ready == 0 || m_started == 0 || !IsVideoReady(m_movie) || pass == nullptr) return false;
    pass->holders = m_holders;
    pass->displayValue = m_displayValue;
    // Display value 0 still hands over the holders and returns true, but with enabled false.
    pass->enabled = m_displayValue != 0;
    return true;
}

void CMovieObjectComponent::StartPlay(uint32_t displayValue) {
    ResumeVideo(m_movie);
    m_displayValue = displayValue;
    m_started = 1;
}

// The movie itself stays open until Detach closes it.
void CMovieObjectComponent::Release() {
    for (VIDEO_TEXTURE_HOLDER& holder : m_holders) holder.Release();
    m_displayValue = 0;
    if (CObject* owner = GetObject()) owner->RequestDelete();
}

}  // namespace varo
