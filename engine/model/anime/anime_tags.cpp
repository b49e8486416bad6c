// The tag tables of the animation files: motion events and the menu simple animation settings
// (the dynamic animation settings are the cloth plan's, engine/physics/cloth/cloth_setting.cpp).
// Rows are in binding order with hashes computed by the compiler, so every table is ready before
// any code runs. A reader that its table class does not provide yet is a pending reader: it
// accepts the entry and reports it, and the table class later gives it its body in place.
#include "engine/model/anime/anime_tags.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/simple_animation.h"

namespace varo {

// ---- motion event files ----

// The readers fill the CResMotEvent being loaded (res_mot_event.cpp).
int32_t ReadMotionEvent_COUNT(CParamCursor& cursor);
int32_t ReadMotionEvent_MOT(CParamCursor& cursor);
int32_t ReadMotionEvent_EVENT(CParamCursor& cursor);

namespace {

constinit std::array g_motionEventRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"COUNT"_h, &ReadMotionEvent_COUNT},
    {"MOT"_h, &ReadMotionEvent_MOT},
    {"EVENT"_h, &ReadMotionEvent_EVENT},
    {0, nullptr},
}));
constinit TagDispatchTable g_motionEventTable = MakeSortedTagTable(g_motionEventRows);
const char* const kMotionEventTagNames[] = {
    "COUNT",
    "MOT",
    "EVENT",
};
static_assert(std::size(kMotionEventTagNames) + 1 == std::size(g_motionEventRows));
TagCatalogueEntry g_motionEventCatalogue{"motion event files", &g_motionEventTable, kMotionEventTagNames,
                                         static_cast<uint16_t>(std::size(kMotionEventTagNames))};
const TagCatalogueRegistrar kMotionEventRegistrar(g_motionEventCatalogue);

}  // namespace

TagDispatchTable& GetMotionEventTagTable() {
    return g_motionEventTable;
}

// ---- common/menu/config/menu_simple_anime_config.cfg.bin ----

// The readers fill the CResSimpleAnime being loaded (simple_animation.cpp).
namespace {

constinit std::array g_simpleAnimeConfigRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"SIMPLE_ANIME_INFO_LIST_BEG"_h, &ReadSimpleAnimeConfig_SIMPLE_ANIME_INFO_LIST_BEG},
    {"SIMPLE_ANIME_INFO"_h, &ReadSimpleAnimeConfig_SIMPLE_ANIME_INFO},
    {"SIMPLE_ANIME_INFO_LIST_END"_h, &ReadSimpleAnimeConfig_SIMPLE_ANIME_INFO_LIST_END},
    {"SIMPLE_ANIME_INFO_REF_ANIME_CFG_INFO"_h, &ReadSimpleAnimeConfig_SIMPLE_ANIME_INFO_REF_ANIME_CFG_INFO},
    {"SIMPLE_ANIME_CFG_INFO_LIST_BEG"_h, &ReadSimpleAnimeConfig_SIMPLE_ANIME_CFG_INFO_LIST_BEG},
    {"SIMPLE_ANIME_CFG_INFO"_h, &ReadSimpleAnimeConfig_SIMPLE_ANIME_CFG_INFO},
    {"SIMPLE_ANIME_CFG_INFO_LIST_END"_h, &ReadSimpleAnimeConfig_SIMPLE_ANIME_CFG_INFO_LIST_END},
    {"SIMPLE_ANIME_CFG_INFO_REF_FRAME_INFO"_h, &ReadSimpleAnimeConfig_SIMPLE_ANIME_CFG_INFO_REF_FRAME_INFO},
    {"SIMPLE_FRAME_INFO_LIST_BEG"_h, &ReadSimpleAnimeConfig_SIMPLE_FRAME_INFO_LIST_BEG},
    {"SIMPLE_FRAME_INFO"_h, &ReadSimpleAnimeConfig_SIMPLE_FRAME_INFO},
    {"SIMPLE_FRAME_INFO_LIST_END"_h, &ReadSimpleAnimeConfig_SIMPLE_FRAME_INFO_LIST_END},
    {0, nullptr},
}));
constinit TagDispatchTable g_simpleAnimeConfigTable = MakeSortedTagTable(g_simpleAnimeConfigRows);
const char* const kSimpleAnimeConfigTagNames[] = {
    "SIMPLE_ANIME_INFO_LIST_BEG",     "SIMPLE_ANIME_INFO",
    "SIMPLE_ANIME_INFO_LIST_END",     "SIMPLE_ANIME_INFO_REF_ANIME_CFG_INFO",
    "SIMPLE_ANIME_CFG_INFO_LIST_BEG", "SIMPLE_ANIME_CFG_INFO",
    "SIMPLE_ANIME_CFG_INFO_LIST_END", "SIMPLE_ANIME_CFG_INFO_REF_FRAME_INFO",
    "SIMPLE_FRAME_INFO_LIST_BEG",     "SIMPLE_FRAME_INFO",
    "SIMPLE_FRAME_INFO_LIST_END",
};
static_assert(std::size(kSimpleAnimeConfigTagNames) + 1 == std::size(g_simpleAnimeConfigRows));
TagCatalogueEntry g_simpleAnimeConfigCatalogue{"common/menu/config/menu_simple_anime_config.cfg.bin",
                                               &g_simpleAnimeConfigTable, kSimpleAnimeConfigTagNames,
                                               static_cast<uint16_t>(std::size(kSimpleAnimeConfigTagNames))};
const TagCatalogueRegistrar kSimpleAnimeConfigRegistrar(g_simpleAnimeConfigCatalogue);

}  // namespace

TagDispatchTable& GetSimpleAnimeConfigTagTable() {
    return g_simpleAnimeConfigTable;
}

}  // namespace varo
