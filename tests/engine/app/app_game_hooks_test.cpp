// The game's record in the start-up rows: a row runs the engine's part and then the game's, and
// fails when either does; the colour-object row keeps its component type when the manager's
// list cannot be made; a failure asked for a name no row has stops the start-up before its first
// step.
#include "engine/app/app_game_hooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app/app_init.h"
#include "engine/object/component_type.h"
#include "engine/object/manager_types.h"
#include "engine/runtime/startup_log.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

const AppStepRow& InitRow(const char* name) {
    uint32_t count = 0;
    const AppStepRow* rows = GetAppInitSteps(&count);
    for (uint32_t i = 0; i < count; ++i) {
        if (std::strcmp(rows[i].name, name) == 0) return rows[i];
    }
    ADD_FAILURE() << "no row " << name;
    return rows[0];
}

std::vector<std::string> g_calls;
bool g_gameAnswer = true;

class AppGameHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        g_gameAnswer = true;
    }
    void TearDown() override {
        SetAppGameHooks({});
        DestroyManagerComponentTypes();
        StartupLog::ClearInjections();
        StartupLog::Clear();
    }
};

TEST_F(AppGameHooksTest, TheGamePartDecidesARowWithoutEngineWork) {
    AppGameHooks hooks;
    hooks.holdFuncs = +[] {
        g_calls.push_back("holdFuncs");
        return g_gameAnswer;
    };
    SetAppGameHooks(hooks);
    EXPECT_TRUE(RunAppInitRow(InitRow("HoldFuncs")));
    g_gameAnswer = false;
    EXPECT_FALSE(RunAppInitRow(InitRow("HoldFuncs")));
    EXPECT_EQ(g_calls.size(), 2u);
    // A row the record leaves empty passes.
    SetAppGameHooks({});
    EXPECT_TRUE(RunAppInitRow(InitRow("HoldFuncs")));
}

// The game's systems come after the engine's colour objects; the engine's type is there even
// when the manager's list could not be made, and the game's part runs all the same.
TEST_F(AppGameHooksTest, ColourObjectsKeepTheirTypeBesideTheGameSystems) {
    test::TestAllocator area{"CONSTANT"};
    test::AllocatorTableScope areas{{7, &area}};
    area.SetFailing(true);
    AppGameHooks hooks;
    hooks.gameSystems = +[] {
        g_calls.push_back("gameSystems");
        return true;
    };
    SetAppGameHooks(hooks);
    EXPECT_FALSE(RunAppInitRow(InitRow("ColorObjects")));  // the list was refused
    EXPECT_EQ(g_calls, std::vector<std::string>{"gameSystems"});
    CComponentType* type = GetManagerComponentType(ManagerType::kColorObjectManager, 0);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetPhaseMask(), 0x1C0u);
    area.SetFailing(false);
}

TEST_F(AppGameHooksTest, AFailureAskedForAnUnknownStepIsAStartUpError) {
    StartupLog::Clear();
    ASSERT_TRUE(StartupLog::Inject("NoSuchStep"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(AppInit());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(StartupLog::GetCount(), 0u);  // not one step ran
    EXPECT_NE(err.find("no step NoSuchStep"), std::string::npos) << err;
}

}  // namespace
}  // namespace varo
