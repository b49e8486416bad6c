// Lua chunks, as the script resource hands them to a script state: the input is the chunk
// file's bytes, bound and run on a state with the engine's common globals; then the functions a
// chunk usually defines are called and resumed as coroutines. The harness bounds what a chunk
// may do with a budget of instructions and of memory (a script that loops or grows for ever is
// a script, not a reader fault); everything is released afterwards.
#include <lua.hpp>

#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/script/lua_globals.h"
#include "engine/script/lua_script.h"
#include "engine/script/res_script_kinds.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"

namespace fuzz_lua_chunk {

namespace {

using namespace varo;

constexpr uint8_t kScriptArea = 39;
constexpr int kInstructionBudget = 200000;
constexpr size_t kMemoryBudget = 32u << 20;

struct Budget {
    IAllocator* area;
    int64_t used;  // below 0 once blocks made before the budget was installed are freed
};

void* BudgetAllocate(void* user, void* block, size_t oldSize, size_t newSize) {
    Budget& budget = *static_cast<Budget*>(user);
    const int64_t held = block != nullptr ? static_cast<int64_t>(oldSize) : 0;
    const int64_t wanted = static_cast<int64_t>(newSize);
    if (wanted > held && budget.used - held + wanted > static_cast<int64_t>(kMemoryBudget)) return nullptr;
    void* result = LuaAllocate(budget.area, block, oldSize, newSize);
    if (newSize == 0) {
        budget.used -= held;
    } else if (result != nullptr && result != block) {
        budget.used = budget.used - held + wanted;
    }
    return result;
}

void StopRunaway(lua_State* L, lua_Debug*) {
    luaL_error(L, "instruction budget spent");
}

}  // namespace

VARO_FUZZ_TARGET(lua_chunk) {
    fuzz::SetUpEnvironment();
    if (size == 0) return 0;
    const uint64_t before = fuzz::LiveBlocks();
    {
        Budget budget{GetAllocator(kScriptArea), 0};
        CLuaScript script;
        script.CreateState(budget.area);
        if (script.GetState() == nullptr) __builtin_trap();
        // From here on the state's blocks are counted; those made before stay in the area.
        script.SetAllocator(&BudgetAllocate, &budget);
        lua_State* L = script.GetState();
        RegisterCommonGlobals(L);
        lua_sethook(L, &StopRunaway, LUA_MASKCOUNT, kInstructionBudget);

        void* bytes = AllocateFromAllocator(size, kScriptArea, {16, 0});
        if (bytes == nullptr) __builtin_trap();
        std::memcpy(bytes, data, size);
        CResLua chunk(0x1A2B3C4Du);
        if (!chunk.SetData(kScriptArea, bytes, static_cast<uint32_t>(size))) __builtin_trap();
        if (script.RunChunk(&chunk)) {
            ScriptValue args[2] = {ScriptValue::None(), ScriptValue::None()};
            args[0].type = kScriptInt;
            args[0].value.i = 1;
            args[1].type = kScriptString;
            args[1].value.s = "fuzz";
            ScriptValue results[2] = {ScriptValue::None(), ScriptValue::None()};
            lua_sethook(L, &StopRunaway, LUA_MASKCOUNT, kInstructionBudget);
            CallLuaFunction(L, "main", args, 2, results, 2);
            for (int i = 0; i < 3; ++i) script.Resume("update", args, 2, results, 2);  // threads share the hook
        }
        script.Release();
        chunk.Release();
    }
    fuzz::ExpectLiveBlocks(before, "lua chunk");
    return 0;
}

}  // namespace fuzz_lua_chunk
