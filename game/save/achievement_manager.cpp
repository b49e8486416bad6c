// The achievement request queue and its frame step.
#include "game/save/achievement_manager.h"

#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/save/user_achievement_controller.h"
#include "game/data/loaded_table.h"
#include "game/data/items/trophy_config.h"
#include "game/system/game_system_registry.h"

namespace vesk {
namespace {

// Runs a queue of refresh and unlock requests against the platform's achievement controller, one
// in flight at a time. InitAchievementRequests makes the pool and queues a refresh,
// InitializeAchievements builds the row-to-platform list and starts the controller, and from then
// on UpdateAchievements advances the head request each frame. Requests live in a fixed pool, are
// linked from m_head to m_tail, and go back to the pool through Finish. A request that has run its
// course also checks whether the complete achievement is now due, which may add one more unlock at
// the tail.
CAchievementManager g_achievementManager;

// A missing or empty name gives 0 instead of a hash, so such a row still gets its entry in the
// list.
uint32_t PlatformIdOf(const char* name) {
    return name != nullptr && name[0] != '\0' ? varo::CalcNameHash(name) : 0u;
}

}  // namespace

CAchievementManager& GetAchievementManager() {
    return g_achievementManager;
}

bool CAchievementManager::InitAchievementRequests() {
    if (m_pool != nullptr) return true;  // made already: the queue stays as it is
    m_allocatorId = kAllocatorId;
    // The block is raw zeroed memory and RequestData has virtual functions, so each entry is
    // constructed in place before use. TermAchievements runs the matching destructors.
    void* block = varo::AllocateZeroedFromAllocator(sizeof(RequestData) * kPoolSize, m_allocatorId, {16});
    if (block == nullptr) return false;
    m_pool = static_cast<RequestData*>(block);
    for (uint32_t i = 0; i < kPoolSize; ++i) new (&m_pool[i]) RequestData();
    m_poolSize = kPoolSize;
    return PostRefreshRequest();
}

// The pool doubles as the free list: the scan takes the first entry whose inUse is 0. The caller
// must set inUse before the next call, or that call hands out the same entry again.
CAchievementManager::RequestData* CAchievementManager::TakeFreeRequest() {
    for (uint32_t i = 0; i < m_poolSize; ++i) {
        if (m_pool[i].inUse == 0) return &m_pool[i];
    }
    return nullptr;
}

// Appends at the tail, so requests are sent in the order they were posted. The entry must arrive
// with null links, as Finish leaves them.
void CAchievementManager::Enqueue(RequestData* request) {
    if (m_tail != nullptr) {
        m_tail->LinkNext(request);
    } else {
        m_head = request;
    }
    m_tail = request;
    ++m_queueLength;
}

bool CAchievementManager::PostRefreshRequest() {
    RequestData* r = TakeFreeRequest();
    if (r == nullptr) return false;
    r->inUse = 1;
    r->kind = kRequestRefresh;
    r->step = 0;
    Enqueue(r);
    return true;
}

bool CAchievementManager::PostUnlockRequest(uint32_t platformId) {
    // An unlock still in the queue, sent or not, blocks a second one for the same id. Refresh
    // requests have no such test.
    for (const RequestData* q = m_head; q != nullptr; q = q->next) {
        if (q->kind == kRequestUnlock && q->platformId == platformId) return false;
    }
    RequestData* r = TakeFreeRequest();
    if (r == nullptr) return false;
    r->inUse = 1;
    r->kind = kRequestUnlock;
    r->step = 0;
    r->platformId = platformId;
    Enqueue(r);
    return true;
}

bool CAchievementManager::InitializeAchievements() {
    if (m_initialized) return true;
    const auto* table = LoadedGameTable<GDSTrophyConfig>(GameDataSlot::TrophyConfig);
    const uint32_t n = table != nullptr ? table->m_infos.GetCount() : 0;
    if (n == 0 || n > 0xFFFFu) return false;  // the list counts in 16 bits
    auto* names = static_cast<const char**>(varo::AllocateZeroedFromAllocator(sizeof(const char*) * n, m_allocatorId));
    auto* ids = static_cast<uint32_t*>(varo::AllocateZeroedFromAllocator(sizeof(uint32_t) * n, m_allocatorId));
    // Both arrays are temporary: each return below this point frees them first.
    auto freeArrays = [&] {
        varo::FreeToAllocator(names, m_allocatorId);
        varo::FreeToAllocator(ids, m_allocatorId);
    };
    if (names == nullptr || ids == nullptr) {
        freeArrays();
        return false;
    }
    for (uint32_t i = 0; i < n; ++i) {
        names[i] = table->m_infos.At(static_cast<int32_t>(i))->name;
        ids[i] = PlatformIdOf(names[i]);
    }
    varo::IUserAchievementController* controller = varo::GetAchievementController();
    varo::USER_ACHIEVEMENT_INIT init;
    init.allocatorId = m_allocatorId;
    init.ids = ids;
    init.count = n;
    init.names = names;
    if (controller == nullptr || !controller->Init(init)) {
        freeArrays();
        return false;
    }
    m_list.Release();
    // The controller is already running here, so a list that cannot be made stops it again and
    // m_initialized stays false; a later call starts over.
    if (!m_list.Create(m_allocatorId, n, true)) {
        freeArrays();
        controller->Term();
        return false;
    }
    for (uint32_t i = 0; i < n; ++i) {
        const TrophyGameConfigInfo& row = *table->m_infos.At(static_cast<int32_t>(i));
        m_list.CopyInsert(Data{row.trophyId, ids[i]});
        // If several rows have kind 1, the last one in the table wins. With none the key stays 0
        // and CheckCompleteAchievement does nothing.
        if (row.kind == 1) m_completeKey = row.trophyId;
    }
    freeArrays();
    m_initialized = true;
    return true;
}

// The queue goes first, so a request sent in this call is already with the controller when its
// Update runs.
void CAchievementManager::UpdateAchievements() {
    if (!m_initialized) return;
    ProcessAchievementQueue();
    if (varo::IUserAchievementController* controller = varo::GetAchievementController()) controller->Update();
}

// The ends are moved off r while its links still name the neighbours, so this must come before
// Unlink. The fields are then cleared because inUse 0 offers the entry to TakeFreeRequest again.
// TermAchievements also uses this to drop requests that were not completed.
void CAchievementManager::Finish(RequestData* r) {
    if (m_head == r) m_head = r->next;
    if (m_tail == r) m_tail = r->previous;
    r->Unlink();
    if (m_queueLength > 0) --m_queueLength;
    r->inUse = 0;
    r->kind = 0;
    r->step = 0;
    r->platformId = 0;
    r->next = nullptr;
    r->previous = nullptr;
}

void CAchievementManager::ProcessAchievementQueue() {
    varo::IUserAchievementController* controller = varo::GetAchievementController();
    // Each pass either stops for the frame or finishes the head, so the loop ends with the queue.
    while (RequestData* r = m_head) {
        if (r->kind != kRequestRefresh && r->kind != kRequestUnlock) {
            Finish(r);
            continue;
        }
        const bool refresh = r->kind == kRequestRefresh;
        if (r->step == 0) {
            if (!refresh && controller != nullptr && controller->GetState(r->platformId) == varo::kAchievementStateUnlocked) {
                Finish(r);  // the platform has it already: no call
                continue;
            }
            if (controller != nullptr) {
                if (refresh) {
                    controller->RequestRefresh();
                } else {
                    controller->RequestUnlock(r->platformId);
                }
            }
            // The answer is looked for from the next call on. Without a controller the request
            // still takes this step and is finished one frame later, so the queue drains anyway.
            r->step = 1;
            return;
        }
        if (r->step != 1) {
            Finish(r);
            continue;
        }
        if (controller != nullptr) {
            const uint32_t bit = refresh ? varo::kAchievementRequestRefresh : varo::kAchievementRequestUnlock;
            uint32_t errors = 0;
            // Still pending: the head stays where it is and the requests behind it wait.
            if (!controller->IsFinished(bit, &errors)) return;
            if ((errors & bit) != 0) {
                // Refused: the same request again, later ones wait behind it.
                if (refresh) {
                    controller->RequestRefresh();
                } else {
                    controller->RequestUnlock(r->platformId);
                }
                return;
            }
        }
        // Checked while r is still queued. If r is itself the unlock of the complete achievement,
        // the duplicate test in PostUnlockRequest then refuses a second one.
        CheckCompleteAchievement();
        Finish(r);
    }
}

void CAchievementManager::CheckCompleteAchievement() {
    const Data* complete = m_completeKey != 0 ? m_list.FindByKey(m_completeKey) : nullptr;
    if (complete == nullptr) return;
    varo::IUserAchievementController* controller = varo::GetAchievementController();
    if (controller == nullptr) return;
    if (controller->GetState(complete->platformId) == varo::kAchievementStateUnlocked) return;
    // One achievement that is locked or undetermined is enough to stop. With rows 1 to 4, row 4
    // the complete one and row 3 still locked, the loop returns at row 3 and nothing is posted.
    for (const Data& d : m_list) {
        if (d.platformId == complete->platformId) continue;
        if (controller->GetState(d.platformId) != varo::kAchievementStateUnlocked) return;
    }
    PostUnlockRequest(complete->platformId);
}

bool CAchievementManager::RequestAchievementUnlock(uint32_t rowId) {
    const Data* d = rowId != 0 && m_list.IsCreated() ? m_list.FindByKey(rowId) : nullptr;
    return d != nullptr && m_pool != nullptr && PostUnlockRequest(d->platformId);
}

uint32_t CAchievementManager::GetAchievementState(uint32_t rowId) const {
    const Data* d = rowId != 0 && m_list.IsCreated() ? m_list.FindByKey(rowId) : nullptr;
    varo::IUserAchievementController* controller = varo::GetAchievementController();
    return d != nullptr && controller != nullptr ? controller->GetState(d->platformId) : varo::kAchievementStateUndetermined;
}

// The queue is emptied before the pool is freed, because its entries live in the pool. The cleared
// m_pool and m_initialized let both start functions run in full next time.
void CAchievementManager::TermAchievements() {
    // A later main scene initialises the list again.
    m_initialized = false;
    while (m_head != nullptr) Finish(m_head);
    m_tail = nullptr;
    m_queueLength = 0;
    m_completeKey = 0;
    m_list.Release();
    if (m_pool != nullptr) {
        for (uint32_t i = 0; i < m_poolSize; ++i) m_pool[i].~RequestData();
        varo::FreeToAllocator(m_pool, m_allocatorId);
        m_pool = nullptr;
        m_poolSize = 0;
    }
    if (varo::IUserAchievementController* controller = varo::GetAchievementController()) controller->Term();
}

namespace achievement_manager_detail {

bool MakeAchievementRequests() {
    return GetAchievementManager().InitAchievementRequests();
}
void ReleaseAchievements() {
    GetAchievementManager().TermAchievements();
}
// The hooks cover the pool and the teardown. InitializeAchievements is a separate call because it
// needs the loaded trophy table.
const GAME_SYSTEM_HOOKS kAchievements{39, "achievements", &MakeAchievementRequests, nullptr, &ReleaseAchievements};
const CGameSystemRegistrar g_achievements(kAchievements);

}  // namespace achievement_manager_detail

}  // namespace vesk
