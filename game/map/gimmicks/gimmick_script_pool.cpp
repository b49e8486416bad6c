// The gimmick script pool's slots: start, the per-frame step of each coroutine, release. A slot's
// active count only ever counts slots in use, and a slot is freed only when its function has
// finished and its release was asked for, or by an explicit reset.
#include "game/map/gimmicks/gimmick_script_pool.h"

#include <cstdio>
#include <cstring>
#include <new>

#include <lua.hpp>

#include "engine/file/class_path_resources.h"
#include "engine/file/file_access.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "game/system/script_command_sets.h"

namespace vesk {
namespace gimmick_script_pool_detail {

constexpr uint32_t kGimmickPathCapacity = 256;

bool FitsGimmickFunction(const char* function) {
    if (function != nullptr && std::strlen(function) < GimmickScriptSlot::kFunctionCapacity) return true;
    varo::ReportBadData({"gimmick script", varo::kNoDataOffset, function != nullptr ? function : "(null)", 0},
                        "function name longer than %u characters", GimmickScriptSlot::kFunctionCapacity - 1);
    return false;
}

void StoreGimmickFunction(GimmickScriptSlot& slot, const char* function) {
    std::snprintf(slot.function, sizeof slot.function, "%s", function);
    slot.functionHash = varo::CalcNameHash(slot.function);
    if (slot.runState == kGimmickScriptFinished) slot.runState = kGimmickScriptRunning;
}

// Back to a fresh slot (its script object released).
void ClearGimmickSlot(GimmickScriptSlot& slot) {
    slot.script.Release();
    slot.runState = kGimmickScriptNotStarted;
    slot.inUse = 0;
    slot.ownerId = 0;
    slot.objectHandle = 0;
    slot.charaHandle = 0;
    slot.releaseRequest = 0;
    std::snprintf(slot.function, sizeof slot.function, "%s", "Step");
    slot.functionHash = 0;
}

void RegisterGimmickCommands(lua_State* L) {
    RegisterScriptCommands(L, ScriptCommandSet::kGeneral);
    RegisterScriptCommands(L, ScriptCommandSet::kMapGimmick);
}

// Scripts read the handles through these pointers at every command, so they always see the
// slot's current values.
void PublishGimmickHandles(GimmickScriptSlot& slot) {
    lua_State* L = slot.script.GetState();
    lua_pushlightuserdata(L, &slot.objectHandle);
    lua_setglobal(L, "thisObjHdl");
    lua_pushlightuserdata(L, &slot.charaHandle);
    lua_setglobal(L, "thisCharaHdl");
    lua_pushlightuserdata(L, &slot.ownerId);
    lua_setglobal(L, "thisGimName");
}

}  // namespace gimmick_script_pool_detail

using namespace gimmick_script_pool_detail;

bool InitGimmickScriptPool(GimmickScriptPool& pool) {
    TermGimmickScriptPool(pool);
    pool.poolAreaId = 7;
    pool.resourceAreaId = 20;
    pool.scriptAreaId = 22;
    void* block = varo::AllocateFromAllocator(sizeof(GimmickScriptSlot) * GimmickScriptPool::kCapacity,
                                              pool.poolAreaId, {alignof(GimmickScriptSlot) > 16 ? alignof(GimmickScriptSlot) : 16, 0});
    if (block == nullptr) return false;
    auto* slots = static_cast<GimmickScriptSlot*>(block);
    for (uint32_t i = 0; i < GimmickScriptPool::kCapacity; ++i) ::new (static_cast<void*>(&slots[i])) GimmickScriptSlot();
    pool.slots = slots;
    pool.capacity = GimmickScriptPool::kCapacity;
    pool.activeCount = 0;
    return true;
}

void TermGimmickScriptPool(GimmickScriptPool& pool) {
    if (pool.slots == nullptr) return;
    ReleaseAllGimmickScripts(pool);
    for (uint32_t i = 0; i < pool.capacity; ++i) pool.slots[i].~GimmickScriptSlot();
    varo::FreeToAllocator(pool.slots, pool.poolAreaId);
    pool.slots = nullptr;
    pool.capacity = 0;
    pool.activeCount = 0;
}

bool BuildGimmickScriptPath(char* out, uint32_t capacity, const char* typeName) {
    if (out == nullptr || capacity == 0 || typeName == nullptr) return false;
    const int written =
        std::snprintf(out, capacity, "common/script/lua/include/map/gimmick/cmd_%s.lua.bin", typeName);
    return written > 0 && static_cast<uint32_t>(written) < capacity;
}

GimmickScriptSlot* GetGimmickScriptSlot(GimmickScriptPool& pool, uint32_t slot) {
    return slot != 0 && slot <= pool.capacity && pool.slots != nullptr ? &pool.slots[slot - 1] : nullptr;
}

uint32_t StartGimmickScript(GimmickScriptPool& pool, uint32_t ownerId, const char* typeName, const char* function,
                            uint32_t objectHandle, uint32_t charaHandle) {
    if (pool.capacity == 0 || pool.activeCount >= pool.capacity || typeName == nullptr) return 0;
    if (!FitsGimmickFunction(function)) return 0;
    uint32_t index = 0;
    if (FindFreeGimmickScriptSlot(pool, &index) == nullptr) return 0;
    char path[kGimmickPathCapacity];
    if (!BuildGimmickScriptPath(path, sizeof path, typeName)) return 0;
    // The gimmick's command is its script: without the file, or with a file of no bytes (which
    // would never start), the command does nothing and the file is named. A file the file layer
    // finds but cannot measure is run: its chunk may already stand in the resource list.
    if (!varo::FileExists(path) || varo::GetFileSize(path) == 0) {
        varo::ReportAbsentDataFileOnce(path, "the gimmick's command does nothing");
        return 0;
    }
    const GimmickScriptDesc desc{path, pool.scriptAreaId, pool.resourceAreaId};
    SetupGimmickScriptSlot(pool, index + 1, desc, ownerId, objectHandle, charaHandle, varo::CalcNameHash(typeName));
    GimmickScriptSlot& slot = pool.slots[index];
    StoreGimmickFunction(slot, function);
    StepGimmickScriptSlot(slot);
    return index + 1;
}

void SetupGimmickScriptSlot(GimmickScriptPool& pool, uint32_t number, const GimmickScriptDesc& desc, uint32_t ownerId,
                            uint32_t objectHandle, uint32_t charaHandle, uint32_t scriptNameHash) {
    GimmickScriptSlot* slot = GetGimmickScriptSlot(pool, number);
    if (slot == nullptr || desc.file == nullptr) return;
    // Registering releases whatever the object still held, so the slot starts from run state 0.
    slot->script.Register(desc.scriptAreaId, desc.resourceAreaId);
    slot->runState = kGimmickScriptNotStarted;
    slot->script.SetSource(desc.file, 1);
    slot->objectHandle = objectHandle;
    slot->charaHandle = charaHandle;
    slot->ownerId = ownerId;
    slot->scriptNameHash = scriptNameHash;
    slot->releaseRequest = 0;
    if (slot->inUse == 0) ++pool.activeCount;
    slot->inUse = 1;
}

bool StepGimmickScriptSlot(GimmickScriptSlot& slot) {
    if (slot.inUse == 0) return false;
    if (slot.runState == kGimmickScriptNotStarted) {
        // Retried every step until the chunk has loaded and runs.
        if (!slot.script.Start()) return true;
        slot.script.WithState(&RegisterGimmickCommands);
        slot.runState = kGimmickScriptLoading;
    }
    if (slot.runState == kGimmickScriptLoading) {
        if (!slot.script.IsSourceReady()) return true;
        slot.runState = kGimmickScriptRunning;
    }
    if (slot.runState == kGimmickScriptRunning && slot.script.IsSourceReady()) {
        // The function's suspended coroutine goes on as it stands: its handle globals were written
        // when it started and point at this slot's fields, which never move.
        const uint32_t hash = slot.functionHash != 0 ? slot.functionHash : varo::CalcNameHash(slot.function);
        if (lua_State* thread = slot.script.BeginResume(hash)) {
            // Resumed from this frame, which the pool's loop inlines (see BeginResume).
            if (slot.script.EndResume(lua_resume(thread, nullptr, 0))) return true;
        } else if (slot.script.GetState() != nullptr && slot.script.HasFunction(slot.function)) {
            PublishGimmickHandles(slot);
            if (slot.script.HasScript() && slot.script.Resume(slot.function, nullptr, 0, nullptr, 0)) return true;
        }
        slot.runState = kGimmickScriptFinished;
    }
    return true;
}

void StepGimmickScriptPool(GimmickScriptPool& pool) {
    if (pool.activeCount == 0 || pool.slots == nullptr) return;
    uint32_t live = 0;
    for (uint32_t i = 0; i < pool.capacity && live < pool.activeCount; ++i) {
        GimmickScriptSlot& slot = pool.slots[i];
        if (slot.inUse == 0) continue;
        StepGimmickScriptSlot(slot);
        if (slot.runState == kGimmickScriptFinished && slot.releaseRequest != 0) {
            ResetGimmickScriptSlot(pool, i + 1);
        } else {
            ++live;
        }
    }
}

void ReleaseAllGimmickScripts(GimmickScriptPool& pool) {
    uint32_t released = 0;
    for (uint32_t i = 0; pool.slots != nullptr && i < pool.capacity && released < pool.activeCount; ++i) {
        if (pool.slots[i].inUse == 0) continue;
        ClearGimmickSlot(pool.slots[i]);
        ++released;
    }
    pool.activeCount = 0;
}

uint32_t GetGimmickScriptOwner(GimmickScriptPool& pool, uint32_t number) {
    const GimmickScriptSlot* slot = GetGimmickScriptSlot(pool, number);
    return slot != nullptr ? slot->ownerId : 0;
}

bool IsGimmickScriptBusy(GimmickScriptPool& pool, uint32_t number, uint32_t ownerId, uint32_t scriptNameHash,
                         bool evenFinished) {
    const GimmickScriptSlot* slot = GetGimmickScriptSlot(pool, number);
    if (slot == nullptr || slot->inUse == 0) return false;
    if (!evenFinished && slot->runState == kGimmickScriptFinished) return false;
    if (ownerId != 0 && slot->ownerId != ownerId) return false;
    return scriptNameHash == 0 || slot->scriptNameHash == scriptNameHash;
}

bool IsGimmickScriptRunning(GimmickScriptPool& pool, uint32_t number) {
    const GimmickScriptSlot* slot = GetGimmickScriptSlot(pool, number);
    return slot != nullptr && slot->runState == kGimmickScriptRunning;
}

bool SetGimmickScriptFunction(GimmickScriptPool& pool, uint32_t number, const char* function) {
    GimmickScriptSlot* slot = GetGimmickScriptSlot(pool, number);
    if (slot == nullptr || !FitsGimmickFunction(function)) return false;
    StoreGimmickFunction(*slot, function);
    return true;
}

void RequestGimmickScriptRelease(GimmickScriptPool& pool, uint32_t number) {
    if (GimmickScriptSlot* slot = GetGimmickScriptSlot(pool, number)) slot->releaseRequest = 1;
}

void ResetGimmickScriptSlot(GimmickScriptPool& pool, uint32_t number) {
    GimmickScriptSlot* slot = GetGimmickScriptSlot(pool, number);
    // A free slot is not counted, so it must not be counted off.
    if (slot == nullptr || slot->inUse == 0) return;
    ClearGimmickSlot(*slot);
    if (pool.activeCount > 0) --pool.activeCount;
}

GimmickScriptSlot* FindFreeGimmickScriptSlot(GimmickScriptPool& pool, uint32_t* outIndex) {
    for (uint32_t i = 0; pool.slots != nullptr && i < pool.capacity; ++i) {
        if (pool.slots[i].inUse != 0) continue;
        if (outIndex != nullptr) *outIndex = i;
        return &pool.slots[i];
    }
    return nullptr;
}

bool CallGimmickScriptFunction(GimmickScriptPool& pool, uint32_t number, const char* function,
                               const varo::ScriptValue* args, int32_t argCount) {
    GimmickScriptSlot* slot = GetGimmickScriptSlot(pool, number);
    if (slot == nullptr || function == nullptr || !slot->script.IsSourceReady()) return false;
    if (!slot->script.HasFunction(function)) return false;
    return slot->script.Call(function, args, argCount, nullptr, 0);
}

}  // namespace vesk
