// CLuaScript and the typed exchange with Lua 5.2. Every interpreter operation that may allocate,
// run a metamethod or a finalizer goes through a protected call (RunProtected): a Lua error only
// ever unwinds the small C functions below, which hold no object with a destructor. The panic
// handler is a last resort that logs and aborts; it is never reached by a script error.
#include "engine/script/lua_script.h"

#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/text/code_page.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/script/res_script_kinds.h"

namespace varo {

namespace lua_script_detail {

// Holds the newest error only, cut to 511 characters, and is shared by every script state. The
// hook gets a pointer to this same buffer, so a text that must outlive the next error has to be
// copied.
char g_lastScriptError[512] = {};
ScriptErrorHook g_scriptErrorHook = nullptr;

void RecordScriptError(lua_State* L, int32_t index) {
    // The type is tested first because lua_tostring would turn a number into a string in place,
    // which allocates and could raise an error out here, where no protected call is active.
    const char* text =
        lua_type(L, index) == LUA_TSTRING ? lua_tostring(L, index) : "(error object is not a string)";
    std::snprintf(g_lastScriptError, sizeof(g_lastScriptError), "%s", text);
    if (g_scriptErrorHook != nullptr) g_scriptErrorHook(g_lastScriptError);
}

int LuaPanicAbort(lua_State* L) {
    const char* text =
        lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(error object is not a string)";
    std::fprintf(stderr, "Lua error outside a protected call: %s\n", text);
    // abort does not have to flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

// A body run inside a protected call: its arguments are its own stack (empty at entry); it
// returns the number of values it leaves as results.
using ProtectedBody = int (*)(lua_State* L, void* data);
// Lives on the caller's C stack and reaches Lua as a light userdata. That works because lua_pcall
// returns before the caller's frame ends; a body must not keep the pointer.
struct ProtectedCall {
    ProtectedBody body;
    void* data;
};

// Takes the call record from slot 1, then empties the stack, so a body can count its results with
// lua_gettop and index from 1.
int ProtectedEntry(lua_State* L) {
    ProtectedCall* call = static_cast<ProtectedCall*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    return call->body(L, call->data);
}

// Runs a full collection in protected mode (finalizers may raise errors); a failure is dropped.
int CollectBody(lua_State* L, void*) {
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
void CollectProtected(lua_State* L) {
    ProtectedCall call{&CollectBody, nullptr};
    // A C function without upvalues and a light userdata need no allocation in Lua 5.2, so these
    // two pushes cannot raise an error before lua_pcall takes over.
    lua_pushcfunction(L, &ProtectedEntry);
    lua_pushlightuserdata(L, &call);
    // An error from a finalizer is popped without being recorded, so the script error that led to
    // this collection stays in g_lastScriptError.
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) lua_pop(L, 1);
}

// A resume that failed: the error is recorded and its value popped, the main state (when it is
// not the thread) collected, and the thread's stack restored to `top`.
void SettleFailedResume(lua_State* thread, int32_t top, lua_State* main) {
    // Recorded before the pop: once the value has left the stack, a collection could free its
    // text.
    RecordScriptError(thread, -1);
    lua_pop(thread, 1);
    if (main != nullptr && main != thread) {
        const int32_t mainTop = lua_gettop(main);
        CollectProtected(main);
        lua_settop(main, mainTop);
    }
    lua_settop(thread, top);
}

// The shared error path: record and pop the error value, collect, restore the top.
void FailScript(lua_State* L, int32_t top) {
    // The message is copied out before lua_settop drops it and the collection may free it.
    RecordScriptError(L, -1);
    lua_settop(L, top);
    CollectProtected(L);
    lua_settop(L, top);
}

// Runs the body protected. True with the body's results above the old top (nresults of them, or
// all with LUA_MULTRET); false after the error path.
bool RunProtected(lua_State* L, ProtectedBody body, void* data, int32_t nresults) {
    // Callers rely on the stack being back at this height after a failure. After a success the
    // results lie above it, and the caller removes them.
    const int32_t top = lua_gettop(L);
    ProtectedCall call{body, data};
    lua_pushcfunction(L, &ProtectedEntry);
    lua_pushlightuserdata(L, &call);
    if (lua_pcall(L, 1, nresults, 0) != LUA_OK) {
        FailScript(L, top);
        return false;
    }
    return true;
}

// Reads the registry with a raw get, so no metamethod runs. It borrows one stack slot of L for a
// moment and leaves the height unchanged.
lua_State* MainThreadOf(lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
    lua_State* main = lua_tothread(L, -1);
    lua_pop(L, 1);
    return main;
}

// One argument of types 0-3 (the first element when count > 1); anything else pushes nil so
// the count of values matches the count given to the interpreter.
void PushScriptArgument(lua_State* L, const ScriptValue& arg) {
    // With a count above 1 the value field is a pointer to elements and only the first is passed:
    // a kScriptInt of count 3 pointing at {7, 8, 9} pushes 7. A null pointer falls back to the
    // field held in place.
    const bool many = arg.count > 1 && arg.value.p != nullptr;
    switch (arg.type) {
        case kScriptInt:
            lua_pushnumber(L, many ? *static_cast<const int32_t*>(arg.value.p) : arg.value.i);
            break;
        case kScriptUnsigned:
            lua_pushnumber(L, many ? *static_cast<const uint32_t*>(arg.value.p) : arg.value.u);
            break;
        case kScriptFloat:
            lua_pushnumber(L, many ? *static_cast<const float*>(arg.value.p) : arg.value.f);
            break;
        case kScriptString:
            lua_pushstring(L, many ? *static_cast<const char* const*>(arg.value.p) : arg.value.s);
            break;
        default:
            lua_pushnil(L);
            break;
    }
}

struct PushArgsData {
    const ScriptValue* args;
    int32_t argCount;
};
// Must run protected, since luaL_checkstack and lua_pushstring can both raise an error. It leaves
// exactly argCount values, nil standing in for types that cannot be passed, so the lua_xmove in
// ResumeLuaThread moves a known number.
int PushArgsBody(lua_State* L, void* data) {
    const PushArgsData& d = *static_cast<PushArgsData*>(data);
    luaL_checkstack(L, d.argCount, nullptr);
    for (int32_t i = 0; i < d.argCount; ++i) PushScriptArgument(L, d.args[i]);
    return d.argCount;
}

struct CallData {
    const char* name;
    const ScriptValue* args;
    int32_t argCount;
    int32_t resultCount;
};
int CallBody(lua_State* L, void* data) {
    const CallData& d = *static_cast<CallData*>(data);
    // One slot more than the arguments, for the function itself.
    luaL_checkstack(L, d.argCount + 1, nullptr);
    if (d.name != nullptr) {
        lua_getglobal(L, d.name);
    } else {
        // A null name calls nil on purpose of form only: the call raises an ordinary Lua error,
        // which takes the same recorded path as a name that holds no function.
        lua_pushnil(L);
    }
    for (int32_t i = 0; i < d.argCount; ++i) PushScriptArgument(L, d.args[i]);
    lua_call(L, d.argCount, d.resultCount < 0 ? LUA_MULTRET : d.resultCount);
    // lua_call has consumed the function and its arguments, so what is left on the stack is
    // exactly the results. A negative resultCount keeps them all; otherwise Lua has cut or padded
    // them with nil to resultCount.
    return lua_gettop(L);
}

struct GlobalData {
    const char* name;
    ScriptValue* out;
    int32_t luaType;
};
int GetGlobalBody(lua_State* L, void* data) {
    GlobalData& d = *static_cast<GlobalData*>(data);
    lua_getglobal(L, d.name);
    // The type is noted here because the value itself does not outlive the protected call.
    // IsFunction needs nothing else and passes a null out.
    d.luaType = lua_type(L, -1);
    if (d.out != nullptr) ReadLuaValue(L, -1, d.out);
    return 0;
}

struct SetGlobalData {
    const char* name;
    const ScriptValue* value;
};
int SetGlobalBody(lua_State* L, void* data) {
    const SetGlobalData& d = *static_cast<SetGlobalData*>(data);
    const ScriptValue& v = *d.value;
    const bool many = v.count > 1 && v.value.p != nullptr;
    // Globals accept more than call arguments do: pointers and arrays become light userdata here,
    // while PushScriptArgument turns them into nil. Lua copies a text, but a pointer stays
    // borrowed and its target must outlive the script's use of it.
    switch (v.type) {
        case kScriptInt:
        case kScriptUnsigned:
        case kScriptFloat:
        case kScriptString:
            PushScriptArgument(L, v);
            break;
        case kScriptPointer:
            lua_pushlightuserdata(L, many ? *static_cast<void* const*>(v.value.p) : v.value.p);
            break;
        case kScriptArray:
            // An array hands over the address of its elements whatever the count, unlike a pointer
            // value with a count above 1, which hands over its first element.
            lua_pushlightuserdata(L, v.value.p);
            break;
        default:
            lua_pushnil(L);
            break;
    }
    lua_setglobal(L, d.name);
    return 0;
}

struct FunctionData {
    const char* name;
    LuaFunction function;
};
int RegisterBody(lua_State* L, void* data) {
    const FunctionData& d = *static_cast<FunctionData*>(data);
    lua_pushcclosure(L, d.function, 0);
    lua_setglobal(L, d.name);
    return 0;
}

struct LibraryRow {
    const char* name;
    lua_CFunction open;
};
// Bit i of the library mask opens row i, so the row order is tied to the mask constants. A mask of
// 9 (bits 0 and 3) opens "_G" and "table". Moving a row changes what existing masks open.
constexpr LibraryRow kLibraryRows[] = {
    {"_G", luaopen_base},       {"package", luaopen_package}, {"coroutine", luaopen_coroutine},
    {"table", luaopen_table},   {"io", luaopen_io},           {"os", luaopen_os},
    {"string", luaopen_string}, {"bit32", luaopen_bit32},     {"math", luaopen_math},
    {"debug", luaopen_debug},
};
// The base library's loaders take precompiled chunks too. Scripts get them for text only, as
// the engine loads its chunks: Lua 5.2 does not verify bytecode, so a crafted binary chunk (which
// string.dump or string.char can make) could crash the interpreter.
// load (chunk [, chunk name [, mode [, env]]]) with the mode "t"; upvalue 1 is the library's load.
int LoadTextOnly(lua_State* L) {
    // Padded to three slots and no further: load treats an explicit nil environment differently
    // from an absent one. load(s) becomes load(s, nil, "t"), while a fourth argument the script
    // did pass goes through untouched.
    if (lua_gettop(L) < 3) lua_settop(L, 3);
    lua_pushliteral(L, "t");
    lua_replace(L, 3);
    lua_pushvalue(L, lua_upvalueindex(1));
    // The library function goes below the arguments, as lua_call expects. With three arguments the
    // stack now holds four values, hence the count of lua_gettop minus 1.
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}
// loadfile ([file name [, mode [, env]]]) with the mode "t"; upvalue 1 is the library's loadfile.
int LoadFileTextOnly(lua_State* L) {
    // The same padding as in LoadTextOnly with the mode in slot 2, so an absent environment stays
    // absent.
    if (lua_gettop(L) < 2) lua_settop(L, 2);
    lua_pushliteral(L, "t");
    lua_replace(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}
// dofile ([file name]): the library's dofile with a text-only load.
int DoFileTextOnly(lua_State* L) {
    const char* name = luaL_optstring(L, 1, nullptr);
    // Drops extra arguments and keeps the file name in slot 1, where it holds the text that name
    // points at. The chunk's results start at slot 2, so the count returned leaves slot 1 out.
    // Without a name, luaL_loadfilex reads standard input.
    lua_settop(L, 1);
    if (luaL_loadfilex(L, name, "t") != LUA_OK) return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// The global must already hold the library's function: it is moved into upvalue 1 of the wrapper,
// which then takes over the name. This is why the wrapping follows the opening of the base
// library.
void WrapLoader(lua_State* L, const char* name, lua_CFunction wrapper) {
    lua_getglobal(L, name);
    lua_pushcclosure(L, wrapper, 1);
    lua_setglobal(L, name);
}

int OpenLibrariesBody(lua_State* L, void* data) {
    const uint32_t mask = *static_cast<uint32_t*>(data);
    for (uint32_t i = 0; i < sizeof(kLibraryRows) / sizeof(kLibraryRows[0]); ++i) {
        if ((mask & (1u << i)) == 0) continue;
        // The last argument also sets the library as a global. The module is left on the stack, so
        // it is popped each round.
        luaL_requiref(L, kLibraryRows[i].name, kLibraryRows[i].open, 1);
        lua_pop(L, 1);
    }
    if ((mask & kLuaLibBase) != 0) {
        WrapLoader(L, "load", &LoadTextOnly);
        WrapLoader(L, "loadfile", &LoadFileTextOnly);
        lua_pushcfunction(L, &DoFileTextOnly);
        lua_setglobal(L, "dofile");
    }
    // Creates the registry's preload table if the package library, which normally makes it, was
    // not in the mask.
    luaL_getsubtable(L, LUA_REGISTRYINDEX, "_PRELOAD");
    lua_pop(L, 1);
    return 0;
}

struct ThreadData {
    const char* name;
    lua_State* thread;
    int32_t ref;
};
int NewThreadBody(lua_State* L, void* data) {
    ThreadData& d = *static_cast<ThreadData*>(data);
    lua_State* thread = lua_newthread(L);
    // The function goes onto the new thread's own stack, where the first lua_resume expects it. A
    // name that holds no function is not noticed here; the first resume fails instead.
    lua_getglobal(thread, d.name);
    // The registry reference is what keeps the thread from being collected once the stack is
    // restored. The thread pointer is stored last, so StartCoroutine sees null unless every step
    // succeeded.
    d.ref = luaL_ref(L, LUA_REGISTRYINDEX);
    d.thread = thread;
    return 0;
}
int UnrefBody(lua_State* L, void* data) {
    luaL_unref(L, LUA_REGISTRYINDEX, *static_cast<int32_t*>(data));
    return 0;
}

struct StatusData {
    const char* name;
    uint32_t status;
};
int StatusBody(lua_State* L, void* data) {
    StatusData& d = *static_cast<StatusData*>(data);
    lua_getglobal(L, "coroutine");
    if (lua_type(L, -1) != LUA_TTABLE) return 0;
    lua_getfield(L, -1, "status");
    // The global named here must hold a coroutine. For anything else coroutine.status raises an
    // error, which is recorded, and GetCoroutineStatus reports dead. The text "dead" matches no
    // case and leaves the initial dead status.
    lua_getglobal(L, d.name);
    lua_call(L, 1, 1);
    if (lua_type(L, -1) != LUA_TSTRING) return 0;
    switch (CalcNameHash(lua_tostring(L, -1))) {
        case "running"_h.value:
            d.status = kLuaCoroutineRunning;
            break;
        case "suspended"_h.value:
            d.status = kLuaCoroutineSuspended;
            break;
        case "normal"_h.value:
            d.status = kLuaCoroutineNormal;
            break;
        default:
            break;
    }
    return 0;
}

// A nil, table or function result leaves its entry untouched, so callers should fill the results
// beforehand if they need to tell these apart.
void CopyResults(lua_State* L, int32_t first, int32_t count, ScriptValue* results) {
    for (int32_t i = 0; i < count; ++i) ReadLuaValue(L, first + i, &results[i]);
}

}  // namespace lua_script_detail

using namespace lua_script_detail;

const char* GetLastScriptError() {
    return g_lastScriptError;
}

// Returns the hook it replaces, so a caller can put it back later. Null switches the notification
// off.
ScriptErrorHook SetScriptErrorHook(ScriptErrorHook hook) {
    ScriptErrorHook previous = g_scriptErrorHook;
    g_scriptErrorHook = hook;
    return previous;
}

// ---- CLuaScript ----

CLuaScript::~CLuaScript() {
    CLuaScript::Release();
}

void CLuaScript::Release() {
    // Comes first because dropping the thread's reference needs an open state. When the coroutine
    // was started on a state other than m_pState, that state must still be open here too.
    EndCoroutine();
    if (m_pResource != nullptr) {
        m_pResource->DecRef();
        m_pResource = nullptr;
    }
    if (m_pState != nullptr) {
        lua_close(m_pState);
        m_pState = nullptr;
    }
}

// Does nothing when a state exists, even if the allocator differs. The allocator is kept for
// SetAllocator and must outlive the state, since lua_close gives its blocks back through it. With
// a null allocator LuaAllocate returns null and no state is made.
void CLuaScript::CreateState(IAllocator* allocator) {
    if (m_pState != nullptr) return;
    m_pAllocator = allocator;
    m_pState = lua_newstate(&LuaAllocate, allocator);
    if (m_pState == nullptr) return;
    lua_atpanic(m_pState, &LuaPanicAbort);
    OpenLibraries(kLuaDefaultLibraries);
}

void CLuaScript::OpenLibraries(uint32_t mask) {
    if (m_pState == nullptr) return;
    const int32_t top = lua_gettop(m_pState);
    RunProtected(m_pState, &OpenLibrariesBody, &mask, 0);
    lua_settop(m_pState, top);
}

bool CLuaScript::RunChunk(CResLua* resource) {
    if (resource == nullptr || !resource->IsLoaded() || m_pState == nullptr) return false;
    // The script holds a reference to one chunk resource at a time. It is kept even when loading
    // or running fails, until the next RunChunk or Release.
    if (m_pResource != nullptr) m_pResource->DecRef();
    resource->AddRef();
    m_pResource = resource;
    lua_State* L = m_pState;
    const int32_t top = lua_gettop(L);
    // The chunk's name in messages is its name hash: errors read "<hash>:<line>: <message>".
    char chunkName[16];
    // The "=" makes Lua show the rest of the name as it stands. With eight hex digits and the
    // terminator it takes 10 of the 16 bytes.
    std::snprintf(chunkName, sizeof(chunkName), "=%08X", resource->GetNameHash());
    if (LoadLuaSourceChunk(L, resource->GetData(), resource->GetDataSize(), chunkName) != LUA_OK) {
        // The chunk's bytes do not load: bad data, reported before the script's own failure path.
        const char* message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "not a chunk";
        // chunkName + 1 skips the "=", leaving the bare hash. The message is still on the stack at
        // this point; FailScript removes it.
        ReportBadData({"script chunk", kNoDataOffset, chunkName + 1}, "%s", message);
        FailScript(L, top);
        return false;
    }
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
        FailScript(L, top);
        return false;
    }
    lua_settop(L, top);
    return true;
}

int32_t LoadLuaSourceChunk(lua_State* L, const void* bytes, size_t size, const char* chunkName) {
    // The mode "t" refuses precompiled chunks with an error message. The loader catches its own
    // errors and returns a status, so this may be called without RunProtected; a failure leaves
    // one message on the stack.
    return luaL_loadbufferx(L, static_cast<const char*>(bytes), size, chunkName, "t");
}

bool CLuaScript::RunString(const char* text) {
    if (m_pState == nullptr || text == nullptr) return false;
    lua_State* L = m_pState;
    const int32_t top = lua_gettop(L);
    // The text doubles as its own chunk name, so messages quote its beginning. Whichever step
    // fails leaves its message on top, which lets both share one error path.
    if (LoadLuaSourceChunk(L, text, std::strlen(text), text) != LUA_OK || lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK) {
        FailScript(L, top);
        return false;
    }
    // Whatever the text returned is dropped: the stack stays balanced.
    lua_settop(L, top);
    return true;
}

void CLuaScript::RegisterFunction(const char* name, LuaFunction function) {
    if (m_pState == nullptr || name == nullptr || function == nullptr) return;
    FunctionData data{name, function};
    const int32_t top = lua_gettop(m_pState);
    RunProtected(m_pState, &RegisterBody, &data, 0);
    lua_settop(m_pState, top);
}

// A nil, table or function global, or a failed lookup, reads as none. A text result points into
// the interpreter's string and is valid only while the state still holds that string, for example
// until the global is assigned again.
ScriptValue CLuaScript::GetGlobal(const char* name) {
    ScriptValue value = ScriptValue::None();
    if (m_pState == nullptr || name == nullptr) return value;
    GlobalData data{name, &value, LUA_TNONE};
    const int32_t top = lua_gettop(m_pState);
    RunProtected(m_pState, &GetGlobalBody, &data, 0);
    lua_settop(m_pState, top);
    return value;
}

bool CLuaScript::IsFunction(const char* name) {
    if (m_pState == nullptr || name == nullptr) return false;
    GlobalData data{name, nullptr, LUA_TNONE};
    const int32_t top = lua_gettop(m_pState);
    const bool ran = RunProtected(m_pState, &GetGlobalBody, &data, 0);
    lua_settop(m_pState, top);
    // Only a real function counts: a table that can be called through a metamethod gives false.
    return ran && data.luaType == LUA_TFUNCTION;
}

bool CLuaScript::Call(const char* name, const ScriptValue* args, int32_t argCount, ScriptValue* results,
                      int32_t resultCount) {
    return m_pState != nullptr && CallLuaFunction(m_pState, name, args, argCount, results, resultCount);
}

void CLuaScript::StartCoroutine(lua_State* mainState, const char* name, uint32_t nameHash) {
    EndCoroutine();
    if (mainState == nullptr || name == nullptr) return;
    // The members are set only after the protected call has succeeded. After a failure the name
    // hash stays 0, so the next Resume with the same name tries to start it again.
    ThreadData data{name, nullptr, LUA_NOREF};
    const int32_t top = lua_gettop(mainState);
    const bool made = RunProtected(mainState, &NewThreadBody, &data, 0);
    lua_settop(mainState, top);
    if (!made || data.thread == nullptr) return;
    m_threadOwner = mainState;
    m_pThread = data.thread;
    m_threadNameHash = nameHash;
    m_threadRef = data.ref;
}

bool CLuaScript::Resume(const char* name, const ScriptValue* args, int32_t argCount, ScriptValue* results,
                        int32_t resultCount) {
    if (m_resuming) return false;  // the coroutine is running: it cannot resume itself
    const uint32_t nameHash = name != nullptr ? CalcNameHash(name) : 0;
    // A matching name continues the current coroutine; another name drops it, even if it is
    // suspended, and starts anew. Finishing or failing clears the hash, so after "A" has run to
    // its end, Resume("A") starts it from the beginning. A null name ends the coroutine and the
    // call returns false.
    if (nameHash != m_threadNameHash) {
        if (nameHash != 0) {
            StartCoroutine(m_pState, name, nameHash);
        } else {
            EndCoroutine();
        }
    }
    return ResumeCurrent(args, argCount, results, resultCount);
}

bool CLuaScript::ResumeCurrent(const ScriptValue* args, int32_t argCount, ScriptValue* results,
                               int32_t resultCount) {
    if (m_pThread == nullptr || m_resuming) return false;
    // Set around the run so that a function called by the script cannot resume this coroutine
    // again from inside itself.
    m_resuming = true;
    const bool suspended = ResumeLuaThread(m_pThread, args, argCount, results, resultCount);
    m_resuming = false;
    // False covers a finished run, a script error and arguments that could not be passed. In all
    // three cases the coroutine is given up.
    if (!suspended) EndCoroutine();
    return suspended;
}

// For callers that run lua_resume themselves. A non-null result must be followed by EndResume with
// the status; until then Resume and ResumeCurrent refuse to run. A coroutine that was made but
// never run is not suspended and gives null.
lua_State* CLuaScript::BeginResume(uint32_t nameHash) {
    if (m_resuming || !IsSuspended(nameHash)) return nullptr;
    m_resuming = true;
    m_resumeTop = lua_gettop(m_pThread);
    return m_pThread;
}

// Restores the height noted by BeginResume, so yielded or returned values must be read before this
// call. True means the coroutine can be resumed again; any other status ends it.
bool CLuaScript::EndResume(int32_t status) {
    if (!m_resuming) return false;
    m_resuming = false;
    if (m_pThread == nullptr) return false;  // ended from inside its own run: nothing to restore
    if (status == LUA_YIELD) {
        lua_settop(m_pThread, m_resumeTop);
        return true;
    }
    if (status != LUA_OK) {
        SettleFailedResume(m_pThread, m_resumeTop, m_pState);
    } else {
        lua_settop(m_pThread, m_resumeTop);
    }
    EndCoroutine();
    return false;
}

void CLuaScript::EndCoroutine() {
    if (m_pThread != nullptr && m_threadOwner != nullptr) {
        // Releases the registry reference only; the thread itself is freed by a later collection.
        // m_resuming is left alone, so an EndResume that follows still closes its pair and finds
        // m_pThread null.
        int32_t ref = m_threadRef;
        const int32_t top = lua_gettop(m_threadOwner);
        RunProtected(m_threadOwner, &UnrefBody, &ref, 0);
        lua_settop(m_threadOwner, top);
    }
    m_threadOwner = nullptr;
    m_pThread = nullptr;
    m_threadNameHash = 0;
    m_threadRef = 0;
}

bool CLuaScript::IsSuspended(uint32_t nameHash) const {
    if (nameHash != 0 && nameHash != m_threadNameHash) return false;
    // lua_status gives LUA_YIELD only between a yield and the next resume: a coroutine that is
    // running, or has not yet started, is not suspended. A nameHash of 0 accepts whichever
    // coroutine is current.
    return m_pThread != nullptr && lua_status(m_pThread) == LUA_YIELD;
}

uint32_t CLuaScript::GetCoroutineStatus(const char* name) {
    if (m_pState == nullptr || name == nullptr) return kLuaCoroutineDead;
    StatusData data{name, kLuaCoroutineDead};
    const int32_t top = lua_gettop(m_pState);
    if (!RunProtected(m_pState, &StatusBody, &data, 0)) data.status = kLuaCoroutineDead;
    lua_settop(m_pState, top);
    return data.status;
}

// The new function takes over blocks the previous one allocated, so it must be able to resize and
// free them. Null returns to LuaAllocate with the allocator given to CreateState.
void CLuaScript::SetAllocator(LuaAllocFunction function, void* user) {
    if (m_pState == nullptr) return;
    if (function == nullptr) {
        lua_setallocf(m_pState, &LuaAllocate, m_pAllocator);
    } else {
        lua_setallocf(m_pState, function, user);
    }
}

uint32_t CLuaScript::GetMemoryUsage() const {
    if (m_pState == nullptr) return 0;
    const int32_t kilobytes = lua_gc(m_pState, LUA_GCCOUNT, 0);
    const int32_t bytes = lua_gc(m_pState, LUA_GCCOUNTB, 0);
    // Lua reports whole kilobytes and the remaining bytes separately: 2 and 100 make 2148 bytes.
    return static_cast<uint32_t>(kilobytes) * 1024u + static_cast<uint32_t>(bytes);
}

void CLuaScript::CollectGarbage() {
    if (m_pState == nullptr) return;
    const int32_t top = lua_gettop(m_pState);
    CollectProtected(m_pState);
    lua_settop(m_pState, top);
}

namespace lua_script_detail {
int StepBody(lua_State* L, void* data) {
    lua_gc(L, LUA_GCSTEP, *static_cast<int32_t*>(data));
    return 0;
}
}  // namespace lua_script_detail

void CLuaScript::StepGarbage(int32_t steps) {
    if (m_pState == nullptr) return;
    const int32_t top = lua_gettop(m_pState);
    ProtectedCall call{&StepBody, &steps};
    lua_pushcfunction(m_pState, &ProtectedEntry);
    lua_pushlightuserdata(m_pState, &call);
    // Called directly instead of through RunProtected: a finalizer's error is dropped by the
    // lua_settop below, neither recorded nor followed by a full collection.
    lua_pcall(m_pState, 1, 0, 0);
    lua_settop(m_pState, top);
}

// ---- values and calls ----

void SetLuaGlobalValue(lua_State* L, const char* name, const ScriptValue& value) {
    if (L == nullptr || name == nullptr) return;
    SetGlobalData data{name, &value};
    const int32_t top = lua_gettop(L);
    RunProtected(L, &SetGlobalBody, &data, 0);
    lua_settop(L, top);
}

void ReadLuaValue(lua_State* L, int32_t index, ScriptValue* out) {
    if (L == nullptr || out == nullptr) return;
    switch (lua_type(L, index)) {
        case LUA_TBOOLEAN:
            out->value.p = nullptr;
            out->value.i = lua_toboolean(L, index) != 0 ? 1 : 0;
            out->type = kScriptInt;
            break;
        case LUA_TLIGHTUSERDATA:
        case LUA_TUSERDATA:
            out->value.p = lua_touserdata(L, index);
            out->type = kScriptPointer;
            break;
        case LUA_TSTRING:
            out->value.s = lua_tostring(L, index);
            out->type = kScriptString;
            break;
        case LUA_TNUMBER: {
            const double x = lua_tonumber(L, index);
            const float f = static_cast<float>(x);
            float whole = 0.0f;
            out->value.p = nullptr;
            // A number that a float holds exactly stays a float, even when whole: 3 and 16777216
            // both come back as kScriptFloat, so callers must check the type before reading u or
            // i. 0.1 is not exact but has a fraction, so it is rounded to a float. 16777217 would
            // round to 16777216 and takes the unsigned branch, keeping its value.
            if (static_cast<double>(f) == x || std::isnan(x) || std::modf(f, &whole) != 0.0f) {
                out->value.f = f;
                out->type = kScriptFloat;
            } else if (x >= 0.0) {
                // The low 32 bits of the whole number (hashes above 2^24 keep their exact value).
                const double wrapped = x < 9.2e18 ? x : std::fmod(x, 4294967296.0);
                // Goes through a 64-bit integer because converting a double that is too large
                // straight to 32 bits is undefined. 4294967301 becomes 5, its low 32 bits.
                out->value.u = static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(wrapped)));
                out->type = kScriptUnsigned;
            } else {
                out->value.i = TruncToI32(x);
                out->type = kScriptInt;
            }
            break;
        }
        default:
            return;  // nil, table, function, thread, empty slot: untouched
    }
    out->count = 1;
}

bool CallLuaFunction(lua_State* L, const char* name, const ScriptValue* args, int32_t argCount,
                     ScriptValue* results, int32_t resultCount) {
    if (L == nullptr || argCount < 0 || (argCount > 0 && args == nullptr)) return false;
    const int32_t top = lua_gettop(L);
    CallData data{name, args, argCount, resultCount};
    // CallBody has already cut or padded the results to resultCount, so all of them are taken
    // here.
    if (!RunProtected(L, &CallBody, &data, LUA_MULTRET)) return false;
    if (results != nullptr) {
        const int32_t returned = lua_gettop(L) - top;
        // A negative count copies everything the function returned, so the results array must have
        // room for that. With a count of 2 and one value returned, Lua has added a nil, and the
        // second entry stays untouched.
        const int32_t count = resultCount < 0 ? returned : (resultCount < returned ? resultCount : returned);
        CopyResults(L, top + 1, count, results);
    }
    lua_settop(L, top);
    return true;
}

bool ResumeLuaThread(lua_State* thread, const ScriptValue* args, int32_t argCount, ScriptValue* results,
                     int32_t resultCount) {
    if (thread == nullptr || argCount < 0 || (argCount > 0 && args == nullptr)) return false;
    const int32_t top = lua_gettop(thread);
    // The main state is looked up only when the arguments or an error need it (a plain resume is
    // the hot path of every per-frame coroutine).
    lua_State* main = argCount > 0 ? MainThreadOf(thread) : nullptr;
    if (argCount > 0) {
        // The arguments are made on the main state under protection, then moved over.
        if (main == nullptr || main == thread || !lua_checkstack(thread, argCount)) return false;
        PushArgsData data{args, argCount};
        const int32_t mainTop = lua_gettop(main);
        if (!RunProtected(main, &PushArgsBody, &data, argCount)) return false;
        lua_xmove(main, thread, argCount);
        lua_settop(main, mainTop);
    }
    const int32_t status = lua_resume(thread, nullptr, argCount);
    if (status != LUA_OK && status != LUA_YIELD) {
        SettleFailedResume(thread, top, main != nullptr ? main : MainThreadOf(thread));
        return false;
    }
    if (results != nullptr && resultCount > 0) {
        const int32_t available = lua_gettop(thread);
        // Results are read from slot 1, not from top + 1: after lua_resume the thread's stack
        // holds just the yielded or returned values, and a first resume has consumed the function
        // that top counted.
        CopyResults(thread, 1, resultCount < available ? resultCount : available, results);
    }
    lua_settop(thread, top);
    return status == LUA_YIELD;
}

// ---- memory ----

void* LuaAllocate(void* allocator, void* block, size_t oldSize, size_t newSize) {
    IAllocator* area = static_cast<IAllocator*>(allocator);
    // A new size of 0 is Lua's request to free, and a null block is then allowed.
    if (newSize == 0) {
        if (block != nullptr && area != nullptr) area->Free(block);
        return nullptr;
    }
    if (area == nullptr) return nullptr;
    ALLOC_REQUEST request{newSize, 16, 0};
    // There is no resizing in place: each change of size takes a new block, so old and new exist
    // together for a moment. When growing from 64 to 128 bytes fails, null is returned and the old
    // block stays valid, as Lua expects.
    void* fresh = area->Allocate(request);
    if (fresh == nullptr) {
        // The interpreter may not see a shrink fail: the old block is large enough.
        return block != nullptr && newSize <= oldSize ? block : nullptr;
    }
    if (block != nullptr) {
        // oldSize is a size only when there is a block. For a new one Lua 5.2 passes a code for
        // the kind of object there, so it must not be read outside this branch.
        std::memcpy(fresh, block, oldSize < newSize ? oldSize : newSize);
        area->Free(block);
    }
    return fresh;
}

// ---- character codes ----

uint32_t AnsiCharToUtf8(uint32_t code) {
    // Seven-bit codes are the same in both encodings and need no conversion.
    if ((code & 0xFF80u) == 0) return code;
    const char lead = static_cast<char>((code >> 8) & 0xFF);
    const char second = static_cast<char>(code & 0xFF);
    // A zero high byte is a single-byte character (its UTF-8 packs to the same number).
    const char text[3] = {lead != 0 ? lead : second, lead != 0 ? second : '\0', '\0'};
    char utf8[8] = {};
    const uint32_t length = ConvertCodePage(utf8, sizeof(utf8), text, kCodePageAnsi, kCodePageUtf8);
    if (length < 1 || length > 4) return '?';
    uint32_t packed = 0;
    // The bytes are packed with the first one highest: E3 81 82 becomes 0xE38182. Four bytes fill
    // the result, which is why longer output gives '?'.
    for (uint32_t i = 0; i < length; ++i) packed = (packed << 8) | static_cast<uint8_t>(utf8[i]);
    return packed;
}

uint32_t Utf8CharToAnsi(uint32_t code) {
    if (code < 0x80) return code;
    // Packed UTF-8 of up to three bytes is accepted; a four-byte character gives '?'.
    if (code >= (1u << 24)) return '?';
    char utf8[4] = {};
    uint32_t length = 0;
    for (int32_t shift = 16; shift >= 0; shift -= 8) {
        const uint8_t byte = static_cast<uint8_t>(code >> shift);
        // Zero high bytes are skipped, so 0xC3A9 yields the two bytes C3 A9. At most three are
        // stored, which leaves the zeroed fourth as the terminator.
        if (byte != 0) utf8[length++] = static_cast<char>(byte);
    }
    char ansi[8] = {};
    const uint32_t written = ConvertCodePage(ansi, sizeof(ansi), utf8, kCodePageUtf8, kCodePageAnsi);
    if (written == 0) return '?';
    const uint8_t first = static_cast<uint8_t>(ansi[0]);
    if (written == 1) return first;
    // The ranges tell a two-byte character from a single byte: 82 A0 gives 0x82A0, while a first
    // byte of 0xB1 lies outside them and is returned alone.
    const bool leadByte = (first >= 0x81 && first <= 0x9F) || first >= 0xE0;
    return leadByte ? (static_cast<uint32_t>(first) << 8) | static_cast<uint8_t>(ansi[1]) : first;
}

}  // namespace varo
