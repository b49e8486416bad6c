// The program-level fixture: the program's start and teardown around a test program's tests, the
// area's rest before and after each test, and the verbs the tests share.
#include "tests/support/program_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>


#include "engine/app/app_init.h"
#include "engine/app/app_main.h"
#include "engine/app/app_term.h"
#include "engine/app/frame_loop.h"
#include "engine/app/frame_services.h"
#include "engine/app/frame_services_engine.h"
#include "engine/app/time_scale_fade.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/effect/effect_manager.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/object/map_controller.h"
#include "engine/object/object_flags.h"
#include "engine/runtime/frame_clock.h"
#include "engine/runtime/system_config.h"
#include "game/app/startup_wiring.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/hits/btl_hit_effect.h"
#include "game/battle/battle_manager.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/game_data_root.h"
#include "game/data/maps/map_config.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/menu/menu_access.h"
#include "game/model/model_controller.h"
#include "game/object/property_values.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/game_save_control.h"
#include "game/save/party/party_status.h"
#include "game/scene/field/field_state_machine.h"
#include "game/scene/scene_creators.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/scene/scenes/scene_title.h"
#include "game/system/game_system_registry.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/party/player_control.h"
#include "game/world/party/ride_records.h"
#include "game/world/scene_state_trg.h"
#include "platform/input/input_devices.h"
#include "platform/input/keyboard_mouse.h"
#include "platform/input/scripted_input.h"
#include "tests/support/heap_in_use.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_data.h"
#include "game/field/party/field_party_setup.h"
#include "game/save/game_data_container.h"

