// Draw-context workers: ranges of draw nodes kicked to three worker threads and recorded on their
// deferred contexts, then executed on the immediate context in kick order; polling while a worker
// is held inside a callback (latches, no sleeping); the inline run when no thread may start; and
// shutdown of a sleeping worker.
#include "engine/render/draw/draw_worker.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

#include "engine/render/draw/draw_context.h"
#include "engine/runtime/app_run_flag.h"
#include "tests/engine/render/render_test_support.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"

namespace varo {
namespace {

using plat::gfx::CommandOp;

// Records a draw whose vertex count is the node's user data.
void DrawCountNode(CDrawContext* context, uint64_t userData, uint64_t) {
    context->GetDeferredContext()->Draw(static_cast<uint32_t>(userData), 0);
}

struct Gate {
    std::latch entered{1};
    std::latch release{1};
};

void GateNode(CDrawContext* context, uint64_t userData, uint64_t) {
    auto* gate = reinterpret_cast<Gate*>(static_cast<uintptr_t>(userData));
    gate->entered.count_down();
    gate->release.wait();
    context->GetDeferredContext()->Draw(99, 0);
}

class DrawWorkerTest : public test::RenderDeviceTest {
protected:
    DrawWorkerTest() : m_workerAreas(&m_alloc, {1, 2, 3, 41, 42, 43, 44, 45, 46}) {
        SetAppRunFlag(true);
        SetDrawWorkerThreadLimit(3);
        for (uint32_t i = 0; i < kDrawContextCount; ++i) {
            m_contexts[i] = std::make_unique<CDrawContext>();
            plat::gfx::Context* deferred = nullptr;
            EXPECT_EQ(m_device.CreateDeferredContext(0, &deferred), plat::gfx::Result::kOk);
            const DrawWorkerSetting& s = kDrawWorkerSettings[i];
            EXPECT_TRUE(m_contexts[i]->InitWorker(s.name, deferred, s.frameAreaA, s.frameAreaB, nullptr));
            m_contexts[i]->SetWorkerIndex(static_cast<uint8_t>(i));
            m_contexts[i]->SetThreadPriority(s.priority);
        }
    }
    ~DrawWorkerTest() override {
        SetAppRunFlag(false);
        for (auto& c : m_contexts) c->TermWorker();
        for (auto& c : m_contexts) c.reset();
        SetDrawWorkerThreadLimit(0);
        FailDrawWorkerThreadStarts(0);
        EXPECT_EQ(Live(), 0u);
    }

    // A list of nodes drawing the given counts.
    DRAW_NODE_LIST MakeList(std::vector<DRAW_NODE>& storage, std::initializer_list<uint32_t> counts) {
        storage.assign(counts.size(), DRAW_NODE{});
        DRAW_NODE_LIST list;
        size_t i = 0;
        for (uint32_t count : counts) {
            storage[i].callback = &DrawCountNode;
            storage[i].userData = count;
            LinkDrawNode(&list, &storage[i]);
            ++i;
        }
        return list;
    }
    std::vector<uint32_t> ImmediateDraws() const {
        std::vector<uint32_t> draws;
        for (const plat::gfx::Command& c : m_device.GetImmediateContext()->GetLog()) {
            if (c.op == CommandOp::kDraw) draws.push_back(c.args[0]);
        }
        return draws;
    }

    test::AllocatorTableScope m_workerAreas;
    std::unique_ptr<CDrawContext> m_contexts[kDrawContextCount];
};

TEST_F(DrawWorkerTest, RangesRecordOnWorkersAndExecuteInKickOrder) {
    EXPECT_STREQ(m_contexts[2]->GetName(), "RendererDrawMain");
    EXPECT_STREQ(m_contexts[2]->GetEndEvent().GetName(), "RendererDrawMainEnd");
    std::vector<DRAW_NODE> storage[3];
    uint32_t liveAfterFrame = 0;
    for (int frame = 0; frame < 3; ++frame) {
        // One list over the three ranges, as the device unit hands them out.
        DRAW_NODE_LIST lists[3] = {MakeList(storage[0], {1, 2}), MakeList(storage[1], {3}),
                                   MakeList(storage[2], {4, 5, 6})};
        for (uint32_t i = 0; i < 3; ++i) {
            m_contexts[i]->Kick(lists[i].first, lists[i].last);
            EXPECT_TRUE(m_contexts[i]->IsKicked());
        }
        m_device.GetImmediateContext()->ClearLog();
        for (auto& c : m_contexts) EXPECT_TRUE(c->WaitAndExecute(false));
        EXPECT_EQ(ImmediateDraws(), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6})) << frame;
        EXPECT_EQ(m_device.GetImmediateContext()->GetLog().Count(CommandOp::kExecuteCommandList), 3u);
        for (auto& c : m_contexts) {
            EXPECT_FALSE(c->IsBusy());
            EXPECT_FALSE(c->IsKicked());
            EXPECT_TRUE(
                varo::DrawContextPeek::HasWorkerThread(*c));  // one thread per context, reused every frame
            EXPECT_EQ(varo::DrawContextPeek::GetCommandList(*c), nullptr);
        }
        // An executed list goes with its execution: the device holds no more objects after
        // each further frame.
        if (frame > 0) EXPECT_EQ(Live(), liveAfterFrame) << frame;
        liveAfterFrame = Live();
    }
    // A range stops after its last node even when the list goes on.
    DRAW_NODE_LIST list = MakeList(storage[0], {7, 8, 9});
    m_contexts[0]->Kick(list.first, list.first->next);
    m_device.GetImmediateContext()->ClearLog();
    EXPECT_TRUE(m_contexts[0]->WaitAndExecute(false));
    EXPECT_EQ(ImmediateDraws(), (std::vector<uint32_t>{7, 8}));
}

