// The gimmick script pool's frame: all 256 slots running a function that yields every frame,
// stepped once a frame by StepGimmickScriptPool, against bare loops that resume as many
// coroutines of the same function with lua_resume: in one state, and one in each of 256 states as
// the slots hold them. Reported per frame, with the heap allocations a frame makes (the target:
// the pool's frame within 1.5 times the bare loop's, and no allocation).
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "bench/support/heap_count.h"
#include "engine/file/file_access.h"
#include "engine/file/file_operate.h"
#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/script/obj_lua.h"
#include "engine/script/res_script_kinds.h"
#include "game/map/gimmicks/gimmick_script_pool.h"

namespace {

constexpr uint32_t kSlots = 256;
constexpr const char* kLoopChunk = "function Loop() while true do coroutine.yield() end end\n";

// Answers Exists for the one script file; nothing is ever read (the chunk is placed in the
// resource list by the benchmark).
class OneScriptFile final : public varo::IFileOperate {
public:
    std::string file;
    bool IsValid(varo::FileHandle) override { return false; }
    bool Exists(const char* path) override {
        const size_t n = std::strlen(path);
        return n >= file.size() && file.compare(0, file.size(), path + n - file.size()) == 0;
    }
    bool ExistsOnDisk(const char* path) override { return Exists(path); }
    bool IsReady() override { return true; }
    varo::FileHandle Open(const char*, uint32_t, uint8_t, uint32_t) override { return nullptr; }
    void Close(varo::FileHandle) override {}
    bool MakeFolder(const char*) override { return false; }
    bool RemoveFile(const char*) override { return false; }
    bool RemoveFolder(const char*) override { return false; }
    bool Write(varo::FileHandle, const void*, uint32_t, uint32_t*, uint32_t*) override { return false; }
    bool Read(varo::FileHandle, void*, uint32_t, uint32_t*, uint32_t*) override { return false; }
    uint32_t GetFileSize(varo::FileHandle, uint32_t*) override { return 0; }
    int32_t ListFiles(const char*, const char*, char (*)[varo::kFileNameSlot], int32_t) override { return 0; }
    int32_t ListFolders(const char*, const char*, char (*)[varo::kFileNameSlot], int32_t) override { return 0; }
    uint32_t GetLastErrorCode() override { return 0; }
};

void BM_GimmickScriptPoolFrame(benchmark::State& state) {
    varo::bench::InstallCountingAllocators();
    if (varo::RunStartupRegistration().status != varo::StartupStatus::kOk) {
        state.SkipWithError("no start-up registration");
        return;
    }
    varo::TResList<varo::CResLua> list;
    varo::CObjLuaManager objects;
    OneScriptFile files;
    vesk::GimmickScriptPool pool;
    char path[256];
    if (!list.CreateResourceList(7, 16) || !vesk::BuildGimmickScriptPath(path, sizeof path, "bench_loop")) {
        state.SkipWithError("no resource list");
        return;
    }
    varo::TResList<varo::CResLua>* previousList = varo::TResListRegistry<varo::CResLua>::SetCurrentList(&list);
    varo::CObjLuaManager* previousObjects = varo::CObjLuaManager::SetInstance(&objects);
    varo::IFileOperate* previousFiles = varo::GetFileOperate();
    const std::string previousRoot = varo::GetDataRoot() != nullptr ? varo::GetDataRoot() : "";
    files.file = path;
    varo::SetFileOperate(&files, "data/");
    // The chunk is there before the first start, as a loaded script is.
    varo::CResLua* chunk = list.AddWithKey(varo::CalcNameHash(path));
    const uint32_t size = static_cast<uint32_t>(std::strlen(kLoopChunk));
    void* bytes = chunk != nullptr ? varo::AllocateFromAllocator(size, 20) : nullptr;
    if (bytes != nullptr) {
        std::memcpy(bytes, kLoopChunk, size);
        chunk->SetLoadHandle(0);
        if (chunk->SetData(20, bytes, size)) chunk->SetLoadDone();
    }
    uint32_t started = 0;
    if (vesk::InitGimmickScriptPool(pool)) {
        for (uint32_t i = 0; i < kSlots; ++i) {
            if (vesk::StartGimmickScript(pool, i + 1, "bench_loop", "Loop", 0, 0) != 0) ++started;
        }
    }
    if (started != kSlots) {
        state.SkipWithError("the pool did not start every slot");
    } else {
        vesk::StepGimmickScriptPool(pool);
        varo::bench::HeapCountScope heap;
        for (auto _ : state) vesk::StepGimmickScriptPool(pool);
        const double frames = static_cast<double>(state.iterations());
        state.counters["heap_allocations_per_frame"] = varo::bench::HeapPer(heap.Stop(), frames);
        state.counters["per_slot"] =
            benchmark::Counter(frames * kSlots, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    vesk::TermGimmickScriptPool(pool);
    varo::SetFileOperate(previousFiles, previousRoot.c_str());
    varo::CObjLuaManager::SetInstance(previousObjects);
    varo::TResListRegistry<varo::CResLua>::SetCurrentList(previousList);
    list.Release();
    varo::ResetAllAllocators();
}
BENCHMARK(BM_GimmickScriptPoolFrame);

// A coroutine of the loop function on a new thread of `L`, kept alive by the registry.
lua_State* NewLoopThread(lua_State* L) {
    lua_State* thread = lua_newthread(L);
    luaL_ref(L, LUA_REGISTRYINDEX);
    lua_getglobal(thread, "Loop");
    return thread;
}

lua_State* NewLoopState() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_dostring(L, kLoopChunk);
    return L;
}

// Resumes every thread once a frame (the first frame before the timing) and reports as the pool's
// benchmark does.
void RunResumeFrames(benchmark::State& state, const std::vector<lua_State*>& threads) {
    auto frame = [&threads] {
        for (lua_State* thread : threads) {
            lua_resume(thread, nullptr, 0);
            lua_settop(thread, 0);  // the yielded values
        }
    };
    frame();
    varo::bench::HeapCountScope heap;
    for (auto _ : state) frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["heap_allocations_per_frame"] = varo::bench::HeapPer(heap.Stop(), frames);
    state.counters["per_slot"] =
        benchmark::Counter(frames * kSlots, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The anchor: the same function as 256 coroutines of one state, each resumed once a frame.
void BM_BareLuaResumeFrame(benchmark::State& state) {
    lua_State* L = NewLoopState();
    std::vector<lua_State*> threads;
    for (uint32_t i = 0; i < kSlots; ++i) threads.push_back(NewLoopThread(L));
    RunResumeFrames(state, threads);
    lua_close(L);
}
BENCHMARK(BM_BareLuaResumeFrame);

// The pool's own layout without the pool: each slot owns its script state (as each gimmick slot's
// script object does, so that every type's chunk defines its functions in globals of its own), and
// one coroutine of the function is resumed in each state once a frame. Against the one-state loop
// above this shows what the separate states cost by themselves.
void BM_BareLuaResumeSeparateStatesFrame(benchmark::State& state) {
    std::vector<lua_State*> states;
    std::vector<lua_State*> threads;
    for (uint32_t i = 0; i < kSlots; ++i) {
        states.push_back(NewLoopState());
        threads.push_back(NewLoopThread(states.back()));
    }
    RunResumeFrames(state, threads);
    for (lua_State* L : states) lua_close(L);
}
BENCHMARK(BM_BareLuaResumeSeparateStatesFrame);

}  // namespace
