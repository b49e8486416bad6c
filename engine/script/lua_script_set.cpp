// Script sets: request records, the queue, and where each request runs. Requests may be queued
// as soon as the set is set up; they wait until the set is started and their object's chunk is
// loaded. A script may call back into its set while it runs, so after every call into a script a
// request is touched again only when its record still carries the same id.
#include "engine/script/lua_script_set.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/script/res_script_kinds.h"

namespace varo {
namespace lua_script_set_detail {

// One serial counter for every set: 1, 2, ... 65535, 1, ...
uint16_t g_requestSerial = 0;

// Zero is never handed out, so that no id can equal 0, the "none" value: after 65535 the cast
// wraps the counter to 0 and the next call lifts it to 1. Serial 1 with record 0 gives id 65536.
uint16_t TakeRequestSerial() {
    if (g_requestSerial == 0) g_requestSerial = 1;
    const uint16_t serial = g_requestSerial;
    g_requestSerial = static_cast<uint16_t>(g_requestSerial + 1);
    return serial;
}

// Does not touch the queue. Clearing pNext on a record still linked would cut off every request
// behind it, so unlink first.
void ResetRecord(LuaCallRequest& request) {
    request.id = LuaRequestId{};
    request.pNext = nullptr;
    request.isCoroutine = 0;
    request.subIndex = LuaCallRequest::kUnplaced;
    std::memset(request.name, 0, sizeof(request.name));
    request.nameHash = 0;
    for (ScriptValue& arg : request.args) arg = ScriptValue::None();
    request.argCount = 0;
}

}  // namespace lua_script_set_detail

LuaScriptSet::LuaScriptSet() {
    for (LuaCallRequest& request : m_requests) lua_script_set_detail::ResetRecord(request);
    m_desc.m_loadFlag = 1;
}

LuaScriptSet::~LuaScriptSet() {
    Term();
}

void LuaScriptSet::Setup(const LuaScriptSetDesc& desc) {
    // Requests of an earlier set-up go with it; their records are not left taken.
    CancelAll();
    // From here until Start succeeds, RunRequest keeps requests queued instead of running them.
    m_started = 0;
    m_setUp = 1;
    m_pQueue = nullptr;
    LuaScriptSetDesc::Assign(m_desc, desc);
    m_main.Register(m_desc.m_scriptAreaId, m_desc.m_resourceAreaId);
    m_main.SetSource(m_desc.m_pPath, m_desc.m_loadFlag);
    // Every sub-object gets the same source as the main one, so a coroutine request can go to
    // whichever is free.
    for (CObjLua& sub : m_subs) {
        sub.Register(m_desc.m_scriptAreaId, m_desc.m_resourceAreaId);
        sub.SetSource(m_desc.m_pPath, m_desc.m_loadFlag);
    }
}

bool LuaScriptSet::IsReady() const {
    if (!m_main.IsSourceReady()) return false;
    for (const CObjLua& sub : m_subs) {
        if (!sub.IsSourceReady()) return false;
    }
    return true;
}

bool LuaScriptSet::IsAnyLoading() const {
    // An object without a resource counts as not loading, so a false result here does not imply
    // IsReady.
    if (m_main.GetResource() != nullptr && m_main.GetResource()->IsLoadPending()) return true;
    for (const CObjLua& sub : m_subs) {
        if (sub.GetResource() != nullptr && sub.GetResource()->IsLoadPending()) return true;
    }
    return false;
}

void LuaScriptSet::Start() {
    if (!IsReady()) return;
    m_main.Start();
    for (CObjLua& sub : m_subs) sub.Start();
    m_started = 1;
    // Must follow the flag: SetStateHook only stores the hook while m_started is 0. This applies a
    // hook that was set before the start.
    if (m_stateHook != nullptr) SetStateHook(m_stateHook);
}

void LuaScriptSet::SetStateHook(LuaStateFunction hook) {
    m_stateHook = hook;
    if (m_started == 0 || hook == nullptr) return;
    m_main.WithState(hook);
    for (CObjLua& sub : m_subs) sub.WithState(hook);
}

LuaRequestId LuaScriptSet::QueueCoroutine(const char* name, const ScriptValue* args, bool runNow) {
    return Enqueue(name, args, true, runNow);
}

LuaRequestId LuaScriptSet::CallNow(const char* name, const ScriptValue* args) {
    return Enqueue(name, args, false, true);
}

LuaRequestId LuaScriptSet::Enqueue(const char* name, const ScriptValue* args, bool coroutine, bool runNow) {
    if (m_setUp == 0 || name == nullptr) return LuaRequestId{};
    // A longer name would be cut and then call another function: refuse it instead.
    const size_t length = strnlen(name, LuaCallRequest::kNameCapacity);
    // strnlen stops at 32, so a 31-character name passes with its terminator at name[31], and any
    // longer one is refused.
    if (length >= LuaCallRequest::kNameCapacity) return LuaRequestId{};
    LuaCallRequest* request = AllocRequest();
    if (request == nullptr) return LuaRequestId{};
    std::memcpy(request->name, name, length);
    request->name[length] = '\0';
    request->nameHash = CalcNameHash(request->name);
    request->isCoroutine = coroutine ? 1 : 0;
    if (args != nullptr) {
        // Stops at the first none, even if values follow: {int, none, int, none} gives argCount 1.
        while (request->argCount < LuaCallRequest::kArgCapacity &&
               args[request->argCount].type != kScriptNone) {
            request->args[request->argCount] = args[request->argCount];
            ++request->argCount;
        }
    }
    // Copied before the run, which may free the record and zero its id. The id returned can
    // therefore belong to a request that has already finished.
    const LuaRequestId id = request->id;
    if (runNow) RunRequest(request);
    return id;
}

// Records are reused lowest first, but run order is queue order: with 0, 1 and 2 queued and 0
// removed, the next request takes record 0 and runs after 2. It is linked with an empty name, so
// the caller must fill it before the next Update.
LuaCallRequest* LuaScriptSet::AllocRequest() {
    if (m_setUp == 0) return nullptr;
    for (uint32_t i = 0; i < kRequestCount; ++i) {
        LuaCallRequest& request = m_requests[i];
        if (request.id) continue;
        lua_script_set_detail::ResetRecord(request);
        request.id = LuaRequestId::Make(lua_script_set_detail::TakeRequestSerial(), static_cast<uint16_t>(i));
        LuaCallRequest** link = &m_pQueue;
        while (*link != nullptr) link = &(*link)->pNext;
        *link = &request;
        return &request;
    }
    return nullptr;
}

// The address comparison rejects another set's record even when its index is in range; a free
// record fails on its zero id.
bool LuaScriptSet::IsOwnRecord(const LuaCallRequest* request) const {
    if (request == nullptr || !request->id) return false;
    const uint32_t index = request->id.Index();
    return index < kRequestCount && &m_requests[index] == request;
}

// The index is checked before the array is read, since the id comes from the caller. Id 0x00050003
// is serial 5 in record 3; once that record is reused its serial differs and the old id reads as
// not pending.
bool LuaScriptSet::IsRequestPending(LuaRequestId id) const {
    return id && id.Index() < kRequestCount && m_requests[id.Index()].id == id;
}

uint32_t LuaScriptSet::GetQueuedCount() const {
    uint32_t count = 0;
    for (const LuaCallRequest* r = m_pQueue; r != nullptr && count < kRequestCount; r = r->pNext) ++count;
    return count;
}

bool LuaScriptSet::RunRequest(LuaCallRequest* request) {
    if (m_setUp == 0 || !IsOwnRecord(request)) return false;
    // Requests queued before the start wait for it (the owner installs its command tables first).
    if (m_started == 0) return false;
    const LuaRequestId id = request->id;
    // Placed coroutines carry 0 to 11 and continue here; kUnplaced (0xFF) fails the test and goes
    // on to placement below.
    if (request->isCoroutine != 0 && request->subIndex < 0x80) {
        const uint8_t s = request->subIndex;
        if (s >= kSubObjectCount) {
            RemoveRequest(request);
            return false;
        }
        CObjLua& sub = m_subs[s];
        if (!sub.IsSourceReady()) return false;
        if (sub.HasScript() && sub.IsSuspended(0)) {
            // The stored arguments are passed again on every step, not only the first.
            sub.Resume(request->name, request->args, static_cast<int32_t>(request->argCount), nullptr, 0);
        }
        if (request->id != id) return true;  // the script removed or replaced it meanwhile
        // A coroutine that returned or failed is no longer suspended, so its request ends here;
        // the step still reports true.
        if (!sub.IsSuspended(request->nameHash)) RemoveRequest(request);
        return true;
    }
    if (request->isCoroutine != 0) {
        uint32_t chosen = kSubObjectCount;
        for (uint32_t i = 0; i < kSubObjectCount; ++i) {
            const CObjLua& sub = m_subs[i];
            // Hash 0 matches a coroutine of any name, so a sub-object holding one is passed over,
            // as is one whose chunk is not loaded.
            if (sub.IsSourceReady() && !sub.IsSuspended(0)) {
                chosen = i;
                break;
            }
        }
        if (chosen == kSubObjectCount) return false;  // every sub-object is busy: next frame
        CObjLua& sub = m_subs[chosen];
        bool suspended = false;
        if (sub.HasScript()) {
            suspended =
                sub.Resume(request->name, request->args, static_cast<int32_t>(request->argCount), nullptr, 0);
        }
        // The record may now hold another request; writing subIndex would mark that one as placed.
        if (request->id != id) return suspended;
        if (suspended) {
            request->subIndex = static_cast<uint8_t>(chosen);
            return true;
        }
        RemoveRequest(request);
        return false;
    }
    if (!m_main.IsSourceReady()) return false;
    const bool result =
        m_main.Call(request->name, request->args, static_cast<int32_t>(request->argCount), nullptr, 0);
    // A failed call is removed too, so plain requests are not retried once they have run.
    if (request->id == id) RemoveRequest(request);
    return result;
}

void LuaScriptSet::Update() {
    if (m_setUp == 0) return;
    // Only the requests queued now take a step; ones queued by the scripts wait for next frame.
    LuaRequestId pending[kRequestCount];
    uint32_t count = 0;
    for (const LuaCallRequest* r = m_pQueue; r != nullptr && count < kRequestCount; r = r->pNext) {
        pending[count++] = r->id;
    }
    for (uint32_t i = 0; i < count; ++i) {
        LuaCallRequest& request = m_requests[pending[i].Index()];
        // A request removed by an earlier script in this pass no longer matches, nor does a new
        // one in the same record, because its serial differs.
        if (request.id == pending[i]) RunRequest(&request);
    }
}

// Coroutine requests still waiting for a sub-object are not counted.
bool LuaScriptSet::IsAnyRunning() const {
    if (m_setUp == 0) return false;
    for (const CObjLua& sub : m_subs) {
        if (sub.IsSuspended(0)) return true;
    }
    return false;
}

void LuaScriptSet::Unlink(LuaCallRequest* request) {
    // Walks the links rather than the records, so removing the head simply rewrites m_pQueue.
    for (LuaCallRequest** link = &m_pQueue; *link != nullptr; link = &(*link)->pNext) {
        if (*link == request) {
            *link = request->pNext;
            break;
        }
    }
    request->pNext = nullptr;
}

void LuaScriptSet::RemoveRequest(LuaCallRequest* request) {
    if (!IsOwnRecord(request)) return;
    Unlink(request);
    if (request->isCoroutine != 0 && request->subIndex < kSubObjectCount) {
        CObjLua& sub = m_subs[request->subIndex];
        // Must come before FreeRecord, which clears the sub-object index and name hash used here.
        // The hash check spares a coroutine of another name.
        if (sub.IsSuspended(request->nameHash)) sub.EndCoroutine();
    }
    FreeRecord(*request);
}

void LuaScriptSet::FreeRecord(LuaCallRequest& request) {
    lua_script_set_detail::ResetRecord(request);
}

void LuaScriptSet::CancelAll() {
    while (m_pQueue != nullptr) {
        LuaCallRequest* first = m_pQueue;
        if (IsOwnRecord(first)) {
            RemoveRequest(first);
        } else {
            m_pQueue = first->pNext;  // never expected: a record without a valid id
        }
    }
    // The queue is empty by now, so freeing leftover records that still hold an id breaks no link.
    for (LuaCallRequest& request : m_requests) {
        if (request.id) FreeRecord(request);
    }
}

void LuaScriptSet::Term() {
    if (m_setUp == 0) return;
    // Cleared first so that nothing can be queued or run during the teardown. Cancelling does not
    // depend on this flag.
    m_setUp = 0;
    CancelAll();
    m_main.Release();
    for (CObjLua& sub : m_subs) sub.Release();
    m_pQueue = nullptr;
    m_started = 0;
}

// Term keeps the description and the state hook, so both carry over. Start acts only if the chunks
// are already loaded; otherwise the set stays unstarted, although the result is true, and Start
// must be called again.
bool LuaScriptSet::Restart() {
    if (m_setUp == 0) return false;
    Term();
    Setup(m_desc);
    Start();
    return true;
}

void LuaScriptSet::Destroy() {
    Term();
    // Term returns early on a set that is not set up; these releases cover that case.
    for (CObjLua& sub : m_subs) sub.Release();
    m_main.Release();
}

}  // namespace varo