// Waiting at once after the kick: a range its worker has not started is recorded by the waiting
// thread instead, and either way exactly once; the end event is signalled only for ranges the
// worker took, so no later wait returns before its own range is recorded.
TEST_F(DrawWorkerTest, ARangeIsRecordedOnceWhetherTheWorkerOrTheWaitingThreadTakesIt) {
    std::vector<DRAW_NODE> storage[3];
    for (int frame = 0; frame < 300; ++frame) {
        DRAW_NODE_LIST lists[3] = {MakeList(storage[0], {1, 2}), MakeList(storage[1], {3}),
                                   MakeList(storage[2], {4, 5, 6})};
        m_device.GetImmediateContext()->ClearLog();
        for (uint32_t i = 0; i < 3; ++i) {
            m_contexts[i]->Kick(lists[i].first, lists[i].last);
            EXPECT_TRUE(m_contexts[i]->WaitAndExecute(false));
            EXPECT_FALSE(m_contexts[i]->IsBusy());
            EXPECT_FALSE(m_contexts[i]->IsKicked());
        }
        ASSERT_EQ(ImmediateDraws(), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6})) << frame;
        ASSERT_EQ(m_device.GetImmediateContext()->GetLog().Count(CommandOp::kExecuteCommandList), 3u) << frame;
    }
}

// Long ranges kicked to all three contexts before the waits, some woken again before their wait
// as the frame's end does: whichever thread records a range (its worker, or the waiting thread
// that took it, after which the context's next long ranges may go without a wake), every
// draw is executed once and in kick order.
TEST_F(DrawWorkerTest, LongRangesKickedTogetherExecuteOnceInKickOrder) {
    constexpr uint32_t kDraws = 1500;
    std::vector<DRAW_NODE> storage[3];
    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < 3; ++i) {
        storage[i].assign(kDraws, DRAW_NODE{});
        for (uint32_t n = 0; n < kDraws; ++n) {
            storage[i][n].callback = &DrawCountNode;
            storage[i][n].userData = i * kDraws + n + 1;
            storage[i][n].next = n + 1 < kDraws ? &storage[i][n + 1] : nullptr;
            expected.push_back(i * kDraws + n + 1);
        }
    }
    for (int frame = 0; frame < 90; ++frame) {
        for (uint32_t i = 0; i < 3; ++i) m_contexts[i]->Kick(&storage[i].front(), &storage[i].back());
        if (frame % 3 == 2) m_contexts[1]->Wake();
        m_device.GetImmediateContext()->ClearLog();
        for (auto& c : m_contexts) EXPECT_TRUE(c->WaitAndExecute(false));
        ASSERT_EQ(ImmediateDraws(), expected) << frame;
        ASSERT_EQ(m_device.GetImmediateContext()->GetLog().Count(CommandOp::kExecuteCommandList), 3u) << frame;
    }
}

// Binds and draws with 400 constant buffers of its own (the list holds them all, so releasing it
// costs far more than a wake), then records a draw whose vertex count is the node's user data.
void ManyBuffersNode(CDrawContext* context, uint64_t userData, uint64_t) {
    plat::gfx::Context* deferred = context->GetDeferredContext();
    const uint32_t data[4] = {1, 2, 3, 4};
    const plat::gfx::SubresourceData initial{data, 0, 0};
    for (int i = 0; i < 400; ++i) {
        plat::gfx::Buffer* buffer = nullptr;
        if (plat::gfx::Failed(deferred->GetDevice()->CreateBuffer(
                {16, plat::gfx::Usage::kImmutable, plat::gfx::bind::kConstantBuffer, 0, 0, 0}, &initial, &buffer)))
            continue;
        deferred->SetConstantBuffers(plat::gfx::Stage::kVertex, 0, 1, &buffer);
        buffer->Release();
        deferred->Draw(0, 0);
    }
    deferred->Draw(static_cast<uint32_t>(userData), 0);
}

