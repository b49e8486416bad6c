// What handing work to other threads costs the thread that hands it over: the time spent posting
// jobs (the waking included), waiting for them and waking other workers, counted per thread once
// that thread names a record (nothing is counted, and no clock is read, on other threads). The
// outermost scope counts; work run inside a scope (a job taken back and run on the waiting
// thread) is taken out of it, and its own hand-offs count on their own.
#pragma once

#include <chrono>
#include <cstdint>

namespace varo {

struct JobHandOffStats {
    uint64_t postNs = 0;  // posting jobs and waking the threads that run them
    uint64_t waitNs = 0;  // waiting for posted work to end
    uint32_t posts = 0;
    uint32_t waits = 0;
};

namespace job_hand_off_detail {
struct ThreadState {
    JobHandOffStats* stats = nullptr;
    uint32_t depth = 0;
    uint64_t excludedNs = 0;  // work run inside scopes, summed
};
inline thread_local ThreadState t_state;
inline uint64_t NowNs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}
}  // namespace job_hand_off_detail

// Counts the calling thread's hand-offs into `stats` from now on (null: stops counting).
inline void SetThreadJobHandOffStats(JobHandOffStats* stats) {
    job_hand_off_detail::t_state.stats = stats;
}

// One post or wait; only the outermost scope of a thread counts.
class JobHandOffScope {
public:
    enum Kind : uint8_t { kPost, kWait };
    explicit JobHandOffScope(Kind kind) {
        job_hand_off_detail::ThreadState& s = job_hand_off_detail::t_state;
        if (s.stats == nullptr) return;
        m_entered = true;
        if (s.depth++ != 0) return;
        m_kind = kind;
        m_counting = true;
        m_excludedAtStart = s.excludedNs;
        m_start = job_hand_off_detail::NowNs();
    }
    ~JobHandOffScope() {
        job_hand_off_detail::ThreadState& s = job_hand_off_detail::t_state;
        if (!m_entered) return;
        --s.depth;
        if (!m_counting || s.stats == nullptr) return;
        const uint64_t elapsed = job_hand_off_detail::NowNs() - m_start;
        const uint64_t excluded = s.excludedNs - m_excludedAtStart;
        const uint64_t ns = elapsed > excluded ? elapsed - excluded : 0;
        if (m_kind == kPost) {
            s.stats->postNs += ns;
            ++s.stats->posts;
        } else {
            s.stats->waitNs += ns;
            ++s.stats->waits;
        }
    }
    JobHandOffScope(const JobHandOffScope&) = delete;
    JobHandOffScope& operator=(const JobHandOffScope&) = delete;

private:
    uint64_t m_start = 0;
    uint64_t m_excludedAtStart = 0;
    Kind m_kind = kPost;
    bool m_entered = false;
    bool m_counting = false;
};

// Work the calling thread did inside the hand-off scope it is in, timed by the code that did it
// (which cannot name these counters): taken out of the scope like JobHandOffWork.
inline void ExcludeJobHandOffWork(uint64_t ns) {
    job_hand_off_detail::ThreadState& s = job_hand_off_detail::t_state;
    if (s.stats != nullptr && s.depth != 0) s.excludedNs += ns;
}

// Work done inside a hand-off scope (a job run by the thread that waits for it): not counted as
// hand-off, while the hand-offs made by the work itself are.
class JobHandOffWork {
public:
    JobHandOffWork() {
        job_hand_off_detail::ThreadState& s = job_hand_off_detail::t_state;
        if (s.stats == nullptr) return;
        m_counting = true;
        m_savedDepth = s.depth;
        s.depth = 0;
        m_start = job_hand_off_detail::NowNs();
    }
    ~JobHandOffWork() {
        if (!m_counting) return;
        job_hand_off_detail::ThreadState& s = job_hand_off_detail::t_state;
        s.excludedNs += job_hand_off_detail::NowNs() - m_start;
        s.depth = m_savedDepth;
    }
    JobHandOffWork(const JobHandOffWork&) = delete;
    JobHandOffWork& operator=(const JobHandOffWork&) = delete;

private:
    uint64_t m_start = 0;
    uint32_t m_savedDepth = 0;
    bool m_counting = false;
};

}  // namespace varo
