// The scene creators, the first scene, the return to the title and the field restart (see
// scene_creators.h).
#include "game/scene/scene_creators.h"

#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "game/save/play_controller.h"
#include "game/scene/scenes/scene_main.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/scene/scenes/scene_title.h"

namespace vesk {
using varo::operator""_h;

namespace scene_creators_detail {
// Raised by RestartFieldScene when called without keepFlag, and left up until
// ClearFieldRestartFlag is called.
bool g_fieldRestart = false;

void* AllocateScene(CSceneManager& manager, uint32_t size) {
    // The slot is checked before any memory is taken, because AddScene returns an empty reference
    // without freeing the scene when no slot is left.
    if (manager.FindFreeSceneSlot() == kNoSceneSlot) return nullptr;
    return varo::AllocateFromAllocator(size, manager.m_allocatorId & 0x7F, {16, 0});
}
}  // namespace scene_creators_detail

SceneRef CreateMainScene(const SceneParam* params) {
    return CreateScene<CSceneMain>("SceneMain", params, 0);
}

void MakeFirstSceneParams(SceneParam (&params)[kSceneParamCount]) {
    // Zeroing first makes the untouched entries type 0 and the untouched values 0, so entries 1 to
    // 4 need only their type.
    std::memset(params, 0, sizeof params);
    params[0].type = 1;
    params[0].value.i = -1;
    params[1].type = 1;
    for (uint32_t i = 2; i <= 4; ++i) params[i].type = 2;
}

bool CreateFirstScene() {
    // No manager counts as success, so false means that a manager was there and the scene could
    // not be made.
    if (GetSceneManager() == nullptr) return true;
    SceneParam params[kSceneParamCount];
    MakeFirstSceneParams(params);
    return !CreateMainScene(params).IsNone();
}

void CopyMainSceneParams(SceneParam (&params)[kSceneParamCount]) {
    std::memset(params, 0, sizeof params);
    if (const CScene* main = FindScene("SceneMain"_h)) std::memcpy(params, main->m_params, sizeof params);
}

SceneRef ReturnToTitleScene() {
    // The removal must be queued before the title's start. In the other order the title would sit
    // above the field and be ended along with it.
    RequestRemoveSceneByName("SceneRpg"_h);
    SceneParam params[kSceneParamCount];
    CopyMainSceneParams(params);
    if (GetSceneManager() == nullptr) return {};
    return CreateScene<CSceneTitle>("SceneTitle", params);
}

bool RestartFieldScene(bool keepFlag) {
    if (!keepFlag && GetPlayController().snapshotHeld == 0) return false;
    // The request records the old field's slot before the new scene, which has the same name hash,
    // is added; this keeps the two apart.
    RequestRemoveSceneByName("SceneRpg"_h);
    SceneParam params[kSceneParamCount];
    CopyMainSceneParams(params);
    // The new field's OnStart runs only when the queue is processed, so the flag is already up by
    // then.
    if (!keepFlag) scene_creators_detail::g_fieldRestart = true;
    if (GetSceneManager() != nullptr) CreateScene<CSceneRpg>("SceneRpg", params);
    return true;
}

bool GetFieldRestartFlag() {
    return scene_creators_detail::g_fieldRestart;
}

void ClearFieldRestartFlag() {
    scene_creators_detail::g_fieldRestart = false;
}

}  // namespace vesk
