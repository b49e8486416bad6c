// First-use construction of the shared work queues (function-local statics: one thread builds,
// the others wait).
#include "engine/object/shared_job_queues.h"

namespace varo {

ParallelJobQueue& GetAnimationJobQueue() {
    static ParallelJobQueue queue;
    return queue;
}

ParallelJobQueue& GetModelIkJobQueue() {
    static ParallelJobQueue queue;
    return queue;
}

ParallelJobQueue& GetModelComponentJobQueue() {
    static ParallelJobQueue queue;
    return queue;
}

ParallelJobQueue& GetParticleRootJobQueue() {
    static ParallelJobQueue queue;
    return queue;
}

ParallelJobQueue& GetParticleObjJobQueue() {
    static ParallelJobQueue queue;
    return queue;
}

}  // namespace varo
