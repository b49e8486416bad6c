// The start-up and teardown steps of sound, physics, the install manager, the input devices and
// the parallel work queues, as InstallServiceStartup installs them by name. Each start step
// answers whether its work succeeded (the step's row decides what a failure means); each release
// is safe on what was never created and safe twice. Exposed for tests; main thread only.
#pragma once

#include <cstdint>

namespace vesk::startup_services {

// "ParallelQueues": one job per worker in memory area 7 for the animation, model IK and model
// component queues, in this order. Its release stops those queues and the particle object queue.
bool ParallelQueuesStep();
void ParallelQueuesTerm();

// "SoundManager": the game sound manager with {"SOUND_PLAY_NUM" (192), 64, 0, "RES_SOUND_NUM"
// (256), 8, 8}, then the motion-sound list with "OBJ_PLAY_ANIME_INFO_NUM" (4096) entries. Its
// release stops requests and the sound thread, the middleware, and releases the motion-sound list.
bool SoundManagerStep();
void SoundTerm();

// "InputDevices": the input override sets' memory area becomes 7 and the keyboard is refreshed
// (layouts 0..3 enabled, default layout 1, detected again); the devices are started first when
// the platform start-up has not started them. Its release ("CamerasAndInput") removes every
// override set and ends the input devices.
bool InputDevicesStep();
void InputDevicesTerm();

// "PhysX": the physics manager with memory area 10, the game's filter shader and callback object
// and PhysicsWorkerCount(cores) workers, the core count being the device unit's (0 without one);
// published once it started, with the exit's physics finish. Its release ("Physics") unpublishes
// and ends it, after finishing a step still in flight.
bool PhysXStep();
void PhysicsTerm();
// The worker count the step asks for.
uint32_t PhysXThreadCount();

// "InstallManager": the install job. Its release waits for the job and deletes it.
bool InstallManagerStep();
void InstallManagerTerm();

// "EffectControllers": the game's locus, particle and line-effect controllers published, the two
// particle work queues ("CParticleRootComponentJob", "CParticleObjComponentJob"; stopped by the
// "ParallelQueues" release) and the line-effect and command-effect manager types.
bool EffectControllersStep();

}  // namespace vesk::startup_services
