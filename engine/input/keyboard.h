// CKeyboard / CKeyboardWin: the keyboard device. 105 logical keys (the positions of a Japanese
// keyboard) as held, pressed, released and repeat bitmaps with hold times; the layout (0..6) of
// the user's keyboard maps scanned keys to logical ones through two 105-entry tables (-1 = the
// index itself). CKeyboardWin reads the keys through the input layer each frame, keeps the raw
// press and release state of all 256 virtual keys, and detects the layout from the keyboard
// layout identifier. Invariant: the remap tables always match the layout applied last. Main
// thread only.
#pragma once

#include <cstdint>

#include "engine/input/input_device.h"
#include "engine/input/keyboard_types.h"

namespace varo {

inline constexpr int32_t kKeyboardLayoutCount = 7;

// The four key bitmaps of the keyboard.
enum KeyMap : uint32_t { kKeyMapHeld, kKeyMapPressed, kKeyMapReleased, kKeyMapRepeat, kKeyMapCount };

class CKeyboard : public CInputDevice {
public:
    CKeyboard();

    // Slot 2: detects the layout (slot 8) and applies it.
    bool Open() override;
    // Slot 4: the base runs the repeat update only.
    void Update(float dt) override { RunRepeatUpdate(dt, false); }
    // Slots 5..8.
    virtual bool IsAnyKeyOn() const { return m_bitmaps[kKeyMapHeld].Any(); }
    virtual bool IsAnyKeyPressed() const { return m_bitmaps[kKeyMapPressed].Any(); }
    virtual bool IsAnyKeyReleased() const { return m_bitmaps[kKeyMapReleased].Any(); }
    virtual void DetectLayout() {}

    // A key or map out of range tests false and is not stored.
    bool TestKey(uint32_t map, int32_t key) const { return map < kKeyMapCount && m_bitmaps[map].Test(key); }
    void SetKey(uint32_t map, int32_t key) {
        if (map < kKeyMapCount) m_bitmaps[map].Set(key);
    }
    void ClearKey(uint32_t map, int32_t key) {
        if (map < kKeyMapCount) m_bitmaps[map].Clear(key);
    }
    void ClearKeyMaps();
    const KEY_BITMAP& GetBitmap(uint32_t map) const { return m_bitmaps[map < kKeyMapCount ? map : kKeyMapHeld]; }
    const uint8_t* GetKeyMap(uint32_t map) const { return map < kKeyMapCount ? m_bitmaps[map].bytes : nullptr; }
    float GetHoldTime(int32_t key) const { return key >= 0 && key < kKeyboardKeyCount ? m_holdTimes[key] : 0.0f; }
    // Clears the pressed bit of the return key, so one press is handled once.
    void ConsumeReturnPress() { m_bitmaps[kKeyMapPressed].Clear(kKeyReturn); }

    // Rebuilds both remap tables from the layout; a layout outside 0..6 changes nothing.
    void ApplyLayout();
    void ResetRemapTables();
    // Logical index of a scanned index (and the reverse); the index itself when unmapped or out of range.
    int32_t ToLogical(int32_t scanned) const;
    int32_t ToPhysical(int32_t logical) const;
    int32_t GetLayout() const { return m_layout; }
    void SetLayout(int32_t layout) { m_layout = layout; }
    void SetEnabledLayouts(uint32_t mask) { m_enabledLayouts = mask; }
    bool IsLayoutEnabled(int32_t layout) const;

    // Process-wide layout used when detection finds nothing usable (1 at start).
    static int32_t GetDefaultLayout();
    static void SetDefaultLayout(int32_t layout);

protected:
    // The pad repeat rule over the 105 keys with the pressed bitmap as source; `firesAtZero` lets
    // a key fire when t - p is 0 (the Windows keyboard's rule) rather than only above 0.
    void RunRepeatUpdate(float dt, bool firesAtZero);

    KEY_BITMAP m_bitmaps[kKeyMapCount] = {};
    float m_holdTimes[kKeyboardKeyCount] = {};
    float m_repeatDelay = 0.3f;
    float m_repeatInterval = 0.06f;
    float m_prevStep = 0.0f;
    int32_t m_toLogical[kKeyboardKeyCount];
    int32_t m_toPhysical[kKeyboardKeyCount];
    int32_t m_layout = 0;
    uint32_t m_enabledLayouts = 3;
    friend struct KeyboardPeek;  // read accessors only tests use
};

class CKeyboardWin : public CKeyboard {
public:
    const char* GetName() const override { return "Win Keyboard"; }
    // Detects and applies the layout, zero-fills the raw arrays.
    bool Open() override;
    // Reads the 105 scanned keys (only while the game window is in front) and the raw keyboard.
    void Update(float dt) override;
    // Any of the 105 keys released this frame.
    bool IsAnyKeyOn() const override { return m_bitmaps[kKeyMapReleased].Any(); }
    bool IsAnyKeyPressed() const override;
    bool IsAnyKeyReleased() const override;
    // Layout id from the layout name (0x409 when unreadable, -1 without hex digits); the first
    // of the seven language lists holding it gives the layout when enabled, else the default.
    void DetectLayout() override;

    bool IsRawPressed(uint32_t virtualKey) const { return virtualKey < 256 && m_rawPressed[virtualKey] != 0; }
    bool IsRawReleased(uint32_t virtualKey) const { return virtualKey < 256 && m_rawReleased[virtualKey] != 0; }

    // Layout group of a language id (0..6), -1 when no list holds it.
    static int32_t FindLayoutGroup(int32_t languageId);

private:
    uint8_t m_prevRaw[256] = {};
    uint8_t m_rawReleased[256] = {};
    uint8_t m_rawPressed[256] = {};
};

}  // namespace varo
