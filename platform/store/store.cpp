// The store platform: the setting, the started state, the controller handles and the stats under
// one mutex (the store-client watch thread and the save thread may call in); remote files are
// written through a temporary file and a rename.
#include "platform/store/store.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/os/process.h"
#include "platform/os/process_list.h"
#include "platform/os/registry.h"
#include "platform/store/store_controller.h"

namespace plat::store {
namespace store_detail {
std::mutex g_storeLock;
StoreSetting g_storeSetting;
std::vector<uint64_t> g_openedPages;
bool g_started = false;
bool g_controllerStarted = false;
uint32_t g_callbackRuns = 0;
uint32_t g_clientProcess = 0;
std::map<std::string, uint64_t> g_actionHandles;
std::vector<std::string> g_actionLookups;
uint64_t g_nextActionHandle = 1;
bool g_statsLoaded = false;
std::map<std::string, bool> g_achievements;
std::map<std::string, int32_t> g_stats;
// Stats whose stored value is no whole number in 32 bits: not loaded, and written back as the file
// had them (the text after '='), so a damaged value is never cut and stored in its place. Setting
// the stat replaces it.
std::map<std::string, std::string> g_keptStatTexts;
StatsFileFault g_statsFault;  // damage the last read found (damagedLines 0: none, or handed out)

// Work waiting for the pump: a remote call, a stats request or store, an overlay change.
struct PendingWork {
    StoreEvent event;
    uint32_t pumpsLeft = 0;
    std::string path;  // remote calls: the file
    uint32_t offset = 0;
    uint32_t size = 0;
    std::vector<uint8_t> bytes;  // a write's copy
    bool failed = false;  // an injected failure: the work is not done
};
struct CallBinding {
    StoreHandler handler = nullptr;
    void* context = nullptr;
};
struct Listener {
    uint32_t id = 0;
    StoreHandler handler = nullptr;
    void* context = nullptr;
};
std::deque<PendingWork> g_pending;
std::map<uint64_t, CallBinding> g_callResults;
std::map<uint64_t, std::vector<uint8_t>> g_completedReads;
std::vector<Listener> g_listeners;
uint32_t g_nextListener = 1;
uint64_t g_nextCall = 1;
RemoteFaults g_remoteFaults;
int32_t g_nextStatsReceive = kStoreResultOk;
int32_t g_nextStatsStore = kStoreResultOk;
uint32_t g_statsStores = 0;

// Empty when no folder is known (no settings folder either): nothing is then read or written.
std::string SaveFolderLocked() {
    if (!g_storeSetting.saveFolder.empty()) return g_storeSetting.saveFolder;
    const std::string settings = plat::os::GetRegistryFilePath();
    if (settings.empty()) return std::string();
    return std::filesystem::path(settings).parent_path().string() + "/remote";
}

// A file of the folder; empty (which no file call opens) when the folder is not known, so that a
// missing folder never turns a name into a path from the root.
std::string InFolder(const std::string& folder, const std::string& name) {
    return folder.empty() ? std::string() : folder + "/" + name;
}

bool IsTemporaryName(const std::string& name) {
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
}

// A relative path of plain parts: nothing can reach outside the save folder.
bool ValidName(const char* name) {
    if (name == nullptr || name[0] == '\0' || std::strchr(name, '\\') != nullptr) return false;
    const std::string whole(name);
    if (IsTemporaryName(whole)) return false;
    size_t start = 0;
    while (true) {
        const size_t slash = whole.find('/', start);
        const std::string part = whole.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size, bool stopBeforeRename = false) {
    if (path.empty()) {
        std::fprintf(stderr, "store: no save folder is known, so nothing is written\n");
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    const std::string temporary = path + ".tmp";
    // The file and the system's reason on stderr: the save's own message speaks of no folder.
    auto failed = [&path](int why) {
        std::fprintf(stderr, "store: cannot write %s: %s\n", path.c_str(), std::strerror(why));
        return false;
    };
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return failed(errno);
    errno = 0;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    int cause = errno;
    // On the disk before the rename, so a crash or power loss finds the old file or the new one.
    const bool flushed = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    if (cause == 0) cause = errno;
    // A failed close loses what the buffers held (a full disk may only tell here).
    const bool closed = std::fclose(file) == 0;
    if (cause == 0) cause = errno;
    if (written && flushed && closed && stopBeforeRename) return false;  // the "crash": .tmp stays
    if (!written || !flushed || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        if (cause == 0) cause = errno;
        std::remove(temporary.c_str());
        return failed(cause != 0 ? cause : EIO);
    }
    return true;
}

// Why a line of the stats file is damaged; null for a sound line (and for an empty one, which
// holds nothing).
const char* StatsLineDamage(const std::string& line, size_t eq) {
    if (line.empty()) return nullptr;
    if (line.size() < 3 || line[1] != ':' || eq == std::string::npos || eq < 2) return "not a name=value line";
    if (line[0] != 'a' && line[0] != 's') return "unknown kind (not a: or s:)";
    const char* digits = line.c_str() + eq + 1;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(digits, &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\t' || *end == '\r')) ++end;
    if (end == digits || end == nullptr || *end != '\0') return "value is not a whole number";
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return "value is outside 32 bits";
    return nullptr;
}

void LoadStatsLocked() {
    if (g_statsLoaded) return;
    g_statsLoaded = true;
    g_statsFault = {};
    const std::string path = InFolder(SaveFolderLocked(), "stats.txt");
    std::ifstream in(path);
    std::string line;
    uint64_t offset = 0;
    while (std::getline(in, line)) {
        const uint64_t lineOffset = offset;
        offset += line.size() + 1;
        const size_t eq = line.rfind('=');
        const char* damage = StatsLineDamage(line, eq);
        if (damage != nullptr) {
            if (g_statsFault.damagedLines++ == 0) {
                g_statsFault.path = path;
                g_statsFault.offset = lineOffset;
                g_statsFault.what = damage;
            }
        }
        if (line.size() < 3 || line[1] != ':' || eq == std::string::npos) continue;
        const std::string name = line.substr(2, eq - 2);
        const long value = std::strtol(line.c_str() + eq + 1, nullptr, 10);
        if (line[0] == 'a') g_achievements[name] = value != 0;
        if (line[0] != 's') continue;
        if (damage != nullptr) {
            g_stats.erase(name);
            g_keptStatTexts[name] = line.substr(eq + 1);
        } else {
            g_keptStatTexts.erase(name);
            g_stats[name] = static_cast<int32_t>(value);
        }
    }
}

// The file's text for what is held now: achievements, then stats (kept texts among them) by name.
std::string StatsTextLocked() {
    std::string text;
    for (const auto& [name, on] : g_achievements) text += "a:" + name + "=" + (on ? "1" : "0") + "\n";
    std::map<std::string, std::string> values(g_keptStatTexts);
    for (const auto& [name, value] : g_stats) values[name] = std::to_string(value);
    for (const auto& [name, value] : values) text += "s:" + name + "=" + value + "\n";
    return text;
}

uint64_t ActionHandleLocked(const char* kind, const char* name) {
    if (!g_controllerStarted || name == nullptr || name[0] == '\0') return 0;
    const std::string key = std::string(kind) + ":" + name;
    g_actionLookups.push_back(key);
    auto [it, added] = g_actionHandles.try_emplace(key, g_nextActionHandle);
    if (added) ++g_nextActionHandle;
    return it->second;
}

}  // namespace store_detail

using namespace store_detail;

void SetStoreSetting(const StoreSetting& setting) {
    std::lock_guard<std::mutex> lock(g_storeLock);
    const bool folderChanged = setting.saveFolder != g_storeSetting.saveFolder;
    g_storeSetting = setting;
    if (folderChanged) {
        g_statsLoaded = false;
        g_achievements.clear();
        g_stats.clear();
        g_keptStatTexts.clear();
    }
}

StoreSetting GetStoreSetting() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    return g_storeSetting;
}

void SetOverlayActive(bool active) {
    std::lock_guard<std::mutex> lock(g_storeLock);
    g_storeSetting.overlayActive = active;
    // The game hears of it at the next pump.
    PendingWork work;
    work.event.kind = StoreEventKind::kOverlayActivated;
    work.event.active = active ? 1 : 0;
    g_pending.push_back(std::move(work));
}

void ActivateOverlayToStore(uint64_t appId, uint32_t /*option*/) {
    std::lock_guard<std::mutex> lock(g_storeLock);
    g_openedPages.push_back(appId);
    g_storeSetting.overlayActive = true;
}

std::vector<uint64_t> TakeOpenedStorePages() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    std::vector<uint64_t> pages;
    pages.swap(g_openedPages);
    return pages;
}

bool StartStore() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    if (!g_storeSetting.available || !g_storeSetting.clientRunning) return false;
    if (g_clientProcess == 0 || !plat::os::IsProcessRunning(g_clientProcess))
        g_clientProcess = plat::os::AddVirtualProcess(kStoreClientModule);
    g_started = true;
    return true;
}

void ShutdownStore() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    g_started = false;
    g_controllerStarted = false;
    // Calls still running end with the client: nothing is delivered after a restart.
    g_pending.clear();
    g_callResults.clear();
    g_completedReads.clear();
}

