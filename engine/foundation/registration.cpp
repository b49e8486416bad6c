// The start-up pass over linked records: stable order by rank, checks, then run with exit steps
// queued as a stack. The program's registry is constant-initialised, so it is empty and usable
// before any registrar constructor runs.
#include "engine/foundation/registration.h"

#include <cstdlib>

namespace varo {

namespace registration_detail {
// Links start-up records into a list, then sorts, checks and runs them in a single pass. Registrar
// constructors append to the list; RunStartupRegistration calls Run, which executes each record
// and pushes its exit step onto a second list that is popped at process exit. The registrars
// themselves are the nodes of both lists, so they must stay alive until then. The stored result
// also marks the pass as done.
constinit StartupRegistry g_programStartup;
bool g_exitStepsQueued = false;

void RunProgramExitSteps() {
    g_programStartup.RunExitSteps();
}
}  // namespace registration_detail

StartupRegistry& GetProgramStartup() {
    return registration_detail::g_programStartup;
}

StartupRegistrar::StartupRegistrar(const StartupRecord& record) : m_record(&record) {
    GetProgramStartup().Link(*this);
}

StartupRegistrar::StartupRegistrar(const StartupRecord& record, StartupRegistry& registry)
    : m_record(&record) {
    registry.Link(*this);
}

bool StartupRegistry::Link(StartupRegistrar& registrar) {
    // A registrar already in a list is refused too, since resetting its m_next would cut off the
    // nodes behind it.
    if (HasRun() || registrar.m_linked) {
        ++m_lateCount;
        return false;
    }
    registrar.m_next = nullptr;
    registrar.m_linked = true;
    if (m_tail != nullptr) {
        m_tail->m_next = &registrar;
    } else {
        m_head = &registrar;
    }
    m_tail = &registrar;
    ++m_count;
    return true;
}

// Stable insertion by rank. Records arrive grouped by source file, mostly in rank order, so most
// insertions append at the tail.
void StartupRegistry::SortByRank() {
    StartupRegistrar* head = nullptr;
    StartupRegistrar* tail = nullptr;
    for (StartupRegistrar* r = m_head; r != nullptr;) {
        StartupRegistrar* const next = r->m_next;
        const uint16_t rank = r->m_record->rank;
        r->m_next = nullptr;
        if (tail == nullptr) {
            head = tail = r;
        } else if (tail->m_record->rank <= rank) {
            tail->m_next = r;
            tail = r;
        } else if (head->m_record->rank > rank) {
            r->m_next = head;
            head = r;
        } else {
            // The walk needs no null test: the tail's rank is known to be higher, so it stops
            // there at the latest. Inserting 200 into 100, 300 stops at 100 and links between
            // them.
            StartupRegistrar* after = head;  // last record whose rank is <= rank
            while (after->m_next->m_record->rank <= rank) after = after->m_next;
            r->m_next = after->m_next;
            after->m_next = r;
        }
        r = next;
    }
    m_head = head;
    m_tail = tail;
}

StartupResult StartupRegistry::Check() const {
    const StartupRegistrar* previous = nullptr;
    for (const StartupRegistrar* r = m_head; r != nullptr; previous = r, r = r->m_next) {
        const StartupRecord* record = r->m_record;
        if (record->run == nullptr) return {StartupStatus::kMissingRun, record, 0};
        // Tested after sorting, so a record whose rank falls between a fill and its sort makes
        // this fail.
        if (record->follows != nullptr && (previous == nullptr || previous->m_record != record->follows)) {
            return {StartupStatus::kSortNotAfterFill, record, 0};
        }
        // Compares record addresses, which catches two registrars sharing one record; Link only
        // catches the same registrar twice.
        for (const StartupRegistrar* q = m_head; q != r; q = q->m_next) {
            if (q->m_record == record) return {StartupStatus::kDuplicate, record, 0};
        }
    }
    return {StartupStatus::kOk, nullptr, 0};
}

StartupResult StartupRegistry::Run() {
    if (HasRun()) return m_result;
    SortByRank();
    StartupResult result = Check();
    if (result.status == StartupStatus::kOk) {
        for (StartupRegistrar* r = m_head; r != nullptr; r = r->m_next) {
            r->m_record->run();
            ++result.count;
            if (r->m_record->atExit != nullptr) {
                // Pushed on top, so the last record run is the first undone.
                r->m_exitNext = m_exitTop;
                m_exitTop = r;
            }
        }
    }
    // A failed check is stored as well, so the pass cannot be retried.
    m_result = result;
    return result;
}

void StartupRegistry::RunExitSteps() {
    while (m_exitTop != nullptr) {
        StartupRegistrar* const r = m_exitTop;
        // Unlinked before the call, so a step is never reached twice.
        m_exitTop = r->m_exitNext;
        r->m_exitNext = nullptr;
        r->m_record->atExit();
    }
}

StartupResult RunStartupRegistration() {
    const StartupResult result = registration_detail::g_programStartup.Run();
    // Later calls get the same kOk back; the flag keeps them from queuing the handler again.
    if (result.status == StartupStatus::kOk && !registration_detail::g_exitStepsQueued) {
        registration_detail::g_exitStepsQueued = true;
        std::atexit(&registration_detail::RunProgramExitSteps);
    }
    return result;
}

}  // namespace varo
