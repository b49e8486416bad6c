// The cost of one script command call: funcLuaMenuCommand(hash, 1, 2) through the category's
// entry function and bisection over its 435 entries, against a Lua call of a plain C function
// with the same arguments that does the same (nothing) and answers false. Reported per call.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <chrono>
#include <string>

#include "engine/foundation/hash.h"
#include "game/command/lua_command_menu.h"

namespace {

using varo::operator""_h;

// The baseline: a C function reached directly by name, reading its hash as the dispatch does.
int DirectLuaFunction(lua_State* L) {
    const int n = lua_gettop(L);
    benchmark::DoNotOptimize(lua_tonumberx(L, 1, nullptr));
    lua_pushboolean(L, 0);
    return lua_gettop(L) - n;
}

constexpr int kCallsPerRun = 1000;

struct LuaBench {
    lua_State* L = luaL_newstate();
    LuaBench() {
        vesk::funcLuaMenuCommand(L);
        lua_pushcfunction(L, &DirectLuaFunction);
        lua_setglobal(L, "direct");
        // The deepest key of the search: the largest hash of the table.
        const std::string hash = std::to_string(static_cast<uint32_t>("CMND_MAP_CHANGE_FLOOR"_h));
        const std::string code = "function viaCommand(n) local f = funcLuaMenuCommand for i = 1, n do f(" +
                                 hash +
                                 ", 1, 2) end end\n"
                                 "function viaDirect(n) local f = direct for i = 1, n do f(" +
                                 hash + ", 1, 2) end end\n";
        luaL_dostring(L, code.c_str());
    }
    ~LuaBench() { lua_close(L); }
    void Run(const char* function) {
        lua_getglobal(L, function);
        lua_pushinteger(L, kCallsPerRun);
        lua_pcall(L, 1, 0, 0);
    }
};

// "per_call" is the time of one call in seconds (shown with its SI prefix, e.g. 60n).
void ReportPerCall(benchmark::State& state) {
    const double calls = static_cast<double>(state.iterations()) * kCallsPerRun;
    state.SetItemsProcessed(static_cast<int64_t>(calls));
    state.counters["per_call"] =
        benchmark::Counter(calls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DirectCFunctionCall(benchmark::State& state) {
    LuaBench bench;
    for (auto _ : state) bench.Run("viaDirect");
    ReportPerCall(state);
}
BENCHMARK(BM_DirectCFunctionCall);

void BM_CommandCall(benchmark::State& state) {
    LuaBench bench;
    for (auto _ : state) bench.Run("viaCommand");
    ReportPerCall(state);
}
BENCHMARK(BM_CommandCall);

// Both paths timed in turn inside one run: the ratio of a command call to a direct call.
void BM_CommandOverDirect(benchmark::State& state) {
    LuaBench bench;
    double command = 0, direct = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bench.Run("viaCommand");
        auto t1 = std::chrono::steady_clock::now();
        bench.Run("viaDirect");
        auto t2 = std::chrono::steady_clock::now();
        command += std::chrono::duration<double>(t1 - t0).count();
        direct += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = direct > 0 ? command / direct : 0;
}
BENCHMARK(BM_CommandOverDirect);

}  // namespace
