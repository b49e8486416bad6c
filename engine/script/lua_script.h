// CLuaScript: one Lua 5.2 interpreter state of the engine, allocated from one memory area, with
// only the safe standard libraries open, at most one coroutine run on behalf of native code, and
// the typed exchange of values (ScriptValue) between native code and scripts.
// Scripts only ever run inside protected calls: a load, call or resume that fails reports false,
// leaves the stack as it was and prints nothing. No C++ object with a destructor is alive across
// a call that may raise a Lua error. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/seq/script_value.h"

struct lua_State;

namespace varo {

class IAllocator;
class CResLua;

// The native function shape scripts call (same as lua_CFunction).
using LuaFunction = int (*)(lua_State* L);
// The interpreter's allocation function shape (same as lua_Alloc).
using LuaAllocFunction = void* (*)(void* user, void* block, size_t oldSize, size_t newSize);

// Bits of the library table, bit 0 first: _G, package, coroutine, table, io, os, string, bit32,
// math, debug.
inline constexpr uint32_t kLuaLibBase = 1u << 0;
inline constexpr uint32_t kLuaLibPackage = 1u << 1;
inline constexpr uint32_t kLuaLibCoroutine = 1u << 2;
inline constexpr uint32_t kLuaLibTable = 1u << 3;
inline constexpr uint32_t kLuaLibIo = 1u << 4;
inline constexpr uint32_t kLuaLibOs = 1u << 5;
inline constexpr uint32_t kLuaLibString = 1u << 6;
inline constexpr uint32_t kLuaLibBit32 = 1u << 7;
inline constexpr uint32_t kLuaLibMath = 1u << 8;
inline constexpr uint32_t kLuaLibDebug = 1u << 9;
// _G, coroutine, table, string, bit32 and math: the libraries scripts get (461).
inline constexpr uint32_t kLuaDefaultLibraries =
    kLuaLibBase | kLuaLibCoroutine | kLuaLibTable | kLuaLibString | kLuaLibBit32 | kLuaLibMath;
static_assert(kLuaDefaultLibraries == 461);

// Results of CLuaScript::GetCoroutineStatus.
enum LuaCoroutineStatus : uint32_t {
    kLuaCoroutineRunning = 0,
    kLuaCoroutineSuspended = 1,
    kLuaCoroutineNormal = 2,
    kLuaCoroutineDead = 3,  // also errors and unknown text
};

class CLuaScript {
public:
    CLuaScript() = default;
    CLuaScript(const CLuaScript&) = delete;
    CLuaScript& operator=(const CLuaScript&) = delete;
    virtual ~CLuaScript();
    // Ends the coroutine, drops the bound chunk's reference and closes the state.
    virtual void Release();

    // Creates the state on the allocator with the default libraries; nothing when a state exists.
    // On failure the state stays null (GetState() == nullptr).
    void CreateState(IAllocator* allocator);
    // Opens the libraries whose bits are set (kLuaLib*); nothing is preloaded.
    void OpenLibraries(uint32_t mask);
    // Binds the loaded chunk resource (one reference held; the previous one dropped) and runs it.
    // False at once when the resource is not loaded (nothing bound); false when it fails to load
    // or raises an error (it stays bound).
    bool RunChunk(CResLua* resource);
    // Runs the text as a chunk. False on a syntax or run-time error.
    bool RunString(const char* text);
    // Sets the global `name` to the native function.
    void RegisterFunction(const char* name, LuaFunction function);

    // The global read as a value ({0, none, 1} when nil, a table, a function, ...).
    ScriptValue GetGlobal(const char* name);
    // True when the global is a function.
    bool IsFunction(const char* name);
    // Calls the global function `name` in protected mode (CallLuaFunction on this state): true
    // when it ran; false without a state, for a missing function or when it raised an error. The
    // stack is left as it was.
    bool Call(const char* name, const ScriptValue* args, int32_t argCount, ScriptValue* results,
              int32_t resultCount);

