/*
 * Checks the component types that stand for the engine's managers: they hold no components, yet
 * run an installed work function in each phase of their mask. The tests install RecordWork, run a
 * frame or a single phase, and read g_work or a post-run flag to see what happened. Types, work
 * functions and the script-object cursor are process-wide, so the fixture clears them around each
 * test.
 */
#include "engine/object/manager_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/object/component_type.h"
#include "tests/support/peek/engine/object/component_type_peek.h"

namespace varo {
namespace {

std::vector<std::string> g_work;
// What RecordWork hands back, set per case to see whether a type passes its work's answer on.
bool g_answer = true;

bool RecordWork(uint32_t phase, float) {
    g_work.push_back(std::to_string(phase));
    return g_answer;
}

class ManagerTypesTest : public ::testing::Test {
protected:
    // Types and work left by an earlier test's start-up registration would stand in for the
    // ones each test makes (the script-object rotation is installed only with a new type).
    void SetUp() override {
        g_work.clear();
        g_answer = true;
        DestroyManagerComponentTypes();
        for (uint32_t i = 0; i < kManagerTypeCount; ++i) SetManagerWork(static_cast<ManagerType>(i), nullptr);
        ResetObjLuaCursor();
    }
    void TearDown() override {
        DestroyManagerComponentTypes();
        for (uint32_t i = 0; i < kManagerTypeCount; ++i) SetManagerWork(static_cast<ManagerType>(i), nullptr);
        // The step installed by a test is taken out again so that later phases in the process
        // don't call it.
        SetObjLuaSlotStep(nullptr);
    }
};

TEST_F(ManagerTypesTest, TypesRunTheirWorkInTheirPhasesWithoutComponents) {
    CComponentType* scene = GetManagerComponentType(ManagerType::kSceneManager,
                                                    GetManagerTypeInfo(ManagerType::kSceneManager).phaseMask);
    // 0x1CF is 1 + 2 + 4 + 8 + 64 + 128 + 256. Bits 16 and 32 are absent, which is why the
    // recorded work below jumps from 8 to 64.
    EXPECT_EQ(scene->GetPhaseMask(), 0x1CF);
    EXPECT_TRUE(varo::ComponentTypePeek::RunsWhenEmpty(*scene));
    EXPECT_EQ(scene->GetCount(), 0);
    EXPECT_EQ(varo::ComponentTypePeek::GetBuildStepPhase(*scene), 0x1);  // the lowest phase bit
    SetManagerWork(ManagerType::kSceneManager, &RecordWork);
    ASSERT_TRUE(RunFrame(0.016f));
    EXPECT_EQ(g_work, (std::vector<std::string>{"1", "2", "4", "8", "64", "128", "256"}));
}

TEST_F(ManagerTypesTest, HookAnswersFollowEachTypesRule) {
    // A type may ignore its work's answer or pass it on. The hold-function type answers true
    // although the work said false, the colour-object and PhysX types answer false although it
    // said true, and the movie and event-end types follow it. The event-end and collision rows
    // without work expect false.
    const struct {
        ManagerType type;
        bool installed;
        bool workAnswer;
        bool expected;
    } cases[] = {
        {ManagerType::kHoldFuncManager, true, false, true},
        {ManagerType::kColorObjectManager, true, true, false},
        {ManagerType::kMovieUtility, true, false, false},
        {ManagerType::kMovieUtility, true, true, true},
        {ManagerType::kEventEndUtility, false, true, false},
        {ManagerType::kEventEndUtility, true, true, true},
        {ManagerType::kCollisionManager, false, true, false},
        {ManagerType::kPhysXManager, true, true, false},
    };
    for (const auto& c : cases) {
        const ManagerTypeInfo& info = GetManagerTypeInfo(c.type);
        CComponentType* type = GetManagerComponentType(c.type, info.phaseMask);
        SetManagerWork(c.type, c.installed ? &RecordWork : nullptr);
        g_answer = c.workAnswer;
        // The post-run hook runs only when the type's pre-run hook answered true.
        static bool s_post;
        // Cleared for every case, because the flag is static and would otherwise still hold the
        // previous case's result. It is static so that the lambda can set it without a capture.
        s_post = false;
        type->SetPostUpdate([](CComponentType*, uint32_t) { s_post = true; });
        // The build-step phase is the lowest bit of the type's mask, so it is a phase in which the
        // type does run.
        type->UpdatePhase(varo::ComponentTypePeek::GetBuildStepPhase(*type));
        EXPECT_EQ(s_post, c.expected) << info.name;
    }
}

// Each script object steps once every 256 frames, whatever its slot.
TEST_F(ManagerTypesTest, ScriptObjectsStepOnceEvery256Frames) {
    static uint32_t s_steps[kObjLuaSlotCount];
    // The counters are static and keep their values when the test is repeated in one process.
    for (uint32_t& s : s_steps) s = 0;
    SetObjLuaSlotStep([](uint32_t slot) { ++s_steps[slot]; });
    // Making the type is what installs the rotation, so this has to come before the phases are
    // run.
    GetManagerComponentType(ManagerType::kObjLuaManager, 0x2);
    // 512 frames are two full rotations of 256, which gives two steps per slot and brings the
    // cursor back to 0.
    for (int frame = 0; frame < 512; ++frame) RunComponentPhase(0x2);
    for (uint32_t s : s_steps) EXPECT_EQ(s, 2u);
    EXPECT_EQ(GetObjLuaCursor(), 0u);
}

}  // namespace
}  // namespace varo
