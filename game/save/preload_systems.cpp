// Game systems 7 and 8: the preload object list (128 objects on memory area 36) with the game's
// data and model services, and the preload request list. A field scene's end empties both: the
// requests' objects go at once (so a field starting in the same frame can make them again under
// the same names), the destruction of any other listed object is queued with the world's model
// controller. The release gives both back, before the world.
#include "engine/file/preload_manager.h"
#include "game/model/preload_model_control.h"
#include "game/save/access/preload_game_data.h"
#include "game/system/game_system_registry.h"

namespace vesk {
namespace preload_systems_detail {

constexpr uint8_t kObjectListArea = 36;
constexpr uint32_t kObjectListCapacity = 128;

bool MakeObjectList() {
    varo::PreLoadManager& preloads = varo::GetPreLoadManager();
    preloads.SetServices(&GetPreLoadGameData(), &GetPreLoadModelControl());
    return preloads.CreateObjectList(kObjectListArea, kObjectListCapacity);
}
void ResetObjectList() {
    varo::PreLoadManager& preloads = varo::GetPreLoadManager();
    preloads.ClearRequests();  // what the requests hold goes now
    preloads.ClearObjects();  // anything else is queued
}
void ReleaseObjectList() {
    varo::PreLoadManager& preloads = varo::GetPreLoadManager();
    preloads.ClearObjects();
    preloads.ReleaseObjectList();
    preloads.SetServices(nullptr, nullptr);
}

bool MakeRequestList() {
    return varo::GetPreLoadManager().Initialize();
}
void ResetRequestList() {
    varo::GetPreLoadManager().ClearRequests();
}
void ReleaseRequestList() {
    varo::PreLoadManager& preloads = varo::GetPreLoadManager();
    preloads.ClearRequests();
    preloads.Finalize();
}

const GAME_SYSTEM_HOOKS kObjectList{kGameSystemPreLoadObjects, "preload objects", &MakeObjectList, &ResetObjectList,
                                    &ReleaseObjectList};
const GAME_SYSTEM_HOOKS kRequestList{kGameSystemPreLoadRequests, "preload requests", &MakeRequestList,
                                     &ResetRequestList, &ReleaseRequestList};
const CGameSystemRegistrar g_objectList(kObjectList);
const CGameSystemRegistrar g_requestList(kRequestList);

}  // namespace preload_systems_detail
}  // namespace vesk
