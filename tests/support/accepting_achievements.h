// An achievement controller that accepts every request and reports nothing unlocked yet, and a
// run of the achievement manager on it: what a test needs to see which unlocks the game asks for
// (the manager's request queue).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/save/user_achievement_controller.h"
#include "game/save/achievement_manager.h"
#include "tests/support/peek/game/save/achievement_manager_peek.h"

namespace varo::test {

class AcceptingAchievements final : public varo::IUserAchievementController {
public:
    void Release() override {}
    void Update() override {}
    bool Init(const varo::USER_ACHIEVEMENT_INIT&) override { return true; }
    void Term() override {}
    uint32_t GetState(uint32_t) override { return varo::kAchievementStateLocked; }
    bool RequestRefresh() override { return true; }
    bool RequestUnlock(uint32_t) override { return true; }
    bool RequestClear(uint32_t) override { return false; }
    bool IsFinished(uint32_t, uint32_t* errors) override {
        if (errors != nullptr) *errors = 0;
        return true;
    }
};

// The manager started on an accepting controller (its start-up queue drained) for one test, and
// stopped and unhooked when the run goes.
class AcceptedAchievementRun {
public:
    AcceptedAchievementRun() {
        varo::SetAchievementController(&m_controller);
        vesk::CAchievementManager& manager = vesk::GetAchievementManager();
        m_started = manager.InitAchievementRequests() && manager.InitializeAchievements();
        Drain();
    }
    ~AcceptedAchievementRun() {
        vesk::GetAchievementManager().TermAchievements();
        varo::SetAchievementController(nullptr);
    }
    AcceptedAchievementRun(const AcceptedAchievementRun&) = delete;
    AcceptedAchievementRun& operator=(const AcceptedAchievementRun&) = delete;

    bool Started() const { return m_started; }
    void Drain() {
        vesk::CAchievementManager& manager = vesk::GetAchievementManager();
        for (int i = 0; i < 40 && vesk::AchievementManagerPeek::GetQueueLength(manager) != 0; ++i)
            manager.UpdateAchievements();
    }
    // The platform ids of the queued unlock requests, in queue order.
    std::vector<uint32_t> Requested() const {
        std::vector<uint32_t> ids;
        for (auto* r = vesk::AchievementManagerPeek::GetQueueHead(vesk::GetAchievementManager());
             r != nullptr; r = r->next)
            ids.push_back(r->platformId);
        return ids;
    }

private:
    AcceptingAchievements m_controller;
    bool m_started = false;
};

}  // namespace varo::test
