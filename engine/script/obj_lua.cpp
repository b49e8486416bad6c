// Script objects: binding a chunk, starting and releasing the script, typed calls and the memory
// baseline. Every operation that needs a state checks for one, so an object whose start failed
// half-way answers false instead of touching a null state.
#include "engine/script/obj_lua.h"

#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/float_convert.h"
#include "engine/script/lua_globals.h"
#include "engine/script/lua_script.h"
#include "engine/script/res_script_kinds.h"

#include <lua.hpp>

namespace varo {

// Carries a script from its source to its shutdown: a chunk resource is bound, a state is created,
// the chunk runs in it, and later calls, globals and coroutine resumes act on that state. Release
// undoes all of this and is the shared path for destruction, move assignment and registering
// again. The expected order is Register, which fixes the two memory areas, then SetSource, which
// loads through the resource area, then Start, which allocates on the state area. The memory
// baseline taken after a successful run is what NeedsCollect later measures growth against.
CObjLua::~CObjLua() {
    CObjLua::Release();
}

CObjLua::CObjLua(CObjLua&& other) noexcept {
    TakeFrom(other);
}

CObjLua& CObjLua::operator=(CObjLua&& other) noexcept {
    if (this != &other) {
        Release();
        TakeFrom(other);
    }
    return *this;
}

// Overwrites the members without freeing them, so this object must be empty: a constructed one is,
// and the move assignment releases first. The area ids come along because DestroyScript frees the
// wrapper by m_stateAreaId.
void CObjLua::TakeFrom(CObjLua& other) {
    m_stateAreaId = other.m_stateAreaId;
    m_resourceAreaId = other.m_resourceAreaId;
    m_pResource = other.m_pResource;
    m_pScript = other.m_pScript;
    m_pExitFunction = other.m_pExitFunction;
    m_handle = other.m_handle;
    m_memoryBaseline = other.m_memoryBaseline;
    m_memoryWatch = other.m_memoryWatch;
    // The slot must name the object that now owns the handle; one that is no longer current is
    // dropped rather than carried along.
    if (m_handle && !CObjLuaManager::Rebind(m_handle, this)) m_handle = ObjLuaHandle{};
    other.m_pResource = nullptr;
    other.m_pScript = nullptr;
    other.m_pExitFunction = nullptr;
    other.m_handle = ObjLuaHandle{};
    other.m_memoryBaseline = 0;
}

void CObjLua::Release() {
    // The handle goes first, so Find already answers null for it when the exit function runs.
    if (m_handle) {
        CObjLuaManager::ReleaseHandle(m_handle);
        m_handle = ObjLuaHandle{};
    }
    if (m_pResource != nullptr) {
        m_pResource->DecRef();
        m_pResource = nullptr;
    }
    if (m_pScript != nullptr) {
        // Has to run while m_pScript is still set, because CallExitFunction reaches the state
        // through it.
        CallExitFunction();
        m_pScript->Release();
        DestroyScript(m_pScript);
        m_pScript = nullptr;
    }
}

void CObjLua::Register(uint8_t stateAreaId, uint8_t resourceAreaId) {
    // Must come before the new ids are stored: DestroyScript reads m_stateAreaId and would
    // otherwise give the old wrapper back to the new area.
    Release();
    m_handle = CObjLuaManager::AllocHandle(this);
    m_stateAreaId = stateAreaId;
    m_resourceAreaId = resourceAreaId;
}

bool CObjLua::SetSource(const char* fileName, uint8_t loadFlag) {
    // The old binding is dropped before the load, so a failed load leaves no source at all rather
    // than the previous one.
    if (m_pResource != nullptr) {
        m_pResource->DecRef();
        m_pResource = nullptr;
    }
    CResLua* resource = LoadResource(m_resourceAreaId, fileName, loadFlag);
    if (resource != nullptr) {
        resource->AddRef();
        m_pResource = resource;
    }
    return IsSourceReady();
}

bool CObjLua::IsSourceReady() const {
    return m_pResource != nullptr && m_pResource->IsLoaded();
}

bool CObjLua::Start() {
    if (!IsSourceReady()) return false;
    if (m_pScript == nullptr) {
        CLuaScript* script = CreateScript();
        if (script == nullptr) return false;
        script->CreateState(GetAllocator(m_stateAreaId));
        if (script->GetState() == nullptr) {
            // No state: keep nothing, so a later start tries again from the beginning.
            DestroyScript(script);
            return false;
        }
        RegisterCommonGlobals(script->GetState());
        m_pScript = script;
    }
    if (m_pScript->GetState() == nullptr) return false;
    const bool ran = m_pScript->RunChunk(m_pResource);
    // A failed chunk leaves the baseline as it was. If that is still 0, any use counts as growth,
    // so the next watch visit collects and sets a real baseline.
    if (ran) m_memoryBaseline = GetMemoryUsage();
    return ran;
}

void CObjLua::WithState(LuaStateFunction function) {
    lua_State* L = GetState();
    if (function != nullptr && L != nullptr) function(L);
}

CLuaScript* CObjLua::CreateScript() {
    void* memory =
        AllocateFromAllocator(sizeof(CLuaScript), m_stateAreaId, ALLOC_ALIGN{alignof(CLuaScript), 0});
    if (memory == nullptr) return nullptr;
    return ::new (memory) CLuaScript();
}

void CObjLua::DestroyScript(CLuaScript* script) {
    if (script == nullptr) return;
    // Pairs with the placement new in CreateScript. The destructor runs even when the area id
    // forbids the free.
    script->~CLuaScript();
    if ((m_stateAreaId & kResNotOwnedBit) == 0) FreeToAllocator(script, m_stateAreaId);
}

bool CObjLua::HasScript(const char*) const {
    return m_pScript != nullptr;
}

lua_State* CObjLua::GetState() const {
    return m_pScript != nullptr ? m_pScript->GetState() : nullptr;
}

void CObjLua::CallExitFunction() {
    lua_State* L = GetState();
    if (m_pExitFunction == nullptr || L == nullptr) return;
    // An exit function the scripts never defined is skipped here instead of becoming a failed
    // call. A non-null L already proves m_pScript is set.
    if (!m_pScript->IsFunction(m_pExitFunction)) return;
    CallLuaFunction(L, m_pExitFunction, nullptr, 0, nullptr, 0);
}

bool CObjLua::Call(const char* name, const ScriptValue* args, int32_t argCount, ScriptValue* results,
                   int32_t resultCount) {
    lua_State* L = GetState();
    if (L == nullptr || name == nullptr) return false;
    return CallLuaFunction(L, name, args, argCount, results, resultCount);
}

bool CObjLua::HasFunction(const char* name) const {
    if (GetState() == nullptr || name == nullptr) return false;
    return m_pScript->IsFunction(name);
}

ScriptValue CObjLua::GetGlobal(const char* name) const {
    if (GetState() == nullptr || name == nullptr) return ScriptValue::None();
    return m_pScript->GetGlobal(name);
}

bool CObjLua::SetGlobal(const char* name, const ScriptValue& value) {
    lua_State* L = GetState();
    if (L == nullptr || name == nullptr) return false;
    SetLuaGlobalValue(L, name, value);
    return true;
}

void CObjLua::RegisterFunction(const char* name, LuaNativeFunction function) {
    lua_State* L = GetState();
    if (L == nullptr || name == nullptr || function == nullptr) return;
    // A closure without upvalues; lua_setglobal pops it, so the stack height stays the same and an
    // existing global of that name is replaced.
    lua_pushcclosure(L, function, 0);
    lua_setglobal(L, name);
}

bool CObjLua::Resume(const char* name, const ScriptValue* args, int32_t argCount, ScriptValue* results,
                     int32_t resultCount) {
    if (GetState() == nullptr) return false;
    return m_pScript->Resume(name, args, argCount, results, resultCount);
}

bool CObjLua::ResumeCurrent(const ScriptValue* args, int32_t argCount, ScriptValue* results, int32_t resultCount) {
    if (GetState() == nullptr) return false;
    return m_pScript->ResumeCurrent(args, argCount, results, resultCount);
}

lua_State* CObjLua::BeginResume(uint32_t nameHash) {
    return m_pScript != nullptr ? m_pScript->BeginResume(nameHash) : nullptr;
}

bool CObjLua::EndResume(int32_t status) {
    // A script released while its coroutine ran has nothing left to end.
    return m_pScript != nullptr && m_pScript->EndResume(status);
}

bool CObjLua::IsSuspended(uint32_t nameHash) const {
    return m_pScript != nullptr && m_pScript->IsSuspended(nameHash);
}

void CObjLua::EndCoroutine() {
    if (m_pScript != nullptr) m_pScript->EndCoroutine();
}

uint32_t CObjLua::GetMemoryUsage() const {
    return m_pScript != nullptr ? m_pScript->GetMemoryUsage() : 0;
}

// A baseline of 1000 gives a limit of 1100: 1100 bytes in use is not over, 1101 is. The fraction
// is dropped, so a baseline of 5 gives 5.5, then 5, and 6 is over. A baseline of 4000000000 gives
// about 4.4e9, which no 32-bit count can pass.
bool CObjLua::IsOverBaseline(uint32_t used, uint32_t baseline) {
    const float limit = static_cast<float>(baseline) * 1.1f;
    // A limit beyond the 32-bit range is never exceeded (truncation would wrap it).
    if (limit >= 4294967296.0f) return false;
    return used > TruncToU32(limit);
}

bool CObjLua::NeedsCollect() const {
    if (m_pScript == nullptr) return false;
    return IsOverBaseline(GetMemoryUsage(), m_memoryBaseline);
}

void CObjLua::Collect() {
    if (m_pScript == nullptr) return;
    if (m_pScript->GetState() != nullptr) m_pScript->CollectGarbage();
    // Measured after the collection, so growth counts from what survived. With the old baseline
    // kept, a script whose live data had grown would be collected at each visit.
    m_memoryBaseline = GetMemoryUsage();
}

}  // namespace varo
