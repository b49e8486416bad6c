// A gimmick script's frame of object transform and vector math commands: 1,000 calls through
// "funcLuaMapGimmickCommand" (position reads and writes of the gimmick's own object, moves,
// lengths, dot products and normalisations in turn), against the same script calling a plain C
// function that reads its arguments and pushes a number as often. Reported per frame and per call.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <string>

#include "bench/support/heap_count.h"
#include "engine/foundation/hash.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/registration.h"
#include "engine/object/object_inline.h"
#include "game/command/gimmick/lua_command_gimmick.h"

namespace {

constexpr int kCommandsPerFrame = 1000;
constexpr int kCommandKinds = 5;  // the script's loop body issues five commands

// The anchor: as much argument reading and pushing as a command does, and nothing else.
int PlainLuaFunction(lua_State* L) {
    const int n = lua_gettop(L);
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) sum += lua_tonumberx(L, i, nullptr);
    lua_pushnumber(L, sum);
    return 1;
}

std::string HashText(const char* name) {
    return std::to_string(varo::CalcNameHash(name));
}

struct GimmickBench {
    lua_State* L = luaL_newstate();
    uint32_t objectHandle = 0;

    explicit GimmickBench(uint32_t handle) : objectHandle(handle) {
        vesk::funcLuaMapGimmickCommand(L);
        lua_pushcfunction(L, &PlainLuaFunction);
        lua_setglobal(L, "plain");
        lua_pushlightuserdata(L, &objectHandle);
        lua_setglobal(L, "thisObjHdl");
        const std::string body = "(" + HashText("GimGetObjPos") + ")\n f(" + HashText("GimMoveObj") +
                                 ", 0.1, 0, 0.1)\n f(" + HashText("GimCalcVecLength") + ", 3, 4, 12)\n f(" +
                                 HashText("GimCalcVecDot") + ", 1, 2, 3, 4, 5, 6)\n f(" +
                                 HashText("GimNormalizeVec") + ", 0, 3, 4)\n";
        const std::string loops = std::to_string(kCommandsPerFrame / kCommandKinds);
        const std::string code = "function viaCommands() local f = funcLuaMapGimmickCommand for i = 1, " + loops +
                                 " do f" + body + " end end\n" + "function viaPlain() local f = plain for i = 1, " +
                                 loops + " do f" + body + " end end\n";
        luaL_dostring(L, code.c_str());
    }
    ~GimmickBench() { lua_close(L); }
    void Run(const char* function) {
        lua_getglobal(L, function);
        lua_pcall(L, 0, 0, 0);
    }
};

void RunGimmickFrames(benchmark::State& state, const char* function) {
    varo::bench::InstallCountingAllocators();
    if (varo::RunStartupRegistration().status != varo::StartupStatus::kOk || !varo::InitObjectSystem(256, 64, 64)) {
        state.SkipWithError("no object system");
        return;
    }
    varo::CObject* gimmick = varo::CreateObjectInArea<varo::CObject>(7, "bench_gimmick", nullptr, 0);
    if (gimmick == nullptr || gimmick->GetSearchHandle() == 0) {
        state.SkipWithError("no gimmick object");
    } else {
        GimmickBench bench(gimmick->GetSearchHandle());
        bench.Run(function);
        varo::bench::HeapCountScope heap;
        for (auto _ : state) bench.Run(function);
        const double frames = static_cast<double>(state.iterations());
        state.counters["heap_allocations_per_frame"] = varo::bench::HeapPer(heap.Stop(), frames);
        state.counters["per_call"] = benchmark::Counter(frames * kCommandsPerFrame,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
    varo::FlushPendingDeletes();
    varo::TermObjectSystem();
    varo::ResetObjectRoots();
    varo::ResetAllAllocators();
}

void BM_GimmickScriptFrame(benchmark::State& state) {
    RunGimmickFrames(state, "viaCommands");
}
BENCHMARK(BM_GimmickScriptFrame);

void BM_PlainCFunctionFrame(benchmark::State& state) {
    RunGimmickFrames(state, "viaPlain");
}
BENCHMARK(BM_PlainCFunctionFrame);

}  // namespace
