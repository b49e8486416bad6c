// The command effect scripts held for the whole game: one reference on every Lua script that the
// two script lists of "CmdEffConfig" name, taken with the resident field data and dropped with it,
// so the battle commands find their scripts loaded. A script is requested on its first reference;
// dropping refs never goes below 0 and never starts a load. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

// Memory area of the script loads.
inline constexpr uint8_t kCmdEffScriptArea = 24;

// Both do nothing while the table is not loaded; names that are empty are skipped.
void AcquireCmdEffScripts();
void ReleaseCmdEffScripts();

}  // namespace vesk
