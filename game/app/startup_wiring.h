// Connects the services built in their own units to the shell: the start-up and teardown steps
// of the store, the file system, the boot files and the platform services; the frame-stage
// hooks, pass installs and the object-range sink of the render pipeline; and the store's
// language name as the start-up's language number. Installed once before AppInit.
#pragma once

#include <cstdint>

namespace vesk {

// Installs every step, hook and sink below (called by InstallGameStartupSteps).
void InstallServiceWiring();

// Each group of services installs its own steps from its own unit (called by
// InstallServiceWiring, in this order).
void InstallFontStartup();  // font pool, font styles and sets, boot textures
void InstallDisplayStartup();  // main render targets, display-target host, letter box, window close
void InstallServiceStartup();  // sound, physics, install manager, input devices, work queues
void InstallResourceStartup();  // object resources, class hooks, animation lists, messages, menus
void InstallFrameHookStartup();  // frame-stage hooks of the lights and effects
void InstallMenuStartup();  // the menu controller and the menu releases of the teardown

// The store's language name as the start-up's number (0 Japanese ... 18 Korean); -1 for a name
// the table does not hold.
int32_t StoreLanguageNumber(const char* name);

}  // namespace vesk
