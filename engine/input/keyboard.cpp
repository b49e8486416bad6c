// CKeyboard / CKeyboardWin: layout remap tables and layout detection from the layout name.
#include "engine/input/keyboard.h"

#include <cstdlib>
#include <iterator>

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

}  // namespace keyboard_detail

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

void CKeyboardWin::SetLayoutNameHook(KeyboardLayoutNameFn hook) {
    keyboard_detail::g_layoutNameHook = hook;
}

}  // namespace varo
