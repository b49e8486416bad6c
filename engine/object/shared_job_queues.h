// The parallel work queues shared by their component code: "gmdCAnimationJob" (animations),
// "gmdCObjModelIkJob" (model IK), "gmdCObjModelComponent" (model components) and
// "CParticleRootComponentJob" (particle roots), "CParticleObjComponentJob" (particle objects). Each is built on first use
// (once, safe when several threads ask at once) with every field zero, initialised by the
// start-up, stopped by the teardown and destroyed after the main code.
#pragma once

#include "engine/runtime/parallel_job_queue.h"

namespace varo {

ParallelJobQueue& GetAnimationJobQueue();
ParallelJobQueue& GetModelIkJobQueue();
ParallelJobQueue& GetModelComponentJobQueue();
ParallelJobQueue& GetParticleRootJobQueue();
ParallelJobQueue& GetParticleObjJobQueue();

}  // namespace varo
