// The menu simple-animation configuration request.
#include "engine/menu/menu_simple_anime_config.h"

#include "engine/file/res_list.h"
#include "engine/file/res_load_manager.h"
#include "engine/file/res_request.h"
#include "engine/foundation/hash.h"
#include "engine/model/res_model_kinds.h"

namespace varo {

// Reduces a path to the hash of its last component and uses that one key to find, request and
// cancel the configuration. The key is computed on first use and kept in a function static, so the
// three operations always mean the same resource.
uint32_t CalcResourceBaseNameHash(const char* path) {
    if (path == nullptr || path[0] == '\0') return 0;
    const char* base = path;
    for (const char* p = path; *p != '\0'; ++p) {
        // A separator counts only when a character follows it, so a trailing one stays part of the
        // name: "a/b/" hashes "b/", not an empty text.
        if ((*p == '/' || *p == '\\') && p[1] != '\0') base = p + 1;
    }
    return CalcNameHash(base);
}

namespace menu_simple_anime_config_detail {

// The configuration's key, worked out once from its fixed path.
uint32_t MenuSimpleAnimeConfigKey() {
    static const uint32_t key = CalcResourceBaseNameHash(kMenuSimpleAnimeConfigPath);
    return key;
}

}  // namespace menu_simple_anime_config_detail

CResSimpleAnime* FindMenuSimpleAnimeConfig() {
    TResList<CResSimpleAnime>* list = TResListRegistry<CResSimpleAnime>::GetCurrentList();
    return list != nullptr ? list->FindByHash(menu_simple_anime_config_detail::MenuSimpleAnimeConfigKey())
                           : nullptr;
}

CResSimpleAnime* RequestMenuSimpleAnimeConfig() {
    return RequestResourceByKey<CResSimpleAnime>(menu_simple_anime_config_detail::MenuSimpleAnimeConfigKey(),
                                                 kMenuSimpleAnimeConfigPath, nullptr,
                                                 &ResLoadCallback<&SetupResourceKind<CResSimpleAnime>>, 0);
}

void CancelMenuSimpleAnimeConfigLoad() {
    CResLoadManager* manager = CResLoadManager::GetCurrent();
    // The removal goes by key alone, so it needs no resource pointer and works even if the
    // resource was never found.
    if (manager != nullptr && manager->IsCreated())
        manager->Remove(menu_simple_anime_config_detail::MenuSimpleAnimeConfigKey(), false);
}

}  // namespace varo
