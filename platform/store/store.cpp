// The store platform: the setting, the started state, the controller handles and the stats under
// one mutex (the store-client watch thread and the save thread may call in); remote files are
// written through a temporary file and a rename.
#include "platform/store/store.h"

#include <cerrno>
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
StatsFileFault g_statsFault;  // damage the last read found (damagedLines 0: none, or handed out)

std::string SaveFolderLocked() {
    if (!g_storeSetting.saveFolder.empty()) return g_storeSetting.saveFolder;
    return std::filesystem::path(plat::os::GetRegistryFilePath()).parent_path().string() + "/remote";
}

bool ValidName(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') return false;
    }
    return std::string(name) != "." && std::string(name) != "..";
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    const bool flushed = std::fflush(file) == 0;
    std::fclose(file);
    if (!written || !flushed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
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
    const std::string path = SaveFolderLocked() + "/stats.txt";
    std::ifstream in(path);
    std::string line;
    uint64_t offset = 0;
    while (std::getline(in, line)) {
        const uint64_t lineOffset = offset;
        offset += line.size() + 1;
        const size_t eq = line.rfind('=');
        if (const char* damage = StatsLineDamage(line, eq)) {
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
        if (line[0] == 's') g_stats[name] = static_cast<int32_t>(value);
    }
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
    }
}

StoreSetting GetStoreSetting() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    return g_storeSetting;
}

void SetOverlayActive(bool active) {
    std::lock_guard<std::mutex> lock(g_storeLock);
    g_storeSetting.overlayActive = active;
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
}

bool IsStoreStarted() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    return g_started;
}

void RunStoreCallbacks() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    if (g_started) ++g_callbackRuns;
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
        default:
            return "english";
    }
}

bool StartStoreController() {
    std::lock_guard<std::mutex> lock(g_storeLock);
    g_controllerStarted = g_started && g_storeSetting.controllerInterface;
    return g_controllerStarted;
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
    return WriteFileAtomically(GetSaveFolder() + "/" + name, data, size);
}

int32_t RemoteRead(const char* name, void* data, uint32_t capacity) {
    if (!ValidName(name)) return -1;
    std::FILE* file = std::fopen((GetSaveFolder() + "/" + name).c_str(), "rb");
    if (file == nullptr) return -1;
    const size_t read = data != nullptr ? std::fread(data, 1, capacity, file) : 0;
    std::fclose(file);
    return static_cast<int32_t>(read);
}

int32_t RemoteSize(const char* name) {
    if (!ValidName(name)) return -1;
    std::error_code error;
    const auto size = std::filesystem::file_size(GetSaveFolder() + "/" + name, error);
    return error || size > 0x7FFFFFFF ? -1 : static_cast<int32_t>(size);
}

bool RemoteExists(const char* name) {
    return RemoteSize(name) >= 0;
}

bool RemoteDelete(const char* name) {
    if (!ValidName(name)) return false;
    return std::remove((GetSaveFolder() + "/" + name).c_str()) == 0;
}

bool SetAchievement(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    std::lock_guard<std::mutex> lock(g_storeLock);
    LoadStatsLocked();
    g_achievements[name] = true;
    return true;
}

bool ClearAchievement(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    std::lock_guard<std::mutex> lock(g_storeLock);
    LoadStatsLocked();
    g_achievements[name] = false;
    return true;
}

bool GetAchievement(const char* name, bool* achieved) {
    if (name == nullptr || achieved == nullptr) return false;
    std::lock_guard<std::mutex> lock(g_storeLock);
    LoadStatsLocked();
    const auto it = g_achievements.find(name);
    *achieved = it != g_achievements.end() && it->second;
    return true;
}

bool SetStat(const char* name, int32_t value) {
    if (name == nullptr || name[0] == '\0') return false;
    std::lock_guard<std::mutex> lock(g_storeLock);
    LoadStatsLocked();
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
    std::string text;
    for (const auto& [name, on] : g_achievements) text += "a:" + name + "=" + (on ? "1" : "0") + "\n";
    for (const auto& [name, value] : g_stats) text += "s:" + name + "=" + std::to_string(value) + "\n";
    return WriteFileAtomically(SaveFolderLocked() + "/stats.txt", text.data(), text.size());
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
    g_statsFault = {};
}

}  // namespace plat::store
