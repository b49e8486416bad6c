// The start-up: an ordered table of named steps from the system configuration to the first scene.
// Each step records its name in the StartupLog when it runs and answers whether it succeeded; its
// row says what a failure means (ignored, AppInit answers false, or a fatal error code, which
// ends the process). A row runs the engine's own work and then the game's part, which the row
// names as a member of the game's record (app_game_hooks.h); a row with neither passes. A
// failure injected for a name that no start-up or teardown row has is a start-up error.
// Whichever way AppInit ends (short of a fatal end), the system configuration is released.
#pragma once

#include <cstdint>

#include "engine/app/app_game_hooks.h"

namespace varo {

class CObject;
class CCamera;

enum class StepFailure : uint8_t {
    kIgnored,  // the result is not tested
    kReturnFalse,  // AppInit answers false at once
    kFatal,  // the row's error code is shown as fatal
};

struct AppStepRow {
    const char* name;
    StepFailure failure;
    uint32_t errorCode;  // name hash of the error code (kFatal only)
    AppStepFn defaultStep;  // the engine's own work, or null
    AppStepFn AppGameHooks::*gameStep;  // the game's part, or null
};

// Runs every step in order. True when all succeeded; false after a step whose failure makes
// AppInit answer false (and after a fatal report that returned, as under a test's capture), and
// before any step when an injected failure names no row.
bool AppInit();

// The rows in order (for inspection and tests).
const AppStepRow* GetAppInitSteps(uint32_t* count);
// Runs one row's work as AppInit does: the engine's part, then the game's; true when both (or
// the parts there are) succeeded. Neither records the row nor applies its failure rule.
bool RunAppInitRow(const AppStepRow& row);

// ---- Values the start-up publishes ----

// The game language and its variant (0: the Latin-American form of Spanish, -1: none).
int32_t GetGameLanguage();
int32_t GetGameLanguageVariant();
void SetGameLanguage(int32_t language, int32_t variant);
// Language and variant from the store's language number: 0, 1, 2, 6, 7, 12 stay (variant -1); 3
// stays and takes variant 0 when the locale's characters 3 and 4 are one of the Latin-American
// region codes (`localeCount` counts the terminator; below 5 means no region); everything else,
// and any number without the store, is English (1, -1).
void SelectGameLanguage(bool storeAvailable, int32_t storeLanguage, const char16_t* locale,
                        int32_t localeCount, int32_t* outLanguage, int32_t* outVariant);

// The store's language name as the start-up's number (0 Japanese ... 18 Korean); -1 for a name
// the table does not hold.
int32_t StoreLanguageNumber(const char* name);

// Physics worker threads for a processor core count: cores - 2, clamped to 2..4.
uint32_t PhysicsWorkerCount(uint32_t cores);

// The camera table (4 entries, a slot is null when its allocation failed).
inline constexpr uint32_t kAppCameraCount = 4;
CCamera* GetAppCamera(uint32_t index);

// What the store reports to the start-up (the store layer installs these; the defaults stand for
// "no store": not available, language -1).
struct StoreStartupInfo {
    bool available = false;
    int32_t language = -1;
    const char* installDirectory = "";  // empty when unknown
};
void SetStoreStartupInfo(const StoreStartupInfo& info);
const StoreStartupInfo& GetStoreStartupInfo();
// The archive list's loader (the file system's LoadArchiveList unless a test replaces it; null
// restores it). When it fails, the start-up is fatal only while the store is available and the
// current directory (null: the process's own) contains the store's install directory.
void SetArchiveListLoader(AppStepFn loader, const char* currentDirectory = nullptr);
// The system's default locale name (UTF-16) used by the language step; null: none.
void SetSystemLocaleName(const char16_t* locale);

// The root object created by the start-up (null before it or after the teardown).
CObject* GetAppRootObject();

// Teardown halves of the root object and the camera table (each safe when nothing exists).
void ReleaseAppRootObject();
void ReleaseAppCameras();

// Reads a whole file below the data root into memory of allocator `areaId` (process heap when
// the area has no allocator). Null when missing or empty; *outSize gets the byte count.
void* ReadDataFileWhole(const char* path, uint8_t areaId, uint32_t* outSize);
void FreeDataFile(void* data, uint8_t areaId);

}  // namespace varo
