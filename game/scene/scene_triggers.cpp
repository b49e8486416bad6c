// The party-defeat check and the scene-root attachment (see scene_triggers.h).
#include "game/scene/scene_triggers.h"

#include "engine/foundation/hash.h"
#include "game/battle/fighters/chara_se_triggers.h"
#include "game/scene/scene_manager.h"
#include "game/world/game_world.h"
#include "game/world/scene_state_trg.h"
#include "game/world/trigger_scripts.h"

namespace vesk {

using varo::operator""_h;

bool CheckPartyDefeat() {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || !world->IsPartyDefeated()) return false;
    // Only a refused trigger files the game-over request and plays its sound, so the two never
    // both act. The result is true on either path.
    if (!QueueTriggerCommand(*world, kTriggerKindPartyDefeat, 0, 0)) {
        GetScnStateTrg().RequestGameOver(0);
        PlayCharaSeTrigger(kCharaSeGameOver, 0, 0, false);
    }
    return true;
}

void AttachToSceneRoot(varo::CObject* object, uint32_t sceneIndex) {
    // The index selects the name directly, so 2 gives "SceneRpg". Entry 0 is a filler the next
    // check keeps from being used; the array and that check's upper bound must change together.
    static constexpr uint32_t kScenes[4] = {0, "SceneMain"_h, "SceneRpg"_h, "SceneMenu"_h};
    if (object == nullptr || sceneIndex == 0 || sceneIndex > 3) return;
    AttachObjectToScene(object, kScenes[sceneIndex]);
}

}  // namespace vesk
