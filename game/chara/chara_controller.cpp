// The field-character controller (see chara_controller.h).
#include "game/chara/chara_controller.h"

#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/model/model_controller.h"
#include "game/world/party/chara_slots.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_model.h"

namespace vesk {

namespace chara_controller_detail {

// Serves the engine's character-controller interface by resolving handles to records in the field
// world's object table. One instance is installed at start-up and withdrawn by the matching
// removal step, and it fetches the world again on each call instead of keeping a pointer. Create
// and AddResource only fill in a record; UpdateAll runs the pass that builds it. Motion and
// model-object calls go on to the model controller, and answer 0 or null while the record has no
// model.
CCharaController g_charaController;

constexpr uint32_t kCharaTableSlots = CMapObjectManager::kObjectCount;

// Null stands for both a missing world and a handle the table does not resolve, so callers need a
// single test.
MapObject* CharaControllerRecordOf(uint32_t handle) {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(handle) : nullptr;
}

void InstallCharaController() {
    varo::SetCharaController(&g_charaController);
}
void RemoveCharaController() {
    // The pointer is cleared only while it still names this instance, so a controller installed in
    // its place stays.
    if (varo::GetCharaController() == &g_charaController) varo::SetCharaController(nullptr);
}
VARO_STARTUP_RECORD(kCharaControllerRecord, varo::StartupKind::kStaticObject, varo::kStartupRankGame,
                    &InstallCharaController, &RemoveCharaController, nullptr);

}  // namespace chara_controller_detail

using namespace chara_controller_detail;

CCharaController& GetCharaControllerInstance() {
    return g_charaController;
}

uint32_t PackCharaCreateFlags(uint8_t flags) {
    // For flags 0x2D, bits 0-2 give 5 and bit 3 gives 0x80, so first is 0x85; bits 4-5 hold 2,
    // which becomes 0x10 in the second byte, and the answer is 0x1085. Bits 6 and 7 are dropped.
    const uint32_t first = (flags & 0x7u) | ((flags & 0x8u) != 0 ? 0x80u : 0u);
    const uint32_t second = ((flags >> 4) & 0x3u) << 3;
    return first | (second << 8);
}

bool CCharaController::Create(uint32_t* outHandle, const varo::CharaCreateRequest& request) {
    // Zeroed before the world test so that an early return leaves no stale handle with the caller.
    if (outHandle != nullptr) *outHandle = 0;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    MAP_OBJECT_DESC desc;
    desc.name = request.name;
    desc.kind = request.kind;
    desc.modelHash = request.model;
    desc.flags = PackCharaCreateFlags(request.flags);
    desc.words[0] = 2;  // the state the record starts its creation in
    const uint32_t handle = world->GetMapObjects().CreateMapObject(desc);
    if (MapObject* object = CharaControllerRecordOf(handle)) object->scale = varo::TVector3(1.0f, 1.0f, 1.0f);
    // The created handle goes back to the caller, which could not reach its character otherwise.
    if (outHandle != nullptr) *outHandle = handle;
    return handle != 0;
}

uint32_t CCharaController::Release(uint32_t handle) {
    // The model is released and the record reset, and the table counts one record less.
    if (CScnGameWorld* world = GetScnGameWorld()) world->GetMapObjects().DeleteMapObject(handle);
    // The answer is 1 even without a world, so it does not tell whether a record was deleted.
    return 1;
}

void CCharaController::UpdateAll() {
    BuildMapObjects();
}

uint32_t CCharaController::AddResource(uint32_t handle, const varo::CharaResourceRequest& request) {
    // The slot is the handle's low 16 bits. This test precedes the world test, so handle
    // 0x00010200 (slot 512) answers 512 in either case, distinct from 0 for refused and 1 for
    // added.
    if ((handle & 0xFFFFu) >= kCharaTableSlots) return kCharaTableSlots;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || request.kind == 0 || request.fileName == nullptr) return 0;
    // The file is known by its name's hash; the character's builder loads it.
    const MAP_OBJECT_RESOURCE resource{varo::CalcNameHash(request.fileName), request.kind, request.fileName};
    return AddMapObjectResourceByHandle(world->GetMapObjects(), handle, resource) ? 1u : 0u;
}

bool CCharaController::IsLoading(uint32_t handle) {
    const MapObject* object = CharaControllerRecordOf(handle);
    // False means either finished or no such record, so it does not prove that the character
    // exists.
    return object != nullptr && IsMapObjectLoading(*object);
}

uint32_t CCharaController::PlayMotion(uint32_t* outPlay, uint32_t handle, uint32_t motionHash, int32_t flags,
                                      float blendTime, uint8_t option) {
    if (outPlay != nullptr) *outPlay = 0;
    const MapObject* object = CharaControllerRecordOf(handle);
    CModelController* models = GetModelController();
    if (object == nullptr || models == nullptr || !object->HasModel()) return 0;
    const uint32_t play = models->PlayAnime(object->model, motionHash, flags, blendTime, option, -1);
    if (outPlay != nullptr) *outPlay = play;
    return play;
}

varo::CObject* CCharaController::GetModelObject(uint32_t handle) {
    const MapObject* object = CharaControllerRecordOf(handle);
    CModelController* models = GetModelController();
    if (object == nullptr || models == nullptr || !object->HasModel()) return nullptr;
    return models->GetModelObject(object->model);
}

}  // namespace vesk
