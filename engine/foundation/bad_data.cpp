// The bad-data report (see bad_data.h). The line is formatted into a fixed buffer on the
// reporting thread and written with one call; the last line is kept under a lock for tests.
#include "engine/foundation/bad_data.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace varo {
namespace bad_data_detail {

// Builds one line per fault from the place, the record or tag and the caller's text, then counts
// it, keeps it as the last report and prints it if echo is on. The current file is kept per thread
// and set by nested scopes, so a report picks it up without being passed it. The counter, echo
// switch and stop function are atomics, while the kept line needs the lock.
constexpr uint32_t kLineCapacity = 512;

thread_local const char* t_dataFile = nullptr;

std::atomic<uint32_t> g_reportCount{0};
std::atomic<bool> g_echo{true};
std::mutex g_lastLock;
char g_lastLine[kLineCapacity] = {};
std::atomic<BadDataStopFn> g_stop{nullptr};

// Appends printf-style text at `*used`, never past the buffer (a cut line stays terminated).
void Append(char* line, uint32_t* used, const char* format, ...) __attribute__((format(printf, 3, 4)));
void AppendV(char* line, uint32_t* used, const char* format, va_list args) {
    // One byte is always left for the terminator, so a line of 511 characters is full.
    if (*used + 1 >= kLineCapacity) return;
    const int written = std::vsnprintf(line + *used, kLineCapacity - *used, format, args);
    if (written <= 0) return;
    *used += static_cast<uint32_t>(written);
    // vsnprintf returns the length the whole text would have had. At 500 used, a 40-character text
    // gives 540, which is pulled back to 511, the terminator's index.
    if (*used >= kLineCapacity) *used = kLineCapacity - 1;
}
void Append(char* line, uint32_t* used, const char* format, ...) {
    va_list args;
    va_start(args, format);
    AppendV(line, used, format, args);
    va_end(args);
}

// Whether a report's source already names the file: it holds the file's path, or it is a
// relative path the file's path ends with.
bool NamesFile(const char* source, const char* file) {
    // For the file "data/ui/menu.bin" the source "ui/menu.bin" counts as naming it, but "menu.bin"
    // does not, as it has no slash.
    if (source == nullptr) return false;
    if (std::strstr(source, file) != nullptr) return true;
    const size_t sourceLength = std::strlen(source);
    const size_t fileLength = std::strlen(file);
    // The length test comes before the comparison so that its start cannot fall ahead of `file`.
    return std::strchr(source, '/') != nullptr && sourceLength <= fileLength &&
           std::strcmp(file + fileLength - sourceLength, source) == 0;
}

}  // namespace bad_data_detail

using namespace bad_data_detail;

void ReportBadData(const DataPlace& where, const char* format, ...) {
    char line[kLineCapacity];
    line[0] = '\0';
    uint32_t used = 0;
    const char* file = t_dataFile;
    if (file != nullptr && file[0] != '\0' && !NamesFile(where.source, file)) {
        Append(line, &used, "%s (%s)", file, where.source != nullptr ? where.source : "unnamed data");
    } else {
        Append(line, &used, "%s", where.source != nullptr ? where.source : "(unnamed data)");
    }
    if (where.offset != kNoDataOffset) {
        Append(line, &used, " at 0x%llX", static_cast<unsigned long long>(where.offset));
    }
    // A record name wins over a tag; the tag is printed only without one.
    if (where.record != nullptr) {
        Append(line, &used, ", %s", where.record);
    } else if (where.tag != 0) {
        Append(line, &used, ", tag 0x%08X", where.tag);
    }
    Append(line, &used, ": ");
    if (format != nullptr) {
        va_list args;
        va_start(args, format);
        AppendV(line, &used, format, args);
        va_end(args);
    }
    g_reportCount.fetch_add(1, std::memory_order_relaxed);
    {
        const std::lock_guard<std::mutex> lock(g_lastLock);
        // `used` is at most 511, so the copy with its terminator fits the 512 bytes.
        std::memcpy(g_lastLine, line, used + 1);
    }
    // Prints the local line, so no lock is held during output and another thread's report cannot
    // change the text.
    if (g_echo.load(std::memory_order_relaxed)) std::fprintf(stderr, "bad data: %s\n", line);
}

void SetBadDataStop(BadDataStopFn stop) {
    g_stop.store(stop, std::memory_order_relaxed);
}

void ReportBadDataStop(const char* file, const char* what) {
    const char* shown = file != nullptr && file[0] != '\0' ? file : "(unnamed data)";
    const char* text = what != nullptr ? what : "what waits on it cannot go on";
    ReportBadData({shown}, "%s", text);
    // The report comes first, so it is out even if the stop ends the program. The pointer is
    // loaded once, so the one tested is the one called.
    if (const BadDataStopFn stop = g_stop.load(std::memory_order_relaxed)) stop(shown, text);
}

// The outer path is saved before the body replaces it. Scopes must close on their own thread, in
// reverse order.
CDataFileScope::CDataFileScope(const char* path) : m_previous(t_dataFile) {
    t_dataFile = path;
}

CDataFileScope::~CDataFileScope() {
    t_dataFile = m_previous;
}

const char* GetCurrentDataFile() {
    return t_dataFile;
}

void SetBadDataEcho(bool echo) {
    g_echo.store(echo, std::memory_order_relaxed);
}

uint32_t GetBadDataReportCount() {
    return g_reportCount.load(std::memory_order_relaxed);
}

uint32_t CopyLastBadDataReport(char* out, uint32_t capacity) {
    // Held over both the length and the copy, so they belong to the same report.
    const std::lock_guard<std::mutex> lock(g_lastLock);
    const uint32_t length = static_cast<uint32_t>(std::strlen(g_lastLine));
    if (out != nullptr && capacity > 0) {
        // A 20-character report with capacity 8 copies 7 characters, ends at out[7] and still
        // returns 20.
        const uint32_t copy = length < capacity - 1 ? length : capacity - 1;
        std::memcpy(out, g_lastLine, copy);
        out[copy] = '\0';
    }
    return length;
}

}  // namespace varo
