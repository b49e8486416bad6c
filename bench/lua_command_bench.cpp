// The cost of one script command call: funcLuaMenuCommand(hash, 1, 2) through the category's
// entry function and bisection over its 435 entries, against a Lua call of a plain C function
// with the same arguments that does the same (nothing) and answers false. Reported per call.
// Then a trivial handler (reads an integer, pushes it back) reached through a category of 387
// commands, against the same handler registered as its own Lua C function: the ratio of the two
// (the aim is at most 1.5) and the C++ heap allocations per call (the aim is none).
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/script/command_table.h"
#include "game/command/menu/lua_command_menu.h"
#include "bench/support/heap_count.h"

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

// ---- A trivial handler: through a category, and as its own C function ---------------------------

bool TrivialHandler(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return context->PushInt(argumentCount >= 1 ? context->GetInt(0) : 0);
}

// The handler as its own Lua C function: its arguments from stack index 1.
int TrivialOwnFunction(lua_State* L) {
    const int n = lua_gettop(L);
    varo::LuaCommandContext context;
    context.L = L;
    context.base = 0;
    context.argumentCount = n > 0 ? static_cast<uint32_t>(n) : 0u;
    TrivialHandler(&context, context.argumentCount);
    return lua_gettop(L) - n;
}

// A category of 387 commands (the general category's size), every one the trivial handler.
constexpr uint32_t kBenchCommandCount = 387;
std::vector<varo::LuaCommandEntry> g_benchEntries;
std::vector<const varo::LuaCommandEntry*> g_benchIndex;
varo::LuaCommandTable g_benchTable{};

int BenchCategoryEntry(lua_State* L) {
    return varo::RunLuaCommandEntry(g_benchTable, L);
}

uint32_t BenchCommandHash(uint32_t i) {
    char name[32];
    std::snprintf(name, sizeof name, "CMND_BENCH_%03u", i);
    return varo::CalcNameHash(name);
}

void MakeBenchTable() {
    if (!g_benchEntries.empty()) return;
    for (uint32_t i = 0; i < kBenchCommandCount; ++i) g_benchEntries.push_back({&TrivialHandler, BenchCommandHash(i)});
    g_benchIndex.resize(kBenchCommandCount);
    g_benchTable = varo::LuaCommandTable{g_benchEntries.data(), g_benchIndex.data(), kBenchCommandCount, false,
                                         "funcLuaBenchCommand", &BenchCategoryEntry};
}

struct TrivialBench {
    lua_State* L = luaL_newstate();
    TrivialBench() {
        MakeBenchTable();
        varo::RegisterLuaCommandFunction(g_benchTable, L);
        lua_pushcfunction(L, &TrivialOwnFunction);
        lua_setglobal(L, "trivial");
        const std::string hash = std::to_string(BenchCommandHash(kBenchCommandCount / 2));
        const std::string code = "function viaCategory(n) local f = funcLuaBenchCommand for i = 1, n do f(" + hash +
                                 ", i) end end\n"
                                 "function viaOwn(n) local f = trivial for i = 1, n do f(i) end end\n";
        luaL_dostring(L, code.c_str());
    }
    ~TrivialBench() { lua_close(L); }
    void Run(const char* function) {
        lua_getglobal(L, function);
        lua_pushinteger(L, kCallsPerRun);
        lua_pcall(L, 1, 0, 0);
    }
};

void BM_TrivialHandlerOwnFunction(benchmark::State& state) {
    TrivialBench bench;
    for (auto _ : state) bench.Run("viaOwn");
    ReportPerCall(state);
}
BENCHMARK(BM_TrivialHandlerOwnFunction);

void BM_TrivialHandlerThroughCategory(benchmark::State& state) {
    TrivialBench bench;
    varo::bench::HeapCountScope heap;
    for (auto _ : state) bench.Run("viaCategory");
    const uint64_t made = heap.Stop();
    ReportPerCall(state);
    state.counters["cpp_allocs_per_call"] =
        varo::bench::HeapPer(made, static_cast<double>(state.iterations()) * kCallsPerRun);
}
BENCHMARK(BM_TrivialHandlerThroughCategory);

// Both in turn inside one run: the ratio of the category call to the own function's (aim: 1.5 at
// most).
void BM_TrivialCategoryOverOwnFunction(benchmark::State& state) {
    TrivialBench bench;
    double category = 0, own = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bench.Run("viaCategory");
        auto t1 = std::chrono::steady_clock::now();
        bench.Run("viaOwn");
        auto t2 = std::chrono::steady_clock::now();
        category += std::chrono::duration<double>(t1 - t0).count();
        own += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = own > 0 ? category / own : 0;
}
BENCHMARK(BM_TrivialCategoryOverOwnFunction);

}  // namespace
