// The scenes' side of the field state triggers (game/world/scene_state_trg.h): the party-defeat
// check and attaching an object to a scene's root. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CObject;
}

namespace vesk {

// The world's party-defeat flag set: trigger kind 156 goes to the scripts; when no trigger row
// takes it the game-over request is filed. False while the flag is clear.
bool CheckPartyDefeat();

// Puts an object under the root object of scene 1 "SceneMain", 2 "SceneRpg" or 3 "SceneMenu"
// (flag 0x100 set); any other index or no object does nothing.
void AttachToSceneRoot(varo::CObject* object, uint32_t sceneIndex);

}  // namespace vesk
