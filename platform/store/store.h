// plat::store: the store platform as the game sees it: start-up and shut-down with the client
// (a virtual "steam.exe" process in the os process list while the client runs, which a test can
// end), per-frame callbacks (counted), the application id, the game language, the controller
// interface (action-set and action handles from their names), remote storage as files in a save
// folder (written through a temporary file, flushed and renamed: a crash never leaves a torn
// save), achievements and stats in one local file, and the overlay and store page (recorded).
// The default setting is a running client with every interface; tests make it absent so the
// error paths run. It cannot reach a real store, cloud or controller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::store {

struct StoreSetting {
    bool available = true;  // the store platform's library answers
    bool friendsInterface = true;
    bool overlayEnabled = true;
    bool overlayActive = false;
    uint64_t appId = 0;
    bool clientRunning = true;  // the client process exists when the store starts
    bool controllerInterface = true;
    std::string language = "english";  // empty: from the system locale
    std::string saveFolder;  // empty: <config folder>/remote (see plat::os registry.h)
    uint32_t activeInputType = 0;  // 1-5 as the platform reports the active controller, 0 none
    std::string installDirectory;  // where the store installed the game (empty: unknown)
};

void SetStoreSetting(const StoreSetting& setting);
StoreSetting GetStoreSetting();
void SetOverlayActive(bool active);

// ActivateGameOverlayToStore: recorded; the overlay becomes active.
void ActivateOverlayToStore(uint64_t appId, uint32_t option);
std::vector<uint64_t> TakeOpenedStorePages();

// ---- start-up and callbacks ----
// False when the platform is not available or the client is not running. Starting registers the
// client process (once).
bool StartStore();
void ShutdownStore();
bool IsStoreStarted();
void RunStoreCallbacks();
uint32_t GetStoreCallbackRuns();
// The client process id (0 when none), and ending it as the user would.
uint32_t GetStoreClientProcess();
bool EndStoreClient();
inline constexpr const char* kStoreClientModule = "steam.exe";
uint64_t GetStoreAppId();
// The game language name ("english", "japanese", ...).
std::string GetStoreGameLanguage();
// The game's install directory into out[capacity] (cut to capacity - 1 bytes, always
// terminated); its length. Empty (0) while the store is not started or the application id is 0.
uint32_t GetStoreInstallDirectory(char* out, uint32_t capacity);

// ---- controller interface ----
// False when the interface is not offered (or the store is not started).
bool StartStoreController();
bool IsStoreControllerStarted();
// Non-zero handles, one per distinct name; 0 before StartStoreController or for an empty name.
uint64_t GetActionSetHandle(const char* name);
uint64_t GetDigitalActionHandle(const char* name);
uint64_t GetAnalogActionHandle(const char* name);
// Every name asked for, in order ("set:", "digital:" or "analog:" in front).
std::vector<std::string> TakeActionLookups();

// ---- remote storage ----
std::string GetSaveFolder();
bool RemoteWrite(const char* name, const void* data, uint32_t size);
// Bytes read (at most capacity), -1 when the file is missing.
int32_t RemoteRead(const char* name, void* data, uint32_t capacity);
int32_t RemoteSize(const char* name);  // -1 when missing
bool RemoteExists(const char* name);
bool RemoteDelete(const char* name);

// ---- achievements and stats (file "stats.txt" in the save folder) ----
bool SetAchievement(const char* name);
bool ClearAchievement(const char* name);
bool GetAchievement(const char* name, bool* achieved);
bool SetStat(const char* name, int32_t value);
bool GetStat(const char* name, int32_t* value);
// Writes the achievements and stats to the file; false when it cannot be written.
bool StoreStats();

// What the last read of the stats file found damaged: lines that are not "a:<name>=<value>" or
// "s:<name>=<value>" (skipped, as always), and values that are not whole numbers in 32 bits
// (kept as read, as always). This layer sits below the engine's bad-data report, so its engine
// caller reports what it finds; each read's damage is handed out once.
struct StatsFileFault {
    std::string path;  // the stats file
    uint64_t offset = 0;  // byte offset of the first damaged line
    const char* what = "";  // what is wrong with that line
    uint32_t damagedLines = 0;
};
// True, and `out` filled, when the stats file was read since the last call and had damage.
bool TakeStatsFileFault(StatsFileFault* out);

// Back to the default setting with nothing started or recorded (files stay).
void ResetStore();

}  // namespace plat::store
