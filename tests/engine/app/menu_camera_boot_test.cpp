// The start-up step that loads the menu cameras and the teardown step that releases them, over a
// data folder in a temporary directory: the file's cameras reach the process-wide table, the file
// buffer goes back, a missing file makes the step fail, and the release is safe twice and when
// nothing was loaded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/app/app_init.h"
#include "engine/app/app_term.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_camera_data.h"
#include "tests/engine/file/file_test_fixture.h"

namespace varo {
namespace {

constexpr const char* kMenuCameraPath = "data/common/menu/config/menu_camera_config.cfg.bin";

AppStepFn MenuCameraInitStep() {
    uint32_t count = 0;
    const AppStepRow* rows = GetAppInitSteps(&count);
    for (uint32_t i = 0; i < count; ++i) {
        if (std::strcmp(rows[i].name, "MenuCameras") == 0) return rows[i].defaultStep;
    }
    return nullptr;
}

AppTermFn MenuCameraTermStep() {
    uint32_t count = 0;
    const AppTermRow* rows = GetAppTermSteps(&count);
    for (uint32_t i = 0; i < count; ++i) {
        if (std::strcmp(rows[i].name, "MenuCameraData") == 0) return rows[i].defaultStep;
    }
    return nullptr;
}

class MenuCameraBoot : public ::testing::Test {
protected:
    void TearDown() override {
        CResMenuCameraData::GetInstance().Release();
        layer.Stop();
    }
    test::FileLayerFixture layer;
    test::TestAllocator bootAlloc{"BOOT"};
    test::AllocatorTableScope bootAreas{&bootAlloc, {5, 6, 7, 8, 20}};
};

TEST_F(MenuCameraBoot, StartUpLoadsTheCamerasAndTeardownReleasesThem) {
    cfgw::Writer w;
    w.Entry("MENU_CAMERA_INFO_LIST_BEG").Int(2);
    for (const char* name : {"first", "second"}) {
        w.Entry("MENU_CAMERA_INFO")
            .Hash(name)
            .Float(1.0f)
            .Float(2.0f)
            .Float(3.0f)
            .Float(0.0f)
            .Float(0.0f)
            .Float(0.0f)
            .Int(640)
            .Int(480)
            .Float(45.0f)
            .Float(0.0f)
            .Float(0.1f)
            .Float(10.0f)
            .Float(0.0f)
            .Int(1)
            .Float(0.0f)
            .Float(0.0f)
            .Float(0.0f)
            .Hash("3d");
    }
    w.Entry("MENU_CAMERA_INFO_LIST_END");
    const std::vector<uint8_t> image = w.Build();
    ASSERT_TRUE(layer.folder.Write(kMenuCameraPath, std::string(image.begin(), image.end())));
    layer.Start(0);
    const uint64_t layerBlocks = bootAlloc.LiveBlocks();  // the file layer's own

    const AppStepFn init = MenuCameraInitStep();
    const AppTermFn term = MenuCameraTermStep();
    ASSERT_NE(init, nullptr);
    ASSERT_NE(term, nullptr);

    term();  // nothing loaded yet: nothing happens
    ASSERT_TRUE(init());
    CResMenuCameraData& cameras = CResMenuCameraData::GetInstance();
    EXPECT_TRUE(cameras.IsLoaded());
    const CAMERA_SETTING* second = cameras.FindCamera(HashName("second").value);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->eyeIndex, 2);
    EXPECT_EQ(bootAlloc.LiveBlocks(), layerBlocks + 2);  // the two tables; the file buffer went back

    term();
    term();
    EXPECT_FALSE(cameras.IsLoaded());
    EXPECT_EQ(cameras.FindCamera(HashName("first").value), nullptr);
    EXPECT_EQ(bootAlloc.LiveBlocks(), layerBlocks);
    EXPECT_EQ(bootAlloc.BadFrees(), 0u);
}

TEST_F(MenuCameraBoot, AMissingFileFailsTheStepAndABadOneLeavesTheTableEmpty) {
    layer.Start(0);
    const AppStepFn init = MenuCameraInitStep();
    ASSERT_NE(init, nullptr);
    EXPECT_FALSE(init());  // the row makes this the fatal missing-boot-file error
    EXPECT_FALSE(CResMenuCameraData::GetInstance().IsLoaded());
    layer.Stop();

    ASSERT_TRUE(layer.folder.Write(kMenuCameraPath, std::string("not a configuration file")));
    layer.Start(0);
    const uint64_t layerBlocks = bootAlloc.LiveBlocks();
    EXPECT_TRUE(init());  // a file that is there passes; its contents are not judged here
    EXPECT_EQ(CResMenuCameraData::GetInstance().GetCameraCount(), 0u);
    EXPECT_EQ(bootAlloc.LiveBlocks(), layerBlocks);
}

TEST(MenuCameraBootRow, AMissingFileIsTheFatalBootFileError) {
    uint32_t count = 0;
    const AppStepRow* rows = GetAppInitSteps(&count);
    const AppStepRow* row = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        if (std::strcmp(rows[i].name, "MenuCameras") == 0) row = &rows[i];
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->failure, StepFailure::kFatal);
    EXPECT_EQ(row->errorCode, HashName("ErrorCode_Init_NotFoundBootFile").value);
}

}  // namespace
}  // namespace varo
