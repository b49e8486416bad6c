// The default clock source and the kept frequency. The reciprocal is computed once so that every
// stopwatch turns ticks into seconds with one multiplication.
#include "engine/foundation/clock.h"

#include <atomic>
#include <ctime>

#include "engine/foundation/registration.h"

namespace varo {

namespace clock_detail {
// Supplies time through a replaceable table of functions: counter, frequency, local time and
// sleep. The default source counts nanoseconds of the monotonic clock. Tick conversions use a kept
// frequency and reciprocal, filled by InitPerformanceClock() or on first use. Changing the source
// does not refresh them, so a source with another rate needs InitPerformanceClock() after it.
uint64_t DefaultCounter() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}
uint64_t DefaultFrequency() {
    return 1000000000ull;
}
bool DefaultLocalTime(LocalDateTime* out) {
    const time_t now = time(nullptr);
    tm parts{};
    // `out` is written only on success. The C library counts years from 1900 and months from 0,
    // hence the additions below.
    if (now == static_cast<time_t>(-1) || localtime_r(&now, &parts) == nullptr) return false;
    *out = {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
    return true;
}

// A tick is one nanosecond here: 2500000000 ticks become 2 s and 500000000 ns, as tv_nsec must
// stay below one second.
void DefaultSleep(uint64_t ticks) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ticks / 1000000000ull);
    ts.tv_nsec = static_cast<long>(ticks % 1000000000ull);
    nanosleep(&ts, nullptr);  // woken early by a signal: the caller reads the counter again
}

constexpr ClockSource kDefaultSource{&DefaultCounter, &DefaultFrequency, &DefaultLocalTime, &DefaultSleep};
std::atomic<const ClockSource*> g_source{&kDefaultSource};
// 0 means not read yet, which makes TickSeconds() run the initialisation.
std::atomic<uint64_t> g_frequency{0};
std::atomic<double> g_tickSeconds{0.0};

const ClockSource& Source() {
    return *g_source.load(std::memory_order_acquire);
}

// The reciprocal, read on first use when the start-up pass has not run (tests, tools).
double TickSeconds() {
    if (g_frequency.load() == 0) InitPerformanceClock();
    return g_tickSeconds.load();
}

VARO_STARTUP_RECORD(kPerformanceClockRecord, StartupKind::kConstantBlock, kStartupRankFoundation,
                    &InitPerformanceClock, nullptr, nullptr);
}  // namespace clock_detail

// Null selects the default source and is also returned for it, so passing the result back restores
// the earlier source. The table is kept by pointer and must outlive its use.
const ClockSource* SetClockSource(const ClockSource* source) {
    const ClockSource* previous =
        clock_detail::g_source.exchange(source != nullptr ? source : &clock_detail::kDefaultSource);
    return previous == &clock_detail::kDefaultSource ? nullptr : previous;
}

void InitPerformanceClock() {
    const uint64_t frequency = clock_detail::Source().frequency();
    clock_detail::g_frequency.store(frequency);
    clock_detail::g_tickSeconds.store(frequency != 0 ? 1.0 / static_cast<double>(frequency) : 0.0);
}

uint64_t GetPerformanceFrequency() {
    // Called for its side effect of filling the frequency on first use.
    clock_detail::TickSeconds();
    return clock_detail::g_frequency.load();
}

double GetPerformanceTickSeconds() {
    return clock_detail::TickSeconds();
}

uint64_t GetPerformanceCounter() {
    return clock_detail::Source().counter();
}

double TicksToSeconds(uint64_t start, uint64_t now) {
    // Subtracting as integers first keeps the precision that large counter values would lose as
    // doubles.
    return static_cast<double>(now - start) * clock_detail::TickSeconds();
}

bool SleepSeconds(double seconds) {
    const ClockSource& source = clock_detail::Source();
    const double tickSeconds = clock_detail::TickSeconds();
    // Written as a negation so that NaN is refused too; the last test protects the division below.
    if (source.sleep == nullptr || !(seconds > 0.0) || tickSeconds <= 0.0) return false;
    const double ticks = seconds / tickSeconds;
    // 1.8e19 lies just under 2^64; longer waits use the largest count, since converting an
    // out-of-range double is undefined.
    source.sleep(ticks < 1.8e19 ? static_cast<uint64_t>(ticks) : ~uint64_t{0});
    return true;
}

uint32_t GetPackedDate() {
    LocalDateTime t{};
    if (!clock_detail::Source().localTime(&t)) return 0;
    // The day takes the low 5 bits and the month the next 4: month 3, day 15 gives 96 + 15 = 111
    // below the year.
    return static_cast<uint32_t>(t.year) * 512u + static_cast<uint32_t>(t.month) * 32u +
           static_cast<uint32_t>(t.day);
}

uint32_t GetPackedTime() {
    LocalDateTime t{};
    // 0 is a valid result here, midnight, so failure needs another value. 13:45:30 packs to 53248
    // + 2880 + 30 = 56158.
    if (!clock_detail::Source().localTime(&t)) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(t.hour) * 4096u + static_cast<uint32_t>(t.minute) * 64u +
           static_cast<uint32_t>(t.second);
}

}  // namespace varo
