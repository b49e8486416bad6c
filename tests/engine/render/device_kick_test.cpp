// The device unit's frame steps over real draw contexts: ranges kicked to the contexts in order,
// command lists executed on the immediate context in kick order, and the serial mode in which
// every kick is executed before the kick returns.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "engine/render/device/gpu_timer.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/draw/draw_worker.h"
#include "engine/runtime/thread_utility.h"
#include "tests/engine/render/device_test_support.h"
#include "tests/support/peek/engine/render/device/device_unit_peek.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"

namespace varo {
namespace {

struct NodeRun {
    const CDrawContext* context;
    uint64_t userData;
};
std::mutex g_runMutex;
std::vector<NodeRun> g_runs;

void RecordNode(CDrawContext* context, uint64_t userData, uint64_t) {
    std::lock_guard<std::mutex> lock(g_runMutex);
    g_runs.push_back({context, userData});
}

class DeviceKick : public test::DeviceUnitFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(InitThreadSystem());
        ASSERT_TRUE(StartUnit());
        for (uint32_t i = 0; i < kDrawContextCount; ++i) {
            plat::gfx::Context* deferred = CreateRenderDeferredContext();
            ASSERT_NE(deferred, nullptr);
            m_deferred[i] = deferred;
            contexts[i].SetWorkerIndex(static_cast<uint8_t>(i));
            ASSERT_TRUE(contexts[i].InitWorker(kDrawWorkerSettings[i].name, deferred,
                                               kDrawWorkerSettings[i].frameAreaA,
                                               kDrawWorkerSettings[i].frameAreaB, nullptr));
        }
        unit->SetDrawContexts(nullptr, 0, contexts, kDrawContextCount);
        ASSERT_TRUE(StartDeviceUnit());
        g_runs.clear();
    }
    void TearDown() override {
        unit->WaitFrame();
        SetParallelRecording(false);
        Terminate();  // shuts the workers down; each context releases its deferred context
        SetCurrentDeviceUnit(nullptr);
        TermThreadSystem();
    }
    uint32_t ExecutedLists() const {
        return unit->GetImmediateContext()->GetLog().Count(plat::gfx::CommandOp::kExecuteCommandList);
    }

    CDrawContext contexts[kDrawContextCount];
    plat::gfx::Context* m_deferred[kDrawContextCount] = {};  // owned by the contexts
};

TEST_F(DeviceKick, SerialModeExecutesEachKickBeforeItReturns) {
    SetParallelRecording(false);
    unit->BeginFrame();
    unit->AddDrawNode(&RecordNode, 1, 0);
    unit->AddDrawNode(&RecordNode, 2, 0);
    unit->KickDrawNodes();
    EXPECT_EQ(ExecutedLists(), 1u);
    unit->KickDrawNodes();  // no new nodes: no context used
    EXPECT_EQ(varo::DeviceUnitPeek::GetKickCount(*unit), 1u);
    unit->AddDrawNode(&RecordNode, 3, 0);
    unit->KickDrawNodes();
    EXPECT_EQ(ExecutedLists(), 2u);
    unit->EndFrame();
    EXPECT_EQ(ExecutedLists(), 2u);  // nothing left for the end of the frame
    ASSERT_EQ(g_runs.size(), 3u);
    EXPECT_EQ(g_runs[0].context, &contexts[0]);
    EXPECT_EQ(g_runs[1].userData, 2u);
    EXPECT_EQ(g_runs[2].context, &contexts[1]);
    unit->WaitFrame();
    EXPECT_FALSE(unit->IsFrameSubmitted());
}

// Before the start-up allows kicks no context records: the frame's nodes are dropped at its end.
TEST_F(DeviceKick, NothingIsKickedUntilKicksAreAllowed) {
    SetParallelRecording(false);
    SetDrawKickAllowed(false);
    unit->BeginFrame();
    unit->AddDrawNode(&RecordNode, 1, 0);
    unit->KickDrawNodes();
    unit->EndFrame();
    EXPECT_EQ(varo::DeviceUnitPeek::GetKickCount(*unit), 0u);
    EXPECT_EQ(unit->GetNodeCount(), 0u);
    EXPECT_EQ(ExecutedLists(), 0u);
    unit->WaitFrame();
    SetDrawKickAllowed(true);
    unit->BeginFrame();
    unit->AddDrawNode(&RecordNode, 2, 0);
    unit->EndFrame();
    EXPECT_EQ(ExecutedLists(), 1u);
    unit->WaitFrame();
    ASSERT_EQ(g_runs.size(), 1u);
    EXPECT_EQ(g_runs[0].userData, 2u);
}