bool IsStoreStarted() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    return g_started;
}

namespace store_detail {

bool KnownAchievementLocked(const char* name) {
    const std::vector<std::string>& known = g_storeSetting.achievementNames;
    return known.empty() || std::find(known.begin(), known.end(), name) != known.end();
}

uint64_t GameIdLocked() {
    return g_storeSetting.appId & 0xFFFFFFu;
}

// Queues work for the pump; the call handle (0 when refused).
uint64_t QueueRemoteLocked(StoreEventKind kind, const std::string& name, uint32_t offset, uint32_t size,
                           const void* data) {
    if (g_remoteFaults.refuseStarts != 0) {
        --g_remoteFaults.refuseStarts;
        return 0;
    }
    PendingWork work;
    work.event.kind = kind;
    work.event.call = g_nextCall++;
    work.pumpsLeft = g_remoteFaults.latencyPumps;
    work.path = InFolder(SaveFolderLocked(), name);
    work.offset = offset;
    work.size = size;
    if (data != nullptr && size != 0) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        work.bytes.assign(bytes, bytes + size);
    }
    if (g_remoteFaults.failCompletions != 0) {
        --g_remoteFaults.failCompletions;
        work.failed = true;
        work.event.result = g_remoteFaults.failCode;
    }
    g_pending.push_back(std::move(work));
    return g_pending.back().event.call;
}

