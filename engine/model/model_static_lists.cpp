// Static instances, empty (capacity 0, no buffer) until their owner sizes them.
#include "engine/model/model_static_lists.h"

namespace varo {
namespace model_static_lists_detail {
gmdCShareObjAnimeList g_shareObjAnimeList;
PlayManageInfoList g_playManageInfoList;
}  // namespace model_static_lists_detail

gmdCShareObjAnimeList& GetShareObjAnimeList() {
    return model_static_lists_detail::g_shareObjAnimeList;
}
PlayManageInfoList& GetPlayManageInfoList() {
    return model_static_lists_detail::g_playManageInfoList;
}
}  // namespace varo
