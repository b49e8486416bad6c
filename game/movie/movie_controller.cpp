// The global movie controller object and movie playback by path (see movie_controller.h).
#include "game/movie/movie_controller.h"

#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/movie/active_video_decoder.h"
#include "engine/movie/cri_sofdec_decoder.h"
#include "engine/movie/movie_object_component.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/manager_types.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"

namespace vesk {
using varo::operator""_h;
namespace movie_controller_detail {
// Opening, playing and closing go through this one object's list, while state, position, length
// and volume are asked of the video decoder with the same handle. StartMovieController has to
// create the list before an open can succeed.
CMovieController g_movieController;
}  // namespace movie_controller_detail

CMovieController& GetMovieController() {
    return movie_controller_detail::g_movieController;
}

// The full-screen movies of the title and of events go through the controller: each is an object
// "movie_<path>" whose component waits for the decoder, holds the movie back until it is played,
// hands its planes to the movie pass and is closed with its object once the movie has ended.
uint32_t CreateMovie(const char* path) {
    // A null path and a failed open both give 0, so callers have a single value to test.
    return path != nullptr ? GetMovieController().Open(path) : 0;
}

bool IsMoviePreparing(uint32_t movie) {
    // A movie the decoder cannot read never gets ready: it is no longer preparing once failed,
    // so nobody waits on it for good.
    CMovieController& movies = GetMovieController();
    // A handle without a component, such as 0 or a closed movie, is not loading either, so false
    // does not by itself mean that the movie is ready.
    return movies.IsLoading(movie) && !movies.IsFailed(movie);
}

int32_t GetMovieState(uint32_t movie) {
    const uint32_t state = varo::GetVideoState(varo::MovieHandle{movie});
    // The decoder's other states pass through with their own numbers; only kVideoNone is replaced,
    // by 7.
    return state == varo::kVideoNone ? kMovieErrorState : static_cast<int32_t>(state);
}

void StartMovie(uint32_t movie, int32_t mode) {
    GetMovieController().Play(movie, static_cast<uint32_t>(mode));
}

bool IsMovieFinished(uint32_t movie) {
    return GetMovieController().IsEnd(movie);
}

float GetMoviePosition(uint32_t movie) {
    varo::IVideoDecoder* decoder = varo::GetActiveVideoDecoder();
    // Without a decoder the time is -1.0, and the test below turns that into 0: -1.0 gives 0.0f,
    // 12.5 gives 12.5f.
    const double seconds = decoder != nullptr ? decoder->GetTime(varo::MovieHandle{movie}) : -1.0;
    return seconds > 0.0 ? static_cast<float>(seconds) : 0.0f;
}

float GetMovieLength(uint32_t movie) {
    varo::IVideoDecoder* decoder = varo::GetActiveVideoDecoder();
    // Same rule as the position: 0 also stands for an unknown length, so test it before dividing
    // by it.
    const double seconds = decoder != nullptr ? decoder->GetDuration(varo::MovieHandle{movie}) : -1.0;
    return seconds > 0.0 ? static_cast<float>(seconds) : 0.0f;
}

void SetMovieVolume(uint32_t movie, float volume) {
    // The volume is not kept here: with no active decoder the request is simply dropped.
    if (varo::IVideoDecoder* decoder = varo::GetActiveVideoDecoder()) decoder->SetVolume(varo::MovieHandle{movie}, volume);
}

float GetMovieVolume(uint32_t movie) {
    // A handle with no player answers 1.0 rather than 0, so it does not read as muted.
    const plat::movie::Player* player = varo::GetEngineVideoDecoder().GetPlayer(varo::MovieHandle{movie});
    return player != nullptr ? player->GetVolume() : 1.0f;
}

namespace movie_controller_detail {
// The "CMovieUtility" step's work.
bool MovieUtilityPhase(uint32_t phase, float) {
    return varo::StepMovieController(phase);
}
}  // namespace movie_controller_detail

bool StartMovieController() {
    varo::SetMovieController(&GetMovieController());
    // The step's work is set before the list exists. OnFrame and the lookups test IsCreated, so
    // they find nothing to do until then, and the result reports the list's creation alone.
    varo::SetManagerWork(varo::ManagerType::kMovieUtility, &movie_controller_detail::MovieUtilityPhase);
    return GetMovieController().CreateMovieObjList();
}

void StopMovieController() {
    // The step loses its work first, so that it cannot run on a released list. The engine's
    // pointer is cleared only while it is still this controller; one installed in its place stays.
    varo::SetManagerWork(varo::ManagerType::kMovieUtility, nullptr);
    if (varo::GetMovieControllerInterface() == &GetMovieController()) varo::SetMovieController(nullptr);
    GetMovieController().Release();
}

varo::CMovieObjectComponent* CMovieController::FindComponent(uint32_t movie) {
    // The list keeps the object's search handle, not a pointer, so an object deleted in the
    // meantime is looked up as null instead of being reached through a stale address.
    const MOVIE_OBJ_INFO* info = movie != 0 && m_list.IsCreated() ? m_list.FindByKey(movie) : nullptr;
    varo::CObject* object = info != nullptr ? varo::FindObjectBySearchHandle(info->objectId) : nullptr;
    if (object == nullptr) return nullptr;
    return static_cast<varo::CMovieObjectComponent*>(object->FindProperty("CMovieObjectComponent"_h, false));
}

void CMovieController::Open(uint32_t* out, const char* name) {
    // Past this test the result is set to 0 at once, so each early return reports no movie and
    // only the last line writes a real handle.
    if (out == nullptr) return;
    *out = 0;
    varo::IVideoDecoder* decoder = varo::GetActiveVideoDecoder();
    if (decoder == nullptr || name == nullptr) return;
    char objectName[256];
    // "movie_" and the terminator take 7 of the 256 bytes, so at most 249 characters of the name
    // fit and the rest is cut. The decoder still gets the full name below.
    std::snprintf(objectName, sizeof objectName, "movie_%.255s", name);
    varo::CObject* object = varo::CreatePooledObject(kAreaMapObj, objectName, nullptr, 1);
    if (object == nullptr) return;
    auto* component =
        static_cast<varo::CMovieObjectComponent*>(object->FindProperty("CMovieObjectComponent"_h, true));
    if (component == nullptr) {
        varo::CObject::Delete(object);
        return;
    }
    varo::MovieHandle movie;
    decoder->OpenAndStart(&movie, name);
    // The component does not hold the movie yet, so after a failed open only the object has to go.
    if (!movie) {
        varo::CObject::Delete(object);
        return;
    }
    decoder->Pause(movie);
    // From here on the movie is closed by its component, so later failures need only delete the
    // object.
    component->SetMovie(movie);
    decoder->SetOutputTextures(movie, component->GetHolders(), varo::kVideoPlaneCount);
    // A movie the list cannot hold could never be addressed or closed: close it now.
    if (!m_list.IsCreated() || object->GetSearchHandle() == 0 ||
        m_list.CopyInsert(MOVIE_OBJ_INFO{movie.value, object->GetSearchHandle()}) == nullptr) {
        // With room for 2, a third movie opened while two are listed ends here and the caller gets
        // 0.
        varo::CObject::Delete(object);  // its component closes the movie as it leaves
        return;
    }
    *out = movie.value;
}

bool CMovieController::IsLoading(uint32_t movie) {
    const varo::CMovieObjectComponent* component = FindComponent(movie);
    return component != nullptr && !component->IsReady();
}

bool CMovieController::IsFailed(uint32_t movie) {
    const varo::CMovieObjectComponent* component = FindComponent(movie);
    // An unknown handle is not reported as failed; IsEnd is the test that answers true for it.
    return component != nullptr && component->IsFailed();
}

void CMovieController::Play(uint32_t movie, uint32_t displayValue) {
    if (varo::CMovieObjectComponent* component = FindComponent(movie)) component->StartPlay(displayValue);
}

bool CMovieController::IsEnd(uint32_t movie) {
    const MOVIE_OBJ_INFO* info = movie != 0 && m_list.IsCreated() ? m_list.FindByKey(movie) : nullptr;
    // Counting a missing movie as ended lets a caller that waits for the end go on.
    if (info == nullptr || varo::FindObjectBySearchHandle(info->objectId) == nullptr) return true;
    return varo::IsVideoEnded(varo::MovieHandle{movie});
}

void CMovieController::Close(uint32_t movie) {
    if (movie == 0 || !m_list.IsCreated() || m_list.FindByKey(movie) == nullptr) return;
    // The component is released before the entry is removed, because FindComponent reaches it
    // through that entry. A second Close of the same handle finds no entry and does nothing.
    if (varo::CMovieObjectComponent* component = FindComponent(movie)) component->Release();
    m_list.RemoveByKey(movie);
}

void CMovieController::Pause(uint32_t movie) {
    // Handle 0 pauses through the engine's call without walking the list, whereas Resume with 0
    // goes through the listed movies one by one.
    if (movie == 0) {
        varo::PauseAllVideos();
    } else {
        varo::PauseVideo(varo::MovieHandle{movie});
    }
}

void CMovieController::Resume(uint32_t movie) {
    if (movie != 0) {
        varo::ResumeVideo(varo::MovieHandle{movie});
        return;
    }
    if (!m_list.IsCreated()) return;
    // A movie that was never played stays paused.
    for (const MOVIE_OBJ_INFO& info : m_list) {
        const varo::CMovieObjectComponent* component = FindComponent(info.movieHandle);
        // Open leaves a movie paused until Play, so resuming an unstarted one would run it before
        // it is shown.
        if (component == nullptr || component->IsStarted()) varo::ResumeVideo(varo::MovieHandle{info.movieHandle});
    }
}

double CMovieController::GetTime(uint32_t movie) {
    varo::IVideoDecoder* decoder = varo::GetActiveVideoDecoder();
    // The decoder's raw value is returned, -1.0 without a decoder; GetMoviePosition is the form
    // that never goes below 0.
    return decoder != nullptr ? decoder->GetTime(varo::MovieHandle{movie}) : -1.0;
}

bool CMovieController::OnFrame(uint32_t phase) {
    if (phase != varo::kPhase02) return false;
    if (!m_list.IsCreated()) return true;
    // Handles are gathered first and closed after the walk, because Close removes entries from the
    // list being walked. The array has the list's own capacity, so all entries fit.
    uint32_t ended[kMovieObjCapacity];
    uint32_t count = 0;
    for (const MOVIE_OBJ_INFO& info : m_list) {
        if (count == kMovieObjCapacity) break;
        if (varo::FindObjectBySearchHandle(info.objectId) != nullptr &&
            !varo::IsVideoEnded(varo::MovieHandle{info.movieHandle}))
            continue;
        ended[count++] = info.movieHandle;
    }
    for (uint32_t i = 0; i < count; ++i) Close(ended[i]);
    return true;
}

void ReleaseMovie(uint32_t movie) {
    GetMovieController().Close(movie);
}

}  // namespace vesk
