// CKeyboard / CKeyboardWin: key bitmaps, the scan of the virtual keys, layout remap tables and
// layout detection from the layout name.
#include "engine/input/keyboard.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "engine/input/input_device_set.h"
#include "platform/input/input_devices.h"

namespace varo {

namespace keyboard_detail {

struct RemapPair {
    int8_t scanned, logical;
};

constexpr RemapPair kLayout0[] = {{0, 0}};
constexpr RemapPair kLayout1[] = {{89, 98}, {95, 94}, {97, 95}, {88, 89}, {98, 88}, {94, 97}};
constexpr RemapPair kLayout2[] = {{16, 0},  {0, 16},  {22, 25}, {25, 22}, {90, 12}, {95, 91},
                                  {91, 98}, {97, 94}, {88, 95}, {12, 89}, {94, 88}, {96, 97},
                                  {92, 90}, {93, 92}, {89, 93}, {98, 96}};
constexpr RemapPair kLayout3[] = {{25, 24}, {24, 25}, {95, 91}, {97, 98}, {88, 94},
                                  {89, 95}, {94, 89}, {98, 88}, {93, 97}, {91, 93}};
constexpr RemapPair kLayout45[] = {{95, 91}, {97, 98}, {88, 94}, {89, 95},
                                   {94, 89}, {98, 88}, {93, 97}, {91, 93}};
constexpr RemapPair kLayout6[] = {{89, 98}, {95, 94}, {97, 95}, {98, 88}, {96, 97}};

struct LayoutPairs {
    const RemapPair* pairs;
    uint32_t count;
};
constexpr LayoutPairs kLayoutPairs[kKeyboardLayoutCount] = {
    {kLayout0, std::size(kLayout0)}, {kLayout1, std::size(kLayout1)},   {kLayout2, std::size(kLayout2)},
    {kLayout3, std::size(kLayout3)}, {kLayout45, std::size(kLayout45)}, {kLayout45, std::size(kLayout45)},
    {kLayout6, std::size(kLayout6)},
};

constexpr int32_t kIdsJapanese[] = {0x411};
constexpr int32_t kIdsEnglish[] = {0xC09,  0x2809, 0x1009, 0x1809, 0x2009,
                                   0x1409, 0x1C09, 0x2C09, 0x809,  0x409};
constexpr int32_t kIdsFrench[] = {0x40C, 0x80C, 0xC0C, 0x140C, 0x100C};
constexpr int32_t kIdsGerman[] = {0x407, 0xC07, 0x1407, 0x1007, 0x807};
constexpr int32_t kIdsItalian[] = {0x410, 0x810};
constexpr int32_t kIdsSpanish[] = {0x40A,  0x2C0A, 0x400A, 0x340A, 0x240A, 0x140A, 0x1C0A,
                                   0x300A, 0x100A, 0x480A, 0x80A,  0x4C0A, 0x180A, 0x280A,
                                   0x500A, 0x3C0A, 0x440A, 0x380A, 0x200A};
constexpr int32_t kIdsRussian[] = {0x419, 0x819};

struct LanguageList {
    const int32_t* ids;
    uint32_t count;
};
constexpr LanguageList kLanguageLists[kKeyboardLayoutCount] = {
    {kIdsJapanese, std::size(kIdsJapanese)}, {kIdsEnglish, std::size(kIdsEnglish)},
    {kIdsFrench, std::size(kIdsFrench)},     {kIdsGerman, std::size(kIdsGerman)},
    {kIdsItalian, std::size(kIdsItalian)},   {kIdsSpanish, std::size(kIdsSpanish)},
    {kIdsRussian, std::size(kIdsRussian)},
};

int32_t g_defaultLayout = 1;
KeyboardLayoutNameFn g_layoutNameHook = nullptr;

// Hex text to a number: -1 when the text starts with no hex digit.
int32_t ParseLayoutId(const char* text) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 16);
    if (end == text) return -1;
    return static_cast<int32_t>(value);
}

// The scan table: the virtual key that drives each logical key. The either-side keys (59, 62, 65)
// are driven by both of their keys; 100..102 have no key.
struct ScanEntry {
    uint8_t virtualKey;
    uint8_t logical;
};
constexpr auto kScanTable = [] {
    std::array<ScanEntry, 105> table{};
    uint32_t n = 0;
    auto add = [&](uint8_t vk, uint8_t logical) { table[n++] = {vk, logical}; };
    for (uint8_t i = 0; i < 26; ++i) add(static_cast<uint8_t>(0x41 + i), i);
    for (uint8_t i = 0; i < 9; ++i) add(static_cast<uint8_t>(0x31 + i), static_cast<uint8_t>(26 + i));
    add(0x30, 35);
    add(0x20, 36);
    add(0x09, 37);
    add(0x08, 38);
    add(0x0D, 39);
    for (uint8_t i = 0; i < 12; ++i) add(static_cast<uint8_t>(0x70 + i), static_cast<uint8_t>(40 + i));
    add(0x21, 52);
    add(0x22, 53);
    add(0x2C, 54);
    add(0x13, 55);
    add(0x1B, 56);
    add(0xA2, 57);
    add(0xA3, 58);
    add(0xA2, 59);
    add(0xA3, 59);
    add(0xA0, 60);
    add(0xA1, 61);
    add(0xA0, 62);
    add(0xA1, 62);
    add(0xA4, 63);
    add(0xA5, 64);
    add(0xA4, 65);
    add(0xA5, 65);
    add(0x26, 66);
    add(0x28, 67);
    add(0x25, 68);
    add(0x27, 69);
    add(0x23, 70);
    add(0x2E, 71);
    for (uint8_t i = 0; i < 9; ++i) add(static_cast<uint8_t>(0x61 + i), static_cast<uint8_t>(72 + i));
    add(0x60, 81);
    add(0x6A, 82);
    add(0x6B, 83);
    add(0x6D, 84);
    add(0x6E, 85);
    add(0x6F, 86);
    constexpr uint8_t kSpecific[13] = {0xE2, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF};
    for (uint8_t i = 0; i < 13; ++i) add(kSpecific[i], static_cast<uint8_t>(87 + i));
    add(0x2D, 103);
    add(0x24, 104);
    return n == table.size() ? table : std::array<ScanEntry, 105>{};
}();
static_assert(kScanTable[104].logical == 104 && kScanTable[104].virtualKey == 0x24, "the scan table is full");

}  // namespace keyboard_detail

