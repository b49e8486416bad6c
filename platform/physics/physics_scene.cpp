// The scene's step: one in flight at a time, done on a worker, taken by FetchResults.
#include "platform/physics/physics_scene.h"

namespace plat::physics {

Scene::~Scene() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [&] { return !m_running; });
}

bool Scene::Simulate(float elapsed, bool finalStep, BaseTask* completion, void* scratch,
                     uint32_t scratchSize) {
    (void)scratch;  // the integration needs no scratch memory yet
    if (!(elapsed > 0.0f)) return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_started) return false;
        m_started = true;
        m_finished = false;
        m_running = true;
        m_completion = completion;
        m_call = SimulateCall{elapsed, finalStep, scratchSize};
        ++m_simulateCount;
    }
    if (completion != nullptr) completion->AddReference();
    m_taskManager.Submit(&m_stepTask);
    return true;
}

void Scene::RunStep() {
    SimulateCall call;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        call = m_call;
    }
    if (m_stepHook) m_stepHook(call);
    BaseTask* completion = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
        completion = m_completion;
        m_completion = nullptr;
    }
    m_done.notify_all();
    if (completion != nullptr) completion->RemoveReference();
    // Notified under the lock: once it is released the destructor may run, and nothing of the
    // scene is touched after that.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running = false;
    m_done.notify_all();
}

bool Scene::FetchResults(bool block) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_started) return false;
    if (block) {
        m_done.wait(lock, [&] { return m_finished; });
    } else if (!m_finished) {
        return false;
    }
    m_started = false;
    ++m_fetchCount;
    return true;
}

bool Scene::IsSimulating() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_started;
}

SimulateCall Scene::GetLastCall() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_call;
}

uint32_t Scene::FilterPair(uint32_t attributes0, const FilterData& data0, uint32_t attributes1,
                           const FilterData& data1, uint32_t* pairFlags) const {
    uint32_t flags = kPairSolveContact | kPairDetectDiscreteContact;
    uint32_t result = 0;
    if (m_filterShader != nullptr)
        result = m_filterShader(attributes0, data0, attributes1, data1, &flags, nullptr, 0);
    if ((result & kFilterCallback) != 0 && (result & (kFilterKill | kFilterSuppress)) == 0 &&
        m_filterCallback != nullptr) {
        result = m_filterCallback->PairFound(0, attributes0, data0, attributes1, data1, &flags);
    }
    if (pairFlags != nullptr) *pairFlags = flags;
    return result;
}

}  // namespace plat::physics
