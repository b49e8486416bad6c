// The game's movie controller: its list of movie objects {movie handle, object id}, keyed by
// movie handle, created at start-up with room for 2 in MAP_OBJ, and the playback of a movie file
// by path on the engine's video decoder (handle 0: none). A movie is preparing until the
// decoder's next frame step; one that cannot be started reports the error state. The movie
// layer shows blank frames, one second per file.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"

namespace vesk {

class CMovieController {
public:
    struct MOVIE_OBJ_INFO {
        uint32_t movieHandle = 0;
        uint32_t objectId = 0;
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

    // A movie by file name, addressed by its decoder handle: opened paused and listed (0 when the
    // decoder refuses it; a movie that finds the list full plays unlisted, so nothing here can
    // address it). Play resumes it; IsEnd is true once it has ended, for a handle not listed and
    // for one whose movie is gone; Close releases it and drops its entry.
    uint32_t Open(const char* name);
    void Play(uint32_t handle, uint32_t displayValue);
    bool IsEnd(uint32_t handle);
    void Close(uint32_t handle);
    uint32_t GetHandle(uint32_t handle) const { return handle; }

private:
    List m_list;
};

// The global movie controller (a static object of its own).
CMovieController& GetMovieController();

inline constexpr int32_t kMovieErrorState = 7;
// Creates the movie of a file; 0 when the decoder refuses it.
uint32_t CreateMovie(const char* path);
bool IsMoviePreparing(uint32_t movie);
// The player's state: kMovieErrorState for a movie that cannot play.
int32_t GetMovieState(uint32_t movie);
void StartMovie(uint32_t movie, int32_t mode);
bool IsMovieFinished(uint32_t movie);
// Play position and length in seconds.
float GetMoviePosition(uint32_t movie);
float GetMovieLength(uint32_t movie);
void SetMovieVolume(uint32_t movie, float volume);
float GetMovieVolume(uint32_t movie);
void ReleaseMovie(uint32_t movie);

}  // namespace vesk
