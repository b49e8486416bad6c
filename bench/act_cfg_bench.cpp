// Action configuration loads: a base-size file (about 2,000 action records with their motions and
// conditions, plus sequences) read into an action set, against the raw walk of the same image
// with no readers (the target: within 3x of it); and the time per record when every record has
// one key, at 500 and at 4,000 records in the same insertion order (demanding variants first, as
// files are written, and the reverse), where a place found by a walk over the list would grow with
// the count (the target: 4,000 within 2x of 500 per record).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/config/config.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "game/data/battle/act_cfg.h"
#include "tools/cfgwriter/writer.h"

namespace {

constexpr uint8_t kBenchArea = 15;

class BenchHeap : public varo::IAllocator {
public:
    void* Allocate(varo::ALLOC_REQUEST& r) override {
        const uint64_t alignment = r.alignment > 16 ? r.alignment : 16;
        return std::aligned_alloc(alignment, (r.size + alignment - 1) & ~(alignment - 1));
    }
    uint32_t Free(void* p) override {
        std::free(p);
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

const char* const kMoves[] = {"STAND", "WALK", "RUN", "ATTACK", "GUARD", "DAMAGE", "JUMP", "AVOID"};

std::vector<uint8_t> BaseSizeFile() {
    cfgw::Writer w;
    constexpr int32_t kActions = 2000;
    w.Entry("ACT_MAX_MOVE_LEVEL").Str("RUN");
    w.Entry("ACT_LIST_BEGIN").Int(kActions);
    for (int32_t i = 0; i < kActions; ++i) {
        // About 250 actions of 8 variants each, as a base file holds them.
        const std::string name = i < 64 ? kMoves[i % 8] : "btl_action_" + std::to_string(i / 8);
        w.Entry("SET_ACT_BEGIN").Str(name);
        w.Entry("MOT_NAME").Str("motion_name_one").Float(1.0f);
        w.Entry("MOT_NAME").Str("motion_name_two").Float(0.5f).Int(1).Int(2).Int(1);
        w.Entry("MOVE_SPEED").Float(1.5f);
        w.Entry("ACT_ATTR").Str("LOOP").Str("NO_CANCEL");
        w.Entry("CONDITION").Str("PRIORITY").Int(i % 7);
        w.Entry("CONDITION").Str("FLAG").Str("BATTLE").Int(i & 1);
        w.Entry("CONDITION").Str("MOVE_LV").Str("WALK");
        w.Entry("SET_ACT_END");
    }
    w.Entry("ACT_LIST_END");
    w.Entry("ACT_SEQ_LIST_BEGIN").Int(200);
    for (int32_t i = 0; i < 200; ++i) {
        w.Entry("ACT_SEQ_BEGIN").Int(1000 + i);
        for (int32_t step = 0; step < 4; ++step) {
            w.Entry("PLAY_ACT").Int(step + 1).Float(5.0f).Int(1).Float(0.5f);
            w.Entry("ADD_ATTR").Str("CHECK_HIT");
        }
        w.Entry("ACT_SEQ_END");
    }
    w.Entry("ACT_SEQ_LIST_END");
    return w.Build();
}

// `count` variants of one action, each with its own priority: descending (the file's usual order)
// or ascending.
std::vector<uint8_t> OneKeyFile(int32_t count, bool descending) {
    cfgw::Writer w;
    w.Entry("ACT_LIST_BEGIN").Int(count);
    for (int32_t i = 0; i < count; ++i) {
        w.Entry("SET_ACT_BEGIN").Str("ATTACK");
        w.Entry("CONDITION").Str("LONG_RANGE_ATK_COUNT").Int(descending ? count - i : i + 1);
        w.Entry("SET_ACT_END");
    }
    return w.Build();
}

struct Env {
    Env() {
        varo::IAllocator* entries[varo::kAreaCount] = {};
        for (varo::IAllocator*& e : entries) e = &heap;
        varo::InstallAllocatorTable(entries);
    }
    BenchHeap heap;
};
Env& GetEnv() {
    static Env env;
    return env;
}

void LoadOnce(const std::vector<uint8_t>& image) {
    vesk::CActCfg set(1);
    set.SetAreaId(kBenchArea);
    vesk::LoadActCfg(&set, 0, image.data(), static_cast<uint32_t>(image.size()));
    benchmark::DoNotOptimize(set.m_actions.GetCount());
    set.Release();
}

void BM_ActCfgLoad(benchmark::State& state) {
    GetEnv();
    static const std::vector<uint8_t> image = BaseSizeFile();
    for (auto _ : state) LoadOnce(image);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_ActCfgLoad)->Unit(benchmark::kMicrosecond);

int32_t g_walked = 0;
int32_t CountEntry(varo::CParamCursor&) {
    ++g_walked;
    return 1;
}
// A table whose one tag no entry carries: every entry is stepped over and looked up, none read.
varo::TagDispatchRow g_noRows[] = {{varo::CalcNameHash("NO_ACTION_TAG"), &CountEntry}, {0, nullptr}};
varo::TagDispatchTable g_noReaders{g_noRows, 0, 0};

// The reference: the same image walked entry by entry with no reader for any tag.
void BM_ActCfgRawWalk(benchmark::State& state) {
    GetEnv();
    static const std::vector<uint8_t> image = BaseSizeFile();
    for (auto _ : state) {
        varo::CfgBinReader reader;
        reader.SetTagTable(g_noReaders);
        reader.Open(image.data(), static_cast<uint32_t>(image.size()));
        reader.Walk();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_ActCfgRawWalk)->Unit(benchmark::kMicrosecond);

// Reported per record (items): compare 4000 with 500 in each order.
void BM_ActCfgOneKey(benchmark::State& state) {
    GetEnv();
    const int32_t count = static_cast<int32_t>(state.range(0));
    const std::vector<uint8_t> image = OneKeyFile(count, state.range(1) != 0);
    for (auto _ : state) LoadOnce(image);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}
BENCHMARK(BM_ActCfgOneKey)
    ->ArgNames({"records", "descending"})
    ->Args({500, 1})
    ->Args({4000, 1})
    ->Args({500, 0})
    ->Args({4000, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
