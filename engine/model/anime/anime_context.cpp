// The animation system's process-wide record.
#include "engine/model/anime/anime_context.h"

namespace varo {
namespace anime_context_detail {

// Static storage, so a pointer kept past the release still points at this record, with its fields
// null.
ANIME_CONTEXT g_animeContext;
ANIME_CONTEXT* g_pAnimeContext = nullptr;

}  // namespace anime_context_detail

ANIME_CONTEXT* CreateAnimationContext(TResList<CResAnime>* animes, PlayAnimeList* players,
                                      ShareObjAnimeListList* shareLists) {
    using namespace anime_context_detail;
    // A repeat call drops its arguments, so new lists need a release first.
    if (g_pAnimeContext != nullptr) return g_pAnimeContext;
    // Follows the field order of the struct, not the parameter order: animes comes third.
    g_animeContext = ANIME_CONTEXT{players, shareLists, animes, nullptr};
    g_pAnimeContext = &g_animeContext;
    return g_pAnimeContext;
}

void ReleaseAnimationContext() {
    using namespace anime_context_detail;
    if (g_pAnimeContext != &g_animeContext) return;
    g_pAnimeContext = nullptr;
    // Clears the pointers only; the lists themselves are not freed here.
    g_animeContext = ANIME_CONTEXT{};
}

ANIME_CONTEXT* GetAnimationContext() {
    return anime_context_detail::g_pAnimeContext;
}

}  // namespace varo
