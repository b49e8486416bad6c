// plat::store: the store platform as the game sees it: start-up and shut-down with the client
// (a virtual "steam.exe" process in the os process list while the client runs, which a test can
// end), per-frame callbacks (counted), the application id, the game language, the controller
// interface (action-set and action handles from their names), remote storage as files in a save
// folder (written through a temporary file, flushed and renamed: a crash never leaves a torn
// save), achievements and stats in one local file, and the overlay and store page (recorded).
// Asynchronous work (remote reads and writes, the stats request and store, overlay changes)
// completes only inside RunStoreCallbacks, the per-frame pump, after a settable number of pumps;
// tests can refuse calls, fail completions with a platform result code, or stop a write between
// its temporary file and the rename (as a crash would).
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
    uint64_t userId = 76561197960265729ull;  // the signed-in user
    // The achievements the platform knows; empty: every name is known.
    std::vector<std::string> achievementNames;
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
// The signed-in user (0 and false while the store is not started).
uint64_t GetStoreUserId();
bool IsStoreUserSignedIn();

// ---- controller interface ----
// False when the interface is not offered (or the store is not started).
bool StartStoreController();
void ShutdownStoreController();
bool IsStoreControllerStarted();
// Non-zero handles, one per distinct name; 0 before StartStoreController or for an empty name.
uint64_t GetActionSetHandle(const char* name);
uint64_t GetDigitalActionHandle(const char* name);
uint64_t GetAnalogActionHandle(const char* name);
// Every name asked for, in order ("set:", "digital:" or "analog:" in front).
std::vector<std::string> TakeActionLookups();

// ---- remote storage ----
// Names are paths below the save folder ("USERDATA07/data.bin"): no empty, "." or ".." part,
// no backslash, no ".tmp" ending (the temporary files).
std::string GetSaveFolder();
bool RemoteWrite(const char* name, const void* data, uint32_t size);
// Bytes read (at most capacity), -1 when the file is missing.
int32_t RemoteRead(const char* name, void* data, uint32_t capacity);
int32_t RemoteSize(const char* name);  // -1 when missing
bool RemoteExists(const char* name);
bool RemoteDelete(const char* name);

// ---- achievements and stats (file "stats.txt" in the save folder) ----
// Set, clear and get answer false for a name the platform does not know (StoreSetting).
bool SetAchievement(const char* name);
bool ClearAchievement(const char* name);
bool GetAchievement(const char* name, bool* achieved);
bool SetStat(const char* name, int32_t value);
bool GetStat(const char* name, int32_t* value);
// Writes the achievements and stats to the file; false when it cannot be written.
bool StoreStats();

// What the last read of the stats file found damaged: lines that are not "a:<name>=<value>" or
// "s:<name>=<value>" (skipped), and values that are not whole numbers in 32 bits (an
// achievement's is read as before; a stat's is not loaded, so GetStat answers false for it, and a
// store writes it back as the file had it until the stat is set). This layer sits below the
// engine's bad-data report, so its engine caller reports what it finds; each read's damage is
// handed out once.
struct StatsFileFault {
    std::string path;  // the stats file
    uint64_t offset = 0;  // byte offset of the first damaged line
    const char* what = "";  // what is wrong with that line
    uint32_t damagedLines = 0;
};
// True, and `out` filled, when the stats file was read since the last call and had damage.
bool TakeStatsFileFault(StatsFileFault* out);

// ---- callbacks and call results, delivered by RunStoreCallbacks on the calling thread ----
// The platform's result codes the layer uses.
inline constexpr int32_t kStoreResultOk = 1;
inline constexpr int32_t kStoreResultFail = 2;
inline constexpr int32_t kStoreResultInvalidParam = 8;
inline constexpr int32_t kStoreResultFileNotFound = 9;

enum class StoreEventKind : uint32_t {
    kStatsReceived = 1101,
    kStatsStored = 1102,
    kAchievementStored = 1103,
    kOverlayActivated = 331,
    kRemoteWriteDone = 1331,
    kRemoteReadDone = 1332,
};
struct StoreEvent {
    StoreEventKind kind = StoreEventKind::kStatsReceived;
    uint64_t gameId = 0;  // the application id (stats events)
    int32_t result = kStoreResultOk;
    uint64_t userId = 0;  // stats received
    uint8_t active = 0;  // overlay activated
    uint64_t call = 0;  // remote completions: the call handle
};
using StoreHandler = void (*)(void* context, const StoreEvent& event);
// A listener receives every stats and overlay event; its id (0 when refused).
uint32_t AddStoreListener(StoreHandler handler, void* context);
void RemoveStoreListener(uint32_t id);
// Binds the completion of one call to a handler (a new binding replaces the old); withdrawn
// bindings are never called. False for call 0.
bool SetStoreCallResult(uint64_t call, StoreHandler handler, void* context);
void CancelStoreCallResult(uint64_t call);

// ---- asynchronous remote storage ----
// The remote files, by index in path order (temporary files never show).
uint32_t GetRemoteFileCount();
// Name and size of file `index`; false past the end.
bool GetRemoteFileNameAndSize(uint32_t index, std::string* name, int32_t* size);
// Starts reading `size` bytes from `offset`; the call handle, 0 when the store is not started,
// the name is bad, the file is missing or the call is refused.
uint64_t RemoteReadAsync(const char* name, uint32_t offset, uint32_t size);
// Copies a completed read's bytes (at most `size`) into `buffer` and forgets them; false for a
// call that did not complete with kStoreResultOk.
bool RemoteReadAsyncComplete(uint64_t call, void* buffer, uint32_t size);
// Starts writing a copy of the data; the call handle or 0. At completion the file is written
// through a temporary file, flushed and renamed.
uint64_t RemoteWriteAsync(const char* name, const void* data, uint32_t size);

struct RemoteFaults {
    uint32_t latencyPumps = 0;  // extra pumps before a call completes (0: the next pump)
    uint32_t refuseStarts = 0;  // the next N calls get handle 0
    uint32_t failCompletions = 0;  // the next N completions carry failCode and do nothing
    int32_t failCode = kStoreResultFail;
    bool stopBeforeRename = false;  // writes leave their temporary file and fail, as in a crash
};
void SetRemoteFaults(const RemoteFaults& faults);
RemoteFaults GetRemoteFaults();

// ---- user stats, delivered as events ----
// Asks for the current user's stats; false when the store is not started. The next pump sends
// kStatsReceived (result kStoreResultOk and the user id, or an injected result).
bool RequestCurrentStats();
// Stores the stats (writes the stats file) at the next pump and sends kStatsStored.
bool StoreUserStats();
// The next stats receive or store completes with this result instead (one each).
void FailNextStatsReceive(int32_t result);
void FailNextStatsStore(int32_t result);
// How many times the stats file was written by StoreUserStats.
uint32_t GetStatsStoreCount();

// Back to the default setting with nothing started or recorded (files stay).
void ResetStore();

}  // namespace plat::store
