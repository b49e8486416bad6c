// The army battle scene and its three states (see scene_army_battle.h).
#include "game/scene/scenes/scene_army_battle.h"

#include <iterator>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_ctrl_list.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_battle_states.h"
#include "game/army/commands/army_cmd_objs.h"
#include "game/army/army_scene_host.h"
#include "game/system/seam.h"
#include "game/scene/event_environment.h"
#include "game/scene/scene_creators.h"
#include "game/scene/scenes/scene_event.h"
#include "game/scene/scenes/scene_menu.h"
#include "game/data/army/army_cmd_data.h"
#include "game/data/battle/battle_config.h"
#include "game/data/game_data_root.h"
#include "game/save/game_data_container.h"
#include "game/event/event_talk.h"
#include "game/field/hud/world_hud.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/trigger_scripts.h"
#include "game/scene/hand_over_common.h"
#include "game/scene/scene_manager.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/run_trace.h"

namespace vesk {
using varo::operator""_h;

namespace armybtl_scene {
using Context = StateStepContext<CSceneArmyBattle>;
using State = ISceneState<CSceneArmyBattle>;

constexpr uint8_t kMissionStartTrigger = 201;

// The tables without which a mission can be neither won nor lost: its commands, the mission
// records, its troops, their placing and the mission's triggers (and the trigger sequence that
// runs them). Missing or empty, the fight would stand in its main state for ever.
constexpr GameDataSlot kFightTables[] = {
    GameDataSlot::ArmyBattleCmdConfig,         GameDataSlot::ArmyBattleMissionConfig,
    GameDataSlot::ArmyBattleMissionEnemyConfig, GameDataSlot::ArmyBattleMissionPlacementConfig,
    GameDataSlot::ArmyBattleMissionTriggerConfig,
};

CArmyBattleData* Data() {
    return GetArmyBattleManager().m_pData;
}

// The road trace's line of the mission that begins or ends: "mi" and its number, as the
// mission's own file names spell it, or its id when the mission table does not know it.
void TraceRoadMission(const char* what) {
    const uint32_t missionId = GetArmyBattleManager().m_missionId;
    uint32_t number = 0;
    if (GetArmyMissionNumber(missionId, &number))
        TraceRoad("army battle mi%04u %s", number, what);
    else
        TraceRoad("army battle 0x%08X %s", missionId, what);
}

class InitState final : public State {
public:
    void Enter(Context&) override {
        TraceSceneState("SceneArmyBattle", kArmySceneInit);
        TraceRoadMission("begins");
        m_step = 0;
    }
    bool Update(Context& c) override;
    void Leave(Context&) override {}

private:
    uint8_t m_step = 0;
};

bool InitState::Update(Context& c) {
    CArmyBattleData* data = Data();
    CScnGameWorld* world = GetScnGameWorld();
    if (data == nullptr) {
        // The start could not make the mission's block (reported there): the mission can never
        // load, so the scene ends at once and the field that waits for it goes on.
        c.nextState = kArmySceneEnd;
        return true;
    }
    switch (m_step) {
        case 0:
            SummarizeArmyParty(*data);
            ApplyArmyBriefingSetting(*data, false);
            LoadArmyBattleResources(*data, GetArmyBattleManager().m_missionId);
            m_step = 1;
            return false;
        case 1: {
            if (IsArmyBattleLoading(*data)) return false;
            const char* file = FindAbsentTableFile(kFightTables, std::size(kFightTables));
            if (file == nullptr) file = FindArmyTriggerSequenceFault(*data);
            if (file != nullptr) {
                // Ended lost at once: the field that waits for the scene goes on.
                varo::ReportBadDataStop(file, "the army battle cannot be fought without it: it ends lost");
                GetArmyBattleManager().m_won = 0;
                c.nextState = kArmySceneEnd;
                return true;
            }
            // The mission's trigger sequence joins the general runner, which runs the mission's
            // trigger entries.
            if (world != nullptr) BindTriggerSequence(world->GetGeneralTriggerRunner(), GetArmyTriggerSequenceId(*data));
            SetArmyPreload(*data, false);
            m_step = 2;
            return false;
        }
        case 2:
            // The army commands find their effects, bullets, links and reactions once the
            // mission's tables are in.
            if (GameDataRoot* root = GetGameDataRoot()) {
                auto* commands = root->GetTable<GDSArmyBattleCmdData>(GameDataSlot::ArmyBattleCmdConfig);
                if (commands != nullptr && commands->IsLoaded())
                    commands->LinkArmyCommands(root->GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig));
            }
            BindArmyCmdObjSkillDef(data->cmdObjs);
            data->commandLock = 0;
            SetupArmyAi(*data);
            SpawnArmyMissionGimmicks(*data);
            LoadArmyMissionPaths(*data);
            ResetArmyMarkers(*data);
            if (world != nullptr) QueueTriggerCommand(*world, kMissionStartTrigger, 0, 0);
            m_step = 3;
            return false;
        case 3:
            if ((world != nullptr && world->IsTriggerScriptRunning()) || IsArmyPreloadBusy()) return false;
            data->placing = 1;
            LockArmyUnitCreation(*data);
            PlaceArmyUnits(*data, 0);
            UnlockArmyUnitCreation(*data);
            SpawnArmyMissionItems(data->items);
            RunArmyAiFirstPass(*data);  // every unit and soldier gets its first positions
            m_step = 4;
            return false;
        case 4:
            UpdateArmyCharacters(*data, 0);
            UpdateArmyGimmicks(*data, 0.0f);  // the gimmicks' objects come in
            if (IsAnyArmyCharaLoading(*data) || IsArmyPathLoading(*data) || IsArmyGimmickLoading(data->gimmicks))
                return false;
            data->placing = 0;
            FinishArmySquadSetup(*data);
            if (world != nullptr) {
                if (MapObject* player = FindControlledObject()) {
                    player->flags0 &= static_cast<uint8_t>(~0x7u);
                    player->flags1 &= static_cast<uint8_t>(~0x2u);
                    world->GetSceneState().savedPartySlot = world->GetFieldPartySlot(0);
                }
                // The army's own player leads field party slot 0 and is the object the field
                // looks at, until the field state gives both back.
                if (const uint32_t armyPlayer = GetArmyPlayerChara(); armyPlayer != 0) {
                    world->GetFieldPartySlot(0) = FieldPartySlot{};
                    world->SetPartyHandle(0, armyPlayer);
                    world->SetPlayerHandle(armyPlayer);
                }
            }
            m_step = 5;
            return false;
        default:
            BuildArmyResultTable(*data);
            if (GameDataRoot* root = GetGameDataRoot()) {
                if (auto* commands = root->GetTable<GDSArmyBattleCmdData>(GameDataSlot::ArmyBattleCmdConfig))
                    commands->SetCurrentEntry();
            }
            c.nextState = kArmySceneMain;
            return true;
    }
}

class MainState final : public State {
public:
    void Enter(Context&) override {
        TraceSceneState("SceneArmyBattle", kArmySceneMain);
        // The army's own machine starts in the state the set-up left it in.
        if (CArmyBattleData* data = Data()) {
            data->m_pState = GetArmyBattleState(data->currentState);
            TraceArmyBattleState(data->currentState);
            data->m_pState->Enter(*data);
        }
    }
    bool Update(Context& c) override {
        CArmyBattleData* data = Data();
        CScnGameWorld* world = GetScnGameWorld();
        if (data == nullptr) return false;
        if (data->talkFlag != 0) ReenableEventTalkWindow();
        if (world != nullptr) world->GetSceneState().freeControl = 0;
        if (data->currentState == kArmyStateNone) {
            CArmyBattleManager& manager = GetArmyBattleManager();
            // Won: through the result state, or closed by the end sequence of a cleared battle.
            if (data->previousState == kArmyStateResult || data->m_result == kArmyResultCleared) {
                ApplyArmyMissionResult(*data);
                manager.m_won = 1;
            } else {
                manager.m_won = 0;
            }
            c.nextState = kArmySceneEnd;
            return true;
        }
        if (world != nullptr) {
            PlaceBattleListener(*world);
            world->GetSceneState().freeControl = 1;
        }
        UpdateArmyBattleManager(c.deltaTime);
        // Tables the fight has stopped (an event, the menu, the end wait) keep their models and
        // effects in place.
        RefreshFrozenTables(*data);
        return false;
    }
    void Leave(Context&) override {}
};

class EndState final : public State {
public:
    void Enter(Context&) override {
        TraceSceneState("SceneArmyBattle", kArmySceneEnd);
        TraceRoadMission(GetArmyBattleManager().m_won != 0 ? "ends won" : "ends lost");
        SetScreenFadeAtOnce(false);
        FadeScreenToBlack(0.5f);
        m_popRequested = 0;
    }
    bool Update(Context& c) override {
        CArmyBattleData* data = Data();
        if (!IsScreenFadeDone() || (data != nullptr && IsSoundPlaying(data->fanfareHandle))) return false;
        if (m_popRequested == 0) {
            if (data != nullptr) ReleaseArmyCharacters(*data);
            m_popRequested = 1;
        } else if (m_popRequested == 1) {
            // The scene ends itself by its own reference.
            RequestRemoveScene(c.scene->GetRef());
            m_popRequested = 2;
        }
        return false;
    }
    void Leave(Context&) override {}

private:
    uint8_t m_popRequested = 0;
};

// The army's in-battle states make their menu and event scenes here.
class CArmySceneHost final : public IArmySceneHost {
public:
    ARMY_EVENT_ENV FindEventEnv(uint32_t eventId) const override {
        const EventEnvironment env = FindEventEnvironment(eventId);
        ARMY_EVENT_ENV out;
        out.kind = env.kind;
        out.menuMode = env.menuMode;
        out.fadeOut = env.fadeOut;
        out.stopBgmAtStart = env.stopMusic;
        out.stopSubAtStart = env.stopAmbient;
        out.keepFieldFlags = env.keepControl;
        out.stopBgmAtEnd = env.resumeMusic;
        out.stopSubAtEnd = env.resumeAmbient;
        out.recalcCamera = env.resetCamera;
        return out;
    }
    ARMY_SCENE_REF CreateMenuScene(const ARMY_SCENE_PARAM* params) const override {
        SceneParam sceneParams[kSceneParamCount] = {};
        for (uint32_t i = 0; i < kSceneParamCount && i < kArmySceneParamCount; ++i) {
            sceneParams[i].type = static_cast<int32_t>(params[i].type);
            sceneParams[i].value.i = static_cast<int32_t>(params[i].value);
        }
        return Ref(CreateScene<CSceneMenu>("SceneMenu", sceneParams));
    }
    ARMY_SCENE_REF CreateEventScene() const override { return Ref(CreateScene<CSceneEvent>("SceneEvent")); }
    bool IsSceneRunning(const ARMY_SCENE_REF& ref) const override { return GetLiveScene(SceneOf(ref)) != nullptr; }
    bool StartEventScene(const ARMY_SCENE_REF& ref) const override {
        auto* scene = static_cast<CSceneEvent*>(GetLiveScene(SceneOf(ref)));
        if (scene == nullptr) return true;
        scene->m_startAllowed = 1;
        return scene->m_loaded != 0;
    }
    void RefreshAnnounceLog() const override {
        if (CScnGameWorld* world = GetScnGameWorld()) vesk::RefreshAnnounceLog(*world);
    }

private:
    static ARMY_SCENE_REF Ref(const SceneRef& ref) { return ARMY_SCENE_REF{ref.nameHash, ref.slot}; }
    static SceneRef SceneOf(const ARMY_SCENE_REF& ref) {
        SceneRef scene;
        scene.nameHash = ref.handle;
        scene.slot = ref.slot;
        return scene;
    }
};

const CArmySceneHost g_armySceneHost;
const SeamLink<IArmySceneHost> g_armySceneHostLink(g_armySceneHost);

}  // namespace armybtl_scene

CArmyBtlStateMachine::State* CArmyBtlStateMachine::MakeState(uint8_t number) {
    switch (number) {
        case kArmySceneInit: return Build<armybtl_scene::InitState>();
        case kArmySceneMain: return Build<armybtl_scene::MainState>();
        case kArmySceneEnd: return Build<armybtl_scene::EndState>();
        default: return nullptr;
    }
}

void CSceneArmyBattle::OnStart() {
    m_machine.SetPreviousNumber(0);
    m_machine.Reset();
    if (!CreateArmyBattleData()) {
        varo::ReportBadData({"army battle data", varo::kNoDataOffset, "memory area 36"},
                            "the mission's block (%zu bytes) was refused: the army battle ends unplayed",
                            sizeof(CArmyBattleData));
    }
}

void CSceneArmyBattle::OnEnd() {
    ReleaseArmyBattleData();
}

void CSceneArmyBattle::UpdatePhase2(float dt) {
    auto context = CArmyBtlStateMachine::MakeStepContext(this, varo::GetInputCtrlList().Find("RPG_CTRL"_h), dt);
    m_machine.Step(context);
}

}  // namespace vesk
