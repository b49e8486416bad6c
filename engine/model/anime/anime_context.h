// The animation system's process-wide state: one record of the lists every animation component
// works with (players, shared animation lists, animation resources, and a fourth list nothing
// reads yet). Built once at start-up; until then, and after it is withdrawn, there is none.
#pragma once

#include <cstdint>

#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/share_anime_list.h"

namespace varo {

class CResAnime;
template <class T>
class TResList;

struct ANIME_CONTEXT {
    PlayAnimeList* m_pPlayers = nullptr;
    ShareObjAnimeListList* m_pShareLists = nullptr;
    TResList<CResAnime>* m_pAnimes = nullptr;
    void* m_pReserved = nullptr;
};

// Fills the built-in record once and publishes it; later calls return the published record as it
// is. Any pointer may be null (a list the start-up could not create).
ANIME_CONTEXT* CreateAnimationContext(TResList<CResAnime>* animes, PlayAnimeList* players,
                                      ShareObjAnimeListList* shareLists);
// Withdraws the record when it is the built-in one (safe when none was created).
void ReleaseAnimationContext();
// The published record, or null.
ANIME_CONTEXT* GetAnimationContext();

}  // namespace varo
