// The achievement controller over the store layer's achievements; a damaged stats file the
// layer read is reported here, once for each read, since the layer sits below the bad-data
// report.
#include "engine/save/user_achievement_controller.h"

#include <cstring>

#include "engine/foundation/bad_data.h"
#include "engine/save/steam_utility.h"
#include "platform/store/store.h"

namespace varo {
namespace user_achievement_detail {

// Keeps a list of achievements and turns requests into pending bits that Update carries out
// against the store. Init fills the list and queues a first refresh, so states stay undetermined
// until an Update has run. A successful unlock or clear changes the record at once and asks the
// platform layer for a stats store, which its frame step performs later. The published pointer is
// only stored here, not owned.
IUserAchievementController* g_controller = nullptr;

}  // namespace user_achievement_detail

using namespace user_achievement_detail;

bool CUserAchievementControllerSteam::Init(const USER_ACHIEVEMENT_INIT& init) {
    if (init.names == nullptr) return false;
    Term();
    m_allocatorId = init.allocatorId;
    if (!m_list.Create(m_allocatorId, init.count, true)) return false;
    for (uint32_t i = 0; i < init.count; ++i) {
        Data* record = m_list.GetElement(m_list.InsertKey(init.ids[i]));
        if (record == nullptr) break;
        bool achieved = false;
        const char* name = init.names[i];
        // The achieved value is ignored here; the call only tests whether the platform knows the
        // name. If not, the name stays empty, which Apply and Update take as the mark of an
        // unknown achievement.
        if (name != nullptr && plat::store::GetAchievement(name, &achieved)) {
            std::strncpy(record->name, name, Data::kNameSize - 1);
            record->name[Data::kNameSize - 1] = '\0';
        }
    }
    ReportStoreStatsDamage();
    RequestRefresh();
    return true;
}

void CUserAchievementControllerSteam::Term() {
    m_list.Release();
    m_allocatorId = 0;
}

// An id not in the list gives the same answer as a record that has not been refreshed.
uint32_t CUserAchievementControllerSteam::GetState(uint32_t id) {
    const Data* record = m_list.IsCreated() ? m_list.FindByKey(id) : nullptr;
    return record != nullptr ? record->state : kAchievementStateUndetermined;
}

bool CUserAchievementControllerSteam::Request(uint32_t bit) {
    if (!m_list.IsCreated() || m_list.GetCount() == 0) return false;
    m_pending |= bit;
    // Clearing the old error bit makes IsFinished report on the newest request only.
    m_errors &= ~bit;
    return true;
}

bool CUserAchievementControllerSteam::RequestRefresh() {
    return Request(kAchievementRequestRefresh);
}

bool CUserAchievementControllerSteam::RequestUnlock(uint32_t id) {
    // The id is tested first so that a rejected one sets no pending bit. 0xFFFFFFFF is the id of
    // an unfilled record.
    if (id == 0xFFFFFFFFu || !Request(kAchievementRequestUnlock)) return false;
    m_unlockId = id;  // a second request before Update replaces the first
    return true;
}

bool CUserAchievementControllerSteam::RequestClear(uint32_t id) {
    if (id == 0xFFFFFFFFu || !Request(kAchievementRequestClear)) return false;
    m_clearId = id;
    return true;
}

bool CUserAchievementControllerSteam::IsFinished(uint32_t mask, uint32_t* errors) {
    if (errors != nullptr) *errors = m_errors & mask;
    // True as soon as one bit of the mask is done: with mask 3 and only unlock (2) pending, 3 & ~2
    // is 1. To wait for a particular request, pass its bit alone.
    return (mask & ~m_pending) != 0;
}

// An id missing from the list sets the error bit, while a record with an empty name finishes
// without error and without change. The pending bit is cleared on every path, so a failed request
// is not retried.
void CUserAchievementControllerSteam::Apply(uint32_t bit, uint32_t id, bool unlock) {
    Data* record = m_list.IsCreated() ? m_list.FindByKey(id) : nullptr;
    if (record == nullptr) {
        m_errors |= bit;
    } else if (record->name[0] != '\0') {
        const bool done =
            unlock ? plat::store::SetAchievement(record->name) : plat::store::ClearAchievement(record->name);
        if (done) {
            record->state = unlock ? kAchievementStateUnlocked : kAchievementStateLocked;
            RequestStatsStore();
        } else {
            m_errors |= bit;
        }
    }
    m_pending &= ~bit;
}

void CUserAchievementControllerSteam::Update() {
    if ((m_pending & kAchievementRequestRefresh) != 0) {
        if (m_list.IsCreated()) {
            for (Data& record : m_list) {
                bool achieved = false;
                if (record.name[0] == '\0') {
                    record.state = kAchievementStateUndetermined;
                } else if (plat::store::GetAchievement(record.name, &achieved)) {
                    record.state = achieved ? kAchievementStateUnlocked : kAchievementStateLocked;
                } else {
                    // A failed read shows only in the state; the refresh itself still finishes
                    // without its error bit.
                    record.state = kAchievementStateUndetermined;
                }
            }
        } else {
            m_errors |= kAchievementRequestRefresh;
        }
        m_pending &= ~kAchievementRequestRefresh;
    }
    if ((m_pending & kAchievementRequestUnlock) != 0) Apply(kAchievementRequestUnlock, m_unlockId, true);
    // Clear runs after unlock, so if both were requested for one id before this Update, the clear
    // is applied last, whichever was asked first.
    if ((m_pending & kAchievementRequestClear) != 0) Apply(kAchievementRequestClear, m_clearId, false);
    ReportStoreStatsDamage();
}

void SetAchievementController(IUserAchievementController* controller) {
    g_controller = controller;
}

IUserAchievementController* GetAchievementController() {
    return g_controller;
}

}  // namespace varo
