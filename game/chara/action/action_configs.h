// The action configurations a field binds (the base, NPC and enemy action sets): requested by
// file name into a memory area from the action-set list; whoever binds one holds one reference
// until it releases it, and the last release lets the list's sweep free it. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class CActCfg;

// The action set of the file with one reference taken, its load started unless it is loaded or
// on its way; null for an empty path, without the list or when the list is full.
CActCfg* BindActionConfig(const char* path, uint8_t areaId);
// True while the set's file is still being read.
bool IsActionConfigLoading(const CActCfg* config);
// Drops the reference and clears the pointer; nothing for a null pointer.
void ReleaseActionConfig(CActCfg*& config);

}  // namespace vesk
