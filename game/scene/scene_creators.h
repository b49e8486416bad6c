// The scene creators and the two operations that change the whole game mode. A creator takes the
// manager's first free slot, builds the scene in the manager's memory area, gives it its name
// hash, slot and start parameters, and queues its start (with the keep-active flag, except for
// the main scene). It answers the scene's reference, or {0, 255} when there is no manager, no
// free slot, no memory, or no room in the request queue (the scene is then not kept). Main
// thread only.
#pragma once

#include <cstdint>
#include <new>

#include "game/scene/scene_manager.h"

namespace vesk {

class CSceneMain;
class CSceneTitle;
class CSceneRpg;

namespace scene_creators_detail {
// Memory for a scene from the manager's area; null when the manager has no free slot or the area
// gives none.
void* AllocateScene(CSceneManager& manager, uint32_t size);
}  // namespace scene_creators_detail

template <class T>
SceneRef CreateScene(const char* name, const SceneParam* params = nullptr, uint32_t flags = kSceneKeepActive) {
    CSceneManager* manager = GetSceneManager();
    if (manager == nullptr) return {};
    void* memory = scene_creators_detail::AllocateScene(*manager, static_cast<uint32_t>(sizeof(T)));
    if (memory == nullptr) return {};
    return manager->AddScene(::new (memory) T(), name, params, flags);
}

// The main scene, "SceneMain", started without the keep-active flag.
SceneRef CreateMainScene(const SceneParam* params);
// The start-up's parameters: {1, -1}, {1, 0}, {2, 0} three times, three empty entries.
void MakeFirstSceneParams(SceneParam (&params)[kSceneParamCount]);
// The start-up's first scene; false when it could not be made (true without a manager).
bool CreateFirstScene();

// The main scene's 8 parameters when it exists, else 8 empty entries.
void CopyMainSceneParams(SceneParam (&params)[kSceneParamCount]);
// Ends the field (and everything above it) at the next request processing and creates the
// title on top of the main scene.
SceneRef ReturnToTitleScene();
// Ends the field and creates a fresh one. Without `keepFlag` it needs a play-data snapshot
// (false and nothing done without one) and raises the field-restart flag.
bool RestartFieldScene(bool keepFlag);

// The field-restart flag, read by the field's start and cleared through its clear operation.
bool GetFieldRestartFlag();
void ClearFieldRestartFlag();

}  // namespace vesk