// Carries out a due remote call (outside the lock: it touches files) and sets its result.
void PerformRemote(PendingWork& work, bool stopBeforeRename) {
    if (work.failed) return;
    if (work.event.kind == StoreEventKind::kRemoteWriteDone) {
        const bool written = WriteFileAtomically(work.path, work.bytes.data(), work.bytes.size(), stopBeforeRename);
        work.event.result = written ? kStoreResultOk : kStoreResultFail;
        return;
    }
    std::FILE* file = std::fopen(work.path.c_str(), "rb");
    if (file == nullptr) {
        work.event.result = kStoreResultFileNotFound;
        return;
    }
    work.bytes.assign(work.size, 0);
    const bool placed = std::fseek(file, static_cast<long>(work.offset), SEEK_SET) == 0;
    const size_t read = placed ? std::fread(work.bytes.data(), 1, work.size, file) : 0;
    std::fclose(file);
    work.bytes.resize(read);
    work.event.result = placed ? kStoreResultOk : kStoreResultFail;
}

void CollectRemoteFiles(const std::string& folder, std::vector<std::pair<std::string, int32_t>>* out) {
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(folder, error), end;
    for (; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const std::string name = std::filesystem::relative(it->path(), folder, error).generic_string();
        if (error || IsTemporaryName(name) || name == "stats.txt") continue;
        const auto size = it->file_size(error);
        if (error) continue;
        out->emplace_back(name, size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(size));
    }
    std::sort(out->begin(), out->end());
}

}  // namespace store_detail

