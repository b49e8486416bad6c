// Clock helpers: the performance counter (ticks, its frequency read once and kept with its
// reciprocal), tick differences in seconds, and the packed local date and time of save data and
// records. Every reading goes through one replaceable clock source, so tests set the time.
#pragma once

#include <cstdint>

namespace varo {

// A broken-down local time: full year, month 1-12, day 1-31, hour 0-23, minute, second.
struct LocalDateTime {
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t hour;
    int32_t minute;
    int32_t second;
};

// Where the clock helpers read time. `localTime` fills the current local time and returns false
// when the conversion fails; `sleep` gives the processor away for about that many ticks (it may
// return early or late), and a source without one cannot sleep. The default reads the monotonic
// clock (1,000,000,000 ticks per second) and the system's local time, and sleeps on it.
struct ClockSource {
    uint64_t (*counter)();
    uint64_t (*frequency)();
    bool (*localTime)(LocalDateTime* out);
    void (*sleep)(uint64_t ticks) = nullptr;
};

// Installs a source (null restores the default) and returns the previous one. The frequency is
// re-read at the next InitPerformanceClock.
const ClockSource* SetClockSource(const ClockSource* source);

// Reads the counter frequency and keeps it with 1.0 / frequency (0 for a zero frequency). Runs
// before the main code; tests call it again after changing the source.
void InitPerformanceClock();
uint64_t GetPerformanceFrequency();
double GetPerformanceTickSeconds();
uint64_t GetPerformanceCounter();
// (now - start) as unsigned 64-bit ticks, times the kept reciprocal.
double TicksToSeconds(uint64_t start, uint64_t now);
// Sleeps for about `seconds` through the source; false (at once) when the source cannot sleep or
// the time is not above 0.
bool SleepSeconds(double seconds);

// year * 512 + month * 32 + day of the local date; 0 when the local time cannot be read.
uint32_t GetPackedDate();
// hour * 4096 + minute * 64 + second of the local time; 0xFFFFFFFF when it cannot be read.
uint32_t GetPackedTime();

}  // namespace varo
