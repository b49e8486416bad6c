// Sequence machine throughput: one Run of a 1,000-step program (a counted loop of four built-in
// commands: compound add, comparison, float arithmetic and a conditional jump). Reports steps
// per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/script/sequence_program_loader.h"
#include "engine/script/sequence_runner.h"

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

ExprValue Int(int32_t v) {
    ExprValue e{};
    e.SetInt(v);
    return e;
}
ExprValue Flt(float v) {
    ExprValue e{};
    e.SetFloat(v);
    return e;
}
ExprValue Ref(int32_t n) {
    ExprValue e{};
    e.SetReference(n);
    return e;
}

constexpr int kIterations = 250;  // 4 commands each, plus 2 set-up steps and the return
constexpr int kSteps = kIterations * 4 + 3;

void BM_SequenceThousandSteps(benchmark::State& state) {
    BenchAllocator alloc;
    IAllocator* entries[kAreaCount] = {};
    entries[kAreaTemporary] = &alloc;
    InstallAllocatorTable(entries);

    ExprValue labelKey{};
    labelKey.SetUnsigned("loop"_h);
    std::vector<ExprValue> operands = {
        Int(0),  // 0: local0 = 0
        Flt(0.0f),  // 1: local1 = 0.0
        Int(1),  // 2: local0 += 1
        Ref(2000), Int(kIterations),  // 3, 4: temp0 = local0 < 250
        Ref(2001), Flt(0.5f),  // 5, 6: local1 = local1 + 0.5
        labelKey,  Ref(1001),  // 7, 8: jump to loop while temp0
        Ref(2000),  // 9: return local0
    };
    std::vector<SequenceInstruction> code = {
        {0, 1, 0, 2000, 100, nullptr}, {1, 1, 0, 2001, 100, nullptr}, {2, 1, 0, 2000, 250, nullptr},
        {3, 2, 0, 1001, 135, nullptr}, {5, 2, 0, 2001, 150, nullptr}, {7, 2, 0, 1002, 32, nullptr},
        {9, 1, 0, 1000, 11, nullptr},
    };
    SequenceLabel label{0, "loop"_h, 2, 0};
    SequenceFunction fn{};
    fn.key = "Loop"_h;
    fn.end = static_cast<uint16_t>(code.size());
    fn.labelCount = 1;
    fn.temporaryCount = 2;
    fn.localCount = 2;
    SequenceProgram program;
    program.labels = &label;
    program.labelCount = 1;
    program.instructions = code.data();
    program.instructionCount = static_cast<uint32_t>(code.size());
    program.operands = operands.data();
    program.operandCount = static_cast<uint32_t>(operands.size());
    program.functions = &fn;
    program.functionCount = 1;
    if (!LoadSequenceProgram(program, nullptr)) {
        state.SkipWithError("program refused");
        return;
    }
    vrqCSequence_Obj obj;
    obj.Init(&program, kAreaTemporary);
    for (auto _ : state) {
        obj.Start("Loop"_h);
        while (obj.Run()) {
        }
    }
    if (obj.GetResult().ToInt() != kIterations) state.SkipWithError("the loop did not run to its end");
    obj.Clear();
    ResetAllAllocators();
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_SequenceThousandSteps);

}  // namespace