    // Coroutines: one per state.
    // Ends any coroutine, makes a new thread on `mainState` anchored in its registry, and puts
    // the global `name` on it ready for the first resume.
    void StartCoroutine(lua_State* mainState, const char* name, uint32_t nameHash);
    // Resumes the coroutine of the function `name`, starting it when the running coroutine is of
    // another name (abandoning that one). True exactly when it is suspended after the call; a
    // return or an error ends it, so the next Resume of the name starts afresh.
    bool Resume(const char* name, const ScriptValue* args, int32_t argCount, ScriptValue* results,
                int32_t resultCount);
    // The same for the current coroutine, whatever its name.
    bool ResumeCurrent(const ScriptValue* args, int32_t argCount, ScriptValue* results, int32_t resultCount);
    // The same without arguments or results, in two halves around the caller's own
    // lua_resume(thread, nullptr, 0) (see CObjLua::BeginResume): BeginResume gives the
    // coroutine's thread when it is of `nameHash` (0: any) and suspended, null otherwise (nothing
    // done); until EndResume no other resume runs. EndResume takes lua_resume's status and
    // restores the thread's stack: true on a yield; a return or an error (recorded and collected
    // as any failed resume) ends the coroutine. False when no resume was begun.
    lua_State* BeginResume(uint32_t nameHash);
    bool EndResume(int32_t status);
    void EndCoroutine();
    // With name hash 0 or the running coroutine's: whether it exists and is suspended.
    bool IsSuspended(uint32_t nameHash) const;
    // coroutine.status of the global `name`: running 0, suspended 1, normal 2, else 3.
    uint32_t GetCoroutineStatus(const char* name);

    // Replaces the state's allocation function; null reinstates LuaAllocate on m_pAllocator.
    void SetAllocator(LuaAllocFunction function, void* user);
    // Bytes the state uses; 0 without a state.
    uint32_t GetMemoryUsage() const;
    void CollectGarbage();
    void StepGarbage(int32_t steps);

    lua_State* GetState() const { return m_pState; }
    IAllocator* GetAllocator() const { return m_pAllocator; }
    CResLua* GetResource() const { return m_pResource; }

private:
    lua_State* m_pState = nullptr;
    lua_State* m_threadOwner = nullptr;
    lua_State* m_pThread = nullptr;
    uint32_t m_threadNameHash = 0;
    int32_t m_threadRef = 0;
    IAllocator* m_pAllocator = nullptr;
    CResLua* m_pResource = nullptr;
    bool m_resuming = false;  // a resume of the coroutine is under way (no nested resume)
    int32_t m_resumeTop = 0;  // the thread's top before a BeginResume
    friend struct LuaScriptPeek;  // read accessors only tests use
};

// Sets the global from a value: types 0-2 as numbers, 3 as a string, 4 and 5 as light user data
// (the first element when count > 1). Type 6 sets nil.
void SetLuaGlobalValue(lua_State* L, const char* name, const ScriptValue& value);
// Reads one stack slot into `out` by its Lua type: boolean -> int 0/1, user data -> pointer,
// string -> the Lua-owned text (valid while the script keeps it), number -> the number rule
// (float when exact or fractional, else unsigned/signed 32-bit). Nil, tables, functions,
// threads and empty slots leave `out` untouched. Count is set to 1 whenever it writes.
void ReadLuaValue(lua_State* L, int32_t index, ScriptValue* out);
// Calls the global function `name` with arguments of types 0-3 in protected mode. On success
// copies min(resultCount, returned) values into `results` (all of them when resultCount < 0) and
// returns true; nil results keep the caller's preset. False on a missing function or an error.
// The stack is always left as it was.
bool CallLuaFunction(lua_State* L, const char* name, const ScriptValue* args, int32_t argCount,
                     ScriptValue* results, int32_t resultCount);
// Resumes the thread with arguments of types 0-3. True on a yield, false on a return or an error
// (an error pops its value and collects). After a yield or a return copies the first
// min(resultCount, values on the stack) values (none for a negative count). The thread's stack
// is restored.
bool ResumeLuaThread(lua_State* thread, const ScriptValue* args, int32_t argCount, ScriptValue* results,
                     int32_t resultCount);

// The last script error (load, call or resume), as the interpreter words it: chunk name, line
// and message ("chunk:line: message"); empty before any error. Errors are never printed; a hook
// (null: none) sees each one as it happens.
const char* GetLastScriptError();
using ScriptErrorHook = void (*)(const char* message);
ScriptErrorHook SetScriptErrorHook(ScriptErrorHook hook);

// Pushes the chunk of source text (Lua's status; on failure the message is pushed instead).
// Precompiled chunks are refused: Lua 5.2 does not verify bytecode, so a damaged or crafted
// binary chunk could crash the interpreter. The game's chunks are all source text.
int32_t LoadLuaSourceChunk(lua_State* L, const void* bytes, size_t size, const char* chunkName);

// The interpreter's allocation function on an IAllocator (user data), alignment 16. A failed
// allocation keeps the old block and answers null.
void* LuaAllocate(void* allocator, void* block, size_t oldSize, size_t newSize);

// One character between the system code page and UTF-8 (bytes packed big-endian, first byte
// highest). '?' for what cannot be converted.
uint32_t AnsiCharToUtf8(uint32_t code);
uint32_t Utf8CharToAnsi(uint32_t code);

}  // namespace varo