void RunStoreCallbacks() {
    std::vector<PendingWork> due;
    bool stopBeforeRename = false;
    {
        std::lock_guard<std::mutex> lock(g_storeLock);
        if (!g_started) return;
        ++g_callbackRuns;
        stopBeforeRename = g_remoteFaults.stopBeforeRename;
        // Work queued by a handler below waits for the next pump.
        for (auto it = g_pending.begin(); it != g_pending.end();) {
            if (it->pumpsLeft != 0) {
                --it->pumpsLeft;
                ++it;
                continue;
            }
            due.push_back(std::move(*it));
            it = g_pending.erase(it);
        }
    }
    for (PendingWork& work : due) {
        const StoreEventKind kind = work.event.kind;
        const bool remote = kind == StoreEventKind::kRemoteWriteDone || kind == StoreEventKind::kRemoteReadDone;
        if (remote) PerformRemote(work, stopBeforeRename);
        std::vector<CallBinding> handlers;
        {
            std::lock_guard<std::mutex> lock(g_storeLock);
            if (kind == StoreEventKind::kStatsStored && work.event.result == kStoreResultOk) {
                LoadStatsLocked();
                const std::string text = StatsTextLocked();
                if (WriteFileAtomically(InFolder(SaveFolderLocked(), "stats.txt"), text.data(), text.size()))
                    ++g_statsStores;
                else
                    work.event.result = kStoreResultFail;
            }
            if (remote) {
                const auto bound = g_callResults.find(work.event.call);
                if (bound == g_callResults.end()) continue;  // withdrawn: nobody hears of it
                handlers.push_back(bound->second);
                g_callResults.erase(bound);
                if (kind == StoreEventKind::kRemoteReadDone && work.event.result == kStoreResultOk)
                    g_completedReads[work.event.call] = std::move(work.bytes);
            } else {
                for (const Listener& listener : g_listeners) handlers.push_back({listener.handler, listener.context});
            }
        }
        for (const CallBinding& binding : handlers) binding.handler(binding.context, work.event);
    }
}

uint32_t AddStoreListener(StoreHandler handler, void* context) {
    if (handler == nullptr) return 0;
    std::lock_guard<std::mutex> lock(g_storeLock);
    g_listeners.push_back({g_nextListener, handler, context});
    return g_nextListener++;
}

void RemoveStoreListener(uint32_t id) {
    std::lock_guard<std::mutex> lock(g_storeLock);
    std::erase_if(g_listeners, [id](const Listener& l) { return l.id == id; });
}

bool SetStoreCallResult(uint64_t call, StoreHandler handler, void* context) {
    if (call == 0 || handler == nullptr) return false;
    std::lock_guard<std::mutex> lock(g_storeLock);
    g_callResults[call] = {handler, context};
    return true;
}

void CancelStoreCallResult(uint64_t call) {
    std::lock_guard<std::mutex> lock(g_storeLock);
    g_callResults.erase(call);
    g_completedReads.erase(call);
}

uint32_t GetRemoteFileCount() {
    std::vector<std::pair<std::string, int32_t>> files;
    CollectRemoteFiles(GetSaveFolder(), &files);
    return static_cast<uint32_t>(files.size());
}

bool GetRemoteFileNameAndSize(uint32_t index, std::string* name, int32_t* size) {
    std::vector<std::pair<std::string, int32_t>> files;
    CollectRemoteFiles(GetSaveFolder(), &files);
    if (index >= files.size()) return false;
    if (name != nullptr) *name = files[index].first;
    if (size != nullptr) *size = files[index].second;
    return true;
}

uint64_t RemoteReadAsync(const char* name, uint32_t offset, uint32_t size) {
    if (!ValidName(name)) return 0;
    std::lock_guard<std::mutex> lock(g_storeLock);
    if (!g_started) return 0;
    std::error_code error;
    if (!std::filesystem::is_regular_file(InFolder(SaveFolderLocked(), name), error)) return 0;
    return QueueRemoteLocked(StoreEventKind::kRemoteReadDone, name, offset, size, nullptr);
}

bool RemoteReadAsyncComplete(uint64_t call, void* buffer, uint32_t size) {
    std::lock_guard<std::mutex> lock(g_storeLock);
    const auto it = g_completedReads.find(call);
    if (it == g_completedReads.end()) return false;
    if (buffer != nullptr) std::memcpy(buffer, it->second.data(), std::min<size_t>(size, it->second.size()));
    g_completedReads.erase(it);
    return true;
}

uint64_t RemoteWriteAsync(const char* name, const void* data, uint32_t size) {
    if (!ValidName(name) || (data == nullptr && size != 0)) return 0;
    std::lock_guard<std::mutex> lock(g_storeLock);
    if (!g_started) return 0;
    return QueueRemoteLocked(StoreEventKind::kRemoteWriteDone, name, 0, size, data);
}

