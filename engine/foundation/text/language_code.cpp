// The code tables in index order. The region-qualified name is formed in a thread_local buffer
// so that threads asking at the same time never share storage.
#include "engine/foundation/text/language_code.h"

#include <cstdio>

namespace varo {

namespace language_code_detail {
constexpr const char* kLanguageCodes[kLanguageCount] = {"ja", "en", "fr",  "es",  "pt", "nl", "de",
                                                        "it", "da", "fi",  "no",  "sv", "ru", "ar",
                                                        "pl", "tr", "tzh", "czh", "ko"};
constexpr const char* kRegionCodes[kRegionCount] = {"us", "eu"};
thread_local char t_nameBuffer[16];
}  // namespace language_code_detail

const char* GetLanguageCode(int32_t language) {
    if (language < 0 || language >= kLanguageCount) return nullptr;
    return language_code_detail::kLanguageCodes[language];
}

const char* GetRegionCode(int32_t region) {
    if (region < 0 || region >= kRegionCount) return nullptr;
    return language_code_detail::kRegionCodes[region];
}

const char* GetLanguageName(int32_t language, int32_t region, bool withRegion) {
    const char* code = GetLanguageCode(language);
    if (code == nullptr) return "";
    const char* regionCode = GetRegionCode(region);
    if (!withRegion || regionCode == nullptr) return code;
    char* buffer = language_code_detail::t_nameBuffer;
    std::snprintf(buffer, sizeof language_code_detail::t_nameBuffer, "%s_%s", regionCode, code);
    return buffer;
}

}  // namespace varo
