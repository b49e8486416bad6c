// CObjLua: the handle through which an owner holds one script: a chunk resource bound by file
// name, a CLuaScript created on the owner's memory area when started, and typed calls, globals and
// coroutine resumes on it. A registered object holds one slot of CObjLuaManager, whose frame watch
// collects scripts that grew past 110 % of their baseline. An object is move-only: it owns its
// handle, its resource reference and its state, and a move re-points the manager's slot.
#pragma once

#include <cstdint>

#include "engine/foundation/seq/script_value.h"

struct lua_State;

namespace varo {

class CLuaScript;
class CResLua;
class CObjLua;

// Script object handle: serial in bits 16-31 (1 to 65535, never 0), slot in bits 0-15; 0 is none.
struct ObjLuaHandle {
    uint32_t value = 0;

    static constexpr ObjLuaHandle Make(uint16_t serial, uint16_t slot) {
        return ObjLuaHandle{uint32_t{serial} << 16 | slot};
    }
    constexpr uint16_t Slot() const { return static_cast<uint16_t>(value & 0xFFFFu); }
    constexpr uint16_t Serial() const { return static_cast<uint16_t>(value >> 16); }
    explicit constexpr operator bool() const { return value != 0; }
    friend constexpr bool operator==(const ObjLuaHandle&, const ObjLuaHandle&) = default;
};
static_assert(sizeof(ObjLuaHandle) == 4);

// What registrars (command tables, owner globals) look like: called with the script's state.
using LuaStateFunction = void (*)(lua_State* L);
// A native function a script calls (lua_CFunction).
using LuaNativeFunction = int (*)(lua_State* L);

class CObjLua {
public:
    CObjLua() = default;
    // Releases the object (exit function, state, resource reference, handle).
    virtual ~CObjLua();
    CObjLua(const CObjLua&) = delete;
    CObjLua& operator=(const CObjLua&) = delete;
    // Takes everything `other` owns (its manager slot then points here); `other` is left empty.
    CObjLua(CObjLua&& other) noexcept;
    // Releases this object first, then takes everything `other` owns.
    CObjLua& operator=(CObjLua&& other) noexcept;

    // Back to unregistered, no source, no script: the handle returns to the manager, the resource
    // reference is dropped, the exit function (if defined) runs and the state is closed.
    virtual void Release();
    // Binds the chunk of `fileName` (requested on the resource area, one reference held; the
    // previous one dropped). Whether it is ready now.
    virtual bool SetSource(const char* fileName, uint8_t loadFlag);
    virtual bool IsSourceReady() const;
    // Creates the script (wrapper and state on the state area, common globals) when there is
    // none, then runs the bound chunk. False when the source is not ready, when the wrapper or the
    // state cannot be made (nothing kept), or when the chunk fails (the state stays). Starting
    // again runs the chunk again in the same state.
    virtual bool Start();
    // Calls `function` with the script's state; nothing without a script or state.
    virtual void WithState(LuaStateFunction function);
    // An empty wrapper on the state area; null when the area is exhausted or absent.
    virtual CLuaScript* CreateScript();
    // Destroys the wrapper and frees it on the state area (never when bit 7 of the id is set).
    virtual void DestroyScript(CLuaScript* script);
    // Whether a script exists (the name is not looked at).
    virtual bool HasScript(const char* name = nullptr) const;

    // Releases first, then takes a manager slot (none when the manager is absent or full) and
    // keeps both memory areas.
    void Register(uint8_t stateAreaId, uint8_t resourceAreaId);
    // Calls the exit function when it is set and names a global function (results discarded).
    void CallExitFunction();
    // The name must stay valid while the object holds a script (usually a literal); null: none.
    void SetExitFunction(const char* name) { m_pExitFunction = name; }

    // Calls the global function; false without a script or state, or when the call fails.
    bool Call(const char* name, const ScriptValue* args, int32_t argCount, ScriptValue* results,
              int32_t resultCount);
    // Whether the global is a function; false without a script.
    bool HasFunction(const char* name) const;
    // The global as a value; {0, none, 1} without a script.
    ScriptValue GetGlobal(const char* name) const;
    // Sets the global; false (nothing set) without a script or state.
    bool SetGlobal(const char* name, const ScriptValue& value);
    // Sets the global to the native function; nothing without a script or state.
    void RegisterFunction(const char* name, LuaNativeFunction function);
    // Resumes (or starts) the coroutine of `name`; true while it stays suspended. False without a
    // script.
    bool Resume(const char* name, const ScriptValue* args, int32_t argCount, ScriptValue* results,
                int32_t resultCount);
    // Resumes the coroutine that runs now, whatever its function; true while it stays suspended.
    // False without a script or a coroutine.
    bool ResumeCurrent(const ScriptValue* args, int32_t argCount, ScriptValue* results, int32_t resultCount);
    // With name hash 0 or the coroutine's: whether it exists and is suspended. False without a
    // script.
    bool IsSuspended(uint32_t nameHash) const;
    // A resume of the coroutine without arguments or results, in two halves around the caller's
    // own lua_resume(thread, nullptr, 0), for loops that resume many objects' coroutines every
    // frame: a yield leaves the interpreter by a long jump, after which each frame the result
    // passes back through costs a mispredicted return, a large part of a step that only yields;
    // called from the loop's own frame, the interpreter returns straight into it.
    // BeginResume gives the coroutine's thread when it exists, is of `nameHash` (0: any) and is
    // suspended; null otherwise (nothing done). Until EndResume, Resume and ResumeCurrent refuse.
    lua_State* BeginResume(uint32_t nameHash);
    // Takes the status lua_resume answered: the thread's top is restored; true when it yielded;
    // after a return or an error (recorded and collected as any failed resume) the coroutine is
    // ended. False when no resume was begun.
    bool EndResume(int32_t status);
    // Ends the script's coroutine (it never runs on).
    void EndCoroutine();

