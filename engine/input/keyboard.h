// CKeyboard / CKeyboardWin: the keyboard device. Holds the held, pressed, released and repeat
// bitmaps of the 105 logical keys, the layout (0..6), the enabled-layout set and the two
// 105-entry remap tables (scanned -> logical and back; -1 = the index itself).
// CKeyboardWin detects the layout from the keyboard layout name, which headless runs take from a
// hook (no hook = the name cannot be read). Invariant: the tables always match the layout applied last.
#pragma once

#include <cstdint>

#include "engine/input/input_device.h"

namespace varo {

inline constexpr int32_t kKeyboardKeyCount = 105;
inline constexpr int32_t kKeyboardLayoutCount = 7;
// Key k of a bitmap is bit 0x80 >> (k % 8) of byte k / 8.
inline constexpr uint32_t kKeyBitmapBytes = 14;
inline constexpr int32_t kKeyReturn = 39;
inline constexpr int32_t kKeyLeftAlt = 63;
inline constexpr int32_t kKeyRightAlt = 64;

enum KeyMap : uint32_t { kKeyMapHeld, kKeyMapPressed, kKeyMapReleased, kKeyMapRepeat, kKeyMapCount };

class CKeyboard : public CInputDevice {
public:
    CKeyboard();
    bool Open() override;  // detects and applies the layout
    // Slots 5..7 (key tests) belong to the key state; slot 8 detects the layout (base: nothing).
    virtual bool IsAnyKeyOn() const { return AnyKey(kKeyMapHeld); }
    virtual bool IsAnyKeyPressed() const { return AnyKey(kKeyMapPressed); }
    virtual bool IsAnyKeyReleased() const { return AnyKey(kKeyMapReleased); }
    virtual void DetectLayout() {}

    // The key bitmaps (logical keys). A key or map out of range tests false and is not stored.
    bool TestKey(uint32_t map, int32_t key) const;
    void SetKey(uint32_t map, int32_t key);
    void ClearKey(uint32_t map, int32_t key);
    void ClearKeyMaps();
    const uint8_t* GetKeyMap(uint32_t map) const { return map < kKeyMapCount ? m_keys[map] : nullptr; }
    // Takes the press of the return key away (whoever used it first).
    void ConsumeReturnPress() { ClearKey(kKeyMapPressed, kKeyReturn); }

    // Rebuilds both remap tables from the layout; a layout outside 0..6 changes nothing.
    void ApplyLayout();
    void ResetRemapTables();
    // Logical index of a scanned index (and the reverse); the index itself when unmapped or out of range.
    int32_t ToLogical(int32_t scanned) const;
    int32_t ToPhysical(int32_t logical) const;
    int32_t GetLayout() const { return m_layout; }
    void SetLayout(int32_t layout) { m_layout = layout; }
    uint32_t GetEnabledLayouts() const { return m_enabledLayouts; }
    void SetEnabledLayouts(uint32_t mask) { m_enabledLayouts = mask; }
    bool IsLayoutEnabled(int32_t layout) const;

    // Process-wide layout used when detection finds nothing usable (1 at start).
    static int32_t GetDefaultLayout();
    static void SetDefaultLayout(int32_t layout);

protected:
    bool AnyKey(uint32_t map) const;

    uint8_t m_keys[kKeyMapCount][kKeyBitmapBytes] = {};
    int32_t m_toLogical[kKeyboardKeyCount];
    int32_t m_toPhysical[kKeyboardKeyCount];
    int32_t m_layout = 0;
    uint32_t m_enabledLayouts = 3;
};

// Reads the keyboard layout name (8 hex digits, e.g. "00000409") into `out`; false when it cannot.
using KeyboardLayoutNameFn = bool (*)(char* out, uint32_t capacity);

class CKeyboardWin : public CKeyboard {
public:
    const char* GetName() const override { return "Win Keyboard"; }
    // Reads the virtual keys of the scan table into the held map (through the to-logical table);
    // pressed and released are the changes since the last update. While the game window is not
    // in front nothing is read, so nothing is reported released when focus is lost.
    void Update(float seconds) override;
    // Layout id from the layout name (0x409 when unreadable, -1 when not hex); the first of the
    // seven language lists holding it gives the layout when enabled, else the default layout.
    void DetectLayout() override;

    // Layout group of a language id (0..6), -1 when no list holds it.
    static int32_t FindLayoutGroup(int32_t languageId);
    // Headless source of the layout name; null = unreadable.
    static void SetLayoutNameHook(KeyboardLayoutNameFn hook);
};

}  // namespace varo