namespace varo::test {
namespace {

using varo::operator""_h;

// ---- The program of the test program -------------------------------------------------------

// The engine's frame services, as the program installs them.
CEngineFrameServices g_services;
std::string g_dataRoot;
bool g_started = false;
// The store's save folder for the run: the title writes the system data it finds missing.
std::unique_ptr<TempFolder> g_storeFolder;

// A quit from the field leaves models and a map loaded: the teardown deletes each once.
void LeaveModelAndMapLoaded() {
    vesk::CModelController* models = vesk::GetModelController();
    IMapController* maps = GetMapController();
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    if (models == nullptr || maps == nullptr || root == nullptr) return;
    vesk::MDL_CREATE_INFO info;
    info.name = "prop_left_at_exit";
    info.path = "#/chr/sample/sample.q7sk";
    info.loadKind = 1;
    info.memoryArea = 16;
    EXPECT_NE(models->AddModel(info), nullptr);
    auto mapTable = [root] { return root->GetTable<vesk::GDSMapConfig>(vesk::GameDataSlot::MapConfig); };
    for (int i = 0; i < 600 && (mapTable() == nullptr || !mapTable()->IsLoaded()); ++i) RunFrame(kFirstFrameTime);
    MapCreateInfo map;
    map.name = "MapLeftAtExit";
    map.dataId = "sample_map"_h;
    uint32_t index = kInvalidMapIndex;
    EXPECT_TRUE(maps->CreateMap(19, &index, map));
    for (int i = 0; i < 600 && maps->IsAnyMapLoading(); ++i) RunFrame(kFirstFrameTime);
    EXPECT_NE(maps->GetMapObject(index), nullptr);
}

// Starts the program before the first test and tears it down after the last one: the run's
// program is shared by the tests of one test program, each of which leaves it at its area's rest.
class ProgramEnvironment final : public testing::Environment {
public:
    void SetUp() override {
        g_dataRoot = BuildRootPath() + "/data";
        ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
        SetSystemConfigDataRoot(g_dataRoot.c_str());
        g_storeFolder = std::make_unique<TempFolder>();
        plat::store::StoreSetting store = plat::store::GetStoreSetting();
        store.saveFolder = g_storeFolder->Join("remote");
        plat::store::SetStoreSetting(store);
        // Fixed-step frames, as the headless program runs them: a frame takes every load completion
        // that is ready and waits for the path searches it handed out, so a test's frames do not
        // depend on how loaded the machine is.
        SetFixedStepFrames(true);
        SetAppGameHooks(vesk::GameStartupHooks());
        g_started = AppInit();
        ASSERT_TRUE(g_started);
        SetFrameServices(&g_services);
    }
    void TearDown() override {
        if (!g_started) return;
        LeaveModelAndMapLoaded();
        // Whatever the last frame kicked is finished before the teardown.
        FinishAndPresentFrame(false);
        AppTerm();
        // The teardown destroyed the field world with the other game systems.
        EXPECT_EQ(vesk::GetScnGameWorld(), nullptr);
        EXPECT_FALSE(vesk::IsGameSystemCreated(vesk::kGameSystemFieldWorld));
        EXPECT_EQ(vesk::GetBattleManager(), nullptr);  // released with them
        EXPECT_EQ(RelatedAreasOf(15)[1], 0);  // the memory areas' hook went with them
        SetFrameServices(nullptr);
        plat::input::ResetInputDevices();
        g_storeFolder.reset();
        SetFixedStepFrames(false);
        g_started = false;
    }
};

testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new ProgramEnvironment);

bool Frame() { return RunFrame(kFirstFrameTime); }

const char* SceneName(uint32_t hash) {
    static constexpr const char* kNames[] = {"SceneMain",  "SceneTitle",     "SceneRpg",   "SceneMenu",
                                             "SceneBattle", "SceneEvent",    "SceneKingdom", "SceneInnerMenu",
                                             "SceneArmyBattle", "SceneMapTool"};
    for (const char* name : kNames) {
        if (CalcNameHash(name) == hash) return name;
    }
    return nullptr;
}

const vesk::CSceneTitle* TitleAtMenu() {
    const auto* title = static_cast<const vesk::CSceneTitle*>(vesk::FindScene("SceneTitle"_h));
    return title != nullptr && title->m_machine.GetCurrentNumber() == vesk::kTitleMain ? title : nullptr;
}

// The party's first slot and controlled index as the field had them before MakeLeader took
// them; DropLeader puts them back, so the field's own leader serves the tests that follow.
struct LeaderSlotKeep {
    vesk::FieldPartySlot slot;
    uint8_t controlled = 255;
    bool kept = false;
};
LeaderSlotKeep g_leaderSlotKeep;

bool g_testHeroJoinedHere = false;

// The last test's tear-down brought the program to its area's rest: the next test starts there.
bool g_atRest = false;

// The battle's hooks and tuning as a test found them. Tests swap in a status-effect lookup of
// their own, an effect player that records, a damage spread of 0: one left behind by a test that
// stopped half-way changes every later hit (a command whose status effect the lookup does not
// know deals nothing), so the tear-down puts them back and fails the test that left them.
struct BattleHooks {
    vesk::BtlSteffLookupFn lookup = nullptr;
    vesk::BtlEffectPlayFn player = nullptr;
    vesk::CBattleGlobalParam tuning;
};
BattleHooks g_battleAtStart;

BattleHooks CurrentBattleHooks() {
    BattleHooks hooks;
    hooks.lookup = vesk::SetBtlSteffLookup(nullptr);
    vesk::SetBtlSteffLookup(hooks.lookup);
    hooks.player = vesk::SetBtlEffectPlayer(nullptr);
    vesk::SetBtlEffectPlayer(hooks.player);
    hooks.tuning = vesk::GetBattleGlobalParam();
    return hooks;
}

void PutBattleHooksBack() {
    const BattleHooks now = CurrentBattleHooks();
    if (now.lookup != g_battleAtStart.lookup) ADD_FAILURE() << "the test left the battle's status-effect lookup changed";
    if (now.player != g_battleAtStart.player) ADD_FAILURE() << "the test left the battle's effect player changed";
    if (now.tuning.damageRandomPercent != g_battleAtStart.tuning.damageRandomPercent)
        ADD_FAILURE() << "the test left the battle's damage spread at " << now.tuning.damageRandomPercent;
    vesk::SetBtlSteffLookup(g_battleAtStart.lookup);
    vesk::SetBtlEffectPlayer(g_battleAtStart.player);
    vesk::GetBattleGlobalParam() = g_battleAtStart.tuning;
}

}  // namespace

