// The process every harness runs in: every memory area served by one allocator over malloc (so
// the address sanitizer sees each block's bounds exactly), error boxes and bad-data reports kept
// quiet, and a fatal error code treated as a finding (bad data must never end the game). Set up
// once per process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace varo::fuzz {

// The largest single block the fuzz allocator grants; a memory area of the game is never larger,
// so a request past it fails as it would there.
inline constexpr uint64_t kMaxBlockBytes = 64ull << 20;
// Bytes one input may allocate in all, freed blocks included; past it allocations fail as from
// a full area. It bounds the time an input takes (data may ask for big blocks again and again).
inline constexpr uint64_t kMaxInputBytes = 256ull << 20;

// Bytes of graphics resources a harness's device keeps alive at once (a small video memory):
// creating past it fails as on a full device, which bounds what a file's sizes can cost.
inline constexpr uint64_t kDeviceMemoryBytes = 64ull << 20;

// Installs the allocator table and the error hooks the first time it is called; every call
// starts a new input (harnesses call it first) with a fresh allocation budget.
void SetUpEnvironment(uint64_t inputBudget = kMaxInputBytes);

// Blocks handed out and not given back, over every area.
uint64_t LiveBlocks();
// Bytes the current input has allocated so far, freed blocks included (against its budget).
uint64_t InputBytes();

// Aborts (a finding) with the harness's message when `live` blocks are not what `expected` was:
// for readers whose every allocation must be released by the end of an input.
void ExpectLiveBlocks(uint64_t expected, const char* what);

// A new temporary directory for the process (never removed) named from `prefix`, in memory
// (/dev/shm) where the machine has it: harnesses write their input as a file and read it back
// for every input, and a disk would make every rename wait for the write-back. Traps when none
// can be made.
const char* MakeTempFolder(const char* prefix);

// The process's data folder: a temporary directory whose "data/" the file layer reads (one file
// operate object over plain files, reads inside its server step so one input runs in one order;
// the platform file kit exists once per process, so every harness that reads through the file
// layer shares it). Made on first use; each call installs it as the current file operate object
// and answers the folder's path. Harnesses keep to their own files below it.
const char* UseDataFolder();
// Advances the file layer's reads (the server step of a frame).
void UpdateDataFolder();
// Writes (or with `remove`, deletes) a file below the folder's "data/"; sub-folders are made.
void WriteDataFile(std::string_view relative, const void* bytes, size_t size);
void RemoveDataFile(std::string_view relative);

// Harnesses that set the game data root up keep it between inputs, each its own way; the replay
// test runs several of them in one process. True when `owner` (any address of the harness's own)
// did not claim the root last: the caller then shuts down what is there and sets it up anew.
bool ClaimGameDataRoot(const void* owner);

// The input as text (no copy).
inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace varo::fuzz
