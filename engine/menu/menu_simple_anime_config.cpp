// The menu simple-animation configuration request.
#include "engine/menu/menu_simple_anime_config.h"

#include <cstring>

#include "engine/file/res_list.h"
#include "engine/file/res_load_manager.h"
#include "engine/file/res_request.h"
#include "engine/foundation/hash.h"
#include "engine/model/res_model_kinds.h"

namespace varo {

uint32_t CalcResourceBaseNameHash(const char* path) {
    if (path == nullptr || path[0] == '\0') return 0;
    const char* base = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if ((*p == '/' || *p == '\\') && p[1] != '\0') base = p + 1;
    }
    return CalcNameHash(base);
}

CResSimpleAnime* FindMenuSimpleAnimeConfig() {
    TResList<CResSimpleAnime>* list = TResListRegistry<CResSimpleAnime>::GetCurrentList();
    return list != nullptr ? list->FindByHash(CalcResourceBaseNameHash(kMenuSimpleAnimeConfigPath)) : nullptr;
}

CResSimpleAnime* RequestMenuSimpleAnimeConfig() {
    TResList<CResSimpleAnime>* list = TResListRegistry<CResSimpleAnime>::GetCurrentList();
    if (list == nullptr) return nullptr;
    const uint32_t key = CalcResourceBaseNameHash(kMenuSimpleAnimeConfigPath);
    CResSimpleAnime* resource = list->FindByHash(key);
    if (resource != nullptr) {
        if (!resource->NeedsLoad()) return resource;
    } else {
        resource = list->AddWithKey(key);
        if (resource == nullptr) return nullptr;
    }
    CResLoadManager* manager = CResLoadManager::GetCurrent();
    if (manager == nullptr || manager->Find(key) != nullptr) return resource;
    const uint32_t entry = manager->Add(resource, 0);
    if (entry == 0) return resource;
    manager->Load(entry, kMenuSimpleAnimeConfigPath, &ResLoadCallback<&SetupResourceKind<CResSimpleAnime>>, 0,
                  0);
    return resource;
}

void CancelMenuSimpleAnimeConfigLoad() {
    CResLoadManager* manager = CResLoadManager::GetCurrent();
    if (manager != nullptr && manager->IsCreated())
        manager->Remove(CalcResourceBaseNameHash(kMenuSimpleAnimeConfigPath), false);
}

}  // namespace varo
