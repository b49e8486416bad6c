// Process services on POSIX. The guard's descriptor stays open while held; the system releases
// the lock when the process ends in any way. Exit hooks and the box sink are read atomically,
// since fatal reports come from any thread.
#include "platform/os/process.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace plat::os {
namespace process_detail {

// Holds a file lock that marks the running instance, routes message boxes, ends the process by one
// of two paths and reads the locale. g_processLock covers the guard descriptor, the exit hooks and
// the adding of finishers, while the handler and finisher tables are arrays of atomics that an
// ending thread reads without that lock. QuickExit and FatalExit ask the installed hook first, and
// a hook takes the place of the finishers, the handlers and the exit itself.
std::mutex g_processLock;
int g_guardFd = -1;
std::atomic<MessageBoxSink> g_sink{nullptr};
ProcessExitHooks g_exitHooks;
constexpr int kMaxFatalHandlers = 8;
std::atomic<void (*)()> g_fatalHandlers[kMaxFatalHandlers];
std::atomic<int> g_fatalHandlerCount{0};
// Kept per thread, so a call on another thread cannot change the text behind a returned pointer.
thread_local std::string t_guardPath;
constexpr int kMaxExitFinishers = 8;
std::atomic<void (*)()> g_exitFinishers[kMaxExitFinishers];
std::atomic<int> g_exitFinisherCount{0};

void RunExitFinishers() {
    // Each runs once, even when a finisher itself ends the process again.
    for (int i = std::min(g_exitFinisherCount.load(), kMaxExitFinishers) - 1; i >= 0; --i) {
        // The exchange empties the slot before the call, so a finisher that calls QuickExit enters
        // this loop again without meeting itself.
        if (void (*finisher)() = g_exitFinishers[i].exchange(nullptr)) finisher();
    }
}

std::string GuardFolder() {
    for (const char* variable : {"QUORVEL2_LOCK_DIR", "XDG_RUNTIME_DIR"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty text counts as unset, and the next one is tried.
        if (value != nullptr && value[0] != 0) return value;
    }
    return "/tmp";
}

}  // namespace process_detail

using namespace process_detail;

const char* GetInstanceGuardPath(const char* name) {
    std::string file = name != nullptr ? name : "";
    for (char& c : file) {
        // A slash would otherwise name a subfolder. With neither folder variable set, the name "My
        // Game/1" gives /tmp/My_Game_1.lock.
        if (c == '/' || c == ' ') c = '_';
    }
    t_guardPath = GuardFolder() + "/" + file + ".lock";
    return t_guardPath.c_str();
}

bool AcquireInstanceGuard(const char* name) {
    const std::string path = GetInstanceGuardPath(name);
    std::lock_guard<std::mutex> lock(g_processLock);
    // flock belongs to the open file description, so opening the file a second time would conflict
    // with the lock this process already holds. A repeated call therefore answers true here,
    // whatever name it passes.
    if (g_guardFd >= 0) return true;
    // O_CLOEXEC closes the descriptor in a program started by exec; one that inherited it could
    // keep the lock held after this process ended.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    g_guardFd = fd;
    return true;
}

// The lock file stays on disk; the lock on it, not its existence, tells whether an instance is
// running.
void ReleaseInstanceGuard() {
    std::lock_guard<std::mutex> lock(g_processLock);
    if (g_guardFd < 0) return;
    ::flock(g_guardFd, LOCK_UN);
    ::close(g_guardFd);
    g_guardFd = -1;
}

bool HoldsInstanceGuard() {
    std::lock_guard<std::mutex> lock(g_processLock);
    return g_guardFd >= 0;
}

void ShowMessageBox(const char* caption, const char* text, BoxIcon icon) {
    if (MessageBoxSink sink = g_sink.load()) {
        sink(caption != nullptr ? caption : "", text != nullptr ? text : "", icon);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n%s\n", icon == BoxIcon::kError ? "error" : "warning",
                 caption != nullptr ? caption : "", text != nullptr ? text : "");
    std::fflush(stderr);
}

MessageBoxSink SetMessageBoxSink(MessageBoxSink sink) {
    return g_sink.exchange(sink);
}

ProcessExitHooks SetProcessExitHooks(const ProcessExitHooks& hooks) {
    std::lock_guard<std::mutex> lock(g_processLock);
    const ProcessExitHooks previous = g_exitHooks;
    g_exitHooks = hooks;
    return previous;
}

namespace {
ProcessExitHooks CurrentExitHooks() {
    std::lock_guard<std::mutex> lock(g_processLock);
    return g_exitHooks;
}
}  // namespace

void QuickExit(int code) {
    if (const ProcessExitHooks hooks = CurrentExitHooks(); hooks.quickExit != nullptr) {
        hooks.quickExit(code);
        return;
    }
    RunExitFinishers();
    std::fflush(nullptr);
    ::_exit(code);
}

void FatalExit(int code, bool onMainThread) {
    if (const ProcessExitHooks hooks = CurrentExitHooks(); hooks.fatalExit != nullptr) {
        hooks.fatalExit(code);
        return;
    }
    if (onMainThread) {
        RunExitFinishers();
        // std::exit flushes stdio itself, so this branch needs no fflush, unlike the _exit path
        // below.
        std::exit(code);
    }
    const int count = g_fatalHandlerCount.load();
    for (int i = 0; i < count && i < kMaxFatalHandlers; ++i) {
        // AddFatalExitHandler raises the count before it stores the pointer, so a counted slot can
        // still read null. The bound on i covers the moment when a refused ninth add has raised
        // the count to 9.
        if (void (*handler)() = g_fatalHandlers[i].load()) handler();
    }
    std::fflush(nullptr);
    ::_exit(code);
}

bool AddFatalExitHandler(void (*handler)()) {
    if (handler == nullptr) return false;
    const int index = g_fatalHandlerCount.fetch_add(1);
    if (index >= kMaxFatalHandlers) {
        g_fatalHandlerCount.fetch_sub(1);
        return false;
    }
    g_fatalHandlers[index].store(handler);
    return true;
}

bool AddExitFinisher(void (*finisher)()) {
    if (finisher == nullptr) return false;
    std::lock_guard<std::mutex> lock(g_processLock);
    const int count = g_exitFinisherCount.load();
    for (int i = 0; i < count; ++i) {
        if (g_exitFinishers[i].load() == finisher) return true;
    }
    if (count >= kMaxExitFinishers) return false;
    // The pointer goes in before the count rises, so RunExitFinishers, which takes no lock, does
    // not count a slot that is still empty.
    g_exitFinishers[count].store(finisher);
    g_exitFinisherCount.store(count + 1);
    return true;
}

void WaitConsoleKey() {
    if (::isatty(STDIN_FILENO) == 0) return;
    char c = 0;
    [[maybe_unused]] const ssize_t n = ::read(STDIN_FILENO, &c, 1);
}

void GetSystemLanguageId(uint16_t* primary, uint16_t* sublanguage) {
    uint16_t p = 0x09;
    uint16_t s = 0x0400;
    const char* locale = nullptr;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != 0) {
            locale = value;
            break;
        }
    }
    // A one-letter locale such as "C" is too short to name a language and keeps the English ids.
    if (locale != nullptr && std::strlen(locale) >= 2) {
        static constexpr struct {
            char code[3];
            uint16_t id;
        } kLanguages[] = {{"de", 0x07}, {"en", 0x09}, {"es", 0x0A}, {"fr", 0x0C}, {"it", 0x10},
                          {"ja", 0x11}, {"ru", 0x19}, {"pt", 0x16}, {"nl", 0x13}, {"ko", 0x12}};
        p = 0;  // a language outside the list: an id the reporter does not know
        for (const auto& l : kLanguages) {
            // Only the first two letters are compared, so "pt_BR" and "pt_PT" both give 0x16.
            if (locale[0] == l.code[0] && locale[1] == l.code[1]) p = l.id;
        }
        // The sub-language bits change only in this case; any other locale, even one with primary
        // id 0, keeps 0x0400.
        if (p == 0x0A && std::strncmp(locale + 2, "_US", 3) == 0) s = 0x5400;
    }
    if (primary != nullptr) *primary = p;
    if (sublanguage != nullptr) *sublanguage = s;
}

}  // namespace plat::os
