// The model code's lists that exist before the main code: the shared animation list
// (gmdCShareObjAnimeList, animations shared by name between models) and the play-animation
// management list of gmdCObjPlayAnime. Both are empty (capacity 0) until the model code sizes
// them; adding to them before that gives null.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/list_memory.h"

namespace varo {

struct SHARE_OBJ_ANIME_INFO {
    uint32_t nameHash = 0;
    void* anime = nullptr;  // the shared animation resource
    static constexpr auto kListKey = &SHARE_OBJ_ANIME_INFO::nameHash;
};
using gmdCShareObjAnimeList = varo::CListData<SHARE_OBJ_ANIME_INFO, uint32_t, varo::CListDataMemory<1>,
                                              varo::CListDataDataIF<SHARE_OBJ_ANIME_INFO>>;
gmdCShareObjAnimeList& GetShareObjAnimeList();

struct PLAY_MANAGE_INFO {
    uint32_t handle = 0;
    void* playAnime = nullptr;  // the gmdCObjPlayAnime played
    static constexpr auto kListKey = &PLAY_MANAGE_INFO::handle;
};
using PlayManageInfoList = varo::CListData<PLAY_MANAGE_INFO, uint32_t, varo::CListDataMemory<1>,
                                           varo::CListDataDataIF<PLAY_MANAGE_INFO>>;
PlayManageInfoList& GetPlayManageInfoList();

}  // namespace varo
