// Sequence machine throughput: one Run of a 1,000-step program (a counted loop of four built-in
// commands: compound add, comparison, float arithmetic and a conditional jump). Reports steps
// per second. The anchor runs the same program in a minimal switch interpreter over plain slots.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/script/sequence_runner.h"
#include "tests/engine/script/sequence_asm.h"
#include "bench/support/heap_count.h"

namespace {

using namespace varo;

// A plain malloc area for the frames.
using test::AFlt;
using test::AInt;
using test::ARef;

constexpr int kIterations = 250;  // 4 commands each, plus 2 set-up steps and the return
constexpr int kSteps = kIterations * 4 + 3;

void BM_SequenceThousandSteps(benchmark::State& state) {
    varo::bench::CountingAreaAllocator alloc;
    IAllocator* entries[kAreaCount] = {};
    entries[kAreaConstant] = &alloc;
    entries[kAreaTemporary] = &alloc;
    entries[vrqCSequence_Obj::kObjectAreaId] = &alloc;
    InstallAllocatorTable(entries);

    test::SequenceAsm as;
    as.Function("Loop", 2, 2, 0);
    as.Emit(100, 2000, {AInt(0)});  // local0 = 0
    as.Emit(100, 2001, {AFlt(0.0f)});  // local1 = 0.0
    as.Label("loop");
    as.Emit(250, 2000, {AInt(1)});  // local0 += 1
    as.Emit(135, 1001, {ARef(2000), AInt(kIterations)});  // temp0 = local0 < 250
    as.Emit(150, 2001, {ARef(2001), AFlt(0.5f)});  // local1 = local1 + 0.5
    as.Emit(32, 1002, {as.Data("loop"), ARef(1001)});  // jump to loop while temp0
    as.Emit(11, 1000, {ARef(2000)});  // return local0
    const std::vector<uint8_t> image = test::BuildSequenceImage(as);

    TResListRegistry<vrqCSequence_Res>::CreateResourceList(kAreaConstant, 4);
    vrqCSequence_Res* res = TResListRegistry<vrqCSequence_Res>::GetCurrentList()->AddWithKey("bench"_h);
    vrqCSequence_Obj obj;
    if (res == nullptr ||
        !res->Parse(vrqCSequence_Obj::kObjectAreaId, image.data(), static_cast<uint32_t>(image.size()),
                    nullptr) ||
        !obj.Init(1) || !obj.AddResource("bench"_h)) {
        state.SkipWithError("program refused");
        return;
    }
    for (auto _ : state) {
        obj.Start("Loop"_h);
        while (obj.Run()) {
        }
    }
    if (obj.GetResult().ToInt() != kIterations) state.SkipWithError("the loop did not run to its end");
    obj.Clear();
    TResListRegistry<vrqCSequence_Res>::ReleaseList();
    ResetAllAllocators();
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_SequenceThousandSteps);

// The anchor: the same 1,003 steps in the smallest interpreter one would write (an op code and
// two operands per step, integer and float slots, a switch).
void BM_PlainSwitchInterpreter(benchmark::State& state) {
    enum Op : uint8_t { kSetInt, kSetFloat, kAddInt, kLess, kAddFloat, kJumpIf, kReturn };
    struct Step {
        Op op;
        int32_t a;
        int32_t b;
        float f;
    };
    const Step program[] = {
        {kSetInt, 0, 0, 0.0f},   {kSetFloat, 1, 0, 0.0f},         {kAddInt, 0, 1, 0.0f},
        {kLess, 2, kIterations, 0.0f}, {kAddFloat, 1, 0, 0.5f}, {kJumpIf, 2, 2, 0.0f},
        {kReturn, 0, 0, 0.0f},
    };
    int64_t steps = 0;
    for (auto _ : state) {
        int32_t ints[3] = {};
        float floats[2] = {};
        int32_t result = 0;
        for (size_t pc = 0;;) {
            const Step& s = program[pc++];
            ++steps;
            switch (s.op) {
                case kSetInt:
                    ints[s.a] = s.b;
                    continue;
                case kSetFloat:
                    floats[s.a] = s.f;
                    continue;
                case kAddInt:
                    ints[s.a] += s.b;
                    continue;
                case kLess:
                    ints[s.a] = ints[0] < s.b ? 1 : 0;
                    continue;
                case kAddFloat:
                    floats[s.a] += s.f;
                    continue;
                case kJumpIf:
                    if (ints[s.a] != 0) pc = static_cast<size_t>(s.b);
                    continue;
                case kReturn:
                    result = ints[s.a];
                    break;
            }
            break;
        }
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(floats);
    }
    state.SetItemsProcessed(steps);
}
BENCHMARK(BM_PlainSwitchInterpreter);

}  // namespace
