// The kingdom scene and its four states (see scene_kingdom.h).
#include "game/scene/scenes/scene_kingdom.h"

#include <iterator>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "game/camera/camera_ctrl_kingdom.h"
#include "engine/menu/menu_object.h"
#include "engine/object/map_controller.h"
#include "game/field/party/field_party_models.h"
#include "game/data/game_data_root.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/event/event_talk.h"
#include "game/world/map/check_areas.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/map/map_effect_points.h"
#include "game/map/map_sound_regions.h"
#include "game/field/npc/npc_controller.h"
#include "game/world/trigger_scripts.h"
#include "game/field/hud/world_hud.h"
#include "game/world/map/map_events.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/menu_access.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/scene/hand_over_common.h"
#include "game/scene/scene_creators.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_menu.h"
#include "game/world/scene_state_trg.h"

namespace vesk {
using varo::operator""_h;

namespace kingdomscene {
using Context = StateStepContext<CSceneKingdom>;
using State = ISceneState<CSceneKingdom>;

// The menu is looked up by this id at each check and no pointer to it is kept: it can close
// between two steps, and a null lookup is how the init and main states learn that it is gone.
constexpr uint32_t kKingdomMenu = "kingdom_menu"_h;
constexpr uint8_t kScreenUpTrigger = 140;
constexpr uint8_t kReturnTrigger = 141;

// The tables the kingdom screen is built from: missing or empty, its menu opens on nothing and
// never takes the player's leave.
constexpr GameDataSlot kScreenTables[] = {GameDataSlot::KingdomMapConfig, GameDataSlot::KingdomModeConfig};

// The event argument is the address of the by-value parameter, so that pointer is valid only until
// this function returns. Without a map controller nothing is sent. The init state sends 1 and the
// end state sends 0 to undo it.
void SetAlwaysActiveRange(uint8_t value) {
    varo::IMapController* maps = varo::GetMapController();
    if (maps == nullptr) return;
    void* args[1] = {&value};
    maps->SendEventToCurrentMap(&map_event::kOnSetAlwaysActiveRange, args, 1, 0);
}

void Trigger(uint8_t kind) {
    if (CScnGameWorld* world = GetScnGameWorld()) QueueTriggerCommand(*world, kind, 0, 0);
}

// False both for a menu that does not exist and for one that exists but is not running yet. A
// caller that must tell the two apart has to test the menu object itself, as the init state does
// first.
bool IsMenuUp(uint32_t menuId) {
    const varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    return menu != nullptr && menu->IsRunning();
}

class InitState final : public State {
public:
    void Enter(Context& c) override {
        TraceSceneState("SceneKingdom", kKingdomInit);
        CSceneKingdom& s = *c.scene;
        s.m_menuId = kKingdomMenu;
        s.m_textLayerId = "kingdom_menu_text"_h;
        AdvanceKingdomStatusTime();
        SetAlwaysActiveRange(1);
        // Cleared before the menu exists, so a mark found by the end state was set during this
        // visit and not left from an earlier one.
        ClearKingdomMapRefresh();
        CreateMenu(s.m_menuId, 0);
        if (CScnGameWorld* world = GetScnGameWorld()) world->GetSceneState().kingdomShown = 1;
        // Paired with EndMenuOverlay(2) in the end state's step 2; both calls must keep the same
        // argument.
        BeginMenuOverlay(2);
    }
    // Polled once per step. The failure exits come first, so a missing menu or table leads to the
    // end state instead of an endless wait; after them the menu must run, then its text layer must
    // show.
    bool Update(Context& c) override {
        CSceneKingdom& s = *c.scene;
        if (varo::GetMenuObject(kKingdomMenu) == nullptr) {
            c.nextState = kKingdomEnd;
            return true;
        }
        if (const char* file = FindAbsentTableFile(kScreenTables, std::size(kScreenTables))) {
            // The screen closes at once and the field takes over as after the player's leave.
            varo::ReportBadDataStop(file, "the kingdom screen cannot be shown without it: it closes");
            CloseKingdomMenus(true);
            c.nextState = kKingdomEnd;
            return true;
        }
        if (!IsMenuUp(s.m_menuId)) return false;
        ShowKingdomGuide(false);
        if (!IsMenuLayerShown(s.m_menuId, s.m_textLayerId)) return false;
        SetPlayerFade(false, false);
        // Queued once per visit, since this same step leaves the state and no other state returns
        // to it.
        Trigger(kScreenUpTrigger);
        c.nextState = kKingdomMain;
        return true;
    }
    void Leave(Context&) override {
        // The failure exits pass through here too, so the camera starts only if there is still a
        // menu to show.
        if (varo::GetMenuObject(kKingdomMenu) != nullptr) StartKingdomCamera();
    }
};

class MainState final : public State {
public:
    void Enter(Context&) override { TraceSceneState("SceneKingdom", kKingdomMain); }
    bool Update(Context& c) override {
        CScnGameWorld* world = GetScnGameWorld();
        if (world == nullptr) return false;
        CScnStateTrg& trigger = GetScnStateTrg();
        // Input goes off first and comes back only after all the checks below have passed. Each
        // early return therefore leaves the menus deaf for that step, and they stay so while the
        // tutorial state runs.
        SetKingdomMenusInputEnabled(false);
        // An event outranks a requested menu. The request is left waiting here; the end state
        // reads it again to decide on the fade.
        if (trigger.m_event.state == kRequestWaiting) {
            CloseKingdomMenus(true);
            c.nextState = kKingdomEnd;
            return true;
        }
        if (trigger.m_menu.state == kRequestWaiting) {
            c.nextState = kKingdomTutorial;
            return true;
        }
        // A head window that starts here ends the step before the clock call, so the kingdom's
        // time does not advance in that step.
        if (world->GetTutorialQueue().StartHeadWindow()) return false;
        AdvanceKingdomStatusTime();
        if (UpdateGeneralInfoWindow(*world)) return false;
        SetKingdomMenusInputEnabled(true);
        ReenableEventTalkWindow();
        if (varo::GetMenuObject(kKingdomMenu) != nullptr) return false;
        c.nextState = kKingdomEnd;
        return true;
    }
    void Leave(Context&) override {}
};

class TutorialState final : public State {
public:
    void Enter(Context&) override {
        TraceSceneState("SceneKingdom", kKingdomTutorial);
        MENU_SCENE_REQUEST& request = GetScnStateTrg().m_menu;
        // Marking the request as running lets Leave tell the one being served from a new one that
        // arrives meanwhile.
        request.state = kRequestRunning;
        SceneParam params[kSceneParamCount] = {};
        // Indexed by scene parameter, giving the request word to pass, with -1 for a plain 0. So
        // params[2] takes words[4], params[3] takes words[2] and params[5] is 0; words[3] is not
        // passed on.
        static constexpr int8_t kOrder[7] = {0, 1, 4, 2, 5, -1, 6};
        for (uint32_t i = 0; i < 7; ++i) {
            params[i].type = 2;
            params[i].value.i = kOrder[i] >= 0 ? static_cast<int32_t>(request.words[kOrder[i]]) : 0;
        }
        m_menuScene = CreateScene<CSceneMenu>("SceneMenu", params);
    }
    bool Update(Context& c) override {
        if (GetLiveScene(m_menuScene) != nullptr) return false;
        c.nextState = kKingdomMain;
        return true;
    }
    void Leave(Context&) override {
        MENU_SCENE_REQUEST& request = GetScnStateTrg().m_menu;
        // A request made while the menu scene ran is waiting again and must not be overwritten
        // with done: the main state then finds it and comes straight back here.
        if (request.state != kRequestWaiting) request.state = kRequestDone;
    }

private:
    SceneRef m_menuScene;
};

class EndState final : public State {
public:
    void Enter(Context& c) override {
        TraceSceneState("SceneKingdom", kKingdomEnd);
        CSceneKingdom& s = *c.scene;
        CScnGameWorld* world = GetScnGameWorld();
        if (world == nullptr) return;
        s.m_relayoutNpcs = s.m_relayoutSecond = 0;
        s.m_endStep = 0;
        SetKingdomMenusInputEnabled(false);
        // What the kingdom's menus changed may show or hide map effects and collision points.
        SyncWorldMapEffectSlots();
        SyncWorldMapCollisionOps();
        SyncWorldSoundAreas();
        CollectTriggerAreas(*world, false);
        // The kingdom's menus moved residents between buildings: the map's people stand anew.
        if (GetKingdomMapRefresh()) s.m_relayoutNpcs = 1;
        const CScnStateTrg& trigger = GetScnStateTrg();
        // Fades only when a map jump or an event is about to take over, and not if the screen is
        // already black. Step 0 of Update waits for this fade to finish.
        if ((trigger.m_mapJump.state == kRequestWaiting || trigger.m_event.state == kRequestWaiting) && !IsScreenFadedOut())
            FadeScreenToBlack(0.5f);
    }
    // One step of the shutdown per call: m_endStep goes 0, 1, 2, 3 when the NPCs are laid out
    // again, otherwise 0, 2, 3. It returns false throughout, so the state is not left.
    bool Update(Context& c) override {
        CSceneKingdom& s = *c.scene;
        switch (s.m_endStep) {
            case 0: {
                // The player and the NPCs are touched only once the fade has finished and the menu
                // has stopped running.
                if (!IsScreenFadeDone() || IsMenuUp(kKingdomMenu)) return false;
                static constexpr uint32_t kReturnFlag = "tmp_return_k01"_h;
                if (!GetTempMapBitFlag(&kReturnFlag)) SetPlayerFade(true, false);
                CScnGameWorld* world = GetScnGameWorld();
                if (s.m_relayoutNpcs != 0) {
                    if (CCharaNpcController* npcs = GetNpcController()) {
                        npcs->layoutMark = 0;
                        npcs->ApplyNpcRandomLayout(true);
                    }
                    if (world != nullptr) RefreshPartyEquipModels(*world);
                    ClearKingdomMapRefresh();
                    s.m_endStep = 1;
                } else {
                    s.m_endStep = 2;
                }
                if (world != nullptr) RefreshPartyEquipModels(*world);
                return false;
            }
            case 1:
                // Holds the return trigger and the scene's removal back until the newly laid out
                // NPCs have loaded.
                if (IsNpcControllerLoading()) return false;
                s.m_endStep = 2;
                return false;
            case 2:
                EndMenuOverlay(2);
                SetAlwaysActiveRange(0);
                Trigger(kReturnTrigger);
                // The scene ends itself by its own reference, and stays in this state until it is
                // gone: leaving it would go back to the main state, which would run the kingdom's
                // menus again for the scene's last frames.
                RequestRemoveScene(s.GetRef());
                // Step 3 falls to the default case, so the trigger and the removal request are
                // issued once even if the scene is updated again before it goes.
                s.m_endStep = 3;
                return false;
            default:
                return false;
        }
    }
    void Leave(Context&) override {}
};

}  // namespace kingdomscene

CKingdomStateMachine::State* CKingdomStateMachine::MakeState(uint8_t number) {
    switch (number) {
        case kKingdomInit: return Build<kingdomscene::InitState>();
        case kKingdomMain: return Build<kingdomscene::MainState>();
        case kKingdomEnd: return Build<kingdomscene::EndState>();
        case kKingdomTutorial: return Build<kingdomscene::TutorialState>();
        default: return nullptr;
    }
}

void CSceneKingdom::OnStart() {
    m_machine.SetPreviousNumber(0);
    m_machine.Reset();
}

void CSceneKingdom::UpdatePhase2(float dt) {
    auto context = CKingdomStateMachine::MakeStepContext(this, nullptr, dt);
    // A single step per call: the waits in the states above are re-tested at each phase 2 update
    // and do not block.
    m_machine.Step(context);
}

}  // namespace vesk
