// The process list: virtual processes in a table under one mutex with a condition variable that
// their end signals; system processes from /proc.
#include "platform/os/process_list.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>

namespace plat::os {
namespace process_list_detail {

// Lists, names and waits for processes, mixing entries that callers add by hand with the real ones
// of the system. Queries by id try the virtual table first under g_processListLock and turn to the
// system only when the id is not there. An ended entry stays in the table with running false, so
// its id keeps answering as ended until ResetVirtualProcesses clears the table. System ids are
// accepted only below 0x7F000000, where no virtual id starts, which keeps the two kinds apart.
struct VirtualProcess {
    uint32_t id = 0;
    std::string module;
    bool running = true;
};

std::mutex g_processListLock;
std::condition_variable g_processEnded;
std::vector<VirtualProcess> g_virtualProcesses;
// ResetVirtualProcesses does not put this back, so an id from before a reset does not come to mean
// a newly added process.
uint32_t g_nextVirtualId = 0x7F000001u;
bool g_listSystem = true;

// Call with g_processListLock held and drop the pointer before releasing it: an add may move the
// entries and a reset destroys them.
VirtualProcess* FindVirtual(uint32_t id) {
    for (VirtualProcess& process : g_virtualProcesses) {
        if (process.id == id) return &process;
    }
    return nullptr;
}

bool SystemProcessRunning(uint32_t id) {
    // Signal 0 delivers nothing and only tests for existence; EPERM means the process exists but
    // may not be signalled by us. Id 0 is ruled out first because kill would take it as the
    // caller's own process group.
    return id != 0 && id < 0x7F000000u && (kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM);
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace process_list_detail

using namespace process_list_detail;

uint32_t EnumerateProcesses(uint32_t* outIds, uint32_t capacity) {
    if (outIds == nullptr) return 0;
    uint32_t count = 0;
    bool system = false;
    {
        std::lock_guard<std::mutex> lock(g_processListLock);
        for (const VirtualProcess& process : g_virtualProcesses) {
            // Virtual processes fill the array first, and what does not fit is dropped: with
            // capacity 2 and three of them running, the result is 2 and /proc adds nothing.
            if (process.running && count < capacity) outIds[count++] = process.id;
        }
        system = g_listSystem;
    }
    if (!system) return count;
    DIR* dir = opendir("/proc");
    if (dir == nullptr) return count;
    while (count < capacity) {
        const dirent* entry = readdir(dir);
        if (entry == nullptr) break;
        char* end = nullptr;
        const unsigned long id = std::strtoul(entry->d_name, &end, 10);
        // Keeps only names that are a number to the last character: "1234" passes, while "self"
        // has no digits to parse and is skipped.
        if (end == entry->d_name || *end != '\0' || id == 0 || id >= 0x7F000000u) continue;
        outIds[count++] = static_cast<uint32_t>(id);
    }
    closedir(dir);
    return count;
}

bool GetProcessModuleNames(uint32_t processId, std::vector<std::string>* out) {
    if (out == nullptr) return false;
    out->clear();
    {
        std::lock_guard<std::mutex> lock(g_processListLock);
        if (const VirtualProcess* process = FindVirtual(processId)) {
            if (!process->running) return false;
            out->push_back(process->module);
            return true;
        }
    }
    if (!SystemProcessRunning(processId)) return false;
    const std::string folder = "/proc/" + std::to_string(processId);
    std::ifstream comm(folder + "/comm");
    std::string name;
    // Linux cuts this name to 15 characters, so the file name behind the exe link is added as
    // well. Either source may fail alone; one name is enough for success.
    if (std::getline(comm, name) && !name.empty()) out->push_back(name);
    char target[4096];
    // readlink writes no terminator, so one byte is held back for the zero added below.
    const ssize_t length = readlink((folder + "/exe").c_str(), target, sizeof target - 1);
    if (length > 0) {
        target[length] = '\0';
        out->push_back(BaseName(target));
    }
    return !out->empty();
}

uint32_t AddVirtualProcess(const char* moduleName) {
    std::lock_guard<std::mutex> lock(g_processListLock);
    const uint32_t id = g_nextVirtualId++;
    g_virtualProcesses.push_back({id, moduleName != nullptr ? moduleName : "", true});
    return id;
}

bool EndVirtualProcess(uint32_t processId) {
    {
        std::lock_guard<std::mutex> lock(g_processListLock);
        VirtualProcess* process = FindVirtual(processId);
        if (process == nullptr || !process->running) return false;
        process->running = false;
    }
    // Waiters for different ids share this condition variable, so all of them must wake and check
    // their own entry.
    g_processEnded.notify_all();
    return true;
}

bool IsProcessRunning(uint32_t processId) {
    {
        std::lock_guard<std::mutex> lock(g_processListLock);
        if (const VirtualProcess* process = FindVirtual(processId)) return process->running;
    }
    return SystemProcessRunning(processId);
}

int32_t WaitProcessEnd(uint32_t processId, uint32_t milliseconds) {
    std::unique_lock<std::mutex> lock(g_processListLock);
    if (FindVirtual(processId) != nullptr) {
        const bool ended = g_processEnded.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] {
            // The entry is looked up again on each check, as the vector may have moved or been
            // cleared during the wait. An entry removed by a reset counts as ended.
            const VirtualProcess* process = FindVirtual(processId);
            return process == nullptr || !process->running;
        });
        return ended ? 0 : 1;
    }
    lock.unlock();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        // The test comes before the time check, so a limit of 0 still gets one real answer.
        if (!SystemProcessRunning(processId)) return 0;
        if (std::chrono::steady_clock::now() >= until) return 1;
        lock.lock();
        // Nothing here signals the end of a system process, so this is a 10 ms sleep that a
        // virtual process's end may cut short. With a limit of 25 ms the tests fall at about 0,
        // 10, 20 and 30 ms, and the last one returns 1.
        g_processEnded.wait_for(lock, std::chrono::milliseconds(10));
        lock.unlock();
    }
}

void SetSystemProcessListing(bool on) {
    std::lock_guard<std::mutex> lock(g_processListLock);
    g_listSystem = on;
}

void ResetVirtualProcesses() {
    {
        std::lock_guard<std::mutex> lock(g_processListLock);
        g_virtualProcesses.clear();
    }
    g_processEnded.notify_all();
}

}  // namespace plat::os