// ---- Set-up and tear-down -------------------------------------------------------------------

void ProgramFrames::SetUp() {
    ASSERT_TRUE(g_started) << "the program did not start";
    // The keys tests press reach the input layer: the menus take none of them unless a test asks
    // (a title menu up meanwhile would otherwise take them).
    vesk::SetMenuInputLock(true);
    if (!g_atRest || !PendingWork().empty()) { ASSERT_TRUE(ReachRest()); }
    g_atRest = false;
    m_mapsAtStart = StrayMaps();
    m_heldAtStart = HeldState();
    g_battleAtStart = CurrentBattleHooks();
}

void ProgramFrames::TearDown() {
    if (!g_started) return;
    // Keys are the test's own: one left down would reach the next test's frames.
    for (uint32_t key = 1; key < 256; ++key) {
        if (!plat::input::IsKeyDown(key)) continue;
        ADD_FAILURE() << "the test left key 0x" << std::hex << key << std::dec << " down";
        plat::input::SetKeyDown(key, false);
    }
    // Scenes other than the rest's.
    if (const vesk::CSceneManager* scenes = vesk::GetSceneManager()) {
        for (const vesk::CScene* scene : scenes->m_slots) {
            if (scene == nullptr) continue;
            const uint32_t hash = scene->m_nameHash;
            if (hash == "SceneMain"_h || hash == "SceneTitle"_h || hash == "SceneRpg"_h) continue;
            const char* name = SceneName(hash);
            ADD_FAILURE() << "the test left scene " << (name != nullptr ? name : "(unnamed)") << " running";
        }
    }
    // Battle command objects (a hit, a bullet, a command's model) end with the command that made
    // them: one left over would touch the next test's characters.
    if (vesk::CBattleManager* battle = vesk::GetBattleManager(); battle != nullptr && battle->m_cmdObjList.GetCount() != 0) {
        ADD_FAILURE() << "the test left " << battle->m_cmdObjList.GetCount() << " battle command objects";
        vesk::ClearCmdObjs(*battle, false);
    }
    PutBattleHooksBack();
    // Maps the test made and did not release (the field's own come and go with its jumps).
    for (uint32_t index : StrayMaps()) {
        if (std::find(m_mapsAtStart.begin(), m_mapsAtStart.end(), index) != m_mapsAtStart.end()) continue;
        const vesk::MapEntry& entry = vesk::GetScnGameWorld()->GetMapTables().entries[index];
        ADD_FAILURE() << "the test left map entry " << index << " (\"" << entry.name << "\") loaded";
        GetMapController()->ReleaseMap(index);
    }
    // The general window's screens stay open after a message the field told (they wait for the
    // next one); each test starts without them, as the field's first message finds them.
    for (const uint32_t screen : {"general_window"_h, "general_window_ctrl"_h}) {
        if (vesk::IsMenuScreenOpen(screen)) vesk::CloseMenuScreen(screen);
    }
    g_atRest = ReachRest();
    // Rides, holds and locks, as the next test finds them: one left on changes how its field moves.
    const std::vector<std::string> held = HeldState();
    for (size_t i = 0; i < held.size() && i < m_heldAtStart.size(); ++i) {
        if (held[i] != m_heldAtStart[i]) ADD_FAILURE() << "the test left " << held[i] << " (found " << m_heldAtStart[i] << ")";
    }
    vesk::SetMenuInputLock(false);
}

