// The achievement controller the game's achievement manager is built on. Requests (refresh,
// unlock, clear) are pending bits carried out by the next Update; each finishes with or without
// its error bit, which IsFinished reports. CUserAchievementControllerSteam keeps its achievement
// list sorted by id, each with the platform name (empty when the platform did not know it at
// Init: such an achievement never changes state). Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/memory/list_memory.h"

namespace varo {

struct USER_ACHIEVEMENT_INIT {
    uint8_t allocatorId = 0;
    const uint32_t* ids = nullptr;
    uint32_t count = 0;
    const char* const* names = nullptr;  // one platform name per id (entries may be null)
};

inline constexpr uint32_t kAchievementStateUndetermined = 0;
inline constexpr uint32_t kAchievementStateLocked = 1;
inline constexpr uint32_t kAchievementStateUnlocked = 2;
inline constexpr uint32_t kAchievementRequestRefresh = 1;
inline constexpr uint32_t kAchievementRequestUnlock = 2;
inline constexpr uint32_t kAchievementRequestClear = 4;

class IUserAchievementController {
public:
    virtual void Release() = 0;
    virtual void Update() = 0;
    virtual bool Init(const USER_ACHIEVEMENT_INIT& init) = 0;
    virtual void Term() = 0;
    virtual uint32_t GetState(uint32_t id) = 0;
    virtual bool RequestRefresh() = 0;
    virtual bool RequestUnlock(uint32_t id) = 0;
    virtual bool RequestClear(uint32_t id) = 0;
    // errors (when not null) = error bits & mask; true when some bit of mask is no longer pending.
    virtual bool IsFinished(uint32_t mask, uint32_t* errors) = 0;

protected:
    ~IUserAchievementController() = default;
};

class CUserAchievementControllerSteam final : public IUserAchievementController {
public:
    struct Data {
        static constexpr uint32_t kNameSize = 64;
        uint32_t id = 0xFFFFFFFFu;
        char name[kNameSize] = {};
        uint32_t state = kAchievementStateUndetermined;
        static constexpr auto kListKey = &Data::id;
    };
    using AchievementList = CListData<Data, unsigned int, CListDataMemory<1>, CListDataRefIF<Data, unsigned int, 1>>;

    CUserAchievementControllerSteam() = default;
    CUserAchievementControllerSteam(const CUserAchievementControllerSteam&) = delete;
    CUserAchievementControllerSteam& operator=(const CUserAchievementControllerSteam&) = delete;

    void Release() override { Term(); }
    void Update() override;
    bool Init(const USER_ACHIEVEMENT_INIT& init) override;
    void Term() override;
    uint32_t GetState(uint32_t id) override;
    bool RequestRefresh() override;
    bool RequestUnlock(uint32_t id) override;
    bool RequestClear(uint32_t id) override;
    bool IsFinished(uint32_t mask, uint32_t* errors) override;

private:
    bool Request(uint32_t bit);
    void Apply(uint32_t bit, uint32_t id, bool unlock);

    uint8_t m_allocatorId = 0;
    AchievementList m_list;
    uint32_t m_pending = 0;
    uint32_t m_errors = 0;
    uint32_t m_unlockId = 0;
    uint32_t m_clearId = 0;
};

// The published achievement controller (null before the platform start-up).
void SetAchievementController(IUserAchievementController* controller);
IUserAchievementController* GetAchievementController();

}  // namespace varo
