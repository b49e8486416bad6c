// plat::os process list: the running processes (the system's, read from /proc, plus virtual ones
// that other layers or tests add, such as the store client), their module names, opening a
// process to wait for its end. A virtual process ends when EndVirtualProcess is called, and a
// wait on it returns at once then; a real one is polled. It cannot see other users' modules
// beyond /proc's names. Thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::os {

// Copies up to `capacity` process ids (virtual ones first) and returns how many were written.
uint32_t EnumerateProcesses(uint32_t* outIds, uint32_t capacity);
// The base names of the process's modules (for a system process: its executable's base name and
// its command name); false when the process cannot be opened.
bool GetProcessModuleNames(uint32_t processId, std::vector<std::string>* out);
// A virtual process with one module; its id (never 0).
uint32_t AddVirtualProcess(const char* moduleName);
// Ends a virtual process (waits on it return). False when it is not a live virtual process.
bool EndVirtualProcess(uint32_t processId);
bool IsProcessRunning(uint32_t processId);
// Waits up to `milliseconds` for the process to end: 0 ended (or gone), 1 still running.
int32_t WaitProcessEnd(uint32_t processId, uint32_t milliseconds);
// Whether the system's processes are listed too (default on; tests turn it off).
void SetSystemProcessListing(bool on);
// Forgets every virtual process (ending them).
void ResetVirtualProcesses();

}  // namespace plat::os