bool ProgramFrames::ReachRest() const {
    if (m_rest == ProgramRest::kTitleMenu) {
        if (RunToTitleMenu() == nullptr) {
            ADD_FAILURE() << "the title's menu did not come: " << DescribeProgram();
            return false;
        }
    } else if (!PendingWork().empty()) {
        vesk::CSceneRpg* field = EnterField();
        if (field == nullptr) {
            ADD_FAILURE() << "no field came: " << DescribeProgram();
            return false;
        }
        if (field->GetMachine().GetCurrentNumber() != vesk::kFieldStateMoveMain) SettleField(*field);
    }
    // Quiet at two frame ends running (work one frame finishes may queue more for the next), with
    // the camera still: a camera catching up with the leader moves every view a test measures.
    auto cameraAt = [] {
        const CCamera* camera = GetCurrentCamera();
        return camera != nullptr ? camera->GetGlobalPos() : TVector3(0.0f, 0.0f, 0.0f);
    };
    int quiet = 0;
    TVector3 eye = cameraAt();
    bool still = false;
    for (int i = 0; i < 600 && quiet < 2; ++i) {
        quiet = PendingWork().empty() && (still || m_rest != ProgramRest::kField) ? quiet + 1 : 0;
        if (quiet >= 2) break;
        if (!Frame()) break;
        const TVector3 now = cameraAt();
        still = LengthVec3(SubVec3(now, eye)) < 1e-3f;
        eye = now;
    }
    std::string pending = PendingWork();
    if (m_rest == ProgramRest::kField && !still) pending += pending.empty() ? "the camera moving" : ", the camera moving";
    if (!pending.empty()) {
        ADD_FAILURE() << "the program did not come to rest: " << pending;
        return false;
    }
    return true;
}

std::string ProgramFrames::PendingWork() const {
    std::string pending;
    auto add = [&pending](const std::string& what) {
        if (!pending.empty()) pending += ", ";
        pending += what;
    };
    if (vesk::HasPendingSceneRequests()) add("scene requests queued");
    if (vesk::GetScnStateTrg().IsSceneChangePending()) add("a scene change pending");
    if (m_rest == ProgramRest::kTitleMenu && TitleAtMenu() == nullptr) add("the title not at its menu");
    if (m_rest == ProgramRest::kTitleMenu && vesk::FindScene("SceneRpg"_h) != nullptr) add("a field running");
    if (vesk::CModelController* models = vesk::GetModelController(); models != nullptr && models->IsPending())
        add("model requests pending");
    if (IMapController* maps = GetMapController(); maps != nullptr && maps->IsAnyMapLoading()) add("a map loading");
    if (vesk::IsAnySaveSlotBusy(vesk::GetGameSaveControl())) add("a save slot busy");
    if (const CResLoadManager* loads = CResLoadManager::GetCurrent(); loads != nullptr && loads->GetCount() != 0)
        add(std::to_string(loads->GetCount()) + " resource loads in flight");
    if (m_rest == ProgramRest::kField) {
        vesk::CSceneRpg* field = vesk::CurrentFieldScene();
        if (field == nullptr) {
            add("no field");
        } else if (field->GetMachine().GetCurrentNumber() != vesk::kFieldStateMoveMain) {
            add("the field not in free movement");
        }
        if (vesk::CScnGameWorld* world = vesk::GetScnGameWorld()) {
            for (const vesk::PartyMemberWork& work : vesk::GetGameDataContainer()->partyStatus.work.members) {
                const vesk::MapObject* object =
                    world->GetMapObjects().FindMapObjectByHandle(work.words[vesk::kMemberObjectHandle]);
                if (object != nullptr && object->loadState > vesk::kMapObjectLoadNone &&
                    object->loadState < vesk::kMapObjectLoadReady) {
                    add("a party member's character building");
                    break;
                }
            }
        }
    }
    return pending;
}

