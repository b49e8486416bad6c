// Recording and executing draw calls through a deferred context: 100,000 draws per iteration,
// each with a vertex-buffer, constant-buffer and topology change every eighth draw, then
// FinishCommandList and ExecuteCommandList on the immediate context. Reported as draws per
// second; the reference is the same loop appending plain records to a vector (the floor).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/gfx/gfx.h"

namespace {

using namespace plat::gfx;

constexpr uint32_t kDraws = 100000;

void BM_DeferredDrawsRecordAndExecute(benchmark::State& state) {
    Device device;
    Context* immediate = device.GetImmediateContext();
    immediate->SetRecording(state.range(0) != 0);
    Context* pass = nullptr;
    device.CreateDeferredContext(0, &pass);
    Buffer* vb = nullptr;
    Buffer* cb = nullptr;
    device.CreateBuffer({4096, Usage::kDynamic, bind::kVertexBuffer, cpu_access::kWrite, 0, 0}, nullptr, &vb);
    device.CreateBuffer({256, Usage::kDynamic, bind::kConstantBuffer, cpu_access::kWrite, 0, 0}, nullptr,
                        &cb);
    const uint32_t stride = 32, offset = 0;
    for (auto _ : state) {
        for (uint32_t i = 0; i < kDraws; ++i) {
            if ((i & 7) == 0) {
                pass->SetVertexBuffers(0, 1, &vb, &stride, &offset);
                pass->SetConstantBuffers(Stage::kVertex, 0, 1, &cb);
                pass->SetTopology(Topology::kTriangleList);
            }
            pass->Draw(36, 0);
        }
        CommandList* list = nullptr;
        pass->FinishCommandList(false, &list);
        immediate->ExecuteCommandList(list, false);
        list->Release();
        immediate->ClearLog();
    }
    state.SetItemsProcessed(int64_t{state.iterations()} * kDraws);
    state.counters["draws/s"] =
        benchmark::Counter(double(state.iterations()) * kDraws, benchmark::Counter::kIsRate);
    vb->Release();
    cb->Release();
    pass->Release();
}
BENCHMARK(BM_DeferredDrawsRecordAndExecute)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("immediateLog")
    ->Unit(benchmark::kMillisecond);

// The floor: appending a small record per call to a vector and walking it once.
void BM_PlainRecordFloor(benchmark::State& state) {
    struct PlainRecord {
        uint32_t op, a, b, c;
    };
    std::vector<PlainRecord> records;
    for (auto _ : state) {
        records.clear();
        for (uint32_t i = 0; i < kDraws; ++i) {
            if ((i & 7) == 0) {
                records.push_back({1, 0, 32, 0});
                records.push_back({2, 0, 0, 0});
                records.push_back({3, 4, 0, 0});
            }
            records.push_back({4, 36, 0, 0});
        }
        uint64_t sum = 0;
        for (const PlainRecord& r : records) sum += r.a;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t{state.iterations()} * kDraws);
}
BENCHMARK(BM_PlainRecordFloor)->Unit(benchmark::kMillisecond);

}  // namespace
