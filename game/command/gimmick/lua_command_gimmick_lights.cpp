// The map gimmick commands that load, play and unload light animations of the current map: the
// file "common/map/<first letter>/<map>/light/<name>/<name>.q7la" becomes an entry of the light
// animation list under the key the script gives. Only entries these commands made are unloaded by
// them, so a script cannot free another module's animation. A missing map, list or file changes
// nothing and gives the script true.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/light/point_light.h"
#include "game/command/lua_command_args.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"
#include "game/data/maps/map_config.h"
#include "game/event/event_light_set.h"
#include "game/light/light_anime_ctrl.h"
#include "game/map/lights/light_anime_list.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"

namespace vesk::cmd_gimmick {
namespace gimmick_light_commands_detail {

// Light animation objects live in memory area 20.
constexpr uint8_t kGimLightAnimeArea = 20;
constexpr size_t kGimLightNameMax = 64;

// The entries the commands made, by list slot (index - 1).
LightAnimeCtrl* g_gimmickLightAnimes[LightAnimeList::kCapacity] = {};

// A name from a script or the map table may not leave its folder: no separators, no "..", not
// empty and not over-long.
bool IsSafeGimLightName(const char* name) {
    if (name == nullptr || name[0] == '\0' || std::strlen(name) > kGimLightNameMax) return false;
    return std::strchr(name, '/') == nullptr && std::strchr(name, '\\') == nullptr && std::strchr(name, ':') == nullptr &&
           std::strstr(name, "..") == nullptr;
}

void FreeGimLightAnime(LightAnimeCtrl* controller) {
    if (controller == nullptr) return;
    controller->ClearResource();
    std::destroy_at(controller);
    varo::FreeToAllocator(controller, kGimLightAnimeArea);
}

// The code of the map the field shows ("f012"), or null.
const char* CurrentGimMapName() {
    const CScnGameWorld* world = GetScnGameWorld();
    const MAP_DATA_INFO* config = world != nullptr ? world->GetWorldMapConfig() : nullptr;
    return config != nullptr ? config->code : nullptr;
}

}  // namespace gimmick_light_commands_detail

using namespace gimmick_light_commands_detail;

// (animation name, key) → the entry's 1-based index. A name that would leave the map's light
// folder is refused (false).
bool GimLoadMapLightAnime(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    const char* name = context->GetString(0);
    if (!IsSafeGimLightName(name)) return false;
    const char* map = CurrentGimMapName();
    if (!IsSafeGimLightName(map)) return true;
    char path[256];
    const int written = std::snprintf(path, sizeof path, "common/map/%c/%s/light/%s/%s.q7la", map[0], map, name, name);
    if (written < 0 || static_cast<size_t>(written) >= sizeof path) return false;
    LightAnimeList* list = GetLightAnimeList();
    const IEventLightServices* services = Seam<IEventLightServices>::Get();
    const ILightAnimeSource* source = services != nullptr ? services->FindLightAnimeSource(path) : nullptr;
    if (list == nullptr || source == nullptr) return true;
    void* memory = varo::AllocateFromAllocator(sizeof(LightAnimeCtrl), kGimLightAnimeArea);
    if (memory == nullptr) return true;
    auto* controller = ::new (memory) LightAnimeCtrl();
    controller->Init();
    controller->SetResource(source);
    const uint32_t index = list->Add(controller, context->GetNumber(1), false);
    if (index == 0 || index > LightAnimeList::kCapacity) {
        if (index != 0) list->Remove(index);
        FreeGimLightAnime(controller);
        return true;
    }
    FreeGimLightAnime(g_gimmickLightAnimes[index - 1]);  // a slot the list gave up since
    g_gimmickLightAnimes[index - 1] = controller;
    return context->PushUnsigned(index);
}

// (entry, animation, [by key]): the entry's animation of that hash, or its current one for 0.
// With the third argument true the first names the entry by its key.
bool GimPlayLightAnime(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    LightAnimeList* list = GetLightAnimeList();
    if (list == nullptr) return true;
    const uint32_t anime = argc > 1 ? GetLuaHashArg(context, 1) : 0u;
    if (argc > 2 && context->GetBool(2)) {
        const LIGHT_ANIME_INFO* entry = list->FindByKey(GetLuaHashArg(context, 0));
        if (entry != nullptr && entry->controller != nullptr) {
            if (anime != 0) {
                entry->controller->Play(anime);
            } else {
                entry->controller->Start();
            }
        }
        return true;
    }
    list->Play(context->GetNumber(0), anime);
    return true;
}

// (key): the entry of that key leaves the list and its animation object is freed.
bool GimUnloadLightAnime(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    LightAnimeList* list = GetLightAnimeList();
    if (list == nullptr) return true;
    const uint32_t key = GetLuaHashArg(context, 0);
    for (uint32_t index = 1; index <= LightAnimeList::kCapacity; ++index) {
        const LIGHT_ANIME_INFO* entry = list->Get(index);
        LightAnimeCtrl*& made = g_gimmickLightAnimes[index - 1];
        if (entry == nullptr || made == nullptr || entry->controller != made || entry->key != key) continue;
        list->Remove(index);
        FreeGimLightAnime(made);
        made = nullptr;
        break;
    }
    return true;
}

// (owner id, alpha): the live point light that owner made takes the alpha as its colour's
// fourth value, the intensity. A light that is gone or was freed and reused is left alone.
bool GimChangePointLightAlpha(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    varo::PointLightPool* pool = varo::GetPointLightPool();
    if (pool == nullptr) return true;
    if (varo::POINT_LIGHT_DATA* light = pool->Get(pool->FindByOwner(GetLuaHashArg(context, 0))))
        light->intensity = context->GetFloat(1);
    return true;
}

}  // namespace vesk::cmd_gimmick