std::vector<std::string> ProgramFrames::HeldState() {
    std::vector<std::string> held;
    auto add = [&held](const char* name, double value) {
        std::ostringstream line;
        line << name << ' ' << value;
        held.push_back(line.str());
    };
    vesk::CMapObjectManager* objects = vesk::GetMapObjectManager();
    const vesk::ShipInfo* ship = objects != nullptr && objects->IsCreated() ? objects->GetShip() : nullptr;
    add("the ship's aboard byte", ship != nullptr ? ship->aboard : 0);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    add("the airship riding", world != nullptr && world->IsAirshipRiding());
    add("the scene's ship-riding byte", world != nullptr ? world->GetSceneState().shipRiding : 0);
    add("a controlled member with its field object", world != nullptr && vesk::FindControlledMember(*world) != nullptr);
    add("the gimmicks' hold", vesk::GetMapGimmickManager().activated);
    add("the player control's lock", vesk::GetPlayerControl().lock);
    add("the time scale", GetTimeScale());
    return held;
}

std::vector<uint32_t> ProgramFrames::StrayMaps() const {
    std::vector<uint32_t> stray;
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    if (world == nullptr) return stray;
    const vesk::MapTables& tables = world->GetMapTables();
    const bool fieldOwnsActive = vesk::FindScene("SceneRpg"_h) != nullptr;
    for (uint32_t i = 0; i < vesk::kMapEntryCount; ++i) {
        const vesk::MapEntry& entry = tables.entries[i];
        if (!entry.IsUsed()) continue;
        // The field's active map and the blocks and pieces built under it are the field's.
        if (fieldOwnsActive && tables.activeMap != kInvalidMapIndex &&
            (i == tables.activeMap || entry.root == tables.activeMap || entry.parent == tables.activeMap))
            continue;
        stray.push_back(i);
    }
    return stray;
}

// ---- Frames -----------------------------------------------------------------------------------

void ProgramFrames::Frames(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) ASSERT_TRUE(Frame()) << "frame " << i + 1 << " of " << count << " failed";
}

bool ProgramFrames::RunUntil(const std::function<bool()>& done, const std::string& what, int cap) {
    for (int i = 0; i < cap; ++i) {
        if (done()) return true;
        if (!Frame()) {
            ADD_FAILURE() << "a frame failed while waiting for " << what;
            return false;
        }
    }
    if (done()) return true;
    ADD_FAILURE() << "after " << cap << " frames still waiting for " << what << "; " << DescribeProgram();
    return false;
}

// ---- Input ------------------------------------------------------------------------------------

void ProgramFrames::PressKey(uint32_t key) {
    plat::input::SetKeyDown(key, true);
    Frames(1);
    plat::input::SetKeyDown(key, false);
    Frames(1);
}

bool InputScript::Load(const std::string& text) {
    std::string error;
    if (m_script.Parse(text, &error)) return true;
    ADD_FAILURE() << "the script was refused: " << error;
    return false;
}

void InputScript::Step() {
    m_script.ApplyUpTo(++m_frame);
    ProgramFrames::Frames(1);
}

// ---- What the program shows -------------------------------------------------------------------

std::string ProgramFrames::DescribeProgram() {
    std::ostringstream out;
    out << "scenes:";
    if (const vesk::CSceneManager* scenes = vesk::GetSceneManager()) {
        for (const vesk::CScene* scene : scenes->m_slots) {
            if (scene == nullptr) continue;
            const char* name = SceneName(scene->m_nameHash);
            out << ' ' << (name != nullptr ? name : "(unnamed)");
            if (!scene->m_ready) out << "(not ready)";
        }
    }
    if (const auto* title = static_cast<const vesk::CSceneTitle*>(vesk::FindScene("SceneTitle"_h)))
        out << "; title state " << static_cast<int>(title->m_machine.GetCurrentNumber());
    if (vesk::CSceneRpg* field = vesk::CurrentFieldScene())
        out << "; field state " << static_cast<int>(field->GetMachine().GetCurrentNumber());
    if (vesk::HasPendingSceneRequests()) out << "; scene requests queued";
    if (vesk::GetScnStateTrg().IsSceneChangePending()) out << "; a scene change pending";
    if (vesk::CModelController* models = vesk::GetModelController(); models != nullptr && models->IsPending())
        out << "; model requests pending";
    if (IMapController* maps = GetMapController(); maps != nullptr && maps->IsAnyMapLoading()) out << "; a map loading";
    return out.str();
}