// Ranges whose executed lists the frame's waits hand back to their workers once releasing them
// costs more than a wake: every draw is executed once and in kick order, the frame's join leaves
// the device holding what it held before the frame, and lists still handed back when the
// workers end are released with them.
TEST_F(DrawWorkerTest, ListsHandedBackToTheirWorkersAreReleasedByTheJoin) {
    DRAW_NODE storage[3] = {};
    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < 3; ++i) {
        storage[i].callback = &ManyBuffersNode;
        storage[i].userData = i + 1;
        expected.push_back(i + 1);
    }
    const auto markedDraws = [this] {
        std::vector<uint32_t> draws = ImmediateDraws();
        std::erase(draws, 0u);
        return draws;
    };
    uint32_t liveBefore = 0;
    for (int frame = 0; frame < 40; ++frame) {
        for (auto& c : m_contexts) c->FinishListRelease();
        if (frame > 0) EXPECT_EQ(Live(), liveBefore) << frame;
        liveBefore = Live();
        for (uint32_t i = 0; i < 3; ++i) m_contexts[i]->Kick(&storage[i], &storage[i]);
        m_device.GetImmediateContext()->ClearLog();
        for (auto& c : m_contexts) EXPECT_TRUE(c->WaitAndExecute(false, true));
        ASSERT_EQ(markedDraws(), expected) << frame;
        ASSERT_EQ(ImmediateDraws().size(), 3u * 401u) << frame;
    }
    // The last frame's lists are left handed back: the fixture's end releases them with the
    // workers (and checks that the device holds nothing after).
}

TEST_F(DrawWorkerTest, APollWhileTheWorkerRunsAnswersFalse) {
    Gate gate;
    DRAW_NODE node{};
    node.callback = &GateNode;
    node.userData = reinterpret_cast<uintptr_t>(&gate);
    m_contexts[1]->Kick(&node, &node);
    gate.entered.wait();
    EXPECT_TRUE(m_contexts[1]->IsBusy());
    EXPECT_FALSE(m_contexts[1]->WaitAndExecute(true));
    gate.release.count_down();
    while (m_contexts[1]->IsBusy()) std::this_thread::yield();
    m_device.GetImmediateContext()->ClearLog();
    EXPECT_TRUE(m_contexts[1]->WaitAndExecute(true));
    EXPECT_EQ(ImmediateDraws(), (std::vector<uint32_t>{99}));
}

TEST_F(DrawWorkerTest, WithoutAThreadTheKickRunsInline) {
    std::vector<DRAW_NODE> storage;
    DRAW_NODE_LIST list = MakeList(storage, {11});
    // A null end does nothing; the wait then executes nothing.
    m_contexts[0]->Kick(list.first, nullptr);
    EXPECT_FALSE(m_contexts[0]->IsBusy());
    EXPECT_TRUE(m_contexts[0]->WaitAndExecute(false));
    EXPECT_TRUE(ImmediateDraws().empty());

    struct Case {
        const char* why;
        void (*setUp)();
        uint32_t context;
    };
    const Case cases[] = {
        {"failed start", [] { FailDrawWorkerThreadStarts(1); }, 0},
        {"beyond the core budget", [] { SetDrawWorkerThreadLimit(1); }, 1},
        {"application not running", [] { SetAppRunFlag(false); }, 2},
    };
    for (const Case& c : cases) {
        c.setUp();
        m_contexts[c.context]->Kick(list.first, list.last);
        EXPECT_FALSE(varo::DrawContextPeek::HasWorkerThread(*m_contexts[c.context])) << c.why;
        EXPECT_FALSE(m_contexts[c.context]->IsBusy()) << c.why;
        EXPECT_FALSE(m_contexts[c.context]->IsKicked()) << c.why;
        EXPECT_NE(varo::DrawContextPeek::GetCommandList(*m_contexts[c.context]), nullptr) << c.why;
        m_device.GetImmediateContext()->ClearLog();
        EXPECT_TRUE(m_contexts[c.context]->WaitAndExecute(true)) << c.why;
        EXPECT_EQ(ImmediateDraws(), (std::vector<uint32_t>{11})) << c.why;
        SetDrawWorkerThreadLimit(3);
        SetAppRunFlag(true);
    }
}

TEST_F(DrawWorkerTest, ShutdownWakesASleepingWorker) {
    std::vector<DRAW_NODE> storage;
    DRAW_NODE_LIST list = MakeList(storage, {1});
    m_contexts[2]->Kick(list.first, list.last);
    EXPECT_TRUE(m_contexts[2]->WaitAndExecute(false));
    ASSERT_TRUE(varo::DrawContextPeek::HasWorkerThread(*m_contexts[2]));
    // The worker now sleeps on its start event; shutdown wakes it and waits for it to end.
    SetAppRunFlag(false);
    m_contexts[2]->TermWorker();
    EXPECT_FALSE(varo::DrawContextPeek::HasWorkerThread(*m_contexts[2]));
    EXPECT_EQ(m_contexts[2]->GetDeferredContext(), nullptr);
    EXPECT_FALSE(m_contexts[2]->GetStartEvent().IsOpen());
}

}  // namespace
}  // namespace varo
