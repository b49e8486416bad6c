// The start-up log (see startup_log.h).
#include "engine/runtime/startup_log.h"

#include <cstdio>
#include <cstring>

namespace varo {
namespace startup_log_detail {
// Keeps two fixed tables: step pointers that Record appends and At and Find read back, and failure
// names that Inject copies in and Fails looks up. Record does not consult the failure names, so
// the code running a step has to ask Fails itself. No lock guards this state.
const char* g_steps[StartupLog::kCapacity];
uint32_t g_count = 0;
bool g_echo = false;
bool g_teardown = false;
char g_failures[StartupLog::kFailureCapacity][64];
uint32_t g_failureCount = 0;
}  // namespace startup_log_detail

void StartupLog::Record(const char* step) {
    using namespace startup_log_detail;
    if (step == nullptr) return;
    if (g_count < kCapacity) g_steps[g_count] = step;
    // Counts past kCapacity too, hence the double bound in At and Find: after 515 records GetCount
    // gives 515, At(511) is the last stored name and At(512) is null.
    ++g_count;
    if (g_echo) std::printf("%s: %s\n", g_teardown ? "teardown" : "start-up", step);
}

void StartupLog::BeginTeardown() {
    startup_log_detail::g_teardown = true;
}

uint32_t StartupLog::GetCount() {
    return startup_log_detail::g_count;
}

const char* StartupLog::At(uint32_t index) {
    using namespace startup_log_detail;
    return index < g_count && index < kCapacity ? g_steps[index] : nullptr;
}

int32_t StartupLog::Find(const char* step) {
    using namespace startup_log_detail;
    for (uint32_t i = 0; i < g_count && i < kCapacity; ++i) {
        if (std::strcmp(g_steps[i], step) == 0) return static_cast<int32_t>(i);
    }
    return -1;
}

// Echo and the injected failures survive this; only the count and the teardown mark go back.
void StartupLog::Clear() {
    startup_log_detail::g_count = 0;
    startup_log_detail::g_teardown = false;
}

void StartupLog::SetEcho(bool echo) {
    startup_log_detail::g_echo = echo;
}

bool StartupLog::Inject(const char* step) {
    using namespace startup_log_detail;
    // 63 characters is the longest name that fits a slot with its terminator, and strcpy relies on
    // this check. A repeated name takes another slot.
    if (step == nullptr || g_failureCount >= kFailureCapacity || std::strlen(step) >= sizeof g_failures[0]) {
        return false;
    }
    std::strcpy(g_failures[g_failureCount++], step);
    return true;
}

bool StartupLog::Fails(const char* step) {
    using namespace startup_log_detail;
    for (uint32_t i = 0; i < g_failureCount; ++i) {
        if (std::strcmp(g_failures[i], step) == 0) return true;
    }
    return false;
}

void StartupLog::ClearInjections() {
    startup_log_detail::g_failureCount = 0;
}

uint32_t StartupLog::GetInjectionCount() {
    return startup_log_detail::g_failureCount;
}

const char* StartupLog::InjectionAt(uint32_t index) {
    using namespace startup_log_detail;
    return index < g_failureCount ? g_failures[index] : nullptr;
}

}  // namespace varo
