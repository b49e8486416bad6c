// CKeyboard / CKeyboardWin: the scan table, the layout remap tables, layout detection and the
// per-frame read with its repeat rule (32-bit float, as the pads).
#include "engine/input/keyboard.h"

#include <cstdlib>
#include <cstring>
#include <array>
#include <iterator>
#include <utility>

#include "engine/foundation/float_convert.h"
#include "engine/input/input_host.h"
#include "platform/input/keyboard_mouse.h"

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

// The scan table: {virtual key, logical index}; the either-side keys appear twice.
struct ScanEntry {
    uint8_t virtualKey;
    uint8_t logical;
};

constexpr auto MakeScanTable() {
    std::array<ScanEntry, kKeyboardKeyCount> table{};
    uint32_t n = 0;
    auto add = [&](uint32_t vk, uint32_t index) { table[n++] = {static_cast<uint8_t>(vk), static_cast<uint8_t>(index)}; };
    for (uint32_t i = 0; i < 26; ++i) add(0x41 + i, i);  // A..Z
    for (uint32_t i = 0; i < 9; ++i) add(0x31 + i, 26 + i);  // 1..9
    add(0x30, 35);
    add(0x20, 36);
    add(0x09, 37);
    add(0x08, 38);
    add(0x0D, 39);
    for (uint32_t i = 0; i < 12; ++i) add(0x70 + i, 40 + i);  // F1..F12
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
    for (uint32_t i = 0; i < 9; ++i) add(0x61 + i, 72 + i);  // numeric pad 1..9
    add(0x60, 81);
    add(0x6A, 82);
    add(0x6B, 83);
    add(0x6D, 84);
    add(0x6E, 85);
    add(0x6F, 86);
    constexpr uint8_t kSpecific[13] = {0xE2, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF};
    for (uint32_t i = 0; i < 13; ++i) add(kSpecific[i], 87 + i);
    add(0x2D, 103);
    add(0x24, 104);
    return std::pair{table, n};
}
constexpr auto kScan = MakeScanTable();
static_assert(kScan.second == kKeyboardKeyCount);
constexpr const std::array<ScanEntry, kKeyboardKeyCount>& kScanTable = kScan.first;

// The virtual key of the first scan entry of a logical index, 0 when none.
uint32_t VirtualKeyOf(int32_t logical) {
    for (const ScanEntry& e : kScanTable) {
        if (e.logical == logical) return e.virtualKey;
    }
    return 0;
}

int32_t g_defaultLayout = 1;

// Hex text to a number: -1 when the text starts with no hex digit.
int32_t ParseLayoutId(const char* text) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 16);
    if (end == text) return -1;
    return static_cast<int32_t>(value);
}

}  // namespace keyboard_detail

CKeyboard::CKeyboard() {
    ResetRemapTables();
}

bool CKeyboard::Open() {
    DetectLayout();
    ApplyLayout();
    return true;
}

void CKeyboard::ClearKeyMaps() {
    for (KEY_BITMAP& bitmap : m_bitmaps) bitmap = {};
}

