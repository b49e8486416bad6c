// Readers of what platform/physics/physics_scene.h holds, for tests (the program has no use for them).
#pragma once

#include "platform/physics/physics_scene.h"

namespace plat::physics {

struct ScenePeek {
    static uint32_t GetSimulateCount(const Scene& o) { return o.m_simulateCount; }
    static uint32_t GetFetchCount(const Scene& o) { return o.m_fetchCount; }
    static FilterShader GetFilterShader(const Scene& o) { return o.m_filterShader; }
    static SimulationFilterCallback* GetFilterCallback(const Scene& o) { return o.m_filterCallback; }
    static SimulationEventCallback* GetSimulationEventCallback(const Scene& o) { return o.m_eventCallback; }
    static uint32_t GetDebugRenderLevel(const Scene& o) { return o.m_debugRenderLevel; }
    // Queries made so far (for tests of code that must not query), without those of a run whose
    // caller has not yet added them.
    static uint32_t GetQueryCount(const Scene& o) { return o.m_queryCount.load(); }
};

}  // namespace plat::physics
