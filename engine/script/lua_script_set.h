// LuaScriptSet: one script file run as thirteen script objects, a main object for plain calls and
// twelve sub-objects that each hold one suspended coroutine. Callers queue requests by function
// name (up to four typed arguments, sixteen pending at once); the set runs plain requests on the
// main object and gives each coroutine request to the first free sub-object, resuming it once per
// Update until its function returns. Requests are named by id (serial << 16 | record); a record
// is only ever acted on while its id matches. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/seq/script_value.h"
#include "engine/object/script_set_desc.h"
#include "engine/script/obj_lua.h"

namespace varo {

// A request id: serial in bits 16-31 (1 to 65535, one counter for every set), record index in
// bits 0-15; 0 is none.
struct LuaRequestId {
    uint32_t value = 0;

    static constexpr LuaRequestId Make(uint16_t serial, uint16_t index) {
        return LuaRequestId{uint32_t{serial} << 16 | index};
    }
    constexpr uint16_t Index() const { return static_cast<uint16_t>(value & 0xFFFFu); }
    constexpr uint16_t Serial() const { return static_cast<uint16_t>(value >> 16); }
    explicit constexpr operator bool() const { return value != 0; }
    friend constexpr bool operator==(const LuaRequestId&, const LuaRequestId&) = default;
};
static_assert(sizeof(LuaRequestId) == 4);

struct LuaCallRequest {
    static constexpr uint32_t kNameCapacity = 32;  // 31 characters and the terminator
    static constexpr uint32_t kArgCapacity = 4;
    static constexpr uint8_t kUnplaced = 0xFF;

    LuaRequestId id;  // 0 when the record is free
    LuaCallRequest* pNext;  // next request in queue order
    uint8_t isCoroutine;  // 1: coroutine on a sub-object; 0: plain call on the main object
    uint8_t subIndex;  // the sub-object running the coroutine; kUnplaced until placed
    char name[kNameCapacity];
    uint32_t nameHash;
    ScriptValue args[kArgCapacity];  // unused ones are {0, none, 1}
    uint32_t argCount;
};
static_assert(sizeof(LuaCallRequest) == 128);

class LuaScriptSet {
public:
    static constexpr uint32_t kRequestCount = 16;
    static constexpr uint32_t kSubObjectCount = 12;

    LuaScriptSet();
    // Terminates the set; then every object is released as it is destroyed.
    ~LuaScriptSet();
    LuaScriptSet(const LuaScriptSet&) = delete;
    LuaScriptSet& operator=(const LuaScriptSet&) = delete;

    // Copies the description, empties the queue, and registers every object (main first) with
    // the copy's areas and gives it the copy's file and load flag. The set is set up, not started.
    void Setup(const LuaScriptSetDesc& desc);
    // Whether every object's chunk is loaded.
    bool IsReady() const;
    // Whether any object's chunk load is outstanding.
    bool IsAnyLoading() const;
    // When ready: starts every object (their results are not looked at), marks the set started
    // and applies the stored state hook. Otherwise nothing.
    void Start();
    // Keeps `hook` and, when started, calls it with every object's state (command tables).
    void SetStateHook(LuaStateFunction hook);

    // Queues a coroutine request; with `runNow` it is tried at once. `args` is null or four
    // values, used up to the first of type none. 0 when not set up, when no record is free, or
    // for a null name or one longer than 31 characters.
    LuaRequestId QueueCoroutine(const char* name, const ScriptValue* args, bool runNow);
    // A plain request, tried at once; it stays queued while the main object cannot run it yet
    // (chunk not loaded, set not started). 0 as for QueueCoroutine.
    LuaRequestId CallNow(const char* name, const ScriptValue* args);

    // A free record (the lowest), given a new id and queued at the tail; null when not set up or
    // when all sixteen are in use.
    LuaCallRequest* AllocRequest();
    // Runs one step of the request (steps in the source). False when it was kept without running
    // or when the function failed or returned; stale or foreign records are ignored (false).
    bool RunRequest(LuaCallRequest* request);
    // Once per frame: one step of every request queued when it began, in queue order.
    void Update();
    // Whether some sub-object holds a suspended coroutine.
    bool IsAnyRunning() const;
    // Whether the request with this id is still pending.
    bool IsRequestPending(LuaRequestId id) const;
    // Unlinks the request, ends its coroutine when it is placed and still suspended, and frees
    // the record. Stale or foreign records are ignored.
    void RemoveRequest(LuaCallRequest* request);
    void CancelAll();

    // When set up: cancels every request and releases every object; back to not set up.
    void Term();
    // False when not set up; otherwise Term, Setup with the stored description and Start.
    bool Restart();
    // Term, then every object is released.
    void Destroy();

    bool IsSetUp() const { return m_setUp != 0; }
    bool IsStarted() const { return m_started != 0; }
    const LuaScriptSetDesc& GetDesc() const { return m_desc; }
    CObjLua& GetMain() { return m_main; }
    CObjLua& GetSub(uint32_t index) { return m_subs[index % kSubObjectCount]; }
    LuaStateFunction GetStateHook() const { return m_stateHook; }
    uint32_t GetQueuedCount() const;

private:
    LuaRequestId Enqueue(const char* name, const ScriptValue* args, bool coroutine, bool runNow);
    bool IsOwnRecord(const LuaCallRequest* request) const;
    void FreeRecord(LuaCallRequest& request);
    void Unlink(LuaCallRequest* request);

    LuaCallRequest m_requests[kRequestCount];
    CObjLua m_main;
    CObjLua m_subs[kSubObjectCount];
    LuaCallRequest* m_pQueue = nullptr;
    uint8_t m_started = 0;
    uint8_t m_setUp = 0;
    LuaScriptSetDesc m_desc;
    LuaStateFunction m_stateHook = nullptr;
};

}  // namespace varo
