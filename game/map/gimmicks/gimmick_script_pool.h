// The gimmick script pool: 256 script slots in one block that never moves (scripts hold pointers
// to their slot's handle fields), lent to gimmicks, gimmick references and the map's own init
// script for as long as one of their functions runs. A slot runs its function as a coroutine, one
// resume per step, and is given back only once that function has finished and its owner asked for
// the release (or at once by a reset). Slot numbers are index + 1; 0 is none. Main thread only.
#pragma once

#include <cstdint>

#include "engine/script/obj_lua.h"

namespace vesk {

// A slot's run states.
inline constexpr uint8_t kGimmickScriptNotStarted = 0;
inline constexpr uint8_t kGimmickScriptLoading = 1;  // started, source not ready yet
inline constexpr uint8_t kGimmickScriptRunning = 2;  // the named function is being run
inline constexpr uint8_t kGimmickScriptFinished = 3;  // idle until a new function is named

struct GimmickScriptSlot {
    static constexpr uint32_t kFunctionCapacity = 18;  // 17 characters and the terminator

    varo::CObjLua script;
    uint8_t runState = kGimmickScriptNotStarted;
    uint8_t inUse = 0;
    char function[kFunctionCapacity] = "Step";
    uint32_t functionHash = 0;  // hash of `function`, kept with it (0 until a function is named)
    uint32_t ownerId = 0;  // published to the script as "thisGimName"
    uint32_t objectHandle = 0;  // "thisObjHdl"
    uint32_t charaHandle = 0;  // "thisCharaHdl"
    uint32_t scriptNameHash = 0;  // hash of the type name the slot's file was built from
    uint8_t releaseRequest = 0;
};

struct GimmickScriptPool {
    static constexpr uint32_t kCapacity = 256;

    uint8_t poolAreaId = 7;
    uint8_t resourceAreaId = 20;
    uint8_t scriptAreaId = 22;
    uint32_t capacity = 0;
    GimmickScriptSlot* slots = nullptr;
    uint32_t activeCount = 0;
};

// What a slot is set up from: its script file and the two areas of its script object.
struct GimmickScriptDesc {
    const char* file = nullptr;
    uint8_t scriptAreaId = 0;
    uint8_t resourceAreaId = 0;
};

// Builds the 256 slots in one block of the pool area; false (nothing kept) when it cannot.
bool InitGimmickScriptPool(GimmickScriptPool& pool);
// Releases every slot and frees the block; nothing for a pool not built.
void TermGimmickScriptPool(GimmickScriptPool& pool);

// The script file of a gimmick type, "common/script/lua/include/map/gimmick/cmd_<type>.lua.bin";
// false when it does not fit `capacity`.
bool BuildGimmickScriptPath(char* out, uint32_t capacity, const char* typeName);

// Takes the lowest free slot for the owner, binds the type's script file, names the function and
// steps the slot once (so a loaded script starts the function at once). The slot number, or 0
// when the pool is empty or full, the file does not exist, or the function name does not fit
// (reported).
uint32_t StartGimmickScript(GimmickScriptPool& pool, uint32_t ownerId, const char* typeName, const char* function,
                            uint32_t objectHandle, uint32_t charaHandle);
// The set-up part of a start on a given slot: register, bind, store owner, handles and hash,
// mark in use, clear the release request (counted in when it was free).
void SetupGimmickScriptSlot(GimmickScriptPool& pool, uint32_t slot, const GimmickScriptDesc& desc, uint32_t ownerId,
                            uint32_t objectHandle, uint32_t charaHandle, uint32_t scriptNameHash);
// One step of the slot: start, wait for the source, then run its function: a coroutine of that
// function that is suspended resumes; otherwise, when the script has the function, the handle
// globals are written and its coroutine starts. False when the slot is not in use.
bool StepGimmickScriptSlot(GimmickScriptSlot& slot);
// Once per frame: every slot in use is stepped; a finished slot whose release was requested is
// reset.
void StepGimmickScriptPool(GimmickScriptPool& pool);
// Every slot in use is released at once, whatever it runs.
void ReleaseAllGimmickScripts(GimmickScriptPool& pool);

// Slot operations by slot number: 0 and numbers above the capacity do nothing (false, 0, null).
GimmickScriptSlot* GetGimmickScriptSlot(GimmickScriptPool& pool, uint32_t slot);
uint32_t GetGimmickScriptOwner(GimmickScriptPool& pool, uint32_t slot);
// In use, not finished (unless `evenFinished`), and each non-zero owner id and hash given matches.
bool IsGimmickScriptBusy(GimmickScriptPool& pool, uint32_t slot, uint32_t ownerId, uint32_t scriptNameHash,
                         bool evenFinished);
bool IsGimmickScriptRunning(GimmickScriptPool& pool, uint32_t slot);
// Names the slot's next function; a finished slot runs it from its start at the next step. False
// (the slot unchanged, reported) for a name that does not fit.
bool SetGimmickScriptFunction(GimmickScriptPool& pool, uint32_t slot, const char* function);
void RequestGimmickScriptRelease(GimmickScriptPool& pool, uint32_t slot);
// Releases the slot's script and frees the slot now (a free slot is left as it is).
void ResetGimmickScriptSlot(GimmickScriptPool& pool, uint32_t slot);
// The first free slot and its index; null when all are in use.
GimmickScriptSlot* FindFreeGimmickScriptSlot(GimmickScriptPool& pool, uint32_t* outIndex);
// Calls the slot script's global function with the arguments (a plain call, not the coroutine);
// false unless the source is ready and the global is a function, or when the call fails.
bool CallGimmickScriptFunction(GimmickScriptPool& pool, uint32_t slot, const char* function,
                               const varo::ScriptValue* args, int32_t argCount);

}  // namespace vesk
