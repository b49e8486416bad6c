// A frame of 5,000 draw commands recorded through draw contexts on the recording device: split
// over the three draw-context workers against all of them on one thread, each frame executed on
// the immediate context. Every command writes constant registers (a new constant buffer per
// draw), toggles a rasterizer byte and draws, so each one costs a commit. The "speedup" counter
// of BM_DrawFrameSpeedup is the one-thread time over the three-worker time of the same frame
// (the worker count is clamped to the machine's cores, so a 2-core machine shows at most ~2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/shader_effect.h"
#include "engine/runtime/app_run_flag.h"
#include "platform/gfx/gfx.h"

namespace {

using varo::operator""_h;

constexpr uint32_t kDrawCommands = 5000;

void DrawCommandNode(varo::CDrawContext* context, uint64_t userData, uint64_t) {
    float constants[8];
    for (int i = 0; i < 8; ++i) constants[i] = static_cast<float>(userData + static_cast<uint64_t>(i));
    context->SetVertexConstants(0, constants, 8);
    context->SetRenderState(27, (userData & 1u) != 0 ? 1 : 3);
    context->DrawPrimitives(plat::gfx::Topology::kTriangleList, 3);
}

// One technique "main" with one pass; no shaders (the recording device draws without them).
struct BenchEffect {
    varo::SHADER_TECHNIQUE technique{"main"_h, 0, 1};
    varo::SHADER_PASS pass{"p"_h, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0};
    varo::SHADER_EFFECT effect{};
    varo::SHADER_PROGRAM program{};
    BenchEffect() {
        effect.techniques = &technique;
        effect.passes = &pass;
        effect.techniqueCapacity = 1;
        effect.passCapacity = 1;
        program.effect = &effect;
    }
};

class DrawFrame {
public:
    // `inlineOnly`: the contexts take no thread (their index is past the worker limit).
    DrawFrame(uint32_t contexts, bool inlineOnly) : m_count(contexts) {
        m_device.GetImmediateContext()->SetRecording(false);
        for (uint32_t i = 0; i < m_count; ++i) {
            m_contexts[i] = std::make_unique<varo::CDrawContext>();
            plat::gfx::Context* deferred = nullptr;
            m_device.CreateDeferredContext(0, &deferred);
            const varo::DrawWorkerSetting& s = varo::kDrawWorkerSettings[i];
            m_contexts[i]->InitWorker(s.name, deferred, s.frameAreaA, s.frameAreaB, nullptr);
            m_contexts[i]->SetWorkerIndex(static_cast<uint8_t>(inlineOnly ? 255 : i));
        }
        m_nodes.resize(kDrawCommands);
        for (uint32_t i = 0; i < kDrawCommands; ++i) {
            m_nodes[i] = varo::DRAW_NODE{};
            m_nodes[i].callback = &DrawCommandNode;
            m_nodes[i].userData = i;
            m_nodes[i].next = i + 1 < kDrawCommands ? &m_nodes[i + 1] : nullptr;
        }
        // The program is chosen by the first node of every range.
        for (uint32_t i = 0; i < m_count; ++i) m_starts.push_back(i * kDrawCommands / m_count);
        m_starts.push_back(kDrawCommands);
    }
    ~DrawFrame() {
        varo::SetAppRunFlag(false);
        for (uint32_t i = 0; i < m_count; ++i) m_contexts[i]->TermWorker();
    }

    // Each wait hands its list back to the worker that recorded it, as the frame's wait before
    // its present does (one thread: nobody to hand to). The device unit joins those releases at
    // the next frame's start, after the present; here the next kicks follow at once, and a worker
    // releases its list before it records its next range.
    void Run() {
        for (uint32_t i = 0; i < m_count; ++i) {
            m_nodes[m_starts[i]].callback = &SelectProgramNode;
            m_nodes[m_starts[i]].parameter = reinterpret_cast<uintptr_t>(&m_effect.program);
            m_contexts[i]->Kick(&m_nodes[m_starts[i]], &m_nodes[m_starts[i + 1] - 1]);
        }
        for (uint32_t i = 0; i < m_count; ++i) m_contexts[i]->WaitAndExecute(false, true);
    }
    uint32_t Draws() const {
        uint32_t draws = 0;
        for (uint32_t i = 0; i < m_count; ++i) draws += m_contexts[i]->GetDrawCount();
        return draws;
    }

private:
    static void SelectProgramNode(varo::CDrawContext* context, uint64_t userData, uint64_t parameter) {
        context->SetProgram(reinterpret_cast<const varo::SHADER_PROGRAM*>(static_cast<uintptr_t>(parameter)));
        context->SetTechnique("main"_h, 1);
        DrawCommandNode(context, userData, 0);
    }

    plat::gfx::Device m_device;
    BenchEffect m_effect;
    uint32_t m_count;
    std::unique_ptr<varo::CDrawContext> m_contexts[varo::kDrawContextCount];
    std::vector<varo::DRAW_NODE> m_nodes;
    std::vector<uint32_t> m_starts;
};

void BM_DrawFrameOneThread(benchmark::State& state) {
    varo::SetAppRunFlag(true);
    DrawFrame frame(1, true);
    for (auto _ : state) frame.Run();
    state.counters["draws"] = frame.Draws();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDrawCommands);
}
BENCHMARK(BM_DrawFrameOneThread)->Unit(benchmark::kMillisecond);

void BM_DrawFrameThreeWorkers(benchmark::State& state) {
    varo::SetAppRunFlag(true);
    DrawFrame frame(varo::kDrawContextCount, false);
    for (auto _ : state) frame.Run();
    state.counters["draws"] = frame.Draws();
    state.counters["workers"] = varo::GetDrawWorkerThreadLimit();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDrawCommands);
}
BENCHMARK(BM_DrawFrameThreeWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawFrameSpeedup(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    double one = 0.0;
    double three = 0.0;
    {
        varo::SetAppRunFlag(true);
        DrawFrame single(1, true);
        DrawFrame workers(varo::kDrawContextCount, false);
        for (auto _ : state) {
            auto t0 = Clock::now();
            single.Run();
            one += std::chrono::duration<double>(Clock::now() - t0).count();
            t0 = Clock::now();
            workers.Run();
            three += std::chrono::duration<double>(Clock::now() - t0).count();
        }
    }
    state.counters["speedup"] = three > 0.0 ? one / three : 0.0;
}
BENCHMARK(BM_DrawFrameSpeedup)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
