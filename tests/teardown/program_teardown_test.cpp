// The program's full teardown after it has played: started as main/ starts it on the built sample
// data, taken through the title into a new game's field, a won battle and the main menu, then
// torn down by AppTerm. Every memory area must be empty when the areas go (a block still held
// there was lost by whoever took it), and the leak check of the sanitizer build sees everything
// else. AppTerm runs once per process, so this is a program of its own with a single test.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app_game_hooks.h"
#include "engine/app/app_init.h"
#include "engine/app/app_term.h"
#include "engine/app/frame_loop.h"
#include "engine/app/frame_services_engine.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/runtime/frame_clock.h"
#include "engine/runtime/system_config.h"
#include "engine/runtime/thread_utility.h"
#include "game/app/main_component.h"
#include "game/app/startup_wiring.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/memory/memory_setup.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/object/property_values.h"
#include "game/save/game_data_container.h"
#include "game/scene/field/field_state_machine.h"
#include "game/scene/scenes/scene_battle.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/scene/scenes/scene_title.h"
#include "game/world/game_world.h"
#include "game/world/scene_state_trg.h"
#include "platform/input/input_devices.h"
#include "platform/store/store.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_data.h"

namespace varo {
namespace {

using varo::operator""_h;

CEngineFrameServices g_services;

// What each memory area still held when the teardown came to release the areas. One-frame areas
// (double buffers, whose halves are handed out again every frame) are given back whole and are not
// looked at; the small-block pool's buffer is released with the areas themselves.
struct AreaLeft {
    uint32_t id;
    uint32_t blocks;
    uint32_t bytes;
};
std::vector<AreaLeft> g_areasLeft;
bool g_areasChecked = false;
AppTermFn g_gameAreasTerm = nullptr;

void CheckAreasThenRelease() {
    g_areasChecked = true;
    for (uint32_t id = 1; id < kAreaCount; ++id) {
        const IAllocator* allocator = GetAllocator(static_cast<uint8_t>(id));
        if (allocator == nullptr) continue;
        // An alias shares a lower area's allocator: counted there.
        bool alias = false;
        for (uint32_t lower = 0; lower < id && !alias; ++lower)
            alias = GetAllocator(static_cast<uint8_t>(lower)) == allocator;
        const bool oneFrame = allocator->GetSize() != 0xFFFFFFFFu && !allocator->SupportsGroups();
        if (alias || oneFrame) continue;
        const bool pool = id == kAreaConstant && vesk::GetSmallBlockPool().GetCapacity() != 0;
        const uint32_t blocks = allocator->GetBlockCount() - (pool ? 1u : 0u);
        if (blocks == 0) continue;
        g_areasLeft.push_back({id, blocks, allocator->GetUsedSize()});
    }
    if (g_gameAreasTerm != nullptr) g_gameAreasTerm();
}

bool Frames(int count) {
    for (int i = 0; i < count; ++i) {
        if (!RunFrame(kFirstFrameTime)) return false;
    }
    return true;
}

// The title into a new game, then the field's start into free movement.
vesk::CSceneRpg* EnterField() {
    for (int i = 0; i < 600 && vesk::FindScene("SceneTitle"_h) == nullptr; ++i) Frames(1);
    auto* title = static_cast<vesk::CSceneTitle*>(vesk::FindScene("SceneTitle"_h));
    if (title == nullptr) return nullptr;
    for (int i = 0; i < 3000 && title->m_machine.GetCurrentNumber() != vesk::kTitleMain; ++i) {
        if (title->m_machine.GetCurrentNumber() == vesk::kTitleShowReleaseNotes) vesk::CloseMenuScreen("general_window"_h);
        Frames(1);
    }
    if (!vesk::PropertyValues::Put("TitleNextState"_h, 0, ParamValue::Int(vesk::kTitleGameStart))) return nullptr;
    for (int i = 0; i < 600 && vesk::FindScene("SceneRpg"_h) == nullptr; ++i) Frames(1);
    auto* field = static_cast<vesk::CSceneRpg*>(vesk::FindScene("SceneRpg"_h));
    if (field == nullptr) return nullptr;
    vesk::CRpgStateMachine& machine = field->GetMachine();
    for (int i = 0; i < 1200; ++i) {
        if (!Frames(1)) return nullptr;
        if (field->m_ready && machine.GetCurrentNumber() == vesk::kFieldStateMoveMain &&
            !vesk::GetScnStateTrg().IsSceneChangePending())
            return field;
    }
    return nullptr;
}

bool RunUntilFreeMovement(vesk::CSceneRpg& field, int limit) {
    for (int i = 0; i < limit && field.GetMachine().GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) {
        if (!Frames(1)) return false;
    }
    return field.GetMachine().GetCurrentNumber() == vesk::kFieldStateMoveMain;
}

TEST(ProgramTeardown, AppTermAfterAFieldABattleAndAMenuLeavesNoBlockInAnyArea) {
    const std::string dataRoot = test::BuildRootPath() + "/data";
    ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
    SetSystemConfigDataRoot(dataRoot.c_str());
    auto store = std::make_unique<test::TempFolder>();
    plat::store::StoreSetting setting = plat::store::GetStoreSetting();
    setting.saveFolder = store->Join("remote");
    plat::store::SetStoreSetting(setting);
    AppGameHooks hooks = vesk::GameStartupHooks();
    g_gameAreasTerm = hooks.memoryAreasTerm;
    hooks.memoryAreasTerm = &CheckAreasThenRelease;
    SetAppGameHooks(hooks);
    ASSERT_TRUE(AppInit());
    SetFrameServices(&g_services);
    vesk::SetMenuInputLock(true);

    // The field.
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();

    // A battle, won at once.
    vesk::EnemyGenerateManager& enemies = vesk::GetEnemyGenerateManagerInstance();
    constexpr uint32_t kEncounter = 0x7EA2;
    const float centre[3] = {};
    ASSERT_TRUE(enemies.PlaceEncounter(kEncounter, 0.0f, centre));
    enemies.FindEncounter(kEncounter)->quota = 1;
    vesk::GetGameDataContainer()->partyStatus.work.battle.encounterId = kEncounter;
    vesk::FieldStateContext context = vesk::CRpgStateMachine::MakeStepContext(field, nullptr, 0.0f);
    context.nextState = vesk::kFieldStateBattle;
    machine.Change(context);
    auto battleState = [] {
        const auto* battle = static_cast<const vesk::CSceneBattle*>(vesk::FindScene("SceneBattle"_h));
        return battle != nullptr ? battle->m_machine.GetCurrentNumber() : uint8_t{0};
    };
    for (int i = 0; i < 600 && battleState() != vesk::kBattleMain; ++i) ASSERT_TRUE(Frames(1));
    ASSERT_EQ(battleState(), vesk::kBattleMain);
    ASSERT_TRUE(Frames(10));
    enemies.FindEncounter(kEncounter)->quota = 0;  // met: the victory
    ASSERT_TRUE(RunUntilFreeMovement(*field, 2400));
    EXPECT_EQ(vesk::FindScene("SceneBattle"_h), nullptr);
    vesk::GetScnStateTrg().ResetSceneRequests();

    // The main menu, opened by its key and closed again.
    vesk::SetMenuInputLock(false);
    plat::input::SetKeyDown(0x49, true);  // I
    ASSERT_TRUE(Frames(1));
    plat::input::SetKeyDown(0x49, false);
    vesk::CMainMenu* menu = nullptr;
    for (int i = 0; i < 120 && (menu == nullptr || !menu->IsCtrlTakingInput("main_cmd"_h)); ++i) {
        ASSERT_TRUE(Frames(1));
        menu = vesk::FindMainMenu();
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMenu);
    ASSERT_TRUE(Frames(10));
    ASSERT_TRUE(vesk::GetMenuController()->QueueCommand(vesk::kMainMenuName, "main_cmd"_h, "CMD_BACK"_h));
    ASSERT_TRUE(RunUntilFreeMovement(*field, 240));
    vesk::SetMenuInputLock(true);
    ASSERT_TRUE(Frames(30));

    // The main component, found once on the root and kept, is the root's own up to the teardown.
    ASSERT_NE(vesk::FindMainComponent(), nullptr);
    EXPECT_EQ(vesk::FindMainComponent(), GetAppRootObject()->FindProperty("CMainComponent"_h));

    // The teardown, from a field in free movement.
    FinishAndPresentFrame(false);
    AppTerm();
    SetFrameServices(nullptr);
    plat::input::ResetInputDevices();
    EXPECT_FALSE(IsThreadSystemActive());
    EXPECT_EQ(vesk::GetScnGameWorld(), nullptr);
    EXPECT_EQ(vesk::FindMainComponent(), nullptr) << "the kept main component outlived the root";
    EXPECT_TRUE(g_areasChecked);
    for (const AreaLeft& left : g_areasLeft) {
        ADD_FAILURE() << "memory area " << left.id << " (" << kAreaNames[left.id] << ") still holds " << left.blocks
                      << " blocks, " << left.bytes << " bytes";
    }
}

}  // namespace
}  // namespace varo