size_t ProgramFrames::HeapInUse() {
    return CurrentHeapInUse();
}

// ---- The title --------------------------------------------------------------------------------

const vesk::CSceneTitle* ProgramFrames::RunToTitleMenu() {
    for (int i = 0; i < 3000; ++i) {
        const auto* title = static_cast<const vesk::CSceneTitle*>(vesk::FindScene("SceneTitle"_h));
        if (title != nullptr && title->m_machine.GetCurrentNumber() == vesk::kTitleMain) return title;
        if (title == nullptr && vesk::FindScene("SceneRpg"_h) != nullptr && !vesk::HasPendingSceneRequests())
            vesk::ReturnToTitleScene();
        if (title != nullptr && title->m_machine.GetCurrentNumber() == vesk::kTitleShowReleaseNotes)
            vesk::CloseMenuScreen("general_window"_h);
        if (!Frame()) return nullptr;
    }
    return nullptr;
}

// ---- The field --------------------------------------------------------------------------------

vesk::CSceneRpg* ProgramFrames::EnterField() {
    auto frames = [](int count) {
        for (int i = 0; i < count; ++i) {
            if (!Frame()) return false;
        }
        return true;
    };
    if (vesk::FindScene("SceneRpg"_h) == nullptr) {
        for (int i = 0; i < 600 && vesk::FindScene("SceneTitle"_h) == nullptr; ++i) frames(1);
        frames(1);
        auto* title = static_cast<vesk::CSceneTitle*>(vesk::FindScene("SceneTitle"_h));
        if (title == nullptr) return nullptr;
        for (int i = 0; i < 3000 && title->m_machine.GetCurrentNumber() != vesk::kTitleMain; ++i) {
            if (title->m_machine.GetCurrentNumber() == vesk::kTitleShowReleaseNotes) {
                vesk::CloseMenuScreen("general_window"_h);
            }
            frames(1);
        }
        if (!vesk::PropertyValues::Put("TitleNextState"_h, 0, ParamValue::Int(vesk::kTitleGameStart))) return nullptr;
        for (int i = 0; i < 600 && vesk::FindScene("SceneRpg"_h) == nullptr; ++i) frames(1);
    }
    // The field is ready once its start-up loads are in; its first state is built in the frame
    // after.
    for (int i = 0; i < 600 && vesk::FindScene("SceneRpg"_h) != nullptr && !vesk::FindScene("SceneRpg"_h)->m_ready; ++i)
        frames(1);
    frames(1);
    auto* field = static_cast<vesk::CSceneRpg*>(vesk::FindScene("SceneRpg"_h));
    // A field that has just started runs its start into free movement first.
    if (field != nullptr) RunFieldStates(*field);
    return field;
}

void ProgramFrames::LeaveField() {
    for (int i = 0; i < 600 && vesk::FindScene("SceneRpg"_h) != nullptr; ++i) {
        if (!vesk::HasPendingSceneRequests()) vesk::ReturnToTitleScene();
        if (!Frame()) return;
    }
}

std::vector<uint8_t> ProgramFrames::RunFieldStates(vesk::CSceneRpg& field, int limit) {
    vesk::CRpgStateMachine& machine = field.GetMachine();
    std::vector<uint8_t> seen{machine.GetCurrentNumber()};
    for (int i = 0; i < limit; ++i) {
        if (!Frame()) break;
        vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
        const uint8_t state = machine.GetCurrentNumber();
        if (state != seen.back()) seen.push_back(state);
        // A new game's first phase asks for the jump to its map: free movement with a request
        // waiting goes on into the jump. The party's characters are built by the program's own
        // character step; the field rests once they are.
        if (state == vesk::kFieldStateMoveMain && !vesk::GetScnStateTrg().IsSceneChangePending() &&
            (world == nullptr || !vesk::IsPartyLoading(*world)))
            break;
    }
    return seen;
}

void ProgramFrames::SettleField(vesk::CSceneRpg& field) {
    ChangeFieldState(field, vesk::kFieldStateInit);
    RunFieldStates(field);
}

