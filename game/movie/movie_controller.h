// The game's movie controller: full-screen movies by name, each on an engine object
// "movie_<name>" carrying a CMovieObjectComponent, listed {movie handle, object search handle}
// keyed by movie handle (room for 2, memory area 19, created at start-up); and the playback of a
// movie file by path through that controller, as the title and events use it (handle 0: none),
// with the player's state, position, length and volume from the engine's video decoder. A movie
// is preparing until the decoder has read it; one that cannot be played reports the error state.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/movie/movie_controller.h"

namespace varo {
class CMovieObjectComponent;
}

namespace vesk {

class CMovieController final : public varo::IMovieController {
public:
    struct MOVIE_OBJ_INFO {
        uint32_t movieHandle = 0;
        uint32_t objectId = 0;  // the object's search handle
        static constexpr auto kListKey = &MOVIE_OBJ_INFO::movieHandle;
    };
    using List = varo::CListData<MOVIE_OBJ_INFO, unsigned int, varo::CListDataMemory<1>,
                                 varo::CListDataDataIF<MOVIE_OBJ_INFO, unsigned int, 1>>;
    static constexpr uint8_t kAreaMapObj = 19;
    static constexpr uint32_t kMovieObjCapacity = 2;

    // Sets the memory area to MAP_OBJ and creates the keyed list with room for 2.
    bool CreateMovieObjList() { return m_list.Create(kAreaMapObj, kMovieObjCapacity, true); }
    void Release() { m_list.Release(); }
    List& GetList() { return m_list; }

    // Creates the object and its component, opens and starts the movie paused with the
    // component's holders, and lists it. 0 (and no object) when the decoder cannot open it or the
    // list is full: a movie nothing could address is closed at once.
    void Open(uint32_t* out, const char* name) override;
    uint32_t Open(const char* name) {
        uint32_t movie = 0;
        Open(&movie, name);
        return movie;
    }
    bool IsLoading(uint32_t movie) override;
    bool IsFailed(uint32_t movie) override;
    void Play(uint32_t movie, uint32_t displayValue) override;
    // True for a handle not listed and for one whose object is gone.
    bool IsEnd(uint32_t movie) override;
    void Close(uint32_t movie) override;
    void Pause(uint32_t movie) override;
    // 0: every listed movie that was played (or has no component).
    void Resume(uint32_t movie) override;
    double GetTime(uint32_t movie) override;
    void GetHandle(uint32_t* out, uint32_t movie) override {
        if (out != nullptr) *out = movie;
    }
    uint32_t GetHandle(uint32_t movie) const { return movie; }
    // Phase 0x2: closes every listed movie that ended or lost its object.
    bool OnFrame(uint32_t phase) override;

    // The component of a listed movie (null when not listed or its object is gone).
    varo::CMovieObjectComponent* FindComponent(uint32_t movie);

private:
    List m_list;
};

// The global movie controller (a static object of its own).
CMovieController& GetMovieController();
// Start-up: the object list, the controller installed as the engine's, and the "CMovieUtility"
// step given its work (the controller's frame step).
bool StartMovieController();
// Teardown: the step's work and the engine's pointer cleared, the list released.
void StopMovieController();

inline constexpr int32_t kMovieErrorState = 7;
// The movie of a file opened through the controller (its object and component made, the movie
// held back until started); 0 when it cannot be opened.
uint32_t CreateMovie(const char* path);
// The controller's movie is not ready yet and has not failed.
bool IsMoviePreparing(uint32_t movie);
// The player's state: kMovieErrorState for a movie that cannot play.
int32_t GetMovieState(uint32_t movie);
// The controller's play (the mode is the display value handed to the movie pass).
void StartMovie(uint32_t movie, int32_t mode);
// The controller's end test: true once the movie ended or was closed.
bool IsMovieFinished(uint32_t movie);
// Play position and length in seconds.
float GetMoviePosition(uint32_t movie);
float GetMovieLength(uint32_t movie);
void SetMovieVolume(uint32_t movie, float volume);
float GetMovieVolume(uint32_t movie);
// The controller's close: the movie's object goes at the frame's end, the decoder's slot with it.
void ReleaseMovie(uint32_t movie);

}  // namespace vesk
