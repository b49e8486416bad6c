// CSceneRpg: the field scene, created by the title's end state and by the field restart. It binds
// the field's shared resources at its start (action sets, trigger scripts, input controls, camera
// controllers, preloaded models), runs the field game through its state machine
// (field_state_machine.h), the field camera and the light pass, switches the field's 24 frame
// steps (field_steps.h) on at its start and off at its end, keeps the player on the world map's
// torus and hides the field's main steps while another scene is shown over it. Every reference
// it takes at its start is given back by its end (and again, harmlessly, by its destructor). One
// field scene exists at a time; CurrentFieldScene names it between its start and its end. Main
// thread only.
#pragma once

#include <cstdint>

#include "game/scene/field/field_scene_holds.h"
#include "game/scene/field/field_state_machine.h"
#include "game/scene/scene.h"

namespace varo {
class CComponentType;
}

namespace vesk {

class CActCfg;

class CSceneRpg final : public CGameScene {
public:
    // The action sets the field binds, in their order.
    enum ActionConfig : uint32_t { kActionBase = 0, kActionNpc = 1, kActionEnemy = 2, kActionConfigCount = 3 };
    static constexpr uint8_t kActionAreaId = 37;

    CSceneRpg() = default;
    ~CSceneRpg() override;

    void OnStart() override;
    void OnEnd() override;
    bool IsReady() override;
    void UpdatePhase1(float deltaTime) override;
    void UpdatePhase2(float deltaTime) override;
    void UpdatePhase4(float deltaTime) override;
    void UpdatePhase8(float deltaTime) override;
    void SetHidden(bool hidden) override;
    // Every frame step stopped while paused; a resume gives the steps back as the hidden state
    // leaves them (a hidden field keeps its hideable steps off).
    void SetPaused(bool paused) override;
    bool IsPaused() const { return m_paused != 0; }

    CRpgStateMachine& GetMachine() { return m_machine; }
    // The first of the 24 frame-step types while started; null before the start and after the end.
    bool AreStepsStarted() const { return m_stepsStarted != 0; }
    void SetStepsStarted() { m_stepsStarted = 1; }
    // The bound action set, or null.
    CActCfg* GetActionConfig(uint32_t which) const {
        return which < kActionConfigCount ? m_actions[which] : nullptr;
    }

    // The phase 0x1 work: the world map's wrap, then the player's input control.
    static void WrapWorldMapPosition();
    static void UpdatePlayerControl();

private:
    void ReleaseActionConfigs();

    CRpgStateMachine m_machine;
    CActCfg* m_actions[kActionConfigCount] = {};
    varo::CComponentType* m_pSteps = nullptr;
    uint8_t m_stepsStarted = 0;
    uint8_t m_sequencesBound = 0;  // the world's trigger sequences bound to the runners
    uint8_t m_hidden = 0;
    uint8_t m_paused = 0;
    friend struct SceneRpgPeek;  // read accessors only tests use
};

// The field scene that has started and not ended, or null.
CSceneRpg* CurrentFieldScene();

// The field's end: every registered game system reset (the world among them) and the scene
// change requests cleared.
void ResetFieldManagers();

// The world map ("w01") is a torus of 2800 by 2400 units: a position more than 10 units beyond
// [-1100, 1700] x [-1500, 900] is taken back into that range. False (and the position unchanged)
// while inside the slack.
bool WrapWorldMapPoint(float& x, float& z);

}  // namespace vesk