void ProgramFrames::ChangeFieldState(vesk::CSceneRpg& field, uint8_t state) {
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(&field, nullptr, 0.0f);
    context.nextState = state;
    field.GetMachine().Change(context);
}

bool ProgramFrames::StartSampleMapJump(vesk::CSceneRpg& field) {
    vesk::MapJumpRequest request;
    vesk::ClearMapJumpRequest(&request);
    request.destinationMap = "sample_map"_h;
    request.hasPosition = 1;
    vesk::GetScnStateTrg().ResetSceneRequests();
    if (!vesk::GetScnStateTrg().RequestMapJump(request, true)) return false;
    ChangeFieldState(field, vesk::kFieldStatePreMapJump);
    return true;
}

CInputCtrl* ProgramFrames::FieldControl() {
    CInputCtrl* control = GetInputCtrlList().Find("RPG_CTRL"_h);
    return control != nullptr && control->IsEnabled() ? control : nullptr;
}

// ---- Characters of the field ------------------------------------------------------------------

uint32_t ProgramFrames::MakeLeader(vesk::CScnGameWorld& world, const TVector3& position) {
    vesk::MAP_OBJECT_DESC info;
    info.name = "party_leader";
    const uint32_t leader = world.GetMapObjects().CreateMapObject(info);
    if (leader == 0) return 0;
    if (!g_leaderSlotKeep.kept) {
        g_leaderSlotKeep.slot = world.GetFieldPartySlot(0);
        g_leaderSlotKeep.controlled = vesk::GetGameDataContainer()->playData.m_controlledCharaIndex;
        g_leaderSlotKeep.kept = true;
    }
    world.GetFieldPartySlot(0).objectHandle = leader;
    vesk::GetGameDataContainer()->playData.m_controlledCharaIndex = 0;
    world.GetMapObjects().FindMapObjectByHandle(leader)->position = position;
    return leader;
}

void ProgramFrames::DropLeader(vesk::CScnGameWorld& world, uint32_t leader) {
    world.GetMapObjects().DeleteMapObject(leader);
    world.GetFieldPartySlot(0) = g_leaderSlotKeep.kept ? g_leaderSlotKeep.slot : vesk::FieldPartySlot{};
    if (g_leaderSlotKeep.kept) vesk::GetGameDataContainer()->playData.m_controlledCharaIndex = g_leaderSlotKeep.controlled;
    g_leaderSlotKeep = LeaderSlotKeep{};
}

uint32_t ProgramFrames::RequestSampleCharacter(vesk::CMapObjectManager& objects, const char* name) {
    vesk::MAP_OBJECT_DESC desc;
    desc.name = name;
    desc.flags = kObjectEnabled | kObjectEnable2 | kObjectDisplay;
    vesk::MapObject* object = objects.FindMapObjectByHandle(objects.CreateMapObject(desc));
    if (object == nullptr) return 0;
    std::snprintf(object->modelFile, sizeof object->modelFile, "%s", "#/chr/sample/sample.q7sk");
    object->loadState = vesk::kMapObjectLoadRequested;
    return object->handle;
}

vesk::MapObject* ProgramFrames::RequestSampleRecord(vesk::CMapObjectManager& objects, const char* name) {
    const uint32_t handle = RequestSampleCharacter(objects, name);
    return handle != 0 ? objects.FindMapObjectByHandle(handle) : nullptr;
}

bool ProgramFrames::FramesUntilBuilt(std::initializer_list<const vesk::MapObject*> records) {
    const auto built = [&records] {
        for (const vesk::MapObject* record : records) {
            if (record == nullptr || record->loadState != vesk::kMapObjectLoadReady) return false;
        }
        return true;
    };
    for (int i = 0; i < 600 && !built(); ++i) Frames(1);
    return built();
}

