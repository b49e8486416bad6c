// Sequence machine throughput: one Run of a 1,000-step program (a counted loop of four built-in
// commands: compound add, comparison, float arithmetic and a conditional jump). Reports steps
// per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/script/sequence_runner.h"
#include "tests/engine/script/sequence_asm.h"

namespace {

using namespace varo;

// A plain malloc area for the frames.
class BenchAllocator : public IAllocator {
public:
    void* Allocate(ALLOC_REQUEST& request) override {
        return std::aligned_alloc(16, (request.size + 15) / 16 * 16);
    }
    uint32_t Free(void* pointer) override {
        std::free(pointer);
        return 1;
    }
    const char* GetName() const override { return "BENCH"; }
    uintptr_t GetBase() const override { return 0; }
    uint32_t GetSize() const override { return 0xFFFFFFFFu; }
    uint32_t GetUsedSize() const override { return 0; }
    uint32_t GetBlockCount() const override { return 0; }
    uint32_t GetLargestFree(uint32_t) const override { return 0xFFFFFFFFu; }
    uint32_t GetReserved1() const override { return 0; }
    uint32_t GetReserved2() const override { return 0; }
};

using test::AFlt;
using test::AInt;
using test::ARef;

constexpr int kIterations = 250;  // 4 commands each, plus 2 set-up steps and the return
constexpr int kSteps = kIterations * 4 + 3;

void BM_SequenceThousandSteps(benchmark::State& state) {
    BenchAllocator alloc;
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

}  // namespace
