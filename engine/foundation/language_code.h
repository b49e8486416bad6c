// Language and region codes and the names formed from them ("en", "us_en") for language-
// dependent file names. Indices outside the tables are refused, never read.
#pragma once

#include <cstdint>

namespace varo {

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