vesk::CharaHandle ProgramFrames::JoinTestHero() {
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    g_testHeroJoinedHere = false;
    const vesk::CharaHandle story = party.FindRosterCharaById("para_test_hero"_h);
    if (story && party.FindPartyMember(story) != nullptr) {
        party.RemovePartyMember(story);
        vesk::SetupFieldParty(*vesk::GetScnGameWorld(), false);
        return party.AddPartyMember(story, vesk::kPartyCharaRegular) ? story : vesk::CharaHandle{};
    }
    const vesk::CharaHandle hero = vesk::CreateCharaStatus(0, "para_test_hero"_h, 1);
    if (!hero || !party.AddPartyMember(hero, vesk::kPartyCharaRegular) || !party.m_Collection.Add(hero)) return {};
    g_testHeroJoinedHere = true;
    return hero;
}

void ProgramFrames::LeaveTestHero(vesk::CharaHandle hero) {
    if (!g_testHeroJoinedHere) return;
    g_testHeroJoinedHere = false;
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    party.RemovePartyMember(hero);
    party.m_Collection.Remove(hero, -1);
    vesk::SetupFieldParty(*vesk::GetScnGameWorld(), false);
    vesk::FreeCharaStatus(hero);
}

vesk::MapObject* ProgramFrames::LeadWithTestHero(vesk::CharaHandle* hero, uint8_t* shipRiding) {
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    if (world == nullptr) {
        ADD_FAILURE() << "no field world";
        return nullptr;
    }
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    *hero = JoinTestHero();
    if (!*hero) {
        ADD_FAILURE() << "the test hero did not join the party";
        return nullptr;
    }
    party.FindPartyMember(*hero)->isLeader = true;
    party.FindPartyMember(*hero)->isMain = true;
    *shipRiding = world->GetSceneState().shipRiding;
    world->GetSceneState().shipRiding = 0;
    vesk::SetupFieldParty(*world, false);
    vesk::SelectFieldPartyMembers(*world);
    vesk::MapObject* leader = vesk::FindControlledMember(*world);
    if (leader == nullptr) {
        ADD_FAILURE() << "the party has no controlled member";
        return nullptr;
    }
    if (!RunUntil([leader] { return leader->loadState == vesk::kMapObjectLoadReady; }, "the leader's field object built"))
        return nullptr;
    return leader;
}

bool ProgramFrames::IsTestHeroJoinedHere() { return g_testHeroJoinedHere; }
void ProgramFrames::ForgetTestHero() { g_testHeroJoinedHere = false; }

// ---- Maps and battles -------------------------------------------------------------------------

uint32_t ProgramFrames::CountActiveScnMaps(uint32_t mapId, uint32_t* index) {
    const vesk::MapTables& tables = vesk::GetScnGameWorld()->GetMapTables();
    uint32_t count = 0;
    for (uint32_t i = 0; i < vesk::kMapEntryCount; ++i) {
        const vesk::MapEntry& entry = tables.entries[i];
        if (!entry.IsUsed() || std::strcmp(entry.name, "ActiveScnMap") != 0) continue;
        ++count;
        if (entry.dataId == mapId && index != nullptr) *index = i;
    }
    return count;
}

vesk::StatusEffectHook ProgramFrames::FramesTestSteffLookup(uint32_t id) {
    return id == 1000 ? vesk::FindStatusEffectHook("BtlStEffHpDamage"_h) : nullptr;
}

// ---- Scopes -----------------------------------------------------------------------------------

EffectControllerScope::EffectControllerScope(IEffectController* controller)
    : previous(SetEffectController(controller)) {}
EffectControllerScope::~EffectControllerScope() { SetEffectController(previous); }

StoreFolderScope::StoreFolderScope() : m_folder(std::make_unique<TempFolder>()), m_kept(plat::store::GetStoreSetting()) {
    plat::store::StoreSetting setting = m_kept;
    setting.saveFolder = m_folder->Join("remote");
    plat::store::SetStoreSetting(setting);
}

StoreFolderScope::~StoreFolderScope() {
    plat::store::SetStoreSetting(m_kept);
}

}  // namespace varo::test
