// Connects the services built in their own units to the shell: the start-up and teardown steps
// of the store, the file system, the boot files and the platform services; the frame-stage
// hooks, pass installs and the object-range sink of the render pipeline; and the store's
// language name as the start-up's language number. Installed once before AppInit.
#pragma once

#include <cstdint>

namespace vesk {

// Installs every step, hook and sink below (called by InstallGameStartupSteps).
void InstallServiceWiring();

// The store's language name as the start-up's number (0 Japanese ... 18 Korean); -1 for a name
// the table does not hold.
int32_t StoreLanguageNumber(const char* name);

}  // namespace vesk
