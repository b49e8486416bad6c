// The engine's start-up and teardown steps for the store, the file system, the platform services,
// shaders, object resources, animation lists, fonts, work queues, input, physics and the display,
// as the step tables of app_init.cpp and app_term.cpp run them. What only the game knows comes
// from the game's record (app_game_hooks.h). Each start step answers whether its work succeeded
// (its row decides what a failure means); each release is safe on what was never made and safe
// twice. Exposed for tests; main thread only.
#pragma once

#include <cstdint>

namespace varo {
class IStoreControllerSlots;
}

namespace varo::app_steps {

// The engine's own frame wiring, installed by AppInit before its first step: the pipeline's
// effect and scene-copy passes, the object-range sink of the model draw list, the occluder
// replays and flips. Keeps what else is set in the stage hooks.
void InstallFrameWiring();

// ---- Start-up ----

// "StorePlatform": with the store available, starts it (false when the client cannot be reached),
// hands the pads its controller slots and reports its language number and install directory to
// the start-up; without it, no store and no store controller.
bool StorePlatformStep();
bool FileSystemStep();
bool PropertyFileListStep();
// "PlatformServices": the platform services with the game's store dialog (made after the store
// started), and an exit handler that stops the store-client watch before static destructors.
bool PlatformServicesStep();
bool ShaderListStep();
// "ShaderLibrary": the published library, the error shader, the swap renderer (false without its
// shaders), draw kicks and parallel recording allowed, and the frame's GPU timer.
bool ShaderLibraryStep();
// "ParticleDrawObj": the particle draw object's quads and shader table (after the shader
// library), its draw nodes from the one-frame area. Without them no particle is drawn.
bool ParticleDrawObjStep();
bool ObjectResourceHookStep();
bool PropertyClassHooksStep();
bool RefAnimeLoadValueStep();
bool AnimePlayListsStep();
bool SharedAnimeListsStep();
bool AnimeSystemStep();
// "MessageTable": the message queue and the game's node-table builder.
bool MessageTableStep();
// "ParallelQueues": one job per worker in memory area 7 for the animation, model IK and model
// component queues, in this order.
bool ParallelQueuesStep();
// "ColorObjects": the colour-object manager (8 slots, area 7) and its type, mask 0x1C0, which
// exists even when the manager's list could not be made.
bool ColorObjectsStep();
// A child of the root object, so the root's release takes it along; false without a root.
bool MenuRenderStep();
bool MenuSimpleAnimeStep();
// "EffectControllers": the particle work queues and the line-effect and command-effect types.
bool EffectControllersStep();
// "InputDevices": the input override sets' memory area becomes 7 and the keyboard is refreshed;
// the devices are started first when the platform start-up has not started them.
bool InputDevicesStep();
bool FontPoolStep();
bool FontsAndBootTexturesStep();
// "MainRenderTarget": the device's "Main" set.
bool MainRenderTargetStep();
// "PhysX": the physics manager with memory area 10, the game's filter shader and callbacks and
// PhysicsWorkerCount(cores) workers; published once it started, with the exit's physics finish.
bool PhysXStep();
uint32_t PhysXThreadCount();
bool SaveResourcesStep();
bool InstallManagerStep();

// ---- Teardown ----

void InstallManagerTerm();
void ObjectResourceHookTerm();
void ComponentTypeHooksTerm();
void PlatformServicesTerm();
void FontsTerm();
void ParallelQueuesTerm();
// Before the resource lists: the menu configuration's load and reference, the players, the
// shared lists, and the animation system's record.
void AnimeListsTerm();
// After finishing a step in flight: the cloth side, then the physics scene.
void PhysicsTerm();
void InputDevicesTerm();
// The shader library, then the archive list (the file loader goes after them in the same row).
void ShaderLibraryAndArchivesTerm();
// The main target set, the swap renderer, parallel recording off.
void DisplayTerm();
void StoreShutdownTerm();

}  // namespace varo::app_steps
