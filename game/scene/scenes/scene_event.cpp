// The event scene and its three states (see scene_event.h).
#include "game/scene/scenes/scene_event.h"

#include "engine/pipeline/screen_fade.h"
#include "engine/script/event_controller_iface.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_pickup_camera.h"
#include "game/camera/event_play_cameras.h"
#include "game/event/event_controller.h"
#include "game/event/event_cuts.h"
#include "game/event/event_player.h"
#include "game/scene/scene_manager.h"
#include "game/scene/view_mode_table.h"
#include "game/world/game_world.h"
#include "game/world/scene_state_trg.h"

namespace vesk {

namespace eventscene {
using Context = StateStepContext<CSceneEvent>;

// The scene drives the event through the engine's interface only.
varo::IEventController& SceneEventController() {
    return GetEventController();
}

class PreLoadState final : public ISceneState<CSceneEvent> {
public:
    void Enter(Context& c) override {
        TraceSceneState("SceneEvent", 1);
        c.scene->m_startAllowed = c.scene->m_chained;
    }
    bool Update(Context& c) override {
        return c.scene->m_startAllowed != 0 && !SceneEventController().IsWaitingForCut();
    }
    void Leave(Context& c) override {
        c.scene->m_loaded = 1;
        // The new part takes over the cameras (a chained part releases the last part's).
        GetEventPlayer()->SwitchPart(c.scene->m_chained != 0);
        c.nextState = 2;
    }
};

// The event takes the camera from a running battle pick-up shot: the shot ends (a shot still
// waiting on its battle timer is cancelled with it), the world's pick-up block returns to its
// defaults and the shot's white flash fades out (a clear slot stays clear: the fade is not forced).
void EndBattlePickUpShot() {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || world->GetSceneState().pickUpCamera == 0) return;
    EndPickUpCamera(GetBattleManager(), 0);
    world->GetSceneState().pickUpCamera = 0;
    world->ResetTimeScaleFade();
    static constexpr float kOpaqueWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr float kClearWhite[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    varo::StartFade(varo::GetFadeSlotSet(), varo::kFadeSlotOnDraw, kOpaqueWhite, kClearWhite, 0.5f, false);
}

class MainState final : public ISceneState<CSceneEvent> {
public:
    void Enter(Context&) override {
        TraceSceneState("SceneEvent", 2);
        EndBattlePickUpShot();
        SceneEventController().ReleaseHold();
    }
    bool Update(Context& c) override {
        varo::IEventController& events = SceneEventController();
        if (events.IsRunning()) {
            if (!events.IsWaitingForCut()) return false;
            c.scene->m_chained = 1;  // the next part of a chain waits for its cut
            c.nextState = 1;
            return true;
        }
        c.scene->m_chained = 0;
        GetEventPlayer()->ReleaseCameras();
        SetViewMode(kViewModeEvent, false, 0);
        c.nextState = 3;
        return true;
    }
    void Leave(Context&) override {}
};

class EndState final : public ISceneState<CSceneEvent> {
public:
    void Enter(Context& c) override {
        TraceSceneState("SceneEvent", 3);
        // The scene ends itself by its own reference: a scene started on top in the same frame
        // is not the one removed.
        RequestRemoveScene(c.scene->GetRef());
    }
    bool Update(Context&) override { return false; }
    void Leave(Context&) override {}
};
}  // namespace eventscene

CEventStateMachine::State* CEventStateMachine::MakeState(uint8_t number) {
    switch (number) {
        case 1: return Build<eventscene::PreLoadState>();
        case 2: return Build<eventscene::MainState>();
        case 3: return Build<eventscene::EndState>();
        default: return nullptr;
    }
}

void CSceneEvent::OnStart() {
    m_machine.Reset();
    m_machine.SetPreviousNumber(0);
    eventscene::SceneEventController().Start(GetScnStateTrg().m_event.eventId);
    m_chained = 0;
}

void CSceneEvent::OnEnd() {
    eventscene::SceneEventController().End();
}

void CSceneEvent::UpdatePhase2(float dt) {
    const CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr && world->GetSceneState().freeControl == 0) GetEventPlayCameras().follow = EVENT_CAMERA_FOLLOW{};
    auto context = CEventStateMachine::MakeStepContext(this, nullptr, dt);
    m_machine.Step(context);
    // The event's wind follows its characters while the scene plays it.
    EventWind::Update(*GetEventPlayer(), dt);
}

}  // namespace vesk
