// The point-light fades of the map's blocks: a block whose object carries a CFadeMapPointLight is
// listed by its object's search handle when its lights are made, and a fade moves the rate of all
// its lights from the rate in force at the fade's first update to a target over a time. Each
// frame's update applies the rate to the block's lights in the point-light pool (lights whose
// pool slot was reused are left alone). The list is the process-wide block list (GetPlBlockList,
// eight entries); it is emptied when a map is left and when the field ends. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

// Lists the block; its list position + 1, or 0 for handle 0, a block listed already or a full
// list. The new entry runs no fade.
uint32_t AddPLBlock(uint32_t blockHandle);
// A fade of the listed block to `target` over `duration` seconds (negative counts as 0), from the
// rate in force at its next update; false when the block is not listed.
bool StartPLBlockFade(uint32_t blockHandle, float target, float duration);
// The same fade for every listed block of the group; the number of blocks it started.
uint32_t StartPLBlockGroupFade(uint32_t group, float target, float duration);
// The entry at the list position (AddPLBlock's answer - 1) leaves the list; false when that
// position holds none.
bool RemovePLBlockAt(uint32_t position);
// Every entry of the block (with a non-zero group only those of the group) leaves the list.
void RemovePLBlocks(uint32_t blockHandle, uint32_t group);
void ClearPLBlocks();
// One frame of every running fade (nothing without a point-light pool): a fade whose time is over
// (or 0) applies its target and ends. A fade whose block object is gone is dropped from the list;
// one whose object has no fade property waits.
void UpdatePLBlockFades(float dt);

}  // namespace vesk
