// Language and region codes and the names formed from them ("en", "us_en") for language-
// dependent file names. Indices outside the tables are refused, never read.
#pragma once

#include <cstdint>

namespace varo {

// The game language as the store and the settings give it: one set of numbers for the texts,
// the glyph sets and the number formatting. Other values follow the rules for other languages.
enum GameLanguage : int32_t {
    kGameLanguageUnset = -1,
    kGameLanguageJapanese = 0,
    kGameLanguageEnglish = 1,
    kGameLanguageFrench = 2,
    kGameLanguageSpanish = 3,
    kGameLanguageGerman = 6,
    kGameLanguageItalian = 7,
    kGameLanguageRussian = 12,
};

inline constexpr int32_t kLanguageCount = 19;
inline constexpr int32_t kRegionCount = 2;

// The code of a language index, or null outside 0..18.
const char* GetLanguageCode(int32_t language);
// The code of a region index, or null outside 0..1.
const char* GetRegionCode(int32_t region);

// With `withRegion` and a region index in 0..1: "<region>_<language>" in a buffer of the calling
// thread, valid until that thread's next call. Otherwise the language code itself. An unknown
// language gives "".
const char* GetLanguageName(int32_t language, int32_t region, bool withRegion);

}  // namespace varo
