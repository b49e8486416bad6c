// The game's movie controller: for now its list of movie objects {movie handle, object id},
// keyed by movie handle, created at start-up with room for 2 in MAP_OBJ. The movie playback
// itself comes with the sound and movie code.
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

private:
    List m_list;
};

// The global movie controller (a static object of its own).
CMovieController& GetMovieController();

}  // namespace vesk