void SetRemoteFaults(const RemoteFaults& faults) {
    std::lock_guard<std::mutex> lock(g_storeLock);
    g_remoteFaults = faults;
}

RemoteFaults GetRemoteFaults() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    return g_remoteFaults;
}

namespace store_detail {
bool QueueStatsLocked(StoreEventKind kind, int32_t* nextResult) {
    if (!g_started) return false;
    PendingWork work;
    work.event.kind = kind;
    work.event.gameId = GameIdLocked();
    work.event.result = *nextResult;
    work.event.userId = kind == StoreEventKind::kStatsReceived ? g_storeSetting.userId : 0;
    *nextResult = kStoreResultOk;
    g_pending.push_back(std::move(work));
    return true;
}
}  // namespace store_detail

bool RequestCurrentStats() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    return QueueStatsLocked(StoreEventKind::kStatsReceived, &g_nextStatsReceive);
}

bool StoreUserStats() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    return QueueStatsLocked(StoreEventKind::kStatsStored, &g_nextStatsStore);
}

void FailNextStatsReceive(int32_t result) {
    std::lock_guard<std::mutex> lock(g_storeLock);
    g_nextStatsReceive = result;
}

void FailNextStatsStore(int32_t result) {
    std::lock_guard<std::mutex> lock(g_storeLock);
    g_nextStatsStore = result;
}

uint32_t GetStatsStoreCount() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    return g_statsStores;
}

uint32_t GetStoreCallbackRuns() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    return g_callbackRuns;
}

uint32_t GetStoreClientProcess() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    return g_clientProcess;
}

bool EndStoreClient() {
    uint32_t process = 0;
    {
        std::lock_guard<std::mutex> lock(g_storeLock);
        process = g_clientProcess;
        g_clientProcess = 0;
    }
    return process != 0 && plat::os::EndVirtualProcess(process);
}

uint64_t GetStoreAppId() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    return g_storeSetting.appId;
}

uint64_t GetStoreUserId() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    return g_started ? g_storeSetting.userId : 0;
}

bool IsStoreUserSignedIn() {
    return GetStoreUserId() != 0;
}

uint32_t GetStoreInstallDirectory(char* out, uint32_t capacity) {
    if (out == nullptr || capacity == 0) return 0;
    out[0] = '\0';
    std::lock_guard<std::mutex> lock(g_storeLock);
    if (!g_started || g_storeSetting.appId == 0) return 0;
    const std::string& directory = g_storeSetting.installDirectory;
    const uint32_t length =
        directory.size() < capacity - 1 ? static_cast<uint32_t>(directory.size()) : capacity - 1;
    directory.copy(out, length);
    out[length] = '\0';
    return length;
}

std::string GetStoreGameLanguage() {
    {
        std::lock_guard<std::mutex> lock(g_storeLock);
        if (!g_storeSetting.language.empty()) return g_storeSetting.language;
    }
    uint16_t primary = 0;
    uint16_t sub = 0;
    plat::os::GetSystemLanguageId(&primary, &sub);
    switch (primary) {
        case 0x11:
            return "japanese";
        case 0x0C:
            return "french";
        case 0x0A:
            return "spanish";
        case 0x07:
            return "german";
        case 0x10:
            return "italian";
        case 0x19:
            return "russian";
        case 0x16:
            return "portuguese";
        case 0x13:
            return "dutch";
        case 0x12:
            return "koreana";
        default:
            return "english";
    }
}

bool StartStoreController() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    g_controllerStarted = g_started && g_storeSetting.controllerInterface;
    return g_controllerStarted;
}

void ShutdownStoreController() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    g_controllerStarted = false;
}

bool IsStoreControllerStarted() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    return g_controllerStarted;
}

uint64_t GetActionSetHandle(const char* name) {
    std::lock_guard<std::mutex> lock(g_storeLock);
    return ActionHandleLocked("set", name);
}

uint64_t GetDigitalActionHandle(const char* name) {
    std::lock_guard<std::mutex> lock(g_storeLock);
    return ActionHandleLocked("digital", name);
}

uint64_t GetAnalogActionHandle(const char* name) {
    std::lock_guard<std::mutex> lock(g_storeLock);
    return ActionHandleLocked("analog", name);
}

std::vector<std::string> TakeActionLookups() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    std::vector<std::string> out;
    out.swap(g_actionLookups);
    return out;
}