    // Bytes the script's state uses; 0 without a script or state.
    uint32_t GetMemoryUsage() const;
    // Whether the state grew past its baseline by more than 10 %; false without a script.
    bool NeedsCollect() const;
    // A full collection (when there is a state) and a new baseline from the bytes in use.
    void Collect();
    // The watch's rule: `used` exceeds `baseline` * 1.1 (single precision, truncated).
    static bool IsOverBaseline(uint32_t used, uint32_t baseline);

    ObjLuaHandle GetHandle() const { return m_handle; }
    CLuaScript* GetScript() const { return m_pScript; }
    CResLua* GetResource() const { return m_pResource; }
    lua_State* GetState() const;
    uint8_t GetResourceAreaId() const { return m_resourceAreaId; }
    const char* GetExitFunction() const { return m_pExitFunction; }
    void SetMemoryBaseline(uint32_t bytes) { m_memoryBaseline = bytes; }
    bool IsMemoryWatched() const { return m_memoryWatch != 0; }
    void SetMemoryWatch(bool watched) { m_memoryWatch = watched ? 1 : 0; }

private:
    void TakeFrom(CObjLua& other);

    uint8_t m_stateAreaId = 0;
    uint8_t m_resourceAreaId = 0;
    CResLua* m_pResource = nullptr;
    CLuaScript* m_pScript = nullptr;
    const char* m_pExitFunction = nullptr;
    ObjLuaHandle m_handle{};
    uint32_t m_memoryBaseline = 0;
    uint8_t m_memoryWatch = 1;
    friend struct ObjLuaPeek;  // read accessors only tests use
};

// The table of registered script objects: 256 slots taken under one process-wide 16-bit serial,
// free slots reused most recently released first. Every operation goes through the installed
// instance and does nothing (0, null, false) without one. Main thread only.
class CObjLuaManager {
public:
    static constexpr uint32_t kSlotCount = 256;
    static constexpr uint32_t kWatchPhase = 0x2;

    CObjLuaManager();
    // Uninstalls itself when it is the installed instance.
    virtual ~CObjLuaManager();
    CObjLuaManager(const CObjLuaManager&) = delete;
    CObjLuaManager& operator=(const CObjLuaManager&) = delete;

    // Installs `manager` (null: none) and returns the instance it replaced. Installing also hooks
    // the watch into the "CObjLuaManager" component type's phase 0x2.
    static CObjLuaManager* SetInstance(CObjLuaManager* manager);
    static CObjLuaManager* GetInstance();

    // A new handle for `object`; 0 when all slots are used, without a manager, or for null.
    static ObjLuaHandle AllocHandle(CObjLua* object);
    // Frees the handle's slot; 0 and handles that are not current change nothing.
    static void ReleaseHandle(ObjLuaHandle handle);
    // Whether the handle's slot is below 256 and carries its serial.
    static bool IsCurrent(ObjLuaHandle handle);
    // The object a current handle names; null for a stale, forged or 0 handle.
    static CObjLua* Find(ObjLuaHandle handle);
    // Points a current handle's slot at `object` (a moved script object); false when not current.
    static bool Rebind(ObjLuaHandle handle, CObjLua* object);

    // One watch step: the object at the cursor is collected when it is watched, has a script and
    // grew past its baseline; then the cursor moves on, wrapping from 255 to 0.
    static void WatchStep();
    // A full collection and a new baseline for every registered object with a script; the cursor
    // returns to 0.
    static void CollectAll();

    static uint32_t GetUsedCount();
    static uint32_t GetWatchCursor();
    // The serial the next allocation will use (for diagnostics).
    static uint16_t PeekNextSerial();

private:
    void WatchSlot(uint32_t slot);
    static void WatchSlotStep(uint32_t slot);
    static bool WatchWork(uint32_t phase, float stepTime);

    CObjLua* m_objects[kSlotCount] = {};
    uint16_t m_freeSlots[kSlotCount] = {};
    uint16_t m_serials[kSlotCount] = {};
    uint16_t m_usedCount = 0;
};

}  // namespace varo
