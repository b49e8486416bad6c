// Manager lists from the system configuration: the defaults with no entries, the canonical
// configuration, keys that must not be swapped, the lists as the start-up's own rows create and
// publish them, and a teardown that drops every reference the save-resource list holds.
#include "game/app/manager_lists.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "engine/app/app_steps.h"
#include "engine/file/res_data_registry.h"
#include "engine/file/res_raw_data.h"
#include "engine/foundation/hash.h"
#include "engine/object/manager_types.h"
#include "engine/object/property/custom_param.h"
#include "engine/physbody/physics_cloth.h"
#include "engine/runtime/system_config.h"
#include "game/app/startup_wiring.h"
#include "game/memory/memory_setup.h"
#include "game/movie/movie_controller.h"
#include "game/system/hold_func.h"
#include "tests/support/peek/engine/object/property/custom_param_peek.h"
#include "tests/support/test_allocator.h"
#include "tests/support/test_data.h"

namespace vesk {
namespace {
using varo::operator""_h;

// The lists as the start-up creates them, in its order: the engine's custom-parameter row, the
// game's held-function and movie-object steps, the cloth row's list (the rest of that row needs
// the physics system) and the save-resource row. False when any of them failed.
bool CreateAsTheStartUp() {
    const varo::AppGameHooks game = GameStartupHooks();
    bool ok = varo::StartCustomParamCtrl();
    ok &= game.holdFuncs();
    ok &= game.movieObjects();
    ok &= varo::CreateClothList(varo::kAreaPhysx, varo::GetSystemConfigCount("CLOTH_NUM"_h, 128));
    ok &= varo::app_steps::SaveResourcesStep();
    return ok;
}

class ManagerLists : public ::testing::Test {
protected:
    void SetUp() override { varo::ResetSystemConfig(); }
    void TearDown() override {
        ReleaseManagerLists();
        SetHoldFuncList(nullptr);
        varo::SetManagerWork(varo::ManagerType::kHoldFuncManager, nullptr);
        varo::DestroyManagerComponentTypes();
        varo::SetCustomParamCtrl(nullptr);
        varo::ResetSystemConfig();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    bool Parse(const std::string& text) {
        return varo::ParseSystemConfig(text.data(), static_cast<uint32_t>(text.size()));
    }

    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {7, 10, 19}};
};

TEST_F(ManagerLists, KeysAreReadIntoTheirOwnListsAndCreationPublishes) {
    ASSERT_TRUE(
        Parse("VSK_DEF_LIST_BEG 8;\n"
              "VSK_INFO \"CUSTOM_PARAM_NUM\", 11;\n"
              "VSK_INFO \"CUSTOM_PARAM_PARAMETER_NUM\", 22;\n"
              "VSK_INFO \"HOLD_FUNC_NUM\", 65539;\n"
              "VSK_INFO \"CLOTH_NUM\", 5;\n"
              "VSK_INFO \"SAVE_RES_NUM\", 3;\n"
              "VSK_INFO \"EFFECT_OBJ_NUM\", -4;\n"
              "VSK_DEF_LIST_END;\n"));
    ASSERT_TRUE(CreateAsTheStartUp());
    // And not the reverse: ParamData from "CUSTOM_PARAM_NUM", the sets from the other key.
    EXPECT_EQ(varo::CustomParamCtrlPeek::GetParamList(varo::GetCustomParamCtrlInstance()).GetCapacity(), 11u);
    EXPECT_EQ(varo::CustomParamCtrlPeek::GetSetList(varo::GetCustomParamCtrlInstance()).GetCapacity(), 22u);
    EXPECT_FALSE(varo::CustomParamCtrlPeek::GetSetList(varo::GetCustomParamCtrlInstance()).IsKeyed());
    EXPECT_EQ(varo::GetCustomParamCtrl(), &varo::GetCustomParamCtrlInstance());
    ASSERT_EQ(GetHoldFuncList(), &GetStaticHoldFuncList());
    EXPECT_EQ(GetHoldFuncList()->GetCapacity(), 3u);  // the low 16 bits
    EXPECT_EQ(GetMovieController().GetList().GetCapacity(), 2u);
    EXPECT_TRUE(GetMovieController().GetList().IsKeyed());
    EXPECT_EQ(varo::GetClothList()->GetCapacity(), 5u);
    EXPECT_EQ(varo::CSaveRes::GetList().GetCapacity(), 3u);
}

TEST_F(ManagerLists, HoldListSkippedWhenLowBitsAreZeroButStillPublished) {
    ASSERT_TRUE(Parse("VSK_DEF_LIST_BEG 1;\nVSK_INFO \"HOLD_FUNC_NUM\", 131072;\nVSK_DEF_LIST_END;\n"));
    EXPECT_TRUE(CreateAsTheStartUp());
    ASSERT_EQ(GetHoldFuncList(), &GetStaticHoldFuncList());
    EXPECT_FALSE(GetHoldFuncList()->IsCreated());
    EXPECT_EQ(AddHoldFunc(GetHoldFuncList(), MakeHoldFuncRequest(1)), 0u);
}

TEST_F(ManagerLists, FailedCreationIsReportedAndListsRefuseAppends) {
    alloc.SetFailing(true);
    EXPECT_FALSE(CreateAsTheStartUp());
    alloc.SetFailing(false);
    EXPECT_FALSE(varo::CSaveRes::GetList().IsCreated());
    varo::CResRawData resource;
    EXPECT_FALSE(varo::CSaveRes::Add(&resource, 1));
    EXPECT_EQ(resource.GetRefCount(), 0u);
}

TEST_F(ManagerLists, SaveResourcesDropTheirReferences) {
    ASSERT_TRUE(CreateAsTheStartUp());
    varo::CResRawData a, b;
    ASSERT_TRUE(varo::CSaveRes::Add(&a, 7));
    ASSERT_TRUE(varo::CSaveRes::Add(&b, 7));
    ASSERT_TRUE(varo::CSaveRes::Add(&a, 3));
    EXPECT_EQ(a.GetRefCount(), 2u);
    EXPECT_EQ(varo::CSaveRes::RemoveGroup(7), 2u);
    EXPECT_EQ(a.GetRefCount(), 1u);
    EXPECT_EQ(b.GetRefCount(), 0u);
    ReleaseManagerLists();
    EXPECT_EQ(a.GetRefCount(), 0u);  // the teardown's clear dropped the last one
    EXPECT_FALSE(varo::CSaveRes::GetList().IsCreated());
}

// The whole start-up path over the real memory areas of the canonical configuration.
TEST(ManagerListsCanonical, CreatedInTheConfiguredAreasAndReleasedClean) {
    varo::ResetSystemConfig();
    const std::vector<uint8_t> image = varo::test::CanonicalSystemConfigImage();
    ASSERT_TRUE(varo::ParseSystemConfig(image.data(), static_cast<uint32_t>(image.size())));
    ASSERT_TRUE(SetupMemoryAreas());
    const uint32_t physxBlocks = varo::GetAllocator(varo::kAreaPhysx)->GetBlockCount();
    const uint32_t mapObjBlocks = varo::GetAllocator(19)->GetBlockCount();
    EXPECT_TRUE(CreateAsTheStartUp());
    EXPECT_EQ(varo::GetAllocator(varo::kAreaPhysx)->GetBlockCount(), physxBlocks + 1);  // the cloths
    EXPECT_EQ(varo::GetAllocator(19)->GetBlockCount(), mapObjBlocks + 1);  // the movie objects
    EXPECT_EQ(GetHoldFuncList()->GetCapacity(), 64u);
    EXPECT_EQ(varo::GetClothList()->GetCapacity(), 128u);
    EXPECT_EQ(varo::CSaveRes::GetList().GetCapacity(), 1024u);
    EXPECT_EQ(varo::CustomParamCtrlPeek::GetParamList(varo::GetCustomParamCtrlInstance()).GetCapacity(),
              2048u);
    EXPECT_EQ(GetMovieController().GetList().GetCapacity(), 2u);
    const uint32_t constantBlocks = varo::GetAllocator(7)->GetBlockCount();
    ReleaseManagerLists();
    EXPECT_LT(varo::GetAllocator(7)->GetBlockCount(), constantBlocks);
    EXPECT_EQ(varo::GetAllocator(varo::kAreaPhysx)->GetBlockCount(), physxBlocks);
    EXPECT_EQ(varo::GetAllocator(19)->GetBlockCount(), mapObjBlocks);
    SetHoldFuncList(nullptr);
    varo::SetManagerWork(varo::ManagerType::kHoldFuncManager, nullptr);
    varo::DestroyManagerComponentTypes();
    varo::SetCustomParamCtrl(nullptr);
    ShutdownMemoryAreas();
    varo::ResetSystemConfig();
}

}  // namespace
}  // namespace vesk
