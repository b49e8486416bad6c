// The event scene and its three states (see scene_event.h).
#include "game/scene/scene_event.h"

#include "game/event/event_controller.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scene_state_trg.h"
#include "game/scene/view_mode_table.h"

namespace vesk {

namespace eventscene {
using Context = StateStepContext<CSceneEvent>;

// Holds the event back until two conditions are met: the start is allowed and the event controller
// has finished preparing.
class PreLoadState final : public ISceneState<CSceneEvent> {
public:
    void Enter(Context& c) override {
        TraceSceneState("SceneEvent", 1);
        // For a first event m_chained is 0, so the state waits until m_startAllowed is set from
        // elsewhere. A chained event starts as soon as it is prepared.
        c.scene->m_startAllowed = c.scene->m_chained;
    }
    bool Update(Context& c) override {
        return c.scene->m_startAllowed != 0 && !GetEventController().IsPreparing();
    }
    void Leave(Context& c) override {
        c.scene->m_loaded = 1;
        c.nextState = 2;
    }
};

// Watches the running event. While it runs the state stays; if the controller goes back to
// preparing, the machine returns to state 1 for the next event; once it stops running, state 3
// ends the scene.
class MainState final : public ISceneState<CSceneEvent> {
public:
    void Enter(Context&) override {
        TraceSceneState("SceneEvent", 2);
        GetEventController().ClearStartMark();
    }
    bool Update(Context& c) override {
        CEventController& events = GetEventController();
        if (events.IsRunning()) {
            // Running and preparing together mark a chain, so IsRunning has to be tested first:
            // preparing alone would not tell a chain from an event that is over.
            if (!events.IsPreparing()) return false;
            c.scene->m_chained = 1;  // the script asked for the next event of a chain
            c.nextState = 1;
            return true;
        }
        c.scene->m_chained = 0;
        // Switched off only on the final exit, so the event view mode stays on between the events
        // of a chain.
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
    // Stays in this state, since the removal queued in Enter takes effect only when the manager
    // processes its requests and destroys the scene.
    bool Update(Context&) override { return false; }
    void Leave(Context&) override {}
};
}  // namespace eventscene

// State numbers start at 1, and an unknown number gives null.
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
    EVENT_START_RECORD record;
    // The event id is read when the scene starts, not when it is created, so it has to be in the
    // trigger record by then.
    record.eventId = GetScnStateTrg().m_event.eventId;
    record.areaId = 35;
    GetEventController().Start(record);
    // PreLoadState copies this flag on entry, so the first event of a scene counts as unchained.
    m_chained = 0;
}

void CSceneEvent::OnEnd() {
    GetEventController().End();
}

void CSceneEvent::UpdatePhase2(float dt) {
    auto context = CEventStateMachine::MakeStepContext(this, nullptr, dt);
    m_machine.Step(context);
}

}  // namespace vesk
