// CSceneArmyBattle: one real-time army battle (a mission). The field's army battle state creates
// it as "SceneArmyBattle" after the map jump to the army battle map and waits until it has
// removed itself. The scene owns the army battle data block from its start to its end. States:
// 1 Init (the mission loaded by its number and set up: its trigger sequence given to the general
// runner, its troops and their members preloaded, its paths registered, the army commands linked,
// the markers freed, the army's player put in field party slot 0 and made the object the field
// looks at, the mission groups' latch table made, the command table's current entry set), 2 Main (the army's own battle states run until the mission is over; the won byte is set
// when it ended through the result state), 4 End (the fade, the army characters released one
// frame before the scene's own removal, never while the fanfare plays). A start whose data block
// memory area 36 refuses is reported once and goes from Init straight to End. Main thread only.
#pragma once

#include <cstdint>

#include "game/scene/scene.h"
#include "game/scene/state_machine.h"

namespace vesk {

class CSceneArmyBattle;

enum ArmyBattleSceneState : uint8_t {
    kArmySceneInit = 1,
    kArmySceneMain = 2,
    kArmySceneEnd = 4,
};

class CArmyBtlStateMachine final : public IStateMachine<CSceneArmyBattle> {
public:
    State* MakeState(uint8_t number) override;
};

class CSceneArmyBattle final : public CGameScene {
public:
    void OnStart() override;
    void OnEnd() override;
    void UpdatePhase2(float dt) override;

    CArmyBtlStateMachine m_machine;
};

}  // namespace vesk
