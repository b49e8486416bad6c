// The engine's own releases in the teardown, run in process: each leaves nothing of what it owns,
// does nothing when its service was never made, and is safe twice. The device frame is finished
// before the present; the device goes only after everything made through it.
#include "engine/app/app_term.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app/app_steps.h"
#include "engine/file/res_object.h"
#include "engine/model/anime/animation_seams.h"
#include "engine/model/anime/simple_animation.h"
#include "engine/object/property/custom_param.h"
#include "engine/object/setup_callbacks.h"
#include "engine/physics/contact_reports.h"
#include "engine/physics/physics_step.h"
#include "engine/pipeline/model_draw_list.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/device/gpu_timer.h"
#include "engine/render/device/render_device.h"
#include "tests/engine/render/device_test_support.h"

namespace varo {
namespace {

AppTermFn TermRow(const char* name) {
    uint32_t count = 0;
    const AppTermRow* rows = GetAppTermSteps(&count);
    for (uint32_t i = 0; i < count; ++i) {
        if (std::strcmp(rows[i].name, name) == 0) return rows[i].defaultStep;
    }
    return nullptr;
}

void RunTwice(const char* name) {
    const AppTermFn step = TermRow(name);
    ASSERT_NE(step, nullptr) << name;
    step();
    step();
}

// Records the frame steps the teardown calls on the device.
class CountingUnit final : public CDeviceUnit {
public:
    bool InitCompute() override { return true; }
    void WaitFrame() override {
        calls.push_back("wait");
        CDeviceUnit::WaitFrame();
    }
    void Present(uint32_t syncInterval) override {
        calls.push_back("present " + std::to_string(syncInterval));
    }
    void DrawToBackBuffer(CDrawContext*, RenderTarget*, CTextureView*) override {}
    void CopyTarget(CDrawContext*, RenderTarget*, RenderTarget*) override {}
    std::vector<std::string> calls;
};

TEST(AppTermSteps, DeviceFrameFinishesThenPresentsWithSyncOne) {
    SetCurrentDeviceUnit(nullptr);
    RunTwice("DeviceFrame");  // no device: nothing
    CountingUnit unit;
    SetCurrentDeviceUnit(&unit);
    TermRow("DeviceFrame")();
    EXPECT_EQ(unit.calls, (std::vector<std::string>{"wait", "present 1"}));
    SetCurrentDeviceUnit(nullptr);
}

uint32_t g_leakedAtShutdown = 0;
void CountLeaks(const plat::gfx::LeakReport& report) {
    g_leakedAtShutdown += static_cast<uint32_t>(report.objects.size());
}

class AppTermDevice : public test::DeviceUnitFixture {};

// The GPU time query is released before the unit ends, so the device goes with nothing alive.
TEST_F(AppTermDevice, RenderDeviceReleasesTheTimerThenEndsTheUnit) {
    ASSERT_TRUE(StartUnit());
    SetCurrentDeviceUnit(unit.get());
    ASSERT_TRUE(CreateGpuTimer(3));
    g_leakedAtShutdown = 0;
    plat::gfx::SetLeakReportHook(&CountLeaks);
    RunTwice("RenderDevice");
    plat::gfx::SetLeakReportHook(nullptr);
    EXPECT_EQ(g_leakedAtShutdown, 0u);
    EXPECT_EQ(GetFrameGpuTimer(), nullptr);
    EXPECT_EQ(GetGpuTimerDisjointQuery(), nullptr);
    EXPECT_EQ(GetCurrentDeviceUnit(), nullptr);
    EXPECT_EQ(GetRenderDevice(), nullptr);
}

TEST(AppTermSteps, RenderStagesForgetTheGoneLightData) {
    CRenderPipeline& pipeline = GetRenderPipeline();
    // The light data was a component of an object deleted earlier in the teardown: the release
    // must not reach it.
    pipeline.m_lightData = reinterpret_cast<CLightData*>(alignof(void*));
    RunTwice("RenderStages");
    EXPECT_EQ(pipeline.m_lightData, nullptr);
}

TEST(AppTermSteps, CollisionManagerEndsTheContactReports) {
    ASSERT_TRUE(InitContactReports(7, 0));
    GetContactReportStore().back->contacts.count = 3;
    RunTwice("CollisionManager");
    EXPECT_EQ(GetContactReportStore().front, nullptr);
    EXPECT_EQ(GetContactList().count, 0u);
}

TEST(AppTermSteps, PipelineDrawListsAreEmptiedAndUnpublished) {
    DrawObjectList& list = GetMainDrawObjectList();
    SetCurrentDrawObjectList(&list);
    RunTwice("PipelineDrawLists");
    EXPECT_EQ(GetCurrentDrawObjectList(), nullptr);
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetFirst(), nullptr);
}

bool ForeignLoaderHook(CResObject*, const void*, uint32_t) {
    return false;
}

// What the object-resource step installed goes with the file loader (the loader hook, the model
// set-up handler, the animation component's seams); a loader hook installed by someone else since
// stays where it is.
TEST(AppTermSteps, TheObjectResourceHooksGoWithTheFileLoader) {
    ASSERT_TRUE(app_steps::ObjectResourceHookStep());
    ASSERT_EQ(&GetSimpleAnimationPlayer(), &GetAnimationComponentPlayer());
    RunTwice("ShaderLibraryAndLoader");
    EXPECT_EQ(CResObject::SetLoaderHook(nullptr), nullptr);
    const SetupCallbackServices services = SetSetupCallbackServices({});
    EXPECT_EQ(services.genericObjectSetup, nullptr);
    SetSetupCallbackServices(services);
    EXPECT_NE(&GetSimpleAnimationPlayer(), &GetAnimationComponentPlayer());

    ASSERT_TRUE(app_steps::ObjectResourceHookStep());
    CResObject::SetLoaderHook(&ForeignLoaderHook);
    RunTwice("ShaderLibraryAndLoader");
    EXPECT_EQ(CResObject::SetLoaderHook(nullptr), &ForeignLoaderHook);
}

// The engine's custom-parameter controller is published from its start to the core lists' end.
TEST(AppTermSteps, CoreListsUnpublishTheCustomParameterController) {
    ICustomParamCtrl* const previous = GetCustomParamCtrl();
    StartCustomParamCtrl();
    ASSERT_EQ(GetCustomParamCtrl(), &GetCustomParamCtrlInstance());
    RunTwice("CoreLists");
    EXPECT_EQ(GetCustomParamCtrl(), nullptr);
    SetCustomParamCtrl(previous);
}

}  // namespace
}  // namespace varo