// A context whose range was executed is not woken again by the end of the frame: a wake with
// nothing kicked would have its worker record an empty list that a later wait executes.
TEST_F(DeviceKick, AWakeWithNothingKickedIsIgnored) {
    SetParallelRecording(false);
    unit->BeginFrame();
    unit->AddDrawNode(&RecordNode, 1, 0);
    unit->KickDrawNodes();
    ASSERT_FALSE(contexts[0].IsKicked());
    contexts[0].Wake();
    EXPECT_FALSE(varo::DrawContextPeek::IsWoken(contexts[0]));
    unit->EndFrame();
    EXPECT_FALSE(varo::DrawContextPeek::IsWoken(contexts[0]));
    EXPECT_EQ(ExecutedLists(), 1u);
    unit->WaitFrame();
}

TEST_F(DeviceKick, ParallelKicksExecuteInKickOrderByTheNextWait) {
    SetParallelRecording(true);
    unit->BeginFrame();
    for (uint64_t segment = 0; segment < kDrawContextCount; ++segment) {
        unit->AddDrawNode(&RecordNode, segment * 10, 0);
        unit->AddDrawNode(&RecordNode, segment * 10 + 1, 0);
        if (segment + 1 < kDrawContextCount) unit->KickDrawNodes();
    }
    unit->EndFrame();  // kicks the last segment
    EXPECT_EQ(varo::DeviceUnitPeek::GetKickCount(*unit), 3u);
    unit->WaitFrame();
    EXPECT_EQ(varo::DeviceUnitPeek::GetKickCount(*unit), 0u);
    const plat::gfx::CommandLog& log = unit->GetImmediateContext()->GetLog();
    std::vector<uint32_t> order;
    for (const plat::gfx::Command& command : log) {
        if (command.op == plat::gfx::CommandOp::kExecuteCommandList) order.push_back(command.args[1]);
    }
    ASSERT_EQ(order.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(order[i], m_deferred[i]->GetId());
    std::lock_guard<std::mutex> lock(g_runMutex);
    ASSERT_EQ(g_runs.size(), 6u);
    for (const NodeRun& run : g_runs) EXPECT_EQ(run.context, &contexts[run.userData / 10]);
}

TEST_F(DeviceKick, AFourthKickIsRefused) {
    SetParallelRecording(false);
    unit->BeginFrame();
    for (uint32_t i = 0; i < 4; ++i) {
        unit->AddDrawNode(&RecordNode, i, 0);
        unit->KickDrawNodes();
    }
    EXPECT_EQ(varo::DeviceUnitPeek::GetKickCount(*unit), 3u);
    EXPECT_EQ(varo::DeviceUnitPeek::GetRefusedKicks(*unit), 1u);
    unit->EndFrame();
    EXPECT_EQ(g_runs.size(), 3u);
}

TEST_F(DeviceKick, GpuTimerNodesOpenAndCloseTheFrame) {
    SetParallelRecording(false);
    ASSERT_TRUE(CreateGpuTimer(2));
    unit->BeginFrame();
    unit->AddDrawNode(&RecordNode, 1, 0);
    unit->EndFrame();
    // The begin and end stamps reached the immediate context through the command list.
    EXPECT_EQ(GetFrameGpuTimer()->beginIndex, 1u);
    EXPECT_EQ(GetFrameGpuTimer()->endIndex, 1u);
    EXPECT_EQ(unit->GetImmediateContext()->GetLog().Count(plat::gfx::CommandOp::kEnd), 2u);
    unit->WaitFrame();
    ReleaseGpuTimer();
}

}  // namespace
}  // namespace varo