bool CKeyboard::TestKey(uint32_t map, int32_t key) const {
    if (map >= kKeyMapCount || key < 0 || key >= kKeyboardKeyCount) return false;
    return (m_keys[map][key / 8] & (0x80u >> (key % 8))) != 0;
}

void CKeyboard::SetKey(uint32_t map, int32_t key) {
    if (map >= kKeyMapCount || key < 0 || key >= kKeyboardKeyCount) return;
    m_keys[map][key / 8] = static_cast<uint8_t>(m_keys[map][key / 8] | (0x80u >> (key % 8)));
}

void CKeyboard::ClearKey(uint32_t map, int32_t key) {
    if (map >= kKeyMapCount || key < 0 || key >= kKeyboardKeyCount) return;
    m_keys[map][key / 8] = static_cast<uint8_t>(m_keys[map][key / 8] & ~(0x80u >> (key % 8)));
}

void CKeyboard::ClearKeyMaps() {
    std::memset(m_keys, 0, sizeof m_keys);
}

bool CKeyboard::AnyKey(uint32_t map) const {
    for (int32_t key = 0; key < kKeyboardKeyCount; ++key) {
        if (TestKey(map, key)) return true;
    }
    return false;
}

CKeyboard::CKeyboard() {
    ResetRemapTables();
}

bool CKeyboard::Open() {
    DetectLayout();
    ApplyLayout();
    return true;
}

void CKeyboard::ResetRemapTables() {
    for (int32_t i = 0; i < kKeyboardKeyCount; ++i) m_toLogical[i] = m_toPhysical[i] = -1;
}

void CKeyboard::ApplyLayout() {
    if (m_layout < 0 || m_layout >= kKeyboardLayoutCount) return;
    ResetRemapTables();
    const keyboard_detail::LayoutPairs& list = keyboard_detail::kLayoutPairs[m_layout];
    for (uint32_t i = 0; i < list.count; ++i) {
        m_toLogical[list.pairs[i].scanned] = list.pairs[i].logical;
        m_toPhysical[list.pairs[i].logical] = list.pairs[i].scanned;
    }
}

int32_t CKeyboard::ToLogical(int32_t scanned) const {
    if (scanned < 0 || scanned >= kKeyboardKeyCount || m_toLogical[scanned] == -1) return scanned;
    return m_toLogical[scanned];
}

int32_t CKeyboard::ToPhysical(int32_t logical) const {
    if (logical < 0 || logical >= kKeyboardKeyCount || m_toPhysical[logical] == -1) return logical;
    return m_toPhysical[logical];
}

bool CKeyboard::IsLayoutEnabled(int32_t layout) const {
    return layout >= 0 && layout < 32 && (m_enabledLayouts & (1u << layout)) != 0;
}

int32_t CKeyboard::GetDefaultLayout() {
    return keyboard_detail::g_defaultLayout;
}
void CKeyboard::SetDefaultLayout(int32_t layout) {
    keyboard_detail::g_defaultLayout = layout;
}

int32_t CKeyboardWin::FindLayoutGroup(int32_t languageId) {
    for (int32_t group = 0; group < kKeyboardLayoutCount; ++group) {
        const keyboard_detail::LanguageList& list = keyboard_detail::kLanguageLists[group];
        for (uint32_t i = 0; i < list.count; ++i) {
            if (list.ids[i] == languageId) return group;
        }
    }
    return -1;
}

void CKeyboardWin::DetectLayout() {
    char name[16] = {};
    int32_t languageId = 0x409;
    if (keyboard_detail::g_layoutNameHook != nullptr &&
        keyboard_detail::g_layoutNameHook(name, sizeof(name) - 1)) {
        name[sizeof(name) - 1] = '\0';
        languageId = keyboard_detail::ParseLayoutId(name);
    }
    const int32_t group = FindLayoutGroup(languageId);
    m_layout = (group >= 0 && IsLayoutEnabled(group)) ? group : keyboard_detail::g_defaultLayout;
}

void CKeyboardWin::Update(float) {
    uint8_t remembered[kKeyBitmapBytes];
    std::memcpy(remembered, m_keys[kKeyMapHeld], sizeof remembered);
    ClearKeyMaps();
    if (!IsInputWindowInFront()) return;
    for (const keyboard_detail::ScanEntry& entry : keyboard_detail::kScanTable) {
        // Down now, or pressed and released since the last reading.
        if (plat::input::GetAsyncKeyState(entry.virtualKey) != 0) SetKey(kKeyMapHeld, ToLogical(entry.logical));
    }
    for (uint32_t i = 0; i < kKeyBitmapBytes; ++i) {
        const uint8_t held = m_keys[kKeyMapHeld][i];
        m_keys[kKeyMapPressed][i] = static_cast<uint8_t>(held & ~remembered[i]);
        m_keys[kKeyMapReleased][i] = static_cast<uint8_t>(remembered[i] & ~held);
    }
}

void CKeyboardWin::SetLayoutNameHook(KeyboardLayoutNameFn hook) {
    keyboard_detail::g_layoutNameHook = hook;
}

}  // namespace varo