std::string GetSaveFolder() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    return SaveFolderLocked();
}

bool RemoteWrite(const char* name, const void* data, uint32_t size) {
    if (!ValidName(name) || (data == nullptr && size != 0)) return false;
    return WriteFileAtomically(InFolder(GetSaveFolder(), name), data, size);
}

int32_t RemoteRead(const char* name, void* data, uint32_t capacity) {
    if (!ValidName(name)) return -1;
    std::FILE* file = std::fopen((InFolder(GetSaveFolder(), name)).c_str(), "rb");
    if (file == nullptr) return -1;
    const size_t read = data != nullptr ? std::fread(data, 1, capacity, file) : 0;
    std::fclose(file);
    return static_cast<int32_t>(read);
}

int32_t RemoteSize(const char* name) {
    if (!ValidName(name)) return -1;
    std::error_code error;
    const auto size = std::filesystem::file_size(InFolder(GetSaveFolder(), name), error);
    return error || size > 0x7FFFFFFF ? -1 : static_cast<int32_t>(size);
}

bool RemoteExists(const char* name) {
    return RemoteSize(name) >= 0;
}

bool RemoteDelete(const char* name) {
    if (!ValidName(name)) return false;
    return std::remove((InFolder(GetSaveFolder(), name)).c_str()) == 0;
}

bool SetAchievement(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    std::lock_guard<std::mutex> lock(g_storeLock);
    if (!KnownAchievementLocked(name)) return false;
    LoadStatsLocked();
    g_achievements[name] = true;
    return true;
}

bool ClearAchievement(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    std::lock_guard<std::mutex> lock(g_storeLock);
    if (!KnownAchievementLocked(name)) return false;
    LoadStatsLocked();
    g_achievements[name] = false;
    return true;
}

bool GetAchievement(const char* name, bool* achieved) {
    if (name == nullptr || achieved == nullptr) return false;
    std::lock_guard<std::mutex> lock(g_storeLock);
    if (!KnownAchievementLocked(name)) return false;
    LoadStatsLocked();
    const auto it = g_achievements.find(name);
    *achieved = it != g_achievements.end() && it->second;
    return true;
}

bool SetStat(const char* name, int32_t value) {
    if (name == nullptr || name[0] == '\0') return false;
    std::lock_guard<std::mutex> lock(g_storeLock);
    LoadStatsLocked();
    g_keptStatTexts.erase(name);
    g_stats[name] = value;
    return true;
}

bool GetStat(const char* name, int32_t* value) {
    if (name == nullptr || value == nullptr) return false;
    std::lock_guard<std::mutex> lock(g_storeLock);
    LoadStatsLocked();
    const auto it = g_stats.find(name);
    if (it == g_stats.end()) return false;
    *value = it->second;
    return true;
}

bool StoreStats() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    LoadStatsLocked();
    const std::string text = StatsTextLocked();
    return WriteFileAtomically(InFolder(SaveFolderLocked(), "stats.txt"), text.data(), text.size());
}

bool TakeStatsFileFault(StatsFileFault* out) {
    std::lock_guard<std::mutex> lock(g_storeLock);
    if (g_statsFault.damagedLines == 0) return false;
    if (out != nullptr) *out = g_statsFault;
    g_statsFault = {};
    return true;
}

void ResetStore() {
    ResetStoreControllers();
    std::lock_guard<std::mutex> lock(g_storeLock);
    g_storeSetting = {};
    g_openedPages.clear();
    g_started = false;
    g_controllerStarted = false;
    g_callbackRuns = 0;
    if (g_clientProcess != 0) plat::os::EndVirtualProcess(g_clientProcess);
    g_clientProcess = 0;
    g_actionHandles.clear();
    g_actionLookups.clear();
    g_nextActionHandle = 1;
    g_statsLoaded = false;
    g_achievements.clear();
    g_stats.clear();
    g_keptStatTexts.clear();
    g_statsFault = {};
    g_pending.clear();
    g_callResults.clear();
    g_completedReads.clear();
    g_listeners.clear();
    g_remoteFaults = {};
    g_nextStatsReceive = kStoreResultOk;
    g_nextStatsStore = kStoreResultOk;
    g_statsStores = 0;
}

}  // namespace plat::store
