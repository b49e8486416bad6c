// Screen mode and window settings: the registry key access (RegistryKey), the settings record
// kept under "Software\Corvane Inc.\Quorvel Two" (mode, full-screen size, window size), the two
// size lists of the game window's output, switching between the three screen modes, centring the
// window and the requested-change record the frame loop works off (ScreenState). Stored sizes are
// parsed as 32-bit numbers and clamped to the largest listed size and to 1024 x 576 before they
// narrow to 16 bits. Main thread only.
#pragma once

#include <cstdint>

#include "engine/app/frame_services.h"
#include "engine/foundation/display_mode_list.h"

namespace varo {

inline constexpr const char* kScreenRegistryPath = "Software\\Corvane Inc.\\Quorvel Two";
inline constexpr uint32_t kRegistryRootCurrentUser = 2;  // any root kind other than 0, 1, 3, 4

// Screen modes: 0 windowed, 1 full-screen window, 2 exclusive full screen; 3 no mode (requests).
inline constexpr uint8_t kScreenModeWindowed = 0;
inline constexpr uint8_t kScreenModeBorderless = 1;
inline constexpr uint8_t kScreenModeFullScreen = 2;
inline constexpr uint8_t kScreenModeNone = 3;

// ApplyScreenMode / RequestScreenMode answers.
inline constexpr int32_t kScreenApplyDone = 0;
inline constexpr int32_t kScreenApplyDeferred = 1;
inline constexpr int32_t kScreenRequestStored = 2;
inline constexpr int32_t kScreenApplyFailed = 3;

// The style of the game window in windowed mode.
inline constexpr uint32_t kGameWindowStyle = 0x00C00000u | 0x00080000u | 0x00020000u;

struct SCREEN_SETTINGS {
    uint8_t mode = 0;
    uint16_t fullScreenWidth = 0;
    uint16_t fullScreenHeight = 0;
    uint16_t windowWidth = 0;
    uint16_t windowHeight = 0;
};

// A registry key handle. Paths take '/' or '\'; root kinds 0 classes root, 1 current config,
// 3 local machine, 4 users, anything else current user; access 1 write, 2 read / create / set,
// anything else read. The key is created when missing.
class RegistryKey {
public:
    static constexpr uint32_t kTextCapacity = 63;
    static constexpr uint32_t kValueBufferSize = 2048;

    RegistryKey() = default;
    ~RegistryKey() { Close(); }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    bool Open(uint32_t rootKind, const char* path, uint32_t accessKind);
    void Close();
    void Flush() {}
    bool IsOpen() const { return m_open; }
    bool SetString(const char* name, const char* text);
    bool SetDword(const char* name, uint32_t value);
    bool SetQword(const char* name, uint64_t value);
    // A text value as a decimal number, or a 32/64-bit value as it is; false for other types.
    bool GetValue(const char* name, uint64_t* out);
    // Text (at most 62 characters), or a number as its decimal text, into out[63].
    bool GetText(const char* name, char* out);
    bool Exists(const char* name);
    bool DeleteValue(const char* name);

private:
    bool CanWrite() const { return m_open && m_access != 0; }

    char m_path[256] = {};
    uint32_t m_root = 0;
    uint8_t m_access = 0;  // 0 read, 1 write
    bool m_open = false;
};
bool DeleteRegistryKey(uint32_t rootKind, const char* path);

// False when the key cannot be opened; fields without a usable value keep the caller's values.
bool LoadScreenSettings(SCREEN_SETTINGS* settings);
bool SaveScreenSettings(const SCREEN_SETTINGS& settings);

// The process-wide screen state (current and requested mode and indexes, display-changed flag).
ScreenState& GetScreenState();
void SetGameWindow(uint64_t window);
uint64_t GetGameWindow();
int32_t GetGameOutput();
// Asks the device for the remembered output's modes and rebuilds both size lists from them; an
// output without modes offers only 1920 x 1080 and no full screen.
void RebuildDisplayModes();
bool IsFullScreenAvailable();
// Index of the largest-area mode of the last rebuild.
uint16_t GetLargestModeIndex();
// 0 done, 1 deferred (exclusive full screen asked while in the background: minimised), 3 failed.
int32_t ApplyScreenMode(uint8_t mode, int16_t sizeIndex, bool sameMode);
// 2 when stored as a request; otherwise ApplyScreenMode's non-zero answer, or 0 once current.
int32_t RequestScreenMode(uint8_t mode, int16_t sizeIndex, bool later);
void CenterWindowOnMonitor();
bool IsGameOutputChanged();

// ---- size lists (the full-screen list for modes 1 and 2, the window list for mode 0) ----
const DisplaySizeList& GetScreenSizeList(uint8_t mode);
uint32_t GetScreenSizeCount(uint8_t mode);
bool GetScreenSizeAt(uint8_t mode, int32_t index, DisplaySize* out);
int32_t FindScreenSizeIndex(uint8_t mode, DisplaySize size);  // -1 when absent
uint16_t FindNearestScreenSize(uint8_t mode, DisplaySize size, DisplaySize* out);
uint16_t FindLargestScreenSize(uint8_t mode, DisplaySize* out);

// Back to the state before start-up (tests).
void ResetScreenState();

}  // namespace varo