void CKeyboard::RunRepeatUpdate(float dt, bool firesAtZero) {
    if (m_repeatDelay <= 0.0f) return;
    const uint32_t iv = TruncToU32(m_repeatInterval * 1000.0f);
    const float p = m_prevStep;
    for (int32_t k = 0; k < kKeyboardKeyCount; ++k) {
        bool fired = false;
        if (m_bitmaps[kKeyMapHeld].Test(k)) {
            const float t = m_holdTimes[k] += dt;
            const float before = t - p;
            const bool inWindow = firesAtZero ? before >= 0.0f : before > 0.0f;
            fired = iv != 0 && t > m_repeatDelay && inWindow &&
                    TruncToU32(t * 1000.0f) / iv != TruncToU32(before * 1000.0f) / iv;
        } else {
            m_holdTimes[k] = 0.0f;
        }
        if (m_bitmaps[kKeyMapPressed].Test(k) || fired) {
            m_bitmaps[kKeyMapRepeat].Set(k);
        } else {
            m_bitmaps[kKeyMapRepeat].Clear(k);
        }
    }
    m_prevStep = dt;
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

bool CKeyboardWin::Open() {
    CKeyboard::Open();
    std::memset(m_prevRaw, 0, sizeof m_prevRaw);
    std::memset(m_rawReleased, 0, sizeof m_rawReleased);
    std::memset(m_rawPressed, 0, sizeof m_rawPressed);
    return true;
}

void CKeyboardWin::Update(float dt) {
    using keyboard_detail::kScanTable;
    // 1. Remember held; clear the bitmaps and the raw edges.
    const KEY_BITMAP previous = m_bitmaps[kKeyMapHeld];
    ClearKeyMaps();
    std::memset(m_rawReleased, 0, sizeof m_rawReleased);
    std::memset(m_rawPressed, 0, sizeof m_rawPressed);

    // 2. Without focus only the repeat update runs: nothing is reported released.
    if (IsGameWindowInFront()) {
        // 3. The scanned keys, mapped to logical ones.
        for (uint32_t i = 0; i < kScanTable.size(); ++i) {
            if (plat::input::GetAsyncKeyState(kScanTable[i].virtualKey) != 0)
                m_bitmaps[kKeyMapHeld].Set(ToLogical(kScanTable[i].logical));
        }
        // 4. Edges, byte-wise.
        for (uint32_t b = 0; b < kKeyBitmapBytes; ++b) {
            const uint8_t held = m_bitmaps[kKeyMapHeld].bytes[b];
            m_bitmaps[kKeyMapPressed].bytes[b] = static_cast<uint8_t>(held & ~previous.bytes[b]);
            m_bitmaps[kKeyMapReleased].bytes[b] = static_cast<uint8_t>(previous.bytes[b] & ~held);
        }
        // 5. The raw keyboard, remapped like the logical keys.
        uint8_t fresh[256];
        if (plat::input::GetKeyboardState(fresh)) {
            uint8_t read[256];
            std::memcpy(read, fresh, sizeof read);
            for (const keyboard_detail::ScanEntry& e : kScanTable) {
                const int32_t m = ToLogical(e.logical);
                if (m == e.logical) continue;
                if (const uint32_t target = keyboard_detail::VirtualKeyOf(m)) fresh[target] = read[e.virtualKey];
            }
            for (uint32_t vk = 0; vk < 256; ++vk) {
                const bool down = (fresh[vk] & 0x80) != 0;
                const bool was = (m_prevRaw[vk] & 0x80) != 0;
                m_rawPressed[vk] = down && !was ? 1 : 0;
                m_rawReleased[vk] = was && !down ? 1 : 0;
            }
            for (uint32_t vk : {1u, 2u, 4u, 5u, 6u}) fresh[vk] = m_rawPressed[vk] = m_rawReleased[vk] = 0;
            std::memcpy(m_prevRaw, fresh, sizeof m_prevRaw);
        }
    }
    // 6. The repeat rule; a key fires also when t - p is exactly 0.
    RunRepeatUpdate(dt, true);
}

bool CKeyboardWin::IsAnyKeyPressed() const {
    if (m_bitmaps[kKeyMapPressed].Any()) return true;
    for (uint8_t b : m_rawPressed) {
        if (b != 0) return true;
    }
    return false;
}

bool CKeyboardWin::IsAnyKeyReleased() const {
    if (m_bitmaps[kKeyMapReleased].Any()) return true;
    for (uint8_t b : m_rawReleased) {
        if (b != 0) return true;
    }
    return false;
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
    if (plat::input::GetKeyboardLayoutName(name, sizeof name)) languageId = keyboard_detail::ParseLayoutId(name);
    const int32_t group = FindLayoutGroup(languageId);
    m_layout = (group >= 0 && IsLayoutEnabled(group)) ? group : keyboard_detail::g_defaultLayout;
}

}  // namespace varo
