// The game's side of the store's achievements. The game names an achievement by its "TrophyConfig"
// row id; the manager maps it to the platform id, queues refresh and unlock requests to the
// achievement controller, sends them one at a time, repeats a request the platform refused, and
// unlocks the "complete" achievement (the row of kind 1) by itself once every other one is
// unlocked. It never decides when an achievement is earned: game code asks GetAchievementState
// and calls RequestAchievementUnlock. One global instance, main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/link_list_node.h"
#include "engine/foundation/list_data.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/memory/list_memory.h"

namespace varo {
class IUserAchievementController;
}

namespace vesk {

class CAchievementManager {
public:
    static constexpr uint8_t kAllocatorId = 7;
    static constexpr uint32_t kPoolSize = 64;
    static constexpr uint8_t kRequestRefresh = 1;
    static constexpr uint8_t kRequestUnlock = 2;

    struct Data {
        uint32_t key = 0;  // the "TrophyConfig" row id
        uint32_t platformId = 0;  // CRC-32 of the platform name; 0 for a missing or empty name
        static constexpr auto kListKey = &Data::key;
    };
    using DataList = varo::CListData<Data, unsigned int, varo::CListDataMemory<1>, varo::CListDataRefIF<Data, unsigned int, 1>>;

    class RequestData final : public varo::ILinkListNode {
    public:
        ILinkListNode* GetPrev() const override { return previous; }
        ILinkListNode* GetNext() const override { return next; }
        void SetPrev(ILinkListNode* node) override { previous = static_cast<RequestData*>(node); }
        void SetNext(ILinkListNode* node) override { next = static_cast<RequestData*>(node); }

        uint8_t inUse = 0;  // 1 while queued
        uint8_t kind = 0;
        uint16_t step = 0;  // 0 not yet sent, 1 sent and waiting
        uint32_t platformId = 0;
        RequestData* next = nullptr;  // towards the tail
        RequestData* previous = nullptr;  // towards the head
    };

    CAchievementManager() = default;
    CAchievementManager(const CAchievementManager&) = delete;
    CAchievementManager& operator=(const CAchievementManager&) = delete;

    // Main scene start: the request pool, with one refresh queued. False when area 7 gives no pool.
    bool InitAchievementRequests();
    // Once the game data is ready: the achievement list and the controller's start. False when the
    // table has no rows, or there is no controller or it refuses to start.
    bool InitializeAchievements();
    // Every frame while initialised: the queue, then the controller.
    void UpdateAchievements();
    // Main scene end: drops the queue, the list and the pool, and stops the controller.
    void TermAchievements();

    // Queues the unlock of the row's achievement; false for an unknown row, one already queued,
    // or a full queue. It is sent on a later frame.
    bool RequestAchievementUnlock(uint32_t rowId);
    // 0 undetermined (unknown row, no controller), 1 locked, 2 unlocked.
    uint32_t GetAchievementState(uint32_t rowId) const;

    bool IsInitialized() const { return m_initialized; }

private:
    bool PostRefreshRequest();
    bool PostUnlockRequest(uint32_t platformId);
    RequestData* TakeFreeRequest();
    void Enqueue(RequestData* request);
    void Finish(RequestData* request);
    void ProcessAchievementQueue();
    void CheckCompleteAchievement();

    uint8_t m_allocatorId = kAllocatorId;
    bool m_initialized = false;
    RequestData* m_pool = nullptr;
    uint32_t m_poolSize = 0;
    DataList m_list;
    uint32_t m_completeKey = 0;
    RequestData* m_head = nullptr;
    RequestData* m_tail = nullptr;
    uint32_t m_queueLength = 0;
    friend struct AchievementManagerPeek;  // read accessors only tests use
};

CAchievementManager& GetAchievementManager();

}  // namespace vesk
