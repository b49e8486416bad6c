// The battle commands that load and unload a character's light animation: the file
// "common/chr/<name>/<name>.q7la" (a character's folder and file share the name) becomes a looping
// entry of the light animation list for the target, named to the script by its 1-based index.
// Only entries these commands made are unloaded by them, so a script cannot free another
// module's animation.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "game/command/battle/lua_command_battle_handlers.h"
#include "game/event/event_light_set.h"
#include "game/light/light_anime_ctrl.h"
#include "game/map/lights/light_anime_list.h"
#include "game/system/seam.h"

namespace vesk::cmd_battle {

namespace battle_light_anime_detail {

// Light animation objects live in memory area 20.
constexpr uint8_t kLightAnimeArea = 20;
constexpr size_t kCharaNameMax = 64;

// The entries the commands made, by list slot (index - 1).
LightAnimeCtrl* g_scriptLightAnimes[LightAnimeList::kCapacity] = {};

// A character name from a script may not leave its folder: no separators, no "..", not empty and
// not over-long.
bool IsSafeCharaName(const char* name) {
    if (name == nullptr || name[0] == '\0' || std::strlen(name) > kCharaNameMax) return false;
    return std::strchr(name, '/') == nullptr && std::strchr(name, '\\') == nullptr && std::strstr(name, "..") == nullptr;
}

void FreeScriptLightAnime(LightAnimeCtrl* controller) {
    if (controller == nullptr) return;
    controller->ClearResource();
    std::destroy_at(controller);
    varo::FreeToAllocator(controller, kLightAnimeArea);
}

}  // namespace battle_light_anime_detail

// (character name, target handle) → the entry's index; nothing without the list, the file's
// animation or memory. A name that would leave the character folder is refused.
bool CMND_BTL_LOAD_CHARA_LIGHT_ANIME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    using namespace battle_light_anime_detail;
    if (argumentCount < 2) return false;
    const char* name = context->GetString(0);
    if (!IsSafeCharaName(name)) return false;
    char path[160];
    const int written = std::snprintf(path, sizeof path, "common/chr/%s/%s.q7la", name, name);
    if (written < 0 || static_cast<size_t>(written) >= sizeof path) return false;
    LightAnimeList* list = GetLightAnimeList();
    const IEventLightServices* services = Seam<IEventLightServices>::Get();
    const ILightAnimeSource* source = services != nullptr ? services->FindLightAnimeSource(path) : nullptr;
    if (list == nullptr || source == nullptr) return true;
    void* memory = varo::AllocateFromAllocator(sizeof(LightAnimeCtrl), kLightAnimeArea);
    if (memory == nullptr) return true;
    auto* controller = ::new (memory) LightAnimeCtrl();
    controller->Init();
    controller->SetResource(source);
    const uint32_t index = list->AddLoop(controller, context->GetNumber(1));
    if (index == 0 || index > LightAnimeList::kCapacity) {
        if (index != 0) list->Remove(index);
        FreeScriptLightAnime(controller);
        return true;
    }
    FreeScriptLightAnime(g_scriptLightAnimes[index - 1]);  // a slot the list gave up since
    g_scriptLightAnimes[index - 1] = controller;
    return context->PushUnsigned(index);
}

// (entry index): the entry leaves the list and its animation object is freed.
bool CMND_BTL_UNLOAD_CHARA_LIGHT_ANIME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    using namespace battle_light_anime_detail;
    if (argumentCount < 1) return false;
    const uint32_t index = context->GetNumber(0);
    LightAnimeList* list = GetLightAnimeList();
    if (list == nullptr || index == 0 || index > LightAnimeList::kCapacity) return true;
    LightAnimeCtrl*& made = g_scriptLightAnimes[index - 1];
    const LIGHT_ANIME_INFO* entry = list->Get(index);
    if (made == nullptr || entry == nullptr || entry->controller != made) return true;
    list->Remove(index);
    FreeScriptLightAnime(made);
    made = nullptr;
    return true;
}

}  // namespace vesk::cmd_battle
